/*
 * Computes the safe area from edge insets, filters web links and implements the headless backend,
 * whose clock moves one step per presented frame.
 */
#include "engine/core/Platform.h"

#include "engine/core/World.h"

namespace eng {

Rect Platform::SafeArea() const {
  Vector2 screen = ScreenSize();
  float w = screen.x - insetLeft_ - insetRight_;
  float h = screen.y - insetBottom_ - insetTop_;
  // Insets wider than the screen collapse the area to its middle: 800 and 600 on a width of 1280
  // give w = -120, so x is 640 and the width 0.
  float x = w < 0 ? screen.x * 0.5f : insetLeft_;
  float y = h < 0 ? screen.y * 0.5f : insetBottom_;
  return {x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
}

void Platform::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  insetLeft_ = left < 0 ? 0 : left;
  insetBottom_ = bottom < 0 ? 0 : bottom;
  insetRight_ = right < 0 ? 0 : right;
  insetTop_ = top < 0 ? 0 : top;
}

void HeadlessPlatform::Present(World&) { AdvanceClock(); }

bool HeadlessPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  if (error) *error = "running headless: nothing is drawn, so no screenshot was written to " + path;
  return false;
}

bool IsWebUrl(std::string_view url) {
  auto starts = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
  size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7f) return false;
  return true;
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
  if (!IsWebUrl(url)) return false;
  lastUrl_ = url;
  return true;
}

}  // namespace eng
