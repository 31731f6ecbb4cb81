#pragma once
// The key-value preference store: typed int, float and text values by key with a default
// on read. A value read with the wrong type reads as the default. Every write is durable
// when the call returns, or, when the disk refuses it, kept in memory, reported and retried
// (see SqlitePrefs).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Log;

// What a key holds. Other: a value this game never writes (a type tag it does not know, or
// a tag that does not match the value), which reads as the default of every type.
enum class PrefKind { Absent, Int, Float, Text, Other };

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int GetInt(const std::string& key, int def = 0) const = 0;
  virtual float GetFloat(const std::string& key, float def = 0) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
  virtual void SetInt(const std::string& key, int v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Every stored key that starts with `prefix` (case-sensitive), in byte order.
  virtual std::vector<std::string> KeysWithPrefix(const std::string& prefix) const = 0;

  virtual PrefKind KindOf(const std::string& key) const = 0;
  // Copies the value under `from`, exactly as stored, to `to`; false when `from` is absent.
  virtual bool CopyKey(const std::string& from, const std::string& to) = 0;
  // One line for the player about the store, empty when there is nothing to say: that
  // progress is not being saved and why, or that a damaged store was replaced.
  virtual const std::string& Notice() const;
  // Called by the world every frame with the unscaled time; retries failed writes.
  virtual void Tick(double now) { (void)now; }
};

// In-memory store for tests and tools.
class MemoryPrefs : public Prefs {
 public:
  int GetInt(const std::string& key, int def = 0) const override;
  float GetFloat(const std::string& key, float def = 0) const override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetInt(const std::string& key, int v) override { values_[key] = v; }
  void SetFloat(const std::string& key, float v) override { values_[key] = v; }
  void SetString(const std::string& key, const std::string& v) override { values_[key] = v; }
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override { values_.clear(); }
  std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override;
  PrefKind KindOf(const std::string& key) const override;
  bool CopyKey(const std::string& from, const std::string& to) override;

 private:
  std::map<std::string, std::variant<int, float, std::string>> values_;
};

// SQLite-backed store (WAL journal, synchronous=FULL), read whole into memory when opened.
//
// Opening: a missing file is created. The file is checked in full (PRAGMA integrity_check,
// indexes included). Only a file SQLite calls not a database or corrupt is moved aside, to
// a name that never replaces another ("prefs.db.corrupt-20240305T030709.123Z", "-2", ...;
// the newest Options::keepAside are kept), every row that can still be read from it is
// copied into a fresh store, and the log says where the old file went. A store that is
// busy or locked (retried first), write-protected, on a full disk or failing with an I/O
// error is left exactly as it is: the run keeps what could be read from it in memory,
// saves nothing, and says so once in the log and in Notice().
//
// Writing: a write the disk refuses (full, I/O error, locked) stays in memory, is reported
// once (log and Notice()) and is retried with every later write, every
// Options::retrySeconds, and when the store is closed; a lasting failure at close is
// logged with the keys that were not saved.
class SqlitePrefs : public Prefs {
 public:
  struct Options {
    int busyTimeoutMs = 500;    // how long one statement waits for another program's lock
    int openAttempts = 3;       // tries of a busy or locked store before giving up on it
    const char* vfs = nullptr;  // SQLite VFS name (tests inject faults through one)
    int keepAside = 5;          // damaged stores kept aside; older ones are removed
    double retrySeconds = 2;    // how often Tick retries failed writes
  };

  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, Log& log);
  // Never null: when the file cannot be used the store runs in memory (saving() false).
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, Log& log, const Options& options);
  ~SqlitePrefs() override;
  int GetInt(const std::string& key, int def = 0) const override;
  float GetFloat(const std::string& key, float def = 0) const override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetInt(const std::string& key, int v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<std::string> KeysWithPrefix(const std::string& prefix) const override;
  PrefKind KindOf(const std::string& key) const override;
  bool CopyKey(const std::string& from, const std::string& to) override;
  const std::string& Notice() const override { return notice_; }
  void Tick(double now) override;

  const std::string& path() const { return path_; }
  // False when the file could not be written at start-up: nothing of this run is saved.
  bool saving() const;
  // Changes kept in memory because writing them failed.
  size_t unsavedChanges() const { return dirty_.size() + (dirtyAll_ ? 1 : 0); }
  // Writes the changes that failed before; true when nothing is left unsaved.
  bool Flush();

  // A stored value as found: its type tag and the value in SQLite's storage class.
  struct Value {
    int tag = 0;  // 0 int, 1 float, 2 text; anything else is a value this game did not write
    std::variant<std::monostate, long long, double, std::string> v;
    bool blob = false;
  };
  struct Impl;

 private:
  SqlitePrefs(std::unique_ptr<Impl> impl, std::string path, Log& log, const Options& options);
  void Put(const std::string& key, Value v);
  void Touch(const std::string& key);
  const Value* Find(const std::string& key, int tag) const;

  std::unique_ptr<Impl> impl_;  // null when the run keeps the store in memory
  std::string path_;
  Log& log_;
  Options options_;
  std::map<std::string, Value> values_;
  std::set<std::string> dirty_;  // keys whose last change is not on disk yet
  bool dirtyAll_ = false;        // a DeleteAll not on disk yet
  bool failing_ = false;         // the last write attempt failed (reported once)
  double lastTry_ = 0;
  std::string notice_;
};

}  // namespace eng
