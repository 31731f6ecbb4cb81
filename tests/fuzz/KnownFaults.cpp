#include "KnownFaults.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace fuzz {

namespace {

// Nesting deeper than this overflows the stack in JsonNode::Dump (found/README.md).
constexpr int kDeepNesting = 2000;

int MaxNesting(const std::string& s) {
  int depth = 0, deepest = 0;
  for (char c : s) {
    if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  return deepest;
}

// True when the text holds a number literal beyond the range of a double (1e400); the JSON
// reader lets such a number escape as a library exception (found/README.md).
bool HasOverflowingNumber(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) continue;
    size_t e = i;
    while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.' || s[e] == 'e' ||
                            s[e] == 'E' || ((s[e] == '+' || s[e] == '-') && (s[e - 1] == 'e' || s[e - 1] == 'E'))))
      ++e;
    const std::string token = s.substr(i, e - i);
    if (std::isinf(std::strtod(token.c_str(), nullptr))) return true;
    i = e;
  }
  return false;
}

// A number at or beyond the int64 range (9223372036854775808, 1e19): JsonNode::AsInt64 wraps
// the integers and converts the others with undefined behaviour (found/README.md).
bool HasNumberBeyondInt64(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) continue;
    size_t e = i;
    while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.' || s[e] == 'e' ||
                            s[e] == 'E' || ((s[e] == '+' || s[e] == '-') && (s[e - 1] == 'e' || s[e - 1] == 'E'))))
      ++e;
    const std::string token = s.substr(i, e - i);
    if (std::fabs(std::strtod(token.c_str(), nullptr)) >= 9.2233720368547758e18) return true;
    i = e;
  }
  return false;
}

}  // namespace

const char* KnownFault(const std::string& target, const std::string& input) {
  if (target == "DateTime") {
    // Offset zero written as Z or -00:00 formats back as +00:00.
    if (input.size() == 28 && input[27] == 'Z') return "Z offset";
    if (input.size() == 33 && input.compare(27, 6, "-00:00") == 0) return "-00:00 offset";
    return nullptr;
  }
  // The UI script parser reads no JSON; the map builder reads its blueprints with its own
  // JSON code, which handles all of these.
  if (target == "UiScript" || target == "Blueprint") return nullptr;
  if (MaxNesting(input) > kDeepNesting) return "deep nesting";
  if (HasOverflowingNumber(input)) return "number overflow";
  if (HasNumberBeyondInt64(input)) return "number beyond int64";
  return nullptr;
}

}  // namespace fuzz
