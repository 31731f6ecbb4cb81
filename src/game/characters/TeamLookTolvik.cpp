/*
 * Maps a team or the goal, with the colour-blind flag, to fixed colours, a glyph and a sprite, and
 * recolours markers in the world to match. A marker records its authored colours on the first
 * Apply and works from that record afterwards, so the look can be switched back and forth without
 * loss. It listens for setting changes between OnEnable and OnDisable.
 */
#include "game/characters/TeamLookTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/api/DesktopSettingsTolvik.h"

namespace {
// Splits 0xRRGGBB into channels from 0 to 1, fully opaque: 0x3D8BF0 gives 61/255, 139/255 and
// 240/255.
eng::Color Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1}; }
}  // namespace

TeamLookTolvik TeamLook(Team team, bool colorBlind) {
  if (colorBlind)
    return team == Team::Hider ? TeamLookTolvik{Hex(0x56B4E9), Hex(0x0B3C5D), "\xE2\x97\x8F", "UI/Sprites/Circle"}  // ● sky blue
                               : TeamLookTolvik{Hex(0xE69F00), Hex(0x4A2F00), "\xE2\x96\xB2", "UI/Sprites/Triangle"};  // ▲ orange
  return team == Team::Hider ? TeamLookTolvik{Hex(0x3D8BF0), Hex(0x1D4E96), "", "UI/Sprites/Circle"}
                             : TeamLookTolvik{Hex(0xE8413C), Hex(0x7A1512), "", "UI/Sprites/Circle"};
}

TeamLookTolvik GoalLook(bool colorBlind) {
  return colorBlind ? TeamLookTolvik{Hex(0xF0E442), Hex(0x5A5200), "\xE2\x97\x86", "UI/Sprites/Diamond"}  // ◆ yellow
                    : TeamLookTolvik{Hex(0xFFC93C), Hex(0x8A5A00), "", "UI/Sprites/Circle"};
}

bool ColorBlindOn(eng::World& world) {
  const DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world);
  return s && s->colorBlind();
}

std::string TeamLabel(Team team, const std::string& name, bool colorBlind) {
  const TeamLookTolvik look = TeamLook(team, colorBlind);
  // Without a glyph the name comes back alone, with no leading space.
  return *look.shape ? std::string(look.shape) + " " + name : name;
}

TeamLookTolvik MarkerLookTolvik::Look(bool colorBlind) const {
  switch (kind) {
    case Kind::Hider: return TeamLook(Team::Hider, colorBlind);
    case Kind::Seeker: return TeamLook(Team::Seeker, colorBlind);
    case Kind::Goal: break;
  }
  return GoalLook(colorBlind);
}

void MarkerLookTolvik::Apply() {
  // Read once, before the first recolouring: a later read could take the safe colours for the
  // authored ones.
  if (!read_) {
    read_ = true;
    for (eng::Renderer* r : gameObject()->GetComponentsInChildren<eng::Renderer>(true))
      if (eng::Material* m = r->sharedMaterial().get()) authored_.push_back({r, m->color, m->emissionColor});
  }
  const bool safe = ColorBlindOn(world());
  const eng::Color c = Look(true).color;
  for (const Authored& a : authored_) {
    eng::Material* m = a.renderer->material();  // this marker's own copy
    // The authored alpha is kept in both looks, so a see-through marker stays so.
    m->color = safe ? eng::Color{c.r, c.g, c.b, a.color.a} : a.color;
    // A glowing marker glows in its colour too.
    const bool glows = a.emission.r + a.emission.g + a.emission.b > 0;
    m->emissionColor = safe && glows ? eng::Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1} : a.emission;
  }
}

void MarkerLookTolvik::OnEnable() {
  Apply();
  // A negative token means not subscribed, so enabling twice adds no second handler.
  if (DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world()); s && token_ < 0) token_ = s->Changed.Add([this] { Apply(); });
}

void MarkerLookTolvik::OnDisable() {
  // The handler captures this, so it must not outlast the marker's time on screen.
  if (DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world()); s && token_ >= 0) s->Changed.Remove(token_);
  token_ = -1;
}

void MarkerLookTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  if (!f.Has("look")) return;
  const std::string look = f["look"].AsString();
  if (look == "goal") kind = Kind::Goal;
  else if (look == "hider") kind = Kind::Hider;
  else if (look == "seeker") kind = Kind::Seeker;
  else f["look"].Fail("\"goal\", \"hider\" or \"seeker\"");
}
