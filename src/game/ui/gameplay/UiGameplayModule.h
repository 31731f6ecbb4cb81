#pragma once
// The gameplay HUD, the role popup and the plain end-of-match popup.
namespace eng {
class World;
}
void RegisterGameUiGameplayModule(eng::World& world);
