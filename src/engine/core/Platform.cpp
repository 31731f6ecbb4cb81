#include "engine/core/Platform.h"

#include "engine/core/World.h"

namespace eng {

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
