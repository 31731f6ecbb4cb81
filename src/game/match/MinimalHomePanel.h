#pragma once
// The Home screen until the full one is built: one button per map of the catalogue, showing
// its lock state and results, that closes Home and starts the match like a map button does.
// Locked and announced maps are listed but cannot be played from here. The "Notice" text
// shows what the preference store has to tell the player (progress not being saved, a
// damaged profile replaced), and is empty otherwise.
// LATER(screens): replaced by the full home panel with its map list.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class GameObject;
}

class MinimalHomePanel : public API::UI::BaseUIMenu {
 public:
  std::string entryTemplate = "UI/Styles/PrimaryButton";

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Init(const API::UI::UIParams& initParams) override;
  void Update() override;

 private:
  void Refresh();
  void OnMapClick(int mapIndex);
  eng::Ref<eng::GameObject> list_;
  eng::Ref<eng::GameObject> notice_;
  std::vector<eng::Ref<eng::GameObject>> entries_;
  bool built_ = false;
};
