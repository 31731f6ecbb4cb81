// The test ads on screen, drawn with the host's UI canvas.
//
//   AdsOverlay                       root canvas above every game canvas
//     Banner                         strip at the bottom (background colour as set by the app)
//       Creative/Label               the banner creative; a tap is a click
//     Fullscreen                     full-screen blocker while an interstitial, rewarded or app-open ad shows
//       Card/Title, Card/Subtitle    the creative; a tap on the card is a click
//       Card/Progress/Fill, Card/Countdown
//       CloseButton/Label            appears after the format's close-button delay
//     Debugger/Lines, Debugger/CloseButton   the mediation test screen
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdsSimulator_local.h"

namespace sdk::ads {

namespace {

// With a null parent the node stays at the top level, as the overlay's root does.
eng::RectTransform* Node(eng::World& w, const char* name, eng::Transform* parent) {
  eng::GameObject* go = w.CreateGameObject(name);
  auto* rt = eng::EnsureRectTransform(go);
  if (parent) rt->SetParent(parent, false);
  return rt;
}

// raycastTarget keeps its default here; callers switch it off on pieces that must let taps
// through.
eng::Image* AddImage(eng::RectTransform* rt, eng::Color c) {
  auto* img = rt->gameObject()->AddComponent<eng::Image>();
  img->color = c;
  return img;
}

// The text gets a node of its own that fills the parent, so the parent's box decides how far best
// fit shrinks it, from `size` down to 12.
eng::Text* AddText(eng::World& w, const char* name, eng::Transform* parent, int size, eng::Color c) {
  auto* rt = Node(w, name, parent);
  rt->StretchToParent();
  auto* t = rt->gameObject()->AddComponent<eng::Text>();
  t->fontSize = size;
  t->color = c;
  t->bestFit = true;
  t->maxSize = size;
  t->minSize = 12;
  return t;
}

eng::Button* AddButton(eng::RectTransform* rt, eng::Image* target, std::function<void()> onClick) {
  auto* b = rt->gameObject()->AddComponent<eng::Button>();
  b->SetTargetGraphic(target);
  b->onClick.AddListener(std::move(onClick));
  return b;
}

// Four decimals, because one impression earns about a cent or less: 0.012 reads "$0.0120".
std::string Money(double usd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "$%.4f", usd);
  return buf;
}

}  // namespace

AdsOverlay::AdsOverlay(eng::World& world, AdsSimulatorImpl& sim) : world_(world), sim_(sim) { Build(); }

// Creates all three panels once, keeps handles to the pieces that change later and leaves the
// panels switched off. Refresh does the rest, and calls this again when the root is gone, so
// nothing here may depend on an earlier run.
void AdsOverlay::Build() {
  eng::World& w = world_;
  auto* root = Node(w, "AdsOverlay", nullptr);
  root_ = root->gameObject();
  auto* canvas = root->gameObject()->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 30000;
  auto* scaler = root->gameObject()->AddComponent<eng::CanvasScaler>();
  // The sizes and offsets below are in units of this 1280 x 720 reference, not in screen pixels.
  scaler->referenceResolution = {1280, 720};
  scaler->SetMatchWidthOrHeight(0.5f);
  w.DontDestroyOnLoad(root->gameObject());

  // Banner strip.
  auto* banner = Node(w, "Banner", root);
  banner->ApplyAnchorPreset("bottom-stretch");
  banner->SetSizeWithCurrentAnchors(1, 76);
  bannerBg_ = AddImage(banner, {0, 0, 0, 1});
  // Only the 640 x 64 creative is a button; a tap on the strip beside it goes through to the game.
  bannerBg_->raycastTarget = false;
  auto* creative = Node(w, "Creative", banner);
  creative->SetSizeDelta({640, 64});
  auto* creativeImg = AddImage(creative, {0.98f, 0.84f, 0.25f, 1});
  // The button callbacks in this method hold `this`, so the overlay has to live as long as its
  // buttons can be tapped. They only tell the simulator; what changes on screen follows in the
  // next Refresh.
  AddButton(creative, creativeImg, [this] { sim_.TapBanner(); });
  bannerText_ = AddText(w, "Label", creative, 26, {0.15f, 0.1f, 0.05f, 1});
  banner_ = banner->gameObject();

  // Full-screen ad.
  auto* full = Node(w, "Fullscreen", root);
  full->StretchToParent();
  AddImage(full, {0.04f, 0.05f, 0.09f, 0.97f});  // blocks touches to the game below
  auto* card = Node(w, "Card", full);
  card->SetSizeDelta({860, 470});
  auto* cardImg = AddImage(card, {0.22f, 0.52f, 0.86f, 1});
  AddButton(card, cardImg, [this] { sim_.TapAd(); });
  auto* titleBox = Node(w, "TitleBox", card);
  titleBox->ApplyAnchorPreset("top-stretch");
  titleBox->SetSizeWithCurrentAnchors(1, 150);
  titleBox->SetAnchoredPosition({0, -30});
  title_ = AddText(w, "Title", titleBox, 64, {1, 1, 1, 1});
  auto* subBox = Node(w, "SubtitleBox", card);
  subBox->ApplyAnchorPreset("middle-stretch");
  subBox->SetSizeWithCurrentAnchors(1, 80);
  subBox->SetAnchoredPosition({0, 20});
  subtitle_ = AddText(w, "Subtitle", subBox, 28, {0.92f, 0.95f, 1, 1});
  auto* bar = Node(w, "Progress", card);
  bar->ApplyAnchorPreset("bottom-stretch");
  bar->SetSizeWithCurrentAnchors(1, 18);
  bar->SetAnchoredPosition({0, 110});
  // Insets the bar by 60 on both sides. The y parts are read back so that the height and position
  // set just above survive, which is why these two calls come last.
  bar->SetOffsetMin({60, bar->offsetMin().y});
  bar->SetOffsetMax({-60, bar->offsetMax().y});
  AddImage(bar, {0, 0, 0, 0.35f})->raycastTarget = false;
  auto* fill = Node(w, "Fill", bar);
  fill->StretchToParent();
  progress_ = AddImage(fill, {1, 0.85f, 0.2f, 1});
  // The bar lies on the card, so neither of its images may catch taps, or a tap there would not
  // count as a click on the ad.
  progress_->raycastTarget = false;
  // Filled is what makes SetFillAmount in Refresh draw just a part of the image.
  progress_->type = eng::Image::Type::Filled;
  auto* cdBox = Node(w, "CountdownBox", card);
  cdBox->ApplyAnchorPreset("bottom-stretch");
  cdBox->SetSizeWithCurrentAnchors(1, 70);
  cdBox->SetAnchoredPosition({0, 30});
  countdown_ = AddText(w, "Countdown", cdBox, 34, {1, 1, 1, 1});
  auto* close = Node(w, "CloseButton", full);
  close->ApplyAnchorPreset("top-right");
  close->SetSizeDelta({170, 70});
  close->SetAnchoredPosition({-24, -24});
  auto* closeImg = AddImage(close, {0.95f, 0.95f, 0.95f, 1});
  AddButton(close, closeImg, [this] { sim_.TapClose(); });
  closeLabel_ = AddText(w, "Label", close, 30, {0.1f, 0.1f, 0.12f, 1});
  closeLabel_->SetText("CLOSE  X");
  close_ = close->gameObject();
  fullscreen_ = full->gameObject();

  // The mediation test screen.
  auto* dbg = Node(w, "Debugger", root);
  dbg->StretchToParent();
  AddImage(dbg, {0.1f, 0.11f, 0.14f, 0.98f});
  auto* dTitleBox = Node(w, "TitleBox", dbg);
  dTitleBox->ApplyAnchorPreset("top-stretch");
  dTitleBox->SetSizeWithCurrentAnchors(1, 90);
  AddText(w, "Title", dTitleBox, 44, {1, 1, 1, 1})->SetText("Mediation test ads");
  // Four columns of lines (format, ad unit, state, counts) so the rows line up.
  auto* lines = Node(w, "LinesBox", dbg);
  lines->StretchToParent(0);
  lines->SetOffsetMin({60, 120});
  lines->SetOffsetMax({-60, -110});
  // Fractions of the box's width; each column ends where the next one starts.
  const float columnStart[] = {0, 0.14f, 0.28f, 0.5f}, columnEnd[] = {0.14f, 0.28f, 0.5f, 1};
  const char* names[] = {"Lines", "Units", "States", "Counts"};
  for (int i = 0; i < 4; ++i) {
    auto* col = Node(w, names[i], lines);
    col->SetAnchors({columnStart[i], 0}, {columnEnd[i], 1});
    // With spread anchors the size is added to the anchored span, so zero makes the column fill
    // exactly its share.
    col->SetSizeDelta({0, 0});
    // Built by hand instead of with AddText: best fit could shrink each column differently, and
    // the rows would no longer line up.
    auto* t = col->gameObject()->AddComponent<eng::Text>();
    t->fontSize = 26;
    t->color = {0.9f, 0.93f, 1, 1};
    t->alignment = eng::TextAnchor::UpperLeft;
    // A wrapped line would push down the rows below it in its own column only.
    t->wrap = false;
    t->lineSpacing = 1.3f;
    columns_[i] = t;
  }
  auto* dClose = Node(w, "CloseButton", dbg);
  dClose->ApplyAnchorPreset("bottom");
  dClose->SetSizeDelta({240, 72});
  dClose->SetAnchoredPosition({0, 30});
  AddButton(dClose, AddImage(dClose, {0.95f, 0.95f, 0.95f, 1}), [this] { sim_.CloseDebugger(); });
  AddText(w, "Label", dClose, 32, {0.1f, 0.1f, 0.12f, 1})->SetText("CLOSE");
  debugger_ = dbg->gameObject();

  // Everything starts hidden; Refresh switches on what the simulator's state asks for.
  banner_->SetActive(false);
  fullscreen_->SetActive(false);
  debugger_->SetActive(false);
}

// Redraws from the simulator's state, which it reads anew on each call; the overlay keeps no ad
// state of its own. Pump calls it last, after the due events have run, so what their handlers
// changed is already visible. SetActive is called only when a panel's state really differs.
void AdsOverlay::Refresh() {
  if (!root_) Build();  // the overlay was destroyed with everything else; draw it again
  bool bannerOn = sim_.IsBannerVisible();
  if (banner_->activeSelf() != bannerOn) banner_->SetActive(bannerOn);
  if (bannerOn) {
    // Set on each call, since a refresh can bring another network while the strip stays on.
    bannerBg_->color = sim_.bannerColor();
    bannerText_->SetText("TEST BANNER  -  " + sim_.bannerNetwork());
  }

  const auto& s = sim_.showing();
  if (fullscreen_->activeSelf() != s.has_value()) fullscreen_->SetActive(s.has_value());
  if (s) {
    const FormatSettings& fs = sim_.config().Of(s->format);
    double age = sim_.now() - s->start;
    // Held at 0 once the ad has run its time, because a viewer may leave it open for longer.
    double left = std::max(0.0, fs.duration - age);
    // Found by the node name given in Build, so the two have to be renamed together.
    auto* card = fullscreen_->transform()->Find("Card")->gameObject()->GetComponent<eng::Image>();
    switch (s->format) {
      case AdFormat::Rewarded:
        title_->SetText("TEST REWARDED VIDEO");
        card->color = {0.1f, 0.58f, 0.52f, 1};
        // Rounded up, so 2.1 s left reads "3 s" and 0 is not shown while time remains. The text
        // changes when the time is over, even if the reward event itself comes only after closing.
        countdown_->SetText(s->earned || left <= 0 ? "Reward earned - you may close the ad"
                                                   : "Reward in " + std::to_string(int(std::ceil(left))) + " s");
        break;
      case AdFormat::AppOpen:
        title_->SetText("TEST APP-OPEN AD");
        card->color = {0.93f, 0.48f, 0.2f, 1};
        countdown_->SetText("Sponsored - tap CLOSE to go on to the game");
        break;
      // Interstitials; a banner cannot get here, because Show turns that format away.
      default:
        title_->SetText("TEST INTERSTITIAL");
        card->color = {0.42f, 0.3f, 0.82f, 1};
        countdown_->SetText(left > 0 ? "Ad  " + std::to_string(int(std::ceil(left))) + " s" : "Thanks for watching");
        break;
    }
    // An empty placement drops its part together with the separator, leaving just network and
    // revenue.
    subtitle_->SetText(s->info.NetworkName + (s->info.Placement.empty() ? "" : "   |   " + s->info.Placement) + "   |   " +
                       Money(s->info.Revenue));
    // A 5 s ad of age 2 fills 0.4 of the bar. A duration of 0 counts as finished and is not
    // divided by.
    progress_->SetFillAmount(fs.duration > 0 ? float(std::min(1.0, age / fs.duration)) : 1.0f);
    bool canClose = sim_.CanCloseFullscreen();
    if (close_->activeSelf() != canClose) close_->SetActive(canClose);
  }

  bool dbg = sim_.debuggerOpen();
  if (debugger_->activeSelf() != dbg) debugger_->SetActive(dbg);
  if (dbg) {
    // The first column opens with the status line and a blank one; the others open with two line
    // breaks, so that all four headings stand on the same row.
    std::string text[4] = {sim_.IsInitialized() ? "SDK initialised\n\n" : "SDK not initialised\n\n", "\n\n", "\n\n",
                           "\n\n"};
    text[0] += "FORMAT\n";
    text[1] += "AD UNIT\n";
    text[2] += "STATE\n";
    text[3] += "LOADS  FILLS  FAILED  SHOWN  REVENUE\n";
    // Each unit adds exactly one line to each column. The rows match only through this, so a state
    // or id must not contain a line break.
    for (const AdUnitStatus& u : sim_.Status()) {
      char counts[128];
      std::snprintf(counts, sizeof counts, "%d   /   %d   /   %d   /   %d   /   %s", u.loads, u.fills, u.failures,
                    u.impressions, Money(u.revenue).c_str());
      text[0] += std::string(AdFormatLabel(u.format)) + "\n";
      text[1] += u.adUnitId + "\n";
      text[2] += u.state + "\n";
      text[3] += std::string(counts) + "\n";
    }
    for (int i = 0; i < 4; ++i)
      if (eng::Text* t = columns_[i].get()) t->SetText(text[i]);
  }
}

}  // namespace sdk::ads
