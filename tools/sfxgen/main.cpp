// sfxgen: writes the game's sound effects and music loops as 16-bit mono WAV files.
//   sfxgen OUT_DIR       writes OUT_DIR/<Name>.wav for every clip
//   sfxgen --list        prints the clip names, one a line
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Synth.h"

namespace {

// Shifts the value out low byte first, the order RIFF needs, whatever the host's own byte order.
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}

// Builds a 44-byte header followed by the samples; the size fields are worked out up front, so
// nothing is patched afterwards.
std::vector<uint8_t> Wav(const std::vector<int16_t>& s, int rate) {
  std::vector<uint8_t> o;
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the data
  // chunk's header, then the samples.
  Put32(o, 36 + bytes);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, 1);
  Put32(o, static_cast<uint32_t>(rate));
  Put32(o, static_cast<uint32_t>(rate * 2));
  Put16(o, 2);
  Put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  Put32(o, bytes);
  for (int16_t v : s) Put16(o, static_cast<uint16_t>(v));
  return o;
}

// Scales to the wanted peak and, for one-shots, fades the last few milliseconds so the
// end never clicks.
std::vector<int16_t> Finish(std::vector<double> x, double peak, bool loop) {
  // The mean is removed before the peak is measured, so an offset cannot use up headroom; the
  // divisor of at least 1 covers an empty clip.
  double dc = 0;
  for (double v : x) dc += v;
  dc /= std::max<size_t>(1, x.size());
  double m = 0;
  for (double& v : x) {
    v -= dc;
    m = std::max(m, std::fabs(v));
  }
  // A silent clip gets gain 0 instead of a division by zero.
  double g = m > 0 ? peak / m : 0;
  // 44100 / 160 gives 275 samples, about 6 ms; a shorter clip fades over its whole length. Loops
  // skip this, as a dip would be heard at the seam.
  size_t fade = loop ? 0 : std::min<size_t>(x.size(), sfx::kRate / 160);
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double v = x[i] * g;
    // Falls from 275/275 on the first faded sample to 1/275 on the last.
    if (fade && i >= x.size() - fade) v *= static_cast<double>(x.size() - i) / fade;
    // Scaling by 32767 after the clamp keeps +1.0 within int16_t.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& s : sfx::AllSounds()) std::printf("%s\n", s.file);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: sfxgen OUT_DIR | --list\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& s : sfx::AllSounds()) {
    auto pcm = Finish(s.make(), s.peak, s.loop);
    auto bytes = Wav(pcm, sfx::kRate);
    fs::path file = dir / (std::string(s.file) + ".wav");
    // Writing beside the target leaves an existing clip untouched until the rename replaces it.
    fs::path tmp = file;
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::fprintf(stderr, "sfxgen: cannot write %s\n", tmp.string().c_str());
        return 1;
      }
    }
    // The stream's scope has ended, so the file is closed before it is renamed.
    fs::rename(tmp, file, ec);
    if (ec) {
      std::fprintf(stderr, "sfxgen: cannot write %s: %s\n", file.string().c_str(), ec.message().c_str());
      return 1;
    }
  }
  std::printf("sfxgen: %zu clips in %s\n", sfx::AllSounds().size(), dir.string().c_str());
  return 0;
}
