// Reading the authored catalogue tables (content/Data/*.json). Every field is required and
// every unknown field is an error (members whose names start with '_' are comments), so a
// typo in a table is reported with its file and path instead of silently becoming a default.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "game/data/BotDatabaseTolvik.h"
#include "game/data/CollectItemDatabaseTolvik.h"
#include "game/data/DailyGiftDatabaseTolvik.h"
#include "game/data/HammerSkinDatabaseTolvik.h"
#include "game/data/HiderSkinDatabaseTolvik.h"
#include "game/data/LuckySpinDatabaseTolvik.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/ObjectDatabaseTolvik.h"
#include "game/data/ProgressGiftDatabaseTolvik.h"
#include "game/data/RoomMatchDatabaseTolvik.h"
#include "game/data/SeekerSkinDatabaseTolvik.h"

using eng::ContentError;
using eng::JsonNode;

namespace {

using FieldList = std::initializer_list<std::string_view>;

// Builds the field list shown in error texts: {"Name", "Mesh"} gives "Name, Mesh". The separator
// depends on what has been gathered so far, so none precedes the first name.
std::string Join(FieldList fields) {
  std::string s;
  for (auto f : fields) s += (s.empty() ? "" : ", ") + std::string(f);
  return s;
}

// `node` must be an object holding exactly the given fields (plus '_' comments).
void ExpectFields(const JsonNode& node, FieldList fields) {
  // The type is checked first because the loops below list keys and look up members, which only
  // makes sense on an object.
  if (!node.IsObject()) node.Fail("an object with the fields " + Join(fields));
  for (const std::string& key : node.Keys()) {
    // An empty key does not count as a comment; it goes on to the lookup and is rejected as
    // unknown.
    if (!key.empty() && key[0] == '_') continue;
    if (std::find(fields.begin(), fields.end(), key) == fields.end())
      throw ContentError(node[key].Where() + ": unknown field \"" + key + "\" (expected one of: " + Join(fields) + ")");
  }
  // Missing fields are looked for after unknown ones, so a row with "GemPrise" instead of
  // "GemPrice" is reported by the misspelt key that is really in the table, not by the absent one.
  for (auto f : fields)
    if (!node.Has(f)) throw ContentError(node[f].Where() + ": missing field \"" + std::string(f) + "\"");
}

// Row i of the result comes from element i, so positions in the table survive. An empty array
// gives an empty vector. An exception from readRow leaves the whole read, so callers never receive
// a partly filled list.
template <class Row, class F>
std::vector<Row> ReadList(const JsonNode& list, F readRow) {
  if (!list.IsArray()) list.Fail("a list of rows");
  std::vector<Row> rows;
  rows.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) rows.push_back(readRow(list[i]));
  return rows;
}

std::vector<int> ReadIntList(const JsonNode& list) {
  return ReadList<int>(list, [](const JsonNode& n) { return n.AsInt(); });
}

// Checks only the form of the path and stores it. Nothing is loaded until AssetRef::Get is called,
// so a well-formed path to an absent asset gets through parsing.
AssetRef ReadAsset(const JsonNode& node) {
  std::string path = node.AsString();
  if (!eng::Resources::IsSafePath(path)) node.Fail("a resource path such as \"Meshes/Objects/Bed\"");
  return AssetRef(std::move(path));
}

std::vector<AssetRef> ReadAssetList(const JsonNode& list) {
  return ReadList<AssetRef>(list, ReadAsset);
}

// Enumerations are authored by name ("Gem") or by number (0).
template <class E>
E ReadEnum(const JsonNode& node, std::initializer_list<const char*> names) {
  // A name's position in the list becomes the enumerator's value, so each list must follow the
  // numeric order of its enum and grow with it. With {"Gem", "Random"}, both "Random" and 1 give
  // the enumerator of value 1.
  if (node.IsString()) {
    std::string s = node.AsString();
    int i = 0;
    for (const char* n : names) {
      // The match is exact, including case: "gem" does not find "Gem" and ends in the error below.
      if (s == n) return static_cast<E>(i);
      ++i;
    }
  } else if (node.IsNumber()) {
    int v = node.AsInt();
    // The cast itself would accept a number that has no enumerator, hence the range test: with two
    // names 0 and 1 pass, while -1 and 2 fall through to the error.
    if (v >= 0 && v < static_cast<int>(names.size())) return static_cast<E>(v);
  }
  // Reached by unknown names, numbers out of range and nodes that are neither text nor number. For
  // {"Gem", "Random"} the text becomes: one of "Gem" (0), "Random" (1).
  std::string expected = "one of";
  int i = 0;
  for (const char* n : names) {
    expected += std::string(i ? "," : "") + " \"" + n + "\" (" + std::to_string(i) + ")";
    ++i;
  }
  // No return follows, so this function relies on Fail never coming back to its caller.
  node.Fail(expected);
}

CurrencyTolvik ReadCurrency(const JsonNode& n) { return ReadEnum<CurrencyTolvik>(n, {"Coin", "Gem", "Ads"}); }
SkinTypeTolvik ReadSkinType(const JsonNode& n) { return ReadEnum<SkinTypeTolvik>(n, {"MineCraft", "Among", "Pokemon"}); }
// Skin rows and map rows both have a field called "UnlockType", but maps read theirs with
// ReadCurrency. The number 0 therefore means "Gem" in a skin row and "Coin" in a map row.
SkinUnlockTypeTolvik ReadUnlockType(const JsonNode& n) { return ReadEnum<SkinUnlockTypeTolvik>(n, {"Gem", "Random"}); }
PrizeTypeTolvik ReadPrizeType(const JsonNode& n) {
  return ReadEnum<PrizeTypeTolvik>(n, {"Coin", "Gem", "Skin", "Hammer"});
}

// Shared by the lucky spin, daily gift and progress gift tables, so a field added here becomes
// required in the prizes of all three.
PrizeDataTolvik ReadPrize(const JsonNode& n) {
  ExpectFields(n, {"Icon", "Type", "Value"});
  PrizeDataTolvik p;
  p.Icon = ReadAsset(n["Icon"]);
  p.Type = ReadPrizeType(n["Type"]);
  // Amounts may be authored as numbers for convenience; they are kept as text like names.
  JsonNode v = n["Value"];
  // Type plays no part in this choice: 100 and "100" both end up as the text "100", whatever kind
  // of prize the row describes.
  p.Value = v.IsNumber() ? std::to_string(v.AsInt()) : v.AsString();
  return p;
}

// Serves both the hider and the seeker table, so Skin must be default-constructible and have every
// member assigned below.
template <class Skin>
Skin ReadSkin(const JsonNode& n) {
  // This list and the assignments below must change together. A field that is only listed would be
  // demanded from authors and then ignored; one that is only read would be rejected as unknown
  // when authored.
  ExpectFields(n, {"Name", "PoolId", "Materials", "UnlockType", "GemPrice", "VideoPrice", "ShopIcon",
                   "TurnOnSkinObjects", "Type"});
  Skin s;
  s.Name = n["Name"].AsString();
  s.PoolId = n["PoolId"].AsInt();
  s.Materials = ReadAssetList(n["Materials"]);
  s.UnlockType = ReadUnlockType(n["UnlockType"]);
  s.GemPrice = n["GemPrice"].AsInt();
  s.VideoPrice = n["VideoPrice"].AsInt();
  s.ShopIcon = ReadAsset(n["ShopIcon"]);
  s.TurnOnSkinObjects = ReadIntList(n["TurnOnSkinObjects"]);
  s.Type = ReadSkinType(n["Type"]);
  return s;
}

}  // namespace

MapDatabaseTolvik MapDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  MapDatabaseTolvik t;
  // Rows stay in authored order and MapId is stored as written, so a row's index and its MapId
  // need not agree.
  t.Data = ReadList<MapDataTolvik>(root["Data"], [](const JsonNode& n) {
    ExpectFields(n, {"MapName", "DefaultUnlock", "MapId", "NumHider", "NumSeeker", "NumItemCollect", "NumNeedKill",
                     "NumGate", "PlayTime", "UnlockType", "UnlockPrice", "WinCoinPrize", "WinGemPrize", "HomeIcon",
                     "HomeFrame"});
    MapDataTolvik m;
    m.MapName = n["MapName"].AsString();
    m.DefaultUnlock = n["DefaultUnlock"].AsBool();
    m.MapId = n["MapId"].AsInt();
    m.NumHider = n["NumHider"].AsInt();
    m.NumSeeker = n["NumSeeker"].AsInt();
    m.NumItemCollect = n["NumItemCollect"].AsInt();
    m.NumNeedKill = n["NumNeedKill"].AsInt();
    m.NumGate = n["NumGate"].AsInt();
    m.PlayTime = n["PlayTime"].AsInt();
    m.UnlockType = ReadCurrency(n["UnlockType"]);
    m.UnlockPrice = n["UnlockPrice"].AsInt();
    m.WinCoinPrize = n["WinCoinPrize"].AsInt();
    m.WinGemPrize = n["WinGemPrize"].AsInt();
    m.HomeIcon = ReadAsset(n["HomeIcon"]);
    m.HomeFrame = ReadAsset(n["HomeFrame"]);
    return m;
  });
  return t;
}

HiderSkinDatabaseTolvik HiderSkinDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  HiderSkinDatabaseTolvik t;
  t.Data = ReadList<HiderSkinDataTolvik>(root["Data"], ReadSkin<HiderSkinDataTolvik>);
  return t;
}

SeekerSkinDatabaseTolvik SeekerSkinDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  SeekerSkinDatabaseTolvik t;
  t.Data = ReadList<SeekerSkinDataTolvik>(root["Data"], ReadSkin<SeekerSkinDataTolvik>);
  return t;
}

ObjectDatabaseTolvik ObjectDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  ObjectDatabaseTolvik t;
  t.Data = ReadList<StaticObjectDataTolvik>(root["Data"], [](const JsonNode& n) {
    ExpectFields(n, {"Name", "PoolId", "Materials", "Mesh"});
    StaticObjectDataTolvik o;
    o.Name = n["Name"].AsString();
    o.PoolId = n["PoolId"].AsInt();
    o.Materials = ReadAssetList(n["Materials"]);
    o.Mesh = ReadAsset(n["Mesh"]);
    return o;
  });
  return t;
}

RoomMatchDatabaseTolvik RoomMatchDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  RoomMatchDatabaseTolvik t;
  t.Data = ReadList<RoomMatchDataTolvik>(root["Data"], [](const JsonNode& n) {
    ExpectFields(n, {"RoomType", "ObjectMatchValue"});
    RoomMatchDataTolvik r;
    r.RoomType = n["RoomType"].AsInt();
    // The field itself is required, but its list may be empty, which gives a room type with no
    // values.
    r.ObjectMatchValue = ReadIntList(n["ObjectMatchValue"]);
    return r;
  });
  return t;
}

BotDatabaseTolvik BotDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  BotDatabaseTolvik t;
  t.Data = ReadList<BotDataTolvik>(root["Data"], [](const JsonNode& n) {
    ExpectFields(n, {"BotName"});
    return BotDataTolvik{n["BotName"].AsString()};
  });
  return t;
}

HammerSkinDatabaseTolvik HammerSkinDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  HammerSkinDatabaseTolvik t;
  t.Data = ReadList<HammerSkinDataTolvik>(root["Data"], [](const JsonNode& n) {
    // The price field here is "Price", not "GemPrice" as in the character skins, and the row has
    // "ObjectId" instead of "PoolId"; a row copied from a skin table is refused.
    ExpectFields(n, {"Name", "Price", "VideoPrice", "ShopIcon", "ObjectId"});
    HammerSkinDataTolvik h;
    h.Name = n["Name"].AsString();
    h.Price = n["Price"].AsInt();
    h.VideoPrice = n["VideoPrice"].AsInt();
    h.ShopIcon = ReadAsset(n["ShopIcon"]);
    h.ObjectId = n["ObjectId"].AsInt();
    return h;
  });
  return t;
}

LuckySpinDatabaseTolvik LuckySpinDatabaseTolvik::FromJson(const JsonNode& root) {
  // Both lists must be present even when one has no prizes; it is then authored as an empty array.
  ExpectFields(root, {"NormalPrizeData", "ExtraPrizeData"});
  LuckySpinDatabaseTolvik t;
  t.NormalPrizeData = ReadList<LuckySpinPrizeDataTolvik>(root["NormalPrizeData"], [](const JsonNode& n) {
    ExpectFields(n, {"PrimaryPrize", "BackUpPrize", "Percent"});
    // The braces fill members by position, so this order must match the struct's declaration. Both
    // prizes have the same type, so exchanging them would still compile and silently swap primary
    // and backup.
    return LuckySpinPrizeDataTolvik{ReadPrize(n["PrimaryPrize"]), ReadPrize(n["BackUpPrize"]), n["Percent"].AsInt()};
  });
  t.ExtraPrizeData = ReadList<LuckySpinExtraPrizeDataTolvik>(root["ExtraPrizeData"], [](const JsonNode& n) {
    ExpectFields(n, {"PrimaryPrize", "BackUpPrize", "NumGet"});
    return LuckySpinExtraPrizeDataTolvik{ReadPrize(n["PrimaryPrize"]), ReadPrize(n["BackUpPrize"]),
                                         n["NumGet"].AsInt()};
  });
  return t;
}

DailyGiftDatabaseTolvik DailyGiftDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"PrizeData"});
  DailyGiftDatabaseTolvik t;
  // Two levels of lists: the outer index is the day, the inner one a prize within it. A day with
  // an empty "Prize" list still takes up its place, so later days do not shift.
  t.PrizeData = ReadList<DailyPrizeDataTolvik>(root["PrizeData"], [](const JsonNode& day) {
    ExpectFields(day, {"Prize"});
    DailyPrizeDataTolvik d;
    d.Prize = ReadList<DayPrizeDataTolvik>(day["Prize"], [](const JsonNode& n) {
      ExpectFields(n, {"PrimaryPrize", "BackUpPrize"});
      return DayPrizeDataTolvik{ReadPrize(n["PrimaryPrize"]), ReadPrize(n["BackUpPrize"])};
    });
    return d;
  });
  return t;
}

ProgressGiftDatabaseTolvik ProgressGiftDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"PrizeData"});
  ProgressGiftDatabaseTolvik t;
  t.PrizeData = ReadList<ProgressGiftPrizeDataTolvik>(root["PrizeData"], [](const JsonNode& n) {
    // Unlike the spin and daily rows, these have no "BackUpPrize", and authoring one is an error.
    ExpectFields(n, {"PrimaryPrize"});
    return ProgressGiftPrizeDataTolvik{ReadPrize(n["PrimaryPrize"])};
  });
  return t;
}

CollectItemDatabaseTolvik CollectItemDatabaseTolvik::FromJson(const JsonNode& root) {
  ExpectFields(root, {"Data"});
  CollectItemDatabaseTolvik t;
  t.Data = ReadList<CollectItemDataTolvik>(root["Data"], [](const JsonNode& n) {
    ExpectFields(n, {"ItemName", "ItemMesh", "ItemMaterial"});
    // Mesh and material are both AssetRef, so the compiler would not notice if their order here
    // stopped matching the struct's members.
    return CollectItemDataTolvik{n["ItemName"].AsString(), ReadAsset(n["ItemMesh"]), ReadAsset(n["ItemMaterial"])};
  });
  return t;
}
