#pragma once
// The key-value preference store: typed int, float and text values by key with a default
// on read. A value read with the wrong type reads as the default. Every write is durable
// when the call returns.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Log;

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

 private:
  std::map<std::string, std::variant<int, float, std::string>> values_;
};

// SQLite-backed store (WAL journal, synchronous=FULL). Opening a missing file creates it;
// a corrupt or unreadable one is renamed aside (never deleted), a fresh one is created and
// the log says where the old file went.
class SqlitePrefs : public Prefs {
 public:
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, Log& log);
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
  const std::string& path() const { return path_; }

  struct Impl;

 private:
  explicit SqlitePrefs(std::unique_ptr<Impl> impl, std::string path);
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace eng
