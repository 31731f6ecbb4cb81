#pragma once
// A flat bounding-volume hierarchy for ray casts against bodies that stand still (a map's
// walls, floors and furniture). Built once from boxes, never updated: the collision world
// rebuilds it when its set of still bodies changes. It is built as a binary tree and kept
// as a tree of four children a node, their boxes axis by axis, so one SSE test takes all
// four; nodes sit in one array, and a ray walks them front to back with a small fixed
// stack and stops descending as soon as a nearer hit is known.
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
  uint32_t BuildRange(uint32_t node, uint32_t begin, uint32_t end, int depth);
  // The binary tree's node `bin` and its descendants as four-wide nodes; returns the index.
  uint32_t Collapse(uint32_t bin);

  struct Node {  // binary, while building
    float min[3];
    uint32_t first;  // leaf: first item; inner: left child (the right one follows it)
    float max[3];
    uint32_t count;  // items in a leaf, 0 for an inner node
  };
  static_assert(sizeof(Node) == 32 && offsetof(Node, max) == 16, "SlabEnter loads min and max as 16 bytes each");
  struct alignas(16) Node4 {
    float min[3][4], max[3][4];  // per axis, the four children's bounds
    uint32_t child[4];           // an inner child's node, or a leaf child's first item
    uint32_t count[4];           // items of a leaf child, 0 for an inner one
    uint32_t used;               // bit i: child i exists
  };
  static constexpr int kMaxDepth = 64;
  static constexpr int kStack = 3 * kMaxDepth + 8;  // a level pushes at most three more than it pops

  // The four children's slab test: bit i set when child i is entered (t in [0, tmax]),
  // with its entry in t[i].
  static unsigned Enter4(const Node4& n, const __m128 o[3], const __m128 inv[3], float tmax, float t[4]) {
    __m128 tn = _mm_setzero_ps(), tf = _mm_set1_ps(tmax);
    for (int k = 0; k < 3; ++k) {
      const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.min[k]), o[k]), inv[k]);
      const __m128 t2 = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.max[k]), o[k]), inv[k]);
      tn = _mm_max_ps(tn, _mm_min_ps(t1, t2));
      tf = _mm_min_ps(tf, _mm_max_ps(t1, t2));
    }
    _mm_storeu_ps(t, tn);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(tn, tf))) & n.used;
  }

  std::vector<Node> bin_;  // the binary tree, kept between builds for its buffer
  std::vector<Node4> nodes_;
  std::vector<Item> items_;
};

template <class Visit>
void RayTree::Cast(const float o[3], const float inv[3], float& tmax, Visit&& visit) const {
  if (nodes_.empty()) return;
  const __m128 o4[3] = {_mm_set1_ps(o[0]), _mm_set1_ps(o[1]), _mm_set1_ps(o[2])};
  const __m128 inv4[3] = {_mm_set1_ps(inv[0]), _mm_set1_ps(inv[1]), _mm_set1_ps(inv[2])};
  // Pending children, the nearest on top: a node (count 0) or a leaf's items.
  uint32_t stack[kStack], stackCount[kStack];
  float stackT[kStack];
  int sp = 0;
  stack[sp] = 0, stackCount[sp] = 0, stackT[sp++] = 0;
  while (sp > 0) {
    --sp;
    if (stackT[sp] > tmax) continue;  // entered beyond the best hit so far
    if (stackCount[sp]) {
      for (uint32_t k = 0; k < stackCount[sp]; ++k) visit(items_[stack[sp] + k].id, tmax);
      continue;
    }
    const Node4& n = nodes_[stack[sp]];
    float t[4];
    unsigned mask = Enter4(n, o4, inv4, tmax, t);
    // The entered children, farthest first, so the nearest is taken next.
    int order[4], m = 0;
    while (mask) {
      const int c = __builtin_ctz(mask);
      mask &= mask - 1;
      int at = m++;
      while (at > 0 && t[order[at - 1]] < t[c]) order[at] = order[at - 1], --at;
      order[at] = c;
    }
    for (int i = 0; i < m; ++i) {
      const int c = order[i];
      stack[sp] = n.child[c], stackCount[sp] = n.count[c], stackT[sp++] = t[c];
    }
  }
}

template <class Visit>
void RayTree::Overlap(const float mn[3], const float mx[3], Visit&& visit) const {
  if (nodes_.empty()) return;
  __m128 qmin[3], qmax[3];
  for (int k = 0; k < 3; ++k) qmin[k] = _mm_set1_ps(mn[k]), qmax[k] = _mm_set1_ps(mx[k]);
  uint32_t stack[kStack];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    const Node4& n = nodes_[stack[--sp]];
    __m128 in = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int k = 0; k < 3; ++k)
      in = _mm_and_ps(in, _mm_and_ps(_mm_cmple_ps(_mm_load_ps(n.min[k]), qmax[k]),
                                     _mm_cmpge_ps(_mm_load_ps(n.max[k]), qmin[k])));
    unsigned mask = static_cast<unsigned>(_mm_movemask_ps(in)) & n.used;
    while (mask) {
      const int c = __builtin_ctz(mask);
      mask &= mask - 1;
      if (!n.count[c]) {
        stack[sp++] = n.child[c];
        continue;
      }
      for (uint32_t k = 0; k < n.count[c]; ++k) {
        const Item& it = items_[n.child[c] + k];
        if (it.min[0] <= mx[0] && it.max[0] >= mn[0] && it.min[1] <= mx[1] && it.max[1] >= mn[1] &&
            it.min[2] <= mx[2] && it.max[2] >= mn[2])
          visit(it.id);
      }
    }
  }
}

}  // namespace eng::phys
