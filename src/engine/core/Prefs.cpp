#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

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

std::vector<std::string> MemoryPrefs::KeysWithPrefix(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    out.push_back(it->first);
  return out;
}

// ---- SqlitePrefs ---------------------------------------------------------------------------
// One table: key, type (0 int, 1 float, 2 text), value. Statements are prepared once and
// every key and value is a bound parameter.
namespace {
constexpr int kInt = 0, kFloat = 1, kText = 2;
}

struct SqlitePrefs::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* prefixed = nullptr;
  Log* log = nullptr;
  ~Impl() {
    for (auto* s : {get, put, has, del, delAll, prefixed})
      if (s) sqlite3_finalize(s);
    if (db) sqlite3_close(db);
  }
  bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  void Fail(const char* what) {
    if (log) log->Error(std::string("preferences: ") + what + ": " + sqlite3_errmsg(db));
  }
  void Put(const std::string& key, int type, auto bindValue) {
    sqlite3_reset(put);
    sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2, type);
    bindValue(put, 3);
    if (sqlite3_step(put) != SQLITE_DONE) Fail("write failed");
    sqlite3_reset(put);
  }
  // Runs `read` on the row for key when its type matches; returns whether it did.
  template <class F>
  bool Get(const std::string& key, int type, F read) const {
    sqlite3_reset(get);
    sqlite3_bind_text(get, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_int(get, 0) == type) {
      read(get, 1);
      found = true;
    }
    sqlite3_reset(get);
    return found;
  }
};

namespace {

std::unique_ptr<SqlitePrefs::Impl> TryOpen(const std::string& path, std::string* why) {
  auto impl = std::make_unique<SqlitePrefs::Impl>();
  if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    *why = impl->db ? sqlite3_errmsg(impl->db) : "cannot open";
    return nullptr;
  }
  sqlite3_busy_timeout(impl->db, 2000);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
  if (!impl->Exec(setup)) {
    *why = sqlite3_errmsg(impl->db);
    return nullptr;
  }
  // A quick integrity check catches files that open but are damaged inside.
  sqlite3_stmt* chk = nullptr;
  bool ok = sqlite3_prepare_v2(impl->db, "PRAGMA quick_check;", -1, &chk, nullptr) == SQLITE_OK &&
            sqlite3_step(chk) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(chk, 0))) == "ok";
  if (chk) sqlite3_finalize(chk);
  if (!ok) {
    *why = "integrity check failed";
    return nullptr;
  }
  auto prep = [&](const char* sql, sqlite3_stmt** s) {
    return sqlite3_prepare_v2(impl->db, sql, -1, s, nullptr) == SQLITE_OK;
  };
  if (!prep("SELECT type, value FROM prefs WHERE key = ?1;", &impl->get) ||
      !prep("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
            &impl->put) ||
      !prep("SELECT 1 FROM prefs WHERE key = ?1;", &impl->has) || !prep("DELETE FROM prefs WHERE key = ?1;", &impl->del) ||
      !prep("DELETE FROM prefs;", &impl->delAll) ||
      // A byte comparison on the key as a blob keeps LIKE's wildcards and case folding out.
      !prep("SELECT key FROM prefs WHERE substr(CAST(key AS BLOB), 1, length(?1)) = ?1 ORDER BY CAST(key AS BLOB);",
            &impl->prefixed)) {
    *why = sqlite3_errmsg(impl->db);
    return nullptr;
  }
  return impl;
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::unique_ptr<Impl> impl, std::string path) : impl_(std::move(impl)), path_(std::move(path)) {}
SqlitePrefs::~SqlitePrefs() = default;

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, Log& log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string why;
  auto impl = TryOpen(path, &why);
  if (!impl) {
    // Keep the damaged file (and its journal) for inspection and start afresh.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path + ".corrupt-" + std::to_string(stamp);
    fs::rename(path, aside, ec);
    for (const char* ext : {"-wal", "-shm"}) {
      std::error_code e2;
      if (fs::exists(path + ext, e2)) fs::rename(path + ext, aside + ext, e2);
    }
    if (ec) {
      log.Error("preferences: " + path + " is unreadable (" + why + ") and could not be moved aside: " + ec.message());
      return nullptr;
    }
    log.Error("preferences: " + path + " was unreadable (" + why + "); moved it to " + aside +
              " and started a fresh store");
    impl = TryOpen(path, &why);
    if (!impl) {
      log.Error("preferences: cannot create " + path + ": " + why);
      return nullptr;
    }
  }
  impl->log = &log;
  return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(std::move(impl), path));
}

int SqlitePrefs::GetInt(const std::string& key, int def) const {
  int v = def;
  impl_->Get(key, kInt, [&](sqlite3_stmt* s, int c) { v = sqlite3_column_int(s, c); });
  return v;
}
float SqlitePrefs::GetFloat(const std::string& key, float def) const {
  float v = def;
  impl_->Get(key, kFloat, [&](sqlite3_stmt* s, int c) { v = float(sqlite3_column_double(s, c)); });
  return v;
}
std::string SqlitePrefs::GetString(const std::string& key, const std::string& def) const {
  std::string v = def;
  impl_->Get(key, kText, [&](sqlite3_stmt* s, int c) {
    const unsigned char* t = sqlite3_column_text(s, c);
    v = t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, c))) : std::string();
  });
  return v;
}
void SqlitePrefs::SetInt(const std::string& key, int v) {
  impl_->Put(key, kInt, [v](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, v); });
}
void SqlitePrefs::SetFloat(const std::string& key, float v) {
  impl_->Put(key, kFloat, [v](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, double(v)); });
}
void SqlitePrefs::SetString(const std::string& key, const std::string& v) {
  impl_->Put(key, kText, [&v](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); });
}
bool SqlitePrefs::HasKey(const std::string& key) const {
  sqlite3_reset(impl_->has);
  sqlite3_bind_text(impl_->has, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  bool found = sqlite3_step(impl_->has) == SQLITE_ROW;
  sqlite3_reset(impl_->has);
  return found;
}
void SqlitePrefs::DeleteKey(const std::string& key) {
  sqlite3_reset(impl_->del);
  sqlite3_bind_text(impl_->del, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(impl_->del) != SQLITE_DONE) impl_->Fail("delete failed");
  sqlite3_reset(impl_->del);
}
void SqlitePrefs::DeleteAll() {
  sqlite3_reset(impl_->delAll);
  if (sqlite3_step(impl_->delAll) != SQLITE_DONE) impl_->Fail("delete failed");
  sqlite3_reset(impl_->delAll);
}

std::vector<std::string> SqlitePrefs::KeysWithPrefix(const std::string& prefix) const {
  std::vector<std::string> out;
  sqlite3_reset(impl_->prefixed);
  sqlite3_bind_blob(impl_->prefixed, 1, prefix.data(), int(prefix.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(impl_->prefixed) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(impl_->prefixed, 0);
    out.emplace_back(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(impl_->prefixed, 0)));
  }
  sqlite3_reset(impl_->prefixed);
  return out;
}

}  // namespace eng
