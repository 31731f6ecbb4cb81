// Runs every fuzz target over its seed corpus (valid files from the game's content and the
// test fixtures, and hand-made broken ones) and a fixed set of deterministic mutations of
// each seed. A broken expectation or an escaped exception fails the test naming the input;
// the sanitizer build catches bad memory use and leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "game/api/AdsRemoteSetting.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/autoplay/ReplayFile.h"
#include "KnownFaults.h"
#include "Mutator.h"

namespace fs = std::filesystem;

namespace fuzz {
// Each row of kCorpora becomes one parameterised GoogleTest case that pairs a target with a
// function building its seeds. RunCorpus builds those seeds, sends each one and its mutations
// through RunOne, then does the same with the files kept on disk. While a test runs, the installed
// failure handler throws CheckFailed, so a failed check unwinds out of the target and RunOne turns
// it into a saved input and a test failure. g_skipped carries the number of inputs left out from
// RunOne to the closing summary line.
size_t CatalogueTableCount();
// i must be below CatalogueTableCount(); the definition indexes its vector without a range check.
const char* CatalogueTableFile(size_t i);
}  // namespace fuzz

namespace {

// Not derived from std::exception, so a target that catches its reader's errors, as
// FuzzCatalogueTable does with eng::ContentError, cannot swallow a failed check by accident.
struct CheckFailed {
  std::string what;
};
// Throwing ends the target at the failed check and still runs its destructors, such as the one in
// FuzzCatalogueLoad that puts the replaced table back.
void ThrowOnFailure(const std::string& what) { throw CheckFailed{what}; }

// Opened as binary so the seed's bytes arrive unchanged. A file that cannot be opened marks the
// test failed but does not stop it; the result is then an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read the seed " << p.string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path ContentDir() {
  // The variable wins over the compiled-in folder whenever it is set. Set but empty, it still wins
  // and makes the content paths relative to the working directory.
  const char* c = std::getenv("HS_CONTENT_DIR");
  return c ? fs::path(c) : fs::path(HS_FUZZ_CONTENT_DIR);
}
fs::path FuzzDir() { return HS_FUZZ_SOURCE_DIR; }

// Every file with the extension under `dir`, sorted, so the corpus is the same on every run.
std::vector<std::string> FilesUnder(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> paths;
  // The iterator throws when dir does not exist, so the check for an empty list below only reports
  // a folder that is there but holds no match. The extension is compared with its dot and in exact
  // case.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) paths.push_back(e.path());
  // A file's place in this order becomes its seed number in RunCorpus, which labels failures and
  // feeds the mutator. Adding a file therefore changes the mutations of the seeds sorted after it.
  std::sort(paths.begin(), paths.end());
  EXPECT_FALSE(paths.empty()) << "no " << ext << " seed files under " << dir.string();
  std::vector<std::string> out;
  for (const fs::path& p : paths) out.push_back(ReadFile(p));
  return out;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

using Target = void (*)(const uint8_t*, size_t);

struct Corpus {
  // More than a label: it selects known faults, names the folders under corpus/ and found/, and
  // goes into the mutator's seed, so renaming a corpus changes all of these.
  const char* name;
  Target target;
  // A function rather than a list, so files are read when the test runs and not during static
  // initialisation.
  std::vector<std::string> (*seeds)();
  // Counted on top of the seed itself: 3 means four runs for each seed.
  int mutationsPerSeed;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it the
// struct would be shown as raw bytes, pointers included.
void PrintTo(const Corpus& c, std::ostream* os) { *os << c.name; }

// Runs one input; false (with a test failure naming it) when the target objected.
int g_skipped = 0;

bool RunOne(const Corpus& c, const std::string& input, const std::string& label) {
  // A known fault counts as a pass, so it does not use up the caller's limit of five failures.
  if (fuzz::KnownFault(c.name, input)) {
    ++g_skipped;
    return true;
  }
  std::string problem;
  try {
    c.target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    return true;
  } catch (const CheckFailed& f) {
    problem = f.what;
  } catch (const std::exception& e) {
    problem = std::string("an exception escaped: ") + e.what();
  } catch (...) {
    problem = "an exception of unknown type escaped";
  }
  // Keep the input so it can be replayed (and moved to found/ once understood).
  const fs::path keep = fs::current_path() / ("fuzz-failure-" + std::string(c.name) + "-" + label + ".bin");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // failure is reported. A later run with the same corpus, label and working directory overwrites
  // it.
  std::ofstream(keep, std::ios::binary) << input;
  // ADD_FAILURE does not leave the function, so RunCorpus can go on to further inputs.
  ADD_FAILURE() << c.name << " " << label << ": " << problem << "\n  input: " << fuzz::Printable(input)
                << "\n  saved as " << keep.string();
  return false;
}

void RunCorpus(const Corpus& c) {
  // Built outside RunOne's try block: an exception from a seed function ends the whole test
  // instead of counting as one failed input.
  const std::vector<std::string> seeds = c.seeds();
  // scripts/reliability fuzz starts an empty libFuzzer corpus from these seeds.
  if (const char* out = std::getenv("HS_FUZZ_WRITE_SEEDS"); out && *out) {
    fs::create_directories(fs::path(out) / c.name);
    for (size_t i = 0; i < seeds.size(); ++i)
      std::ofstream(fs::path(out) / c.name / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  // Shared by seeds, mutations and kept files. Once it reaches five, nothing more is run, so a
  // badly failing corpus may never get to its kept files.
  int failures = 0;
  // The counter is global and the corpora can run in one process, so each must start from zero.
  g_skipped = 0;
  for (size_t i = 0; i < seeds.size() && failures < 5; ++i) {
    if (!RunOne(c, seeds[i], "seed" + std::to_string(i))) ++failures;
    // Index and name give each seed its own repeatable sequence. The name adds 0 to 999 and the
    // index steps by 7919, so seed 0 lies at base+0 to base+999 and seed 1 at base+7919 to
    // base+8918, with no overlap. std::hash is left to the standard library, so another library
    // may give other mutations.
    fuzz::Mutator m(0x5eedull * 1000003ull + i * 7919ull + std::hash<std::string>{}(c.name) % 1000);
    // Each mutation starts from the untouched seed, not from the previous mutant, so changes do
    // not pile up.
    for (int k = 0; k < c.mutationsPerSeed && failures < 5; ++k)
      if (!RunOne(c, m.Mutate(seeds[i]), "seed" + std::to_string(i) + "-mut" + std::to_string(k))) ++failures;
  }
  // The planned number, not the number run: six seeds with ten mutations each give 66, even if
  // five failures end the loop early or some inputs are skipped.
  size_t total = seeds.size() * size_t(1 + c.mutationsPerSeed);
  // The corpus kept by the long libFuzzer runs (scripts/reliability fuzz) and the inputs
  // that once crashed a target, replayed as they are.
  for (const char* kept : {"corpus", "found"}) {
    // With an error code the iterator of a missing folder is simply empty, so a corpus needs no
    // kept files.
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(FuzzDir() / kept / c.name, ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size() && failures < 5; ++i)
      if (!RunOne(c, ReadFile(files[i]), std::string(kept) + "-" + files[i].filename().string())) ++failures;
    total += files.size();
  }
  std::printf("%s: %zu inputs, %d left out for faults kept in found/\n", c.name, total, g_skipped);
}

// ---- seed corpora ---------------------------------------------------------------------------

std::vector<std::string> JsonSeeds() {
  std::vector<std::string> s = FilesUnder(ContentDir() / "Data", ".json");
  for (auto& f : FilesUnder(ContentDir() / "Scenes", ".json")) s.push_back(f);
  for (const char* t : {"", "{", "[1, 2", "{\"a\": 1, \"a\": \"two\"}", "18446744073709551615", "-9223372036854775809",
                        "[1e400, -1e400, 1e-400, 5e-324]", "[9223372036854775807, 9223372036854775808, 2147483648]",
                        "\"\\ud800\"", "\"\xff\xfe\"", "/* a comment */ {\"x\": [1, 2, 3]}", "// line\n[true, null]",
                        "{\"c\": \"#GgHhIi\", \"d\": \"#ff00ff80\", \"e\": \"#12\", \"f\": [0.5, 0.5, 0.5, 2]}",
                        "{\"v\": [1, \"2\", 3], \"r\": [0, 0, 1, 1], \"n\": null}", "[1.5, 3.0, -0.0, 1e2]"})
    s.push_back(t);
  // 30000 nested arrays, then 5000 nested objects: a reader that recurses once per level without a
  // limit could run out of stack here.
  s.push_back(Repeat("[", 30000) + Repeat("]", 30000));
  s.push_back(Repeat("{\"a\":", 5000) + "1" + Repeat("}", 5000));
  return s;
}

std::vector<std::string> DateTimeSeeds() {
  // Real dates stand beside impossible ones: 2024 has a 29 February, 2023 has not. The extreme
  // dates leave the years 1 to 9999 once converted to UTC: the last second of 9999 at -14:00 falls
  // in year 10000, and the first of year 1 at +14:00 falls before it.
  return {"2024-03-05T14:07:09.1234567+07:00", "2024-03-05T14:07:09.1234567Z", "0001-01-01T00:00:00.0000000Z",
          "9999-12-31T23:59:59.9999999-14:00", "2024-02-29T00:00:00.0000000+00:00", "2024-02-29T00:00:00.0000000-00:00",
          "2023-02-29T12:00:00.0000000Z", "2024-13-01T00:00:00.0000000Z", "2024-03-05T24:00:00.0000000Z",
          "2024-03-05T14:07:60.0000000Z", "2024-03-05T14:07:09.1234567+14:59", "2024-03-05T14:07:09.1234567+99:99",
          "2024-03-05 14:07:09.1234567Z", "+024-03-05T14:07:09.1234567Z", "2024-03-05T14:07:09.-234567Z",
          "2024-03-05T14:07:09.1234567+07:0", "0000-01-01T00:00:00.0000000Z", "0001-01-01T00:00:00.0000000+14:00",
          "9999-12-31T23:59:59.9999999-14:00", ""};
}

std::vector<std::string> PrefabSeeds() {
  // Among the literals, 1e39 fits a double but not a float, whose largest value is about 3.4e38.
  std::vector<std::string> s = FilesUnder(ContentDir() / "Prefabs", ".json");
  for (const char* t : {
           R"({"root": {"name": "X",)",
           R"({"root": {"components": [{"type": "Nope"}]}})",
           R"({"root": {"position": [1, 2], "rotation": "x", "scale": [0, 0, 0]}})",
           R"({"root": {"layer": "NoSuchLayer"}})",
           R"({"root": {"layer": 99}})",
           R"({"root": {"children": [{"prefab": "Prefabs/FuzzInput"}]}})",
           R"({"root": {"children": {"name": "x"}}})",
           R"({"root": {"children": [{"prefab": "../Scenes/Main"}, {"prefab": "/etc/passwd"}]}})",
           R"({"root": {"name": "A", "components": [{"type": "BoxCollider", "size": [1e39, -1, 0]},
                                                  {"type": "SphereCollider", "radius": -1e30},
                                                  {"type": "MeshRenderer", "mesh": "Meshes/None"}]}})",
           R"({"root": {"components": [{"type": "RectTransform"}, {"type": "RectTransform"}]}})",
           R"({"root": []})",
           R"([])",
       })
    s.push_back(t);
  return s;
}

std::vector<std::string> SceneSeeds() {
  // The Scenes folder also holds BuildList.json, so the scene target receives that file too.
  std::vector<std::string> s = FilesUnder(ContentDir() / "Scenes", ".json");
  for (const char* t : {
           R"({"objects": [{"name": "A", "children": [{"name": "B"}]}, {"name": "A"}]})",
           R"({"objects": [{"prefab": "Prefabs/FuzzInput"}]})",
           R"({"objects": {}})",
           R"({"objects": [null, 1, "x"]})",
           R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": -5},
                                                        {"type": "VirtualCamera", "follow": "Nobody"}]}]})",
           R"({})",
       })
    s.push_back(t);
  return s;
}

std::vector<std::string> BuildListSeeds() {
  return {ReadFile(ContentDir() / "Scenes" / "BuildList.json"),
          R"(["Scenes/Main", "../Scenes/Main"])",
          R"(["Scenes/Main", 3])",
          R"([""])",
          R"({"scenes": []})",
          R"([])"};
}

// The first byte of a catalogue input picks the table.
std::vector<std::string> TableSeeds(const fs::path& dataRoot) {
  std::vector<std::string> s;
  // The targets take this byte modulo the table count, so byte i picks table i; after a mutation,
  // 12 would pick table 1 of the 11. The count-and-character constructor is needed because table
  // 0's prefix is a zero byte.
  for (size_t i = 0; i < fuzz::CatalogueTableCount(); ++i)
    s.push_back(std::string(1, char(i)) + ReadFile(dataRoot / fuzz::CatalogueTableFile(i)));
  return s;
}
std::vector<std::string> CatalogueTableSeeds() {
  std::vector<std::string> s = TableSeeds(ContentDir());
  for (auto& f : TableSeeds(fs::path(HS_FUZZ_DATA_FIXTURES_DIR))) s.push_back(f);
  for (size_t i = 0; i < fuzz::CatalogueTableCount(); ++i) {
    s.push_back(std::string(1, char(i)) + R"({"Data": [{}]})");
    // The same key twice with different types: an object first, then an array holding null.
    s.push_back(std::string(1, char(i)) + R"({"Data": {}, "Data": [null]})");
  }
  return s;
}
// Each input replaces a single table, so a fixture table meets the other tables of the set it
// belongs to.
std::vector<std::string> CatalogueLoadSeeds() { return TableSeeds(fs::path(HS_FUZZ_DATA_FIXTURES_DIR)); }

std::vector<std::string> MapRecordSeeds() {
  // "O" is the value FuzzStoredProfile reads for a map without a stored record.
  return {R"({"Unlock":true,"NumWin":3,"NumLose":1})", R"({})", R"({"NumWin":1e10})", R"({"NumWin":2.5})",
          R"({"Unlock":"yes"})", R"([])", R"(null)", R"({"NumWin":-1,"NumWin":4})",
          R"({"NumLose":18446744073709551615})", R"({"Unlock":true,"NumWin":3,"NumLose":1,"Extra":[1]})", "O", ""};
}

std::vector<std::string> StoredProfileSeeds() {
  // Newlines split each text into map record, spin time and gift time. An empty line stores an
  // empty string, as in the third seed, while a missing newline deletes the key, as the last seed
  // does for both times.
  return {"{\"Unlock\":true,\"NumWin\":3,\"NumLose\":1}\n2024-03-05T14:07:09.1234567+07:00\n2024-03-04T00:00:00.0000000+07:00",
          "{\"Unlock\":false,\"NumWin\":0,\"NumLose\":0}\n2024-03-05T14:07:09.1234567Z\nyesterday",
          "{\"NumWin\":\"three\"}\n\n2024-02-30T00:00:00.0000000+07:00",
          "O\n2024-03-05T14:07:09.1234567+00:00\n0001-01-01T00:00:00.0000000Z",
          "not json\n9999-12-31T23:59:59.9999999-14:00",
          "{\"NumLose\":18446744073709551615}"};
}

std::vector<std::string> BlueprintSeeds() {
  std::vector<std::string> s = FilesUnder(ContentDir() / "Maps", ".json");
  for (const char* t : {
           R"({})",
           R"({"name": "T", "mapName": "Nowhere", "rooms": [], "doors": []})",
           R"({"name": "T", "rooms": [{"id": 0, "rect": [0, 0, 0, 0]}], "doors": [{"rooms": [0, 0]}]})",
           R"({"name": "../x", "rooms": [{"id": 0, "rect": [5, 5, 0, 0], "spots": [[1e30, -1e30]]}]})",
       })
    s.push_back(t);
  return s;
}

std::vector<std::string> UiScriptSeeds() {
  std::vector<std::string> s = FilesUnder(FuzzDir() / ".." / "app", ".script");
  // 1e999 overflows a double, and C number parsing accepts the words nan and inf.
  for (const char* t : {"tap \"unterminated", "drag A/B 1e999 -1e999 nan", "wait -1\nwait inf",
                        "type A \"x\" submit extra", "\t# comment\r\n  tap  A  \r\n", "assert-text A \"a \\\" b\"",
                        "screenshot\n", "wait-visible \"\" 0", "nosuchstep x", "tap A # trailing"})
    s.push_back(t);
  return s;
}

std::vector<std::string> RemoteValuesSeeds() {
  std::string app = ReadFile(FuzzDir() / ".." / "app" / "remote_values.json");
  // These straddle type limits: -2147483648 is the smallest 32-bit integer and 2147483648 one past
  // the largest, while 1e39 is too large and 1e-50 too small for a float.
  return {app,
          R"({"b": true, "i": 7, "f": 0.1, "s": "a\r\nb\r"})",
          R"({"b": "TRUE ", "i": "-2147483648", "f": "1e38", "s": ""})",
          R"({"i": 2147483648, "f": 1e39, "b": "maybe"})",
          R"({"i": -9223372036854775809, "f": "nan", "s": null})",
          R"({"f": 1e-50, "i": "0x10", "b": 1})",
          "[1]", "", "{\"b\": tru", R"({"s": {"x": 1}})"};
}

std::vector<std::string> AdsSettingSeeds() {
  // Written from a default object, so this seed follows the fields as they change.
  return {API::Ads::AdsRemoteSetting{}.ToJson(),
          R"({"IsShowBanner": false, "TimeBetweenShowFull": 0, "MaxClickFull": 2147483647})",
          R"({"TimeBetweenRefocusShow": -1})",
          R"({"MaxClickVideo": 1e400, "TimeBetweenShowFull": 20.5})",
          R"({"IsRefocusShowAds": "yes", "unknown": [1, 2]})",
          "[]", "", "{\"MaxClickFull\": 3", "null"};
}

std::vector<std::string> AdsConfigSeeds() {
  // Each seed is a first line, mostly key=value, followed by JSON. 18446744073709551616 is one
  // more than an unsigned 64-bit integer holds, and the pairs [3, 1] and [5,1] run from high to
  // low.
  return {"fillRate=0.5\n{}",
          "rewarded.latency=[0.2,1]\n{\"initLatency\": 0.1, \"countryCode\": \"DE\", \"viewer\": \"close_early\", "
          "\"rewarded\": {\"fillRate\": 1, \"latency\": [0, 0.5], \"ecpm\": [2, 4]}}",
          "viewer=watch\n{\"banner\": {\"latency\": [3, 1]}}",
          "ecpm=[5,1]\n{\"interstitial\": {\"duration\": 601}}",
          "countryCode=USA\n{\"countryCode\": \"\"}",
          "seed=18446744073709551616\n{\"seed\": -1, \"bannerRefreshSeconds\": 1e400}",
          "nonsense\n[1]", "=\n", "appOpen.closeButtonDelay=nan\n{\"appOpen\": null}"};
}

std::vector<std::string> ReminderRegistrySeeds() {
  // Includes two reminders with the same id, an escaped zero character inside a title and a
  // two-byte UTF-8 letter.
  return {"{\"scheduled\":[\n{\"id\":1,\"title\":\"Come back\",\"text\":\"Your gift is ready\","
          "\"fireTime\":\"2023-11-15T05:13:20.0000000+07:00\",\"channel\":\"default\"}\n]}\n",
          "{\"scheduled\":[]}",
          "{\"scheduled\":[{\"id\":2,\"title\":\"a\\u0000b\",\"text\":\"\xc3\xb8\",\"fireTime\":\"2023-11-15T05:13:20+07:00\","
          "\"channel\":\"\"},{\"id\":2,\"title\":\"dup\",\"text\":\"\",\"fireTime\":\"9999-12-31T23:59:59.9999999+14:00\","
          "\"channel\":\"x\"}]}",
          "{\"scheduled\":[{\"id\":-2147483648,\"title\":1}]}",
          "{\"scheduled\":[{\"id\":424242,\"title\":\"t\",\"text\":\"x\",\"fireTime\":\"0001-01-01T00:00:00.0000000+00:00\","
          "\"channel\":\"default\"}]}",
          "not json", "", "{\"scheduled\": {}}"};
}

std::vector<std::string> ReplaySeeds() {
  autoplay::Replay r;
  r.gameVersion = std::string(autoplay::GameVersion());
  r.seed = 7;
  r.map = 1;
  // Every frame differs: the last byte takes the single bits 1, 2, 4 and 8, and the 2.5f step
  // gives 0, 2.5, 5 and 7.5.
  for (int i = 0; i < 4; ++i) r.frames.push_back({{0, 1, 2.5f * i, 0, uint8_t(1 << i)}, 0x1234u * i});
  // Encoded before r is changed, since the second seed reuses r without frames and with hider off.
  const std::string good = autoplay::EncodeReplay(r);
  r.frames.clear();
  r.hider = false;
  // Beside the two whole files come one missing its last 10 bytes, one cut to 12 bytes and one
  // written twice over. The subtraction needs an encoding of at least 10 bytes, or it wraps round
  // and nothing is cut.
  return {good, autoplay::EncodeReplay(r), good.substr(0, good.size() - 10), good.substr(0, 12), "HSREPLAY", "",
          good + good};
}

std::vector<std::string> WindowPlacementSeeds() {
  // The position appears in full, with x alone and not at all. 99999999999999999999 exceeds 64
  // bits, and the last seed makes the file long with a key the others lack.
  return {"{\"width\": 1280, \"height\": 720, \"fullscreen\": false}\n",
          "{\"width\": 1600, \"height\": 900, \"x\": -1920, \"y\": 40, \"fullscreen\": true}\n",
          "{\"width\": 319, \"height\": 16385}", "{\"width\": 800, \"height\": 600, \"x\": 16385}",
          "{\"width\": 800.5, \"height\": \"600\"}", "{\"height\": 600}", "[1280, 720]", "not json", "",
          "{\"width\": 1280, \"height\": 720, \"fullscreen\": 1}", "{\"width\": 99999999999999999999}",
          "{\"width\": 1280, \"height\": 720, \"pad\": \"" + std::string(5000, 'x') + "\"}"};
}

std::vector<std::string> KeyBindingsSeeds() {
  using S = DesktopSettingsTolvik;
  std::array<S::Binding, S::kActionCount> b;
  // The cast relies on the actions being numbered from 0 to kActionCount - 1 without gaps.
  for (int i = 0; i < S::kActionCount; ++i) b[size_t(i)] = S::DefaultBinding(static_cast<S::Action>(i));
  const std::string defaults = S::Encode(b);
  // Swapping whole bindings moves keys between two actions without repeating any. The two faulty
  // variants below start from this swapped set.
  std::swap(b[0], b[1]);
  const std::string swapped = S::Encode(b);
  // The same key on two actions; a pad button in a key slot.
  auto twice = b;
  twice[2].keys[1] = twice[3].keys[0];
  auto padInKeys = b;
  padInKeys[4].keys[0] = padInKeys[4].pad;
  // Cleared so the button does not appear twice: the misplaced pad button is then the one fault
  // this change adds.
  padInKeys[4].pad = eng::KeyCode::None;
  return {defaults, swapped, S::Encode(twice), S::Encode(padInKeys), defaults.substr(0, defaults.find(';')),
          "MoveUp=0,0,0", "MoveUp=1,2", "MoveUp=1,2,3,4", "Fly=1,2,3", "MoveUp=-1,0,0", "MoveUp=99999,0,0", ";;",
          "", Repeat(defaults + ";", 20)};
}

// A new target needs a row here to be run. Names must be unique and use only letters, digits and
// underscores, because they end up in test names. The mutation count sets the cost:
// CatalogueLoad's 11 seeds with 3 mutations each make 44 full loads.
const Corpus kCorpora[] = {
    {"Json", fuzz::FuzzJson, JsonSeeds, 20},
    {"DateTime", fuzz::FuzzDateTime, DateTimeSeeds, 60},
    {"UiScript", fuzz::FuzzUiScript, UiScriptSeeds, 60},
    {"Prefab", fuzz::FuzzPrefab, PrefabSeeds, 12},
    {"Scene", fuzz::FuzzScene, SceneSeeds, 8},
    {"BuildList", fuzz::FuzzBuildList, BuildListSeeds, 30},
    {"CatalogueTable", fuzz::FuzzCatalogueTable, CatalogueTableSeeds, 30},
    {"CatalogueLoad", fuzz::FuzzCatalogueLoad, CatalogueLoadSeeds, 3},
    {"MapRecord", fuzz::FuzzMapRecord, MapRecordSeeds, 60},
    {"StoredProfile", fuzz::FuzzStoredProfile, StoredProfileSeeds, 10},
    {"Blueprint", fuzz::FuzzBlueprint, BlueprintSeeds, 40},
    {"RemoteValues", fuzz::FuzzRemoteValues, RemoteValuesSeeds, 30},
    {"AdsSetting", fuzz::FuzzAdsSetting, AdsSettingSeeds, 60},
    {"AdsConfig", fuzz::FuzzAdsConfig, AdsConfigSeeds, 60},
    {"ReminderRegistry", fuzz::FuzzReminderRegistry, ReminderRegistrySeeds, 30},
    {"Replay", fuzz::FuzzReplay, ReplaySeeds, 200},
    {"WindowPlacement", fuzz::FuzzWindowPlacement, WindowPlacementSeeds, 60},
    {"KeyBindings", fuzz::FuzzKeyBindings, KeyBindingsSeeds, 60},
};

class FuzzCorpus : public ::testing::TestWithParam<Corpus> {
 protected:
  void SetUp() override { fuzz::SetFailureHandler(ThrowOnFailure); }
  void TearDown() override {
    // Released while the throwing handler is still installed, so a check that fails during release
    // is still reported through it.
    fuzz::ReleaseFuzzWorlds();
    fuzz::SetFailureHandler(nullptr);
  }
};

TEST_P(FuzzCorpus, SeedsAndMutationsEndCleanly) { RunCorpus(GetParam()); }

// The generator puts the corpus name in the test name, as in
// Targets/FuzzCorpus.SeedsAndMutationsEndCleanly/Json, so a filter can pick one target.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(kCorpora),
                         [](const ::testing::TestParamInfo<Corpus>& info) { return std::string(info.param.name); });

}  // namespace
