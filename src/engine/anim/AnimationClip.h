#pragma once
// A clip animates the local position, rotation (Euler degrees, interpolated as angles so
// a key may turn past 180°) or scale of named bones of a rig, and carries named events
// at clip times. Bones are paths below the animated object ("Body/ArmR"; "" is the object
// itself). The file format is in docs/ANIMATION.md.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace eng {

class JsonNode;

enum class AnimProperty { Position, Rotation, Scale };

struct AnimationEvent {
  float time = 0;
  std::string name;
};

struct AnimationChannel {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  KeyedVector3 curve;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;  // seconds; at least the last key
  bool loop = false;
  std::vector<AnimationChannel> channels;
  std::vector<AnimationEvent> events;  // sorted by time

  // Throws ContentError naming the file and the JSON path on bad input.
  static std::shared_ptr<AnimationClip> FromJson(const JsonNode& root, const std::string& name);
};

}  // namespace eng
