/*
 * Finds content files under an ordered list of roots, reads them within a size limit and caches
 * the assets built from them. ResolveFile picks the file, and ReadText and LoadJson pass it to
 * ReadContentFile, which throws ContentError on failure. LoadErased, behind the Load template,
 * runs the loader registered for the type on a cache miss and turns a ContentError into a log line
 * and null. Loads queued by LoadAsync wait in pending_ until Tick runs them.
 */
#include "engine/core/Resources.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <cstring>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

Resources::Resources(std::vector<fs::path> roots, Log& log) : roots_(std::move(roots)), log_(log) {}

// A root put first wins every later lookup, since ResolveFile stops at the first match. Assets
// already in the cache are not read again.
void Resources::AddRoot(fs::path root, bool first) {
  if (first) roots_.insert(roots_.begin(), std::move(root));
  else roots_.push_back(std::move(root));
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative there and be
    // refused as control characters.
    for (char c : seg)
      if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<fs::path> Resources::ResolveFile(std::string_view path, std::initializer_list<std::string_view> exts) const {
  if (!IsSafePath(path)) return std::nullopt;
  std::error_code ec;
  // Each root is tried with all extensions before the next one, so "a.json" in the first root
  // beats a plain "a" in the second. The ec overloads make a failed lookup count as no file
  // instead of throwing.
  for (const auto& root : roots_) {
    fs::path base = root / fs::path(std::string(path));
    if (fs::is_regular_file(base, ec)) return base;
    for (auto ext : exts) {
      fs::path p = base;
      // Appends to the name rather than replacing an extension: "map.v2" becomes "map.v2.json".
      p += std::string(ext);
      if (fs::is_regular_file(p, ec)) return p;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const fs::path& file, size_t maxBytes, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  // O_NONBLOCK keeps open from waiting for a writer on a FIFO. The type and size are then checked
  // on the descriptor itself, so they describe the very file that is read.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file (a device, FIFO or socket)");
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return fail("is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // The file may grow while it is read: stop at the limit whatever its size now.
  while (true) {
    // Also the path for an empty file, whose buffer starts with no room. Reading goes on until
    // read returns 0, so st_size is only a first guess.
    if (got == text.size()) {
      if (text.size() > maxBytes) return fail("is more than the " + std::to_string(maxBytes) + " bytes allowed");
      // One byte past the limit tells a full file from an oversized one. With maxBytes 100, a
      // 100-byte file leaves byte 101 unused and passes; if that byte is filled, the next round
      // fails.
      text.resize(std::min(maxBytes + 1, text.size() + 4096));
    }
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) return fail("is more than the " + std::to_string(maxBytes) + " bytes allowed");
  // Cuts the unused tail, left by the growth above or by a file that shrank meanwhile.
  text.resize(got);
  return text;
}

std::string Resources::ReadContentFile(const fs::path& file) {
  std::string error;
  auto text = ReadFile(file, kMaxContentFileBytes, &error);
  if (!text) throw ContentError(error);
  return std::move(*text);
}

std::optional<std::string> Resources::ReadText(std::string_view path, std::initializer_list<std::string_view> exts) const {
  auto file = ResolveFile(path, exts);
  if (!file) return std::nullopt;
  return ReadContentFile(*file);
}

std::shared_ptr<JsonDocument> Resources::LoadJson(std::string_view path) const {
  // Checked here because ResolveFile answers nullopt for a malformed path too, which would then be
  // reported as a missing file.
  if (!IsSafePath(path)) throw ContentError("resource path \"" + std::string(path) + "\" is not a plain relative path");
  auto file = ResolveFile(path, {".json"});
  if (!file) {
    std::string where;
    for (auto& r : roots_) where += (where.empty() ? "" : ", ") + r.string();
    throw ContentError(std::string(path) + ".json: file not found (searched " + where + ")");
  }
  std::string text = ReadContentFile(*file);
  std::string rel = std::string(path);
  // The size test keeps rel.size() - 5 from wrapping around on short names. "Data/Map" and
  // "Data/Map.json" both give the name "Data/Map.json".
  if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
  return JsonDocument::Parse(text, rel);
}

// Looks only at files directly in the folder. ext needs its dot, as extension() returns ".json". A
// name found in several roots is listed once.
std::vector<std::string> Resources::List(std::string_view folder, std::string_view ext) const {
  std::vector<std::string> out;
  if (!IsSafePath(folder)) return out;
  std::error_code ec;
  for (const auto& root : roots_) {
    fs::path dir = root / fs::path(std::string(folder));
    if (!fs::is_directory(dir, ec)) continue;
    for (auto& e : fs::directory_iterator(dir, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ext) continue;
      std::string name = std::string(folder) + "/" + e.path().stem().string();
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The cached pointer has lost its type; Load casts it back safely because RegisterLoader files
// each loader under the same type_index. Failures are not cached, so asking again tries and logs
// again.
std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path) {
  auto key = std::make_pair(type, path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    log_.Error("no loader for the asset type of \"" + path + "\"");
    return nullptr;
  }
  std::shared_ptr<void> asset;
  // Counted before the loader runs, so failed attempts are included.
  ++reads_;
  // The environment is looked up once, at the first cache miss; later changes have no effect.
  static const bool trace = std::getenv("HS_TRACE_LOADS") != nullptr;
  if (trace) std::fprintf(stderr, "resources: reading %s (%s)\n", path.c_str(), type.name());
  // Only ContentError is handled here; any other exception from a loader reaches the caller, with
  // nothing cached.
  try {
    asset = loader->second(*this, path);
  } catch (const ContentError& e) {
    log_.Error(e.what());
    return nullptr;
  }
  if (!asset) {
    log_.Error("resource \"" + path + "\" not found or unreadable");
    return nullptr;
  }
  cache_[key] = asset;
  return asset;
}

// Drops the path for every asset type. Code still holding a shared_ptr keeps its asset, while the
// next Load reads the file anew.
void Resources::Unload(const std::string& path) {
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->first.second == path ? cache_.erase(it) : std::next(it);
}

void Resources::Tick() {
  // The queue is taken out first, so a load queued by a running callback goes to the next Tick and
  // cannot disturb the loop below.
  auto work = std::move(pending_);
  pending_.clear();
  // Every queued load runs; an exception from a completion callback is rethrown afterwards.
  std::exception_ptr first;
  for (auto& w : work) {
    try {
      w();
    } catch (...) {
      // Only the first exception is kept; later ones are dropped.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace eng
