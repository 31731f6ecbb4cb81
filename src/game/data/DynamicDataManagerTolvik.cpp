/*
 * Keeps the player's profile in memory and writes changes straight through to the key-value store
 * behind world().prefs(). After Start, a coroutine waits for the static catalogue, and then Load
 * fills the fields and the per-row vectors. Items are saved by catalogue name but addressed in
 * memory by row number, so the vectors line up with the catalogue tables, whose row order must not
 * change after loading. Stored values that do not fit are answered with a warning and a usable
 * value, and an entry of the wrong kind is first copied to a backup key. Until Load has run, the
 * vectors are empty, so the id checks refuse each id and the lookups by name return early.
 */
#include "game/data/DynamicDataManagerTolvik.h"

#include <algorithm>
#include <climits>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/api/LogEventManager.h"
#include "game/data/GameplayConstantTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

namespace {
// Text keys read with this default hold nothing when they read back as it.
const std::string kNothingStored = PrefKeys::NothingStored;

// Counters never wrap: a sum past the int range stops at its end.
int SaturatingAdd(int a, int b) {
  // The sum is formed in long long, because overflowing an int is undefined behaviour. With a =
  // 2147483647 and b = 5 it is 2147483652, which is clamped back to 2147483647. The limits are
  // those of int and not zero, so keeping a balance from going below 0 is up to the caller.
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

const char* KindName(eng::PrefKind k) {
  switch (k) {
    case eng::PrefKind::Int: return "a whole number";
    case eng::PrefKind::Float: return "a real number";
    case eng::PrefKind::Text: return "text";
    case eng::PrefKind::Absent: return "nothing";
    default: return "a value of a type this game does not write";
  }
}

// Follows Ins without a test, so it may be used only once the catalogue exists. Load runs after
// that wait, and the other callers first pass an id check or an IsDataLoaded test that fails
// before Load.
const StaticDataManagerTolvik& Catalogue() { return *StaticDataManagerTolvik::Ins; }
}  // namespace

void DynamicDataManagerTolvik::Awake() { Ins = this; }

void DynamicDataManagerTolvik::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

void DynamicDataManagerTolvik::Start() { StartCoroutine(LoadRoutine()); }

void DynamicDataManagerTolvik::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  // The current value of the field is the fallback, so a key name missing from the data keeps the
  // one the field already had. These names have to be set before Load, which reads the profile
  // through them.
  auto key = [&](const char* name, std::string& field) { field = fields.GetString(name, field); };
  key("NumCoinPrefString", NumCoinPrefString);
  key("NumGemPrefString", NumGemPrefString);
  key("CurSkinPrefString", CurSkinPrefString);
  key("CurHammerPrefString", CurHammerPrefString);
  key("CurNumSpinString", CurNumSpinString);
  key("TutorialPrefString", TutorialPrefString);
  key("CameraSizePrefString", CameraSizePrefString);
  key("NextSpinTimePrefString", NextSpinTimePrefString);
  key("UserNamePrefString", UserNamePrefString);
  key("LuckySpinExtraGiftPrefString", LuckySpinExtraGiftPrefString);
  key("PreDailyGiftTimePrefString", PreDailyGiftTimePrefString);
  key("CurDailyGiftPrefString", CurDailyGiftPrefString);
  key("TotalNumWinPrefString", TotalNumWinPrefString);
  key("CurProgressGiftString", CurProgressGiftString);
  key("NumRandomSkinPrefString", NumRandomSkinPrefString);
}

eng::Routine DynamicDataManagerTolvik::LoadRoutine() {
  // A catalogue that failed its checks never reports loaded, so the profile is never read
  // (or "repaired") against tables that do not match it.
  co_await eng::WaitUntil([] { return StaticDataManagerTolvik::Ins && StaticDataManagerTolvik::Ins->IsDataLoaded; });
  Load();
}

// Copies the entry as it stands and leaves the original where it is. A caller that means to
// overwrite the key has to call this first, or the old value is no longer there to copy.
std::string DynamicDataManagerTolvik::KeepAside(const std::string& key, const std::string& why) {
  std::string backup = BackupKey(key);
  world().prefs().CopyKey(key, backup);
  world().log().Warning("Profile: " + eng::Quoted(key) + " " + why + "; kept it under " + eng::Quoted(backup));
  return backup;
}

// The kind is looked at first, so a missing entry gives def silently, while one of the wrong kind
// gives def with a warning and a backup. A negative number reads as 0 and not as def: a coin count
// of -5 becomes 0, not the starting 300.
int DynamicDataManagerTolvik::ReadCount(const std::string& key, int def) {
  eng::Prefs& prefs = world().prefs();
  eng::PrefKind kind = prefs.KindOf(key);
  if (kind == eng::PrefKind::Absent) return def;
  if (kind != eng::PrefKind::Int) {
    KeepAside(key, std::string("holds ") + KindName(kind) + ", not a whole number; reading it as " + std::to_string(def));
    return def;
  }
  int v = prefs.GetInt(key, def);
  if (v < 0) {
    KeepAside(key, "holds " + std::to_string(v) + ", below 0; reading it as 0");
    return 0;
  }
  return v;
}

std::string DynamicDataManagerTolvik::ReadText(const std::string& key, const std::string& def) {
  eng::Prefs& prefs = world().prefs();
  eng::PrefKind kind = prefs.KindOf(key);
  if (kind == eng::PrefKind::Absent) return def;
  if (kind != eng::PrefKind::Text) {
    KeepAside(key, std::string("holds ") + KindName(kind) + ", not text; reading it as " + eng::Quoted(def));
    return def;
  }
  return prefs.GetString(key, def);
}

std::string DynamicDataManagerTolvik::ReadDateTime(const std::string& key, const eng::DateTime& def) {
  const std::string defText = def.ToRoundTrip();
  std::string text = ReadText(key, defText);
  if (!eng::DateTime::ParseRoundTrip(text)) {
    // Left as it is in the store: only a new value replaces it.
    world().log().Warning("Profile: \"" + key + "\" holds " + eng::Quoted(text) +
                          ", which is not a date-time like 2024-03-05T14:07:09.1234567+07:00; using " + defText);
    return defText;
  }
  return text;
}

// Meant to run once, after the catalogue is loaded: the vectors are appended to and not cleared,
// so a second call would double them and break the match between index and row.
void DynamicDataManagerTolvik::Load() {
  eng::Prefs& prefs = world().prefs();
  const auto& cat = Catalogue();
  const eng::DateTime now = world().clock().Now();

  numCoin = ReadCount(NumCoinPrefString, 300);
  numGem = ReadCount(NumGemPrefString, 0);
  curNumSpin = ReadCount(CurNumSpinString, 0);

  nextSpinTimeDefault = now;
  // Yesterday's midnight as the last gift time makes a profile without one count as a new day in
  // CheckNewDay. Both defaults are members because the getters fall back on them later too.
  preDailyGiftTimeDefault = world().clock().Zone().MidnightAfterDays(now, -1);
  nextSpinTime = ReadDateTime(NextSpinTimePrefString, nextSpinTimeDefault);
  preDailyGiftTime = ReadDateTime(PreDailyGiftTimePrefString, preDailyGiftTimeDefault);

  numRandomSkin = ReadCount(NumRandomSkinPrefString, 0);

  int n = world().random().Range(0, 100);
  userName = ReadText(UserNamePrefString, "Username" + std::string(n <= 9 ? "0" : "") + std::to_string(n));

  tutorialStep = ReadCount(TutorialPrefString, 0);
  curCameraSizeId = ReadCount(CameraSizePrefString, 0);
  if (curCameraSizeId > 2) {
    // The zoom steps are 0, 1 and 2; what the setter would have stored for anything else.
    world().log().Warning("Profile: " + eng::Quoted(CameraSizePrefString) + " holds " + std::to_string(curCameraSizeId) +
                          ", not a zoom step from 0 to 2; reading it as 0");
    curCameraSizeId = 0;
  }
  curDailyGift = ReadCount(CurDailyGiftPrefString, 0);
  totalWinNum = ReadCount(TotalNumWinPrefString, 0);
  curProgressGift = ReadCount(CurProgressGiftString, 0);

  const auto& skins = cat.HiderSkinData->Data;
  const auto& hammers = cat.HammerSkinData->Data;

  // The equipped skin and hammer are stored by name so that reordering the tables keeps them.
  auto readEquipped = [&](const std::string& key, auto& rows, int& field) {
    std::string stored = ReadText(key, kNothingStored);
    field = -1;
    if (stored != kNothingStored) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Name == stored) {
          field = static_cast<int>(i);
          break;
        }
      if (field < 0)
        KeepAside(key, "names " + eng::Quoted(stored) + ", which no row has; equipping " + eng::Quoted(rows[0].Name));
    }
    // The value -1 is left over both when nothing was stored and when no row has the stored name.
    // Row 0 is then equipped and saved at once; an unknown name was copied to a backup key above,
    // before this write replaces it. Reading rows[0] relies on the table not being empty.
    if (field < 0) {
      field = 0;
      prefs.SetString(key, rows[0].Name);
    }
  };
  readEquipped(CurSkinPrefString, skins, curSkin);
  readEquipped(CurHammerPrefString, hammers, curHammer);

  const auto& milestones = cat.LuckySpinData->ExtraPrizeData;
  for (size_t i = 0; i < milestones.size(); ++i)
    LuckySpinExtraPrizeData.push_back(ReadCount(PrefKeys::LuckySpinExtraGiftKey(int(i), LuckySpinExtraGiftPrefString), 0));

  // Row 0 defaults to unlocked, to match the row 0 fallback of readEquipped, so a new player does
  // not wear an item that counts as locked. With three skins and an empty profile the result is 1,
  // 0, 0.
  for (size_t i = 0; i < skins.size(); ++i) SkinUnlockData.push_back(ReadCount(skins[i].Name, i == 0 ? 1 : 0));
  for (size_t i = 0; i < skins.size(); ++i) VideoSkinUnlockData.push_back(ReadCount(PrefKeys::VideoNumKey(skins[i].Name), 0));
  for (size_t i = 0; i < hammers.size(); ++i) HammerUnlockData.push_back(ReadCount(hammers[i].Name, i == 0 ? 1 : 0));
  for (size_t i = 0; i < hammers.size(); ++i)
    VideoHammerUnlockData.push_back(ReadCount(PrefKeys::VideoNumKey(hammers[i].Name), 0));

  const auto& maps = cat.MapData->Data;
  // Each pass appends exactly one record, on one of three routes, so MapSaveData keeps the same
  // index as the map table. The two early continue statements must stay paired with a push_back.
  for (size_t i = 0; i < maps.size(); ++i) {
    const std::string& key = maps[i].MapName;
    eng::PrefKind kind = prefs.KindOf(key);
    if (kind != eng::PrefKind::Absent && kind != eng::PrefKind::Text) {
      // A record is always text; keep whatever else is there before writing a fresh one.
      KeepAside(key, std::string("should hold the map's saved record but holds ") + KindName(kind) +
                         "; started a fresh record");
    } else if (std::string stored = prefs.GetString(key, kNothingStored); stored != kNothingStored) {
      std::string error;
      if (auto record = MapSaveDataTolvik::FromJson(stored, &error)) {
        if (record->NumWin >= 0 && record->NumLose >= 0) {
          MapSaveData.push_back(*record);
          continue;
        }
        // Negative results read as 0; the record as it was is kept.
        MapSaveDataTolvik fixed = *record;
        fixed.NumWin = std::max(fixed.NumWin, 0);
        fixed.NumLose = std::max(fixed.NumLose, 0);
        KeepAside(key, "holds a negative result count in " + eng::Quoted(stored) + "; reading it as 0");
        MapSaveData.push_back(fixed);
        prefs.SetString(key, fixed.ToJson());
        continue;
      }
      // Keep what was there, exactly, so nothing the player earned is thrown away unseen.
      std::string backup = MapBackupKey(key);
      prefs.SetString(backup, stored);
      world().log().Warning("Profile: the saved record of map \"" + key + "\" cannot be read (" + error +
                            "); kept it under \"" + backup + "\" and started a fresh record");
    }
    // Reached when nothing is stored, when the entry is not text and when the text cannot be
    // parsed. In the last two cases the old content has a backup by now, so the write below may
    // replace it.
    MapSaveDataTolvik fresh;
    fresh.Unlock = maps[i].DefaultUnlock;
    MapSaveData.push_back(fresh);
    prefs.SetString(key, fresh.ToJson());
  }

  if (const std::string& notice = prefs.Notice(); !notice.empty()) world().log().Warning("Profile: " + notice);
  IsDataLoaded = true;
}

std::string DynamicDataManagerTolvik::BackupKey(const std::string& key) const {
  // A later problem must not overwrite an earlier backup.
  std::string backup = PrefKeys::BackupKey(key);
  // The first backup has no number; if it exists, numbers 2, 3 and so on are tried until a key is
  // free. With the plain one and number 2 taken, the loop ends at 3.
  for (int i = 2; world().prefs().HasKey(backup); ++i) backup = PrefKeys::BackupKey(key, i);
  return backup;
}

// ---- checks ---------------------------------------------------------------------------------
// Ids come from the catalogue's row positions; a wrong one is a caller's bug, reported and
// ignored rather than written anywhere.

bool DynamicDataManagerTolvik::ValidSkin(int id, const char* what) const {
  // The limit is the size of the unlock vector, not of the catalogue: both agree after Load, but
  // before it the vector is empty and each id is refused, even 0. The hammer and map checks below
  // work the same way.
  if (id >= 0 && id < static_cast<int>(SkinUnlockData.size())) return true;
  world().log().Error(std::string(what) + ": no skin " + std::to_string(id));
  return false;
}
bool DynamicDataManagerTolvik::ValidHammer(int id, const char* what) const {
  if (id >= 0 && id < static_cast<int>(HammerUnlockData.size())) return true;
  world().log().Error(std::string(what) + ": no hammer " + std::to_string(id));
  return false;
}
bool DynamicDataManagerTolvik::ValidMap(int id, const char* what) const {
  if (id >= 0 && id < static_cast<int>(MapSaveData.size())) return true;
  world().log().Error(std::string(what) + ": no map " + std::to_string(id));
  return false;
}

void DynamicDataManagerTolvik::LogItem(const char* eventName, const char* paramName, const std::string& itemName) {
  if (auto* analytics = API::LogEvent::LogEventManager::Ins)
    analytics->LogFirebaseEvent(eventName,
                                API::LogEvent::Parameter(paramName, GameplayConstantTolvik::CheckStringLogEvent(itemName)));
}

// ---- currencies -----------------------------------------------------------------------------

void DynamicDataManagerTolvik::SetNumCoin(int value) {
  numCoin = value;
  world().prefs().SetInt(NumCoinPrefString, numCoin);
  OnNumCoinChange.Invoke(numCoin);
}

void DynamicDataManagerTolvik::SetNumGem(int value) {
  numGem = value;
  world().prefs().SetInt(NumGemPrefString, numGem);
  OnNumGemChange.Invoke(numGem);
}

// Stores the new amount without raising OnNumCoinChange, so listeners hear of it only when
// UpdateCoinText is called. SetNumCoin does both at once. UpdateGemNum and UpdateGemText form the
// same pair.
void DynamicDataManagerTolvik::UpdateCoinNum(int numAdd) {
  numCoin = SaturatingAdd(numCoin, numAdd);
  world().prefs().SetInt(NumCoinPrefString, numCoin);
}

void DynamicDataManagerTolvik::UpdateGemNum(int numAdd) {
  numGem = SaturatingAdd(numGem, numAdd);
  world().prefs().SetInt(NumGemPrefString, numGem);
}

void DynamicDataManagerTolvik::UpdateCoinText() { OnNumCoinChange.Invoke(numCoin); }
void DynamicDataManagerTolvik::UpdateGemText() { OnNumGemChange.Invoke(numGem); }

// ---- equipment and unlocks --------------------------------------------------------------------

void DynamicDataManagerTolvik::SetCurSkin(int id) {
  if (!ValidSkin(id, "CurSkin")) return;
  curSkin = id;
  const std::string& name = Catalogue().HiderSkinData->Data[size_t(id)].Name;
  world().prefs().SetString(CurSkinPrefString, name);
  LogItem("Equip_Skin", "skin_name", name);
}

void DynamicDataManagerTolvik::SetCurHammer(int id) {
  if (!ValidHammer(id, "CurHammer")) return;
  curHammer = id;
  const std::string& name = Catalogue().HammerSkinData->Data[size_t(id)].Name;
  world().prefs().SetString(CurHammerPrefString, name);
  LogItem("Equip_Hammer", "skin_name", name);
}

namespace {
template <class Rows>
int FindByName(const Rows& rows, const std::string& name) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

bool DynamicDataManagerTolvik::IsSkinUnlock(const std::string& name) const {
  if (!IsDataLoaded) return false;
  int i = FindByName(Catalogue().HiderSkinData->Data, name);
  return i >= 0 && i < static_cast<int>(SkinUnlockData.size()) && SkinUnlockData[size_t(i)] > 0;
}

bool DynamicDataManagerTolvik::IsHammerUnlock(const std::string& name) const {
  if (!IsDataLoaded) return false;
  int i = FindByName(Catalogue().HammerSkinData->Data, name);
  return i >= 0 && i < static_cast<int>(HammerUnlockData.size()) && HammerUnlockData[size_t(i)] > 0;
}

void DynamicDataManagerTolvik::UnlockSkin(int Id) {
  if (!ValidSkin(Id, "UnlockSkin")) return;
  const std::string& name = Catalogue().HiderSkinData->Data[size_t(Id)].Name;
  SkinUnlockData[size_t(Id)] = 1;
  LogItem("Unlock_Skin", "skin_name", name);
  world().prefs().SetInt(name, 1);
  SetCurSkin(Id);
}

// Looks the name up and then does what the overload by row does, except that it sends no
// Unlock_Skin event; SetCurSkin still sends Equip_Skin. An unknown name is ignored without an
// error message.
void DynamicDataManagerTolvik::UnlockSkin(const std::string& name) {
  if (!IsDataLoaded) return;
  int i = FindByName(Catalogue().HiderSkinData->Data, name);
  if (i < 0 || !ValidSkin(i, "UnlockSkin")) return;
  SkinUnlockData[size_t(i)] = 1;
  world().prefs().SetInt(name, 1);
  SetCurSkin(i);
}

void DynamicDataManagerTolvik::UnlockHammer(int Id) {
  if (!ValidHammer(Id, "UnlockHammer")) return;
  const std::string& name = Catalogue().HammerSkinData->Data[size_t(Id)].Name;
  HammerUnlockData[size_t(Id)] = 1;
  LogItem("Unlock_Hammer", "hammer_name", name);
  world().prefs().SetInt(name, 1);
  SetCurHammer(Id);
}

void DynamicDataManagerTolvik::UnlockHammer(const std::string& name) {
  if (!IsDataLoaded) return;
  int i = FindByName(Catalogue().HammerSkinData->Data, name);
  if (i < 0 || !ValidHammer(i, "UnlockHammer")) return;
  HammerUnlockData[size_t(i)] = 1;
  world().prefs().SetInt(name, 1);
  SetCurHammer(i);
}

void DynamicDataManagerTolvik::VideoWatchToUnlockSkin(int Id) {
  if (!ValidSkin(Id, "VideoWatchToUnlockSkin")) return;
  int count = VideoSkinUnlockData[size_t(Id)] = SaturatingAdd(VideoSkinUnlockData[size_t(Id)], 1);
  world().prefs().SetInt(PrefKeys::VideoNumKey(Catalogue().HiderSkinData->Data[size_t(Id)].Name), count);
}

void DynamicDataManagerTolvik::VideoWatchToUnlockHammer(int Id) {
  if (!ValidHammer(Id, "VideoWatchToUnlockHammer")) return;
  int count = VideoHammerUnlockData[size_t(Id)] = SaturatingAdd(VideoHammerUnlockData[size_t(Id)], 1);
  world().prefs().SetInt(PrefKeys::VideoNumKey(Catalogue().HammerSkinData->Data[size_t(Id)].Name), count);
}

// Keeps the order of the input, and a locked id given twice comes back twice. With 27 skins and
// only skin 0 unlocked, the list 0, 3, 99 gives 3, plus an error message for 99.
std::vector<int> DynamicDataManagerTolvik::GetLockSkinIdFromList(const std::vector<int>& skinIds) const {
  std::vector<int> locked;
  for (int id : skinIds)
    if (ValidSkin(id, "GetLockSkinIdFromList") && SkinUnlockData[size_t(id)] <= 0) locked.push_back(id);
  return locked;
}

std::vector<int> DynamicDataManagerTolvik::GetLockHammer() const {
  std::vector<int> locked;
  for (size_t i = 0; i < HammerUnlockData.size(); ++i)
    if (HammerUnlockData[i] <= 0) locked.push_back(static_cast<int>(i));
  return locked;
}

// ---- maps -------------------------------------------------------------------------------------

void DynamicDataManagerTolvik::WriteMap(int id) {
  world().prefs().SetString(Catalogue().MapData->Data[size_t(id)].MapName, MapSaveData[size_t(id)].ToJson());
}

void DynamicDataManagerTolvik::UnlockPlayMapData(int id) {
  if (!ValidMap(id, "UnlockPlayMapData")) return;
  MapSaveData[size_t(id)].Unlock = true;
  LogItem("Unlock_Map", "map", Catalogue().MapData->Data[size_t(id)].MapName);
  WriteMap(id);
}

void DynamicDataManagerTolvik::OnPlayMapWin(int id) {
  if (!ValidMap(id, "OnPlayMapWin")) return;
  MapSaveData[size_t(id)].NumWin = SaturatingAdd(MapSaveData[size_t(id)].NumWin, 1);
  WriteMap(id);
}

void DynamicDataManagerTolvik::OnPlayMapLose(int id) {
  if (!ValidMap(id, "OnPlayMapLose")) return;
  MapSaveData[size_t(id)].NumLose = SaturatingAdd(MapSaveData[size_t(id)].NumLose, 1);
  WriteMap(id);
}

// ---- lucky spin, daily gift, counters ----------------------------------------------------------

void DynamicDataManagerTolvik::GetLuckySpinExtraPrizeData(int id) {
  // Despite the name, nothing is returned: the method marks the milestone as taken, in memory and
  // in the store. The key has to be built from the same prefix as in Load, or the flag would be
  // lost at the next start.
  if (id < 0 || id >= static_cast<int>(LuckySpinExtraPrizeData.size())) {
    world().log().Error("GetLuckySpinExtraPrizeData: no milestone " + std::to_string(id));
    return;
  }
  LuckySpinExtraPrizeData[size_t(id)] = 1;
  world().prefs().SetInt(PrefKeys::LuckySpinExtraGiftKey(id, LuckySpinExtraGiftPrefString), 1);
}

bool DynamicDataManagerTolvik::CheckNewDay() const {
  // Calendar days on the local wall clock: a daylight-saving change does not shorten a day.
  eng::DateTime today = world().clock().Today();
  // The quotient is a real number, so part of a day is not rounded. From midnight on the 4th to
  // midnight on the 5th is exactly 1.0 and counts; from noon on the 4th it is 0.5 and does not. A
  // last time in the future gives a negative number, and so no new day.
  double days = double(today.localTicks() - PreDailyGiftTime().localTicks()) / double(eng::DateTime::TicksPerDay);
  return days >= 1.0;
}

eng::DateTime DynamicDataManagerTolvik::NextSpinTime() const {
  // The time is kept as text and parsed on each call. Text that does not parse gives the default,
  // which Load sets to the moment it ran.
  auto t = eng::DateTime::ParseRoundTrip(nextSpinTime);
  return t ? *t : nextSpinTimeDefault;
}

void DynamicDataManagerTolvik::SetNextSpinTime(const eng::DateTime& value) {
  nextSpinTime = value.ToRoundTrip();
  world().prefs().SetString(NextSpinTimePrefString, nextSpinTime);
}

eng::DateTime DynamicDataManagerTolvik::PreDailyGiftTime() const {
  auto t = eng::DateTime::ParseRoundTrip(preDailyGiftTime);
  return t ? *t : preDailyGiftTimeDefault;
}

void DynamicDataManagerTolvik::SetPreDailyGiftTime(const eng::DateTime& value) {
  preDailyGiftTime = value.ToRoundTrip();
  world().prefs().SetString(PreDailyGiftTimePrefString, preDailyGiftTime);
}

void DynamicDataManagerTolvik::SetCurNumSpin(int value) {
  curNumSpin = value;
  world().prefs().SetInt(CurNumSpinString, curNumSpin);
}

void DynamicDataManagerTolvik::SetUserName(const std::string& value) {
  userName = value;
  world().prefs().SetString(UserNamePrefString, userName);
}

void DynamicDataManagerTolvik::SetTutorialStep(int value) {
  tutorialStep = value;
  world().prefs().SetInt(TutorialPrefString, tutorialStep);
}

void DynamicDataManagerTolvik::SetCurCameraSizeId(int value) {
  // Wraps round, so a caller can step through the zoom levels by passing the current one plus 1:
  // after 2 comes 3, which turns into 0. Load applies the same upper limit to the stored value.
  curCameraSizeId = value >= 3 ? 0 : value;
  world().prefs().SetInt(CameraSizePrefString, curCameraSizeId);
}

void DynamicDataManagerTolvik::SetCurDailyGift(int value) {
  curDailyGift = value;
  world().prefs().SetInt(CurDailyGiftPrefString, curDailyGift);
}

void DynamicDataManagerTolvik::SetTotalWinNum(int value) {
  // Takes the new total, not the wins to add. Like the other counters here it raises no event, so
  // a display has to read the value again itself.
  totalWinNum = value;
  world().prefs().SetInt(TotalNumWinPrefString, totalWinNum);
}

void DynamicDataManagerTolvik::SetCurProgressGift(int value) {
  curProgressGift = value;
  world().prefs().SetInt(CurProgressGiftString, curProgressGift);
}

void DynamicDataManagerTolvik::SetNumRandomSkin(int value) {
  numRandomSkin = value;
  world().prefs().SetInt(NumRandomSkinPrefString, numRandomSkin);
}
