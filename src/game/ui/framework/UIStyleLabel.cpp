/*
 * Writes a template's text into a label inside a shared style piece, then narrows the label so it
 * stays clear of pictures at the sides. It all happens once, in Awake, from the fields read before
 * it.
 */
#include "game/ui/framework/UIStyleLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace API::UI {

void UIStyleLabel::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  text = f.GetString("text", text);
  label = f.GetString("label", label);
  fontSize = f.GetInt("fontSize", fontSize);
}

void UIStyleLabel::Awake() {
  eng::Transform* t = transform()->Find(label);
  eng::Text* txt = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
  if (!txt) {
    world().log().Error("UIStyleLabel on '" + gameObject()->name() + "': no text object '" + label + "' below it");
    return;
  }
  txt->SetText(text);
  if (fontSize > 0) txt->fontSize = fontSize;

  auto* rect = dynamic_cast<eng::RectTransform*>(t);
  if (!rect) return;
  constexpr float kGap = 6;
  // These start as the label's own margins and only ever move inward, so with several pictures on
  // one side the innermost wins.
  float left = rect->offsetMin().x, right = rect->offsetMax().x;
  for (int i = 0; i < transform()->childCount(); ++i) {
    eng::Transform* c = transform()->GetChild(i);
    auto* r = dynamic_cast<eng::RectTransform*>(c);
    if (!r || c == t || !c->gameObject()->GetComponent<eng::Image>()) continue;
    if (r->anchorMin().x != r->anchorMax().x) continue;  // stretched: a backdrop, not a picture beside
    // The pivot turns the anchored position into the picture's left edge. Left-anchored at x 10,
    // 40 wide with pivot 0, it spans 10 to 50 and pushes left to at least 56. Right-anchored at x
    // -10 with pivot 1, it spans -50 to -10 and pulls right to at most -56.
    const float x0 = r->anchoredPosition().x - r->sizeDelta().x * r->pivot().x;
    const float x1 = x0 + r->sizeDelta().x;
    if (r->anchorMax().x == 0) left = std::max(left, x1 + kGap);
    else if (r->anchorMin().x == 1) right = std::min(right, x0 - kGap);
  }
  rect->SetOffsetMin({left, rect->offsetMin().y});
  rect->SetOffsetMax({right, rect->offsetMax().y});
}

}  // namespace API::UI
