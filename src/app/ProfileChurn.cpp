/*
 * Writes an endless, fully predictable series of profile changes and, after a restart, checks that
 * the store still holds what the log acknowledged. The step number alone decides each change, so
 * Step can make it on the live profile while Apply works out the same result in a map of strings.
 * OnFrame waits for the profile, runs Check once against the last logged number, then alternates
 * Step and Acknowledge. At most one step may lie between log and store, and Check accepts a field
 * in its state before or after that step.
 */
#include "ProfileChurn.h"

#if HS_HAVE_GAME_DATA

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "game/data/DynamicDataManagerTolvik.h"

namespace app {
namespace {

// The kinds of change, one per step in turn.
enum Op {
  // The position in this list is part of the step sequence: inserting or moving an entry changes
  // what each step number does, so an existing log would no longer match its profile.
  SetCoin, AddGem, UnlockSkin, UnlockHammer, MapWin, MapLose, UnlockMap, NextSpin, DailyGiftTime, VideoSkin,
  VideoHammer, UserName, NumSpin, Tutorial, CameraSize, DailyGift, TotalWin, ProgressGift, RandomSkin, SpinMilestone,
  EquipSkin, EquipHammer, OpCount
};

// Changes that add to what is stored: done twice they count twice.
bool Adds(int op) { return op == AddGem || op == MapWin || op == MapLose || op == VideoSkin || op == VideoHammer; }

// The remainder picks the kind and the quotient picks the row, so one kind moves to the next row
// each full round. With 22 kinds, step 48 is kind 4 (MapWin) on row 2 when there are five maps. An
// empty table gives -1, which callers treat as nothing to do.
int OpOf(uint64_t n) { return int(n % OpCount); }
int TargetOf(uint64_t n, int rows) { return rows > 0 ? int((n / OpCount) % uint64_t(rows)) : -1; }

std::string Idx(const char* what, int i, const char* field) {
  return std::string(what) + std::to_string(i) + "." + field;
}

// Every step gives a different second, so a value left over from an earlier round can't pass for
// the current one: two NextSpin steps are 22 apart, which is 1342 seconds.
eng::DateTime SpinTime(uint64_t n) { return eng::DateTime::FromUnix(1'700'000'000 + int64_t(n) * 61, 0, 120); }
eng::DateTime GiftTime(uint64_t n) {
  return eng::DateTime::FromUnix(1'600'000'000 + int64_t(n) * 3607, int64_t(n % 10'000'000), -300);
}
// The two escaped bytes are one UTF-8 character, so the name also tests text beyond ASCII. The
// dash after them ends the hex escape, which would otherwise take in any hex digit that follows.
std::string NameOf(uint64_t n) { return "Spieler-\xc3\xb8-" + std::to_string(n); }

// The key must already hold a number: a missing one is created as an empty string, on which stoll
// throws. Model therefore seeds every field that is added to.
void Add(ProfileChurn::Fields& f, const std::string& key, long long d) {
  f[key] = std::to_string(std::stoll(f[key]) + d);
}

// Applies step n to the model.
void Apply(ProfileChurn::Fields& f, uint64_t n, const ProfileChurn::Sizes& s) {
  const long long v = static_cast<long long>(n);
  // Each case must predict exactly what the same case in Step leaves in the profile, side effects
  // included; a change to one needs the same change in the other.
  switch (OpOf(n)) {
    case SetCoin: f["coin"] = std::to_string((v * 37) % 1'000'003); break;
    case AddGem: Add(f, "gem", 1 + v % 5); break;
    case UnlockSkin:
      // The comma keeps both assignments under the if. Unlocking is expected to equip the skin
      // too, so curSkin changes with it.
      if (int i = TargetOf(n, s.skins); i >= 0) f[Idx("skin", i, "unlock")] = "1", f["curSkin"] = std::to_string(i);
      break;
    case UnlockHammer:
      if (int i = TargetOf(n, s.hammers); i >= 0) f[Idx("hammer", i, "unlock")] = "1", f["curHammer"] = std::to_string(i);
      break;
    case MapWin:
      if (int i = TargetOf(n, s.maps); i >= 0) Add(f, Idx("map", i, "win"), 1);
      break;
    case MapLose:
      if (int i = TargetOf(n, s.maps); i >= 0) Add(f, Idx("map", i, "lose"), 1);
      break;
    case UnlockMap:
      if (int i = TargetOf(n, s.maps); i >= 0) f[Idx("map", i, "unlock")] = "1";
      break;
    case NextSpin: f["nextSpin"] = SpinTime(n).ToRoundTrip(); break;
    case DailyGiftTime: f["dailyGiftTime"] = GiftTime(n).ToRoundTrip(); break;
    case VideoSkin:
      if (int i = TargetOf(n, s.skins); i >= 0) Add(f, Idx("skin", i, "video"), 1);
      break;
    case VideoHammer:
      if (int i = TargetOf(n, s.hammers); i >= 0) Add(f, Idx("hammer", i, "video"), 1);
      break;
    case UserName: f["userName"] = NameOf(n); break;
    case NumSpin: f["numSpin"] = std::to_string(v % 50); break;
    case Tutorial: f["tutorial"] = std::to_string(v % 7); break;
    case CameraSize: f["cameraSize"] = std::to_string(v % 3); break;
    case DailyGift: f["dailyGift"] = std::to_string(v % 7); break;
    case TotalWin: f["totalWin"] = std::to_string(v); break;
    case ProgressGift: f["progressGift"] = std::to_string(v % 11); break;
    case RandomSkin: f["randomSkin"] = std::to_string(v % 13); break;
    case SpinMilestone:
      if (int i = TargetOf(n, s.milestones); i >= 0) f["spin" + std::to_string(i)] = "1";
      break;
    case EquipSkin:
      if (int i = TargetOf(n, s.skins); i >= 0) f["curSkin"] = std::to_string(i);
      break;
    case EquipHammer:
      if (int i = TargetOf(n, s.hammers); i >= 0) f["curHammer"] = std::to_string(i);
      break;
    default: break;
  }
}

// The profile as loaded, in the model's field names.
ProfileChurn::Fields Snapshot(const DynamicDataManagerTolvik& d) {
  ProfileChurn::Fields f;
  f["coin"] = std::to_string(d.NumCoin());
  f["gem"] = std::to_string(d.NumGem());
  f["curSkin"] = std::to_string(d.CurSkin());
  f["curHammer"] = std::to_string(d.CurHammer());
  for (size_t i = 0; i < d.SkinUnlockData.size(); ++i) {
    // Any count above 0 becomes "1", the only form the model writes for an unlocked row.
    f[Idx("skin", int(i), "unlock")] = d.SkinUnlockData[i] > 0 ? "1" : "0";
    f[Idx("skin", int(i), "video")] = std::to_string(d.VideoSkinUnlockData[i]);
  }
  for (size_t i = 0; i < d.HammerUnlockData.size(); ++i) {
    f[Idx("hammer", int(i), "unlock")] = d.HammerUnlockData[i] > 0 ? "1" : "0";
    f[Idx("hammer", int(i), "video")] = std::to_string(d.VideoHammerUnlockData[i]);
  }
  for (size_t i = 0; i < d.MapSaveData.size(); ++i) {
    f[Idx("map", int(i), "win")] = std::to_string(d.MapSaveData[i].NumWin);
    f[Idx("map", int(i), "lose")] = std::to_string(d.MapSaveData[i].NumLose);
    f[Idx("map", int(i), "unlock")] = d.MapSaveData[i].Unlock ? "1" : "0";
  }
  for (size_t i = 0; i < d.LuckySpinExtraPrizeData.size(); ++i)
    f["spin" + std::to_string(i)] = d.LuckySpinExtraPrizeData[i] > 0 ? "1" : "0";
  f["nextSpin"] = d.NextSpinTime().ToRoundTrip();
  f["dailyGiftTime"] = d.PreDailyGiftTime().ToRoundTrip();
  f["userName"] = d.UserName();
  f["numSpin"] = std::to_string(d.CurNumSpin());
  f["tutorial"] = std::to_string(d.TutorialStep());
  f["cameraSize"] = std::to_string(d.CurCameraSizeId());
  f["dailyGift"] = std::to_string(d.CurDailyGift());
  f["totalWin"] = std::to_string(d.TotalWinNum());
  f["progressGift"] = std::to_string(d.CurProgressGift());
  f["randomSkin"] = std::to_string(d.NumRandomSkin());
  return f;
}

}  // namespace

// Replays steps 1 to n from the start, so the cost grows with n. Fields that are neither seeded
// nor set by a step stay absent, which tells Check to make no claim about them.
ProfileChurn::Fields ProfileChurn::Model(uint64_t n, const Sizes& s) {
  // What a fresh profile holds of the values that steps add to.
  Fields f;
  f["gem"] = "0";
  for (int i = 0; i < s.skins; ++i) f[Idx("skin", i, "video")] = "0";
  for (int i = 0; i < s.hammers; ++i) f[Idx("hammer", i, "video")] = "0";
  for (int i = 0; i < s.maps; ++i) f[Idx("map", i, "win")] = "0", f[Idx("map", i, "lose")] = "0";
  for (uint64_t k = 1; k <= n; ++k) Apply(f, k, s);
  return f;
}

uint64_t ProfileChurn::LastAcknowledged(const std::string& ackLog) {
  std::ifstream in(ackLog, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a line with its newline counts: a kill may have cut the last one short.
  size_t end = text.rfind('\n');
  if (end == std::string::npos) return 0;
  // Finds the newline before the last complete line. In "41\n42\n4" the last newline is at 5 and
  // the one before it at 2, so characters 3 and 4 give 42 and the cut-off 4 is ignored.
  size_t begin = text.rfind('\n', end == 0 ? std::string::npos : end - 1);
  begin = begin == std::string::npos ? 0 : begin + 1;
  try {
    return std::stoull(text.substr(begin, end - begin));
  } catch (const std::exception&) {
    // Text that is no number, or one too large, counts as nothing acknowledged.
    return 0;
  }
}

ProfileChurn::ProfileChurn(eng::World& world, std::string ackLog) : world_(world), ackLog_(std::move(ackLog)) {}

ProfileChurn::~ProfileChurn() {
  if (ackFd_ >= 0) ::close(ackFd_);
}

// True only once the store has no unsaved changes. The number is written after that test, so the
// log never runs ahead of the store. Without a log, the commit alone is enough.
bool ProfileChurn::Acknowledge(uint64_t n) {
  auto* store = dynamic_cast<eng::SqlitePrefs*>(&world_.prefs());
  if (!store || !store->saving() || store->unsavedChanges() > 0) return false;
  if (ackFd_ < 0) return true;
  // One write of a whole line: a kill leaves the line whole or missing. The page cache
  // keeps it through a killed process; no fsync is needed for that.
  std::string line = std::to_string(n) + "\n";
  if (::write(ackFd_, line.data(), line.size()) != ssize_t(line.size())) {
    world_.Quit(eng::ExitCode::Failed, "profile-churn: cannot write " + ackLog_ + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool ProfileChurn::Check(uint64_t acked) {
  auto& d = *DynamicDataManagerTolvik::Ins;
  // Example with acked 22: step 1 left gem at 2 and step 23 adds 4. A stored 2 is the acknowledged
  // state, 6 means step 23 landed before the kill, and 3 matches neither and is lost.
  const Fields before = Model(acked, sizes_), after = Model(acked + 1, sizes_), now = Snapshot(d);
  int checked = 0, lost = 0;
  bool inFlightLanded = false;
  for (const auto& [key, value] : now) {
    auto a = before.find(key), b = after.find(key);
    if (a == before.end()) continue;  // no acknowledged step set it yet
    ++checked;
    if (value == a->second) continue;
    if (b != after.end() && value == b->second) {
      inFlightLanded = true;
      continue;
    }
    // Keeps going after a loss, so one run reports every bad field before it quits.
    ++lost;
    std::fprintf(stderr, "profile-churn: LOST %s: the store gives %s, acknowledged change %llu left %s\n", key.c_str(),
                 eng::Quoted(value).c_str(), static_cast<unsigned long long>(acked), eng::Quoted(a->second).c_str());
  }
  if (lost > 0) {
    world_.Quit(eng::ExitCode::Failed, "profile-churn: " + std::to_string(lost) + " acknowledged field(s) lost");
    return false;
  }
  std::fprintf(stderr, "profile-churn: verified %d field(s) at change %llu\n", checked,
               static_cast<unsigned long long>(acked));
  next_ = acked + 1;
  // A step that adds and already reached the store must not add twice; any other step is
  // simply done again (it may have been cut off between two of its writes).
  if (inFlightLanded && Adds(OpOf(acked + 1))) {
    // Logging the landed step before moving on keeps the log no more than one step behind.
    // Otherwise a kill during the next step could leave the store two ahead, and the next Check
    // would report a loss.
    if (!Acknowledge(acked + 1)) return false;
    next_ = acked + 2;
  }
  return true;
}

// Makes change n through the profile's own methods, with the values and rows Apply uses for the
// same n.
void ProfileChurn::Step(uint64_t n) {
  auto& d = *DynamicDataManagerTolvik::Ins;
  const long long v = static_cast<long long>(n);
  switch (OpOf(n)) {
    case SetCoin: d.SetNumCoin(int((v * 37) % 1'000'003)); break;
    case AddGem: d.UpdateGemNum(int(1 + v % 5)); break;
    case UnlockSkin:
      if (int i = TargetOf(n, sizes_.skins); i >= 0) d.UnlockSkin(i);
      break;
    case UnlockHammer:
      if (int i = TargetOf(n, sizes_.hammers); i >= 0) d.UnlockHammer(i);
      break;
    case MapWin:
      if (int i = TargetOf(n, sizes_.maps); i >= 0) d.OnPlayMapWin(i);
      break;
    case MapLose:
      if (int i = TargetOf(n, sizes_.maps); i >= 0) d.OnPlayMapLose(i);
      break;
    case UnlockMap:
      if (int i = TargetOf(n, sizes_.maps); i >= 0) d.UnlockPlayMapData(i);
      break;
    case NextSpin: d.SetNextSpinTime(SpinTime(n)); break;
    case DailyGiftTime: d.SetPreDailyGiftTime(GiftTime(n)); break;
    case VideoSkin:
      if (int i = TargetOf(n, sizes_.skins); i >= 0) d.VideoWatchToUnlockSkin(i);
      break;
    case VideoHammer:
      if (int i = TargetOf(n, sizes_.hammers); i >= 0) d.VideoWatchToUnlockHammer(i);
      break;
    case UserName: d.SetUserName(NameOf(n)); break;
    case NumSpin: d.SetCurNumSpin(int(v % 50)); break;
    case Tutorial: d.SetTutorialStep(int(v % 7)); break;
    case CameraSize: d.SetCurCameraSizeId(int(v % 3)); break;
    case DailyGift: d.SetCurDailyGift(int(v % 7)); break;
    case TotalWin: d.SetTotalWinNum(int(v % 1'000'000'000)); break;
    case ProgressGift: d.SetCurProgressGift(int(v % 11)); break;
    case RandomSkin: d.SetNumRandomSkin(int(v % 13)); break;
    case SpinMilestone:
      if (int i = TargetOf(n, sizes_.milestones); i >= 0) d.GetLuckySpinExtraPrizeData(i);
      break;
    case EquipSkin:
      if (int i = TargetOf(n, sizes_.skins); i >= 0) d.SetCurSkin(i);
      break;
    case EquipHammer:
      if (int i = TargetOf(n, sizes_.hammers); i >= 0) d.SetCurHammer(i);
      break;
    default: break;
  }
}

void ProfileChurn::OnFrame() {
  auto* d = DynamicDataManagerTolvik::Ins;
  // Returns on each frame until the profile is loaded, since the table sizes and the check both
  // read it.
  if (!d || !d->IsDataLoaded) return;
  if (!started_) {
    started_ = true;
    // Row choice depends on these sizes, so a log only fits a profile whose tables have the same
    // lengths as when it was written.
    sizes_ = {int(d->SkinUnlockData.size()), int(d->HammerUnlockData.size()), int(d->MapSaveData.size()),
              int(d->LuckySpinExtraPrizeData.size())};
    auto* store = dynamic_cast<eng::SqlitePrefs*>(&world_.prefs());
    if (!store || !store->saving()) {
      world_.Quit(eng::ExitCode::Failed, "profile-churn: the profile store is not being saved (" +
                                             world_.prefs().Notice() + ")");
      return;
    }
    // Zero means a fresh profile: without a log, or with a new one, Check expects the seeded
    // counters to be 0 or as step 1 leaves them.
    uint64_t acked = 0;
    if (!ackLog_.empty()) {
      acked = LastAcknowledged(ackLog_);
      // Append mode keeps the earlier runs' numbers and adds new ones after them.
      ackFd_ = ::open(ackLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (ackFd_ < 0) {
        world_.Quit(eng::ExitCode::Failed, "profile-churn: cannot open " + ackLog_ + ": " + std::strerror(errno));
        return;
      }
    }
    // Has to come before the first Step, which would overwrite the evidence; it also sets next_.
    if (!Check(acked)) return;
  }
  // next_ moves on only after its step is acknowledged, which gives Check its limit of one step in
  // flight.
  for (int i = 0; i < stepsPerFrame; ++i) {
    Step(next_);
    if (!Acknowledge(next_)) return;  // the store refused it: retried by the store, not acknowledged
    ++next_;
  }
}

}  // namespace app

#endif  // HS_HAVE_GAME_DATA
