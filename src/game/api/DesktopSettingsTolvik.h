#pragma once
// What a desktop player sets for themselves on top of the phone game's switches: the text
// size, a colour-blind-safe look for the teams and markers, reduced motion, and the keys
// and gamepad buttons of the match's actions. Read from the preference store when the game
// starts, written back at each change, and applied at once (the text size goes straight to
// the UI; everything else is read where it is used, and Changed tells who wants to know).
//
// One instance per world, as a service: DesktopSettingsTolvik::Get(world).
#include <array>
#include <string>

#include "engine/input/Input.h"
#include "game/api/MulticastEvent.h"

namespace eng {
class World;
}

class DesktopSettingsTolvik {
 public:
  // The actions a player can rebind, in the order the controls page lists them.
  enum class Action { MoveUp, MoveDown, MoveLeft, MoveRight, Attack, Disguise, Jump, Zoom, Count };
  static constexpr int kActionCount = static_cast<int>(Action::Count);
  // Two keyboard keys (or mouse buttons) and one gamepad button per action; None is unbound.
  struct Binding {
    std::array<eng::KeyCode, 2> keys{eng::KeyCode::None, eng::KeyCode::None};
    eng::KeyCode pad = eng::KeyCode::None;
    bool operator==(const Binding& o) const { return keys == o.keys && pad == o.pad; }
  };
  static constexpr int kSlots = 3;  // slot 0 and 1: keys, slot 2: the gamepad button

  static constexpr int kTextSizes[] = {100, 125, 150};

  explicit DesktopSettingsTolvik(eng::World& world);
  // The world's instance (made when the game's API module is added); null without it.
  static DesktopSettingsTolvik* Get(eng::World& world);

  int textSizePercent() const { return textSize_; }
  // One of kTextSizes; any other value is refused (false).
  bool SetTextSizePercent(int percent);
  bool colorBlind() const { return colorBlind_; }
  void SetColorBlind(bool on);
  bool reducedMotion() const { return reducedMotion_; }
  void SetReducedMotion(bool on);

  const Binding& binding(Action a) const { return bindings_[static_cast<size_t>(a)]; }
  static Binding DefaultBinding(Action a);
  // Binds `key` to slot `slot` of `a` (slots 0 and 1 take keys and mouse buttons, slot 2
  // gamepad buttons; a key of the wrong kind is refused). A key another action already has
  // moves over: that action gets this slot's old key instead, so no key does two things.
  bool Rebind(Action a, int slot, eng::KeyCode key);
  void ResetBindings();
  // Whether the action's keys went down this frame / are held.
  bool Down(eng::Input& in, Action a) const;
  bool Held(eng::Input& in, Action a) const;

  static const char* ActionName(Action a);  // "Move up", "Swing the hammer", ...
  // A short name that fits a key button: "W", "Space", "Mouse R", "Pad A", "—" (unbound).
  static std::string KeyName(eng::KeyCode k);
  static bool IsGamepadKey(eng::KeyCode k);
  // The stored form of the bindings ("MoveUp=119,273,363;...") and its reader; a text that
  // cannot be used leaves `out` at the defaults and says why.
  static std::string Encode(const std::array<Binding, kActionCount>& b);
  static bool Decode(const std::string& text, std::array<Binding, kActionCount>* out, std::string* why);

  MulticastEvent<> Changed;

 private:
  void Apply();
  void SaveBindings();
  eng::World& world_;
  int textSize_ = 100;
  bool colorBlind_ = false;
  bool reducedMotion_ = false;
  std::array<Binding, kActionCount> bindings_;
};

// Adds the service to the world (the game's API module does).
void RegisterDesktopSettings(eng::World& world);
