/*
 * Ends a match from a popup with a single button. Init remembers the map and starts the opening
 * animation; the tap then runs the loss record, the closing animation and the change of screens,
 * in that order.
 */
#include "game/ui/gameplay/MatchEndPopupControllerTolvik.h"

#include <any>

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

using API::UI::UIConfigTolvik;

void MatchEndPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("homeButton")) homeButton = ctx.ResolveComponent<eng::Button>(f["homeButton"]);
  recordsLoss = f.GetBool("recordsLoss", recordsLoss);
}

void MatchEndPopupControllerTolvik::Start() {
  if (eng::Button* b = homeButton.get()) b->onClick.AddListener([this] { OnHomeButtonClick(); });
}

void MatchEndPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BasePopupMenu::Init(initParams);
  // Cleared at every opening, so parameters without an int at index 1 leave -1, which blocks the
  // loss record instead of blaming the map of an earlier opening.
  mapId_ = -1;
  if (initParams.size() > 1)
    if (const int* id = std::any_cast<int>(&initParams[1])) mapId_ = *id;
  OpenPopupSequence();
}

void MatchEndPopupControllerTolvik::OnHomeButtonClick() {
  if (isAnimRuning) return;
  if (recordsLoss && mapId_ >= 0)
    if (auto* profile = DynamicDataManagerTolvik::Ins) profile->OnPlayMapLose(mapId_);
  // The second callback captures nothing and looks up each singleton when it runs, so it does not
  // depend on this popup. Home is opened before Gameplay is closed.
  ClosePopupSequence(nullptr, [] {
    if (auto* gm = GameManagerTolvik::Ins) gm->OnLeaveGame();
    auto* cm = API::UI::CanvasManager::Ins;
    if (cm) cm->OpenUI(UIConfigTolvik::Home, {}, API::UI::CanvasManager::kTopChildIndex);
    if (auto* sound = API::Sound::SoundManager::Ins) sound->ChangeBGM(API::Sound::MusicId::Menu);
    if (cm) cm->CloseUI(UIConfigTolvik::Gameplay);
  });
}
