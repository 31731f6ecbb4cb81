#pragma once
// The match controls: the move pad, the camera drag area and the router between them.
namespace eng {
class World;
}

void RegisterGameInputModule(eng::World& world);
