#pragma once
// A list of world-space line segments drawn by the debug overlay. Modules with something
// to show (collision shapes, navigation mesh, paths) register a source; sources are asked
// for lines only while the overlay is visible. Lines added directly last `duration`
// seconds (0: this frame only).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class DebugLines {
 public:
  struct Line {
    Vector3 a, b;
    Color color;
    double expires;  // unscaled time; lines with expires < now are dropped
  };

  void AddLine(const Vector3& a, const Vector3& b, const Color& color, float duration = 0);
  void AddBox(const Vector3& center, const Vector3& size, const Color& color, float duration = 0);
  void AddCross(const Vector3& p, float size, const Color& color, float duration = 0);

  // Sources are called once per drawn frame, in name order, while the overlay is on.
  void SetSource(const std::string& name, std::function<void(DebugLines&)> fn);
  void RemoveSource(const std::string& name);

  // For the renderer: gathers source lines (when `withSources`), returns everything to draw.
  const std::vector<Line>& Collect(double now, bool withSources);
  // Drops lines whose time is over.
  void EndFrame(double now);
  size_t sourceCount() const { return sources_.size(); }

 private:
  double now_ = 0;
  std::vector<Line> lines_;
  std::vector<std::pair<std::string, std::function<void(DebugLines&)>>> sources_;
};

}  // namespace eng
