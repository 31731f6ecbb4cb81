/*
 * Builds an animation clip from its JSON tree, checking as it reads. Channels come first, each
 * with its property, interpolation and keys, then the events; the latest time seen in both decides
 * the shortest length the clip may have. Bad input is reported through Fail on the node concerned,
 * and the code after each check relies on Fail not returning.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"

namespace eng {

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const JsonNode& root, const std::string& name) {
  if (!root.IsObject()) root.Fail("an animation clip object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = root.GetString("name", name);
  clip->loop = root.GetBool("loop", false);
  float lastKey = 0;
  JsonNode channels = root["channels"];
  if (!channels.IsMissing() && !channels.IsArray()) channels.Fail("an array of channels");
  for (size_t i = 0; i < channels.size(); ++i) {
    JsonNode c = channels[i];
    AnimationChannel ch;
    ch.path = c.GetString("path", "");
    std::string prop = c["property"].AsString();
    if (prop == "position") ch.property = AnimProperty::Position;
    else if (prop == "rotation") ch.property = AnimProperty::Rotation;
    else if (prop == "scale") ch.property = AnimProperty::Scale;
    else c["property"].Fail("\"position\", \"rotation\" or \"scale\"");
    std::string interp = c.GetString("interpolation", "linear");
    if (interp == "linear") ch.curve.interpolation = Interpolation::Linear;
    else if (interp == "smooth") ch.curve.interpolation = Interpolation::Smooth;
    else if (interp == "step") ch.curve.interpolation = Interpolation::Step;
    else c["interpolation"].Fail("\"linear\", \"smooth\" or \"step\"");
    JsonNode keys = c["keys"];
    if (!keys.IsArray() || keys.size() == 0) keys.Fail("a non-empty array of [time, [x, y, z]] keys");
    for (size_t k = 0; k < keys.size(); ++k) {
      JsonNode key = keys[k];
      if (!key.IsArray() || key.size() != 2) key.Fail("[time, [x, y, z]]");
      float t = key[0].AsFloat();
      if (!std::isfinite(t) || t < 0) key[0].Fail("a time of 0 or more");
      // Equal times pass, so two keys at one time can make a jump. A step back is refused because
      // evaluating the curve does a binary search over these times.
      if (!ch.curve.times.empty() && t < ch.curve.times.back()) key[0].Fail("key times in increasing order");
      ch.curve.times.push_back(t);
      ch.curve.values.push_back(key[1].AsVector3());
      lastKey = std::max(lastKey, t);
    }
    clip->channels.push_back(std::move(ch));
  }
  JsonNode events = root["events"];
  if (!events.IsMissing() && !events.IsArray()) events.Fail("an array of events");
  for (size_t i = 0; i < events.size(); ++i) {
    JsonNode e = events[i];
    AnimationEvent ev;
    ev.time = e["time"].AsFloat();
    ev.name = e["name"].AsString();
    if (ev.time < 0) e["time"].Fail("a time of 0 or more");
    clip->events.push_back(std::move(ev));
  }
  // The file may list events in any order; the stable sort keeps those with the same time in file
  // order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  float eventEnd = clip->events.empty() ? 0.0f : clip->events.back().time;
  // Without a given length the clip ends at its last key or event: keys up to 1.0 and an event at
  // 1.5 give 1.5. A longer length is accepted, a shorter one refused.
  clip->length = root.GetFloat("length", std::max(lastKey, eventEnd));
  if (clip->length < std::max(lastKey, eventEnd)) root["length"].Fail("a length covering every key and event");
  return clip;
}

}  // namespace eng
