#pragma once
// The game's clips, each made by one function. The order and file names are the list the
// sound manager's authored clip lists refer to (see README.md).
#include <string>
#include <vector>

namespace sfx {

struct SoundDef {
  const char* file;        // under Sounds/, without ".wav"
  std::vector<double> (*make)();
  double peak;             // normalised peak (linear, < 1)
  bool loop;               // made to repeat seamlessly
};

const std::vector<SoundDef>& AllSounds();

}  // namespace sfx
