#include "Modules.h"

#include "engine/core/World.h"

#if HS_HAVE_INPUT
#include "engine/input/Input.h"
#endif
#if HS_HAVE_RENDER
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics.h"
#endif
#if HS_HAVE_PLATFORM_SDL
#include "engine/platform/SdlPlatform.h"
#endif
#if HS_HAVE_PHYSICS
#include "engine/physics/Physics.h"
#endif
#if HS_HAVE_NAV
#include "engine/nav/Navigation.h"
#endif
#if HS_HAVE_TWEEN
#include "engine/tween/TweenModule.h"
#endif
#if HS_HAVE_ANIM
#include "engine/anim/AnimationModule.h"
#endif
#if HS_HAVE_AUDIO
#include "engine/audio/AudioModule.h"
#endif
#if HS_HAVE_UI
#include "engine/ui/UiModule.h"
#endif
#if HS_HAVE_GAME_DATA
#include "game/data/GameDataModule.h"
#endif
#if HS_HAVE_GAME_API
#include "game/api/LogEventManager.h"
#include "game/api/SoundManager.h"
#endif
#if HS_HAVE_GAME_UI_FRAMEWORK
#include "game/ui/framework/UiFrameworkModule.h"
#endif
#if HS_HAVE_GAME_CHARACTERS
#include "game/characters/GameCharactersModule.h"
#endif
#if HS_HAVE_GAME_MATCH
#include "game/match/GameMatchControllerModule.h"
#include "game/match/GameMatchModule.h"
#endif
#if HS_HAVE_GAME_INPUT
#include "game/input/GameInputModule.h"
#endif

namespace app {

std::unique_ptr<eng::Platform> CreateWindowedPlatform(const eng::PlatformOptions& options, std::string* error) {
#if HS_HAVE_PLATFORM_SDL
  return eng::CreateSdlPlatform(options, error);
#else
  (void)options;
  *error = "this build has no window backend";
  return nullptr;
#endif
}

void RegisterModules(eng::World& world, const AppOptions& options) {
  (void)options;
  // Engine modules first: game components use their services when they wake. Audio comes
  // after the renderer so its listener update runs after the camera rig.
#if HS_HAVE_INPUT
  eng::RegisterInputModule(world);
#endif
#if HS_HAVE_PHYSICS
  eng::RegisterPhysicsModule(world);
#endif
#if HS_HAVE_NAV
  eng::RegisterNavigationModule(world);
#endif
#if HS_HAVE_RENDER
  eng::RegisterRenderModule(world);
#endif
#if HS_HAVE_RENDER && HS_HAVE_PHYSICS && HS_HAVE_NAV
  // The debug overlay (F3) also shows colliders, triggers, the navmesh and agent paths.
  if (auto* dl = world.GetService<eng::DebugLines>()) {
    dl->SetSource("physics", [&world](eng::DebugLines& d) {
      auto* p = world.GetService<eng::Physics>();
      auto* g = world.GetService<eng::Graphics>();
      if (!p || !(p->debugView || (g && g->overlayVisible()))) return;
      std::vector<eng::PhysicsDebugLine> lines;
      p->CollectDebugLines(lines);
      for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
    });
    dl->SetSource("navigation", [&world](eng::DebugLines& d) {
      auto* n = world.GetService<eng::Navigation>();
      auto* g = world.GetService<eng::Graphics>();
      if (!n || !(n->debugView || (g && g->overlayVisible()))) return;
      std::vector<eng::NavDebugLine> lines;
      n->CollectDebugLines(lines);
      for (auto& l : lines) d.AddLine(l.a, l.b, l.color);
    });
  }
#endif
#if HS_HAVE_TWEEN
  eng::RegisterTweenModule(world);
#endif
#if HS_HAVE_ANIM
  eng::RegisterAnimationModule(world);
#endif
#if HS_HAVE_AUDIO
  eng::AudioOptions audio;
  audio.mute = options.mute;
  eng::RegisterAudioModule(world, audio);
#endif
#if HS_HAVE_UI
  eng::RegisterUiModule(world);
#endif
#if HS_HAVE_GAME_API
  API::LogEvent::RegisterLogEventManager(world);
  RegisterGameSoundModule(world);
#endif
#if HS_HAVE_GAME_DATA
  RegisterGameDataModule(world);
#endif
#if HS_HAVE_GAME_UI_FRAMEWORK
  RegisterGameUiFrameworkModule(world);
#endif
#if HS_HAVE_GAME_CHARACTERS
  RegisterGameCharactersModule(world);
#endif
#if HS_HAVE_GAME_MATCH
  RegisterGameMatchModule(world);
  RegisterGameMatchControllerModule(world);
#endif
#if HS_HAVE_GAME_INPUT
  RegisterGameInputModule(world);
#endif
}

}  // namespace app
