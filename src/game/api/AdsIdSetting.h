#pragma once
// The SDK key and ad-unit ids of one platform, as authored on the ad manager. An empty
// SDK key means the SDK is never initialised. None of them is written to the log in full.
#include <string>

namespace eng {
class JsonNode;
}

namespace API::Ads {

struct AdsIdSetting {
  std::string SDK_KEY_APPLOVIN;
  std::string BANNER_ID_APPLOVIN;
  std::string FULL_ID_APPLOVIN;
  std::string REWARD_ID_APPLOVIN;
  std::string AOA_ID_APPLOVIN;

  // Reads the authored members (absent ones stay empty); ContentError on a non-text value.
  static AdsIdSetting FromNode(const eng::JsonNode& node);
};

}  // namespace API::Ads
