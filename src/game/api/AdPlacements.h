#pragma once
// Every place the game asks for an ad, and the two calls the screens make. Each call goes to
// AdManager::Ins when there is one; without it the caller is granted at once, as if the ad
// had been watched (rewarded: true) or closed (interstitial).
#include <functional>
#include <string_view>

namespace API::Ads {

enum class AdPlacementFormat { Rewarded, Interstitial, AppOpen };

namespace Placement {
inline constexpr const char* DailyVideo = "daily_video";        // daily gift item, video button
inline constexpr const char* UseSpeed = "use_speed";            // gameplay HUD, speed booster
inline constexpr const char* UseShowHider = "use_show_hider";   // gameplay HUD, show-hider booster
inline constexpr const char* HomeAddGem = "home_add_gem";       // home, add-gem button
inline constexpr const char* LoseAds = "lose_ads";              // lose-coin popup, video button
inline constexpr const char* LoseNoThanks = "lose_no_thanks";   // lose-coin popup, no-thanks (interstitial)
inline constexpr const char* AddTimeLose = "add_time_lose";     // lose popup, add-time button
inline constexpr const char* RevivalLose = "revival_lose";      // lose popup, revival button
inline constexpr const char* Home = "home";                     // lose popup, home button (interstitial)
inline constexpr const char* SpinBack = "spin_back";            // lucky spin, back button (interstitial)
inline constexpr const char* LuckySpin = "lucky_spin";          // lucky spin, video spin
inline constexpr const char* NotEnoughGem = "not_enought_gem";  // not-enough popup, ads button (the text as published)
inline constexpr const char* ProgressGift = "progress_gift";    // prize popup, video button
inline constexpr const char* SelectHider = "select_hider";      // role popup, hider and special-hider buttons
inline constexpr const char* SelectSeeker = "select_seeker";    // role popup, seeker button
inline constexpr const char* ShopBack = "shop_back";            // shop, close button (interstitial)
inline constexpr const char* ShowAddCoin = "show_add_coin";     // shop, add-coin button
inline constexpr const char* UnlockSkin = "unlock_skin";        // shop, video-unlock button
inline constexpr const char* WinAds = "win_ads";                // win popup, video button
inline constexpr const char* WinNoThanks = "win_no_thanks";     // win popup, no-thanks (interstitial)
inline constexpr const char* AppUnpause = "app_unpause";        // the ad manager, return to the app (interstitial)
inline constexpr const char* FirstOpen = "first_open";          // the ad manager, first app-open load
}  // namespace Placement

struct AdPlacementInfo {
  const char* name;
  AdPlacementFormat format;
};
// Every placement with its format, in the order above.
inline constexpr AdPlacementInfo kAdPlacements[] = {
    {Placement::DailyVideo, AdPlacementFormat::Rewarded},   {Placement::UseSpeed, AdPlacementFormat::Rewarded},
    {Placement::UseShowHider, AdPlacementFormat::Rewarded}, {Placement::HomeAddGem, AdPlacementFormat::Rewarded},
    {Placement::LoseAds, AdPlacementFormat::Rewarded},      {Placement::LoseNoThanks, AdPlacementFormat::Interstitial},
    {Placement::AddTimeLose, AdPlacementFormat::Rewarded},  {Placement::RevivalLose, AdPlacementFormat::Rewarded},
    {Placement::Home, AdPlacementFormat::Interstitial},     {Placement::SpinBack, AdPlacementFormat::Interstitial},
    {Placement::LuckySpin, AdPlacementFormat::Rewarded},    {Placement::NotEnoughGem, AdPlacementFormat::Rewarded},
    {Placement::ProgressGift, AdPlacementFormat::Rewarded}, {Placement::SelectHider, AdPlacementFormat::Rewarded},
    {Placement::SelectSeeker, AdPlacementFormat::Rewarded}, {Placement::ShopBack, AdPlacementFormat::Interstitial},
    {Placement::ShowAddCoin, AdPlacementFormat::Rewarded},  {Placement::UnlockSkin, AdPlacementFormat::Rewarded},
    {Placement::WinAds, AdPlacementFormat::Rewarded},       {Placement::WinNoThanks, AdPlacementFormat::Interstitial},
    {Placement::AppUnpause, AdPlacementFormat::Interstitial}, {Placement::FirstOpen, AdPlacementFormat::AppOpen},
};

// A rewarded video at `placement`: done(true) when the reward was earned, done(false) when
// not; without an ad manager done(true) at once.
void ShowRewardedAt(const char* placement, std::function<void(bool)> done);
// An interstitial at `placement`: done() after it closes, or next frame when none shows;
// without an ad manager done() at once.
void ShowFullAt(const char* placement, std::function<void()> done);

}  // namespace API::Ads
