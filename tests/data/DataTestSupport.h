#pragma once
// Worlds for the catalogue and profile tests: a headless world whose content folder is a
// chosen catalogue (the small fixture catalogue by default), with the analytics, catalogue
// and profile managers on one object, as the main scene has them.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "TestWorld.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

namespace eng {
// Readable failure messages for date-times.
inline void PrintTo(const DateTime& t, std::ostream* os) { *os << t.ToRoundTrip(); }
}  // namespace eng

namespace datatest {

// The small catalogue under tests/data/fixtures.
std::filesystem::path FixtureDir();
// The game's authored content folder.
std::filesystem::path GameContentDir();

// A scratch copy of a content folder that a test may edit, removed afterwards.
class ContentCopy {
 public:
  explicit ContentCopy(const std::filesystem::path& from = FixtureDir());
  ~ContentCopy();
  const std::filesystem::path& dir() const { return dir_; }
  std::string Read(const std::string& relPath) const;
  void Write(const std::string& relPath, const std::string& text) const;
  // Replaces the first occurrence of `from` in the file; fails the test when absent.
  void Replace(const std::string& relPath, const std::string& from, const std::string& to) const;
  void Remove(const std::string& relPath) const;

 private:
  std::filesystem::path dir_;
};

// A world with the three managers over `contentDir`. Restart() boots again over the same
// data folder (the same preference store), as a new run of the game would.
class DataWorld {
 public:
  explicit DataWorld(std::filesystem::path contentDir = FixtureDir(), uint64_t seed = 1);
  ~DataWorld();

  eng::World& world() { return tw_->world(); }
  eng::test::TestWorld& test() { return *tw_; }
  eng::Prefs& prefs() { return world().prefs(); }
  StaticDataManagerTolvik* catalogue() { return StaticDataManagerTolvik::Ins; }
  DynamicDataManagerTolvik* profile() { return DynamicDataManagerTolvik::Ins; }

  // Steps until the profile has loaded; false when it has not within a few seconds.
  bool LoadProfile();
  // Steps until the catalogue has finished loading, well or badly.
  bool LoadCatalogue();
  void Restart();
  // Captured log lines that start with "LogEvent ", in order.
  std::vector<std::string> Events() const;
  void ClearLog() { tw_->world().log().ClearCaptured(); }
  bool LogHas(const std::string& text) const { return tw_->world().log().Contains(text); }

 private:
  std::filesystem::path contentDir_;
  std::optional<std::string> savedContent_, savedGenerated_;
  std::unique_ptr<eng::test::TestWorld> tw_;
};

}  // namespace datatest
