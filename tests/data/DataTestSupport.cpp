/*
 * Builds the headless worlds and scratch content folders that the data tests run on. A DataWorld
 * points the content environment variables at its catalogue, then creates a TestWorld with
 * CreateManagers as the function that sets up its managers; the Load methods step that world until
 * a manager's flags show the result. The environment and the managers' Ins pointers are shared by
 * the whole process, so worlds should live one after another. ContentCopy is independent of this:
 * it copies a folder to a temporary place, edits files there and deletes the copy when destroyed.
 */
#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "game/data/GameDataModule.h"

namespace datatest {

namespace fs = std::filesystem;

fs::path FixtureDir() { return HS_DATA_FIXTURES_DIR; }

fs::path GameContentDir() {
  // DataWorld overrides this same variable, so a call made while a world is alive returns that
  // world's folder. Without the variable the path climbs three levels from the fixtures folder.
  const char* c = std::getenv("HS_CONTENT_DIR");
  return c ? fs::path(c) : fs::path(HS_DATA_FIXTURES_DIR) / ".." / ".." / ".." / "content";
}

ContentCopy::ContentCopy(const fs::path& from) {
  std::random_device rd;
  // Two random numbers in the name keep test processes running side by side out of each other's
  // copies.
  dir_ = fs::temp_directory_path() / ("hs-data-content-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(dir_);
  fs::copy(from, dir_, fs::copy_options::recursive);
}

ContentCopy::~ContentCopy() {
  // The error_code form does not throw on a file system error, which matters in a destructor. A
  // failed removal just leaves the folder behind.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string ContentCopy::Read(const std::string& relPath) const {
  // Binary mode here and in Write keeps line endings byte for byte. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(dir_ / relPath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void ContentCopy::Write(const std::string& relPath, const std::string& text) const {
  std::ofstream out(dir_ / relPath, std::ios::binary | std::ios::trunc);
  out << text;
}

void ContentCopy::Replace(const std::string& relPath, const std::string& from, const std::string& to) const {
  std::string text = Read(relPath);
  size_t at = text.find(from);
  // ASSERT_NE returns from this function only: the file stays unchanged and the test is marked
  // failed, but the caller runs on.
  ASSERT_NE(at, std::string::npos) << relPath << " has no \"" << from << "\"";
  text.replace(at, from.size(), to);
  Write(relPath, text);
}

void ContentCopy::Remove(const std::string& relPath) const { fs::remove(dir_ / relPath); }

namespace {
// An optional keeps "not set" apart from "set to nothing", so RestoreEnv can unset a variable that
// was absent before.
std::optional<std::string> GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}
void RestoreEnv(const char* name, const std::optional<std::string>& v) {
  if (v) setenv(name, v->c_str(), 1);
  else unsetenv(name);
}

void CreateManagers(eng::World& w) {
  eng::AddModules(w, {}, {"hs_game_data"});
  eng::GameObject* go = w.CreateGameObject("Managers");
  // No remote configuration here to hold events back: they go out as they are logged.
  go->AddComponent<API::LogEvent::LogEventManager>()->sendGate = [] { return true; };
  go->AddComponent<StaticDataManagerTolvik>();
  go->AddComponent<DynamicDataManagerTolvik>();
}
}  // namespace

DataWorld::DataWorld(fs::path contentDir, uint64_t seed) : contentDir_(std::move(contentDir)) {
  // The harness takes its content folders from the environment; point them at our catalogue
  // for as long as this world (and its restarts) lives.
  savedContent_ = GetEnv("HS_CONTENT_DIR");
  savedGenerated_ = GetEnv("HS_GENERATED_CONTENT_DIR");
  setenv("HS_CONTENT_DIR", contentDir_.c_str(), 1);
  // Cleared so that a generated content folder from the caller's environment cannot mix with the
  // chosen catalogue.
  unsetenv("HS_GENERATED_CONTENT_DIR");
  eng::test::TestWorldOptions opts;
  opts.seed = seed;
  tw_ = std::make_unique<eng::test::TestWorld>(opts, CreateManagers);
}

DataWorld::~DataWorld() {
  // The world goes first, while the variables still point at its own folder; only then are the old
  // values put back.
  tw_.reset();
  RestoreEnv("HS_CONTENT_DIR", savedContent_);
  RestoreEnv("HS_GENERATED_CONTENT_DIR", savedGenerated_);
}

bool DataWorld::LoadProfile() {
  // Ins is read afresh at each step because it may still be null before the manager has started.
  return tw_->StepUntil([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; },
                        5.0);
}

bool DataWorld::LoadCatalogue() {
  return tw_->StepUntil(
      [] {
        auto* c = StaticDataManagerTolvik::Ins;
        return c && (c->IsDataLoaded || c->IsDataBroken);
      },
      5.0);
}

void DataWorld::Restart() { tw_->Restart(); }

std::vector<std::string> DataWorld::Events() const {
  std::vector<std::string> out;
  // Cuts off whatever stands before the marker, such as a level prefix, so tests can compare whole
  // events as plain strings.
  for (const auto& line : tw_->world().log().Lines())
    if (line.find("LogEvent ") != std::string::npos) out.push_back(line.substr(line.find("LogEvent ")));
  return out;
}

}  // namespace datatest
