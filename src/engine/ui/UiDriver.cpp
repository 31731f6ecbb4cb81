/*
 * Plays a line-based UI script against a running world: it presses, drags, types and moves the
 * focus through the input system, and checks what the controls show. Parse turns text into checked
 * steps and SetSteps rewinds to the first one. Tick, meant to be called once per frame, begins a
 * step with StartStep and resumes it with ContinueStep until it reports done. Those two share
 * phase_, t0_ and duration_, plus the points or key of the step in progress. A failing step goes
 * through Fail, which stops the script and records the message.
 */
#include "engine/ui/UiDriver.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Splits a line at blanks, appending to `out`. Text after a closing quote starts a new token, so
// `"a"b` gives two, and `""` gives an empty one, which lets a step expect an empty text.
bool Tokenize(const std::string& line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // A '#' opens a comment only where a token would begin: `tap A#1` keeps the '#' in the path,
    // `tap A #1` drops the rest.
    if (line[i] == '#') break;
    std::string tok;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          char n = line[i++];
          // Backslash-n becomes a line break; any other escaped character stands for itself, which
          // is how a quote or a backslash gets into a quoted token.
          tok += n == 'n' ? '\n' : n;
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          tok += c;
        }
      }
      if (!closed) {
        *error = "a quote is not closed";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
    }
    out->push_back(tok);
  }
  return true;
}

bool IsNumber(const std::string& s, double* v) {
  // strtod on an empty string stops at the terminator and would pass the test below as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  // The whole token has to be consumed, so "5s" is refused, and so are "inf" and "nan", which
  // strtod itself accepts.
  return end && *end == '\0' && std::isfinite(*v);
}

// Smallest and largest argument count of a step, not counting the step's own name.
struct Arity {
  const char* name;
  size_t min, max;
};
const Arity kSteps[] = {{"tap", 1, 1},          {"type", 2, 3},           {"drag", 3, 4},
                        {"wait", 1, 1},         {"wait-visible", 1, 2},   {"screenshot", 1, 1},
                        {"assert-visible", 1, 1}, {"assert-hidden", 1, 1}, {"assert-text", 2, 2},
                        {"key", 1, 2},          {"wait-text", 2, 3},      {"focus", 1, 2}};

// A key of the script's "key" step: a letter or digit, or one of the names below.
bool KeyOfName(const std::string& name, KeyCode* out) {
  // The cast matters because the ctype functions are undefined for negative char values, which
  // bytes of UTF-8 text can be. A lone "F" is taken here as the letter, so the function-key branch
  // starts at two characters.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    *out = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::tolower(static_cast<unsigned char>(name[0])) - 'a'));
    return true;
  }
  static const std::pair<const char*, KeyCode> kNamed[] = {
      {"Space", KeyCode::Space}, {"Return", KeyCode::Return}, {"Escape", KeyCode::Escape},
      {"Up", KeyCode::UpArrow},  {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
      {"Right", KeyCode::RightArrow}, {"Mouse1", KeyCode::Mouse1}, {"Tab", KeyCode::Tab},
      {"Backspace", KeyCode::Backspace}};
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    // atoi stops at the first non-digit, so "F1x" would read as 1; the test on the third character
    // refuses it. "F12" gives 12, and "F0" and "F13" fall outside the range.
    const int n = std::atoi(name.c_str() + 1);
    if (n < 1 || n > 12 || (name.size() == 3 && !std::isdigit(static_cast<unsigned char>(name[2])))) return false;
    *out = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    return true;
  }
  for (const auto& [n, k] : kNamed)
    if (name == n) {
      *out = k;
      return true;
    }
  return false;
}

// Returns an empty string for a valid step, else the reason. `t` must hold at least the step's
// name. The count is tested before any argument is read, and StartStep and ContinueStep rely on
// that when they index the arguments.
std::string CheckStep(const std::vector<std::string>& t) {
  for (const Arity& a : kSteps)
    if (t[0] == a.name) {
      size_t n = t.size() - 1;
      if (n < a.min || n > a.max) return std::string("\"") + a.name + "\" takes " + std::to_string(a.min) +
                                         (a.max != a.min ? "-" + std::to_string(a.max) : "") + " arguments";
      double v;
      if (t[0] == "wait" && !IsNumber(t[1], &v)) return "wait takes a number of seconds";
      if (t[0] == "wait-visible" && n == 2 && !IsNumber(t[2], &v)) return "the timeout must be a number of seconds";
      if (t[0] == "wait-text" && n == 3 && !IsNumber(t[3], &v)) return "the timeout must be a number of seconds";
      // For `drag Pad 50 0 0.5`, t[2] and t[3] are the offsets and t[4] the seconds, so n is 4.
      if (t[0] == "drag" && (!IsNumber(t[2], &v) || !IsNumber(t[3], &v) || (n == 4 && !IsNumber(t[4], &v))))
        return "drag takes PATH DX DY [SECONDS] with numbers";
      KeyCode k;
      if (t[0] == "key" && !KeyOfName(t[1], &k))
        return "key takes a letter or digit, F1-F12, Space, Return, Escape, Tab, Backspace, Up, Down, Left, Right, Mouse1";
      if (t[0] == "key" && n == 2 && !IsNumber(t[2], &v)) return "the key's hold time must be a number of seconds";
      if (t[0] == "focus" && n == 2 && t[2] != "Tab" && t[2] != "Up" && t[2] != "Down" && t[2] != "Left" && t[2] != "Right")
        return "focus moves with Tab, Up, Down, Left or Right";
      if (t[0] == "type" && n == 3 && t[3] != "submit") return "the third argument of type can only be \"submit\"";
      return "";
    }
  return "unknown step \"" + t[0] + "\" (tap, type, drag, key, focus, wait, wait-visible, wait-text, screenshot, assert-visible, assert-hidden, assert-text)";
}
}  // namespace

// The text a control shows: an input field's text, else its (or its first child's) label.
static bool TextOf(GameObject* go, std::string* out) {
  if (auto* f = go->GetComponent<InputField>()) *out = f->text();
  else if (auto* t = go->GetComponentInChildren<Text>(true)) *out = t->text();
  else return false;
  return true;
}

UiDriver::UiDriver(World& world) : world_(world) {}

// Appends to `out`, so on an error the steps of the earlier lines are already in it. Blank and
// comment lines give no step but still count in `n`, which keeps reported line numbers equal to
// those of the text.
bool UiDriver::Parse(const std::string& text, const std::string& name, std::vector<UiStep>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::vector<std::string> toks;
    std::string err;
    if (!Tokenize(line, &toks, &err)) {
      *error = name + ":" + std::to_string(n) + ": " + err;
      return false;
    }
    if (toks.empty()) continue;
    err = CheckStep(toks);
    if (!err.empty()) {
      *error = name + ":" + std::to_string(n) + ": " + err;
      return false;
    }
    UiStep s;
    s.action = toks[0];
    s.args.assign(toks.begin() + 1, toks.end());
    s.line = n;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // The trimmed line is kept for failure messages. At least one token was found, so there is a
    // non-blank character to stop at.
    line.erase(0, line.find_first_not_of(" \t"));
    s.source = line;
    out->push_back(std::move(s));
  }
  return true;
}

bool UiDriver::LoadFile(const std::string& path, std::string* error) {
  std::string why;
  auto text = Resources::ReadFile(path, kMaxScriptBytes, &why);
  if (!text) {
    *error = "the script " + why;
    return false;
  }
  // Parsed into a local list, so a script with an error leaves the steps already set and their
  // progress untouched.
  std::vector<UiStep> steps;
  if (!Parse(*text, path, &steps, error)) return false;
  // A script of nothing but comments would otherwise pass without having tested anything.
  if (steps.empty()) {
    *error = "the script " + path + " has no steps";
    return false;
  }
  SetSteps(std::move(steps));
  return true;
}

// Replaces the script and starts over. failedStep_ is -1 while nothing has failed; Fail stores a
// position counted from 1.
void UiDriver::SetSteps(std::vector<UiStep> steps) {
  steps_ = std::move(steps);
  index_ = 0;
  started_ = false;
  status_ = Status::Running;
  failure_.clear();
  failedStep_ = -1;
}

// Adds to the end without moving index_, so a driver that had passed goes on with the new step.
// After a failure the status stays Failed and added steps do not run. Throws on a malformed line.
void UiDriver::AddStep(const std::string& line) {
  std::vector<UiStep> s;
  std::string err;
  if (!Parse(line, "step", &s, &err)) throw std::invalid_argument(err);
  for (auto& x : s) {
    // There is no file line to report, so the step's position in the list stands in for it.
    x.line = static_cast<int>(steps_.size()) + 1;
    steps_.push_back(std::move(x));
  }
  if (status_ == Status::Passed) status_ = Status::Running;
}

// Unscaled time keeps holds and timeouts running at their stated length when the game is paused or
// slowed.
double UiDriver::Now() const { return world_.time().unscaledTime; }

GameObject* UiDriver::FindByPath(World& world, const std::string& path) {
  // "A|B": whichever of the paths is active first, for a step that may meet either screen.
  if (size_t bar = path.find('|'); bar != std::string::npos) {
    GameObject* first = FindByPath(world, path.substr(0, bar));
    if (first && first->activeInHierarchy()) return first;
    GameObject* rest = FindByPath(world, path.substr(bar + 1));
    // With neither side active, an inactive `first` wins over an inactive `rest`. Further bars are
    // handled by the recursion: "A|B|C" looks at A, then at "B|C".
    return rest && rest->activeInHierarchy() ? rest : first ? first : rest;
  }
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  GameObject* inactive = nullptr;
  // Several roots can share a name, so the search goes on past an inactive hit until it meets an
  // active one. For "Menu/List/Play" it takes each root named "Menu" and looks for "List/Play"
  // below it.
  for (GameObject* go : world.objects()) {
    if (!go || go->transform()->parent() || go->name() != first || go->destroyRequested()) continue;
    GameObject* hit = go;
    if (slash != std::string::npos) {
      Transform* t = go->transform()->Find(std::string_view(path).substr(slash + 1));
      hit = t ? t->gameObject() : nullptr;
    }
    if (!hit) continue;
    if (hit->activeInHierarchy()) return hit;
    // Remembered so that callers can report an object that exists but is hidden differently from
    // one that is missing.
    if (!inactive) inactive = hit;
  }
  return inactive;
}

// Walks from the object up to its root, putting each name in front, which gives the form
// FindByPath takes. Null gives an empty string.
std::string UiDriver::PathOf(const GameObject* go) {
  std::string p;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    p = t->gameObject()->name() + (p.empty() ? "" : "/" + p);
  return p;
}

std::vector<std::string> UiDriver::VisibleControls() const {
  std::vector<std::string> out;
  auto* ui = world_.GetService<UiSystem>();
  if (!ui) return out;
  for (Graphic* g : ui->VisibleGraphics()) {
    std::string line = PathOf(g->gameObject());
    if (auto* t = dynamic_cast<Text*>(g)) line += " \"" + t->text() + "\"";
    // An object carrying several graphics would repeat its line; neighbouring duplicates are
    // merged.
    if (out.empty() || out.back() != line) out.push_back(line);
  }
  return out;
}

// Ends the script with a message naming the current step, so index_ must still point at a step. It
// returns false so that callers can write `return Fail(...)`; Tick tells this from "needs more
// frames" by looking at status_.
bool UiDriver::Fail(const std::string& why) {
  const UiStep& s = steps_[index_];
  std::string msg = "step " + std::to_string(index_ + 1) + " (line " + std::to_string(s.line) + ": " + s.source + "): " + why;
  msg += "\nvisible controls:";
  auto vis = VisibleControls();
  if (vis.empty()) msg += " none";
  for (auto& v : vis) msg += "\n  " + v;
  failure_ = msg;
  failedStep_ = static_cast<int>(index_) + 1;
  status_ = Status::Failed;
  return false;
}

// Finds the centre of a control and makes sure a touch there would reach it. On false the step has
// already been failed.
bool UiDriver::TargetPoint(const std::string& path, Vector2* out, bool freeAreaOk) {
  auto* ui = world_.GetService<UiSystem>();
  if (!ui) return Fail("the UI module is not running");
  GameObject* go = FindByPath(world_, path);
  if (!go) return Fail("no object at " + path);
  if (!ui->IsVisible(go)) return Fail(path + " is not visible");
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  if (!rt) return Fail(path + " is not a UI object");
  // Brings positions up to date first, since a control moved or shown this frame could otherwise
  // be touched at its old place.
  ui->UpdateLayout();
  Vector2 c[4];
  rt->GetWorldCorners(c);
  // Half the sum of two opposite corners: (100, 40) and (300, 100) give (200, 70).
  Vector2 p = (c[0] + c[2]) * 0.5f;
  // The touch must land on the control itself, not on something drawn over it.
  Graphic* hit = ui->Raycast(p);
  // A drag may start on an area without graphics (a touch pad that reads the touches
  // itself) as long as nothing of the UI takes the touch there.
  if (!hit && freeAreaOk) {
    *out = p;
    return true;
  }
  // A hit inside the target counts, such as an icon on a button. So does a hit on an object that
  // contains the target: a Text does not take touches by default, so tapping a label lands on the
  // button around it.
  if (!hit || !hit->transform()->IsChildOf(go->transform())) {
    if (!hit || !go->transform()->IsChildOf(hit->transform()))
      return Fail(path + " is covered by " + (hit ? PathOf(hit->gameObject()) : std::string("nothing that takes touches")));
  }
  *out = p;
  return true;
}

// Touches go through Input when it is there, else straight to the event system. That second way
// needs a UiSystem, which TargetPoint has looked up before the first press. All three calls use
// the same finger_, so they form one touch.
void UiDriver::Down(Vector2 p) {
  if (Input* in = world_.GetService<Input>()) in->PushPointerDown(finger_, p);
  else world_.GetService<UiSystem>()->events().PointerDown(finger_, p);
}
void UiDriver::Move(Vector2 p) {
  if (Input* in = world_.GetService<Input>()) in->PushPointerMove(finger_, p);
  else world_.GetService<UiSystem>()->events().PointerMove(finger_, p);
}
void UiDriver::Up(Vector2 p) {
  if (Input* in = world_.GetService<Input>()) in->PushPointerUp(finger_, p);
  else world_.GetService<UiSystem>()->events().PointerUp(finger_, p);
}

// Begins the current step. Returns true when it finished at once.
bool UiDriver::StartStep() {
  const UiStep& s = steps_[index_];
  const auto& a = s.args;
  phase_ = 0;
  // Holds, drags and timeouts are measured from here.
  t0_ = Now();
  auto* ui = world_.GetService<UiSystem>();
  if (s.action == "tap" || s.action == "type") {
    if (!TargetPoint(a[0], &from_)) return false;
    // The object was found a moment ago in TargetPoint, so the second lookup is not tested for
    // null.
    if (s.action == "type" && !FindByPath(world_, a[0])->GetComponent<InputField>()) return Fail(a[0] + " is not an input field");
    Down(from_);
    return false;
  }
  if (s.action == "drag") {
    if (!TargetPoint(a[0], &from_, true)) return false;
    // The offsets are added in the same coordinates as the corners: from (200, 70), `drag Pad 50
    // 0` ends at (250, 70).
    to_ = from_ + Vector2{std::stof(a[1]), std::stof(a[2])};
    duration_ = a.size() > 3 ? std::stod(a[3]) : 0.3;
    Down(from_);
    return false;
  }
  if (s.action == "key") {
    Input* in = world_.GetService<Input>();
    if (!in) return Fail("the input module is not running");
    KeyCode k = KeyCode::None;
    // The result is not looked at because CheckStep has already refused unknown names.
    KeyOfName(a[0], &k);
    keyCode_ = static_cast<int>(k);
    duration_ = a.size() > 1 ? std::stod(a[1]) : 0.0;
    in->PushKey(k, true);
    return false;
  }
  if (s.action == "focus") {
    if (!ui) return Fail("the UI module is not running");
    if (!world_.GetService<Input>()) return Fail("the input module is not running");
    GameObject* go = FindByPath(world_, a[0]);
    if (!go) return Fail("no object at " + a[0]);
    if (!ui->IsVisible(go)) return Fail(a[0] + " is not visible");
    KeyCode k = KeyCode::Tab;
    if (a.size() > 1) KeyOfName(a[1], &k);
    keyCode_ = static_cast<int>(k);
    presses_ = 0;
    phase_ = 0;
    // A control that already has the focus finishes the step without a key press.
    return ui->events().focused() == go;
  }
  if (s.action == "wait") {
    duration_ = std::stod(a[0]);
    return duration_ <= 0;
  }
  if (s.action == "wait-visible") {
    duration_ = a.size() > 1 ? std::stod(a[1]) : 5.0;
    GameObject* go = FindByPath(world_, a[0]);
    return go && ui && ui->IsVisible(go);
  }
  if (s.action == "screenshot") {
    std::string err;
    if (!world_.platform().SaveScreenshot(a[0], &err)) return Fail("cannot save the screenshot: " + err);
    return true;
  }
  if (s.action == "assert-visible" || s.action == "assert-hidden") {
    GameObject* go = FindByPath(world_, a[0]);
    bool vis = go && ui && ui->IsVisible(go);
    if (s.action == "assert-visible" && !vis) return Fail(go ? a[0] + " is not visible" : "no object at " + a[0]);
    // An object that does not exist counts as hidden too.
    if (s.action == "assert-hidden" && vis) return Fail(a[0] + " is visible");
    return true;
  }
  if (s.action == "assert-text") {
    GameObject* go = FindByPath(world_, a[0]);
    if (!go) return Fail("no object at " + a[0]);
    std::string actual;
    if (!TextOf(go, &actual)) return Fail(a[0] + " shows no text");
    // The match is exact, including case, spaces and line breaks.
    if (actual != a[1]) return Fail(a[0] + " shows \"" + actual + "\", expected \"" + a[1] + "\"");
    return true;
  }
  if (s.action == "wait-text") {
    duration_ = a.size() > 2 ? std::stod(a[2]) : 5.0;
    std::string actual;
    GameObject* go = FindByPath(world_, a[0]);
    return go && TextOf(go, &actual) && actual == a[1];
  }
  // SetSteps does not check the actions it is given, so an unknown one ends here.
  return Fail("unknown step");
}

// Continues a step that spans frames. Returns true when it has finished.
bool UiDriver::ContinueStep() {
  const UiStep& s = steps_[index_];
  const auto& a = s.args;
  auto* ui = world_.GetService<UiSystem>();
  // Each touch needs a frame to be seen, so a step that touches ends a frame after its release.
  if (s.action == "tap") {
    if (phase_++ == 0) {
      Up(from_);
      return false;
    }
    return true;
  }
  if (s.action == "type") {
    Input* in = world_.GetService<Input>();
    // Looked up again on each tick rather than kept, because the object may be destroyed between
    // frames.
    GameObject* go = FindByPath(world_, a[0]);
    auto* field = go ? go->GetComponent<InputField>() : nullptr;
    if (!field) return Fail(a[0] + " went away");
    bool submit = a.size() > 2;
    switch (phase_++) {
      case 0:
        Up(from_);
        return false;
      case 1:
        if (!field->isFocused()) return Fail(a[0] + " did not take focus when tapped");
        if (in) in->PushText(a[1]);
        else field->InsertText(a[1]);
        // Text pushed into Input needs another frame to arrive, while InsertText has acted at
        // once, so without Input and without submit the step is over here.
        return !submit && !in;
      case 2:
        if (!submit) return true;
        if (in) in->PushKey(KeyCode::Return, true);
        else field->EndEdit();
        // EndEdit needs no key release, so the next phase is reached only with Input, which holds
        // Return for a frame and then waits one more after releasing it.
        return !in;
      case 3:
        if (in) in->PushKey(KeyCode::Return, false);
        return false;
      default:
        return true;
    }
  }
  if (s.action == "drag") {
    // Share of the way covered: 0.2 s into a 0.5 s drag gives 0.4. A zero or negative duration
    // counts as arrived, which also avoids the division.
    double t = duration_ > 0 ? (Now() - t0_) / duration_ : 1.0;
    if (t < 1.0) {
      Move(Vector2::Lerp(from_, to_, static_cast<float>(t)));
      return false;
    }
    // Frames rarely fall exactly on the end time, so the last step of the path is sent separately.
    // The release follows a frame later, so that the end point is seen while the finger is still
    // down.
    if (phase_ == 0) {
      ++phase_;
      Move(to_);
      return false;
    }
    if (phase_++ == 1) {
      Up(to_);
      return false;
    }
    return true;
  }
  if (s.action == "key") {
    // Held for at least one frame; released, and seen released, a frame later.
    if (phase_ == 0) {
      // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
      if (Now() - t0_ < duration_ - 1e-9) return false;
      ++phase_;
      if (Input* in = world_.GetService<Input>()) in->PushKey(static_cast<KeyCode>(keyCode_), false);
      return false;
    }
    return true;
  }
  if (s.action == "focus") {
    // Each press is held a frame and seen released a frame later, then the focus is read.
    Input* in = world_.GetService<Input>();
    GameObject* go = FindByPath(world_, a[0]);
    if (!in || !ui || !go || !ui->IsVisible(go)) return Fail(a[0] + " went away");
    // phase_ is 0 before the first press, 1 while the key is down and 2 once it is up, so one
    // press takes two ticks and the focus is read in the tick after the release.
    if (phase_ == 1) {
      in->PushKey(static_cast<KeyCode>(keyCode_), false);
      phase_ = 2;
      return false;
    }
    if (phase_ == 2 && ui->events().focused() == go) return true;
    // Once round every control that takes the focus, and once more to get onto the first.
    const int limit = static_cast<int>(ui->events().FocusCandidates().size()) + 1;
    // With 4 candidates 5 presses are allowed, and the step fails when a sixth would be needed.
    if (presses_ >= limit) {
      GameObject* on = ui->events().focused();
      return Fail("the focus did not reach " + a[0] + " in " + std::to_string(presses_) + " presses; it is on " +
                  (on ? PathOf(on) : std::string("nothing")));
    }
    in->PushKey(static_cast<KeyCode>(keyCode_), true);
    ++presses_;
    phase_ = 1;
    return false;
  }
  if (s.action == "wait") return Now() - t0_ >= duration_ - 1e-9;
  if (s.action == "wait-visible") {
    GameObject* go = FindByPath(world_, a[0]);
    // Tested before the timeout, so a control that appears in the very last frame still counts.
    if (go && ui && ui->IsVisible(go)) return true;
    if (Now() - t0_ >= duration_) {
      std::ostringstream secs;
      // A stream writes 5 where std::to_string would write 5.000000.
      secs << duration_;
      return Fail(a[0] + " did not become visible within " + secs.str() + " s");
    }
    return false;
  }
  if (s.action == "wait-text") {
    std::string actual;
    GameObject* go = FindByPath(world_, a[0]);
    if (go && TextOf(go, &actual) && actual == a[1]) return true;
    if (Now() - t0_ >= duration_) {
      std::ostringstream secs;
      secs << duration_;
      // `actual` stays empty for an object without any text, which is then reported as showing "".
      return Fail(a[0] + (go ? " shows \"" + actual + "\"" : std::string(" is not there")) + ", not \"" + a[1] +
                  "\", after " + secs.str() + " s");
    }
    return false;
  }
  return true;
}

UiDriver::Status UiDriver::Tick() {
  // Instant steps run back to back; a step that needs frames returns and resumes next tick.
  while (status_ == Status::Running) {
    if (index_ >= steps_.size()) {
      status_ = Status::Passed;
      break;
    }
    bool done;
    if (!started_) {
      // Set before StartStep so that a step waiting for frames is continued next tick and not
      // begun again.
      started_ = true;
      done = StartStep();
    } else {
      done = ContinueStep();
    }
    // Checked before `done`, because a failed step also returns false; index_ stays on it.
    if (status_ == Status::Failed) break;
    if (!done) break;
    ++index_;
    started_ = false;
  }
  return status_;
}

// Ticks before each frame and stops as soon as the script ends, without running a further frame.
// `stepFrame` has to advance the world's time: the limit is measured in that time, not on a wall
// clock, so with a standing clock it would not be reached.
bool UiDriver::Run(const std::function<void()>& stepFrame, double maxSeconds) {
  double end = Now() + maxSeconds;
  while (Tick() == Status::Running) {
    if (Now() > end) {
      Fail("the script did not finish within " + std::to_string(static_cast<int>(maxSeconds)) + " s");
      break;
    }
    stepFrame();
  }
  return status_ == Status::Passed;
}

}  // namespace eng
