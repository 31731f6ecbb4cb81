/*
 * Checks how app::ParseOptions turns a list of argument strings into an options value and how it
 * refuses bad ones. A good list gives a result that tests true; a bad one gives a result that
 * tests false and leaves a message in the string passed by pointer. Both tests parse a good list
 * first, then loop over bad ones and search that message for the expected words.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"

TEST(AppOptions, GoodAndBadCommandLines) {
  std::string err;
  auto o = app::ParseOptions({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x", "--seconds", "2.5",
                              "--safe-area", "0,100,0,80"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_DOUBLE_EQ(o->seconds, 2.5);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->safeArea, (std::array<int, 4>{0, 100, 0, 80}));
  struct Bad {
    std::vector<std::string> args;
    const char* msg;
  };
  // Besides unknown names and missing values, these cover values that start well but do not fit:
  // "1x" must not be read as 1, and a safe area needs four numbers.
  for (const Bad& b : {Bad{{"--frobnicate"}, "unknown option '--frobnicate'"},
                       Bad{{"--frames"}, "--frames needs a value"},
                       Bad{{"--frames", "-3"}, "bad value '-3' for --frames"},
                       Bad{{"--seconds", "soon"}, "bad value 'soon' for --seconds"},
                       Bad{{"--width", "10"}, "bad value '10' for --width"},
                       Bad{{"--seed", "1x"}, "bad value '1x' for --seed"},
                       Bad{{"--safe-area", "0,100,0"}, "bad value '0,100,0' for --safe-area"},
                       Bad{{"--safe-area", "0,-1,0,80"}, "bad value '0,-1,0,80' for --safe-area"}}) {
    err.clear();
    EXPECT_FALSE(app::ParseOptions(b.args, &err));
    EXPECT_NE(err.find(b.msg), std::string::npos) << err;
  }
}

TEST(AppOptions, StandInFlags) {
  std::string err;
  auto o = app::ParseOptions({"--no-analytics", "--remote-config", "values.json", "--remote-unavailable",
                              "--remote-fetch-fails"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->noAnalytics);
  EXPECT_EQ(o->remoteConfigFile, "values.json");
  EXPECT_TRUE(o->remoteUnavailable);
  EXPECT_TRUE(o->remoteFetchFails);
  auto d = app::ParseOptions({}, &err);
  // An empty list also parses, leaving these flags off and the file name empty.
  EXPECT_FALSE(d->noAnalytics || d->remoteUnavailable || d->remoteFetchFails || !d->remoteConfigFile.empty());
  for (std::vector<std::string> bad : {std::vector<std::string>{"--remote-config"}, {"--remote-config", ""}}) {
    // Both cases expect the same text, so without clearing, the first message could satisfy the
    // second check.
    err.clear();
    EXPECT_FALSE(app::ParseOptions(bad, &err));
    EXPECT_NE(err.find("--remote-config needs a value"), std::string::npos) << err;
  }
}
