/*
 * Lays out the pool's models for viewing. Start launches Build, which waits for the catalogue and
 * the pool and then places the characters, followed by the room objects. Placed characters collect
 * in shown, and with showSeekers on, a repeating timer has SwingNext walk round that list.
 */
#include "game/characters/ModelGalleryController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BaseObjectControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"

void ModelGalleryController::Start() { StartCoroutine(Build()); }

eng::Routine ModelGalleryController::Build() {
  // A broken catalogue ends the wait too, otherwise the coroutine would wait for ever; the check
  // below tells the two outcomes apart.
  co_await eng::WaitUntil([] {
    auto* data = StaticDataManagerTolvik::Ins;
    return data && (data->IsDataLoaded || data->IsDataBroken) && PoolManagerTolvik::Ins &&
           PoolManagerTolvik::Ins->IsPrepared();
  });
  if (!StaticDataManagerTolvik::Ins->IsDataLoaded) {
    world().log().Error("Gallery: the catalogue did not load; nothing to show");
    co_return;
  }
  PlaceCharacters();
  PlaceObjects();
  IsBuilt = true;
}

void ModelGalleryController::PlaceCharacters() {
  auto* data = StaticDataManagerTolvik::Ins;
  const auto& hiderSkins = data->HiderSkinData->Data;
  const auto& seekerSkins = data->SeekerSkinData->Data;
  const auto& hammers = data->HammerSkinData->Data;
  // One row per family, the smallest in front; the special hider closes the last row.
  const SkinTypeTolvik order[] = {SkinTypeTolvik::Pokemon, SkinTypeTolvik::Among, SkinTypeTolvik::MineCraft};
  for (int row = 0; row < 3; ++row) {
    std::vector<size_t> ids;
    // The index serves both skin lists, so with seekers shown, hider skins beyond the end of the
    // seeker list are left out.
    for (size_t i = 0; i < hiderSkins.size(); ++i)
      if (hiderSkins[i].Type == order[row] && (!showSeekers || i < seekerSkins.size())) ids.push_back(i);
    for (size_t k = 0; k < ids.size(); ++k) {
      const AnimSkinDataTolvik& skin =
          showSeekers ? static_cast<const AnimSkinDataTolvik&>(seekerSkins[ids[k]]) : hiderSkins[ids[k]];
      auto* model = PoolManagerTolvik::Ins->GetPoolObject<AnimModelControllerTolvik>(skin.PoolId);
      if (!model) continue;
      model->transform()->SetParent(transform(), false);
      // Centres the row on x = 0: three skins at spacing 1.9 stand at -1.9, 0 and 1.9.
      float x = (static_cast<float>(k) - static_cast<float>(ids.size() - 1) * 0.5f) * characterSpacing;
      model->transform()->SetLocalPosition({x, 0, static_cast<float>(row) * rowSpacing});
      model->transform()->SetLocalEulerAngles({0, 180, 0});  // facing the camera
      // Hammers are dealt out in turn: with 5 of them, skin 7 gets the one at index 2.
      int hammer = hammers.empty() ? 0 : hammers[ids[k] % hammers.size()].ObjectId;
      model->Setup({skin.Materials, skin.TurnOnSkinObjects, hammer});
      shown.push_back(model);
    }
  }
  if (showSeekers) InvokeRepeating("SwingNext", 0.2f, 0.15f, [this] { SwingNext(); });
}

void ModelGalleryController::SwingNext() {
  // Also keeps the modulo below from dividing by zero.
  if (shown.empty()) return;
  shown[nextSwing++ % shown.size()]->ExtraSetting({0, 1});
}

void ModelGalleryController::PlaceObjects() {
  const auto& objects = StaticDataManagerTolvik::Ins->ObjectData->Data;
  // A setting of zero or less would break the division and remainder below.
  int perRow = std::max(1, objectsPerRow);
  for (size_t i = 0; i < objects.size(); ++i) {
    auto* ob = PoolManagerTolvik::Ins->GetPoolObject<BaseObjectControllerTolvik>(PoolManagerTolvik::RoomObjectPoolId);
    if (!ob) return;
    int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
    // The last row may be short and is centred on its own count: 23 objects at 10 per row leave 3
    // in row 2.
    int inRow = std::min(perRow, static_cast<int>(objects.size()) - row * perRow);
    ob->transform()->SetParent(transform(), false);
    float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * objectSpacing;
    eng::Vector3 local{x, 0, objectsStart + static_cast<float>(row) * objectSpacing};
    // Setup takes a world position, hence the conversion; the catalogue index doubles as the model
    // id.
    ob->Setup(static_cast<int>(i), transform()->TransformPoint(local), nullptr, {});
    ob->transform()->SetLocalEulerAngles({0, 180, 0});
  }
}

void ModelGalleryController::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  characterSpacing = f.GetFloat("characterSpacing", characterSpacing);
  rowSpacing = f.GetFloat("rowSpacing", rowSpacing);
  objectSpacing = f.GetFloat("objectSpacing", objectSpacing);
  objectsStart = f.GetFloat("objectsStart", objectsStart);
  objectsPerRow = f.GetInt("objectsPerRow", objectsPerRow);
  showSeekers = f.GetBool("showSeekers", showSeekers);
}
