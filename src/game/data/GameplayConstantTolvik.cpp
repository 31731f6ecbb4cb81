#include "game/data/GameplayConstantTolvik.h"

// Edits a copy, one character for one, so the length stays and tabs are kept.
std::string GameplayConstantTolvik::CheckStringLogEvent(std::string_view str) {
  std::string out(str);
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}
