#pragma once

namespace API::Ads {

// What shows behind the banner strip.
enum class BannerColor { Black = 0, NoColor = 1 };

}  // namespace API::Ads
