/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a clip of interleaved 16-bit samples, and
 * writes such samples back out as WAV. Decode and ReadInfo pick the format from the first four
 * bytes; the name serves only the clip's label and the error text. Both reach WAV data through one
 * chunk parser, so they accept and refuse the same WAV files, while Ogg data goes through
 * stb_vorbis. A failure returns null with the reason in the error string, if the caller gave one.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {
namespace {

// The top byte is widened before its shift because as a plain int a value of 0x80 or more would
// reach the sign bit. Bytes 44 AC 00 00 give 44100.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}

bool Fail(std::string* error, const std::string& name, const std::string& what) {
  if (error) *error = name + ": " + what;
  return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const std::vector<uint8_t>& bytes, const std::string& name,
                                             std::string* error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, name, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, name, error);
  Fail(error, name, "not a WAV or Ogg Vorbis file");
  return nullptr;
}

namespace {
std::shared_ptr<AudioClip> ReadWav(const std::vector<uint8_t>& b, const std::string& name, std::string* error,
                                   bool withSamples);
}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<uint8_t>& b, const std::string& name,
                                                std::string* error) {
  return ReadWav(b, name, error, true);
}

std::shared_ptr<AudioClip> AudioClip::ReadInfo(const std::vector<uint8_t>& b, const std::string& name,
                                               std::string* error) {
  if (b.size() >= 4 && std::memcmp(b.data(), "RIFF", 4) == 0) return ReadWav(b, name, error, false);
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &err, nullptr);
    if (!v) {
      Fail(error, name, "cannot decode Ogg Vorbis data");
      return nullptr;
    }
    // The info comes back by value, so it stays usable after the decoder is closed.
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Counted per channel, so this is already frames and is not divided by the channel count.
    unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.channels < 1) {
      Fail(error, name, "cannot decode Ogg Vorbis data");
      return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(info.sample_rate);
    clip->channels = info.channels;
    clip->framesWithoutSamples = frames;
    return clip;
  }
  Fail(error, name, "not a WAV or Ogg Vorbis file");
  return nullptr;
}

namespace {
// Walks the chunks, noting the format and where the data lies, and judges both only after the
// loop, so fmt and data may come in either order. Without samples it stops once the frame count is
// known.
std::shared_ptr<AudioClip> ReadWav(const std::vector<uint8_t>& b, const std::string& name, std::string* error,
                                   bool withSamples) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    Fail(error, name, "not a RIFF/WAVE file");
    return nullptr;
  }
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // Eight bytes are a chunk's id and size. Requiring them here also keeps the subtraction for
  // avail from wrapping below zero.
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    uint32_t size = U32(h + 4);
    size_t body = pos + 8;
    size_t avail = b.size() - body;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // Both the declared size and the bytes really present must cover the 16 that are read below.
      if (size < 16 || avail < 16) {
        Fail(error, name, "short fmt chunk");
        return nullptr;
      }
      format = U16(b.data() + body);
      channels = U16(b.data() + body + 2);
      rate = U32(b.data() + body + 4);
      bits = U16(b.data() + body + 14);
      // The real format code is then the first two bytes of the sub-format at offset 24, hence the
      // 26 bytes. A shorter chunk keeps 0xFFFE and is refused further down.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(b.data() + body + 24);  // extensible
    } else if (std::memcmp(h, "data", 4) == 0) {
      data = b.data() + body;
      dataSize = std::min<size_t>(size, avail);  // a truncated file keeps what it has
    }
    if (size > avail) break;
    // RIFF chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
    pos = body + size + (size & 1);
  }
  if (!data) {
    Fail(error, name, "no data chunk");
    return nullptr;
  }
  // With no fmt chunk these are all still zero and are refused here, which also keeps the division
  // by channels below from meeting zero.
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
    Fail(error, name, "unsupported channel count or sample rate");
    return nullptr;
  }
  bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = format == 3 && bits == 32;
  if (!pcm && !flt) {
    Fail(error, name, "unsupported sample format (PCM 8/16/24/32 or float 32 only)");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = static_cast<int>(rate);
  clip->channels = channels;
  size_t bytesPer = static_cast<size_t>(bits / 8);
  // Leftover bytes and then an incomplete last frame are dropped: 11 bytes of 16-bit stereo make 5
  // samples, cut to 4, which is 2 frames.
  size_t count = dataSize / bytesPer;
  count -= count % static_cast<size_t>(channels);
  if (!withSamples) {
    clip->framesWithoutSamples = count / static_cast<size_t>(channels);
    return clip;
  }
  clip->samples.resize(count);
  if (pcm && bits == 16 && std::endian::native == std::endian::little) {
    // Little-endian 16-bit samples are already what we keep: one copy, not a loop.
    std::memcpy(clip->samples.data(), data, count * sizeof(int16_t));
    return clip;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = data + i * bytesPer;
    int16_t v;
    if (flt) {
      float f;
      // Copied rather than cast, since the bytes need not be aligned for a float.
      std::memcpy(&f, s, 4);
      // A NaN would pass through the clamp and have no valid integer result, so it becomes
      // silence, as do infinities.
      if (!std::isfinite(f)) f = 0;
      // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767.
      v = static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    } else if (bits == 8) {
      // 8-bit WAV is unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
      v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) << 8);
    } else if (bits == 16) {
      v = static_cast<int16_t>(U16(s));
    } else if (bits == 24) {
      // Keeps the upper two of three bytes, so 56 34 12 becomes 0x1234. The 32-bit case below does
      // the same with its top two.
      v = static_cast<int16_t>(s[1] | (s[2] << 8));
    } else {
      v = static_cast<int16_t>(s[2] | (s[3] << 8));
    }
    clip->samples[i] = v;
  }
  return clip;
}
}  // namespace

// stb_vorbis allocates the output buffer and leaves freeing it to the caller, so both the failing
// and the normal path release it; freeing null does nothing.
std::shared_ptr<AudioClip> AudioClip::DecodeOgg(const std::vector<uint8_t>& b, const std::string& name,
                                                std::string* error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &out);
  if (frames < 0 || !out || channels < 1) {
    std::free(out);
    Fail(error, name, "cannot decode Ogg Vorbis data");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(out);
  return clip;
}

// Writes a fixed 44-byte header followed by the samples, byte by byte, so the result is
// little-endian on any host.
std::vector<uint8_t> AudioClip::EncodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
  std::vector<uint8_t> o;
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  o.reserve(44 + dataBytes);
  o.insert(o.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 100 samples are 200 data bytes, and 236 is
  // written.
  Put32(o, 36 + dataBytes);
  o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(o, 16);
  Put16(o, 1);
  Put16(o, static_cast<uint16_t>(channels));
  Put32(o, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(o, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(o, static_cast<uint16_t>(channels * 2));
  Put16(o, 16);
  o.insert(o.end(), {'d', 'a', 't', 'a'});
  Put32(o, dataBytes);
  for (int16_t s : samples) Put16(o, static_cast<uint16_t>(s));
  return o;
}

}  // namespace eng
