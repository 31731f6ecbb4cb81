/*
 * Builds the rows of the desktop settings page in code, shows the current settings in them and
 * turns clicks into changes on DesktopSettingsTolvik. Init builds the rows once; Refresh then
 * rewrites the labels, called by Init, by some handlers and through the Changed subscription made
 * in Start. Rebinding a key spans several frames: OnKeyClick records the wait and suspends menu
 * navigation, Update polls the input until a key is bound or Escape is pressed, and StopWaiting
 * leaves the release of navigation to a later Update.
 */
#include "game/ui/desktop/DesktopSettingsPopupControllerTolvik.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/api/SoundManager.h"

using Action = DesktopSettingsTolvik::Action;
using K = eng::KeyCode;

namespace {
constexpr const char* kDisplayRows[] = {"Text size", "Colour-blind mode", "Reduced motion", "Fullscreen"};
constexpr const char* kFont = "UI/Fonts/LeagueSpartan-SemiBold.otf";
constexpr const char* kKeyStyle = "UI/Styles/SecondaryButton";
constexpr const char* kWaitingText = "Press a key";
const eng::Color kLabelColor{0.23f, 0.25f, 0.40f, 1};

// Positions count downward from the parent's top left corner, while UI y grows upward, hence the
// negation: pos {228, 12} becomes the anchored position {228, -12}.
void PlaceTopLeft(eng::RectTransform* rt, eng::Vector2 pos, eng::Vector2 size) {
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({pos.x, -pos.y});
  rt->SetSizeDelta(size);
}
}  // namespace

void DesktopSettingsPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("displayColumn")) displayColumn = ctx.ResolveComponent<eng::RectTransform>(f["displayColumn"]);
  if (f.Has("controlsColumn")) controlsColumn = ctx.ResolveComponent<eng::RectTransform>(f["controlsColumn"]);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
  if (f.Has("resetButton")) resetButton = ctx.ResolveComponent<eng::Button>(f["resetButton"]);
}

DesktopSettingsTolvik* DesktopSettingsPopupControllerTolvik::settings() const {
  return DesktopSettingsTolvik::Get(const_cast<DesktopSettingsPopupControllerTolvik*>(this)->world());
}

// Runs at every opening, so a wait left over from the last time is dropped before the page shows.
// The slide starts last: it sets isAnimRuning, which makes the handlers ignore clicks until the
// panel is in place.
void DesktopSettingsPopupControllerTolvik::Init(const API::UI::UIParams&) {
  BuildRows();
  StopWaiting();
  Refresh();
  OpenPopupSequence();
}

void DesktopSettingsPopupControllerTolvik::Start() {
  if (closeButton) closeButton->onClick.AddListener([this] { OnCloseClick(); });
  if (resetButton) resetButton->onClick.AddListener([this] { OnResetClick(); });
  if (DesktopSettingsTolvik* s = settings()) changedToken_ = s->Changed.Add([this] { Refresh(); });
}

// changedToken_ is -1 until Start has subscribed, so a page destroyed earlier removes nothing. The
// suspension belongs to the event system and would outlast the page, leaving the menus without
// keys, so it is lifted here too.
void DesktopSettingsPopupControllerTolvik::OnDestroy() {
  if (DesktopSettingsTolvik* s = settings(); s && changedToken_ >= 0) s->Changed.Remove(changedToken_);
  if (auto* ui = world().GetService<eng::UiSystem>()) ui->events().navigationSuspended = false;
}

eng::Text* DesktopSettingsPopupControllerTolvik::MakeLabel(eng::RectTransform* parent, const char* name, eng::Vector2 pos,
                                                          eng::Vector2 size, int fontSize) {
  eng::GameObject* go = world().CreateGameObject(name, parent);
  PlaceTopLeft(eng::EnsureRectTransform(go), pos, size);
  auto* t = go->AddComponent<eng::Text>();
  t->font = kFont;
  t->fontSize = fontSize;
  t->color = kLabelColor;
  t->alignment = eng::TextAnchor::MiddleLeft;
  // On a single line, best fit has room between 12 and fontSize, so the size passed in is also the
  // upper limit.
  t->wrap = false;
  t->bestFit = true;
  t->minSize = 12;
  t->maxSize = fontSize;
  return t;
}

// The slot carries position and size and the styled prefab goes inside it, which leaves the
// prefab's own rect as authored. Returns null when the style does not load or has no Button.
// *label is written only when a child named "Label" exists, so callers must pass a pointer that
// starts as null.
eng::Button* DesktopSettingsPopupControllerTolvik::MakeButton(eng::RectTransform* parent, const char* name, eng::Vector2 pos,
                                                             eng::Vector2 size, eng::Text** label) {
  eng::GameObject* slot = world().CreateGameObject(std::string(name) + "Slot", parent);
  PlaceTopLeft(eng::EnsureRectTransform(slot), pos, size);
  eng::GameObject* go = world().Instantiate(kKeyStyle, slot->transform());
  if (!go) return nullptr;
  go->set_name(name);
  if (label)
    if (eng::Transform* l = go->transform()->Find("Label")) *label = l->gameObject()->GetComponent<eng::Text>();
  return go->GetComponent<eng::Button>();
}

void DesktopSettingsPopupControllerTolvik::BuildRows() {
  // The rows outlive a closing, so a second build would duplicate them. When a column is missing,
  // nothing is built, built_ stays false and Refresh skips the null labels.
  if (built_ || !displayColumn || !controlsColumn) return;
  built_ = true;
  // Display: a label and a value button per row.
  using Handler = void (DesktopSettingsPopupControllerTolvik::*)();
  // handlers, names, kDisplayRows and the values in Refresh are parallel: index i is the same row
  // in all four. A new display row needs an entry in each, a higher loop bound and a larger
  // displayValues_.
  const Handler handlers[] = {&DesktopSettingsPopupControllerTolvik::OnTextSizeClick,
                              &DesktopSettingsPopupControllerTolvik::OnColorBlindClick,
                              &DesktopSettingsPopupControllerTolvik::OnReducedMotionClick,
                              &DesktopSettingsPopupControllerTolvik::OnFullscreenClick};
  const char* names[] = {"TextSize", "ColorBlind", "ReducedMotion", "Fullscreen"};
  for (int i = 0; i < 4; ++i) {
    // Rows are 96 apart and 70 high: i = 0 starts at 12, i = 3 at 300.
    const float y = 12.0f + i * 96.0f;
    MakeLabel(displayColumn, (std::string(names[i]) + "Label").c_str(), {0, y}, {220, 70}, 30)->SetText(kDisplayRows[i]);
    eng::Button* b = MakeButton(displayColumn, (std::string(names[i]) + "Button").c_str(), {228, y}, {182, 70},
                                &displayValues_[size_t(i)]);
    // The handler is captured by value, since the local array is gone by the time of a click.
    if (b) b->onClick.AddListener([this, h = handlers[i]] { (this->*h)(); });
  }
  // Controls: a header, then one row per action with its two keys and its pad button.
  const char* heads[] = {"Key", "Key 2", "Pad"};
  for (int k = 0; k < 3; ++k) {
    // Columns are 98 wide and 104 apart, so they start at 214, 318 and 422. The key buttons below
    // use the same formula; change both together or the headers no longer line up.
    eng::Text* h = MakeLabel(controlsColumn, (std::string("Head") + std::to_string(k)).c_str(), {214.0f + k * 104, 0}, {98, 34}, 22);
    h->alignment = eng::TextAnchor::MiddleCenter;
    h->SetText(heads[k]);
  }
  for (int i = 0; i < DesktopSettingsTolvik::kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    const float y = 40.0f + i * 50.0f;
    MakeLabel(controlsColumn, ("Action" + std::to_string(i)).c_str(), {0, y}, {206, 44}, 24)
        ->SetText(DesktopSettingsTolvik::ActionName(a));
    for (int k = 0; k < DesktopSettingsTolvik::kSlots; ++k) {
      const std::string n = "Key" + std::to_string(i) + "_" + std::to_string(k);
      // A reference into keyLabels_, so MakeButton fills the member that Refresh reads later.
      eng::Text*& label = keyLabels_[size_t(i)][size_t(k)];
      eng::Button* b = MakeButton(controlsColumn, n.c_str(), {214.0f + k * 104, y}, {98, 44}, &label);
      if (label) label->minSize = 11;
      if (b) b->onClick.AddListener([this, a, k] { OnKeyClick(a, k); });
    }
  }
}

// Rewrites the labels from the current state instead of tracking what changed, so it may be called
// at any time, even before the rows exist.
void DesktopSettingsPopupControllerTolvik::Refresh() {
  DesktopSettingsTolvik* s = settings();
  if (!s) return;
  auto onOff = [](bool on) { return on ? "On" : "Off"; };
  const std::string values[] = {std::to_string(s->textSizePercent()) + " %", onOff(s->colorBlind()),
                                onOff(s->reducedMotion()), onOff(world().platform().fullscreen())};
  for (size_t i = 0; i < displayValues_.size(); ++i)
    if (displayValues_[i]) displayValues_[i]->SetText(values[i]);
  for (int i = 0; i < DesktopSettingsTolvik::kActionCount; ++i) {
    const auto& b = s->binding(static_cast<Action>(i));
    // Indexed by slot: 0 and 1 are the keys, 2 is the pad button. Update relies on the same
    // numbering.
    const K keys[] = {b.keys[0], b.keys[1], b.pad};
    for (int k = 0; k < DesktopSettingsTolvik::kSlots; ++k) {
      eng::Text* t = keyLabels_[size_t(i)][size_t(k)];
      if (!t) continue;
      const bool waiting = waiting_ && waiting_->action == static_cast<Action>(i) && waiting_->slot == k;
      t->SetText(waiting ? kWaitingText : DesktopSettingsTolvik::KeyName(keys[k]));
    }
  }
}

void DesktopSettingsPopupControllerTolvik::OnTextSizeClick() {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  DesktopSettingsTolvik* s = settings();
  if (!s) return;
  const auto& sizes = DesktopSettingsTolvik::kTextSizes;
  // A percentage that is not in the list leaves next at 0, so the click picks the first size.
  // Otherwise it steps on by one and wraps from the last size to the first.
  size_t next = 0;
  for (size_t i = 0; i < std::size(sizes); ++i)
    if (sizes[i] == s->textSizePercent()) next = (i + 1) % std::size(sizes);
  s->SetTextSizePercent(sizes[next]);
}

void DesktopSettingsPopupControllerTolvik::OnColorBlindClick() {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  if (DesktopSettingsTolvik* s = settings()) s->SetColorBlind(!s->colorBlind());
}

void DesktopSettingsPopupControllerTolvik::OnReducedMotionClick() {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  if (DesktopSettingsTolvik* s = settings()) s->SetReducedMotion(!s->reducedMotion());
}

void DesktopSettingsPopupControllerTolvik::OnFullscreenClick() {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  world().platform().SetFullscreen(!world().platform().fullscreen());
  // Fullscreen is changed on the platform, not through DesktopSettingsTolvik, so the label is
  // refreshed directly instead of through Changed.
  Refresh();
}

// Clicking another key button during a wait replaces that wait, so at most one slot is ever
// waiting. Navigation is suspended so that the next key is taken as a binding and does not move
// the focus.
void DesktopSettingsPopupControllerTolvik::OnKeyClick(Action a, int slot) {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  // The key that pressed this button must not be taken as the new one: wait a frame.
  waiting_ = Waiting{a, slot, world().time().frameCount};
  if (auto* ui = world().GetService<eng::UiSystem>()) ui->events().navigationSuspended = true;
  Refresh();
}

// Without a wait under way this only refreshes, which lets Init and OnResetClick call it
// unconditionally.
void DesktopSettingsPopupControllerTolvik::StopWaiting() {
  // The keys stay away from the menus until the next frame: the Escape that gave up (or
  // the key just bound) must not also go back or move the focus.
  if (waiting_) resumeNavigation_ = true;
  waiting_.reset();
  Refresh();
}

void DesktopSettingsPopupControllerTolvik::Update() {
  // A new wait begun before the release keeps navigation suspended; the flag stays set and is
  // acted on once that wait has ended.
  if (resumeNavigation_ && !waiting_) {
    resumeNavigation_ = false;
    if (auto* ui = world().GetService<eng::UiSystem>()) ui->events().navigationSuspended = false;
    return;
  }
  // A click in frame 100 is first polled in frame 101.
  if (!waiting_ || world().time().frameCount <= waiting_->sinceFrame) return;
  eng::Input* in = world().GetService<eng::Input>();
  DesktopSettingsTolvik* s = settings();
  // Nothing could be bound without both services, so the wait ends here and does not hold
  // navigation suspended.
  if (!in || !s) return StopWaiting();
  // Tested before the loop, so Escape gives up for key and pad slots alike and cannot be bound
  // from this page.
  if (in->GetKeyDown(K::Escape)) return StopWaiting();  // gave up
  const bool padSlot = waiting_->slot == 2;
  // When several keys go down in one frame, the lowest code is tried first. A code placed after
  // GamepadDpadRight would not be noticed until this bound moves.
  for (int code = 1; code <= static_cast<int>(K::GamepadDpadRight); ++code) {
    const K k = static_cast<K>(code);
    if (k == K::Mouse0 || !in->GetKeyDown(k)) continue;  // the left button is a finger on the screen
    if (DesktopSettingsTolvik::IsGamepadKey(k) != padSlot) continue;  // the other kind: keep waiting
    // A key that Rebind refuses leaves the wait running, and the loop goes on to the next one
    // pressed.
    if (s->Rebind(waiting_->action, waiting_->slot, k)) return StopWaiting();
  }
}

void DesktopSettingsPopupControllerTolvik::OnResetClick() {
  if (isAnimRuning) return;
  if (auto* snd = API::Sound::SoundManager::Ins) snd->PlayButtonSFX();
  // Ends the wait first, so that a key pressed afterwards cannot overwrite a restored default.
  StopWaiting();
  if (DesktopSettingsTolvik* s = settings()) s->ResetBindings();
}

// Lifts the suspension at once, because the delayed release of StopWaiting needs another Update,
// which a hidden page may not get. The button sound is left to ClosePopupSequence.
void DesktopSettingsPopupControllerTolvik::OnCloseClick() {
  if (isAnimRuning) return;
  waiting_.reset();
  resumeNavigation_ = false;
  if (auto* ui = world().GetService<eng::UiSystem>()) ui->events().navigationSuspended = false;
  ClosePopupSequence();
}

// Returns true even during a slide, when OnCloseClick does nothing, so the key still counts as
// handled.
bool DesktopSettingsPopupControllerTolvik::OnBackClick() {
  OnCloseClick();
  return true;
}
