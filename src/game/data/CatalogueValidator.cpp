/*
 * Walks the loaded catalogue tables once and collects what is wrong into one report, so content
 * can be corrected in one pass instead of one error per run. Check wraps the manager in a
 * temporary Checker, whose Run goes table by table and then looks across skins, hammers and maps
 * for clashing profile keys. The table checks share a few helpers that build the file name, the
 * row path and the message text, and their findings go into report_. A finding does not end the
 * run: later rows and tables are still examined, so one bad value can lead to more than one
 * message. The checks follow the table pointers without testing them, so the tables must have been
 * loaded first.
 */
#include "game/data/CatalogueValidator.h"

#include <algorithm>
#include <map>
#include <set>

#include "game/api/PrefKeys.h"
#include "game/data/FixedPoolIds.h"
#include "engine/core/Log.h"
#include "game/data/StaticDataManagerTolvik.h"

namespace {

// The texts in CheckSkins spell out row 26 and 27 rows, so they have to change together with this
// constant.
constexpr int kSpecialHiderRow = HiderSkinDatabaseTolvik::SpecialHiderRow;
constexpr int kMinHiders = MapDatabaseTolvik::MinHiders;
constexpr const char* kNoValueMarker = PrefKeys::NothingStored;

// Names come from content: a long or binary one is shortened and escaped when echoed.
std::string Quote(const std::string& s) { return eng::Quoted(s); }

class Checker {
 public:
  explicit Checker(const StaticDataManagerTolvik& d) : d_(d) {}

  CatalogueValidator::Report Run() {
    CheckMaps();
    CheckSkins();
    CheckHammers();
    CheckObjects();
    CheckRoomMatch();
    CheckBots();
    CheckLuckySpin();
    CheckDailyGift();
    CheckProgressGift();
    CheckCollectItems();
    CheckProfileKeys();
    return std::move(report_);
  }

 private:
  static std::string File(const char* resourcePath) { return std::string(resourcePath) + ".json"; }
  void Error(const std::string& file, const std::string& path, const std::string& what) {
    report_.Errors.push_back(file + ": " + path + ": " + what);
  }
  void Warning(const std::string& file, const std::string& path, const std::string& what) {
    report_.Warnings.push_back(file + ": " + path + ": " + what);
  }
  // Row("Data", 3, "PoolId") gives "/Data/3/PoolId" and Row("Data", 3) gives "/Data/3". Row
  // numbers count from 0, as in the tables. For values in nested lists the caller appends a
  // further "/" and index.
  static std::string Row(const char* list, size_t i, const char* field = nullptr) {
    std::string p = std::string("/") + list + "/" + std::to_string(i);
    if (field) p += std::string("/") + field;
    return p;
  }

  // The limit itself passes. With value 0, min 1 and the reason "seconds", the message ends in
  // "expected at least 1 (seconds), found 0"; an empty reason leaves the brackets out.
  void AtLeast(const std::string& file, const std::string& path, int value, int min, const std::string& why = "") {
    if (value < min)
      Error(file, path, "expected at least " + std::to_string(min) + (why.empty() ? "" : " (" + why + ")") +
                            ", found " + std::to_string(value));
  }

  // Only a name equal to the whole marker is refused; a longer name that merely starts with it
  // passes. DynamicDataManagerTolvik stores the equipped skin and hammer by name, so an item named
  // like the marker would read back as nothing equipped.
  void CheckName(const std::string& file, const std::string& path, const std::string& name) {
    if (name.empty()) Error(file, path, "expected a name, found an empty text");
    else if (name == kNoValueMarker)
      Error(file, path, "the name \"O\" is reserved (the profile stores it to mean \"nothing saved\")");
  }

  // A negative id gets only the range message, because the two tests are chained.
  void CheckPoolId(const std::string& file, const std::string& path, int id) {
    const auto& fixed = FixedPoolIds::All;
    if (id < 0) Error(file, path, "expected a pool id of 0 or more, found " + std::to_string(id));
    else if (std::find(fixed.begin(), fixed.end(), id) != fixed.end()) {
      std::string list;
      for (int f : fixed) list += (list.empty() ? "" : ", ") + std::to_string(f);
      Error(file, path,
            "pool id " + std::to_string(id) + " is a fixed pool kind of the match (" + list + "), not a model");
    }
  }

  void CheckMaps() {
    const std::string f = File(MapDatabaseTolvik::ResourcePath);
    const auto& rows = d_.MapData->Data;
    if (rows.empty()) Error(f, "/Data", "expected at least one map");
    // Both flags are set only by rows that get past the UnlockPrice test, so a map that is merely
    // announced cannot satisfy the checks after the loop, even with DefaultUnlock true.
    bool anyPlayable = false, anyFree = false;
    std::map<std::string, size_t> names;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& m = rows[i];
      CheckName(f, Row("Data", i, "MapName"), m.MapName);
      // emplace leaves an existing entry alone, so names keeps the first row of each name. If rows
      // 1, 4 and 6 share a name, rows 4 and 6 are both reported against row 1.
      if (auto [it, fresh] = names.emplace(m.MapName, i); !fresh)
        Error(f, Row("Data", i, "MapName"), "the name " + Quote(m.MapName) + " is already used by map " +
                                                std::to_string(it->second));
      // The name checks have to stand before this skip: the profile keeps a record under the name
      // of each map row, announced or not.
      if (m.UnlockPrice < 0) continue;  // announced only: never loaded or played
      anyPlayable = true;
      anyFree = anyFree || m.DefaultUnlock;
      AtLeast(f, Row("Data", i, "MapId"), m.MapId, 1, "the build index of the map's scene; 0 is the main scene");
      AtLeast(f, Row("Data", i, "NumHider"), m.NumHider, kMinHiders,
              "the preparation countdown starts at hider 1 to " + std::to_string(MapDatabaseTolvik::MaxHudHiderIndex) +
                  ", and the seeker tutorial spawns one fewer");
      AtLeast(f, Row("Data", i, "NumSeeker"), m.NumSeeker, 1);
      AtLeast(f, Row("Data", i, "NumItemCollect"), m.NumItemCollect, 1);
      AtLeast(f, Row("Data", i, "NumGate"), m.NumGate, 1);
      AtLeast(f, Row("Data", i, "PlayTime"), m.PlayTime, 1, "seconds");
      AtLeast(f, Row("Data", i, "WinCoinPrize"), m.WinCoinPrize, 0);
      AtLeast(f, Row("Data", i, "WinGemPrize"), m.WinGemPrize, 0);
      // The upper limit comes from the same row: with NumHider 5, values 1 to 5 pass and 6 is
      // reported. With NumHider 0 no value can pass.
      if (m.NumNeedKill < 1 || m.NumNeedKill > m.NumHider)
        Error(f, Row("Data", i, "NumNeedKill"),
              "expected 1 to NumHider (" + std::to_string(m.NumHider) + "), found " + std::to_string(m.NumNeedKill));
    }
    if (!rows.empty() && !anyPlayable) Error(f, "/Data", "expected at least one playable map (UnlockPrice 0 or more)");
    if (anyPlayable && !anyFree)
      Error(f, "/Data", "no playable map has DefaultUnlock true, so a new player could not play at all");
  }

  template <class Table>
  void CheckSkinRows(const std::string& f, const Table& t) {
    for (size_t i = 0; i < t.Data.size(); ++i) {
      const auto& s = t.Data[i];
      CheckName(f, Row("Data", i, "Name"), s.Name);
      CheckPoolId(f, Row("Data", i, "PoolId"), s.PoolId);
      AtLeast(f, Row("Data", i, "GemPrice"), s.GemPrice, 0);
      AtLeast(f, Row("Data", i, "VideoPrice"), s.VideoPrice, 0);
      for (size_t k = 0; k < s.TurnOnSkinObjects.size(); ++k)
        AtLeast(f, Row("Data", i, "TurnOnSkinObjects") + "/" + std::to_string(k), s.TurnOnSkinObjects[k], 0);
    }
  }

  // The two skin tables are parallel: the same row number in both means the same skin. Only the
  // hider table is searched for repeated names, since the row-by-row comparison already ties the
  // seeker names to it.
  void CheckSkins() {
    const std::string fh = File(HiderSkinDatabaseTolvik::ResourcePath);
    const std::string fs = File(SeekerSkinDatabaseTolvik::ResourcePath);
    const auto& hider = d_.HiderSkinData->Data;
    const auto& seeker = d_.SeekerSkinData->Data;
    CheckSkinRows(fh, *d_.HiderSkinData);
    CheckSkinRows(fs, *d_.SeekerSkinData);
    AtLeast(fh, "/Data", static_cast<int>(hider.size()), kSpecialHiderRow + 1,
            "row 26 is the special hider's model");
    if (static_cast<int>(hider.size()) > kSpecialHiderRow + 1)
      Warning(fh, "/Data",
              "more than 27 rows: row 26 is still the special hider, but the last row is the one kept from bots");
    if (seeker.size() != hider.size())
      Error(fs, "/Data", "expected " + std::to_string(hider.size()) + " rows, one per hider skin, found " +
                             std::to_string(seeker.size()));
    std::map<std::string, size_t> names;
    for (size_t i = 0; i < hider.size(); ++i) {
      if (auto [it, fresh] = names.emplace(hider[i].Name, i); !fresh)
        Error(fh, Row("Data", i, "Name"), "the name " + Quote(hider[i].Name) + " is already used by skin " +
                                              std::to_string(it->second));
      // The bound check matters when the seeker table is shorter: its missing rows are covered by
      // the size error above, and reading them would go past the end of the vector. Surplus seeker
      // rows are not compared by name.
      if (i < seeker.size() && seeker[i].Name != hider[i].Name)
        Error(fs, Row("Data", i, "Name"),
              "expected " + Quote(hider[i].Name) + " (the same skin as hider row " + std::to_string(i) +
                  "), found " + Quote(seeker[i].Name));
    }
  }

  void CheckHammers() {
    const std::string f = File(HammerSkinDatabaseTolvik::ResourcePath);
    const auto& rows = d_.HammerSkinData->Data;
    // When the profile names no hammer, DynamicDataManagerTolvik::Load equips rows[0] without
    // looking at the size, so an empty table has to be an error here.
    if (rows.empty()) Error(f, "/Data", "expected at least one hammer (row 0 is every player's first hammer)");
    std::map<std::string, size_t> names;
    for (size_t i = 0; i < rows.size(); ++i) {
      CheckName(f, Row("Data", i, "Name"), rows[i].Name);
      if (auto [it, fresh] = names.emplace(rows[i].Name, i); !fresh)
        Error(f, Row("Data", i, "Name"), "the name " + Quote(rows[i].Name) + " is already used by hammer " +
                                             std::to_string(it->second));
      AtLeast(f, Row("Data", i, "Price"), rows[i].Price, 0);
      AtLeast(f, Row("Data", i, "VideoPrice"), rows[i].VideoPrice, 0);
      AtLeast(f, Row("Data", i, "ObjectId"), rows[i].ObjectId, 0);
    }
  }

  void CheckObjects() {
    const std::string f = File(ObjectDatabaseTolvik::ResourcePath);
    const auto& rows = d_.ObjectData->Data;
    if (rows.empty()) Error(f, "/Data", "expected at least one room object");
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].Name.empty()) Error(f, Row("Data", i, "Name"), "expected a name, found an empty text");
      CheckPoolId(f, Row("Data", i, "PoolId"), rows[i].PoolId);
    }
  }

  void CheckRoomMatch() {
    const std::string f = File(RoomMatchDatabaseTolvik::ResourcePath);
    const auto& rows = d_.RoomData->Data;
    // Each room row holds its match values by position, one for each object row, so adding or
    // removing an object changes the length expected of every room row.
    const size_t objects = d_.ObjectData->Data.size();
    if (rows.empty()) Error(f, "/Data", "expected at least one room-match row");
    std::set<int> types;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      if (!types.insert(r.RoomType).second)
        Warning(f, Row("Data", i, "RoomType"),
                "room type " + std::to_string(r.RoomType) + " has an earlier row; this row is never used");
      if (r.ObjectMatchValue.size() != objects)
        Error(f, Row("Data", i, "ObjectMatchValue"),
              "expected " + std::to_string(objects) + " values, one per row of Data/ObjectDatabase.json, found " +
                  std::to_string(r.ObjectMatchValue.size()));
      for (size_t k = 0; k < r.ObjectMatchValue.size(); ++k) {
        int v = r.ObjectMatchValue[k];
        if (v < 0 || v > 100)
          Error(f, Row("Data", i, "ObjectMatchValue") + "/" + std::to_string(k),
                "expected a match rate from 0 to 100, found " + std::to_string(v));
      }
    }
  }

  void CheckBots() {
    const std::string f = File(BotDatabaseTolvik::ResourcePath);
    const auto& rows = d_.BotData->Data;
    if (rows.empty()) Error(f, "/Data", "expected at least one bot name");
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].BotName.empty()) Error(f, Row("Data", i, "BotName"), "expected a name, found an empty text");
  }

  // Value is read according to Type: an amount for coins and gems, the name of a catalogue row for
  // skins and hammers. Renaming a skin or hammer therefore means updating the prizes that name it.
  void CheckPrize(const std::string& f, const std::string& path, const PrizeDataTolvik& p) {
    switch (p.Type) {
      case PrizeTypeTolvik::Coin:
      case PrizeTypeTolvik::Gem:
        if (!p.Amount())
          Error(f, path + "/Value", "expected a whole amount such as \"100\", found " + Quote(p.Value));
        break;
      case PrizeTypeTolvik::Skin:
        if (!d_.GetHiderSkinData(p.Value))
          Error(f, path + "/Value", "expected the Name of a hider skin, found " + Quote(p.Value));
        break;
      case PrizeTypeTolvik::Hammer: {
        bool found = false;
        for (const auto& h : d_.HammerSkinData->Data) found = found || h.Name == p.Value;
        if (!found) Error(f, path + "/Value", "expected the Name of a hammer, found " + Quote(p.Value));
        break;
      }
    }
  }

  void CheckLuckySpin() {
    const std::string f = File(LuckySpinDatabaseTolvik::ResourcePath);
    const auto& t = *d_.LuckySpinData;
    if (t.NormalPrizeData.empty()) Error(f, "/NormalPrizeData", "expected at least one wheel slot");
    for (size_t i = 0; i < t.NormalPrizeData.size(); ++i) {
      const auto& s = t.NormalPrizeData[i];
      CheckPrize(f, Row("NormalPrizeData", i, "PrimaryPrize"), s.PrimaryPrize);
      CheckPrize(f, Row("NormalPrizeData", i, "BackUpPrize"), s.BackUpPrize);
      // The Percent values are weights, not shares of 100: their sum only has to lie above 0 and
      // stay within kMaxTotalPercent. A single slot may have weight 0 as long as another has more.
      AtLeast(f, Row("NormalPrizeData", i, "Percent"), s.Percent, 0);
    }
    if (!t.NormalPrizeData.empty() && t.TotalPercent() <= 0)
      Error(f, "/NormalPrizeData", "expected at least one slot with a Percent above 0");
    if (t.TotalPercent() > LuckySpinDatabaseTolvik::kMaxTotalPercent)
      Error(f, "/NormalPrizeData",
            "expected the Percent weights to add up to at most " +
                std::to_string(LuckySpinDatabaseTolvik::kMaxTotalPercent) + ", found " +
                std::to_string(t.TotalPercent()));
    if (t.ExtraPrizeData.empty()) Error(f, "/ExtraPrizeData", "expected at least one milestone");
    int previous = 0;
    for (size_t i = 0; i < t.ExtraPrizeData.size(); ++i) {
      const auto& m = t.ExtraPrizeData[i];
      CheckPrize(f, Row("ExtraPrizeData", i, "PrimaryPrize"), m.PrimaryPrize);
      CheckPrize(f, Row("ExtraPrizeData", i, "BackUpPrize"), m.BackUpPrize);
      if (m.NumGet <= previous)
        Error(f, Row("ExtraPrizeData", i, "NumGet"),
              "expected more than " + std::to_string(previous) + " (milestones go up; the last is the bar's length)" +
                  ", found " + std::to_string(m.NumGet));
      // Keeping the maximum rather than the last value measures later rows against the highest
      // milestone so far. With 10, 5, 8 both 5 and 8 are reported as needing more than 10; with
      // the plain last value, 8 would pass.
      previous = std::max(previous, m.NumGet);
    }
  }

  void CheckDailyGift() {
    const std::string f = File(DailyGiftDatabaseTolvik::ResourcePath);
    const auto& days = d_.DailyGiftData->PrizeData;
    if (days.empty()) Error(f, "/PrizeData", "expected at least one day");
    for (size_t i = 0; i < days.size(); ++i) {
      if (days[i].Prize.empty()) Error(f, Row("PrizeData", i, "Prize"), "expected at least one prize for the day");
      for (size_t k = 0; k < days[i].Prize.size(); ++k) {
        // Prizes sit two lists deep, so the path is built in two steps: the second prize of the
        // first day is "/PrizeData/0/Prize/1".
        std::string p = Row("PrizeData", i, "Prize") + "/" + std::to_string(k);
        CheckPrize(f, p + "/PrimaryPrize", days[i].Prize[k].PrimaryPrize);
        CheckPrize(f, p + "/BackUpPrize", days[i].Prize[k].BackUpPrize);
      }
    }
  }

  void CheckProgressGift() {
    const std::string f = File(ProgressGiftDatabaseTolvik::ResourcePath);
    const auto& rows = d_.ProgressGiftData->PrizeData;
    if (rows.empty()) Error(f, "/PrizeData", "expected at least one gift");
    for (size_t i = 0; i < rows.size(); ++i) {
      CheckPrize(f, Row("PrizeData", i, "PrimaryPrize"), rows[i].PrimaryPrize);
      auto type = rows[i].PrimaryPrize.Type;
      if (type == PrizeTypeTolvik::Coin || type == PrizeTypeTolvik::Gem)
        Warning(f, Row("PrizeData", i, "PrimaryPrize/Type"), "coin and gem gifts are never offered");
    }
  }

  void CheckCollectItems() {
    const std::string f = File(CollectItemDatabaseTolvik::ResourcePath);
    const auto& rows = d_.CollectItemData->Data;
    if (rows.empty()) Error(f, "/Data", "expected at least one collectible kind");
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].ItemName.empty()) Error(f, Row("Data", i, "ItemName"), "expected a name, found an empty text");
  }

  // Skin, hammer and map names become profile keys (and "<name>_VideoNum" keys); two
  // things writing the same key would overwrite each other's saved values.
  void CheckProfileKeys() {
    std::map<std::string, std::string> owner;  // key -> who writes it
    // The first to claim a key owns it; a later claim is reported and names that owner. The prefix
    // test sits in the else branch, so a claim gives one message at most, and rfind with position
    // 0 matches only at the start of the key.
    auto claim = [&](const std::string& key, const std::string& who, const std::string& file,
                     const std::string& path) {
      if (key.empty() || key == kNoValueMarker) return;  // already reported as a bad name
      if (auto [it, fresh] = owner.emplace(key, who); !fresh)
        Error(file, path, "the profile key " + Quote(key) + " would be shared with " + it->second);
      else if (key.rfind(PrefKeys::AlarmPrefix, 0) == 0)
        Error(file, path,
              std::string("names starting with ") + Quote(PrefKeys::AlarmPrefix) +
                  " are taken by the daily reminders' profile keys");
    };
    // The fixed keys go in before any catalogue name, so a clash is reported against the catalogue
    // row, which can be renamed. They use emplace directly instead of claim, so they are not
    // tested themselves.
    for (const auto& k : PrefKeys::FixedKeys())
      owner.emplace(k.key, "a fixed profile key (" + std::string(k.writer) + ")");
    const auto& spin = d_.LuckySpinData->ExtraPrizeData;
    for (size_t i = 0; i < spin.size(); ++i)
      owner.emplace(PrefKeys::LuckySpinExtraGiftKey(int(i)), "a lucky-spin milestone flag");

    const std::string fh = File(HiderSkinDatabaseTolvik::ResourcePath);
    const auto& skins = d_.HiderSkinData->Data;
    std::set<std::string> seen;
    for (size_t i = 0; i < skins.size(); ++i) {
      if (!seen.insert(skins[i].Name).second) continue;  // duplicate names are reported above
      std::string who = "hider skin " + std::to_string(i) + " (" + Quote(skins[i].Name) + ")";
      claim(skins[i].Name, who, fh, Row("Data", i, "Name"));
      // Each skin owns two keys. One named "Fox" also takes "Fox_VideoNum", so a hammer with that
      // very name is reported, even though no two names are equal.
      claim(PrefKeys::VideoNumKey(skins[i].Name), who, fh, Row("Data", i, "Name"));
    }
    const std::string fm = File(HammerSkinDatabaseTolvik::ResourcePath);
    const auto& hammers = d_.HammerSkinData->Data;
    // Repeats are skipped only within one table. Without this clear, a hammer with the name of a
    // skin would be skipped as a repeat and their shared key would go unreported.
    seen.clear();
    for (size_t i = 0; i < hammers.size(); ++i) {
      if (!seen.insert(hammers[i].Name).second) continue;
      std::string who = "hammer " + std::to_string(i) + " (" + Quote(hammers[i].Name) + ")";
      claim(hammers[i].Name, who, fm, Row("Data", i, "Name"));
      claim(PrefKeys::VideoNumKey(hammers[i].Name), who, fm, Row("Data", i, "Name"));
    }
    const std::string fp = File(MapDatabaseTolvik::ResourcePath);
    const auto& maps = d_.MapData->Data;
    seen.clear();
    for (size_t i = 0; i < maps.size(); ++i) {
      if (!seen.insert(maps[i].MapName).second) continue;
      std::string who = "map " + std::to_string(i) + " (" + Quote(maps[i].MapName) + ")";
      claim(maps[i].MapName, who, fp, Row("Data", i, "MapName"));
      // The backup key is claimed as well: DynamicDataManagerTolvik writes an unreadable map
      // record to a backup key, which would overwrite a value another item keeps there.
      claim(PrefKeys::MapBackupKey(maps[i].MapName), who, fp, Row("Data", i, "MapName"));
    }
  }

  const StaticDataManagerTolvik& d_;
  CatalogueValidator::Report report_;
};

}  // namespace

CatalogueValidator::Report CatalogueValidator::Check(const StaticDataManagerTolvik& data) {
  return Checker(data).Run();
}
