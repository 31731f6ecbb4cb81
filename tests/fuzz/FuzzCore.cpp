// Targets for the core readers: JSON content, stored date-times and UI driver scripts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzTargets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/ui/UiDriver.h"

namespace fuzz {

namespace {
// Runs raw bytes through the JSON, date-time and UI script readers and checks that what they
// accept is consistent with itself. Each target treats the bytes as text and returns early when
// the reader refuses them, after checking the error's form where there is one. Accepted input is
// then read back another way: JSON is walked node by node and dumped, a date-time is formatted and
// rebuilt from its fields, and script steps are parsed again singly. Failure messages passed to
// Fail go to one replaceable handler, which prints and aborts by default.
void AbortOnFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}
// Shared by the whole process and never null, so Fail can call it without a test. A replacement
// may throw instead of aborting, which unwinds out of the target that was running.
FailureHandler g_handler = AbortOnFailure;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

const std::string kSource = "Fuzz/Input.json";

// Runs an accessor; true when it returned, false on a ContentError that names the file.
template <class F>
bool Accepts(F&& f) {
  // Only ContentError counts as a refusal; any other exception passes through to the caller of the
  // target.
  try {
    f();
    return true;
  } catch (const eng::ContentError& e) {
    FUZZ_CHECK(StartsWith(e.what(), kSource + ": /"), std::string("the error does not name the file and path: ") + e.what());
    return false;
  }
}

// Checks one node without descending into it; FuzzJson queues the children itself, so the early
// return for large containers does not hide what they hold.
void CheckNode(const eng::JsonNode& n) {
  const int kinds = int(n.IsObject()) + int(n.IsArray()) + int(n.IsNumber()) + int(n.IsString()) + int(n.IsBool()) +
                    int(n.IsNull());
  // Exactly one kind may hold. A missing node also answers IsNull, as the lookups further down
  // expect, so it would pass this count and needs the separate check that follows.
  FUZZ_CHECK(kinds == 1, n.Where());
  FUZZ_CHECK(!n.IsMissing(), n.Where());
  FUZZ_CHECK(StartsWith(n.Where(), kSource + ": /"), n.Where());

  // A refused conversion describes the value it found; on a large container that costs more
  // than it finds, so those get one refused conversion and the structural checks.
  if ((n.IsObject() || n.IsArray()) && (n.size() > 16 || n.Dump().size() > 2048)) {
    FUZZ_CHECK(!Accepts([&] { n.AsDouble(); }), n.Where());
    FUZZ_CHECK(n.Keys().size() == (n.IsObject() ? n.size() : 0), n.Where());
    return;
  }
  FUZZ_CHECK(Accepts([&] { n.AsString(); }) == n.IsString(), n.Where());
  FUZZ_CHECK(Accepts([&] { n.AsBool(); }) == n.IsBool(), n.Where());
  double d = 0;
  // Keeps the value in d, which the integer check below compares against.
  FUZZ_CHECK(Accepts([&] { d = n.AsDouble(); }) == n.IsNumber(), n.Where());
  int64_t i64 = 0;
  if (Accepts([&] { i64 = n.AsInt64(); })) {
    // An accepted integer is the number the file holds, not a wrapped or clamped one.
    FUZZ_CHECK(n.IsNumber(), n.Where());
    // Compared as doubles to expose wrapping: if 18446744073709551615 came back as -1, this would
    // set -1.0 against about 1.8e19 and fail.
    FUZZ_CHECK(static_cast<double>(i64) == d, n.Where() + ": " + n.Dump() + " read as " + std::to_string(i64));
  }
  int i32 = 0;
  // When AsInt64 refused the value, i64 is still 0, so an AsInt that accepts it with any other
  // result fails here too.
  if (Accepts([&] { i32 = n.AsInt(); })) FUZZ_CHECK(i32 == i64, n.Where() + ": " + n.Dump());
  float f = 0;
  if (Accepts([&] { f = n.AsFloat(); })) FUZZ_CHECK(n.IsNumber(), n.Where());
  // The results are dropped: either outcome is allowed here, and Accepts still checks the form of
  // a refusal.
  Accepts([&] { n.AsVector2(); });
  Accepts([&] { n.AsVector3(); });
  Accepts([&] { n.AsRect(); });
  eng::Color c;
  if (Accepts([&] { c = n.AsColor(); }) && n.IsString()) {
    FUZZ_CHECK(c.r >= 0 && c.r <= 1 && c.a >= 0 && c.a <= 1, n.Where() + ": " + n.Dump());
  }

  // Out-of-range and wrong-kind lookups give missing nodes, and the Get* defaults hold.
  const eng::JsonNode absent = n["\x01 not a key"];
  FUZZ_CHECK(absent.IsMissing() && absent.IsNull() && absent.size() == 0, n.Where());
  // The index one past the end must give a missing node, for objects and scalars as well as
  // arrays.
  FUZZ_CHECK(n[n.size()].IsMissing(), n.Where());
  FUZZ_CHECK(n.GetInt("\x01 not a key", 17) == 17, n.Where());
  FUZZ_CHECK(n.GetString("\x01 not a key", "d") == "d", n.Where());
  FUZZ_CHECK(n.GetFloat("\x01 not a key", 2.5f) == 2.5f, n.Where());
  FUZZ_CHECK(n.GetBool("\x01 not a key", true), n.Where());
  if (!n.IsObject() && !n.IsArray()) {
    FUZZ_CHECK(n.size() == 0 && n.Keys().empty(), n.Where());
    FUZZ_CHECK(n[size_t(0)].IsMissing(), n.Where());
  }
  if (n.IsObject()) {
    const std::vector<std::string> keys = n.Keys();
    FUZZ_CHECK(keys.size() == n.size(), n.Where());
    for (const std::string& k : keys) {
      FUZZ_CHECK(n.Has(k), n.Where() + " key " + Printable(k));
      // The stored value may be of another kind, so these may refuse it; only the form of the
      // error is checked.
      Accepts([&] { n.GetInt(k, 0); });
      Accepts([&] { n.GetFloat(k, 0); });
      Accepts([&] { n.GetBool(k, false); });
      Accepts([&] { n.GetString(k, ""); });
      Accepts([&] { n.GetVector2(k, {}); });
      Accepts([&] { n.GetVector3(k, {}); });
      Accepts([&] { n.GetColor(k, {}); });
    }
  }
}
}  // namespace

void SetFailureHandler(FailureHandler handler) { g_handler = handler ? handler : AbortOnFailure; }
void Fail(const std::string& what) { g_handler(what); }

// Makes bytes readable in a message as plain ASCII. The limit n counts input bytes, not output
// characters, and one byte can become four: 0xe9 is written as \xe9, from high digit 14 and low
// digit 9.
std::string Printable(const std::string& s, size_t n) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size() && i < n; ++i) {
    // Unsigned, because a negative char would give a negative index into the hex digits.
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Doubled so that a backslash in the input cannot be mistaken for the start of an escape.
    if (c == '\\') out += "\\\\";
    else if (c >= 0x20 && c < 0x7f) out += char(c);
    else if (c == '\n') out += "\\n";
    else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (s.size() > n) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

void FuzzJson(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // The error text is kept for the comparison with the exception from Parse below.
  auto doc = eng::JsonDocument::TryParse(text, kSource, &error);
  bool threw = false;
  try {
    eng::JsonDocument::Parse(text, kSource);
  } catch (const eng::ContentError& e) {
    threw = true;
    FUZZ_CHECK(std::string(e.what()) == error, "Parse and TryParse report differently");
  }
  FUZZ_CHECK(threw == !doc, "Parse and TryParse disagree on whether the text is JSON");
  if (!doc) {
    FUZZ_CHECK(StartsWith(error, kSource + ": not valid JSON"), "the parse error does not name the file: " + error);
    return;
  }

  // Every node, breadth first, up to a bound that keeps a single input fast. Nodes nested
  // deeper than a content file would be are only walked; the dump below still covers them.
  std::vector<std::pair<eng::JsonNode, int>> queue{{doc->root(), 0}};
  // The queue grows while it is walked, so the loop goes by index. The bound limits the nodes
  // visited, not the nodes queued.
  for (size_t at = 0; at < queue.size() && at < 1500; ++at) {
    // A copy, since the push_back calls below may move the queue's storage and leave a reference
    // dangling.
    const eng::JsonNode n = queue[at].first;
    const int depth = queue[at].second;
    if (depth < 48) CheckNode(n);
    if (n.IsObject())
      for (const std::string& k : n.Keys()) queue.push_back({n[k], depth + 1});
    if (n.IsArray())
      for (size_t i = 0; i < n.size(); ++i) queue.push_back({n[i], depth + 1});
  }

  // The compact form is JSON again and stable.
  const std::string dumped = doc->root().Dump();
  auto again = eng::JsonDocument::TryParse(dumped, kSource, &error);
  FUZZ_CHECK(again != nullptr, "the dump of a parsed document does not parse: " + Printable(dumped));
  // Comparing text means a change in number formatting or key order between the two dumps is
  // caught as well.
  FUZZ_CHECK(again->root().Dump() == dumped, "the dump is not stable: " + Printable(dumped));
}

void FuzzDateTime(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto t = eng::DateTime::ParseRoundTrip(text);
  if (!t) return;
  // The exact text must come back, not merely an equal time.
  FUZZ_CHECK(t->ToRoundTrip() == text, "\"" + Printable(text) + "\" formats back as \"" + t->ToRoundTrip() + "\"");
  auto back = eng::DateTime::ParseRoundTrip(t->ToRoundTrip());
  FUZZ_CHECK(back && *back == *t, Printable(text));
  FUZZ_CHECK(t->month() >= 1 && t->month() <= 12 && t->day() >= 1 && t->day() <= 31, Printable(text));
  FUZZ_CHECK(t->hour() >= 0 && t->hour() < 24 && t->minute() >= 0 && t->minute() < 60 && t->second() >= 0 &&
                 t->second() < 60,
             Printable(text));
  FUZZ_CHECK(t->Date().hour() == 0 && t->Date().day() == t->day(), Printable(text));
  // The remainder of the local ticks supplies the fraction of a second, which the hour, minute and
  // second fields leave out; without it, times with a fraction would not compare equal.
  auto fields = eng::DateTime::FromFields(t->year(), t->month(), t->day(), t->hour(), t->minute(), t->second(),
                                          t->localTicks() % eng::DateTime::TicksPerSecond, t->offsetMinutes());
  FUZZ_CHECK(fields && *fields == *t, "the calendar fields do not rebuild " + Printable(text));
}

void FuzzUiScript(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<eng::UiStep> steps;
  std::string error;
  if (!eng::UiDriver::Parse(text, "fuzz.script", &steps, &error)) {
    FUZZ_CHECK(StartsWith(error, "fuzz.script:"), "the error does not name the script and line: " + Printable(error));
    return;
  }
  FUZZ_CHECK(error.empty(), Printable(error));
  int lastLine = 0;
  for (const eng::UiStep& s : steps) {
    FUZZ_CHECK(!s.action.empty(), Printable(s.source));
    FUZZ_CHECK(s.line > lastLine, "steps out of line order");
    lastLine = s.line;
    // A step's line read on its own gives the same step.
    std::vector<eng::UiStep> alone;
    std::string err;
    FUZZ_CHECK(eng::UiDriver::Parse(s.source, "line", &alone, &err) && alone.size() == 1,
               "line " + std::to_string(s.line) + " \"" + Printable(s.source) + "\" does not parse alone: " + err);
    // Line numbers are left out of the comparison, because a step parsed alone no longer has its
    // place in the script.
    FUZZ_CHECK(alone[0].action == s.action && alone[0].args == s.args, Printable(s.source));
  }
}

}  // namespace fuzz
