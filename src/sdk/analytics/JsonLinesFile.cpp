/*
 * Appends lines to a file that is opened on first use and rotated by size. Append() calls Open(),
 * which does nothing while a file is open, then Rotate() if the line would not fit, then Open()
 * again because Rotate() leaves the file closed. size_ tracks the bytes in the current file.
 */
#include "sdk/analytics/JsonLinesFile_local.h"

#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace sdk::analytics {

JsonLinesFile::JsonLinesFile(fs::path path, uint64_t maxBytes, int keepFiles, eng::Log& log)
    : path_(std::move(path)), maxBytes_(maxBytes), keepFiles_(keepFiles), log_(log) {}

JsonLinesFile::~JsonLinesFile() {
  if (file_) std::fclose(file_);
}

fs::path JsonLinesFile::RotatedPath(int n) const {
  fs::path p = path_;
  p.replace_filename(path_.stem().string() + "." + std::to_string(n) + path_.extension().string());
  return p;
}

bool JsonLinesFile::Open() {
  if (file_) return true;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    if (!reported_) log_.Error("analytics: cannot write " + path_.string() + "; events are dropped");
    reported_ = true;
    return false;
  }
  reported_ = false;
  // Lines left by an earlier run count towards the limit.
  size_ = fs::file_size(path_, ec);
  if (ec) size_ = 0;
  return true;
}

void JsonLinesFile::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ec;
  if (keepFiles_ <= 0) {
    fs::remove(path_, ec);
    return;
  }
  // Goes from the oldest down so no rename lands on a file still needed. With 3 kept: .3 is
  // removed, .2 becomes .3, .1 becomes .2, the current file becomes .1.
  fs::remove(RotatedPath(keepFiles_), ec);
  for (int n = keepFiles_ - 1; n >= 1; --n)
    if (fs::exists(RotatedPath(n), ec)) fs::rename(RotatedPath(n), RotatedPath(n + 1), ec);
  fs::rename(path_, RotatedPath(1), ec);
  if (ec) log_.Error("analytics: cannot rotate " + path_.string() + ": " + ec.message());
}

void JsonLinesFile::Append(const std::string& line) {
  if (!Open()) return;
  // The newline counts: with a limit of 100 and 60 bytes present, a 40-byte line makes 101 and
  // rotates.
  uint64_t bytes = line.size() + 1;
  // A line longer than the limit still gets a file of its own.
  if (size_ > 0 && size_ + bytes > maxBytes_) {
    Rotate();
    if (!Open()) return;
  }
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  if (std::fflush(file_) != 0 && !reported_) {
    log_.Error("analytics: writing " + path_.string() + " failed; events may be lost");
    reported_ = true;
  }
  size_ += bytes;
}

}  // namespace sdk::analytics
