// The remote configuration over its local stand-in: the start gate and wait, the defaults,
// the fetch with and without a server, typed publication and the more-games link.
#include <gtest/gtest.h>

#include "ServicesWorld.h"

namespace {

using servicestest::ServicesSetup;
using servicestest::ServicesWorld;

// Texts come out in the order of RemoteData, so tests can compare against a positional list.
std::vector<std::string> Data(const ServicesWorld& sw) {
  std::vector<std::string> out;
  for (auto& e : sw.remote->RemoteData) out.push_back(e.Data);
  return out;
}

// Must match, entry by entry, the default texts that ServicesWorld::CreateManagers assigns:
// trial_skin, bots, speed, greeting. Changing one there without this list breaks the tests that
// expect the defaults to stay.
const std::vector<std::string> kDefaults{"False", "4", "1.5", "hello"};

TEST(RemoteConfig, WithoutANetworkItCompletesWithTheDefaults) {
  ServicesWorld sw;
  eng::Prefs& prefs = sw.world().prefs();
  // Both values are stored before the first step, so they are in place when the manager builds the
  // defaults it hands to the service. The checks at the end read them back under the remote keys.
  prefs.SetString("AdsSetting", R"({"IsShowBanner":false})");
  prefs.SetString("MoreGame", "https://old.test/more");
  // Stops 0.1 s short of the 6 s wait, so a start that came too early would already show in the
  // log.
  sw.test().StepSeconds(5.9);
  EXPECT_FALSE(sw.world().log().Contains("FirebaseInitComplete")) << "the service is started 6 s after the go-ahead";
  ASSERT_TRUE(sw.StepUntilComplete());
  // Runs on after completion so that a second raise of OnFetchComplete would be counted below.
  sw.test().StepSeconds(2);
  EXPECT_EQ(sw.completions, 1);
  EXPECT_TRUE(sw.world().log().Contains("Firebase Fetch Complete"));
  EXPECT_EQ(Data(sw), kDefaults);
  // The defaults the service was given.
  EXPECT_EQ(sw.remote->GetRemoteString("test_android"), R"({"IsShowBanner":false})");
  EXPECT_EQ(sw.remote->GetRemoteString("test_android_more_game_link"), "https://old.test/more");
  EXPECT_EQ(sw.remote->GetRemoteString("test_android_notification_setting"), "O");
  EXPECT_EQ(prefs.GetString("MoreGame", ""), "https://old.test/more");
}

TEST(RemoteConfig, LiveValuesArePublishedAsTypedText) {
  // The \r and \n here are JSON escapes inside a raw string, so the parsed values hold real
  // control characters. Carriage returns are expected to go while line feeds stay: CR LF becomes
  // LF, and the trailing CR vanishes. The speed 0.1 must come out as "0.1", without extra digits
  // from a float conversion.
  ServicesWorld sw(servicestest::Serving(R"({"trial_skin": true, "bots": 7, "speed": 0.1, "greeting": "hi\r\nthere\r",
                                        "test_android": "{\"IsShowBanner\":true}\r\n",
                                        "test_android_more_game_link": "https://games.test/more\r"})"));
  ASSERT_TRUE(sw.StepUntilComplete());
  EXPECT_EQ(Data(sw), (std::vector<std::string>{"True", "7", "0.1", "hi\nthere"}));
  EXPECT_EQ(sw.remote->GetRemoteString("test_android"), "{\"IsShowBanner\":true}\n");
  EXPECT_EQ(sw.world().prefs().GetString("MoreGame", ""), "https://games.test/more");
}

TEST(RemoteConfig, BooleanEntriesArePublishedAsTrueOrFalse) {
  // The first text is pasted into the JSON as it stands, so true is a JSON boolean while
  // "\"TRUE\"" is a JSON string. Both forms have to end up as the same published word.
  const std::pair<const char*, const char*> cases[] = {
      {"true", "True"}, {"\"TRUE\"", "True"}, {"\"1\"", "True"}, {"false", "False"}, {"\"off\"", "False"}};
  for (auto [remote, published] : cases) {
    // A new world per case keeps a value activated by one case from reaching the next.
    ServicesWorld sw(servicestest::Serving(std::string(R"({"trial_skin": )") + remote + "}"));
    ASSERT_TRUE(sw.StepUntilComplete());
    EXPECT_EQ(sw.remote->RemoteData[0].Data, published) << remote;
    EXPECT_EQ(sw.remote->RemoteData[0].IsTrue(), std::string(published) == "True");
  }
}

TEST(RemoteConfig, AnEmptyRemoteLinkKeepsTheStoredOne) {
  // The second link is a lone carriage return. It is empty once that is stripped, so it has to be
  // treated like the first and must not overwrite the stored link.
  for (const char* remote : {R"({"test_android_more_game_link": ""})", R"({"test_android_more_game_link": "\r"})"}) {
    ServicesWorld sw(servicestest::Serving(remote));
    sw.world().prefs().SetString("MoreGame", "https://old.test/more");
    ASSERT_TRUE(sw.StepUntilComplete());
    EXPECT_EQ(sw.world().prefs().GetString("MoreGame", ""), "https://old.test/more") << remote;
  }
}

// A broken file fails the fetch; a value that is not of its entry's type is refused on its
// own. Either way a clear error line, the defaults stay and completion is still raised.
TEST(RemoteConfig, BadRemoteValuesKeepTheDefaults) {
  struct Case {
    const char* what;
    const char* file;
    // Fragments that must each occur somewhere in the log; they need not share a line.
    std::vector<const char*> errors;
  };
  // In the third case bots is a valid 9, yet the defaults are expected throughout: one member of
  // an unsupported type fails the whole file. In the fourth, each entry is refused by itself and
  // names the text it keeps. 4294967296 is 2^32, one more than even an unsigned 32-bit integer
  // holds.
  const Case cases[] = {
      {"not JSON", R"({"trial_skin": tru)", {"remote config: ", "remote.json", "the defaults stay"}},
      {"not an object", "[true]", {"remote.json: /: expected an object of remote keys"}},
      {"a member of another type", R"({"bots": 9, "trial_skin": {"on": true}})",
       {"remote.json: /trial_skin: expected a string, a number or true/false"}},
      {"values of the wrong type", R"({"trial_skin": "maybe", "bots": 2.5, "speed": "fast"})",
       {R"(the remote value "maybe" of "trial_skin" is not true or false; "False" is kept)",
        R"(the remote value "2.5" of "bots" is not a whole number that fits 32 bits; "4" is kept)",
        R"(the remote value "fast" of "speed" is not a number; "1.5" is kept)"}},
      {"an integer beyond 32 bits", R"({"bots": 4294967296})", {R"("bots" is not a whole number that fits 32 bits)"}},
  };
  for (const Case& c : cases) {
    ServicesWorld sw(servicestest::Serving(c.file));
    ASSERT_TRUE(sw.StepUntilComplete()) << c.what;
    EXPECT_EQ(sw.completions, 1) << c.what;
    EXPECT_EQ(Data(sw), kDefaults) << c.what;
    for (const char* e : c.errors) EXPECT_TRUE(sw.world().log().Contains(e)) << c.what << ": no line with " << e;
  }
}

TEST(RemoteConfig, TheFetchWaitsForTheAdGateway) {
  ServicesWorld sw;
  bool exists = false, canStart = false;
  // The callbacks capture the two flags by reference, so the test opens the gate later by
  // assigning to the locals.
  sw.remote->adGateway.exists = [&] { return exists; };
  sw.remote->adGateway.canInitFirebase = [&] { return canStart; };
  sw.remote->adGateway.remoteKey = [] { return std::string("ads_key"); };
  exists = true;
  // Longer than the 6 s wait, so what holds the start back here is canStart and not the delay.
  sw.test().StepSeconds(10);
  EXPECT_FALSE(sw.world().log().Contains("FirebaseInitComplete"));
  canStart = true;
  // The wait counts from the go-ahead: 15.9 s have passed since the world began, but only 5.9 s
  // since canStart turned true.
  sw.test().StepSeconds(5.9);
  EXPECT_FALSE(sw.world().log().Contains("FirebaseInitComplete")) << "6 s after the go-ahead, not before";
  // Three seconds cover the last 0.1 s of the wait and the 0.5 s latency that ServicesWorld
  // configures.
  ASSERT_TRUE(sw.StepUntilComplete(3));
  EXPECT_EQ(sw.remote->GetRemoteString("ads_key_notification_setting"), "O") << "keys are built from the gateway's key";
}

TEST(RemoteConfig, ValuesActivatedInAnEarlierRunApplyWhenTheFetchFails) {
  ServicesWorld sw(servicestest::Serving(R"({"greeting": "from the server"})"));
  ASSERT_TRUE(sw.StepUntilComplete());
  EXPECT_EQ(sw.remote->RemoteData[3].Data, "from the server");
  // Takes the server away for the next run. The setup is read again when the world restarts, while
  // the data folder with the activated values stays.
  sw.setup().remoteValues.reset();
  sw.Restart();
  ASSERT_TRUE(sw.StepUntilComplete());
  EXPECT_EQ(sw.remote->RemoteData[3].Data, "from the server");
  // The server never sent trial_skin, so it still shows its default beside the restored greeting.
  EXPECT_EQ(sw.remote->RemoteData[0].Data, "False");
}

TEST(RemoteConfig, TheMoreGamesLinkOpensOnlyAsAWebLink) {
  ServicesWorld sw;
  // A link opens with an http or https scheme, something after the slashes and no space in it.
  const std::pair<const char*, bool> cases[] = {
      {"https://games.test/more?id=1", true}, {"http://games.test/", true},  {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},         {"", false},                    {"https://games.test/a b", false},
      {"https://", false},                    {"/usr/bin/xterm", false}};
  for (auto [link, opens] : cases) {
    // The platform keeps the last opened address across cases, so a refused link is proved by that
    // address not changing. For the file link it must still be the http one from the case before.
    std::string before = sw.test().platform().lastOpenedUrl();
    sw.world().prefs().SetString("MoreGame", link);
    EXPECT_EQ(sw.remote->OpenMoreGameLink(), opens) << link;
    EXPECT_EQ(sw.test().platform().lastOpenedUrl(), opens ? std::string(link) : before) << link;
  }
}

}  // namespace
