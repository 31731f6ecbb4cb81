#pragma once
// The debug log: to stderr and to a log file in the data folder. It can be switched off at
// run time (the game's own debug switch does that); errors are always written. Tests keep
// the captured lines.
//
// Every line is bounded: control bytes are escaped and a line longer than kMaxLineBytes is
// cut, saying how much was left out, so no value from a file or the command line can flood
// the log. Code that echoes such a value quotes it with Quoted() first.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// `value` in quotes for a message: at most `maxBytes` bytes of it, control bytes, the quote,
// backslashes and bytes that are not UTF-8 escaped (\n, \", \\, \xff), and, when cut,
// "... (N bytes)" after the closing quote.
std::string Quoted(std::string_view value, size_t maxBytes = 80, char quote = '"');

class Log {
 public:
  enum class Level { Info, Warning, Error };
  static constexpr size_t kMaxLineBytes = 2000;
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(const std::string& msg) { Write(Level::Info, msg); }
  void Warning(const std::string& msg) { Write(Level::Warning, msg); }
  void Error(const std::string& msg) { Write(Level::Error, msg); }
  void Write(Level level, const std::string& msg);
  // `msg` as a log line shows it: control bytes escaped, cut after kMaxLineBytes.
  static std::string Bounded(const std::string& msg);

  // Info and warnings are dropped while disabled; errors always go through.
  void SetEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void SetEcho(bool toStderr) { echo_ = toStderr; }
  // Appends to `path`, creating it. Only a regular file is used: a folder, FIFO or device
  // there is refused (false, with *error saying why) and the log goes to stderr alone.
  // The file never grows past the file limit: a line that would take it past moves the
  // file to `path` + ".1" (replacing the one there) and starts the file again, so the log
  // keeps at most twice the limit on disk however long the game runs or how often it
  // starts. Where the file cannot be moved, the file part of the log stops (said once on
  // stderr) rather than grow.
  bool OpenFile(const std::string& path, std::string* error = nullptr);
  static constexpr uintmax_t kDefaultFileLimit = 4u << 20;
  void SetFileLimit(uintmax_t bytes) { fileLimit_ = bytes; }
  // Lines are kept in memory for tests to read (on by default); the game switches it off,
  // as it would otherwise keep every line of a long session.
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(const std::string& needle) const;
  void ClearCaptured() { lines_.clear(); }

 private:
  bool enabled_ = true;
  bool echo_ = true;
  bool capture_ = true;
  void RotateFile();
  std::FILE* file_ = nullptr;
  std::string path_;
  uintmax_t fileBytes_ = 0;
  uintmax_t fileLimit_ = kDefaultFileLimit;
  std::vector<std::string> lines_;
};

}  // namespace eng
