#pragma once
// The data folder of a run (profile, log): created when missing and used by one copy of
// the game at a time. The lock is an flock on "hideseek.lock" in the folder (on the folder
// itself when the folder is write-protected and has no lock file); the operating system
// drops it when the process ends, however it ends.
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class DataFolderLock {
 public:
  enum class Result { Held, InUse, Unusable };
  static constexpr const char* kLockFileName = "hideseek.lock";

  // Creates `dir` when missing and takes its lock. Held: *out holds it until destroyed.
  // InUse: another process holds it (*error names the folder and that process). Unusable:
  // the folder cannot be created, is not a folder or cannot be opened (*error says why).
  static Result Acquire(const std::filesystem::path& dir, std::unique_ptr<DataFolderLock>* out, std::string* error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace eng
