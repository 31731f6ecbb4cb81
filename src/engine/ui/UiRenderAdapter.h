#pragma once
// Hands the UI's draw list to the renderer's 2D path (a screen pass drawn after the scene).
namespace eng {

class World;
class UiSystem;

// Installs the pass now when the renderer is there, else on the first frame it is.
void InstallUiRenderAdapter(World& world, UiSystem& ui);

}  // namespace eng
