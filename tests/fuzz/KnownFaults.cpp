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

// An integer literal above the int64 range (9223372036854775808); JsonNode::AsInt64 wraps it
// (found/README.md).
bool HasUnsignedOnlyInteger(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) continue;
    size_t e = i;
    while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
    const bool integral = e == s.size() || (s[e] != '.' && s[e] != 'e' && s[e] != 'E');
    const std::string digits = s.substr(i, e - i);
    if (integral && (i == 0 || s[i - 1] != '-') &&
        (digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775807")))
      return true;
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
  if (target == "UiScript") return nullptr;
  if (MaxNesting(input) > kDeepNesting) return "deep nesting";
  if (HasOverflowingNumber(input)) return "number overflow";
  if (target == "Json" && HasUnsignedOnlyInteger(input)) return "integer above int64";
  return nullptr;
}

}  // namespace fuzz
