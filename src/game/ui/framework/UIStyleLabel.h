#pragma once
// Sets the text of a label inside a shared style piece from the template that uses it:
//   { "prefab": "UI/Styles/PrimaryButton", "name": "PlayButton",
//     "components": [ { "type": "UIStyleLabel", "text": "Play" } ] }
// The style keeps the font, size and colours; the template only says what it reads.
// Pictures the template puts beside the label (a video icon at a button's left edge, a coin
// at its right: images anchored to the left or right edge of the styled object) push the
// label's rect in on that side, so a text that grows with the player's text size shrinks
// to fit between them instead of running under them.
#include <string>

#include "game/ui/framework/BaseUIComp.h"

namespace API::UI {

class UIStyleLabel : public BaseUIComp {
 public:
  std::string text;
  std::string label = "Label";  // path of the text object below this one
  int fontSize = 0;             // 0: the style's own size

  void Awake() override;
  // Fields: "text", "label", "fontSize".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};

}  // namespace API::UI
