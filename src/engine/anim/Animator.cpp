/*
 * Turns a controller's layered state machines into bone poses and event calls. Advance works in a
 * fixed order: bind clips to bones if needed, let each layer take a transition, move its clocks
 * and collect the events they crossed, then compose and write the pose, and deliver the events
 * last. Events wait because a handler may replace the controller or destroy the animator while
 * layer data would still be in use. layers_ runs parallel to the controller's layers, triggers_ to
 * its triggers and the scratch arrays to bindings_.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventHandler.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace eng {

namespace {
constexpr double kEntered = -1e-6;  // clock just before 0, so events at 0 fire

// An empty state has length 0; GetCurrentStateInfo and CheckTransitions then read its clock as
// plain seconds instead of dividing by zero.
float StateLength(const AnimatorState& s) { return s.clip ? s.clip->length : 0.0f; }
}  // namespace

Animator::Animator() = default;

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

// Cached on the first lookup that succeeds; null while the animator has no game object yet.
AnimationSystem* Animator::system() {
  if (!system_ && gameObject()) system_ = world().GetService<AnimationSystem>();
  return system_;
}

// Fields that are absent keep the values already set, and a missing or null controller leaves the
// current one running.
void Animator::Deserialize(const JsonNode& f, LoadContext& ctx) {
  if (f.Has("controller") && !f["controller"].IsNull()) {
    std::string path = f["controller"].AsString();
    auto c = ctx.resources().Load<AnimatorController>(path);
    if (!c) f["controller"].Fail("an animator controller at \"" + path + "\"");
    set_controller(c);
  }
  speed = f.GetFloat("speed", speed);
  std::string mode = f.GetString("updateMode", unscaledTime ? "unscaled" : "normal");
  if (mode != "normal" && mode != "unscaled") f["updateMode"].Fail("\"normal\" or \"unscaled\"");
  unscaledTime = mode == "unscaled";
}

void Animator::OnEnable() {
  if (AnimationSystem* s = system()) s->Add(this);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(this);
}

// Restarts every layer in its default state and clears all triggers. Binding is left to the next
// EnsureBound, which takes the bones' pose at that moment as the rest pose. A null controller
// leaves no layers, so Advance returns at once.
void Animator::set_controller(std::shared_ptr<AnimatorController> c) {
  controller_ = std::move(c);
  layers_.clear();
  triggers_.clear();
  bindings_.clear();
  clipBindings_.clear();
  bound_ = false;
  if (!controller_) return;
  for (const AnimatorLayer& l : controller_->layers) {
    LayerRun run;
    run.state = l.defaultState;
    run.prevTime = kEntered;
    run.weight = l.defaultWeight;
    layers_.push_back(run);
  }
  triggers_.assign(controller_->triggers.size(), 0);
}

bool Animator::SetTrigger(const std::string& name) {
  int i = controller_ ? controller_->FindTrigger(name) : -1;
  if (i < 0) return false;
  triggers_[static_cast<size_t>(i)] = 1;
  return true;
}

void Animator::ResetTrigger(const std::string& name) {
  int i = controller_ ? controller_->FindTrigger(name) : -1;
  if (i >= 0) triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::GetTrigger(const std::string& name) const {
  int i = controller_ ? controller_->FindTrigger(name) : -1;
  return i >= 0 && triggers_[static_cast<size_t>(i)];
}

bool Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!controller_) return false;
  for (int li = 0; li < layerCount(); ++li) {
    if (layer >= 0 && li != layer) continue;
    const AnimatorLayer& L = controller_->layers[static_cast<size_t>(li)];
    int s = L.FindState(state);
    if (s < 0) continue;
    LayerRun& run = layers_[static_cast<size_t>(li)];
    run.state = s;
    run.time = normalizedTime * StateLength(L.states[static_cast<size_t>(s)]);
    // Starting just short of the target lets an event placed exactly there still fire, while
    // earlier ones are skipped: a jump to 0.5 in a 2 s clip sets time 1.0 and prevTime 0.999999,
    // so an event at 1.0 is ahead and one at 0.4 is behind.
    run.prevTime = run.time + kEntered;
    run.next = -1;
    run.fade = run.fadeDuration = 0;
    return true;
  }
  return false;
}

int Animator::GetLayerIndex(const std::string& name) const { return controller_ ? controller_->FindLayer(name) : -1; }

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;  // the base layer is always at full weight
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

// During a cross-fade this reports the source state, since run.state changes only when the fade
// ends or is interrupted. A layer out of range gives a default StateInfo with an empty name.
Animator::StateInfo Animator::GetCurrentStateInfo(int layer) const {
  StateInfo info;
  if (layer < 0 || layer >= layerCount()) return info;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
  info.name = s.name;
  info.length = StateLength(s);
  info.loop = s.clip && s.clip->loop;
  info.normalizedTime = info.length > 0 ? static_cast<float>(run.time / info.length) : static_cast<float>(run.time);
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

std::string Animator::currentState(int layer) const { return GetCurrentStateInfo(layer).name; }

// ---- binding ---------------------------------------------------------------------------

const std::vector<int>& Animator::BindingsOf(const AnimationClip* clip) {
  // The result holds one index into bindings_ per channel of the clip. Clips that animate the same
  // property of the same bone share a binding, which is what lets states and layers blend. The
  // cache also keeps the missing-bone warning from repeating every frame.
  auto it = clipBindings_.find(clip);
  if (it != clipBindings_.end()) return it->second;
  std::vector<int> ids;
  for (const AnimationChannel& ch : clip->channels) {
    Transform* bone = ch.path.empty() ? transform() : transform()->Find(ch.path);
    int found = -1;
    for (size_t i = 0; i < bindings_.size(); ++i)
      if (bindings_[i].bone.get() == bone && bindings_[i].property == ch.property) found = static_cast<int>(i);
    // The rest pose is read only when a binding is created, before Compose has written to that
    // property through it.
    if (found < 0 && bone) {
      Binding b{bone, ch.property, {}, {}, {}, {}, false};
      if (ch.property == AnimProperty::Position) b.restVector = bone->localPosition();
      else if (ch.property == AnimProperty::Scale) b.restVector = bone->localScale();
      else b.restRotation = bone->localRotation();
      bindings_.push_back(b);
      found = static_cast<int>(bindings_.size()) - 1;
    }
    if (!bone) world().log().Warning("animator on \"" + gameObject()->name() + "\": clip \"" + clip->name +
                                     "\" animates \"" + ch.path + "\", which the rig does not have");
    ids.push_back(found);  // -1 keeps channel order aligned
  }
  return clipBindings_.emplace(clip, std::move(ids)).first->second;
}

void Animator::EnsureBound() {
  if (bound_ || !controller_) return;
  bound_ = true;
  // Every clip of every layer is bound up front, so Sample later finds its clip in the cache. A
  // binding added after the scratch arrays are sized below would index past their end.
  for (size_t li = 0; li < controller_->layers.size(); ++li)
    for (const AnimatorState& s : controller_->layers[li].states)
      if (s.clip)
        for (int id : BindingsOf(s.clip.get()))
          if (id >= 0 && li == 0) bindings_[static_cast<size_t>(id)].baseLayer = true;
  presentA_.assign(bindings_.size(), 0);
  presentB_.assign(bindings_.size(), 0);
  valueA_.assign(bindings_.size(), {});
  valueB_.assign(bindings_.size(), {});
}

// The order matters because EnsureBound reads the rest pose from the bones again: a bone resting
// at x = 0 but animated to x = 5 would otherwise get 5 as its new rest. Bones that no longer exist
// are skipped.
void Animator::Rebind() {
  // Put the old rig back at rest before letting go of it.
  for (Binding& b : bindings_) {
    Transform* t = b.bone.get();
    if (!t) continue;
    if (b.property == AnimProperty::Position) t->SetLocalPosition(b.restVector);
    else if (b.property == AnimProperty::Scale) t->SetLocalScale(b.restVector);
    else t->SetLocalRotation(b.restRotation);
  }
  bindings_.clear();
  clipBindings_.clear();
  bound_ = false;
  EnsureBound();
}

// ---- stepping --------------------------------------------------------------------------

void Animator::StartTransition(int li, int to, float duration) {
  LayerRun& run = layers_[static_cast<size_t>(li)];
  if (run.next >= 0) {  // interrupting a cross-fade: the state faded toward becomes the source
    run.state = run.next;
    run.time = run.nextTime;
    run.prevTime = run.nextPrevTime;
    run.next = -1;
  }
  // No fade means a hard cut: the state is replaced at once and next stays -1, so a running fade
  // has a duration above zero.
  if (duration <= 0) {
    run.state = to;
    run.time = 0;
    run.prevTime = kEntered;
    run.fade = run.fadeDuration = 0;
    return;
  }
  run.next = to;
  run.nextTime = 0;
  run.nextPrevTime = kEntered;
  run.fade = 0;
  run.fadeDuration = duration;
}

// Takes at most one transition per layer and step, the first in list order whose conditions hold.
// Triggers are shared by the layers, so one used by layer 0 is already cleared when layer 1 is
// checked in the same Advance.
void Animator::CheckTransitions(int li) {
  const AnimatorLayer& L = controller_->layers[static_cast<size_t>(li)];
  LayerRun& run = layers_[static_cast<size_t>(li)];
  for (const AnimatorTransition& tr : L.transitions) {
    bool any = tr.from < 0;
    if (!any && (run.next >= 0 || tr.from != run.state)) continue;
    int trig = tr.trigger.empty() ? -1 : controller_->FindTrigger(tr.trigger);
    if (trig >= 0 && !triggers_[static_cast<size_t>(trig)]) continue;
    // Tested against the clock before this step moves it. With a 2 s clip, exitTime 0.9 is met
    // from time 1.8 on, and stays met in later loops because the clock does not wrap. The small
    // tolerance absorbs rounding.
    if (tr.exitTime >= 0) {
      const AnimatorState& s = L.states[static_cast<size_t>(run.state)];
      float len = StateLength(s);
      double norm = len > 0 ? run.time / len : run.time;
      if (norm + 1e-6 < tr.exitTime) continue;
    }
    if (trig >= 0) triggers_[static_cast<size_t>(trig)] = 0;
    // While a fade runs, the state it leads to counts as the one playing, so repeating the trigger
    // does not restart that fade.
    int playing = run.next >= 0 ? run.next : run.state;
    if (any && tr.to == playing && !tr.canTransitionToSelf) return;  // used up, nothing to do
    StartTransition(li, tr.to, tr.duration);
    return;
  }
}

// The window excludes from and includes to, so an event exactly on the border of two steps belongs
// to the earlier one. A clock that stands still or runs backwards collects nothing.
void Animator::CollectEvents(const AnimationClip* clip, double from, double to,
                             std::vector<PendingEvent>& out) const {
  if (!clip || clip->events.empty() || to <= from) return;
  double len = clip->length;
  if (!clip->loop || len <= 0) {
    for (const AnimationEvent& e : clip->events)
      if (from < e.time && e.time <= to + 1e-6) out.push_back({e.name});
    return;
  }
  // The clock does not wrap, so each loop k shifts the event times by k lengths. With length 1 and
  // an event at 0.25, a step from 0.9 to 1.3 covers k = 0 and 1 and fires once, at 1.25. A step
  // from 0 to 50.5 is cut to k = 47 to 50 and fires four times.
  long k0 = static_cast<long>(std::floor(from / len)), k1 = static_cast<long>(std::floor(to / len));
  k0 = std::max(k0, k1 - 3);  // a huge step does not replay dozens of loops
  for (long k = k0; k <= k1; ++k)
    for (const AnimationEvent& e : clip->events) {
      double t = e.time + static_cast<double>(k) * len;
      if (from < t && t <= to + 1e-6) out.push_back({e.name});
    }
}

void Animator::Sample(const AnimationClip* clip, double stateTime, std::vector<uint8_t>& present,
                      std::vector<Vector3>& out) {
  // Flags are cleared even for a null clip, because the arrays still hold the previous layer's
  // results. Entries in out are meaningful only where present is 1.
  std::fill(present.begin(), present.end(), 0);
  if (!clip) return;
  double len = clip->length;
  // A looping clip wraps, so time 5 in a 2 s clip samples at 1; a finished clip that does not loop
  // holds its last pose. Negative times sample at 0, since fmod would keep the sign.
  double t = len <= 0 ? 0 : (clip->loop ? std::fmod(std::max(0.0, stateTime), len) : std::clamp(stateTime, 0.0, len));
  const std::vector<int>& ids = BindingsOf(clip);
  for (size_t c = 0; c < clip->channels.size(); ++c) {
    int id = ids[c];
    if (id < 0) continue;
    present[static_cast<size_t>(id)] = 1;
    out[static_cast<size_t>(id)] = clip->channels[c].curve.Evaluate(static_cast<float>(t));
  }
}

void Animator::Compose() {
  // Each step starts from rest, so a bone that no current state animates returns there. Every
  // bound property is written below, which overwrites changes made to it elsewhere since the last
  // step.
  for (Binding& b : bindings_) {
    b.vec = b.restVector;
    b.rot = b.restRotation;
  }
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& run = layers_[li];
    float w = li == 0 ? 1.0f : run.weight;
    if (w <= 0) continue;
    const AnimatorLayer& L = controller_->layers[li];
    const AnimationClip* a = L.states[static_cast<size_t>(run.state)].clip.get();
    const AnimationClip* b = run.next >= 0 ? L.states[static_cast<size_t>(run.next)].clip.get() : nullptr;
    bool fading = run.next >= 0;
    float blend = fading && run.fadeDuration > 0 ? std::clamp(run.fade / run.fadeDuration, 0.0f, 1.0f) : 0.0f;
    Sample(a, run.time, presentA_, valueA_);
    if (fading) Sample(b, run.nextTime, presentB_, valueB_);
    else std::fill(presentB_.begin(), presentB_.end(), 0);
    for (size_t i = 0; i < bindings_.size(); ++i) {
      bool pa = presentA_[i], pb = presentB_[i];
      if (!pa && !pb) continue;
      Binding& bd = bindings_[i];
      bool rotation = bd.property == AnimProperty::Rotation;
      // Values of each side; a side that does not animate the bone contributes its rest
      // pose on the base layer and nothing on an override layer.
      float presence;
      Vector3 v;
      Quaternion q;
      auto sideVec = [&](bool p, const Vector3& val) { return p ? val : bd.restVector; };
      auto sideRot = [&](bool p, const Vector3& val) { return p ? Quaternion::Euler(val) : bd.restRotation; };
      // On an override layer with only one side present there is no second pose to blend with, so
      // the cases below scale that side's influence instead and let the lower layers show through.
      if (li == 0 || (pa && pb)) {
        presence = 1;
        if (rotation) q = fading ? Quaternion::Slerp(sideRot(pa, valueA_[i]), sideRot(pb, valueB_[i]), blend) : sideRot(pa, valueA_[i]);
        else v = fading ? Vector3::Lerp(sideVec(pa, valueA_[i]), sideVec(pb, valueB_[i]), blend) : sideVec(pa, valueA_[i]);
      } else if (pa) {
        // The influence fades out with the source: at layer weight 0.5 and blend 0.25, presence is
        // 0.75 and k is 0.375, so the bone goes 37.5% of the way from the lower layers' pose to
        // the clip's.
        presence = fading ? 1.0f - blend : 1.0f;
        if (rotation) q = Quaternion::Euler(valueA_[i]);
        else v = valueA_[i];
      } else {
        presence = blend;
        if (rotation) q = Quaternion::Euler(valueB_[i]);
        else v = valueB_[i];
      }
      // The base layer always has k = 1 and replaces the rest pose outright; lower values pull
      // from what the layers below have composed.
      float k = w * presence;
      if (rotation) bd.rot = k >= 1.0f ? q : Quaternion::Slerp(bd.rot, q, k);
      else bd.vec = k >= 1.0f ? v : Vector3::Lerp(bd.vec, v, k);
    }
  }
  // One batch: a skeleton's bones are marked changed in one walk, not one walk a bone.
  for (Binding& b : bindings_) {
    Transform* t = b.bone.get();
    if (!t) continue;
    switch (b.property) {
      case AnimProperty::Position: pose_.SetLocalPosition(t, b.vec); break;
      case AnimProperty::Scale: pose_.SetLocalScale(t, b.vec); break;
      case AnimProperty::Rotation: pose_.SetLocalRotation(t, b.rot); break;
    }
  }
  pose_.Commit();
}

void Animator::Advance(float dt) {
  if (!controller_ || layers_.empty()) return;
  EnsureBound();
  double step = static_cast<double>(dt) * speed;
  std::vector<PendingEvent> events;
  for (size_t li = 0; li < layers_.size(); ++li) {
    CheckTransitions(static_cast<int>(li));
    LayerRun& run = layers_[li];
    const AnimatorLayer& L = controller_->layers[li];
    const AnimatorState& cur = L.states[static_cast<size_t>(run.state)];
    double from = run.prevTime;
    run.time += step * cur.speed;
    // A silent layer still moves its clocks, so its events are dropped rather than saved up for
    // when its weight rises.
    bool heard = li == 0 || run.weight > 0;
    if (heard) CollectEvents(cur.clip.get(), from, run.time, events);
    run.prevTime = run.time;
    if (run.next >= 0) {
      const AnimatorState& nx = L.states[static_cast<size_t>(run.next)];
      double nfrom = run.nextPrevTime;
      run.nextTime += step * nx.speed;
      if (heard) CollectEvents(nx.clip.get(), nfrom, run.nextTime, events);
      run.nextPrevTime = run.nextTime;
      // Fades follow the animator's speed but not the states' own: at speed 2 and dt 0.1, a 0.4 s
      // fade takes two steps.
      run.fade += static_cast<float>(step);
      if (run.fade >= run.fadeDuration) {
        // The target keeps its clock and goes on without restarting. Setting prevTime to that
        // clock stops the events collected just above from being collected again next step.
        run.state = run.next;
        run.time = run.nextTime;
        run.prevTime = run.time;
        run.next = -1;
        run.fade = run.fadeDuration = 0;
      }
    }
  }
  Compose();
  if (events.empty()) return;
  // Handlers may change this animator or deactivate the object; stop when it goes.
  std::vector<AnimationEventHandler*> handlers;
  for (auto& c : gameObject()->components())
    if (auto* h = dynamic_cast<AnimationEventHandler*>(c.get())) handlers.push_back(h);
  // Checked after each handler call, since touching a member once the animator is gone would be
  // invalid. Disabling it lets the current event finish but discards the ones after it.
  Ref<Animator> self(this);
  for (const PendingEvent& e : events) {
    if (!self || !isActiveAndEnabled()) return;
    for (AnimationEventHandler* h : handlers) {
      auto* b = dynamic_cast<Behaviour*>(h);
      if (b && !b->isActiveAndEnabled()) continue;
      world().Guard(b, "animation event '" + e.name + "'", [&] { h->OnAnimationEvent(e.name); });
      if (!self) return;
    }
    if (onEvent) {
      // Called through a copy, so a callback that reassigns onEvent or destroys the animator does
      // not destroy the function while it is running.
      auto fn = onEvent;
      world().Guard(this, "animation event '" + e.name + "'", [&] { fn(e.name); });
    }
  }
}

}  // namespace eng
