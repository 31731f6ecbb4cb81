#pragma once
// Tuning constants shared by the match, the characters and the shop, and the clean-up that
// every catalogue name goes through before it becomes part of an analytics name or value.
#include <string>
#include <string_view>
#include <vector>

class GameplayConstantTolvik {
 public:
  // Chat lines of the bots and of the HUD's comment buttons, by index.
  static inline const std::vector<std::string> GameplayText{"Hello guys!", "Let's DO THIS!", "NOOOOOBS"};
  static constexpr float SeekerSpeed = 12.0f;  // player move speed as seeker
  static constexpr float HiderSpeed = 9.0f;    // player move speed as hider
  // Shop preview yaw per skin family, and for the hammer tab, in degrees.
  static constexpr float ShopAmongDemoRotate = 0.0f;
  static constexpr float ShopRoboxDemoRotate = 0.0f;
  static constexpr float ShopPokemonDemoRotate = -45.0f;
  static constexpr float ShopHammerDemoRotate = -50.0f;
  static constexpr float ModelScale = 46.0f;  // uniform scale of every animated character model
  static constexpr int NumGetGiftProgress = 3;  // wins per progress-gift step

  // `str` with every space replaced by an underscore ("Red Hat" -> "Red_Hat").
  static std::string CheckStringLogEvent(std::string_view str);
};
