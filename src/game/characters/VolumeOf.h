#pragma once
// The component behind a collider reported by a trigger event, for the room bookkeeping.
#include "engine/physics/Collider.h"

inline eng::Component* VolumeOf(eng::Collider* c) { return c; }
