/*
 * Collects coloured line segments, each stamped with an expiry time, for the renderer to draw.
 * Collect sets the clock and then runs the sources, whose lines join the same list as those added
 * directly. EndFrame drops what has expired, so it has to follow the drawing.
 */
#include "engine/render/DebugLines.h"

#include <algorithm>

namespace eng {

void DebugLines::AddLine(const Vector3& a, const Vector3& b, const Color& c, float duration) {
  lines_.push_back({a, b, c, now_ + std::max(duration, 0.0f)});
}

void DebugLines::AddBox(const Vector3& ctr, const Vector3& size, const Color& c, float duration) {
  Vector3 h = size * 0.5f;
  Vector3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = ctr + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  // Bits 0, 1 and 2 of a corner's index pick its x, y and z side, so an edge joins corners that
  // differ in one bit: 5 and 7 differ in y.
  const int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (auto& k : e) AddLine(p[k[0]], p[k[1]], c, duration);
}

void DebugLines::AddCross(const Vector3& p, float s, const Color& c, float duration) {
  AddLine(p - Vector3{s, 0, 0}, p + Vector3{s, 0, 0}, c, duration);
  AddLine(p - Vector3{0, s, 0}, p + Vector3{0, s, 0}, c, duration);
  AddLine(p - Vector3{0, 0, s}, p + Vector3{0, 0, s}, c, duration);
}

void DebugLines::SetSource(const std::string& name, std::function<void(DebugLines&)> fn) {
  RemoveSource(name);
  sources_.emplace_back(name, std::move(fn));
  std::sort(sources_.begin(), sources_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void DebugLines::RemoveSource(const std::string& name) {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](auto& s) { return s.first == name; }),
                 sources_.end());
}

const std::vector<DebugLines::Line>& DebugLines::Collect(double now, bool withSources) {
  now_ = now;
  if (withSources)
    for (auto& [name, fn] : std::vector<std::pair<std::string, std::function<void(DebugLines&)>>>(sources_)) fn(*this);
  return lines_;
}

void DebugLines::EndFrame(double now) {
  // With <= a line of duration 0 goes at the end of the frame that added it.
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.expires <= now; }),
               lines_.end());
  now_ = now;
}

}  // namespace eng
