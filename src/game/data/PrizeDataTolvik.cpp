/*
 * Turns a prize's text into a whole number of 0 or more.
 */
#include "game/data/PrizeDataTolvik.h"

#include <charconv>

std::optional<int> PrizeDataTolvik::Amount() const {
  int v = 0;
  const char* first = Value.data();
  const char* last = first + Value.size();
  // from_chars alone would accept a minus sign, as in "-5".
  if (first == last || *first < '0' || *first > '9') return std::nullopt;
  auto [end, ec] = std::from_chars(first, last, v);
  // Refuses int overflow and trailing text: "250x" stops at the x.
  if (ec != std::errc() || end != last) return std::nullopt;
  return v;
}
