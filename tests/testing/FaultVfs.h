#pragma once
// A SQLite VFS over the default one that fails the way a disk does: every write refused with
// a chosen code (SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a failing one), or every
// file opened read-only, as in a write-protected folder, which works even for root. Open a
// store through it with SqlitePrefs::Options::vfs = FaultVfs::Name().
#include <sqlite3.h>

#include <string>

namespace eng::test {

struct FaultVfs {
  static const char* Name();  // registers the VFS on first use
  static void SetWriteError(int sqliteCode);  // 0: writes work
  static void SetReadOnly(bool on);
  static void Reset() {
    SetWriteError(0);
    SetReadOnly(false);
  }
};

// Clears the faults when a test ends, however it ends.
struct FaultVfsScope {
  FaultVfsScope() { FaultVfs::Reset(); }
  ~FaultVfsScope() { FaultVfs::Reset(); }
};

// A second connection to a store file, as another program would hold it.
class RawStore {
 public:
  explicit RawStore(const std::string& path);
  ~RawStore();
  // Runs SQL; false with the message in *error (when given) on failure.
  bool Exec(const std::string& sql, std::string* error = nullptr);
  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace eng::test
