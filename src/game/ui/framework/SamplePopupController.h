#pragma once
// The smallest sliding popup: a title, a message, a close button and an OK button that
// closes it too. It is the worked example of docs/SCREENS.md and the popup the
// framework's window test opens.
//
// Init parameters (both optional): [string title, string message].
#include <string>

#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace API::UI {

class SamplePopupController : public BasePopupMenu {
 public:
  eng::Text* titleText = nullptr;
  eng::Text* messageText = nullptr;
  eng::Button* closeButton = nullptr;
  eng::Button* okButton = nullptr;
  std::string defaultTitle = "Notice";
  std::string defaultMessage;

  void Init(const UIParams& initParams) override;
  void Start() override;
  void OnCloseButtonClick();
  void OnOkButtonClick();

  // Fields: "titleText", "messageText", "closeButton", "okButton" (object paths),
  // "defaultTitle", "defaultMessage", plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
};

}  // namespace API::UI
