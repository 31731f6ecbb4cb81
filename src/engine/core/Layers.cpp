/*
 * Keeps a name for each of 32 layer indices, finds an index by linear search and builds bit masks
 * from the results.
 */
#include "engine/core/Layers.h"

namespace eng {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) names_[static_cast<size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match one of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) const {
  static const std::string empty;
  return layer >= 0 && layer < 32 ? names_[static_cast<size_t>(layer)] : empty;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // With the default names, "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace eng
