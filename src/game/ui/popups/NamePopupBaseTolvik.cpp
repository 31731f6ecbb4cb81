/*
 * Keeps the name field, the profile and the edit event in step for the popups derived from it. One
 * flag, isLogChangeNameEvent, is shared by the fill, the change handler and the end handler: while
 * up it silences the event, and the end of an edit lowers it. A derived popup wires the field in
 * Start, fills it in Init and calls SaveName from its buttons.
 */
#include "game/ui/popups/NamePopupBaseTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/popups/PlayerNameTolvik.h"

void NamePopupBaseTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("nameInput")) nameInput = ctx.ResolveComponent<eng::InputField>(f["nameInput"]);
  if (f.Has("changeNameButton")) changeNameButton = ctx.ResolveComponent<eng::Button>(f["changeNameButton"]);
}

void NamePopupBaseTolvik::Awake() {
  BasePopupMenu::Awake();
  // The field never takes more than a name can hold, whatever its template says.
  if (eng::InputField* field = nameInput.get())
    if (field->characterLimit <= 0 || field->characterLimit > PlayerNameTolvik::kMaxCharacters)
      field->characterLimit = PlayerNameTolvik::kMaxCharacters;
}

void NamePopupBaseTolvik::WireNameInput() {
  eng::InputField* field = nameInput.get();
  if (!field) return;
  field->onValueChanged.AddListener([this](const std::string& t) { OnChangeNameClick(t); });
  field->onEndEdit.AddListener([this](const std::string& t) { OnEndNameChange(t); });
}

void NamePopupBaseTolvik::OnChangeNameClick(const std::string&) {
  // Three changes in one pass call this three times: the first logs and raises the flag, the other
  // two return here, and OnEndNameChange arms it again.
  if (isLogChangeNameEvent) return;
  world().log().Info("OnChangeName");
  isLogChangeNameEvent = true;
  if (auto* log = API::LogEvent::LogEventManager::Ins)
    log->LogFirebaseEvent("UI_Btn_Click", {{"btn", "change_name"}, {"ui", NameEventUi()}});
}

void NamePopupBaseTolvik::OnEndNameChange(const std::string&) {
  world().log().Info("OnChangeEndName");
  isLogChangeNameEvent = false;
}

void NamePopupBaseTolvik::FillNameInput(const std::string& text) {
  eng::InputField* field = nameInput.get();
  if (!field) return;
  // The earlier value is put back rather than false, so a caller that already holds the flag up,
  // as the popups' Init does, stays quiet after the fill.
  const bool wasQuiet = isLogChangeNameEvent;
  isLogChangeNameEvent = true;
  field->SetText(text);
  isLogChangeNameEvent = wasQuiet;
}

void NamePopupBaseTolvik::SaveName() {
  auto* profile = DynamicDataManagerTolvik::Ins;
  eng::InputField* field = nameInput.get();
  if (!profile || !field) return;
  // With "Ann" stored, " Bob " is cleaned to "Bob" and saved, while three spaces clean to nothing
  // and "Ann" stays; either way the refill below shows the profile's name.
  std::string name = PlayerNameTolvik::Clean(field->text());
  if (name.empty()) world().log().Info("the name field holds nothing visible; the name stays \"" + profile->UserName() + "\"");
  else if (name != profile->UserName()) profile->SetUserName(name);
  FillNameInput(profile->UserName());
}
