#pragma once
// An append-only file of text lines with size-based rotation: before a line would take the
// file past the limit, "name.jsonl" becomes "name.1.jsonl", "name.1" becomes "name.2" and so
// on; the oldest beyond `keepFiles` is removed. Each line is flushed when written, so what
// was logged before a crash is on disk.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace eng {
class Log;
}

namespace sdk::analytics {

class JsonLinesFile {
 public:
  JsonLinesFile(std::filesystem::path path, uint64_t maxBytes, int keepFiles, eng::Log& log);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Appends `line` and a newline. A file that cannot be written is reported once on the
  // log; the line is then dropped (the game carries on).
  void Append(const std::string& line);
  const std::filesystem::path& path() const { return path_; }
  // "name.<n>.jsonl" beside the current file.
  std::filesystem::path RotatedPath(int n) const;

 private:
  bool Open();
  void Rotate();

  std::filesystem::path path_;
  uint64_t maxBytes_;
  int keepFiles_;
  eng::Log& log_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  bool reported_ = false;
};

}  // namespace sdk::analytics
