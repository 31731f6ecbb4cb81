// The ad settings record: its stored and remote text, and what happens to bad text.
#include "AdsTestSupport.h"
#include "game/api/RemoteConfigSource.h"

namespace {

using namespace adstest;

TEST(AdSettings, TextRoundTripsInFieldOrder) {
  AdsRemoteSetting s;
  s.IsShowBanner = s.IsBannerInStart = true;
  // Pins the member names, their order and the defaults of a new record; BannerColor is written as
  // its number.
  EXPECT_EQ(s.ToJson(),
            "{\"IsUseAppOpenAd\":false,\"IsShowBanner\":true,\"IsBannerInStart\":true,\"BannerColor\":0,"
            "\"MaxClickBanner\":3,\"IsRefocusShowAds\":true,\"TimeBetweenRefocusShow\":5,\"TimeBetweenShowFull\":20,"
            "\"MaxClickFull\":3,\"MaxClickVideo\":3}");
  std::string why;
  auto back = AdsRemoteSetting::FromJson(s.ToJson(), &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, s);
  // Extra is not a known member and is ignored rather than refused, so remote text may carry
  // members this build does not read.
  auto partial = AdsRemoteSetting::FromJson("{\"TimeBetweenShowFull\":45,\"BannerColor\":1,\"Extra\":7}", &why);
  ASSERT_TRUE(partial) << why;
  AdsRemoteSetting expected;
  expected.TimeBetweenShowFull = 45;
  expected.BannerColor = API::Ads::BannerColor::NoColor;
  EXPECT_EQ(*partial, expected) << "missing members take a new record's defaults";
}

TEST(AdSettings, BadTextIsRefusedNamingWhy) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Each row pairs a text with a part of the message it must produce. A wrong value is reported by
  // its member's path or by the type expected, while text that is not JSON is reported under the
  // record's name.
  const Case cases[] = {
      {"{\"IsShowBanner\":true", "AdsSetting"},
      {"[1,2]", "object"},
      {"O", "AdsSetting"},
      {"{\"TimeBetweenShowFull\":-5}", "/TimeBetweenShowFull"},
      {"{\"MaxClickBanner\":-1}", "/MaxClickBanner"},
      {"{\"TimeBetweenRefocusShow\":2.5}", "whole number"},
      {"{\"IsShowBanner\":\"yes\"}", "true or false"},
      {"{\"BannerColor\":2}", "/BannerColor"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(AdsRemoteSetting::FromJson(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
}

TEST(AdSettings, CreationStoresTheAuthoredRecordOrReadsTheStoredOne) {
  AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) { s.TimeBetweenShowFull = 33; }));
  EXPECT_EQ(w.prefs().GetString("AdsSetting", "O"), w.ads().CurSetting().ToJson());
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 33);
  w.prefs().SetString("AdsSetting", "{\"TimeBetweenShowFull\":7}");
  w.Restart();
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 7);
  // The stored text has no MaxClickFull, so the value comes from a new record's defaults.
  EXPECT_EQ(w.ads().CurSetting().MaxClickFull, 3);

  // A damaged stored text: the authored record is used, the rest of creation still runs,
  // and the text is left for the next remote update.
  w.prefs().SetString("AdsSetting", "{broken");
  w.Restart();
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 33);
  EXPECT_EQ(w.Count("stored ad settings not applied"), 1);
  // The damaged text is not overwritten with the authored record, although that record is the one
  // in use.
  EXPECT_EQ(w.prefs().GetString("AdsSetting", "O"), "{broken");
  w.WaitReady();
  EXPECT_TRUE(w.ads().IsAdsInited);
}

// A stand-in remote configuration that has fetched `value` for every key.
class FakeRemote : public API::RemoteConfig::RemoteConfigSource {
 public:
  std::string value;
  std::vector<std::function<void()>> listeners;
  std::string GetRemoteString(const std::string&) const override { return value; }
  void AddOnFetchComplete(std::function<void()> fn) override { listeners.push_back(std::move(fn)); }
  void Complete(const std::string& v) {
    value = v;
    // Listeners run after value is set because they read it back through GetRemoteString.
    for (auto& l : listeners) l();
  }
};

TEST(AdSettings, RemoteValuesApplyOnlyWhenValid) {
  FakeRemote remote;
  // Set before the world is built, so the manager finds a source when it looks for one in its
  // first frames.
  API::RemoteConfig::RemoteConfigSource::Ins = &remote;
  AdsWorld w({}, WithSetting([](AdsRemoteSetting& s) { s.TimeBetweenShowFull = 33; }));
  w.Frame(2);
  // Exactly one registration means that each Complete below is applied once, which the log counts
  // rely on.
  ASSERT_EQ(remote.listeners.size(), 1u);

  remote.Complete("{\"TimeBetweenShowFull\":12,\r\n\"IsShowBanner\":true}");
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 12);
  EXPECT_TRUE(w.ads().CurSetting().IsShowBanner);
  // The fetched text is stored as it came, apart from \r\n becoming \n; it is not written anew by
  // ToJson, so members it lacks stay absent.
  EXPECT_EQ(w.prefs().GetString("AdsSetting", "O"), "{\"TimeBetweenShowFull\":12,\n\"IsShowBanner\":true}");
  EXPECT_EQ(w.Count("Key test_android: {"), 1);

  // One text does not parse and the other holds a value out of range. Both must leave the settings
  // in use and the stored text untouched, with one log line each.
  for (const char* bad : {"not json", "{\"MaxClickFull\":-3}"}) {
    remote.Complete(bad);
    EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 12) << bad;
    EXPECT_EQ(w.prefs().GetString("AdsSetting", "O"), "{\"TimeBetweenShowFull\":12,\n\"IsShowBanner\":true}") << bad;
  }
  EXPECT_EQ(w.Count("remote ad settings not applied"), 2);

  // "O": the stored settings stay in force; with nothing stored, the authored record.
  remote.Complete("O");
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 12);
  // "O" in the preference means nothing is stored, so the next "O" from the remote falls back to
  // the authored 33 and writes that record out in full.
  w.prefs().SetString("AdsSetting", "O");
  remote.Complete("O");
  EXPECT_EQ(w.ads().CurSetting().TimeBetweenShowFull, 33);
  EXPECT_EQ(w.prefs().GetString("AdsSetting", "O"), w.ads().CurSetting().ToJson());
  API::RemoteConfig::RemoteConfigSource::Ins = nullptr;
}

TEST(AdSettings, BadStoredRefocusTimeCountsAsAbsent) {
  AdsWorld w;
  // A readable date that is not in the round-trip format, so parsing must refuse it.
  w.prefs().SetString("LastTimeRefocusShow", "2024-03-05 10:00");
  w.Restart();
  // The fallback is one day before now, far beyond the 5 s default interval, so a bad stored time
  // does not hold back the first return-to-app ad.
  EXPECT_EQ(w.ads().LastTimeRefocusShow(), w.tw().clock().Now().AddDays(-1));
  EXPECT_EQ(w.Count("LastTimeRefocusShow '2024-03-05 10:00'"), 1);
}

}  // namespace
