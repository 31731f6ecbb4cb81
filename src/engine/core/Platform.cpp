#include "engine/core/Platform.h"

#include "engine/core/World.h"

namespace eng {

void HeadlessPlatform::Present(World&) { AdvanceClock(); }

bool HeadlessPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  if (error) *error = "running headless: nothing is drawn, so no screenshot was written to " + path;
  return false;
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
  lastUrl_ = url;
  return true;
}

}  // namespace eng
