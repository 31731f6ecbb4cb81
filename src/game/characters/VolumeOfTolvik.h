#pragma once
// The component behind a collider reported by a trigger event, for the room bookkeeping.
#include "engine/core/Component.h"

#if __has_include("engine/physics/Collider.h")
#include "engine/physics/Collider.h"
inline eng::Component* VolumeOfTolvik(eng::Collider* c) { return c; }
#else
namespace eng {
class Collider;
}
// No collider type in this build: trigger events cannot reach a room.
inline eng::Component* VolumeOfTolvik(eng::Collider*) { return nullptr; }
#endif
