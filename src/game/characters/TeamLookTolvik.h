#pragma once
// How the teams are told apart on screen: a colour per team and a shape per team, in the
// normal look and in the colour-blind-safe one. The safe colours (a sky blue for the
// hiders, an orange for the seekers, from a palette made to stay apart for every common
// colour-vision deficiency) also differ in brightness, and the shapes say the same again
// for anyone who sees no colour at all: a circle for hiders, a triangle for seekers, a
// diamond for what the player is sent to (items, gates).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/characters/Team.h"

namespace eng {
class Renderer;
class World;
}

struct TeamLookTolvik {
  eng::Color color;      // labels, counts and markers of the team
  eng::Color outline;    // a darker edge for text on bright ground
  const char* shape;     // the glyph put before a name or count ("" in the normal look)
  const char* badge;     // the sprite of the team's badges and chips (UI/Sprites/...)
};

// The team's look; `colorBlind` picks the safe palette with shapes.
TeamLookTolvik TeamLook(Team team, bool colorBlind);
// What the player is sent to (an item to collect, an open gate).
TeamLookTolvik GoalLook(bool colorBlind);
// The world's current choice (DesktopSettingsTolvik; normal without the settings).
bool ColorBlindOn(eng::World& world);
// `name` as a label of `team`: with the shape in front in the colour-blind look.
std::string TeamLabel(Team team, const std::string& name, bool colorBlind);

// A marker in the world (the arrow over an item, a gate or the heart, the booster's arrow
// over a hider) in the look of what it points at: in the colour-blind look its renderers
// take that look's safe colour, and go back to their authored colours in the normal look.
// Follows the setting while it is shown.
//   Fields: "look": "goal" (default), "hider" or "seeker".
class MarkerLookTolvik : public eng::Behaviour {
 public:
  enum class Kind { Goal, Hider, Seeker };
  Kind kind = Kind::Goal;
  // The look this marker takes in the given mode.
  TeamLookTolvik Look(bool colorBlind) const;
  void Apply();

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  struct Authored {
    eng::Renderer* renderer;
    eng::Color color, emission;
  };
  std::vector<Authored> authored_;
  bool read_ = false;
  int token_ = -1;
};
