/*
 * Wires the demo menu's controls to counters and to a status line. Deserialize finds the controls
 * by path, Awake then attaches the listeners and builds the map rows, and Refresh rewrites the
 * texts from the current state after a play click, a name change or a map choice. The listeners
 * hold a plain pointer to the controller, so it must be alive whenever they run.
 */
#include "engine/ui/DemoMenuController.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
const char* kMaps[] = {"Cosy Cabin", "Harbour Lofts", "Pine Camp", "Old Library", "Toy Factory", "Glass House",
                       "Night Market", "Snow Lodge", "Sky Garden", "Boat Yard", "Mirror Maze", "Castle Keep"};
}

void DemoMenuController::Awake() {
  Button* play = play_.get();
  ScrollRect* list = list_.get();
  if (!play || !list || !name_) return;  // made in code, without its template

  play->onClick.AddListener([this] {
    ++playClicks;
    // Wrapping just above 1 lets the bar show full: 0.75 goes to 1.0, and the next click takes
    // 1.25 to 0.2499, where a modulus of 1 would turn the full bar into 0.
    if (Image* p = progress_.get()) p->SetFillAmount(std::fmod(p->fillAmount() + 0.25f, 1.0001f));
    Refresh();
  });
  name_->onValueChanged.AddListener([this](const std::string&) {
    ++nameChanges;
    Refresh();
  });
  name_->onEndEdit.AddListener([this](const std::string&) { ++nameEndEdits; });
  list->onValueChanged.AddListener([this](Vector2) { ++scrollChanges; });

  // The list rows come from a template, one per map.
  Transform* content = list->content();
  auto prefab = world().LoadPrefab(rowTemplate_);
  if (prefab && content) {
    int i = 0;
    for (const char* m : kMaps) {
      GameObject* row = world().Instantiate(*prefab, content);
      if (!row) break;
      // The index goes up here, so the lock test below counts from 1: Map2, Map5, Map8 and Map11
      // show their lock.
      row->set_name("Map" + std::to_string(i++));
      if (auto* label = row->transform()->Find("Label"))
        if (auto* t = label->gameObject()->GetComponent<Text>()) t->SetText(m);
      if (auto* b = row->GetComponent<Button>()) {
        std::string name = m;
        b->onClick.AddListener([this, name] {
          ++mapClicks;
          selectedMap = name;
          Refresh();
        });
      }
      // Every third map is still locked.
      if (i % 3 == 0)
        if (auto* lock = row->transform()->Find("Lock")) lock->gameObject()->SetActive(true);
    }
  }
  // Sets the texts once at the start, before an event has had reason to.
  Refresh();
}

void DemoMenuController::Refresh() {
  if (Text* s = status_.get()) {
    std::string who = name_ && !name_->text().empty() ? name_->text() : "Seeker";
    std::string line = "Ready, " + who + "!";
    if (!selectedMap.empty()) line += "  Map: " + selectedMap;
    s->SetText(line);
  }
  // Rounding matters after the bar wraps: 0.2499 reads as 25%, where cutting off the fraction
  // would give 24%.
  if (Text* l = progressLabel_.get())
    if (Image* p = progress_.get()) l->SetText(std::to_string(static_cast<int>(std::lround(p->fillAmount() * 100))) + "%");
}

void DemoMenuController::Deserialize(const JsonNode& f, LoadContext&) {
  rowTemplate_ = f.GetString("rowTemplate", rowTemplate_);
  status_ = Require<Text>("Panel/Status");
  progress_ = Require<Image>("Panel/Progress/Fill");
  progressLabel_ = Require<Text>("Panel/Progress/Label");
  name_ = Require<InputField>("Panel/NameField");
  play_ = Require<Button>("Panel/PlayButton");
  list_ = Require<ScrollRect>("ListCard/MapList");
}

}  // namespace eng
