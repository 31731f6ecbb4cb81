#pragma once
// One entry of the Home map list: the map's name, picture and frame, its win and loss
// counts, and a lock overlay while the map is locked, showing "gems owned/price" (or "coming
// soon" for an announced map, whose overlay never goes). Tapping an unlocked map closes Home
// and starts it; a locked one opens the unlock popup, an announced one the coming-soon
// notice. The gems text follows the profile's gem changes while the overlay is on screen;
// a hidden entry catches up on its next Setup.
#include <memory>

#include "engine/core/Object.h"
#include "game/data/CurrencyTolvik.h"
#include "game/data/MapSaveDataTolvik.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

class MapButtonControllerTolvik : public API::UI::BaseUIComp {
 public:
  eng::Ref<eng::Text> mapNameText;
  eng::Ref<eng::Text> loseNumText, winNumText;
  eng::Ref<eng::Image> mapIcon, mapFrame;
  eng::Ref<eng::GameObject> lockGroup;
  eng::Ref<eng::Text> gemText;
  eng::Ref<eng::GameObject> comingSoonText;
  eng::Ref<eng::Button> button;
  int unlockPrice = 0;  // gems; negative: coming soon
  CurrencyTolvik unlockCurrency = CurrencyTolvik::Gem;
  int id = 0;

  // Pictures that are null keep the template's.
  void Setup(int id, const MapSaveDataTolvik& saveData, const std::string& mapName,
             std::shared_ptr<eng::Sprite> modeIcon, std::shared_ptr<eng::Sprite> modeFrame,
             CurrencyTolvik unlockCurrency, int unlockPrice);
  void UpdateModeState();
  void OnNumGemChange(int numGem);
  void OnButtonClick();

  // Fields: object paths "mapNameText", "loseNumText", "winNumText", "mapIcon", "mapFrame",
  // "lockGroup", "gemText", "comingSoonText", "button" (default: the entry's own button).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;
};
