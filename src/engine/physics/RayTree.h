#pragma once
// A flat bounding-volume hierarchy for ray casts against bodies that stand still (a map's
// walls, floors and furniture). Built once from boxes, never updated: the collision world
// rebuilds it when its set of still bodies changes. Nodes sit in one array, children next
// to each other, so a ray walks it front to back with a small fixed stack and stops
// descending as soon as a nearer hit is known.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <utility>
#include <vector>

namespace eng::phys {

class RayTree {
 public:
  struct Item {
    float min[3], max[3];
    uint32_t id;  // the caller's handle, passed back to the visitor
  };

  // Replaces the tree with one over `items`. A box much longer than the typical item is
  // cut into pieces, so a cast may visit an id more than once.
  void Build(std::vector<Item> items);
  void Clear();
  bool empty() const { return nodes_.empty(); }

  // Calls visit(id, tmax) for every item whose box the ray origin + t * dir meets with
  // 0 <= t <= tmax, nearest boxes first. The visitor may lower tmax (a closest-hit query
  // does); boxes entered beyond it are then skipped. `invDir` is 1 / dir per axis, with a
  // large finite value of the right sign for a zero component.
  template <class Visit>
  void Cast(const float origin[3], const float invDir[3], float& tmax, Visit&& visit) const;
  // Calls visit(id) for every item whose box overlaps the box [min, max] (touching counts).
  // A body cut into pieces may be visited once per piece.
  template <class Visit>
  void Overlap(const float min[3], const float max[3], Visit&& visit) const;

  // The slab test the walk uses: whether origin + t * dir meets the box [min, max] for some
  // 0 <= t <= tmax, and the t where it enters. `min` and `max` point at four floats each
  // (the fourth is left out, whatever its bits); `o`
  // and `inv` hold the origin and 1 / dir with a zero fourth lane. Branch-free, the three
  // axes in one SSE register each; the same answers as the test axis by axis (the minimum
  // and maximum of non-NaN numbers), so the same boxes are entered in the same order.
  static bool SlabEnter(const float* min, const float* max, __m128 o, __m128 inv, float tmax, float& tEnter) {
    // The fourth lane is cleared first: an index's bits read as a float are a denormal,
    // and arithmetic on denormals is slow on many CPUs.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(min), xyz), o), inv);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(max), xyz), o), inv);
    const __m128 lo = _mm_min_ps(t1, t2), hi = _mm_max_ps(t1, t2);
    const __m128 tn = _mm_max_ss(_mm_max_ss(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 1, 1, 1))),
                                 _mm_max_ss(_mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 2, 2, 2)), _mm_setzero_ps()));
    const __m128 tf = _mm_min_ss(_mm_min_ss(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 1, 1, 1))),
                                 _mm_min_ss(_mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 2, 2, 2)), _mm_set_ss(tmax)));
    tEnter = _mm_cvtss_f32(tn);
    return _mm_comile_ss(tn, tf);
  }

 private:
  struct Node {
    float min[3];
    uint32_t first;  // leaf: first item; inner: left child (the right one follows it)
    float max[3];
    uint32_t count;  // items in a leaf, 0 for an inner node
  };
  static_assert(sizeof(Node) == 32 && offsetof(Node, max) == 16, "Enter loads min and max as 16 bytes each");
  static constexpr int kMaxDepth = 64;

  uint32_t BuildRange(uint32_t node, uint32_t begin, uint32_t end, int depth);
  static bool Enter(const Node& n, __m128 o, __m128 inv, float tmax, float& tEnter) {
    return SlabEnter(n.min, n.max, o, inv, tmax, tEnter);
  }

  std::vector<Node> nodes_;
  std::vector<Item> items_;
};

template <class Visit>
void RayTree::Cast(const float o[3], const float inv[3], float& tmax, Visit&& visit) const {
  if (nodes_.empty()) return;
  // The ray in SSE registers; the fourth lanes are zero, so they stay finite.
  const __m128 o4 = _mm_setr_ps(o[0], o[1], o[2], 0), inv4 = _mm_setr_ps(inv[0], inv[1], inv[2], 0);
  float t;
  if (!Enter(nodes_[0], o4, inv4, tmax, t)) return;
  uint32_t stack[kMaxDepth];
  float stackT[kMaxDepth];
  int sp = 0;
  uint32_t ni = 0;
  for (;;) {
    const Node& n = nodes_[ni];
    if (n.count) {
      for (uint32_t k = 0; k < n.count; ++k) visit(items_[n.first + k].id, tmax);
    } else {
      float tl, tr;
      bool hl = Enter(nodes_[n.first], o4, inv4, tmax, tl);
      bool hr = Enter(nodes_[n.first + 1], o4, inv4, tmax, tr);
      if (hl && hr) {
        uint32_t nearNode = n.first, farNode = n.first + 1;
        if (tr < tl) std::swap(nearNode, farNode), std::swap(tl, tr);
        stack[sp] = farNode;
        stackT[sp++] = tr;
        ni = nearNode;
        continue;
      }
      if (hl || hr) {
        ni = hl ? n.first : n.first + 1;
        continue;
      }
    }
    // Next pending node that is still nearer than the best hit so far.
    for (;;) {
      if (sp == 0) return;
      --sp;
      if (stackT[sp] <= tmax) break;
    }
    ni = stack[sp];
  }
}

template <class Visit>
void RayTree::Overlap(const float mn[3], const float mx[3], Visit&& visit) const {
  if (nodes_.empty()) return;
  auto touches = [&](const Node& n) {
    return n.min[0] <= mx[0] && n.max[0] >= mn[0] && n.min[1] <= mx[1] && n.max[1] >= mn[1] && n.min[2] <= mx[2] &&
           n.max[2] >= mn[2];
  };
  if (!touches(nodes_[0])) return;
  uint32_t stack[kMaxDepth + 2];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    const Node& n = nodes_[stack[--sp]];
    if (n.count) {
      for (uint32_t k = 0; k < n.count; ++k) {
        const Item& it = items_[n.first + k];
        if (it.min[0] <= mx[0] && it.max[0] >= mn[0] && it.min[1] <= mx[1] && it.max[1] >= mn[1] &&
            it.min[2] <= mx[2] && it.max[2] >= mn[2])
          visit(it.id);
      }
      continue;
    }
    // Children were tested before they were pushed, so the stack holds at most one
    // pending sibling per level.
    for (uint32_t c = n.first; c < n.first + 2; ++c)
      if (touches(nodes_[c])) stack[sp++] = c;
  }
}

}  // namespace eng::phys
