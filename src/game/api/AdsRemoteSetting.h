#pragma once
// The ad pacing and caps in force: authored per platform, stored under "AdsSetting" and
// replaced by the remote configuration. Stored and remote form: one flat JSON object with
// the members below, in this order, e.g.
//   {"IsUseAppOpenAd":false,"IsShowBanner":true,"IsBannerInStart":true,"BannerColor":0,
//    "MaxClickBanner":3,"IsRefocusShowAds":true,"TimeBetweenRefocusShow":5,
//    "TimeBetweenShowFull":20,"MaxClickFull":3,"MaxClickVideo":3}
#include <optional>
#include <string>

#include "game/api/BannerColor.h"

namespace eng {
class JsonNode;
}

namespace API::Ads {

struct AdsRemoteSetting {
  bool IsUseAppOpenAd = false;
  bool IsShowBanner = false;
  bool IsBannerInStart = false;
  API::Ads::BannerColor BannerColor = API::Ads::BannerColor::Black;
  int MaxClickBanner = 3;
  bool IsRefocusShowAds = true;
  int TimeBetweenRefocusShow = 5;  // seconds of wall-clock time
  int TimeBetweenShowFull = 20;    // seconds of game time
  int MaxClickFull = 3;
  int MaxClickVideo = 3;

  std::string ToJson() const;
  // Parses the stored / remote form. Members that are absent keep the defaults of a new
  // record; unknown members are ignored. Null, with *why naming the member and what was
  // expected, for text that is not a JSON object, a member of the wrong type, a colour
  // other than 0 or 1, or a negative interval or cap.
  static std::optional<AdsRemoteSetting> FromJson(const std::string& text, std::string* why);
  // The same over a parsed node (authored records); throws eng::ContentError.
  static AdsRemoteSetting FromNode(const eng::JsonNode& node);

  bool operator==(const AdsRemoteSetting&) const = default;
};

}  // namespace API::Ads
