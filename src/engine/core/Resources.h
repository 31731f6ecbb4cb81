#pragma once
// Assets by resource path ("Data/MapDatabase", "UI/HomePanel"): files under the build's
// generated content folder, then the source content folder. A path is relative, uses '/'
// and never leaves those folders. Each asset type has a loader; loaded assets are cached by
// type and path.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace eng {

class Log;
class JsonDocument;

// Plain text content.
struct TextAsset {
  std::string path;
  std::string text;
};

class Resources {
 public:
  // The largest content file read (text or binary); a bigger one is refused as broken.
  static constexpr size_t kMaxContentFileBytes = size_t(32) << 20;

  Resources(std::vector<std::filesystem::path> roots, Log& log);

  // Reads a whole regular file of at most `maxBytes`. A folder, FIFO or device, a missing
  // or unreadable file, or a bigger one gives nullopt and one line in *error naming the
  // file and what was wrong. Never blocks on a FIFO and never reads past the limit.
  static std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t maxBytes, std::string* error);

  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  Log& log() const { return log_; }
  void AddRoot(std::filesystem::path root, bool first = false);

  // True for a well-formed relative resource path ("a/b_c-1.json"): no "..", no absolute
  // path, no backslashes, no empty segments.
  static bool IsSafePath(std::string_view path);
  // The file for `path`, trying it as given and then with each extension.
  std::optional<std::filesystem::path> ResolveFile(std::string_view path,
                                                   std::initializer_list<std::string_view> exts = {}) const;
  // The file's text; nullopt when there is none. A file past kMaxContentFileBytes (or one
  // that cannot be read) throws ContentError naming it.
  std::optional<std::string> ReadText(std::string_view path, std::initializer_list<std::string_view> exts = {}) const;
  // The bytes of a content file found by ResolveFile; throws ContentError like ReadText.
  static std::string ReadContentFile(const std::filesystem::path& file);
  // Parses "path" (+ ".json"); throws ContentError when missing or malformed.
  std::shared_ptr<JsonDocument> LoadJson(std::string_view path) const;
  // Files whose resource paths start with `folder` + '/', without extension, sorted.
  std::vector<std::string> List(std::string_view folder, std::string_view ext) const;

  template <class T>
  void RegisterLoader(std::function<std::shared_ptr<T>(Resources&, const std::string&)> loader) {
    loaders_[std::type_index(typeid(T))] = [loader](Resources& r, const std::string& p) -> std::shared_ptr<void> {
      return loader(r, p);
    };
  }
  template <class T>
  bool HasLoader() const {
    return loaders_.count(std::type_index(typeid(T))) != 0;
  }

  // Cached load; null (and an error in the log) when missing or malformed. With the
  // environment variable HS_TRACE_LOADS set, every asset actually read (a cache miss) is
  // named on stderr: a way to find assets first read inside a match frame.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
  }
  // Like Load but finishes over the next frame; `out` receives the asset when done.
  template <class T>
  std::shared_ptr<AsyncOperation> LoadAsync(const std::string& path, std::shared_ptr<std::shared_ptr<T>> out) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back([this, path, out, op] {
      *out = Load<T>(path);
      op->Finish(*out ? std::string() : "could not load " + path);
    });
    return op;
  }
  // How many assets have been read so far (loads the cache did not answer).
  size_t reads() const { return reads_; }
  void Unload(const std::string& path);
  void UnloadAll() { cache_.clear(); }
  // Runs queued asynchronous loads (once per frame, by the world). All of them run; the
  // first exception a completion callback threw is rethrown at the end.
  void Tick();

 private:
  std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);
  std::vector<std::filesystem::path> roots_;
  Log& log_;
  std::map<std::type_index, std::function<std::shared_ptr<void>(Resources&, const std::string&)>> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
  std::vector<std::function<void()>> pending_;
  size_t reads_ = 0;
};

}  // namespace eng
