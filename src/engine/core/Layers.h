#pragma once
// The 32 object layers with their names. Layer names are authored in content
// ("Physics/layers"); code looks them up by name.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
 public:
  Layers();
  void SetName(int layer, std::string name);
  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  // Bit mask of the named layers; unknown names contribute nothing.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace eng
