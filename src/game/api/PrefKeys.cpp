/*
 * Lists the fixed preference keys with the part of the game that writes each, and recognises the
 * backup keys that BackupKey in the header builds.
 */
#include "game/api/PrefKeys.h"

#include <cctype>

namespace PrefKeys {

// The list is built on the first call and then shared, so callers may keep the reference. A fixed
// key added to the header needs its row here too, because catalogue names are checked against this
// list.
const std::vector<FixedKey>& FixedKeys() {
  static const std::vector<FixedKey> keys{
      {NumCoin, "the profile"},
      {NumGem, "the profile"},
      {CurSkin, "the profile"},
      {CurHammer, "the profile"},
      {CurNumSpin, "the profile"},
      {NextSpinTime, "the profile"},
      {UserName, "the profile"},
      {Tutorial, "the profile"},
      {CurCameraSizeId, "the profile"},
      {PreDailyGiftTime, "the profile"},
      {CurDailyGift, "the profile"},
      {TotalNumWin, "the profile"},
      {CurProgressGift, "the profile"},
      {RandomSkin, "the profile"},
      {IsSFXOn, "the sound switches"},
      {IsMusicOn, "the sound switches"},
      {TextSize, "the desktop settings"},
      {ColorBlindMode, "the desktop settings"},
      {ReducedMotion, "the desktop settings"},
      {KeyBindings, "the desktop settings"},
      {NumInterShowed, "the ads"},
      {NumRewardShowed, "the ads"},
      {LastTimeRefocusShow, "the ads"},
      {AdsSetting, "the ads"},
      {RemoveAds, "the ads"},
      {FirstOpenEvent, "the analytics"},
      {MoreGame, "the remote configuration"},
      {IsRate, "the review prompt"},
      {Alarm, "the reminders"},
      {AlarmSetting, "the reminders"},
  };
  return keys;
}

bool IsBackupKey(const std::string& candidate, const std::string& key) {
  const std::string base = key + MapBackupSuffix;
  // A candidate shorter than base compares unequal and leaves here, which keeps the indexing below
  // in range.
  if (candidate.compare(0, base.size(), base) != 0) return false;
  if (candidate.size() == base.size()) return true;
  // A numbered backup: digits only, from 2 up, without a leading zero.
  const char first = candidate[base.size()];
  // BackupKey writes no number for n = 1, so Map_Backup1 is refused, while Map_Backup10 passes
  // because another digit follows its 1.
  if (first == '0' || (first == '1' && candidate.size() == base.size() + 1)) return false;
  for (size_t i = base.size(); i < candidate.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(candidate[i]))) return false;
  return true;
}

}  // namespace PrefKeys
