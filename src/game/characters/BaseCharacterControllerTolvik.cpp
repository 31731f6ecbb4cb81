/*
 * Joins an animated model, a mover and the labels into one character. Setup places it and hooks it
 * into the model's OnEvent and the mover's ChangeState; from then on the mover's reports switch
 * curState between run and idle. The model has to be in animModelController before Setup, because
 * a null one is skipped. TurnOffObject drops the event hook and gives the model back. The team
 * label is rebuilt from a stored name and team when the desktop settings change, and the disguise
 * covers for the hidden body with a static model.
 */
#include "game/characters/BaseCharacterControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/SoundManager.h"
#include "game/characters/AnimModelControllerTolvik.h"
#include "game/characters/BaseCharacterMoveControllerTolvik.h"
#include "game/characters/HammerSweep.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/characters/TeamLookTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/match/PoolManagerTolvik.h"
#include "game/match/RoomControllerTolvik.h"

namespace {
constexpr const char* kTurnOffTextCall = "TurnOffText";

// The pointer form of any_cast yields null on a type mismatch instead of throwing, so a missing or
// foreign parameter becomes an empty string. A plain literal is stored in std::any as const char*,
// hence the second try.
std::string TextParam(const ModelParams& p, size_t i) {
  if (i >= p.size()) return {};
  if (auto* s = std::any_cast<std::string>(&p[i])) return *s;
  if (auto* c = std::any_cast<const char*>(&p[i])) return *c;
  return {};
}
}  // namespace

bool BaseCharacterControllerTolvik::IsMoving() const { return moveController && moveController->IsMoving(); }

void BaseCharacterControllerTolvik::Setup(int, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom,
                                          const ModelParams& extraParm) {
  inRoomCollider.clear();
  curInRoom = startRoom;
  if (startRoom) {
    // CheckRoom takes an object with an empty volume list out of its room, so the start room is
    // listed here without waiting for a trigger event.
    AddRoomVolume(VolumeKey(startRoom), startRoom);
    startRoom->AddObject(this);
  }
  transform()->SetPosition(spawnPos);

  if (animModelController) {
    eng::Transform* t = animModelController->transform();
    t->SetParent(modelParent ? modelParent : transform(), false);
    t->SetLocalPosition(eng::Vector3::zero());
    t->SetLocalRotation(eng::Quaternion::identity());
    animModelController->OnEvent = [this](const std::string& e) { OnAnimationEvent(e); };
    animModelController->TurnOnOff(true);
  }

  isDead = false;
  if (moveController) {
    moveController->Setup();
    moveController->ChangeState = [this](bool m) { ChangeMoveAnimationState(m); };
  }
  labelName_ = TextParam(extraParm, 0);
  if (playerName) playerName->SetText(labelName_);
  ApplyTeamLabel();
  if (textBox) textBox->SetLocalScale(eng::Vector3::zero());
}

void BaseCharacterControllerTolvik::OnHit(bool) {}

void BaseCharacterControllerTolvik::OnDie(bool) {
  isDead = true;
  curState = AnimGenericState::Die;
  if (animModelController) animModelController->SetAnimation(AnimGenericState::Die);
  if (curInRoom) {
    curInRoom->RemoveObject(this);
    curInRoom = nullptr;
  }
}

void BaseCharacterControllerTolvik::TurnOffObject() {
  if (animModelController) {
    // The callback captures this character. It is cleared before the model goes back, so that a
    // later use of the model cannot call into its former wearer.
    animModelController->OnEvent = nullptr;
    animModelController->TurnOffObject();
    animModelController = nullptr;
  }
  BaseObjectControllerTolvik::TurnOffObject();
}

void BaseCharacterControllerTolvik::EndGame(bool) { isPlaying = false; }

bool BaseCharacterControllerTolvik::CanBeTarget() { return !isDead; }

// Reached through the mover's ChangeState, so it runs when movement starts or stops rather than
// per frame.
void BaseCharacterControllerTolvik::ChangeMoveAnimationState(bool isMove) {
  curState = isMove ? AnimGenericState::Run : AnimGenericState::Idle;
  if (animModelController) animModelController->SetAnimation(curState);
}

void BaseCharacterControllerTolvik::ContinueGame() {
  // A revival has to clear isDead before calling this, otherwise the character stays in its death
  // state.
  if (isDead) return;
  curState = AnimGenericState::Idle;
  if (animModelController) animModelController->SetAnimation(AnimGenericState::Idle);
  isPlaying = true;
  if (animModelController) animModelController->TurnOnOff(true);
}

void BaseCharacterControllerTolvik::ShowText(const std::string& text) {
  // A hide still pending from an earlier text would shrink the new bubble too soon, so it is
  // cancelled first.
  CancelInvoke(kTurnOffTextCall);
  if (!textBox) return;
  textBox->SetLocalScale(eng::Vector3::zero());
  if (commentText) commentText->SetText(text);
  textTween.Kill();
  // With the current constants a text takes 0.5 s to grow, stays 2 s and shrinks for 0.5 s, about
  // 3 s in total. The hide is scheduled on completion, so the stay counts from full size.
  textTween = eng::Tweens(world()).Scale(textBox, 1.0f, TextShowTime).SetEase(eng::Ease::OutBack).OnComplete([this] {
    Invoke(kTurnOffTextCall, TextStayTime, [this] { TurnOffText(); });
  });
}

void BaseCharacterControllerTolvik::TurnOffText() {
  if (!textBox) return;
  textTween = eng::Tweens(world()).Scale(textBox, 0.0f, TextShowTime).SetEase(eng::Ease::InBack);
}

// The caller owns the form: it passes the current one in and must store the result. When no object
// row or pooled model can be had, the same form comes back and the human body stays visible,
// though the effect and sound have already started.
HiderFormTolvik BaseCharacterControllerTolvik::ToggleDisguise(HiderFormTolvik form, eng::Transform* hangUnder) {
  if (!effect.empty() && effect[0]) effect[0]->Play();
  if (API::Sound::SoundManager::Ins)
    API::Sound::SoundManager::Ins->PlaySFX(API::Sound::SfxId::Disguise, true, transform(), false);

  if (form == HiderFormTolvik::Object) {
    if (objectModelController) {
      objectModelController->TurnOffObject();
      objectModelController = nullptr;
    }
    if (animModelController) animModelController->TurnOnOff(true);
    return HiderFormTolvik::Human;
  }

  auto* data = StaticDataManagerTolvik::Ins;
  if (!data || !PoolManagerTolvik::Ins) return form;
  const StaticObjectDataTolvik* row = nullptr;
  int id = data->GetRandomObjectData(row);
  if (id < 0 || !row) return form;
  curObjectId = id;
  auto* model = PoolManagerTolvik::Ins->GetPoolObject<StaticModelControllerTolvik>(row->PoolId);
  if (!model) return form;
  eng::Transform* t = model->transform();
  t->SetParent(hangUnder ? hangUnder : transform(), false);
  t->SetLocalPosition(eng::Vector3::zero());
  t->SetLocalRotation(eng::Quaternion::identity());
  model->Setup({row->Mesh, row->Materials});
  objectModelController = model;
  // The body is hidden last, once the replacement is in place, so the early returns above cannot
  // leave the character invisible.
  if (animModelController) animModelController->TurnOnOff(false);
  return HiderFormTolvik::Object;
}

void BaseCharacterControllerTolvik::FindAttackableObject(float attackRange, eng::Vector3 origin, eng::Vector3 forward,
                                                         std::map<int, BaseObjectControllerTolvik*>& attackObject,
                                                         uint32_t mask) {
  if (!mask) mask = world().layers().GetMask({"HitObject"});
  static thread_local std::vector<eng::GameObject*> hits;
  HammerSweep::CastFan(world(), origin, HammerSweep::Directions(forward), attackRange, mask, hits);
  for (eng::GameObject* go : hits) {
    auto* ob = go ? go->GetComponent<BaseObjectControllerTolvik>() : nullptr;
    // An object struck by three neighbouring rays still gets one entry. The map is not cleared
    // here, so a caller can gather several sweeps into it and has to empty it between swings.
    if (ob) attackObject.try_emplace(ob->GetInstanceID(), ob);
  }
}

namespace {
// Gives null for an absent key, so such a field is overwritten with null, while moveController and
// textBox keep their value when their key is missing.
template <class T>
T* Opt(const eng::JsonNode& f, const char* key, eng::LoadContext& ctx) {
  return f.Has(key) ? ctx.ResolveComponent<T>(f[key]) : nullptr;
}
}  // namespace

void BaseCharacterControllerTolvik::ShowTeamLabel(Team team, bool keepColor) {
  labelTeam_ = static_cast<int>(team);
  labelKeepsColor_ = keepColor;
  // A negative token means not subscribed yet. Repeated calls therefore keep one subscription, and
  // a call made while there are no settings leaves the next one free to try again.
  if (settingsToken_ < 0)
    if (DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world())) settingsToken_ = s->Changed.Add([this] { ApplyTeamLabel(); });
  ApplyTeamLabel();
}

void BaseCharacterControllerTolvik::ApplyTeamLabel() {
  if (!playerName || labelTeam_ < 0) return;
  // The authored colour is read once, before the first recolouring below; reading it later could
  // pick up a team colour and lose the original.
  if (!labelColorRead_) {
    authoredLabelColor_ = playerName->color;
    labelColorRead_ = true;
  }
  const Team team = static_cast<Team>(labelTeam_);
  const bool safe = ColorBlindOn(world());
  // labelName_ keeps the bare name, so a settings change decorates that name again rather than a
  // label that is already decorated.
  if (labelName_.empty()) labelName_ = playerName->text();
  playerName->SetText(TeamLabel(team, labelName_, safe));
  // The team colour needs colour-blind mode on and keepColor false; the other three combinations
  // put the authored colour back.
  playerName->color = safe && !labelKeepsColor_ ? TeamLook(team, true).color : authoredLabelColor_;
}

void BaseCharacterControllerTolvik::OnDestroy() {
  // The subscribed callback captures this character, so it must be removed before the object is
  // gone.
  if (DesktopSettingsTolvik* s = DesktopSettingsTolvik::Get(world()); s && settingsToken_ >= 0) s->Changed.Remove(settingsToken_);
  settingsToken_ = -1;
}

void BaseCharacterControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseObjectControllerTolvik::Deserialize(f, ctx);
  if (f.Has("moveController")) moveController = ctx.ResolveComponent<BaseCharacterMoveControllerTolvik>(f["moveController"]);
  eng::JsonNode fx = f["effect"];
  // Null entries are kept so that the indices still match the authored list; ToggleDisguise plays
  // entry 0 and checks it for null.
  for (size_t i = 0; i < fx.size(); ++i) effect.push_back(fx[i].IsNull() ? nullptr : ctx.ResolveComponent<eng::ParticleSystem>(fx[i]));
  playerName = Opt<eng::TextMesh>(f, "playerName", ctx);
  commentText = Opt<eng::TextMesh>(f, "commentText", ctx);
  if (f.Has("textBox")) textBox = ctx.ResolveObject(f["textBox"])->transform();
}
