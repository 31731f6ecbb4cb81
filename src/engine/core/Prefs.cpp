#include "engine/core/Prefs.h"

#include <sqlite3.h>
#include <stdio.h>  // renameat2
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

const std::string& Prefs::Notice() const {
  static const std::string none;
  return none;
}

// ---- MemoryPrefs ---------------------------------------------------------------------------
int MemoryPrefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto p = std::get_if<int>(&it->second)) return *p;
  return def;
}
float MemoryPrefs::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto p = std::get_if<float>(&it->second)) return *p;
  return def;
}
std::string MemoryPrefs::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto p = std::get_if<std::string>(&it->second)) return *p;
  return def;
}
PrefKind MemoryPrefs::KindOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return PrefKind::Absent;
  static constexpr PrefKind kinds[] = {PrefKind::Int, PrefKind::Float, PrefKind::Text};
  return kinds[it->second.index()];
}
bool MemoryPrefs::CopyKey(const std::string& from, const std::string& to) {
  auto it = values_.find(from);
  if (it == values_.end()) return false;
  auto v = it->second;
  values_[to] = std::move(v);
  return true;
}

namespace {

// The keys of a sorted map that start with `prefix`, byte for byte, in byte order.
template <class Map>
std::vector<std::string> KeysStartingWith(const Map& values, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto it = values.lower_bound(prefix); it != values.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    out.push_back(it->first);
  return out;
}

}  // namespace

std::vector<std::string> MemoryPrefs::KeysWithPrefix(const std::string& prefix) const {
  return KeysStartingWith(values_, prefix);
}

// ---- SqlitePrefs ---------------------------------------------------------------------------
// One table: key, type (0 int, 1 float, 2 text), value. Statements are prepared once and
// every key and value is a bound parameter.
namespace {
constexpr int kInt = 0, kFloat = 1, kText = 2;
namespace fs = std::filesystem;

// What a failed open means for the file.
enum class Verdict { Ok, Damaged, Busy, Unusable };

Verdict Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return Verdict::Ok;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Verdict::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Verdict::Busy;
    default: return Verdict::Unusable;  // read-only, full, I/O error, cannot open, ...
  }
}

// Why saving does not work, in the player's words.
std::string Reason(int rc, const std::string& sqliteMessage) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "the profile file is write-protected";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is using the profile file";
    case SQLITE_IOERR: return "the disk reported an error";
    case SQLITE_CANTOPEN: return "the profile file cannot be opened";
    default: return sqliteMessage;
  }
}

using Row = std::pair<std::string, SqlitePrefs::Value>;

SqlitePrefs::Value ReadValue(sqlite3_stmt* s, int typeCol, int valueCol) {
  SqlitePrefs::Value v;
  v.tag = sqlite3_column_int(s, typeCol);
  switch (sqlite3_column_type(s, valueCol)) {
    case SQLITE_INTEGER: v.v = static_cast<long long>(sqlite3_column_int64(s, valueCol)); break;
    case SQLITE_FLOAT: v.v = sqlite3_column_double(s, valueCol); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      v.blob = sqlite3_column_type(s, valueCol) == SQLITE_BLOB;
      const void* p = v.blob ? sqlite3_column_blob(s, valueCol) : sqlite3_column_text(s, valueCol);
      int n = sqlite3_column_bytes(s, valueCol);
      v.v = p ? std::string(static_cast<const char*>(p), size_t(n)) : std::string();
      break;
    }
    default: break;  // NULL
  }
  return v;
}

void BindValue(sqlite3_stmt* s, int i, const SqlitePrefs::Value& v) {
  if (auto p = std::get_if<long long>(&v.v)) sqlite3_bind_int64(s, i, *p);
  else if (auto d = std::get_if<double>(&v.v)) sqlite3_bind_double(s, i, *d);
  else if (auto t = std::get_if<std::string>(&v.v)) {
    if (v.blob) sqlite3_bind_blob(s, i, t->data(), int(t->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_text(s, i, t->data(), int(t->size()), SQLITE_TRANSIENT);
  } else sqlite3_bind_null(s, i);
}

// Reads every row it can, in the table's own order, without using the key index (which may
// be the damaged part); a later row of a key replaces an earlier one.
std::vector<Row> ReadRows(sqlite3* db, bool* complete) {
  std::vector<Row> rows;
  *complete = false;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs NOT INDEXED;", -1, &s, nullptr) != SQLITE_OK) return rows;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(s, 0);
    if (!k) continue;
    rows.emplace_back(std::string(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(s, 0))), ReadValue(s, 1, 2));
  }
  *complete = rc == SQLITE_DONE;
  sqlite3_finalize(s);
  return rows;
}

std::string UtcStamp() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return buf;
}

// Moves `from` to `to` unless `to` exists; EEXIST in errno when it does.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link also refuses an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Moves the store and its journal files to a new unique name; returns it, or empty with
// *why set.
std::string MoveAside(const std::string& path, std::string* why) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  for (int n = 1; n < 1000; ++n) {
    std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(aside + "-wal", ec) || fs::exists(aside + "-shm", ec)) continue;
    if (!MoveNoReplace(path, aside)) {
      if (errno == EEXIST) continue;
      *why = std::strerror(errno);
      return {};
    }
    for (const char* ext : {"-wal", "-shm"})
      if (fs::exists(path + ext, ec)) MoveNoReplace(path + ext, aside + ext);
    return aside;
  }
  *why = "no free name";
  return {};
}

// Keeps the newest `keep` damaged stores kept aside for `path`.
void PruneAside(const std::string& path, int keep, Log& log) {
  std::error_code ec;
  fs::path p(path);
  const std::string prefix = p.filename().string() + ".corrupt-";
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.size() > 4 && (name.compare(name.size() - 4, 4, "-wal") == 0 || name.compare(name.size() - 4, 4, "-shm") == 0))
      continue;
    names.push_back(e.path().string());
  }
  std::sort(names.begin(), names.end());  // the names hold the time, oldest first
  for (size_t i = 0; i + size_t(std::max(keep, 1)) < names.size(); ++i) {
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(names[i] + ext, ec);
    log.Info("preferences: removed the old damaged store " + names[i] + " (the newest " + std::to_string(keep) +
             " are kept)");
  }
}

}  // namespace

struct SqlitePrefs::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  ~Impl() {
    for (auto* s : {put, del, delAll})
      if (s) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  int Code() const { return db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN; }
  std::string Message() const { return db ? sqlite3_errmsg(db) : "cannot open"; }
};

namespace {

struct Attempt {
  std::unique_ptr<SqlitePrefs::Impl> impl;
  std::vector<Row> rows;  // the store's rows (on success), or what could be read when damaged
  Verdict verdict = Verdict::Ok;
  int rc = SQLITE_OK;
  std::string why;
};

// `path` as an SQLite file URI with `query`.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else uri += c;
  }
  return uri + "?" + query;
}

// readOnly: a look that never writes. immutable: not even the journal files are opened (for
// a write-protected folder, where they cannot be); what was last checkpointed is read.
Attempt TryOpen(const std::string& path, const SqlitePrefs::Options& opt, bool readOnly, bool immutable = false) {
  Attempt a;
  a.impl = std::make_unique<SqlitePrefs::Impl>();
  auto& impl = *a.impl;
  auto fail = [&](int rc) {
    // A file opened read-only because it is write-protected fails in many ways (cannot open
    // the journal, cannot write); they all mean the same to the player.
    if (impl.db && sqlite3_db_readonly(impl.db, "main") == 1 && Classify(rc) == Verdict::Unusable) rc = SQLITE_READONLY;
    a.rc = rc;
    a.verdict = Classify(rc);
    if (a.verdict == Verdict::Ok) a.verdict = Verdict::Unusable;
    a.why = impl.Message();
    return std::move(a);
  };
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = immutable ? FileUri(path, "immutable=1") : path;
  if (immutable) flags |= SQLITE_OPEN_URI;
  if (int rc = sqlite3_open_v2(name.c_str(), &impl.db, flags, opt.vfs); rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(impl.db, 1);
  sqlite3_busy_timeout(impl.db, opt.busyTimeoutMs);
  if (!readOnly) {
    if (int rc = impl.Exec("PRAGMA journal_mode=WAL;"); rc != SQLITE_OK) return fail(rc);
    if (int rc = impl.Exec("PRAGMA synchronous=FULL;"); rc != SQLITE_OK) return fail(rc);
  }
  // The full check: pages, records and every index entry against its table.
  sqlite3_stmt* chk = nullptr;
  int rc = sqlite3_prepare_v2(impl.db, "PRAGMA integrity_check(20);", -1, &chk, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  std::string problems;
  while ((rc = sqlite3_step(chk)) == SQLITE_ROW) {
    auto t = reinterpret_cast<const char*>(sqlite3_column_text(chk, 0));
    std::string line = t ? t : "";
    if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
  }
  sqlite3_finalize(chk);
  if (rc != SQLITE_DONE) {
    bool complete = false;
    if (Classify(rc) == Verdict::Damaged) a.rows = ReadRows(impl.db, &complete);
    return fail(rc);
  }
  if (!problems.empty()) {
    bool complete = false;
    a.rows = ReadRows(impl.db, &complete);
    a.rc = SQLITE_CORRUPT;
    a.verdict = Verdict::Damaged;
    a.why = "integrity check failed: " + problems;
    return std::move(a);
  }
  if (!readOnly) {
    if (int rc2 = impl.Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
        rc2 != SQLITE_OK)
      return fail(rc2);
    // A real write, so that a store that cannot be written is found now, not at the first
    // result of the player's. It also records the layout's version.
    if (int rc2 = impl.Exec("PRAGMA user_version = 1;"); rc2 != SQLITE_OK) return fail(rc2);
  }
  bool complete = false;
  a.rows = ReadRows(impl.db, &complete);
  if (!complete) {
    // No table (a read-only look at a store that was never written) is an empty store.
    int code = impl.Code();
    if (readOnly && (code & 0xff) == SQLITE_ERROR) return std::move(a);
    return fail(code);
  }
  if (readOnly) return std::move(a);
  auto prep = [&](const char* sql, sqlite3_stmt** s) { return sqlite3_prepare_v2(impl.db, sql, -1, s, nullptr); };
  for (auto [sql, stmt] : {std::pair{"INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
                                     &impl.put},
                           std::pair{"DELETE FROM prefs WHERE key = ?1;", &impl.del},
                           std::pair{"DELETE FROM prefs;", &impl.delAll}})
    if (int rc2 = prep(sql, stmt); rc2 != SQLITE_OK) return fail(rc2);
  return std::move(a);
}

// ---- replacing a damaged store ---------------------------------------------------------------
// <path>.recovering is the replacement while it is written; renamed to <path>.recovered
// it is complete, and the damaged store may go.
std::string BuildingName(const std::string& path) { return path + ".recovering"; }
std::string ReplacementName(const std::string& path) { return path + ".recovered"; }

void RemoveStore(const std::string& p) {
  std::error_code ec;
  for (const char* ext : {"", "-wal", "-shm", "-journal"}) fs::remove(p + ext, ec);
}

// Makes the renames in the store's folder durable.
void SyncFolder(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `rows` into a new store at ReplacementName(path), whole or not at all.
bool BuildReplacement(const std::string& path, const SqlitePrefs::Options& opt, const std::vector<Row>& rows,
                      std::string* why) {
  const std::string building = BuildingName(path);
  RemoveStore(building);
  RemoveStore(ReplacementName(path));
  {
    Attempt b = TryOpen(building, opt, false);
    if (b.verdict != Verdict::Ok) {
      *why = b.why;
      RemoveStore(building);
      return false;
    }
    SqlitePrefs::Impl& d = *b.impl;
    bool ok = d.Exec("BEGIN IMMEDIATE;") == SQLITE_OK;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
      sqlite3_bind_text(d.put, 1, rows[i].first.data(), int(rows[i].first.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(d.put, 2, rows[i].second.tag);
      BindValue(d.put, 3, rows[i].second);
      ok = sqlite3_step(d.put) == SQLITE_DONE;
      sqlite3_reset(d.put);
      sqlite3_clear_bindings(d.put);
    }
    ok = ok && d.Exec("COMMIT;") == SQLITE_OK;
    // Everything into the main file, so that it can be renamed alone.
    ok = ok && d.Exec("PRAGMA wal_checkpoint(TRUNCATE);") == SQLITE_OK && d.Exec("PRAGMA journal_mode=DELETE;") == SQLITE_OK;
    if (!ok) {
      *why = d.Message();
      b.impl.reset();
      RemoveStore(building);
      return false;
    }
  }  // closed: the file is complete and synced
  RemoveStore(building + "-wal");
  if (::rename(building.c_str(), ReplacementName(path).c_str()) != 0) {
    *why = std::strerror(errno);
    RemoveStore(building);
    return false;
  }
  SyncFolder(path);
  return true;
}

// Puts the complete replacement where the store belongs (nothing is there by now).
bool InstallReplacement(const std::string& path, std::string* why) {
  if (::rename(ReplacementName(path).c_str(), path.c_str()) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  SyncFolder(path);
  return true;
}

// A run that stopped while replacing a damaged store: a replacement still being written is
// dropped (the damaged store is still in place and is salvaged again); a complete one
// takes the place of the damaged store, which is moved aside first if it is still there.
void FinishReplacement(const std::string& path, Log& log) {
  std::error_code ec;
  RemoveStore(BuildingName(path));
  if (!fs::exists(ReplacementName(path), ec)) return;
  std::string why;
  if (fs::exists(path, ec)) {
    std::string aside = MoveAside(path, &why);
    if (aside.empty()) {
      log.Error("preferences: cannot move the damaged " + path + " aside to finish its replacement: " + why);
      return;
    }
    log.Info("preferences: finishing the replacement of the damaged " + path + "; moved it to " + aside);
  }
  // Journal files of the damaged store left behind must not be applied to the replacement.
  for (const char* ext : {"-wal", "-shm"})
    if (fs::exists(path + ext, ec)) MoveNoReplace(path + ext, path + ".corrupt-" + UtcStamp() + ext);
  if (InstallReplacement(path, &why)) log.Info("preferences: put the replacement of the damaged " + path + " in place");
  else log.Error("preferences: cannot put the replacement of " + path + " in place: " + why);
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, std::string path, Log& log, const Options& options)
    : impl_(std::move(impl)), path_(std::move(path)), log_(log), options_(options) {}

SqlitePrefs::~SqlitePrefs() {
  if (impl_ && unsavedChanges() > 0 && !Flush()) {
    std::string keys;
    int n = 0;
    for (const auto& k : dirty_)
      if (n++ < 10) keys += (keys.empty() ? "" : ", ") + Quoted(k, 40);
    log_.Error("preferences: " + std::to_string(unsavedChanges()) + " change(s) could not be saved to " + path_ +
               " before closing: " + keys + (n > 10 ? ", ..." : ""));
  }
}

bool SqlitePrefs::saving() const { return impl_ != nullptr; }

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, Log& log) { return Open(path, log, Options{}); }

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, Log& log, const Options& opt) {
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  auto make = [&](std::unique_ptr<Impl> impl, std::vector<Row> rows) {
    auto p = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(impl), path, log, opt));
    for (auto& [k, v] : rows) p->values_[k] = std::move(v);
    return p;
  };
  // Runs without the file, keeping what could be read from it.
  auto inMemory = [&](const std::string& reason, const std::string& detail, std::vector<Row> rows) {
    log.Error("preferences: " + path + " cannot be used for saving (" + detail +
              "); it is left as it is and this run keeps the profile in memory (" + std::to_string(rows.size()) +
              " value(s) read from it); nothing will be saved");
    auto p = make(nullptr, std::move(rows));
    p->notice_ = "Progress is not being saved this time: " + reason + ".";
    return p;
  };

  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
    return inMemory("the profile file is not a file", "it is not a regular file", {});

  FinishReplacement(path, log);

  Attempt a;
  for (int attempt = 1;; ++attempt) {
    a = TryOpen(path, opt, false);
    if (a.verdict != Verdict::Busy || attempt >= std::max(opt.openAttempts, 1)) break;
    a.impl.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
  }
  if (a.verdict == Verdict::Ok) return make(std::move(a.impl), std::move(a.rows));

  if (a.verdict != Verdict::Damaged) {
    int rc = a.rc;
    std::string why = a.why;
    a.impl.reset();
    // Read what can be read, without writing anything.
    Attempt ro = TryOpen(path, opt, true);
    // Not while another program holds a lock: it may be in the middle of writing the file.
    if (ro.verdict != Verdict::Ok && a.verdict == Verdict::Unusable) ro = TryOpen(path, opt, true, true);
    std::vector<Row> rows = ro.verdict == Verdict::Ok ? std::move(ro.rows) : std::vector<Row>{};
    return inMemory(Reason(rc, why), why, std::move(rows));
  }

  // Damaged: keep the file for inspection (and for what the rows below miss), start afresh
  // with every row that could still be read. The replacement is written whole under another
  // name before the damaged file moves: a run killed at any moment of this leaves either
  // the damaged store (salvaged again next time) or the complete replacement, never an
  // empty store in its place.
  std::vector<Row> salvaged = std::move(a.rows);
  std::string why = a.why;
  a.impl.reset();
  std::string buildError;
  if (!BuildReplacement(path, opt, salvaged, &buildError)) {
    log.Error("preferences: " + path + " is damaged (" + why + ") and no replacement could be written: " + buildError);
    return inMemory("the profile file is damaged and cannot be replaced", why, std::move(salvaged));
  }
  std::string moveError;
  std::string aside = MoveAside(path, &moveError);
  if (aside.empty()) {
    RemoveStore(ReplacementName(path));
    log.Error("preferences: " + path + " is damaged (" + why + ") and could not be moved aside: " + moveError);
    return inMemory("the profile file is damaged and cannot be replaced", why, std::move(salvaged));
  }
  log.Error("preferences: " + path + " was unreadable (" + why + "); moved it to " + aside + " and started a fresh store");
  if (!InstallReplacement(path, &moveError)) {
    log.Error("preferences: cannot put the replacement of " + path + " in place: " + moveError);
    return inMemory("the profile file cannot be replaced", moveError, std::move(salvaged));
  }
  PruneAside(path, opt.keepAside, log);
  Attempt fresh = TryOpen(path, opt, false);
  if (fresh.verdict != Verdict::Ok) {
    log.Error("preferences: cannot open the fresh " + path + ": " + fresh.why);
    return inMemory(Reason(fresh.rc, fresh.why), fresh.why, std::move(salvaged));
  }
  auto p = make(std::move(fresh.impl), std::move(fresh.rows));
  if (!salvaged.empty())
    log.Warning("preferences: recovered " + std::to_string(p->values_.size()) + " value(s) from the damaged store into " + path);
  p->notice_ = salvaged.empty() ? "The saved profile was damaged and could not be read; a copy was kept and a new one started."
                                : "The saved profile was damaged; what could be read was recovered and a copy was kept.";
  return p;
}

// ---- writing ------------------------------------------------------------------------------

bool SqlitePrefs::Flush() {
  if (!impl_) return false;
  if (unsavedChanges() == 0) return true;
  Impl& d = *impl_;
  auto step = [&](sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  };
  bool ok = d.Exec("BEGIN IMMEDIATE;") == SQLITE_OK;
  if (ok && dirtyAll_) ok = step(d.delAll);
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    const std::string& key = *it;
    auto v = values_.find(key);
    sqlite3_stmt* s = v == values_.end() ? d.del : d.put;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (v != values_.end()) {
      sqlite3_bind_int(s, 2, v->second.tag);
      BindValue(s, 3, v->second);
    }
    ok = step(s);
  }
  int rc = d.Code();
  std::string msg = d.Message();
  if (ok) {
    ok = d.Exec("COMMIT;") == SQLITE_OK;
    rc = d.Code();
    msg = d.Message();
  }
  if (!ok) {
    if (!sqlite3_get_autocommit(d.db)) d.Exec("ROLLBACK;");
    if (!failing_) {
      failing_ = true;
      log_.Error("preferences: could not save to " + path_ + " (" + msg + "); " + std::to_string(unsavedChanges()) +
                 " change(s) are kept in memory and saving is retried");
      notice_ = "Progress is not being saved: " + Reason(rc, msg) + ". The game keeps trying.";
    }
    return false;
  }
  if (failing_) {
    failing_ = false;
    log_.Info("preferences: saving to " + path_ + " works again; every change kept in memory is saved");
    notice_.clear();
  }
  dirty_.clear();
  dirtyAll_ = false;
  return true;
}

void SqlitePrefs::Tick(double now) {
  if (!impl_ || unsavedChanges() == 0 || now - lastTry_ < options_.retrySeconds) return;
  lastTry_ = now;
  Flush();
}

void SqlitePrefs::Touch(const std::string& key) {
  dirty_.insert(key);
  Flush();
}

void SqlitePrefs::Put(const std::string& key, Value v) {
  values_[key] = std::move(v);
  Touch(key);
}

void SqlitePrefs::SetInt(const std::string& key, int v) { Put(key, Value{kInt, static_cast<long long>(v), false}); }
void SqlitePrefs::SetFloat(const std::string& key, float v) { Put(key, Value{kFloat, double(v), false}); }
void SqlitePrefs::SetString(const std::string& key, const std::string& v) { Put(key, Value{kText, v, false}); }

void SqlitePrefs::DeleteKey(const std::string& key) {
  if (!values_.erase(key)) return;
  Touch(key);
}

void SqlitePrefs::DeleteAll() {
  values_.clear();
  dirty_.clear();
  dirtyAll_ = true;
  Flush();
}

bool SqlitePrefs::CopyKey(const std::string& from, const std::string& to) {
  auto it = values_.find(from);
  if (it == values_.end()) return false;
  Value v = it->second;
  Put(to, std::move(v));
  return true;
}

// ---- reading ------------------------------------------------------------------------------

const SqlitePrefs::Value* SqlitePrefs::Find(const std::string& key, int tag) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.tag != tag) return nullptr;
  const Value& v = it->second;
  bool fits = tag == kInt ? std::holds_alternative<long long>(v.v)
              : tag == kFloat ? std::holds_alternative<double>(v.v) || std::holds_alternative<long long>(v.v)
                              : std::holds_alternative<std::string>(v.v) && !v.blob;
  return fits ? &v : nullptr;
}

PrefKind SqlitePrefs::KindOf(const std::string& key) const {
  if (!values_.count(key)) return PrefKind::Absent;
  if (Find(key, kInt)) return PrefKind::Int;
  if (Find(key, kFloat)) return PrefKind::Float;
  if (Find(key, kText)) return PrefKind::Text;
  return PrefKind::Other;
}

int SqlitePrefs::GetInt(const std::string& key, int def) const {
  const Value* v = Find(key, kInt);
  if (!v) return def;
  long long n = std::get<long long>(v->v);
  if (n < INT_MIN || n > INT_MAX) {
    int clamped = n < INT_MIN ? INT_MIN : INT_MAX;
    log_.Warning("preferences: " + Quoted(key) + " holds " + std::to_string(n) +
                 ", beyond the range of a whole number here; reading it as " + std::to_string(clamped));
    return clamped;
  }
  return static_cast<int>(n);
}

float SqlitePrefs::GetFloat(const std::string& key, float def) const {
  const Value* v = Find(key, kFloat);
  if (!v) return def;
  if (auto d = std::get_if<double>(&v->v)) return float(*d);
  return float(std::get<long long>(v->v));
}

std::string SqlitePrefs::GetString(const std::string& key, const std::string& def) const {
  const Value* v = Find(key, kText);
  return v ? std::get<std::string>(v->v) : def;
}

bool SqlitePrefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::vector<std::string> SqlitePrefs::KeysWithPrefix(const std::string& prefix) const {
  return KeysStartingWith(values_, prefix);
}

}  // namespace eng
