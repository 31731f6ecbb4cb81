#pragma once
// The player's profile: currencies, equipment, unlocks, per-map results, the lucky-spin,
// daily-gift and progress-gift state, the tutorial step and a few settings. Read once from
// the preference store after the catalogue has loaded, kept in memory, and written back key
// by key at the moment each value changes.
//
// Properties are a getter named like the value (NumCoin()) and a setter Set<Name>(v).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DateTime.h"
#include "game/api/PrefKeys.h"
#include "game/data/MapSaveDataTolvik.h"
#include "game/api/MulticastEvent.h"

class DynamicDataManagerTolvik : public eng::Behaviour {
 public:
  static inline DynamicDataManagerTolvik* Ins = nullptr;

  bool IsDataLoaded = false;
  MulticastEvent<int> OnNumCoinChange;  // raised with the new amount
  MulticastEvent<int> OnNumGemChange;

  std::vector<int> SkinUnlockData;           // per hider skin row; > 0 = unlocked
  std::vector<int> HammerUnlockData;         // per hammer row; > 0 = unlocked
  std::vector<int> VideoSkinUnlockData;      // per hider skin row: videos watched towards it
  std::vector<int> VideoHammerUnlockData;    // per hammer row
  std::vector<int> LuckySpinExtraPrizeData;  // per lucky-spin milestone; > 0 = claimed
  std::vector<MapSaveDataTolvik> MapSaveData;  // per map row

  // Preference keys (a scene may override them); every key is listed in PrefKeys.h.
  std::string NumCoinPrefString = PrefKeys::NumCoin;
  std::string NumGemPrefString = PrefKeys::NumGem;
  std::string CurSkinPrefString = PrefKeys::CurSkin;
  std::string CurHammerPrefString = PrefKeys::CurHammer;
  std::string CurNumSpinString = PrefKeys::CurNumSpin;
  std::string TutorialPrefString = PrefKeys::Tutorial;
  std::string CameraSizePrefString = PrefKeys::CurCameraSizeId;
  std::string NextSpinTimePrefString = PrefKeys::NextSpinTime;
  std::string UserNamePrefString = PrefKeys::UserName;
  std::string LuckySpinExtraGiftPrefString = PrefKeys::LuckySpinExtraGift;
  std::string PreDailyGiftTimePrefString = PrefKeys::PreDailyGiftTime;
  std::string CurDailyGiftPrefString = PrefKeys::CurDailyGift;
  std::string TotalNumWinPrefString = PrefKeys::TotalNumWin;
  std::string CurProgressGiftString = PrefKeys::CurProgressGift;
  std::string NumRandomSkinPrefString = PrefKeys::RandomSkin;

  // ---- currencies -----------------------------------------------------------------------
  int NumCoin() const { return numCoin; }
  void SetNumCoin(int value);  // stores, then raises OnNumCoinChange
  int NumGem() const { return numGem; }
  void SetNumGem(int value);   // stores, then raises OnNumGemChange
  // Book a change without telling the counters; UpdateCoinText / UpdateGemText tell them
  // when the flying-currency animation lands.
  void UpdateCoinNum(int numAdd);
  void UpdateGemNum(int numAdd);
  void UpdateCoinText();
  void UpdateGemText();

  // ---- equipment and unlocks (ids are catalogue row positions) ---------------------------
  int CurSkin() const { return curSkin; }
  void SetCurSkin(int id);  // stores the skin's Name; logs "Equip_Skin"
  int CurHammer() const { return curHammer; }
  void SetCurHammer(int id);  // stores the hammer's Name; logs "Equip_Hammer"
  bool IsSkinUnlock(const std::string& name) const;
  bool IsHammerUnlock(const std::string& name) const;
  void UnlockSkin(int Id);                  // unlocks, logs "Unlock_Skin", equips
  void UnlockSkin(const std::string& name);  // unlocks and equips; no "Unlock_Skin"
  void UnlockHammer(int Id);
  void UnlockHammer(const std::string& name);
  void VideoWatchToUnlockSkin(int Id);  // one more video watched; does not unlock
  void VideoWatchToUnlockHammer(int Id);
  std::vector<int> GetLockSkinIdFromList(const std::vector<int>& skinIds) const;
  std::vector<int> GetLockHammer() const;

  // ---- maps ------------------------------------------------------------------------------
  void UnlockPlayMapData(int id);  // charges nothing; the caller pays first
  void OnPlayMapWin(int id);
  void OnPlayMapLose(int id);

  // ---- lucky spin, daily gift, counters ----------------------------------------------------
  void GetLuckySpinExtraPrizeData(int id);  // marks milestone `id` claimed; grants nothing
  // True when today's local midnight is at least one whole day after PreDailyGiftTime.
  bool CheckNewDay() const;
  eng::DateTime NextSpinTime() const;
  void SetNextSpinTime(const eng::DateTime& value);
  eng::DateTime PreDailyGiftTime() const;
  void SetPreDailyGiftTime(const eng::DateTime& value);
  int CurNumSpin() const { return curNumSpin; }
  void SetCurNumSpin(int value);
  const std::string& UserName() const { return userName; }
  void SetUserName(const std::string& value);
  int TutorialStep() const { return tutorialStep; }
  void SetTutorialStep(int value);
  int CurCameraSizeId() const { return curCameraSizeId; }
  void SetCurCameraSizeId(int value);  // 3 or more wraps to 0
  int CurDailyGift() const { return curDailyGift; }
  void SetCurDailyGift(int value);
  int TotalWinNum() const { return totalWinNum; }
  void SetTotalWinNum(int value);
  int CurProgressGift() const { return curProgressGift; }
  void SetCurProgressGift(int value);
  int NumRandomSkin() const { return numRandomSkin; }
  void SetNumRandomSkin(int value);

  // Key under which a stored value that cannot be used is kept when it is replaced: the
  // key + "_Backup", or "_Backup2", "_Backup3" ... when that is taken.
  std::string BackupKey(const std::string& key) const;
  // The same for the unreadable saved record of a map.
  std::string MapBackupKey(const std::string& mapName) const { return BackupKey(mapName); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine LoadRoutine();
  void Load();
  std::string ReadDateTime(const std::string& key, const eng::DateTime& def);
  // A count or step: 0 or more. Stored with another type, or negative, it is kept under its
  // backup key, logged, and read as `def` (another type) or 0 (negative).
  int ReadCount(const std::string& key, int def);
  // Text; stored with another type it is kept under its backup key, logged, and read as `def`.
  std::string ReadText(const std::string& key, const std::string& def);
  // Copies what `key` holds to its backup key and logs why; returns the backup key.
  std::string KeepAside(const std::string& key, const std::string& why);
  void WriteMap(int id);
  bool ValidSkin(int id, const char* what) const;
  bool ValidHammer(int id, const char* what) const;
  bool ValidMap(int id, const char* what) const;
  void LogItem(const char* eventName, const char* paramName, const std::string& itemName);

  int numCoin = 0;
  int numGem = 0;
  int curSkin = 0;
  int curHammer = 0;
  int curNumSpin = 0;
  std::string nextSpinTime;  // round-trip text
  std::string userName;
  int tutorialStep = 0;
  int curCameraSizeId = 0;
  std::string preDailyGiftTime;  // round-trip text
  int curDailyGift = 0;
  int totalWinNum = 0;
  int curProgressGift = 0;
  int numRandomSkin = 0;
  // What a stored time that cannot be read falls back to (the key's default at load).
  eng::DateTime nextSpinTimeDefault;
  eng::DateTime preDailyGiftTimeDefault;
};
