/*
 * Looks up states, layers and triggers by name and builds a controller from JSON. FromJson turns
 * the names in transitions into state indices, which is why a layer's states are read before its
 * default state and transitions. The position of a name in triggers is its identity at run time:
 * Animator keeps its flags in the same order. Bad input is reported on the node that holds it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Json.h"
#include "engine/core/Resources.h"

namespace eng {

int AnimatorLayer::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(const std::string& layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindTrigger(const std::string& trigger) const {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i] == trigger) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const JsonNode& root, Resources& resources,
                                                                 const std::string& name) {
  if (!root.IsObject()) root.Fail("an animator controller object");
  auto ctl = std::make_shared<AnimatorController>();
  ctl->name = name;
  JsonNode layers = root["layers"];
  if (!layers.IsArray() || layers.size() == 0) layers.Fail("a non-empty array of layers");
  // Names are stored once, so each trigger has a single index. Empty names are left out because an
  // empty trigger on a transition means that none is needed.
  auto addTrigger = [&](const std::string& t) {
    if (!t.empty() && ctl->FindTrigger(t) < 0) ctl->triggers.push_back(t);
  };
  JsonNode declared = root["triggers"];
  for (size_t i = 0; i < declared.size(); ++i) addTrigger(declared[i].AsString());

  for (size_t li = 0; li < layers.size(); ++li) {
    JsonNode l = layers[li];
    AnimatorLayer layer;
    layer.name = l.GetString("name", li == 0 ? "Base" : "Layer" + std::to_string(li));
    // A weight given for layer 0 is ignored, since the base layer plays at full weight.
    layer.defaultWeight = li == 0 ? 1.0f : l.GetFloat("weight", 0.0f);
    JsonNode states = l["states"];
    if (!states.IsArray() || states.size() == 0) states.Fail("a non-empty array of states");
    for (size_t si = 0; si < states.size(); ++si) {
      JsonNode s = states[si];
      AnimatorState st;
      st.name = s["name"].AsString();
      // FindState returns the first match, so a second state of the same name could not be
      // reached.
      if (layer.FindState(st.name) >= 0) s["name"].Fail("a state name not used before in this layer");
      st.speed = s.GetFloat("speed", 1.0f);
      JsonNode c = s["clip"];
      if (c.IsString()) {
        std::string path = c.AsString();
        // Without a registered clip loader the file is parsed here, and this state gets a clip of
        // its own.
        if (resources.HasLoader<AnimationClip>()) {
          st.clip = resources.Load<AnimationClip>(path);  // shared with other controllers
          if (!st.clip) c.Fail("a loadable animation clip at \"" + path + "\"");
        } else {
          st.clip = AnimationClip::FromJson(resources.LoadJson(path)->root(), path);
        }
      } else if (c.IsObject()) {
        st.clip = AnimationClip::FromJson(c, st.name);
      } else if (!c.IsNull()) {
        c.Fail("a clip resource path, an inline clip or null");
      }
      layer.states.push_back(std::move(st));
    }
    std::string def = l.GetString("defaultState", layer.states.front().name);
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) l["defaultState"].Fail("the name of a state of this layer");

    JsonNode trans = l["transitions"];
    std::vector<AnimatorTransition> any, specific;
    for (size_t ti = 0; ti < trans.size(); ++ti) {
      JsonNode t = trans[ti];
      AnimatorTransition tr;
      std::string from = t.GetString("from", "Any");
      // "Any" is reserved: a state with that name cannot be the source of a transition.
      tr.from = from == "Any" ? -1 : layer.FindState(from);
      if (from != "Any" && tr.from < 0) t["from"].Fail("\"Any\" or a state of this layer");
      tr.to = layer.FindState(t["to"].AsString());
      if (tr.to < 0) t["to"].Fail("a state of this layer");
      tr.trigger = t.GetString("trigger", "");
      tr.exitTime = t.GetFloat("exitTime", -1.0f);
      tr.duration = std::max(0.0f, t.GetFloat("duration", 0.1f));
      tr.canTransitionToSelf = t.GetBool("canTransitionToSelf", false);
      // With neither condition the transition would be taken as soon as its source state was
      // checked.
      if (tr.trigger.empty() && tr.exitTime < 0) t.Fail("a transition with a trigger, an exitTime or both");
      if (tr.from < 0 && tr.trigger.empty()) t.Fail("a trigger on an any-state transition");
      addTrigger(tr.trigger);
      (tr.from < 0 ? any : specific).push_back(tr);
    }
    // Animator takes the first transition that matches, so any-state ones go in front; file order
    // is kept within each group. Idle to Run, Any to Hit, Any to Die becomes Hit, Die, Run.
    layer.transitions = std::move(any);
    layer.transitions.insert(layer.transitions.end(), specific.begin(), specific.end());
    ctl->layers.push_back(std::move(layer));
  }
  return ctl;
}

}  // namespace eng
