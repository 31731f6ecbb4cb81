#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Log::Write(Level level, const std::string& msg) {
  if (!enabled_ && level != Level::Error) return;
  const char* tag = level == Level::Info ? "" : (level == Level::Warning ? "warning: " : "error: ");
  if (echo_) std::fprintf(stderr, "%s%s\n", tag, msg.c_str());
  if (file_) {
    std::fprintf(file_, "%s%s\n", tag, msg.c_str());
    std::fflush(file_);
  }
  if (capture_) lines_.push_back(tag + msg);
}

bool Log::Contains(const std::string& needle) const {
  for (auto& l : lines_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace eng
