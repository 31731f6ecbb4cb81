#pragma once
namespace API::UI {

// The screen-shape class the canvas scaler is chosen from.
enum class DeviceType : int { Normal = 0, Long = 1, Tablet = 2 };

}  // namespace API::UI
