// Layout groups, the content-size fitter and the layout pass.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNodeCache.h"

namespace eng {

namespace {
// The names stand in the order of the TextAnchor values, because the index is cast straight to the
// enum. The groups rely on the same order, three columns to a row: "MiddleRight" is index 5, so
// row 5 / 3 = 1 and column 5 % 3 = 2. Nothing follows Fail for an unknown name, so Fail must not
// return.
TextAnchor ParseAnchor(const JsonNode& n) {
  static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  std::string a = n.AsString();
  for (int i = 0; i < 9; ++i)
    if (a == names[i]) return static_cast<TextAnchor>(i);
  n.Fail("an alignment such as \"UpperLeft\" or \"MiddleCenter\"");
}

// Null passes through as null, so callers treat a missing component and a disabled one alike.
template <class T>
T* Enabled(T* c) {
  return c && c->enabled() ? c : nullptr;
}
const UiNodeCache::Node& NodeOf(const GameObject* go) { return UiNodeCache::Shared().Get(go); }
}  // namespace

// ---- LayoutElement -------------------------------------------------------------------------

void LayoutElement::Deserialize(const JsonNode& f, LoadContext&) {
  // Each current value doubles as the default, so a field left out of the JSON keeps it, and a
  // size left at -1 still means no override.
  ignoreLayout = f.GetBool("ignoreLayout", ignoreLayout);
  minWidth = f.GetFloat("minWidth", minWidth);
  minHeight = f.GetFloat("minHeight", minHeight);
  preferredWidth = f.GetFloat("preferredWidth", preferredWidth);
  preferredHeight = f.GetFloat("preferredHeight", preferredHeight);
  flexibleWidth = f.GetFloat("flexibleWidth", flexibleWidth);
  flexibleHeight = f.GetFloat("flexibleHeight", flexibleHeight);
}

// A disabled LayoutElement does not take its object out of the layout, whatever its flag says.
bool IgnoresLayout(RectTransform* rt) {
  auto* le = Enabled(NodeOf(rt->gameObject()).element);
  return le && le->ignoreLayout;
}

// Works in three steps whose order matters: measure from the group or the graphics, let the
// LayoutElement replace single values, then raise preferred to at least min.
LayoutSizes GetLayoutSizes(RectTransform* rt) {
  LayoutSizes s;
  const UiNodeCache::Node& n = NodeOf(rt->gameObject());
  // These are the sizes the group stored in its last CalculateSizes, not fresh ones, so RunLayout
  // must have calculated the nested groups first. An enabled group also hides the object's other
  // sources.
  if (auto* g = Enabled(n.layout)) {
    s.min = g->minSize();
    s.preferred = g->preferredSize();
  } else {
    for (auto [src, b] : n.sources) {
      // A source whose b is null is still counted; only a non-null, disabled b drops it. Several
      // sources combine by maximum per value, not by sum.
      if (b && !b->enabled()) continue;
      s.min.x = std::max(s.min.x, src->minWidth());
      s.min.y = std::max(s.min.y, src->minHeight());
      s.preferred.x = std::max(s.preferred.x, src->preferredWidth());
      s.preferred.y = std::max(s.preferred.y, src->preferredHeight());
    }
  }
  if (auto* le = Enabled(n.element)) {
    // Zero is a real override and only negative values are skipped, so minWidth 0 can cancel a
    // minimum that came from the graphics.
    if (le->minWidth >= 0) s.min.x = le->minWidth;
    if (le->minHeight >= 0) s.min.y = le->minHeight;
    if (le->preferredWidth >= 0) s.preferred.x = le->preferredWidth;
    if (le->preferredHeight >= 0) s.preferred.y = le->preferredHeight;
    // Flexible is set nowhere else, so a nested group takes a share of spare room only through a
    // LayoutElement or its parent's force-expand setting.
    if (le->flexibleWidth >= 0) s.flexible.x = le->flexibleWidth;
    if (le->flexibleHeight >= 0) s.flexible.y = le->flexibleHeight;
  }
  // Done after the overrides so that they obey it too: minWidth 80 with preferredWidth 50 gives a
  // preferred width of 80.
  s.preferred.x = std::max(s.preferred.x, s.min.x);
  s.preferred.y = std::max(s.preferred.y, s.min.y);
  return s;
}

// ---- LayoutGroup ---------------------------------------------------------------------------

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
void LayoutGroup::Awake() { EnsureRectTransform(gameObject()); }

void LayoutGroup::Deserialize(const JsonNode& f, LoadContext&) {
  EnsureRectTransform(gameObject());
  if (f.Has("padding")) {
    JsonNode p = f["padding"];
    // A single number sets all four sides; an array must have exactly four entries, in the order
    // left, right, top, bottom.
    if (p.IsNumber()) {
      float v = p.AsFloat();
      padding = {v, v, v, v};
    } else if (p.IsArray() && p.size() == 4) {
      padding = {p[0].AsFloat(), p[1].AsFloat(), p[2].AsFloat(), p[3].AsFloat()};
    } else {
      p.Fail("a number or [left, right, top, bottom]");
    }
  }
  if (f.Has("childAlignment")) childAlignment = ParseAnchor(f["childAlignment"]);
}

// Tests only the child's own active flag: during RunLayout the group itself is active in the
// hierarchy, so that flag decides. Children without a RectTransform are skipped.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : transform()->children()) {
    RectTransform* rt = NodeOf(t->gameObject()).rect;
    if (rt && rt->gameObject()->activeSelf() && !IgnoresLayout(rt)) out.push_back(rt);
  }
  return out;
}

// Both anchors go to the same point, which makes the size delta equal the size. The anchored
// position locates the pivot with y pointing up, hence the pivot shift and the minus sign: x 10, y
// 20, size 100 by 40 and a centred pivot give (60, -40).
void LayoutGroup::Place(RectTransform* c, float x, float y, Vector2 size) {
  c->SetAnchors({0, 1}, {0, 1});
  c->SetSizeDelta(size);
  Vector2 p = c->pivot();
  c->SetAnchoredPosition({x + size.x * p.x, -(y + size.y * (1 - p.y))});
}

// ---- Horizontal / vertical -----------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::CalculateSizes() {
  // Main is the direction the children are stacked in, cross the other one. Main sizes add up,
  // while cross sizes take the largest child.
  int axis = vertical_ ? 1 : 0;
  float mainMin = 0, mainPref = 0, crossMin = 0, crossPref = 0;
  auto kids = LayoutChildren();
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  for (RectTransform* c : kids) {
    LayoutSizes s = GetLayoutSizes(c);
    Vector2 cur = c->rect().size();
    // A child whose size is not controlled on an axis reports its current rect size as both min
    // and preferred, as Arrange will leave that size alone.
    float mMin = controlMain ? (axis ? s.min.y : s.min.x) : (axis ? cur.y : cur.x);
    float mPref = controlMain ? (axis ? s.preferred.y : s.preferred.x) : (axis ? cur.y : cur.x);
    float cMin = controlCross ? (axis ? s.min.x : s.min.y) : (axis ? cur.x : cur.y);
    float cPref = controlCross ? (axis ? s.preferred.x : s.preferred.y) : (axis ? cur.x : cur.y);
    mainMin += mMin;
    mainPref += mPref;
    crossMin = std::max(crossMin, cMin);
    crossPref = std::max(crossPref, cPref);
  }
  // The empty case needs its own branch because size() - 1 is unsigned and would wrap around.
  // Children 50, 60 and 70 wide with spacing 10 and padding 5 on both sides give 180 + 20 + 10 =
  // 210.
  float gaps = kids.empty() ? 0 : spacing * static_cast<float>(kids.size() - 1);
  float padMain = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
  float padCross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
  if (vertical_) {
    min_ = {crossMin + padCross, mainMin + gaps + padMain};
    preferred_ = {crossPref + padCross, mainPref + gaps + padMain};
  } else {
    min_ = {mainMin + gaps + padMain, crossMin + padCross};
    preferred_ = {mainPref + gaps + padMain, crossPref + padCross};
  }
}

// Works in two rounds: first every child's size is settled and spare room shared out, then the
// children are placed one after another. Reads the group's current rect, so the parent and any
// fitter must have sized it before.
void HorizontalOrVerticalLayoutGroup::Arrange() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
  float availMain = vertical_ ? r.height - padding.top - padding.bottom : r.width - padding.left - padding.right;
  float availCross = vertical_ ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom;

  std::vector<float> mainSize(kids.size()), crossSize(kids.size()), flex(kids.size());
  float total = 0, totalFlex = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    LayoutSizes s = GetLayoutSizes(kids[i]);
    Vector2 cur = kids[i]->rect().size();
    mainSize[i] = controlMain ? (vertical_ ? s.preferred.y : s.preferred.x) : (vertical_ ? cur.y : cur.x);
    float cpref = controlCross ? (vertical_ ? s.preferred.x : s.preferred.y) : (vertical_ ? cur.x : cur.y);
    float cflex = vertical_ ? s.flexible.x : s.flexible.y;
    // A controlled child fills the whole cross space when force-expand is on or its cross flexible
    // is above 0; otherwise it keeps its preferred size, even if that is larger than the space.
    crossSize[i] = controlCross && (expandCross || cflex > 0) ? availCross : cpref;
    flex[i] = vertical_ ? s.flexible.y : s.flexible.x;
    // Force-expand gives each child a weight of at least 1, but the next line clears the weight of
    // children whose main size is not controlled, so they never grow.
    if (expandMain) flex[i] = std::max(flex[i], 1.0f);
    if (!controlMain) flex[i] = 0;
    total += mainSize[i];
    totalFlex += flex[i];
  }
  float gaps = spacing * static_cast<float>(kids.size() - 1);
  float extra = availMain - total - gaps;
  // Spare room is split by weight. With 300 available, preferred sizes 50 and 100, spacing 10 and
  // weights 1 and 3, extra is 140 and the sizes become 85 and 205. Negative extra shrinks nobody:
  // the children keep their sizes and run past the end.
  if (extra > 0 && totalFlex > 0) {
    for (size_t i = 0; i < kids.size(); ++i) mainSize[i] += extra * flex[i] / totalFlex;
    extra = 0;
  }
  // Column and row become 0, 0.5 or 1, the fraction of left-over space put before the children.
  // Which of the two acts along the main axis depends on the direction.
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  float mainAlign = vertical_ ? row * 0.5f : col * 0.5f;
  float crossAlign = vertical_ ? col * 0.5f : row * 0.5f;
  // The clamp keeps overflowing children starting at the padding. Once flexible children have
  // taken the spare room extra is 0, so main alignment has no effect.
  float pos = std::max(extra, 0.0f) * mainAlign;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Not clamped: a centred child of 140 in 100 of space starts at -20 and sticks out equally on
    // both sides.
    float crossPos = (availCross - crossSize[i]) * crossAlign;
    if (vertical_)
      Place(kids[i], padding.left + crossPos, padding.top + pos, {crossSize[i], mainSize[i]});
    else
      Place(kids[i], padding.left + pos, padding.top + crossPos, {mainSize[i], crossSize[i]});
    pos += mainSize[i] + spacing;
  }
}

// The base class reads padding and childAlignment, so it has to be called as well.
void HorizontalOrVerticalLayoutGroup::Deserialize(const JsonNode& f, LoadContext& ctx) {
  LayoutGroup::Deserialize(f, ctx);
  spacing = f.GetFloat("spacing", spacing);
  childControlWidth = f.GetBool("childControlWidth", childControlWidth);
  childControlHeight = f.GetBool("childControlHeight", childControlHeight);
  childForceExpandWidth = f.GetBool("childForceExpandWidth", childForceExpandWidth);
  childForceExpandHeight = f.GetBool("childForceExpandHeight", childForceExpandHeight);
}

// ---- Grid ----------------------------------------------------------------------------------

void GridLayoutGroup::GridShape(int count, int* cols, int* rows) const {
  // Both results round up. Ten children in 3 fixed rows need (10 + 2) / 3 = 4 columns. The column
  // count never drops below 1, which Arrange needs because it divides by it.
  int c = 1;
  if (constraint == Constraint::FixedColumnCount) {
    c = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    int r = std::max(1, constraintCount);
    c = std::max(1, (count + r - 1) / r);
  } else if (RectTransform* rt = rectTransform()) {
    float w = rt->rect().width - padding.left - padding.right;
    // Adding one spacing to the width makes up for the last cell having no gap after it: width
    // 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps a rounding
    // error from losing an exactly fitting column.
    c = std::max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
  }
  *cols = c;
  *rows = count == 0 ? 0 : (count + c - 1) / c;
}

void GridLayoutGroup::CalculateSizes() {
  int n = static_cast<int>(LayoutChildren().size()), cols = 1, rows = 0;
  GridShape(n, &cols, &rows);
  // Columns that no child reaches are not measured, but an empty grid still counts as one cell
  // wide. Its height is then the padding alone, as rows is 0.
  int shownCols = std::min(cols, std::max(n, 1));
  float w = padding.left + padding.right + shownCols * cellSize.x + std::max(0, shownCols - 1) * spacing.x;
  float h = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  // With fixed columns the width cannot shrink by wrapping, so min equals preferred; the other
  // modes report a single cell as their minimum width.
  float minW = constraint == Constraint::FixedColumnCount ? w : padding.left + padding.right + cellSize.x;
  min_ = {minW, h};
  preferred_ = {w, h};
}

void GridLayoutGroup::Arrange() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  auto kids = LayoutChildren();
  int cols = 1, rows = 0;
  GridShape(static_cast<int>(kids.size()), &cols, &rows);
  int usedCols = std::min(cols, static_cast<int>(kids.size()));
  Rect r = rt->rect();
  float blockW = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
  float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  // The block of cells is aligned as a whole, so a short last row starts at the block's left edge.
  // The clamp pins a block that is too large to the padding.
  float x0 = padding.left + std::max(0.0f, r.width - padding.left - padding.right - blockW) * col * 0.5f;
  float y0 = padding.top + std::max(0.0f, r.height - padding.top - padding.bottom - blockH) * row * 0.5f;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Cells fill row by row: with 3 columns, child 7 lands in column 1 of row 2, both counted from
    // 0.
    int cx = static_cast<int>(i) % cols, cy = static_cast<int>(i) / cols;
    Place(kids[i], x0 + cx * (cellSize.x + spacing.x), y0 + cy * (cellSize.y + spacing.y), cellSize);
  }
}

void GridLayoutGroup::Deserialize(const JsonNode& f, LoadContext& ctx) {
  LayoutGroup::Deserialize(f, ctx);
  cellSize = f.GetVector2("cellSize", cellSize);
  spacing = f.GetVector2("spacing", spacing);
  if (f.Has("constraint")) {
    std::string c = f["constraint"].AsString();
    if (c == "Flexible") constraint = Constraint::Flexible;
    else if (c == "FixedColumnCount") constraint = Constraint::FixedColumnCount;
    else if (c == "FixedRowCount") constraint = Constraint::FixedRowCount;
    else f["constraint"].Fail("\"Flexible\", \"FixedColumnCount\" or \"FixedRowCount\"");
  }
  constraintCount = f.GetInt("constraintCount", constraintCount);
}

// ---- ContentSizeFitter ---------------------------------------------------------------------

void ContentSizeFitter::Awake() { EnsureRectTransform(gameObject()); }

// Takes the size from the object's own content, so a group on the same object must have run
// CalculateSizes before. An Unconstrained axis keeps the size it has.
void ContentSizeFitter::Apply() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  LayoutSizes s = GetLayoutSizes(rt);
  if (horizontalFit != Fit::Unconstrained)
    rt->SetSizeWithCurrentAnchors(0, horizontalFit == Fit::MinSize ? s.min.x : s.preferred.x);
  if (verticalFit != Fit::Unconstrained)
    rt->SetSizeWithCurrentAnchors(1, verticalFit == Fit::MinSize ? s.min.y : s.preferred.y);
}

void ContentSizeFitter::Deserialize(const JsonNode& f, LoadContext&) {
  EnsureRectTransform(gameObject());
  // A missing key returns the current setting, and an unknown value fails with the accepted names.
  auto parse = [&](const char* key, Fit def) {
    if (!f.Has(key)) return def;
    std::string v = f[key].AsString();
    if (v == "Unconstrained") return Fit::Unconstrained;
    if (v == "MinSize") return Fit::MinSize;
    if (v == "PreferredSize") return Fit::PreferredSize;
    f[key].Fail("\"Unconstrained\", \"MinSize\" or \"PreferredSize\"");
  };
  horizontalFit = parse("horizontalFit", horizontalFit);
  verticalFit = parse("verticalFit", verticalFit);
}

// ---- the pass ------------------------------------------------------------------------------

namespace {
// Lists parents before their children; RunLayout depends on this order, walking it backwards for
// sizes and forwards for placement. An inactive object ends its branch, while one without a rect
// is left out but its children are still visited.
void CollectActive(Transform* t, std::vector<const UiNodeCache::Node*>& out) {
  if (!t->gameObject()->activeInHierarchy()) return;
  const UiNodeCache::Node& n = NodeOf(t->gameObject());
  if (n.rect) out.push_back(&n);
  for (Transform* c : t->children()) CollectActive(c, out);
}
}  // namespace

void RunLayout(RectTransform* root) {
  // Entries stay valid through the pass: layout adds and removes no components.
  std::vector<const UiNodeCache::Node*> nodes;
  CollectActive(root, nodes);
  // Sizes bottom-up: a group's size depends on its children's.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (auto* g = Enabled((*it)->layout)) g->CalculateSizes();
  // Placement top-down: a parent sets a child's size before the child places its own.
  for (const UiNodeCache::Node* n : nodes) {
    // The fitter goes first because Arrange reads the rect that it sets. It also runs after the
    // parent's Arrange, so on the axes it fits it has the last word on size.
    if (auto* f = Enabled(n->fitter)) f->Apply();
    if (auto* g = Enabled(n->layout)) g->Arrange();
    n->rect->Refresh();  // local positions are current for anyone reading the transform
  }
}

}  // namespace eng
