/*
 * Turns the wheel to a given slot and reports when it rests. Spin replaces whatever turn is under
 * way and starts the SpinTheWheel coroutine, which moves the wheel once per frame and finishes by
 * stopping the sound and calling the stored callback.
 */
#include "game/ui/rewards/LuckySpinControllerTolvik.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/api/SoundManager.h"

void LuckySpinControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("roulette")) roulette = ctx.ResolveComponent<eng::RectTransform>(f["roulette"]);
  speed = f.GetFloat("speed", speed);
  if (f.Has("animationCurves")) animationCurves = eng::AnimationCurve::FromJson(f["animationCurves"]);
}

void LuckySpinControllerTolvik::Awake() {
  if (!roulette) roulette = gameObject()->GetComponent<eng::RectTransform>();
}

// For slot 3 of 8 this gives 1800 + 5 x 45 = 2025, and a Z of -2025 equals 135, which is 3 x 45.
// Slot 0 is a separate case because the formula would add 8 x 45, a needless sixth turn.
float LuckySpinControllerTolvik::TotalTurn(int order, int totalItemNum) {
  return order == 0 ? 1800.0f : 1800.0f + float(totalItemNum - order) * 45.0f;
}

void LuckySpinControllerTolvik::Spin(int order, int totalItemNum, std::function<void()> done) {
  StopSpinSound();
  // Overwrites the callback of an interrupted turn, which is then never called.
  onComplete = std::move(done);
  StopCoroutine(turn_);
  spinning_ = true;
  turn_ = StartCoroutine(SpinTheWheel(kSpinTime, TotalTurn(order, totalItemNum)));
  if (auto* sound = API::Sound::SoundManager::Ins) spinSFX = sound->PlaySFX(kSpinSfx, false, nullptr, true);
}

eng::Routine LuckySpinControllerTolvik::SpinTheWheel(float time, float maxAngle) {
  float timer = 0;
  float a = roulette ? roulette->localEulerAngles().z : 0.0f;
  // Brings the start angle into 0 to 360, so -30 becomes 330.
  a = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
  // Cancels the start angle: from 90 with a turn of 2025 this is -2115, and 90 - 2115 rests at
  // -2025 wherever the wheel began.
  const float end = -a - maxAngle;
  // A speed of zero or less would never finish; the turn then ends at once.
  const float step = speed > 0 ? speed * world().time().fixedDeltaTime : time;
  while (timer < time) {
    float c = animationCurves.Evaluate(timer / time);
    if (roulette) roulette->SetLocalEulerAngles({0, 0, a + end * c});
    timer += step;
    co_await eng::WaitForFrame();
  }
  // The loop ends before progress 1 is evaluated, so the exact rest angle is set here.
  if (roulette) roulette->SetLocalEulerAngles({0, 0, end + a});
  spinning_ = false;
  // The sound stops before the callback, which may start the next turn and its sound.
  StopSpinSound();
  // Moved out and cleared first, because the callback may call Spin, which stores a new
  // onComplete.
  auto done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done();
}

void LuckySpinControllerTolvik::StopSpinSound() {
  if (spinSFX) spinSFX->Stop();
  spinSFX = nullptr;
}
