// The item icon lookups on the real catalogue: a rendered picture where the build made one,
// the stand-in where it did not, nothing for an id outside the table; and the reduction that
// keeps the colour of a render's edges.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/ui/icons/ItemIconStudioTolvik.h"
#include "game/ui/icons/ItemIconsTolvik.h"

namespace {

namespace fs = std::filesystem;

// A 1×1 PNG (opaque red).
const unsigned char kRedPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
                                 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
                                 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The real catalogue with its skin and hammer tables swapped for copies whose rows 0 name a
// picture this test writes and whose rows 1 name one that exists nowhere.
class ItemIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("hs_item_icons_test_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Test");
    std::ofstream(root_ / "Test/Rendered.png", std::ios::binary).write(reinterpret_cast<const char*>(kRedPng), sizeof kRedPng);
    tw_ = std::make_unique<eng::test::TestWorld>(eng::test::TestWorldOptions{}, [this](eng::World& w) {
      eng::AddModules(w);
      w.resources().AddRoot(root_, true);
    });
    tw_->world().CreateGameObject("Data")->AddComponent<StaticDataManagerTolvik>();
    ASSERT_TRUE(tw_->StepUntil([] { return StaticDataManagerTolvik::Ins->IsDataLoaded; }, 5));
    auto* data = StaticDataManagerTolvik::Ins;
    auto skins = std::make_shared<SeekerSkinDatabaseTolvik>(*data->SeekerSkinData);
    auto hammers = std::make_shared<HammerSkinDatabaseTolvik>(*data->HammerSkinData);
    ASSERT_GE(skins->Data.size(), 2u);
    ASSERT_GE(hammers->Data.size(), 2u);
    skins->Data[0].ShopIcon = AssetRef("Test/Rendered");
    skins->Data[1].ShopIcon = AssetRef("Test/NeverRendered");
    hammers->Data[0].ShopIcon = AssetRef("Test/Rendered");
    hammers->Data[1].ShopIcon = AssetRef("Test/NeverRendered");
    data->SeekerSkinData = skins;
    data->HammerSkinData = hammers;
  }
  void TearDown() override {
    tw_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  eng::World& world() { return tw_->world(); }
  static std::string NameOf(const std::shared_ptr<eng::Sprite>& s) { return s ? s->name : "<null>"; }

  fs::path root_;
  std::unique_ptr<eng::test::TestWorld> tw_;
};

TEST_F(ItemIcons, RenderedPictureStandInOrNothing) {
  const int skins = static_cast<int>(StaticDataManagerTolvik::Ins->SeekerSkinData->Data.size());
  const int hammers = static_cast<int>(StaticDataManagerTolvik::Ins->HammerSkinData->Data.size());
  struct Case {
    const char* what;
    std::shared_ptr<eng::Sprite> icon;
    std::string expected;
  } cases[] = {
      {"rendered skin", ItemIconsTolvik::SkinIcon(world(), 0), "Test/Rendered"},
      {"skin without a render", ItemIconsTolvik::SkinIcon(world(), 1), ItemIconsTolvik::SkinStandIn},
      {"rendered hammer", ItemIconsTolvik::HammerIcon(world(), 0), "Test/Rendered"},
      {"hammer without a render", ItemIconsTolvik::HammerIcon(world(), 1), ItemIconsTolvik::HammerStandIn},
      {"skin -1", ItemIconsTolvik::SkinIcon(world(), -1), "<null>"},
      {"skin past the table", ItemIconsTolvik::SkinIcon(world(), skins), "<null>"},
      {"hammer past the table", ItemIconsTolvik::HammerIcon(world(), hammers), "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameOf(c.icon), c.expected) << c.what;
  auto rendered = ItemIconsTolvik::SkinIcon(world(), 0);
  ASSERT_TRUE(rendered && rendered->texture);
  EXPECT_EQ(rendered->texture->pixels()[0], 255);  // the picture itself, not a placeholder
}

// A skin or hammer prize shows the item's icon whatever picture the prize row names; coins,
// gems and names the catalogue does not know keep the row's own picture.
TEST_F(ItemIcons, PrizesShowTheItemTheyName) {
  const auto& skin0 = StaticDataManagerTolvik::Ins->SeekerSkinData->Data[0];
  const auto& hammer0 = StaticDataManagerTolvik::Ins->HammerSkinData->Data[0];
  auto prize = [](PrizeTypeTolvik type, std::string value) {
    PrizeDataTolvik p;
    p.Type = type;
    p.Value = std::move(value);
    p.Icon = AssetRef("UI/Icons/Coin");
    return p;
  };
  EXPECT_EQ(NameOf(ItemIconsTolvik::PrizeIcon(world(), prize(PrizeTypeTolvik::Skin, skin0.Name))), "Test/Rendered");
  EXPECT_EQ(NameOf(ItemIconsTolvik::PrizeIcon(world(), prize(PrizeTypeTolvik::Hammer, hammer0.Name))), "Test/Rendered");
  EXPECT_EQ(NameOf(ItemIconsTolvik::PrizeIcon(world(), prize(PrizeTypeTolvik::Coin, "250"))), "UI/Icons/Coin");
  EXPECT_EQ(NameOf(ItemIconsTolvik::PrizeIcon(world(), prize(PrizeTypeTolvik::Skin, "No Such Skin"))), "UI/Icons/Coin");
}

// Halving a render: a pixel half covered by a red edge stays red (at half its opacity)
// instead of turning dark from the transparent black around it.
TEST(ItemIconStudio, HalvingKeepsEdgeColours) {
  // 2×2: one opaque red, one opaque green, two transparent black.
  std::vector<uint8_t> in = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
  auto out = ItemIconStudioTolvik::HalveByCoverage(in, 2, 2);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], 128);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 128);
  std::vector<uint8_t> clear(16, 0);
  EXPECT_EQ(ItemIconStudioTolvik::HalveByCoverage(clear, 2, 2), std::vector<uint8_t>(4, 0));
}

}  // namespace
