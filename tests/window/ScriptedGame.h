#pragma once
// The game played through a UI script in its own window, for the window tests that walk a
// player's path: the node paths the scripts name, and one run of the game binary
// (HS_GAME_BINARY) in a virtual 1280 x 720 display with autoplay playing the matches.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace wintest {

namespace fs = std::filesystem;

inline const std::string kPopup = "CanvasManager/UI/Popup/";
inline const std::string kHome = "CanvasManager/UI/Menu/Home/Safe/";
inline const std::string kHud = "CanvasManager/UI/Menu/Gameplay/Safe/GameplayGroup/";
inline const std::string kHints = "CanvasManager/UI/Top/Tutorial/Steps/";

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the game on `data` with `script` (`extraArgs` after the usual ones), its output in
// `log`; returns std::system's status.
inline int RunScriptedGame(const fs::path& data, const fs::path& script, const fs::path& log,
                           const std::string& extraArgs = "") {
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24\" \"" HS_GAME_BINARY
                          "\" --mute --seed 5 --autoplay-matches" + extraArgs + " --data-dir \"" + data.string() +
                          "\" --script \"" + script.string() + "\" > \"" + log.string() + "\" 2>&1";
  std::cout << "[ window ] " << cmd << "\n";
  return std::system(cmd.c_str());
}

}  // namespace wintest
