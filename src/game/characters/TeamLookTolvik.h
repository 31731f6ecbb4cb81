#pragma once
// How the teams are told apart on screen: a colour per team and a shape per team, in the
// normal look and in the colour-blind-safe one. The safe colours (a sky blue for the
// hiders, an orange for the seekers, from a palette made to stay apart for every common
// colour-vision deficiency) also differ in brightness, and the shapes say the same again
// for anyone who sees no colour at all: a circle for hiders, a triangle for seekers, a
// diamond for what the player is sent to (items, gates).
#include <string>

#include "engine/core/Math.h"
#include "game/characters/Team.h"

namespace eng {
class World;
}

struct TeamLookTolvik {
  eng::Color color;      // labels, counts and markers of the team
  eng::Color outline;    // a darker edge for text on bright ground
  const char* shape;     // the glyph put before a name or count ("" in the normal look)
};

// The team's look; `colorBlind` picks the safe palette with shapes.
TeamLookTolvik TeamLook(Team team, bool colorBlind);
// What the player is sent to (an item to collect, an open gate).
TeamLookTolvik GoalLook(bool colorBlind);
// The world's current choice (DesktopSettingsTolvik; normal without the settings).
bool ColorBlindOn(eng::World& world);
// `name` as a label of `team`: with the shape in front in the colour-blind look.
std::string TeamLabel(Team team, const std::string& name, bool colorBlind);
