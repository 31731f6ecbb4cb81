#pragma once
// The three stacked layers of the UI canvas. The value is also the index into the screen
// manager's per-layer lists; Top draws above Popup, which draws above Menu.
namespace API::UI {

enum class UILayer : int { Menu = 0, Popup = 1, Top = 2 };

inline constexpr int kUILayerCount = 3;
inline constexpr const char* kUILayerNames[kUILayerCount] = {"Menu", "Popup", "Top"};

}  // namespace API::UI
