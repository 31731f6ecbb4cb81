#pragma once
namespace eng {
class World;
}

// Registers the screen framework's component types (CanvasManager, PopupEffectControllerTolvik,
// SamplePopupController, UIStyleLabel)
// so scene and template files can create them by name.
void RegisterGameUiFrameworkModule(eng::World& world);
