#pragma once
// The UI module: component types by name ("Canvas", "CanvasScaler", "CanvasGroup",
// "RectTransform", "Image", "Text", "RectMask", "Button", "InputField", "ScrollRect",
// "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "LayoutElement",
// "ContentSizeFitter", "DemoMenuController"), the Sprite loader, the UiSystem service with its
// SDL_ttf font provider, the event system fed from the Input service after Update
// (Phase::Tween), and the adapter that draws the canvas through the renderer's 2D path.
// Add the render and input modules first.
namespace eng {

class World;

void RegisterUiModule(World& world);

}  // namespace eng
