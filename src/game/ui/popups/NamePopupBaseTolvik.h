#pragma once
// What the settings and the profile popups share: the player's name field and its
// change-name button. The field is filled with the profile's name whenever the popup opens
// (that fill is no edit of the player's); saving takes the field's text as the new name
// through PlayerNameTolvik::Clean and keeps the old name when nothing visible is left.
//
// The analytics event "UI_Btn_Click" (btn "change_name", ui NameEventUi()) goes out once per
// editing pass: on the first change after the field was filled or an edit ended, however
// many characters the pass changes.
#include <string>

#include "engine/core/Object.h"
#include "game/ui/framework/BasePopupMenu.h"

namespace eng {
class Button;
class InputField;
}  // namespace eng

class NamePopupBaseTolvik : public API::UI::BasePopupMenu {
 public:
  eng::Ref<eng::InputField> nameInput;
  eng::Ref<eng::Button> changeNameButton;
  // True while a change of the field must not log the event (the field is being filled, or
  // the event of this editing pass has gone out).
  bool isLogChangeNameEvent = false;

  // The field's change and end-of-edit handlers.
  void OnChangeNameClick(const std::string& text);
  void OnEndNameChange(const std::string& text);

  void Awake() override;
  // Fields: "nameInput", "changeNameButton" (object paths), plus the popup's.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  // The "ui" value of the name event: "setting" or "profile".
  virtual const char* NameEventUi() const = 0;
  // Connects the field's events; call once from Start.
  void WireNameInput();
  // Puts `text` into the field without it counting as an edit.
  void FillNameInput(const std::string& text);
  // UserName = the field's text, cleaned; an empty result keeps the old name. The field then
  // shows the name that was kept.
  void SaveName();
};
