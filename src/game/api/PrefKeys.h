#pragma once
// Every key the game writes to the preference store, in one place. The profile owns most of
// them; the sound, ad, analytics and remote-configuration managers, the review prompt and
// the reminders own a few each. Keys are case-sensitive.
//
// Fixed keys are listed in FixedKeys(). The other keys are built from catalogue names or
// numbers by the functions below, and nothing may build a key any other way:
//
//   <hider skin Name>, <hammer Name>        unlock flag of that row (integer 1/0)
//   <skin or hammer Name>_VideoNum          rewarded videos watched towards it
//   LuckySpinExtraGift_<milestone>          claimed flag of a lucky-spin milestone
//   <MapName>                               the map's save record as JSON
//   <key>_Backup, <key>_Backup<n>           an unusable stored value kept aside (n = 2, 3, ...)
//   ALARM_<reminder key>                    notification id of a scheduled reminder
//
// Catalogue names therefore must differ from every fixed key and from one another (the
// catalogue validator checks this against the same list).
#include <string>
#include <vector>

namespace PrefKeys {

// ---- the profile ---------------------------------------------------------------------------
inline constexpr const char* NumCoin = "NumCoin";
inline constexpr const char* NumGem = "NumGem";
inline constexpr const char* CurSkin = "CurSkin";
inline constexpr const char* CurHammer = "CurHammer";
inline constexpr const char* CurNumSpin = "CurNumSpin";
inline constexpr const char* NextSpinTime = "NextSpinTime";
inline constexpr const char* UserName = "UserName";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* CurCameraSizeId = "CurCameraSizeId";
inline constexpr const char* PreDailyGiftTime = "PreDailyGiftTime";
inline constexpr const char* CurDailyGift = "CurDailyGift";
inline constexpr const char* TotalNumWin = "TotalNumWin";
inline constexpr const char* CurProgressGift = "CurProgressGift";
inline constexpr const char* RandomSkin = "RandomSkin";
// Base of the milestone keys; a key of its own is never written.
inline constexpr const char* LuckySpinExtraGift = "LuckySpinExtraGift";

// ---- sound ---------------------------------------------------------------------------------
inline constexpr const char* IsSFXOn = "IsSFXOn";
inline constexpr const char* IsMusicOn = "IsMusicOn";

// ---- the desktop player's settings (DesktopSettingsTolvik) -----------------------------------
inline constexpr const char* TextSize = "TextSize";              // 100, 125 or 150 (per cent)
inline constexpr const char* ColorBlindMode = "ColorBlindMode";  // 1: colour-blind-safe teams and markers
inline constexpr const char* ReducedMotion = "ReducedMotion";    // 1: short slides, no camera shake or bob
inline constexpr const char* KeyBindings = "KeyBindings";        // the rebound keys; absent: the defaults

// ---- ads -----------------------------------------------------------------------------------
inline constexpr const char* NumInterShowed = "NumInterShowed";
inline constexpr const char* NumRewardShowed = "NumRewardShowed";
inline constexpr const char* LastTimeRefocusShow = "LastTimeRefocusShow";
inline constexpr const char* AdsSetting = "AdsSetting";
inline constexpr const char* RemoveAds = "RemoveAds";

// ---- analytics, remote configuration, review -------------------------------------------------
inline constexpr const char* FirstOpenEvent = "FirstOpenEvent";
inline constexpr const char* MoreGame = "MoreGame";
inline constexpr const char* IsRate = "IsRate";

// ---- reminders -----------------------------------------------------------------------------
inline constexpr const char* Alarm = "Alarm";
inline constexpr const char* AlarmSetting = "AlarmSetting";
inline constexpr const char* AlarmPrefix = "ALARM_";

// The text stored (and read as the default) to mean "nothing stored" for the text keys
// CurSkin, CurHammer, LastTimeRefocusShow, AdsSetting, AlarmSetting and the map records.
inline constexpr const char* NothingStored = "O";

struct FixedKey {
  const char* key;
  const char* writer;  // who writes it, for messages
};
// Every fixed key, each once.
const std::vector<FixedKey>& FixedKeys();

// ---- keys built from names and numbers --------------------------------------------------------
inline constexpr const char* VideoNumSuffix = "_VideoNum";
inline constexpr const char* MapBackupSuffix = "_Backup";

// <name>_VideoNum: videos watched towards the skin or hammer `name`.
inline std::string VideoNumKey(const std::string& name) { return name + VideoNumSuffix; }
// <base>_<index>: the claimed flag of lucky-spin milestone `index` (base: the profile's key).
inline std::string LuckySpinExtraGiftKey(int index, const std::string& base = LuckySpinExtraGift) {
  return base + "_" + std::to_string(index);
}
// <key>_Backup for n = 1, <key>_Backup<n> for n = 2, 3, ...: a stored value the profile could
// not use, kept aside before it was replaced (a map record, a value of the wrong type, ...).
inline std::string BackupKey(const std::string& key, int n = 1) {
  return key + MapBackupSuffix + (n <= 1 ? std::string() : std::to_string(n));
}
// Whether `candidate` is one of the backup keys of `key`.
bool IsBackupKey(const std::string& candidate, const std::string& key);
// The same series for a map's save record.
inline std::string MapBackupKey(const std::string& mapName, int n = 1) { return BackupKey(mapName, n); }
inline bool IsMapBackupKey(const std::string& key, const std::string& mapName) { return IsBackupKey(key, mapName); }
// ALARM_<reminderKey>.
inline std::string AlarmKey(const std::string& reminderKey) { return AlarmPrefix + reminderKey; }

}  // namespace PrefKeys
