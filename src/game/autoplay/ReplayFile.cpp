/*
 * Packs a replay into bytes and unpacks it again, with file functions on top that add the path to
 * the errors. Put and Reader fix the byte order, and EncodeReplay and DecodeReplay must name the
 * same fields with the same types in the same order, since nothing in the bytes marks where a
 * field starts. The decoder checks each length and range before it relies on it, so a bad file
 * ends in an error text and not in a partial replay.
 */
#include "game/autoplay/ReplayFile.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef HS_GAME_VERSION
// Builds that don't define a version all carry this one, so they accept each other's replays.
#define HS_GAME_VERSION "dev"
#endif

namespace autoplay {
namespace {

constexpr std::string_view Magic = "HSREPLAY";
constexpr std::string_view Trailer = "END!";
// Size of one frame on disk: four floats, the button byte and the 64-bit hash, 25 bytes. It must
// change together with the two frame loops, because the length check relies on it.
constexpr size_t FrameBytes = 4 * 4 + 1 + 8;

// Copies the bits of v into an unsigned integer of the same size and writes the lowest byte first,
// whatever the machine's own order. The float 1.0 has the bits 0x3f800000 and goes out as 00 00 80
// 3f.
template <class T>
void Put(std::string& out, T v) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t,
                               std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
  U u;
  std::memcpy(&u, &v, sizeof u);
  for (size_t i = 0; i < sizeof u; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  template <class T>
  bool Get(T* v) {
    using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t,
                                 std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    // pos_ never passes the end, so the subtraction can't wrap. A failed read leaves both pos_ and
    // *v as they were.
    if (b_.size() - pos_ < sizeof(U)) return false;
    U u = 0;
    for (size_t i = 0; i < sizeof u; ++i) u |= U(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += sizeof u;
    std::memcpy(v, &u, sizeof u);
    return true;
  }
  // Hands out a view into the input, not a copy, so it lives only as long as those bytes.
  bool Take(size_t n, std::string_view* out) {
    if (b_.size() - pos_ < n) return false;
    *out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t left() const { return b_.size() - pos_; }
  size_t pos() const { return pos_; }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

// Besides NaN and infinity this turns away magnitudes above a million.
bool Finite(float v) { return std::isfinite(v) && std::fabs(v) <= 1e6f; }

}  // namespace

std::string_view GameVersion() { return HS_GAME_VERSION; }

std::string EncodeReplay(const Replay& r) {
  std::string out(Magic);
  // The type of the argument decides how many bytes are written, so changing a field's or
  // constant's type changes the format.
  Put(out, ReplayFormatVersion);
  Put(out, static_cast<uint16_t>(r.gameVersion.size()));
  out += r.gameVersion;
  Put(out, r.seed);
  Put(out, r.map);
  Put(out, static_cast<uint8_t>(r.hider ? 1 : 0));
  Put(out, static_cast<uint32_t>(r.frames.size()));
  for (const ReplayFrame& f : r.frames) {
    Put(out, f.input.padX);
    Put(out, f.input.padY);
    Put(out, f.input.dragX);
    Put(out, f.input.dragY);
    Put(out, f.input.buttons);
    Put(out, f.stateHash);
  }
  out += Trailer;
  return out;
}

std::optional<Replay> DecodeReplay(std::string_view bytes, std::string_view gameVersion, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Replay> {
    *error = std::move(why);
    return std::nullopt;
  };
  Reader in(bytes);
  std::string_view magic;
  if (!in.Take(Magic.size(), &magic) || magic != Magic)
    return fail("not a replay (it does not start with \"HSREPLAY\")");
  uint32_t format = 0;
  if (!in.Get(&format)) return fail("cut short in its header");
  // Tested before anything further is read, because the layout of the rest depends on the format.
  if (format != ReplayFormatVersion)
    return fail("a replay of format " + std::to_string(format) + "; this game reads format " +
                std::to_string(ReplayFormatVersion));
  Replay r;
  uint16_t vlen = 0;
  std::string_view version;
  if (!in.Get(&vlen)) return fail("cut short in its header");
  if (vlen > MaxVersionLength) return fail("a game version of " + std::to_string(vlen) + " bytes (at most 64)");
  if (!in.Take(vlen, &version)) return fail("cut short in its header");
  r.gameVersion = std::string(version);
  if (!gameVersion.empty() && version != gameVersion)
    return fail("recorded by game version \"" + r.gameVersion + "\"; this is version \"" + std::string(gameVersion) +
                "\" (a replay plays back only on the version that recorded it)");
  uint8_t side = 0;
  uint32_t count = 0;
  if (!in.Get(&r.seed) || !in.Get(&r.map) || !in.Get(&side) || !in.Get(&count))
    return fail("cut short in its header");
  if (r.map < 0 || r.map > 999) return fail("map " + std::to_string(r.map) + " (expected 0 to 999)");
  if (side > 1) return fail("side " + std::to_string(side) + " (expected 0 seeker or 1 hider)");
  r.hider = side == 1;
  // Limits the count before it sizes anything: at most 2,000,000 frames of 25 bytes, 50,000,000
  // bytes.
  if (count > MaxReplayFrames)
    return fail(std::to_string(count) + " frames (at most " + std::to_string(MaxReplayFrames) + ")");
  // Comparing with the bytes really there keeps a false count from allocating frames for nothing.
  // With 100 frames promised and 1,010 bytes left, 2,500 are needed and the message reports 40.
  if (in.left() < size_t(count) * FrameBytes)
    return fail("cut short: its header promises " + std::to_string(count) + " frames, the file holds " +
                std::to_string(in.left() / FrameBytes));
  r.frames.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    ReplayFrame& f = r.frames[i];
    // The results of these reads can be ignored, since the length check above covers every frame
    // in full.
    in.Get(&f.input.padX);
    in.Get(&f.input.padY);
    in.Get(&f.input.dragX);
    in.Get(&f.input.dragY);
    in.Get(&f.input.buttons);
    in.Get(&f.stateHash);
    if (!Finite(f.input.padX) || !Finite(f.input.padY) || !Finite(f.input.dragX) || !Finite(f.input.dragY))
      return fail("frame " + std::to_string(i) + " has an input that is not a finite number");
    // Only the six low bits are known buttons; a byte of 0x40, for example, is refused.
    if (f.input.buttons & ~AllButtons)
      return fail("frame " + std::to_string(i) + " presses unknown buttons (" + std::to_string(f.input.buttons) + ")");
  }
  std::string_view end;
  if (!in.Take(Trailer.size(), &end) || end != Trailer) return fail("cut short or damaged: no end marker after the last frame");
  if (in.left() != 0) return fail(std::to_string(in.left()) + " stray bytes after the end marker");
  return r;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string* error) {
  // Written whole to a side file and then moved over the name, so a replay is never half there.
  const std::string tmp = path + ".part";
  {
    // The inner block closes the stream before the rename. The flush is tested as well, because a
    // write can sit in the buffer and fail only there.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string bytes = EncodeReplay(replay);
    if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
      *error = "cannot write the replay " + path;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    *error = "cannot write the replay " + path;
    return false;
  }
  return true;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string_view gameVersion, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "replay " + path + ": cannot be opened";
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  // The limit is 50,000,112 bytes, room for the largest replay the decoder takes, whose header and
  // end marker need 99 bytes beside the frames. A failed tellg gives -1 and stops here too, before
  // the size is used for the buffer.
  if (size < 0 || size_t(size) > 16 + MaxVersionLength + 32 + size_t(MaxReplayFrames) * FrameBytes) {
    *error = "replay " + path + ": too big to be a replay";
    return std::nullopt;
  }
  in.seekg(0);
  std::string bytes(size_t(size), '\0');
  if (!in.read(bytes.data(), size)) {
    *error = "replay " + path + ": cannot be read";
    return std::nullopt;
  }
  std::string why;
  auto r = DecodeReplay(bytes, gameVersion, &why);
  if (!r) *error = "replay " + path + ": " + why;
  return r;
}

}  // namespace autoplay
