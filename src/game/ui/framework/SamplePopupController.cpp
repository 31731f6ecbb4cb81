/*
 * Fills a two-text popup from positional parameters and closes it from either of two buttons. Init
 * runs at each opening, sets both texts and then starts the opening sequence; Start connects the
 * buttons once, because the instance is reused. Both click handlers end in the base class's
 * closing sequence.
 */
#include "game/ui/framework/SamplePopupController.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace API::UI {

namespace {
std::string TextParam(const UIParams& params, size_t index, const std::string& def) {
  if (index >= params.size()) return def;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. Both types are
  // tried because a string literal put into std::any is held as const char*, not std::string. A
  // null pointer or any other type gives the default.
  if (auto s = std::any_cast<std::string>(&params[index])) return *s;
  if (auto c = std::any_cast<const char*>(&params[index])) return *c ? *c : def;
  return def;
}
}  // namespace

void SamplePopupController::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("titleText")) titleText = ctx.ResolveComponent<eng::Text>(f["titleText"]);
  if (f.Has("messageText")) messageText = ctx.ResolveComponent<eng::Text>(f["messageText"]);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
  if (f.Has("okButton")) okButton = ctx.ResolveComponent<eng::Button>(f["okButton"]);
  defaultTitle = f.GetString("defaultTitle", defaultTitle);
  defaultMessage = f.GetString("defaultMessage", defaultMessage);
}

void SamplePopupController::Init(const UIParams& initParams) {
  // Every opening starts from scratch: the screen is reused and keeps its old texts.
  if (titleText) titleText->SetText(TextParam(initParams, 0, defaultTitle));
  if (messageText) messageText->SetText(TextParam(initParams, 1, defaultMessage));
  // Called after the texts are set, so the panel never starts its slide with the previous
  // opening's words.
  OpenPopupSequence();
}

void SamplePopupController::Start() {
  // One-time wiring, in the frame after the first opening.
  if (closeButton) closeButton->onClick.AddListener([this] { OnCloseButtonClick(); });
  if (okButton) okButton->onClick.AddListener([this] { OnOkButtonClick(); });
}

void SamplePopupController::OnCloseButtonClick() {
  // A click while isAnimRuning is set is dropped, so a double click cannot start a second closing
  // sequence.
  if (isAnimRuning) return;
  ClosePopupSequence();
}

void SamplePopupController::OnOkButtonClick() {
  if (isAnimRuning) return;
  ClosePopupSequence();
}

}  // namespace API::UI
