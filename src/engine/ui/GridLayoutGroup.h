#pragma once
// Children in cells of a fixed size, row by row from the top-left; the number of columns
// follows the width, or is fixed (columns or rows).
#include "engine/ui/LayoutGroup.h"

namespace eng {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Columns and rows for the current width and child count.
  void GridShape(int count, int* cols, int* rows) const;
  void CalculateSizes() override;
  void Arrange() override;
  // Fields: "cellSize", "spacing", "constraint" ("Flexible" | "FixedColumnCount" |
  // "FixedRowCount"), "constraintCount", "padding", "childAlignment".
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
