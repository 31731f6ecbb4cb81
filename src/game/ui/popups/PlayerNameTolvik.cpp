#include "game/ui/popups/PlayerNameTolvik.h"

#include <cstdint>

namespace PlayerNameTolvik {

namespace {

// Decodes one UTF-8 sequence at `s[i]`; returns its length, 0 when it is malformed (a stray
// continuation byte, a truncated or over-long sequence, a surrogate, beyond U+10FFFF).
size_t Decode(std::string_view s, size_t i, uint32_t* cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = b(0);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  uint32_t v = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(k) & 0x3Fu);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

bool IsSpace(uint32_t cp) { return cp == 0x20 || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

// Characters that draw nothing or reorder the label: C0/C1 controls, zero-width and
// direction marks, invisible operators, the byte-order mark, interlinear annotation,
// private-use and non-characters.
bool IsInvisible(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  if (cp == 0xAD || cp == 0x034F || cp == 0x061C || cp == 0x180E) return true;
  if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F)) return true;
  if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return true;
  if ((cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000) return true;
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return true;
  if (cp >= 0xE0000 && cp <= 0xE007F) return true;  // tag characters
  return false;
}

}  // namespace

std::string Clean(std::string_view typed) {
  std::string out;
  int count = 0;
  bool pendingSpace = false;
  size_t i = 0;
  while (i < typed.size() && count < kMaxCharacters) {
    uint32_t cp = 0;
    size_t len = Decode(typed, i, &cp);
    if (len == 0) {
      ++i;
      continue;
    }
    std::string_view piece = typed.substr(i, len);
    i += len;
    if (cp == '\t' || IsSpace(cp)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (IsInvisible(cp)) continue;
    if (pendingSpace) {
      if (count + 1 >= kMaxCharacters) break;  // a space then the character would not fit
      out += ' ';
      ++count;
      pendingSpace = false;
    }
    out.append(piece);
    ++count;
  }
  return out;
}

}  // namespace PlayerNameTolvik
