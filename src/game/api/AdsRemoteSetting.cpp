/*
 * Turns the ad settings into one flat JSON text and back, and reads the ad ids from an authored
 * node. FromJson parses the text and hands the root to FromNode, which takes the members one by
 * one through two strict readers. A bad value makes those readers throw; FromJson turns that into
 * an empty result with a reason, while a direct caller of FromNode gets the exception.
 */
#include "game/api/AdsRemoteSetting.h"

#include <cmath>

#include "engine/core/Json.h"
#include "game/api/AdsIdSetting.h"

namespace API::Ads {

namespace {

// Absent and wrong are kept apart: a missing member gives def, but a number or text in place of
// true or false goes to Fail instead of being converted.
bool Bool(const eng::JsonNode& o, const char* key, bool def) {
  eng::JsonNode n = o[key];
  if (n.IsMissing()) return def;
  if (!n.IsBool()) n.Fail("true or false");
  return n.AsBool();
}

int NonNegativeInt(const eng::JsonNode& o, const char* key, int def, int max = 1 << 30) {
  eng::JsonNode n = o[key];
  if (n.IsMissing()) return def;
  if (!n.IsNumber()) n.Fail("a whole number, 0 or more");
  double v = n.AsDouble();
  // The floor test refuses 2.5 and also NaN, which is unequal to itself, while 3.0 passes as 3.
  // The default limit, 1 << 30 or 1073741824, fits an int, so the cast below cannot overflow.
  if (v != std::floor(v) || v < 0 || v > max) n.Fail("a whole number from 0 to " + std::to_string(max) + ", found " + n.Dump());
  return static_cast<int>(v);
}

const char* B(bool b) { return b ? "true" : "false"; }

}  // namespace

// The member names must match those FromNode reads; a name changed on one side only would be
// ignored there and the member would fall back to its default.
std::string AdsRemoteSetting::ToJson() const {
  return std::string("{\"IsUseAppOpenAd\":") + B(IsUseAppOpenAd) + ",\"IsShowBanner\":" + B(IsShowBanner) +
         ",\"IsBannerInStart\":" + B(IsBannerInStart) + ",\"BannerColor\":" + std::to_string(int(BannerColor)) +
         ",\"MaxClickBanner\":" + std::to_string(MaxClickBanner) + ",\"IsRefocusShowAds\":" + B(IsRefocusShowAds) +
         ",\"TimeBetweenRefocusShow\":" + std::to_string(TimeBetweenRefocusShow) +
         ",\"TimeBetweenShowFull\":" + std::to_string(TimeBetweenShowFull) +
         ",\"MaxClickFull\":" + std::to_string(MaxClickFull) + ",\"MaxClickVideo\":" + std::to_string(MaxClickVideo) + "}";
}

AdsRemoteSetting AdsRemoteSetting::FromNode(const eng::JsonNode& o) {
  if (!o.IsObject()) o.Fail("a JSON object of ad settings");
  // Each default passed below is the new record's own starting value, so the defaults are written
  // in the header alone.
  AdsRemoteSetting s;
  s.IsUseAppOpenAd = Bool(o, "IsUseAppOpenAd", s.IsUseAppOpenAd);
  s.IsShowBanner = Bool(o, "IsShowBanner", s.IsShowBanner);
  s.IsBannerInStart = Bool(o, "IsBannerInStart", s.IsBannerInStart);
  // The type is fully qualified because inside this struct the plain name means the member.
  s.BannerColor = static_cast<API::Ads::BannerColor>(NonNegativeInt(o, "BannerColor", int(s.BannerColor), 1));
  s.MaxClickBanner = NonNegativeInt(o, "MaxClickBanner", s.MaxClickBanner);
  s.IsRefocusShowAds = Bool(o, "IsRefocusShowAds", s.IsRefocusShowAds);
  s.TimeBetweenRefocusShow = NonNegativeInt(o, "TimeBetweenRefocusShow", s.TimeBetweenRefocusShow);
  s.TimeBetweenShowFull = NonNegativeInt(o, "TimeBetweenShowFull", s.TimeBetweenShowFull);
  s.MaxClickFull = NonNegativeInt(o, "MaxClickFull", s.MaxClickFull);
  s.MaxClickVideo = NonNegativeInt(o, "MaxClickVideo", s.MaxClickVideo);
  return s;
}

std::optional<AdsRemoteSetting> AdsRemoteSetting::FromJson(const std::string& text, std::string* why) {
  std::string err;
  auto doc = eng::JsonDocument::TryParse(text, "AdsSetting", &err);
  if (!doc) {
    if (why) *why = err;
    return std::nullopt;
  }
  try {
    return FromNode(doc->root());
  } catch (const eng::ContentError& e) {
    if (why) *why = e.what();
    return std::nullopt;
  }
}

AdsIdSetting AdsIdSetting::FromNode(const eng::JsonNode& o) {
  AdsIdSetting s;
  // Having no node is valid here and gives five empty ids; a node that is present must be an
  // object.
  if (o.IsMissing()) return s;
  if (!o.IsObject()) o.Fail("an object of SDK key and ad-unit ids");
  s.SDK_KEY_APPLOVIN = o.GetString("SDK_KEY_APPLOVIN", "");
  s.BANNER_ID_APPLOVIN = o.GetString("BANNER_ID_APPLOVIN", "");
  s.FULL_ID_APPLOVIN = o.GetString("FULL_ID_APPLOVIN", "");
  s.REWARD_ID_APPLOVIN = o.GetString("REWARD_ID_APPLOVIN", "");
  s.AOA_ID_APPLOVIN = o.GetString("AOA_ID_APPLOVIN", "");
  return s;
}

}  // namespace API::Ads
