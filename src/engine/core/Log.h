#pragma once
// The debug log: to stderr and to a log file in the data folder. It can be switched off at
// run time (the game's own debug switch does that); errors are always written. Tests keep
// the captured lines.
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(const std::string& msg) { Write(Level::Info, msg); }
  void Warning(const std::string& msg) { Write(Level::Warning, msg); }
  void Error(const std::string& msg) { Write(Level::Error, msg); }
  void Write(Level level, const std::string& msg);

  // Info and warnings are dropped while disabled; errors always go through.
  void SetEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void SetEcho(bool toStderr) { echo_ = toStderr; }
  bool OpenFile(const std::string& path);
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(const std::string& needle) const;
  void ClearCaptured() { lines_.clear(); }

 private:
  bool enabled_ = true;
  bool echo_ = true;
  bool capture_ = true;
  std::FILE* file_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace eng
