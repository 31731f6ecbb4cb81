#pragma once
// Deterministic damage for seed inputs: the same seed text and generator seed always give
// the same mutations, on every machine.
#include <cstdint>
#include <string>

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : state_(seed) {}
  // One to three edits: bit flips, truncations, JSON punctuation, duplicated keys, huge or
  // odd numbers, deep nesting, spliced or dropped chunks, values of another kind.
  std::string Mutate(std::string text);

 private:
  uint64_t Next();
  size_t Below(size_t n) { return n == 0 ? 0 : size_t(Next() % n); }
  void Edit(std::string& s);
  uint64_t state_;
};

}  // namespace fuzz
