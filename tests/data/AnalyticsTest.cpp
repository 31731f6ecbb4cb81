// Event-name clean-up of the analytics gateway and of catalogue names.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/GameplayConstantTolvik.h"

namespace {

TEST(Analytics, NormalizeEventName) {
  // Capitals become small letters, and a run of other characters becomes one underscore. The two
  // bytes of é and the space after it form a single run, giving "level_caf_2". Runs at either end
  // are kept as an underscore, not trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"Level_Big House", "level_big_house"},
      {"Get_Heart_Item", "get_heart_item"},
      {"Select_Hider", "select_hider"},
      {"a!!--b", "a_b"},        // a run of several marks becomes one underscore
      {"Level_Caf\xc3\xa9 2", "level_caf_2"},  // non-ASCII letters are not kept
      {" x ", "_x_"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(API::LogEvent::LogEventManager::NormalizeEventName(in), out) << in;
}

TEST(Analytics, CatalogueNamesGetUnderscoresForSpaces) {
  EXPECT_EQ(GameplayConstantTolvik::CheckStringLogEvent("Red Hat"), "Red_Hat");
  // Each space is replaced by itself, so two spaces give two underscores, unlike the event names
  // above.
  EXPECT_EQ(GameplayConstantTolvik::CheckStringLogEvent("a  b "), "a__b_");
  EXPECT_EQ(GameplayConstantTolvik::CheckStringLogEvent("Pod-1!"), "Pod-1!");  // only spaces change
}

TEST(Analytics, EventsGoToTheDebugLogWithTheirParameters) {
  datatest::DataWorld w;
  auto* log = API::LogEvent::LogEventManager::Ins;
  ASSERT_NE(log, nullptr);
  // Drops what start-up logged, because the comparison below covers the whole list of events.
  w.ClearLog();
  log->LogFirebaseEvent("Level_Cozy House", {{"state", "win"}, {"role", "hider"}});
  log->LogFirebaseEvent("impdau_inter_passed", API::LogEvent::Parameter("ImpdauPassed", 3));
  log->LogFirebaseEvent("first");
  // Event names are normalised, but parameter names are not: "ImpdauPassed" keeps its capitals.
  // Parameters appear in the order given.
  EXPECT_EQ(w.Events(), (std::vector<std::string>{"LogEvent level_cozy_house state=win role=hider",
                                                  "LogEvent impdau_inter_passed ImpdauPassed=3", "LogEvent first"}));
}

}  // namespace
