/*
 * Takes an exclusive flock for one run and reports the outcome as a result plus a message. The
 * order matters: the folder is made, a descriptor opened and its type checked, the lock tried, and
 * only then the process id written. The returned object owns the descriptor, and with it the lock.
 */
#include "engine/core/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

DataFolderLock::Result DataFolderLock::Acquire(const fs::path& dir, std::unique_ptr<DataFolderLock>* out,
                                               std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    *error = "the data folder " + dir.string() + " cannot be used: " +
             (fs::exists(dir) ? std::string("it is not a folder") : "it cannot be created" + (ec ? ": " + ec.message() : ""));
    return Result::Unusable;
  }
  const fs::path lockPath = dir / kLockFileName;
  // O_NOFOLLOW refuses a symbolic link, O_NONBLOCK avoids waiting on a FIFO, and O_CLOEXEC keeps
  // programs started later from inheriting the lock.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  // flock needs no write access, so a read-only descriptor will do.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // write-protected folder
  if (fd < 0) {
    *error = "the data folder " + dir.string() + " cannot be used: cannot open " + lockPath.string() + ": " +
             std::strerror(errno);
    return Result::Unusable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    ::close(fd);
    *error = "the data folder " + dir.string() + " cannot be used: " + lockPath.string() + " is not a regular file";
    return Result::Unusable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because pread and close can overwrite errno.
    int err = errno;
    std::string holder;
    // One byte stays unread so the text ends in a zero.
    char buf[32] = {};
    if (S_ISREG(st.st_mode) && ::pread(fd, buf, sizeof buf - 1, 0) > 0) {
      std::string pid(buf);
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) holder = " (process " + pid + ")";
    }
    ::close(fd);
    if (err == EWOULDBLOCK) {
      *error = "the game is already running with the data folder " + dir.string() + holder;
      return Result::InUse;
    }
    *error = "the data folder " + dir.string() + " cannot be locked: " + std::strerror(err);
    return Result::Unusable;
  }
  // Emptied only once the lock is held, so a running holder's id survives. Without truncation,
  // "99\n" written over "12345\n" would leave "99\n45\n".
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) {
    std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  out->reset(new DataFolderLock(fd));
  return Result::Held;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace eng
