#include "game/characters/TeamLookTolvik.h"

#include "game/api/DesktopSettingsTolvik.h"

namespace {
eng::Color Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1}; }
}  // namespace

TeamLookTolvik TeamLook(Team team, bool colorBlind) {
  if (colorBlind)
    return team == Team::Hider ? TeamLookTolvik{Hex(0x56B4E9), Hex(0x0B3C5D), "\xE2\x97\x8F"}    // ● sky blue
                               : TeamLookTolvik{Hex(0xE69F00), Hex(0x4A2F00), "\xE2\x96\xB2"};   // ▲ orange
  return team == Team::Hider ? TeamLookTolvik{Hex(0x3D8BF0), Hex(0x1D4E96), ""}
                             : TeamLookTolvik{Hex(0xE8413C), Hex(0x7A1512), ""};
}

TeamLookTolvik GoalLook(bool colorBlind) {
  return colorBlind ? TeamLookTolvik{Hex(0xF0E442), Hex(0x5A5200), "\xE2\x97\x86"}  // ◆ yellow
                    : TeamLookTolvik{Hex(0xFFC93C), Hex(0x8A5A00), ""};
}

bool ColorBlindOn(eng::World& world) {
  const DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world);
  return s && s->colorBlind();
}

std::string TeamLabel(Team team, const std::string& name, bool colorBlind) {
  const TeamLookTolvik look = TeamLook(team, colorBlind);
  return *look.shape ? std::string(look.shape) + " " + name : name;
}
