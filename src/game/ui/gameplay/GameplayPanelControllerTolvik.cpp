/*
 * Runs the in-match HUD: it shows countdowns, team counts and the mission line, and passes button
 * and key presses on to the player and the match. Deserialize binds the template's objects, Start
 * wires the buttons once, and Follow subscribes once to the match controller, whose events then
 * drive the texts and the role setup. Init returns the panel to its waiting state at each opening
 * and raises match_, which the rewarded-ad callbacks compare before giving a booster. Keys click
 * the same buttons as a finger, so both ways of playing share the click handlers.
 */
#include "game/ui/gameplay/GameplayPanelControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundManager.h"
#include "game/characters/TeamLookTolvik.h"
#include "game/characters/player/PlayerActionKeysTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/widgets/ButtonScaleEffectControllerTolvik.h"

using Action = PlayerActionKeysTolvik::Action;

namespace {

void PlayButtonSound() {
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
}

// Gives an empty string when there is no match controller or no current map, so an event can still
// be logged.
std::string MapForLog() {
  auto* gm = GameManagerTolvik::Ins;
  const MapDataTolvik* map = gm ? gm->CurMapData() : nullptr;
  return map ? GameplayConstantTolvik::CheckStringLogEvent(map->MapName) : std::string();
}

void SetShown(const eng::Ref<eng::Button>& b, bool on) {
  if (eng::Button* button = b.get()) button->gameObject()->SetActive(on);
}

// Accepts null, and tests the whole hierarchy: an active button under a hidden group does not
// count as shown.
bool Shown(eng::Button* b) { return b && b->gameObject()->activeInHierarchy(); }

template <class T>
void ReadList(const eng::JsonNode& f, const char* key, eng::LoadContext& ctx, std::vector<eng::Ref<T>>& out) {
  eng::JsonNode list = f[key];
  // Keeps the authored order, which matters because a comment button's index picks its line of
  // text.
  for (size_t i = 0; i < list.size(); ++i) out.emplace_back(ctx.ResolveComponent<T>(list[i]));
}

}  // namespace

void GameplayPanelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(f, ctx);
  auto object = [&](const char* key, eng::Ref<eng::GameObject>& out) {
    if (f.Has(key)) out = ctx.ResolveObject(f[key]);
  };
  auto text = [&](const char* key, eng::Ref<eng::Text>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Text>(f[key]);
  };
  auto button = [&](const char* key, eng::Ref<eng::Button>& out) {
    if (f.Has(key)) out = ctx.ResolveComponent<eng::Button>(f[key]);
  };
  auto sprites = [&](const char* key, std::vector<std::shared_ptr<eng::Sprite>>& out) {
    eng::JsonNode list = f[key];
    // The order is part of the data: cameraButtonSprite is indexed by camera size id and
    // buttonBoosterSprite by 0 for ready and 1 for used. A path that does not load is reported at
    // its own list entry.
    for (size_t i = 0; i < list.size(); ++i) {
      auto sprite = ctx.resources().Load<eng::Sprite>(list[i].AsString());
      if (!sprite) list[i].Fail("the path of a sprite");
      out.push_back(std::move(sprite));
    }
  };
  object("waitGroup", waitGroup);
  text("waitCountDownText", waitCountDownText);
  ReadList(f, "commentButton", ctx, commentButton);
  ReadList(f, "commentText", ctx, commentText);
  object("gameplayGroup", gameplayGroup);
  button("settingButton", settingButton);
  button("cameraControlButton", cameraControlButton);
  if (f.Has("cameraControlIcon")) cameraControlIcon = ctx.ResolveComponent<eng::Image>(f["cameraControlIcon"]);
  sprites("cameraButtonSprite", cameraButtonSprite);
  text("countDownText", countDownText);
  text("extraCountDownText", extraCountDownText);
  text("curTeamNumText", curTeamNumText);
  text("enemyTeamNumText", enemyTeamNumText);
  text("missionText", missionText);
  // The badges: as named, else the "Badge" beside each team's count.
  auto badge = [&](const char* key, const eng::Ref<eng::Text>& count, eng::Ref<eng::Image>& out) {
    if (f.Has(key)) {
      out = ctx.ResolveComponent<eng::Image>(f[key]);
    } else if (eng::Text* t = count.get(); t && t->transform()->parent()) {
      if (eng::Transform* b = t->transform()->parent()->Find("Badge")) out = b->gameObject()->GetComponent<eng::Image>();
    }
  };
  // Both counts must be bound by now, because the fallback searches beside them. The hider badge
  // belongs to curTeamNumText and the seeker badge to enemyTeamNumText.
  badge("hiderBadge", curTeamNumText, hiderBadge);
  badge("seekerBadge", enemyTeamNumText, seekerBadge);
  button("transformButton", transformButton);
  button("attackButton", attackButton);
  button("jumpButton", jumpButton);
  button("speedButton", speedButton);
  button("showHiderButton", showHiderButton);
  sprites("buttonBoosterSprite", buttonBoosterSprite);
}

void GameplayPanelControllerTolvik::Start() {
  auto wire = [](eng::Ref<eng::Button>& b, auto fn) {
    if (eng::Button* button = b.get()) button->onClick.AddListener(fn);
  };
  // Tells Init that Start has run, so later openings may call Follow themselves.
  wired_ = true;
  wire(settingButton, [this] { OnSettingButtonClick(); });
  wire(cameraControlButton, [this] { OnCameraControlButtonClick(); });
  if (auto* profile = DynamicDataManagerTolvik::Ins; profile && cameraControlIcon) {
    // A negative id becomes a huge size_t and fails the range check, so an id without a sprite
    // leaves the authored icon in place.
    size_t id = static_cast<size_t>(profile->CurCameraSizeId());
    if (id < cameraButtonSprite.size()) cameraControlIcon->sprite = cameraButtonSprite[id];
  }
  wire(transformButton, [this] { OnTransformButtonClick(); });
  wire(attackButton, [this] { OnAttackButtonClick(); });
  wire(jumpButton, [this] { OnJumpButtonClick(); });
  wire(speedButton, [this] { OnSpeedButtonClick(); });
  wire(showHiderButton, [this] { OnShowHiderButtonClick(); });
  const auto& lines = GameplayConstantTolvik::GameplayText;
  // Stops at the shorter list; text objects without a line keep their authored text.
  for (size_t i = 0; i < commentText.size() && i < lines.size(); ++i)
    if (eng::Text* t = commentText[i].get()) t->SetText(lines[i]);
  // The index is captured by value, since the loop variable is gone by the time a button is
  // clicked.
  for (size_t i = 0; i < commentButton.size(); ++i) wire(commentButton[i], [this, i] { OnCommentButtonClick(static_cast<int>(i)); });

  // An Init that ran before Start skipped this, because wired_ was still false.
  Follow();
  if (DesktopSettingsTolvik* settings = DesktopSettingsTolvik::Get(world())) {
    // The listener is not removed from the settings, so it checks the token before touching this
    // screen. Reapplying the look on a change lets the colour-blind setting take effect during a
    // match.
    std::weak_ptr<const void> alive = LifetimeToken();
    settings->Changed.Add([this, alive] { if (!alive.expired()) ApplyTeamLook(); });
  }
  ApplyTeamLook();
}

namespace {
// Null when there is no badge, when it has no "Icon" child, or when that child has no
// RectTransform.
eng::RectTransform* BadgeIcon(eng::Image* badge) {
  eng::Transform* t = badge ? badge->transform()->Find("Icon") : nullptr;
  return t ? dynamic_cast<eng::RectTransform*>(t) : nullptr;
}
}  // namespace

// Recolours both badges from either the authored look or the colour-blind team look. Each call
// computes everything from the stored authored values, never from what is on screen, so repeated
// calls do not shrink the icon further and turning the setting off restores the original.
void GameplayPanelControllerTolvik::ApplyTeamLook() {
  auto read = [](eng::Image* b, BadgeLook& out) {
    if (!b) return;
    out = {b->color, b->sprite, {}, {}};
    if (eng::RectTransform* icon = BadgeIcon(b)) out.iconSize = icon->sizeDelta(), out.iconAt = icon->anchoredPosition();
  };
  // The authored look has to be captured before the first change below; reading it again later
  // would store an already altered badge as the original.
  if (!badgesRead_) {
    badgesRead_ = true;
    read(hiderBadge.get(), authoredHider_);
    read(seekerBadge.get(), authoredSeeker_);
  }
  const bool safe = ColorBlindOn(world());
  auto apply = [&](eng::Image* badge, Team team, const BadgeLook& authored) {
    if (!badge) return;
    eng::RectTransform* icon = BadgeIcon(badge);
    const TeamLookTolvik look = TeamLook(team, true);
    const bool triangle = safe && std::string(look.badge) == "UI/Sprites/Triangle";
    badge->color = safe ? look.color : authored.color;
    // Set first so that the authored sprite remains if the colour-blind one fails to load.
    badge->sprite = authored.sprite;
    if (safe)
      if (auto sprite = world().resources().Load<eng::Sprite>(look.badge)) badge->sprite = sprite;
    // A triangle's inner circle is smaller and lower than the square's: the icon moves into it.
    if (icon) {
      // On a badge 100 units high, the triangle's icon is drawn at 72% size and 13 units lower.
      // Without a rect the height is 0 and the icon only shrinks.
      const float h = badge->rectTransform() ? badge->rectTransform()->rect().height : 0;
      icon->SetSizeDelta(triangle ? authored.iconSize * 0.72f : authored.iconSize);
      icon->SetAnchoredPosition(triangle ? authored.iconAt + eng::Vector2{0, -0.13f * h} : authored.iconAt);
    }
  };
  apply(hiderBadge.get(), Team::Hider, authoredHider_);
  apply(seekerBadge.get(), Team::Seeker, authoredSeeker_);
}

void GameplayPanelControllerTolvik::Follow() {
  // Once, and kept for the whole run. The match controller may outlive this screen, so
  // every listener checks that the screen is still there.
  auto* gm = GameManagerTolvik::Ins;
  // A second subscription would run every handler twice per event. With no match controller yet,
  // following_ stays false, so a later Init can try again.
  if (following_ || !gm) return;
  following_ = true;
  std::weak_ptr<const void> alive = LifetimeToken();
  gm->WaitCountDown.Add([this, alive](int t) { if (!alive.expired()) OnWaitCountDown(t); });
  gm->StartGame.Add([this, alive] { if (!alive.expired()) OnStartGame(); });
  gm->GameplayCountDown.Add([this, alive](int t) { if (!alive.expired()) OnGameplayCountDown(t); });
  gm->OnHiderFound.Add([this, alive](int cur, int enemy) { if (!alive.expired()) OnHiderFound(cur, enemy); });
  gm->PlayerChooseRole.Add([this, alive](Team team, std::string item) { if (!alive.expired()) SetupRole(team, item); });
  gm->OnSpecialUseBooster.Add([this, alive](int id) { if (!alive.expired()) UseBooster(id); });
  gm->OnItemCollected.Add([this, alive](int cur, int total) { if (!alive.expired()) OnItemCollected(cur, total); });
}

// Runs at each opening of the reused screen, so whatever the last match left behind is reset here:
// the groups, the last-seconds text and the booster buttons.
void GameplayPanelControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  if (wired_) Follow();  // a screen opened before the match controller existed
  // Invalidates ad callbacks still pending from an earlier opening.
  ++match_;
  if (waitGroup) waitGroup->SetActive(true);
  if (gameplayGroup) gameplayGroup->SetActive(false);
  if (extraCountDownText) extraCountDownText->gameObject()->SetActive(false);
  ResetButton();
}

// An index outside the sprite list leaves the picture alone, but the usable state is applied all
// the same. The native size is taken again because the new sprite may have other dimensions.
void GameplayPanelControllerTolvik::ApplyBoosterPicture(eng::Button* button, size_t spriteIndex, bool usable) {
  if (!button) return;
  if (auto* image = button->GetComponent<eng::Image>(); image && spriteIndex < buttonBoosterSprite.size()) {
    image->sprite = buttonBoosterSprite[spriteIndex];
    image->SetNativeSize();
  }
  // The scaling button greys its icon and badge with it.
  if (auto* scaling = dynamic_cast<ButtonScaleEffectControllerTolvik*>(button)) scaling->SetInteractable(usable);
  else button->SetInteractable(usable);
}

void GameplayPanelControllerTolvik::ResetButton() {
  ApplyBoosterPicture(speedButton.get(), 0, true);
  ApplyBoosterPicture(showHiderButton.get(), 0, true);
}

// Remembers the team and item name for OnItemCollected, then shows attack and show-hider to a
// seeker, or transform to a hider. Any other team value leaves the buttons as they were.
void GameplayPanelControllerTolvik::SetupRole(Team team, const std::string& itemName) {
  curPlayerTeam = team;
  collectItemName = itemName;
  if (team == Team::Seeker) {
    SetShown(attackButton, true);
    SetShown(transformButton, false);
    SetShown(showHiderButton, true);
  } else if (team == Team::Hider) {
    SetShown(attackButton, false);
    SetShown(transformButton, true);
    SetShown(showHiderButton, false);
  }
}

// Formats seconds as mm:ss, padding each part to two digits: 75 gives "01:15" and 605 gives
// "10:05". Below 600 the minutes have one digit, hence that bound.
std::string GameplayPanelControllerTolvik::ShowTimeString(int second) {
  int minutes = second / 60;
  int seconds = second % 60;
  std::string m = (second < 600 ? "0" : "") + std::to_string(minutes);
  std::string s = (seconds <= 9 ? "0" : "") + std::to_string(seconds);
  return m + ":" + s;
}

void GameplayPanelControllerTolvik::OnWaitCountDown(int time) {
  if (waitCountDownText) waitCountDownText->SetText(ShowTimeString(time));
}

void GameplayPanelControllerTolvik::OnStartGame() {
  if (waitGroup) waitGroup->SetActive(false);
  if (gameplayGroup) gameplayGroup->SetActive(true);
}

void GameplayPanelControllerTolvik::OnGameplayCountDown(int time) {
  if (countDownText) countDownText->SetText(ShowTimeString(time));
  eng::Text* extra = extraCountDownText.get();
  if (!extra) return;
  // The big number shows for the last ten seconds. At 10 it is still inactive, so the warning
  // sound plays and the text appears; from 9 to 1 only the digits change, and at 0 it hides. Being
  // active is what keeps the sound from repeating each second.
  if (time >= 1 && time <= 10) {
    if (!extra->gameObject()->activeSelf()) {
      if (auto* gm = GameManagerTolvik::Ins) gm->PlayWarringTimeSFX();
      extra->gameObject()->SetActive(true);
    }
    extra->SetText(std::to_string(time));
  } else if (time <= 0 && extra->gameObject()->activeSelf()) {
    extra->gameObject()->SetActive(false);
  }
}

void GameplayPanelControllerTolvik::OnHiderFound(int curTeamNum, int enemyTeamNum) {
  if (curTeamNumText) curTeamNumText->SetText(std::to_string(curTeamNum));
  if (enemyTeamNumText) enemyTeamNumText->SetText(std::to_string(enemyTeamNum));
}

// Relies on SetupRole having stored the team and item name. For a hider with 2 of 5 and the item
// "Keys", the line reads "Collect 2/5 Keys To Open The Gate".
void GameplayPanelControllerTolvik::OnItemCollected(int curNum, int totalNum) {
  if (!missionText) return;
  if (curPlayerTeam == Team::Seeker) {
    missionText->SetText("Smash All Human");
  } else if (curPlayerTeam == Team::Hider) {
    missionText->SetText("Collect " + std::to_string(curNum) + "/" + std::to_string(totalNum) + " " + collectItemName +
                         " To Open The Gate");
  }
}

void GameplayPanelControllerTolvik::OnSettingButtonClick() {
  PlayButtonSound();
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm) return;
  if (!cm->HasScreen(API::UI::UIConfigTolvik::Setting)) {
    world().log().Info(std::string("\"") + API::UI::UIConfigTolvik::Setting + "\" is not built yet; nothing to open");
    return;
  }
  // The parameter 1 tells the popup that it was opened from the match and not from Home.
  cm->OpenUI(API::UI::UIConfigTolvik::Setting, {1}, API::UI::CanvasManager::kTopChildIndex);
}

void GameplayPanelControllerTolvik::OnCameraControlButtonClick() {
  PlayButtonSound();
  // The view changes before the size id is read below, so the icon follows the new view.
  if (auto* gm = GameManagerTolvik::Ins) gm->ChangeCamView();
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile || !cameraControlIcon) return;
  size_t id = static_cast<size_t>(profile->CurCameraSizeId());
  if (id < cameraButtonSprite.size()) cameraControlIcon->sprite = cameraButtonSprite[id];
}

void GameplayPanelControllerTolvik::OnTransformButtonClick() {
  PlayButtonSound();
  if (auto* player = PlayerControllerTolvik::Ins) player->Transform();
}

void GameplayPanelControllerTolvik::OnAttackButtonClick() {
  PlayButtonSound();
  if (auto* player = PlayerControllerTolvik::Ins) player->Attack();
}

void GameplayPanelControllerTolvik::OnJumpButtonClick() {
  PlayButtonSound();
  if (auto* player = PlayerControllerTolvik::Ins) player->Jump();
}

void GameplayPanelControllerTolvik::OnCommentButtonClick(int id) {
  PlayButtonSound();
  const auto& lines = GameplayConstantTolvik::GameplayText;
  // Guards against more comment buttons than lines: an extra button only plays its sound.
  if (id < 0 || id >= static_cast<int>(lines.size())) return;
  if (auto* player = PlayerControllerTolvik::Ins) player->ShowCommentText(lines[static_cast<size_t>(id)]);
}

// A hider is logged as "baby" when playing the special character. Everything else, including
// having no match controller, is logged as "seeker".
std::string GameplayPanelControllerTolvik::RoleForLog() const {
  auto* gm = GameManagerTolvik::Ins;
  if (gm && gm->CurPlayerTeam() == Team::Hider) return gm->IsSpecialCharacter ? "baby" : "hider";
  return "seeker";
}

void GameplayPanelControllerTolvik::OnSpeedButtonClick() {
  PlayButtonSound();
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("Speed", {{"map", MapForLog()}, {"role", RoleForLog()}});
  std::weak_ptr<const void> alive = LifetimeToken();
  // The ad finishes later, so the callback keeps the match number from the moment of the click. If
  // that was 3 and Init has since made it 4, the reward is dropped instead of boosting the wrong
  // match. The token is tested before match_, because reading match_ needs a living screen.
  API::Ads::ShowRewardedAt(API::Ads::Placement::UseSpeed, [this, alive, match = match_](bool rewarded) {
    if (rewarded && !alive.expired() && match == match_) UseBooster(0);
  });
}

void GameplayPanelControllerTolvik::OnShowHiderButtonClick() {
  PlayButtonSound();
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent("Show_Hider", {{"map", MapForLog()}});
  std::weak_ptr<const void> alive = LifetimeToken();
  // Uses the same lifetime and match checks as the speed button, but grants booster 1.
  API::Ads::ShowRewardedAt(API::Ads::Placement::UseShowHider, [this, alive, match = match_](bool rewarded) {
    if (rewarded && !alive.expired() && match == match_) UseBooster(1);
  });
}

// Reached from a finished ad and from the match's OnSpecialUseBooster event. Booster 0 also
// switches the speed button to its used picture and disables it until the next Init; other ids
// than 0 and 1 do nothing.
void GameplayPanelControllerTolvik::UseBooster(int id) {
  if (id == 0) {
    ApplyBoosterPicture(speedButton.get(), 1, false);
    if (auto* player = PlayerControllerTolvik::Ins) player->OnUseSpeedBooster();
  } else if (id == 1) {
    if (auto* gm = GameManagerTolvik::Ins) gm->UseShowHiderBooster();
  }
}

// ---- desktop keys ---------------------------------------------------------------------

eng::Button* GameplayPanelControllerTolvik::KeyButton(int action) const {
  // Takes an int and casts it back to Action. None, or a button the template lacks, gives null,
  // which callers must check.
  switch (static_cast<Action>(action)) {
    case Action::Attack: return attackButton.get();
    case Action::Transform: return transformButton.get();
    case Action::Jump: return jumpButton.get();
    case Action::Zoom: return cameraControlButton.get();
    case Action::None: break;
  }
  return nullptr;
}

void GameplayPanelControllerTolvik::Update() { PressKeys(); }

// Does two separate jobs each frame: it mirrors held keys onto the buttons' held state, then turns
// a new key press into a click.
void GameplayPanelControllerTolvik::PressKeys() {
  eng::Input* in = world().GetService<eng::Input>();
  if (!in) return;
  // A paused match (the settings popup is over the HUD) takes no key, as a finger could not
  // reach the buttons under the popup either.
  const bool paused = world().time().timeScale <= 0;
  const DesktopSettingsTolvik* keys = DesktopSettingsTolvik::Get(world());
  for (Action a : {Action::Attack, Action::Transform, Action::Jump, Action::Zoom}) {
    eng::Button* b = KeyButton(static_cast<int>(a));
    if (!b) continue;
    // Computed even while paused, so a key held when the settings popup opens is released on its
    // button instead of staying down.
    bool held = !paused && Shown(b) && PlayerActionKeysTolvik::Held(*in, a, keys);
    // Written only on a change, so a steady key does not set the state again every frame.
    if (b->heldByKey() != held) b->SetHeldByKey(held);
  }
  if (paused) return;
  eng::Button* pressed = KeyButton(static_cast<int>(PlayerActionKeysTolvik::Pressed(*in, keys)));
  // Shown rejects both null and hidden buttons, so a seeker pressing the transform key gets
  // nothing. Click goes through the button, which keeps its sound and handler the same as for a
  // finger.
  if (Shown(pressed)) pressed->Click();
}

// The flag is static, shared with the code that reads the action keys, and it follows whether this
// HUD is enabled.
void GameplayPanelControllerTolvik::OnEnable() { PlayerActionKeysTolvik::onScreenButtons = true; }

void GameplayPanelControllerTolvik::OnDisable() {
  PlayerActionKeysTolvik::onScreenButtons = false;
  // A disabled HUD no longer runs PressKeys, so a button held by a key is released here or it
  // would still be down when the screen returns.
  for (Action a : {Action::Attack, Action::Transform, Action::Jump, Action::Zoom})
    if (eng::Button* b = KeyButton(static_cast<int>(a))) b->SetHeldByKey(false);
}
