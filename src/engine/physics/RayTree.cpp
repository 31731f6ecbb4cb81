#include "engine/physics/RayTree.h"

#include <algorithm>

namespace eng::phys {

namespace {

float HalfArea(const float mn[3], const float mx[3]) {
  float x = mx[0] - mn[0], y = mx[1] - mn[1], z = mx[2] - mn[2];
  return x * y + y * z + z * x;
}

void Grow(float mn[3], float mx[3], const RayTree::Item& it) {
  for (int i = 0; i < 3; ++i) {
    mn[i] = std::min(mn[i], it.min[i]);
    mx[i] = std::max(mx[i], it.max[i]);
  }
}

constexpr float kBig = 3.4e38f;
constexpr uint32_t kLeafSize = 1;  // one body a leaf: the exact tests cost more than the node tests
// Below this depth the split is the median of the longest axis, which bounds the depth
// (and so the traversal stack) whatever the boxes look like.
constexpr int kSahDepth = 40;
// A box is cut into pieces about this many times the median item's longest side.
constexpr float kPieceOfTypical = 4.0f;
constexpr int kMaxCutsPerAxis = 16;
constexpr int kBins = 16;

}  // namespace

void RayTree::Clear() {
  bin_.clear();
  nodes_.clear();
  items_.clear();
}

void RayTree::Build(std::vector<Item> items) {
  // Long boxes (a map's walls and floors) would make every node above them as large as
  // they are; cut them along their long axes into pieces about as long as a typical item.
  items_.clear();
  if (!items.empty()) {
    std::vector<float> extents;
    extents.reserve(items.size());
    for (const Item& it : items)
      extents.push_back(std::max({it.max[0] - it.min[0], it.max[1] - it.min[1], it.max[2] - it.min[2]}));
    std::nth_element(extents.begin(), extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2), extents.end());
    const float piece = std::max(kPieceOfTypical * extents[extents.size() / 2], 1e-3f);
    for (const Item& it : items) {
      int cuts[3];
      for (int i = 0; i < 3; ++i)
        cuts[i] = std::clamp(static_cast<int>((it.max[i] - it.min[i]) / piece), 1, kMaxCutsPerAxis);
      for (int x = 0; x < cuts[0]; ++x)
        for (int y = 0; y < cuts[1]; ++y)
          for (int z = 0; z < cuts[2]; ++z) {
            Item p = it;
            const int at[3] = {x, y, z};
            for (int i = 0; i < 3; ++i) {
              if (cuts[i] == 1) continue;
              float len = (it.max[i] - it.min[i]) / static_cast<float>(cuts[i]);
              p.min[i] = at[i] == 0 ? it.min[i] : it.min[i] + len * static_cast<float>(at[i]);
              p.max[i] = at[i] == cuts[i] - 1 ? it.max[i] : it.min[i] + len * static_cast<float>(at[i] + 1);
            }
            items_.push_back(p);
          }
    }
  }
  bin_.clear();
  nodes_.clear();
  if (items_.empty()) return;
  bin_.reserve(2 * items_.size());
  bin_.emplace_back();
  BuildRange(0, 0, static_cast<uint32_t>(items_.size()), 0);
  nodes_.reserve(items_.size());
  Collapse(0);
}

uint32_t RayTree::Collapse(uint32_t b) {
  // Up to four of the binary node's descendants become the children: its two, then the
  // inner one with the largest surface gives way to its own two, while there is room.
  uint32_t kids[4];
  int n = 0;
  if (bin_[b].count) {
    kids[n++] = b;  // a tree of one leaf
  } else {
    kids[n++] = bin_[b].first;
    kids[n++] = bin_[b].first + 1;
    while (n < 4) {
      int open = -1;
      float area = -1;
      for (int i = 0; i < n; ++i) {
        const Node& k = bin_[kids[i]];
        if (k.count) continue;
        float a = HalfArea(k.min, k.max);
        if (a > area) area = a, open = i;
      }
      if (open < 0) break;
      const uint32_t left = bin_[kids[open]].first;
      kids[open] = left;
      kids[n++] = left + 1;
    }
  }
  const auto at = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  Node4 out{};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 4; ++i) out.min[k][i] = kBig, out.max[k][i] = -kBig;
  for (int i = 0; i < n; ++i) {
    const Node& k = bin_[kids[i]];
    for (int a = 0; a < 3; ++a) out.min[a][i] = k.min[a], out.max[a][i] = k.max[a];
    out.count[i] = k.count;
    out.child[i] = k.count ? k.first : Collapse(kids[i]);
    out.used |= 1u << i;
  }
  nodes_[at] = out;
  return at;
}

uint32_t RayTree::BuildRange(uint32_t node, uint32_t begin, uint32_t end, int depth) {
  Node n{};
  float cmin[3], cmax[3];  // bounds of the items' centres (doubled: min + max)
  for (int i = 0; i < 3; ++i) n.min[i] = cmin[i] = kBig, n.max[i] = cmax[i] = -kBig;
  auto centre = [](const Item& it, int axis) { return it.min[axis] + it.max[axis]; };
  for (uint32_t k = begin; k < end; ++k) {
    Grow(n.min, n.max, items_[k]);
    for (int i = 0; i < 3; ++i) {
      cmin[i] = std::min(cmin[i], centre(items_[k], i));
      cmax[i] = std::max(cmax[i], centre(items_[k], i));
    }
  }
  const uint32_t count = end - begin;
  auto leaf = [&] {
    n.first = begin;
    n.count = count;
    bin_[node] = n;
    return node;
  };
  if (count <= kLeafSize) return leaf();

  // Binned surface-area heuristic: the items' centres fall into kBins slots per axis, and
  // the best of the planes between slots wins, unless a leaf is cheaper. Once deep, or when
  // no plane separates anything, the median of the longest axis.
  struct Bin {
    float min[3] = {kBig, kBig, kBig}, max[3] = {-kBig, -kBig, -kBig};
    uint32_t count = 0;
  };
  int bestAxis = -1, bestPlane = 0;
  float bestCost = static_cast<float>(count) * HalfArea(n.min, n.max);  // cost of a leaf
  float scale[3];
  for (int i = 0; i < 3; ++i) scale[i] = cmax[i] > cmin[i] ? static_cast<float>(kBins) / (cmax[i] - cmin[i]) : 0;
  auto binOf = [&](const Item& it, int axis) {
    int b = static_cast<int>((centre(it, axis) - cmin[axis]) * scale[axis]);
    return std::clamp(b, 0, kBins - 1);
  };
  if (depth < kSahDepth) {
    for (int axis = 0; axis < 3; ++axis) {
      if (!(cmax[axis] > cmin[axis])) continue;
      Bin bins[kBins];
      for (uint32_t k = begin; k < end; ++k) {
        Bin& b = bins[binOf(items_[k], axis)];
        Grow(b.min, b.max, items_[k]);
        ++b.count;
      }
      float rightArea[kBins];
      uint32_t rightCount[kBins];
      Bin acc;
      for (int b = kBins - 1; b > 0; --b) {
        for (int i = 0; i < 3; ++i) acc.min[i] = std::min(acc.min[i], bins[b].min[i]), acc.max[i] = std::max(acc.max[i], bins[b].max[i]);
        acc.count += bins[b].count;
        rightArea[b] = acc.count ? HalfArea(acc.min, acc.max) : 0;
        rightCount[b] = acc.count;
      }
      acc = Bin{};
      for (int b = 1; b < kBins; ++b) {
        const Bin& l = bins[b - 1];
        for (int i = 0; i < 3; ++i) acc.min[i] = std::min(acc.min[i], l.min[i]), acc.max[i] = std::max(acc.max[i], l.max[i]);
        acc.count += l.count;
        if (acc.count == 0 || rightCount[b] == 0) continue;
        float cost = HalfArea(acc.min, acc.max) * static_cast<float>(acc.count) +
                     rightArea[b] * static_cast<float>(rightCount[b]);
        if (cost < bestCost) bestCost = cost, bestAxis = axis, bestPlane = b;
      }
    }
    if (bestAxis < 0 && count <= 4) return leaf();
  }
  uint32_t mid;
  if (bestAxis >= 0) {
    auto split = std::partition(items_.begin() + begin, items_.begin() + end,
                                [&](const Item& it) { return binOf(it, bestAxis) < bestPlane; });
    mid = static_cast<uint32_t>(split - items_.begin());
  } else {
    float ext[3] = {n.max[0] - n.min[0], n.max[1] - n.min[1], n.max[2] - n.min[2]};
    int axis = ext[0] >= ext[1] && ext[0] >= ext[2] ? 0 : (ext[1] >= ext[2] ? 1 : 2);
    mid = begin + count / 2;
    std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                     [&](const Item& a, const Item& b) { return centre(a, axis) < centre(b, axis); });
  }

  const auto left = static_cast<uint32_t>(bin_.size());
  bin_.emplace_back();
  bin_.emplace_back();
  n.first = left;
  n.count = 0;
  bin_[node] = n;
  BuildRange(left, begin, mid, depth + 1);
  BuildRange(left + 1, mid, end, depth + 1);
  return node;
}

}  // namespace eng::phys
