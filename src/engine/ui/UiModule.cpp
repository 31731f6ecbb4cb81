/*
 * Wires the UI into a world: the UiSystem service and its fonts, the component types, the sprite
 * loader, a per-frame input step and the drawing adapter. The world owns the system and the font
 * provider, while the service entry, the input step and the adapter share plain pointers or
 * references to them.
 */
#include "engine/ui/UiModule.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/DemoMenuController.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdlFontProvider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderAdapter.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void RegisterUiModule(World& world) {
  // The service doubles as the mark that the module is in place, so a second call changes nothing
  // and adds no second input step.
  if (world.GetService<UiSystem>()) return;
  UiSystem* ui = world.Own(std::make_unique<UiSystem>(world));
  world.SetService<UiSystem>(ui);
  FontProvider* fonts = world.Own(std::make_unique<SdlFontProvider>(world.resources(), world.log()));
  ui->SetFontProvider(fonts);

  auto& reg = world.registry();
  reg.Register<Canvas>();
  reg.Register<CanvasScaler>();
  reg.Register<CanvasGroup>();
  reg.Register<RectTransform>();
  reg.Register<Image>();
  reg.Register<Text>();
  reg.Register<RectMask>();
  reg.Register<Button>();
  reg.Register<InputField>();
  reg.Register<ScrollRect>();
  reg.Register<HorizontalLayoutGroup>();
  reg.Register<VerticalLayoutGroup>();
  reg.Register<GridLayoutGroup>();
  reg.Register<LayoutElement>();
  reg.Register<ContentSizeFitter>();
  reg.Register<DemoMenuController>();
  // Sprites are textures: make sure the texture loader is there even without the renderer
  // (headless tools and tests).
  if (!world.resources().HasLoader<Texture>()) RegisterRenderLoaders(world.resources());
  // Sprites are built on textures, so this follows the check that a texture loader exists.
  RegisterSpriteLoader(world.resources());

  // Touches are routed after Update, on unscaled time, so a paused game's menus still work.
  world.AddSystem(Phase::Tween, "ui.events", [ui](World& w) {
    // Layout runs first so that touches are tested against the rectangles as Update left them.
    // Input is looked up each frame, so a world without it still gets its layout.
    ui->UpdateLayout();
    if (Input* in = w.GetService<Input>()) ui->events().ProcessInput(*in);
  });
  InstallUiRenderAdapter(world, *ui);
}

}  // namespace eng
