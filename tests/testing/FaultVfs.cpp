/*
 * Forwards SQLite's file calls to the default VFS and injects faults at two points: writes and
 * truncates return a chosen error, and opens can be downgraded to read-only. Name() fills the two
 * method tables and registers them, after which SQLite calls the functions here with a File that
 * carries the real file behind it. The faults are process-wide atomics shared by every connection
 * opened through this VFS. RawStore goes round it, through the default VFS.
 */
#include "FaultVfs.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace eng::test {

namespace {

// Looked up at each write and truncate, so a change also reaches files that are already open.
std::atomic<int> g_writeError{0};
// Looked up only in Open, so a file that is already open keeps the access it got.
std::atomic<bool> g_readOnly{false};
// Set by Name() before registration, so it is valid by the time SQLite can call any function
// below.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;

// SQLite allocates this and passes it around as a sqlite3_file*, so base has to stay the first
// member for the casts to hold.
struct File {
  sqlite3_file base;
  sqlite3_file* real;  // right after this struct, szOsFile of the real VFS
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) {
  int rc = Real(f)->pMethods->xClose(Real(f));
  return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), p, n, off); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  // Returns before the real call, so a refused write leaves the file as it was.
  if (int e = g_writeError.load()) return e;
  return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int e = g_writeError.load()) return e;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Syncs, reads and locks ignore the write error.
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp) {
  return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, pp);
}
int ShmLock(sqlite3_file* f, int off, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), off, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) {
  *pp = nullptr;  // no memory-mapped reads: every read goes through xRead
  (void)f, (void)off, (void)n;
  return SQLITE_OK;
}
// Fetch hands out no pointer, so there is nothing to release.
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  (void)f, (void)off, (void)p;
  return SQLITE_OK;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // Zeroed so that pMethods reads as null below if the real open fails before setting it.
  std::memset(file->real, 0, size_t(g_real->szOsFile));
  // CREATE has to go together with READWRITE, since SQLite allows it only in that combination.
  // Journals and WAL files opened through here are downgraded too, not just the database.
  if (g_readOnly.load() && (flags & SQLITE_OPEN_READWRITE))
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  // SQLite calls xClose even after a failed open when pMethods is set, so this mirrors what the
  // real VFS decided.
  file->base.pMethods = file->real->pMethods ? &g_io : nullptr;
  return rc;
}
// The real VFS is passed in place of the first argument, here and below, because its functions
// expect their own object.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0; }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

}  // namespace

const char* FaultVfs::Name() {
  // The initialiser runs once even with several threads calling; if it throws, the next call tries
  // again.
  static const char* name = [] {
    g_real = sqlite3_vfs_find(nullptr);
    g_io = {};
    // Version 3 tells SQLite that the shared-memory methods and xFetch/xUnfetch are present.
    g_io.iVersion = 3;
    g_io.xClose = Close;
    g_io.xRead = Read;
    g_io.xWrite = Write;
    g_io.xTruncate = Truncate;
    g_io.xSync = Sync;
    g_io.xFileSize = FileSize;
    g_io.xLock = Lock;
    g_io.xUnlock = Unlock;
    g_io.xCheckReservedLock = CheckReservedLock;
    g_io.xFileControl = FileControl;
    g_io.xSectorSize = SectorSize;
    g_io.xDeviceCharacteristics = DeviceCharacteristics;
    g_io.xShmMap = ShmMap;
    g_io.xShmLock = ShmLock;
    g_io.xShmBarrier = ShmBarrier;
    g_io.xShmUnmap = ShmUnmap;
    g_io.xFetch = Fetch;
    g_io.xUnfetch = Unfetch;
    g_vfs = {};
    g_vfs.iVersion = 2;
    // One allocation holds both files: on a 64-bit build File takes 16 bytes, so a real size of
    // 120 would give 136.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "hs-fault";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 0 keeps the default VFS as it is, so only connections that ask for this one by name see
    // faults.
    if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the fault VFS");
    return g_vfs.zName;
  }();
  return name;
}

void FaultVfs::SetWriteError(int sqliteCode) { g_writeError = sqliteCode; }
void FaultVfs::SetReadOnly(bool on) { g_readOnly = on; }

RawStore::RawStore(const std::string& path) {
  // The null VFS name selects the default one, so this connection keeps writing while faults are
  // set.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + path);
  // Waits up to two seconds for a lock held by the store under test before reporting busy.
  sqlite3_busy_timeout(db_, 2000);
}

RawStore::~RawStore() { sqlite3_close(db_); }

bool RawStore::Exec(const std::string& sql, std::string* error) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : "failed";
  // SQLite allocated the message, so SQLite frees it; null is accepted.
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

}  // namespace eng::test
