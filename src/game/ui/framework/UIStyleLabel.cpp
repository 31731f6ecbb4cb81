#include "game/ui/framework/UIStyleLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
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
}

}  // namespace API::UI
