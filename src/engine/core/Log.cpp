/*
 * Writes escaped, length-limited lines to stderr, a log file and an in-memory list. Write()
 * formats a line once, moves a file it would overfill aside, then writes and flushes. OpenFile()
 * and RotateFile() call each other: opening a file that is already full rotates it, and rotating
 * opens a fresh one. A null file_ means the file part is off, which is also the state after a
 * failure.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. 0xC0 and 0xC1 are
  // refused because they could only spell ASCII in two bytes.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Appends s with control bytes and broken UTF-8 escaped, stopping before `limit` bytes of
// output; returns how many input bytes were used.
size_t AppendEscaped(std::string& out, std::string_view s, size_t limit, bool escapeQuotes, char quote = '"') {
  static const char* hex = "0123456789abcdef";
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::string piece;
    size_t used = 1;
    // Newlines and tabs stay as they are in log lines and are escaped only inside quoted values.
    if (c == '\n' || c == '\t') piece = escapeQuotes ? (c == '\n' ? "\\n" : "\\t") : std::string(1, char(c));
    else if (c == '\r') piece = "\\r";
    else if (escapeQuotes && (c == static_cast<unsigned char>(quote) || c == '\\')) piece = std::string("\\") + char(c);
    else if (c < 0x20 || c == 0x7F) piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
    else if (size_t n = Utf8Length(s, i)) {
      piece.assign(s.substr(i, n));
      used = n;
    } else piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
    // The limit includes what out already held. A piece goes in whole or not at all, so no escape
    // or multi-byte character is split.
    if (out.size() + piece.size() > limit) break;
    out += piece;
    i += used;
  }
  return i;
}

}  // namespace

std::string Quoted(std::string_view value, size_t maxBytes, char quote) {
  std::string out(1, quote);
  // The extra byte is the opening quote already in out. With maxBytes 4, the bytes a, b, newline,
  // c, d come out as "ab\n"... (5 bytes).
  size_t used = AppendEscaped(out, value, maxBytes + 1, true, quote);
  out += quote;
  if (used < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
  return out;
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path, std::string* error) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  auto fail = [&](const std::string& why) {
    if (error) *error = "the log file " + path + " " + why;
    return false;
  };
  // Non-blocking, so that a FIFO without a reader cannot stall the start; the type is
  // checked on what was actually opened.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    // ENXIO is what a FIFO without a reader gives, EISDIR a folder.
    if (errno == ENXIO || errno == EISDIR) return fail("is not a regular file");
    return fail(std::string("cannot be opened: ") + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success file_ owns the descriptor and fclose() closes both; on failure the descriptor must
  // still be closed by hand.
  file_ = ::fdopen(fd, "a");
  if (!file_) {
    ::close(fd);
    return fail("cannot be opened");
  }
  path_ = path;
  fileBytes_ = static_cast<uintmax_t>(st.st_size);
  // Earlier runs may have filled it: this run starts a new file.
  if (fileBytes_ > 0 && fileBytes_ >= fileLimit_) RotateFile();
  return true;
}

std::string Log::Bounded(const std::string& msg) {
  std::string line;
  size_t used = AppendEscaped(line, msg, kMaxLineBytes, false);
  if (used < msg.size()) line += " ... (" + std::to_string(msg.size() - used) + " more bytes left out)";
  return line;
}

void Log::Write(Level level, const std::string& msg) {
  if (!enabled_ && level != Level::Error) return;
  const char* tag = level == Level::Info ? "" : (level == Level::Warning ? "warning: " : "error: ");
  std::string line = tag + Bounded(msg);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  // The + 1 is the newline: with a limit of 100 and 90 bytes written, a line of 9 still fits and
  // one of 10 rotates. An empty file stays, as moving it would free no room.
  if (file_ && fileBytes_ + line.size() + 1 > fileLimit_ && fileBytes_ > 0) RotateFile();
  // Tested again because RotateFile() may have left file_ null.
  if (file_) {
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
    fileBytes_ += line.size() + 1;
  }
  if (capture_) lines_.push_back(std::move(line));
}

void Log::RotateFile() {
  std::fclose(file_);
  file_ = nullptr;
  const std::string older = path_ + ".1";
  if (std::rename(path_.c_str(), older.c_str()) != 0) {
    std::fprintf(stderr, "warning: the log file %s is full and cannot be moved to %s (%s); logging to stderr only\n",
                 path_.c_str(), older.c_str(), std::strerror(errno));
    return;
  }
  std::string why;
  if (!OpenFile(path_, &why)) std::fprintf(stderr, "warning: %s; logging to stderr only\n", why.c_str());
}

// Searches captured lines only, in their final form with tag and escapes.
bool Log::Contains(const std::string& needle) const {
  for (auto& l : lines_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace eng
