#pragma once
// What every character shares: an animated model from the pool, a movement component, a
// name label, a speech bubble, death, the end of the match and resumption after a revival
// or extra time. Also the two mechanics both hiders and both seekers use: the disguise
// and the hammer sweep.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/characters/AnimGenericState.h"
#include "game/characters/BaseObjectControllerTolvik.h"
#include "game/characters/HiderFormTolvik.h"
#include "game/characters/Team.h"

namespace eng {
class ParticleSystem;
class TextMesh;
}  // namespace eng

class AnimModelControllerTolvik;
class BaseCharacterMoveControllerTolvik;

class BaseCharacterControllerTolvik : public BaseObjectControllerTolvik {
 public:
  static constexpr float TextShowTime = 0.5f;
  static constexpr float TextStayTime = 2.0f;

  BaseCharacterMoveControllerTolvik* moveController = nullptr;
  std::vector<eng::ParticleSystem*> effect;
  eng::TextMesh* playerName = nullptr;
  eng::Transform* textBox = nullptr;
  eng::TextMesh* commentText = nullptr;
  AnimModelControllerTolvik* animModelController = nullptr;
  AnimGenericState curState = AnimGenericState::Idle;
  bool isDead = false;
  eng::Tween textTween;

  bool IsMoving() const;

  void TurnOffObject() override;
  // The subclass has already taken its animated model and stored it in
  // animModelController; modelId is not used here. extraParm[0] is the display name.
  void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm) override;
  // Seekers cannot be killed: nothing.
  void OnHit(bool isPlayerHit) override;
  virtual void OnDie(bool isPlayerKill);
  virtual void EndGame(bool isWin);
  virtual bool CanBeTarget();
  virtual void ChangeMoveAnimationState(bool isMove);
  virtual void ContinueGame();
  virtual void OnAnimationEvent(const std::string& eventName) = 0;
  virtual void SetupRole(Team playerTeam) = 0;

  // The speech bubble: grows in, stays 2 s, shrinks away.
  void ShowText(const std::string& text);
  void TurnOffText();

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  // The disguise toggle of a hider in form `form`: back to human, or into a random room
  // object hung under `hangUnder`. Returns the new form.
  HiderFormTolvik ToggleDisguise(HiderFormTolvik form, eng::Transform* hangUnder);
  // The hammer sweep: 19 rays of length attackRange from `origin` over the "HitObject"
  // layer, along `forward` and turned by ±15°·i (i = 1…9); every object hit on any ray is
  // added to attackObject under its instance id (kept when present). A non-zero `mask`
  // replaces the "HitObject" layer.
  void FindAttackableObject(float attackRange, eng::Vector3 origin, eng::Vector3 forward,
                            std::map<int, BaseObjectControllerTolvik*>& attackObject, uint32_t mask = 0);
};
