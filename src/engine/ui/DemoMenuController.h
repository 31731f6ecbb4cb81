#pragma once
// The controller of the demo menu (content/UI/DemoMenu.json): a play button that fills the
// progress bar, a name field whose text greets the player, a scrolling list of maps built
// from a row template, and counters a test can read.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/UiController.h"

namespace eng {

class Button;
class Image;
class InputField;
class ScrollRect;
class Text;

class DemoMenuController : public UiController {
 public:
  int playClicks = 0;
  int mapClicks = 0;
  int nameChanges = 0;
  int nameEndEdits = 0;
  int scrollChanges = 0;
  std::string selectedMap;

  void Awake() override;
  // Fields: "rowTemplate" (the list row prefab). Finds its controls here, so a template
  // that lacks one fails to load.
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;

 private:
  void Refresh();
  std::string rowTemplate_ = "UI/DemoMapRow";
  Ref<Text> status_;
  Ref<Image> progress_;
  Ref<InputField> name_;
  Ref<Text> progressLabel_;
  Ref<Button> play_;
  Ref<ScrollRect> list_;
};

}  // namespace eng
