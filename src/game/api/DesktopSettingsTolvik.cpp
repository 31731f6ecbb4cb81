/*
 * Holds a desktop player's display choices and key bindings for one world, and answers whether an
 * action's keys are down or held. The constructor loads the stored values, replacing unusable ones
 * with defaults. Each setter that changes something updates the member, writes it to the
 * preferences and then invokes Changed, so listeners already see the new value. Bindings are
 * stored as one text that Encode writes and Decode reads as a whole. Rebind and Decode both keep
 * the rule that no key sits in two places.
 */
#include "game/api/DesktopSettingsTolvik.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/api/PrefKeys.h"

using K = eng::KeyCode;
using Action = DesktopSettingsTolvik::Action;

namespace {

struct ActionInfo {
  const char* id;    // the stored name
  const char* name;  // what the controls page shows
};
// Indexed by the Action value, so the rows must stay in the enum's order. The ids are part of the
// stored text: after renaming one, Decode refuses a text that still has the old id, and the
// player's whole set falls back to the defaults.
constexpr ActionInfo kActions[] = {
    {"MoveUp", "Move forward"}, {"MoveDown", "Move back"},       {"MoveLeft", "Move left"},
    {"MoveRight", "Move right"}, {"Attack", "Swing the hammer"}, {"Disguise", "Disguise / back to human"},
    {"Jump", "Jump"},            {"Zoom", "Camera zoom"},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kActions) == DesktopSettingsTolvik::kActionCount);

struct KeyInfo {
  K key;
  const char* name;
};
// Keys without a computed name. A key that is neither here nor a letter, digit or F1 to F12 cannot
// be bound, since IsKnownKey searches this table too.
constexpr KeyInfo kNamedKeys[] = {
    {K::Backspace, "Bksp"}, {K::Tab, "Tab"},         {K::Return, "Enter"},       {K::Escape, "Escape"},
    {K::Space, "Space"},         {K::Quote, "'"},         {K::Comma, ","},            {K::Minus, "-"},
    {K::Period, "."},            {K::Slash, "/"},         {K::Semicolon, ";"},        {K::Equals, "="},
    {K::LeftBracket, "["},       {K::Backslash, "\\"},    {K::RightBracket, "]"},     {K::BackQuote, "`"},
    {K::Delete, "Delete"},       {K::UpArrow, "Up"},      {K::DownArrow, "Down"},     {K::RightArrow, "Right"},
    {K::LeftArrow, "Left"},      {K::Insert, "Insert"},   {K::Home, "Home"},          {K::End, "End"},
    {K::PageUp, "PgUp"},      {K::PageDown, "PgDn"}, {K::RightShift, "R Shift"},
    {K::LeftShift, "L Shift"}, {K::RightControl, "R Ctrl"}, {K::LeftControl, "L Ctrl"},
    {K::RightAlt, "R Alt"},  {K::LeftAlt, "L Alt"}, {K::Mouse0, "Mouse L"},  {K::Mouse1, "Mouse R"},
    {K::Mouse2, "Mouse M"}, {K::GamepadSouth, "Pad A"}, {K::GamepadEast, "Pad B"}, {K::GamepadWest, "Pad X"},
    {K::GamepadNorth, "Pad Y"},  {K::GamepadBack, "Pad Back"}, {K::GamepadGuide, "Pad Guide"},
    {K::GamepadStart, "Pad Start"}, {K::GamepadLeftStick, "Pad L3"}, {K::GamepadRightStick, "Pad R3"},
    {K::GamepadLeftShoulder, "Pad LB"}, {K::GamepadRightShoulder, "Pad RB"}, {K::GamepadDpadUp, "D-pad up"},
    {K::GamepadDpadDown, "D-pad dn"}, {K::GamepadDpadLeft, "D-pad L"}, {K::GamepadDpadRight, "D-pad R"},
};

// None counts as known because it is how a slot is cleared. The range tests rely on letters,
// digits and function keys each being numbered without gaps.
bool IsKnownKey(K k) {
  const int v = static_cast<int>(k);
  if (k == K::None) return true;
  if ((v >= static_cast<int>(K::A) && v <= static_cast<int>(K::Z)) ||
      (v >= static_cast<int>(K::Alpha0) && v <= static_cast<int>(K::Alpha9)) ||
      (v >= static_cast<int>(K::F1) && v <= static_cast<int>(K::F12)))
    return true;
  for (const KeyInfo& i : kNamedKeys)
    if (i.key == k) return true;
  return false;
}

// Keys the game keeps for itself: they never take an action.
bool IsReserved(K k) { return k == K::Escape || k == K::F3 || k == K::F11 || k == K::GamepadStart; }

}  // namespace

DesktopSettingsTolvik::DesktopSettingsTolvik(eng::World& world) : world_(world) {
  eng::Prefs& p = world_.prefs();
  const int size = p.GetInt(PrefKeys::TextSize, 100);
  // A stored size outside kTextSizes, such as 110, becomes 100 in memory; the stored value is left
  // as it is.
  textSize_ = std::find(std::begin(kTextSizes), std::end(kTextSizes), size) != std::end(kTextSizes) ? size : 100;
  colorBlind_ = p.GetInt(PrefKeys::ColorBlindMode, 0) != 0;
  reducedMotion_ = p.GetInt(PrefKeys::ReducedMotion, 0) != 0;
  // The defaults go in first because Decode writes to bindings_ only when the whole text is good.
  // After a failure they simply remain, and the warning says why.
  for (int i = 0; i < kActionCount; ++i) bindings_[size_t(i)] = DefaultBinding(static_cast<Action>(i));
  const std::string stored = p.GetString(PrefKeys::KeyBindings, PrefKeys::NothingStored);
  if (stored != PrefKeys::NothingStored) {
    std::string why;
    if (!Decode(stored, &bindings_, &why))
      world_.log().Warning(std::string("settings: the stored key bindings (") + PrefKeys::KeyBindings + ") cannot be used: " +
                           why + "; the default keys apply");
  }
  Apply();
}

DesktopSettingsTolvik* DesktopSettingsTolvik::Get(eng::World& world) { return world.GetService<DesktopSettingsTolvik>(); }

void RegisterDesktopSettings(eng::World& world) {
  if (world.GetService<DesktopSettingsTolvik>()) return;
  world.SetService<DesktopSettingsTolvik>(world.Own(std::make_unique<DesktopSettingsTolvik>(world)));
}

// Turns the percentage into a factor, so 125 gives 1.25. Without a UI system in the world nothing
// happens.
void DesktopSettingsTolvik::Apply() {
  if (auto* ui = world_.GetService<eng::UiSystem>()) ui->SetTextScale(textSize_ / 100.0f);
}

bool DesktopSettingsTolvik::SetTextSizePercent(int percent) {
  if (std::find(std::begin(kTextSizes), std::end(kTextSizes), percent) == std::end(kTextSizes)) return false;
  // Choosing the current size again succeeds, but writes nothing and does not invoke Changed.
  if (percent == textSize_) return true;
  textSize_ = percent;
  world_.prefs().SetInt(PrefKeys::TextSize, percent);
  Apply();
  Changed.Invoke();
  return true;
}

void DesktopSettingsTolvik::SetColorBlind(bool on) {
  if (on == colorBlind_) return;
  colorBlind_ = on;
  world_.prefs().SetInt(PrefKeys::ColorBlindMode, on ? 1 : 0);
  Changed.Invoke();
}

void DesktopSettingsTolvik::SetReducedMotion(bool on) {
  if (on == reducedMotion_) return;
  reducedMotion_ = on;
  world_.prefs().SetInt(PrefKeys::ReducedMotion, on ? 1 : 0);
  Changed.Invoke();
}

// No key may appear twice in this table: the loops that fill in defaults do not check for it, and
// Decode would refuse any stored text that leaves the clashing actions at their defaults.
DesktopSettingsTolvik::Binding DesktopSettingsTolvik::DefaultBinding(Action a) {
  switch (a) {
    case Action::MoveUp: return {{K::W, K::UpArrow}, K::None};
    case Action::MoveDown: return {{K::S, K::DownArrow}, K::None};
    case Action::MoveLeft: return {{K::A, K::LeftArrow}, K::None};
    case Action::MoveRight: return {{K::D, K::RightArrow}, K::None};
    case Action::Attack: return {{K::F, K::Mouse1}, K::GamepadSouth};
    case Action::Disguise: return {{K::E, K::None}, K::GamepadWest};
    case Action::Jump: return {{K::Space, K::None}, K::GamepadEast};
    case Action::Zoom: return {{K::Z, K::None}, K::GamepadNorth};
    case Action::Count: break;
  }
  return {};
}

// Relies on the gamepad codes forming one block from GamepadSouth to GamepadDpadRight. None lies
// outside what a pad slot may hold by this test, so callers check for it separately.
bool DesktopSettingsTolvik::IsGamepadKey(K k) {
  const int v = static_cast<int>(k);
  return v >= static_cast<int>(K::GamepadSouth) && v <= static_cast<int>(K::GamepadDpadRight);
}

bool DesktopSettingsTolvik::Rebind(Action a, int slot, K key) {
  // Every check comes before the first write, so a refused call leaves the bindings, the store and
  // the listeners untouched.
  if (a == Action::Count || slot < 0 || slot >= kSlots || !IsKnownKey(key) || IsReserved(key)) return false;
  // Slot 2 must get a gamepad key and the other slots must not: Mouse1 for slot 2 and GamepadSouth
  // for slot 0 are both refused. None fits any slot.
  if (key != K::None && (slot == 2) != IsGamepadKey(key)) return false;
  Binding& b = bindings_[static_cast<size_t>(a)];
  K& target = slot == 2 ? b.pad : b.keys[static_cast<size_t>(slot)];
  const K old = target;
  if (old == key) return true;
  // Swaps instead of duplicating. With the defaults, putting Space in slot 0 of Attack gives Jump
  // the old F. Since a key is found only in slots of its own kind, the old key always suits the
  // place it moves to. Clearing a slot skips this, because None may stand in many places at once.
  if (key != K::None)
    for (int i = 0; i < kActionCount; ++i) {
      Binding& o = bindings_[static_cast<size_t>(i)];
      for (K* k : {&o.keys[0], &o.keys[1], &o.pad})
        if (*k == key && k != &target) *k = old;  // the other place gets what this one had
    }
  target = key;
  SaveBindings();
  Changed.Invoke();
  return true;
}

void DesktopSettingsTolvik::ResetBindings() {
  for (int i = 0; i < kActionCount; ++i) bindings_[size_t(i)] = DefaultBinding(static_cast<Action>(i));
  // Removing the entry, rather than storing the defaults, makes the next start take whatever
  // DefaultBinding then returns.
  world_.prefs().DeleteKey(PrefKeys::KeyBindings);
  Changed.Invoke();
}

void DesktopSettingsTolvik::SaveBindings() { world_.prefs().SetString(PrefKeys::KeyBindings, Encode(bindings_)); }

// Any one of the three places is enough. Unbound ones are skipped so that None is never passed to
// the input system.
bool DesktopSettingsTolvik::Down(eng::Input& in, Action a) const {
  const Binding& b = binding(a);
  for (K k : {b.keys[0], b.keys[1], b.pad})
    if (k != K::None && in.GetKeyDown(k)) return true;
  return false;
}

bool DesktopSettingsTolvik::Held(eng::Input& in, Action a) const {
  const Binding& b = binding(a);
  for (K k : {b.keys[0], b.keys[1], b.pad})
    if (k != K::None && in.GetKey(k)) return true;
  return false;
}

const char* DesktopSettingsTolvik::ActionName(Action a) {
  return a == Action::Count ? "" : kActions[static_cast<size_t>(a)].name;
}

// Letters, digits and function keys are worked out from their distance to the first of their
// range: F5 is 4 past F1, and adding 1 gives "F5". The rest come from the table, and an unlisted
// code still gets a readable "Key" with its number.
std::string DesktopSettingsTolvik::KeyName(K k) {
  const int v = static_cast<int>(k);
  if (k == K::None) return "\xE2\x80\x94";  // an em dash: unbound
  if (v >= static_cast<int>(K::A) && v <= static_cast<int>(K::Z)) return std::string(1, static_cast<char>('A' + v - static_cast<int>(K::A)));
  if (v >= static_cast<int>(K::Alpha0) && v <= static_cast<int>(K::Alpha9)) return std::string(1, static_cast<char>('0' + v - static_cast<int>(K::Alpha0)));
  if (v >= static_cast<int>(K::F1) && v <= static_cast<int>(K::F12)) return "F" + std::to_string(v - static_cast<int>(K::F1) + 1);
  for (const KeyInfo& i : kNamedKeys)
    if (i.key == k) return i.name;
  return "Key " + std::to_string(v);
}

// Writes the numeric key codes, so renumbering the key enum would change the meaning of texts
// already stored. The order within an entry is first key, second key, pad button, as Decode
// expects.
std::string DesktopSettingsTolvik::Encode(const std::array<Binding, kActionCount>& b) {
  std::ostringstream out;
  for (int i = 0; i < kActionCount; ++i) {
    const Binding& x = b[size_t(i)];
    out << (i ? ";" : "") << kActions[size_t(i)].id << "=" << static_cast<int>(x.keys[0]) << ","
        << static_cast<int>(x.keys[1]) << "," << static_cast<int>(x.pad);
  }
  return out.str();
}

// Works on a local copy that starts from the defaults and is handed over only at the end, so a bad
// entry never leaves a half-read set. An action the text does not mention keeps its default; if
// one is mentioned twice, the last entry counts.
bool DesktopSettingsTolvik::Decode(const std::string& text, std::array<Binding, kActionCount>* out, std::string* why) {
  std::array<Binding, kActionCount> b;
  for (int i = 0; i < kActionCount; ++i) b[size_t(i)] = DefaultBinding(static_cast<Action>(i));
  if (text.size() > 2048) {
    *why = "it is " + std::to_string(text.size()) + " bytes long";
    return false;
  }
  std::stringstream entries(text);
  for (std::string entry; std::getline(entries, entry, ';');) {
    const size_t eq = entry.find('=');
    const std::string id = entry.substr(0, eq);
    int action = -1;
    for (int i = 0; i < kActionCount; ++i)
      if (id == kActions[size_t(i)].id) action = i;
    // Without an equals sign the id is the whole entry, so this test must come before the numbers
    // are cut out after it. Bounded is applied because the id is stored text of unknown content.
    if (eq == std::string::npos || action < 0) {
      *why = "\"" + eng::Log::Bounded(id) + "\" is not an action";
      return false;
    }
    std::stringstream nums(entry.substr(eq + 1));
    int codes[3];
    for (int& c : codes) {
      std::string n;
      // Digits only and at most four of them, so the largest value is 9999 and stoi can neither
      // throw nor overflow. Signs and spaces are refused too.
      if (!std::getline(nums, n, ',') || n.empty() || n.size() > 4 ||
          !std::all_of(n.begin(), n.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        *why = id + ": expected three key numbers";
        return false;
      }
      c = std::stoi(n);
      // The same filter as in Rebind, so an edited store cannot bind a key the game keeps for
      // itself, such as Escape.
      if (!IsKnownKey(static_cast<K>(c)) || IsReserved(static_cast<K>(c))) {
        *why = id + ": " + n + " is not a key an action can take";
        return false;
      }
    }
    // A fourth value means the entry does not have the expected shape, so it is refused rather
    // than cut short.
    if (std::string rest; std::getline(nums, rest)) {
      *why = id + ": expected three key numbers";
      return false;
    }
    Binding& x = b[size_t(action)];
    x.keys = {static_cast<K>(codes[0]), static_cast<K>(codes[1])};
    x.pad = static_cast<K>(codes[2]);
    if (IsGamepadKey(x.keys[0]) || IsGamepadKey(x.keys[1]) || (x.pad != K::None && !IsGamepadKey(x.pad))) {
      *why = id + ": keys and gamepad buttons are in the wrong places";
      return false;
    }
  }
  // Duplicates are checked after all entries, because the defaults of unmentioned actions count as
  // well: a text that gives W to Jump and leaves out MoveUp clashes with MoveUp's default W. None
  // may repeat.
  std::set<int> seen;
  for (const Binding& x : b)
    for (K k : {x.keys[0], x.keys[1], x.pad})
      if (k != K::None && !seen.insert(static_cast<int>(k)).second) {
        *why = KeyName(k) + " is bound to two actions";
        return false;
      }
  *out = b;
  return true;
}
