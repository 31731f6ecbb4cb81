/*
 * Builds one button per catalogue map and keeps its label and lock state in line with the profile.
 * Init refreshes on each opening, and Update tries again until a first refresh has gone through,
 * because the data may load later than the panel opens. A click checks for the match controller,
 * closes Home and then starts the match on that row.
 */
#include "game/match/MinimalHomePanel.h"

#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

void MinimalHomePanel::Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(fields, ctx);
  list_ = ctx.ResolveObject(fields["mapList"]);
  notice_ = ctx.ResolveObject(fields["noticeText"]);
  entryTemplate = fields.GetString("entryTemplate", entryTemplate);
}

void MinimalHomePanel::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  Refresh();  // every return to Home shows the latest results
}

void MinimalHomePanel::Update() {
  // At start-up Home opens before the profile has loaded.
  if (!built_) Refresh();
  // Saving can fail and recover at any time; the notice follows the store.
  if (eng::GameObject* n = notice_.get())
    if (auto* t = n->GetComponent<eng::Text>(); t && t->text() != world().prefs().Notice()) t->SetText(world().prefs().Notice());
}

void MinimalHomePanel::Refresh() {
  auto* data = StaticDataManagerTolvik::Ins;
  auto* profile = DynamicDataManagerTolvik::Ins;
  eng::GameObject* list = list_.get();
  // Leaving here keeps built_ as it was, so before the first success Update calls again on the
  // next frame.
  if (!list || !data || !profile || !profile->IsDataLoaded || !data->MapData) return;
  const auto& maps = data->MapData->Data;
  // Buttons are only added, never rebuilt, so a second refresh adds no duplicates, and one that
  // stopped early goes on from the first missing entry.
  while (entries_.size() < maps.size()) {
    eng::GameObject* e = world().Instantiate(entryTemplate, list->transform());
    if (!e) return;  // the loader has logged why
    if (!e->GetComponent<eng::LayoutElement>()) e->AddComponent<eng::LayoutElement>()->preferredHeight = 66;
    // Taken before the entry is stored, so the first button gets 0 and the slot in entries_
    // matches the map's row in the catalogue.
    int index = static_cast<int>(entries_.size());
    if (auto* b = e->GetComponent<eng::Button>()) b->onClick.AddListener([this, index] { OnMapClick(index); });
    e->set_name("Map" + std::to_string(index));
    entries_.emplace_back(e);
  }
  for (size_t i = 0; i < maps.size(); ++i) {
    eng::GameObject* e = entries_[i].get();
    if (!e) continue;
    const MapDataTolvik& m = maps[i];
    // A negative price marks a map that is only announced: -1 reads "coming soon", while 300 on a
    // map not yet unlocked reads "locked (300 gems)".
    bool announced = m.UnlockPrice < 0;
    // The saved list can be shorter than the catalogue; a map beyond its end counts as locked.
    bool unlocked = i < profile->MapSaveData.size() && profile->MapSaveData[i].Unlock;
    std::string label = m.MapName;
    if (announced) label += "  -  coming soon";
    else if (!unlocked) label += "  -  locked (" + std::to_string(m.UnlockPrice) + " gems)";
    else if (i < profile->MapSaveData.size())
      label += "  -  " + std::to_string(profile->MapSaveData[i].NumWin) + " won";
    if (auto* t = e->GetComponentInChildren<eng::Text>(true)) t->SetText(label);
    if (auto* b = e->GetComponent<eng::Button>()) b->SetInteractable(unlocked && !announced);
  }
  built_ = true;
}

void MinimalHomePanel::OnMapClick(int mapIndex) {
  // Checked before Home closes, so a click without a match controller leaves the screen open.
  if (!GameManagerTolvik::Ins) return;
  if (auto* cm = API::UI::CanvasManager::Ins) cm->CloseUI(API::UI::UIConfigTolvik::Home);
  GameManagerTolvik::Ins->OnPlayButtonClick(mapIndex);
}
