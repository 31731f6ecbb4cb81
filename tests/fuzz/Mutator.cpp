/*
 * Turns a seed text into a damaged one by applying a few random edits in place. Mutate picks how
 * many edits to make, and Edit picks the position and kind of each, using Numbers and Keys to find
 * spots where JSON-like text can be changed without merely breaking it. All choices draw on the
 * one state that Next advances, so adding, removing or reordering a draw changes every later
 * mutation of a given seed. The edits work on raw bytes and accept text that is empty or already
 * broken by an earlier edit.
 */
#include "Mutator.h"

#include <cctype>
#include <vector>

namespace fuzz {

namespace {

// Start and length of every number-like run (digits with sign, point and exponent).
std::vector<std::pair<size_t, size_t>> Numbers(const std::string& s) {
  // The scan is loose on purpose of matching: in "-12.5e3," the run is "-12.5e3", and "1-2" counts
  // as one run. A minus is taken in only when it stands directly before the first digit.
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < s.size();) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      size_t b = (i > 0 && s[i - 1] == '-') ? i - 1 : i, e = i;
      while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.' || s[e] == 'e' ||
                              s[e] == 'E' || s[e] == '+' || s[e] == '-'))
        ++e;
      out.push_back({b, e - b});
      i = e;
    } else {
      ++i;
    }
  }
  return out;
}

// Start and length of every "key": (quotes included, colon excluded).
std::vector<std::pair<size_t, size_t>> Keys(const std::string& s) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '"') continue;
    size_t e = i + 1;
    while (e < s.size() && s[e] != '"') e += (s[e] == '\\') ? 2 : 1;
    // An unclosed string ends the scan. The step of two over an escape can also land past the end,
    // which this covers.
    if (e >= s.size()) break;
    size_t c = e + 1;
    while (c < s.size() && s[c] == ' ') ++c;
    if (c < s.size() && s[c] == ':') out.push_back({i, e + 1 - i});
    // Continues after the closing quote, so it is not mistaken for the start of another string.
    i = e;
  }
  return out;
}

const char* const kPunctuation[] = {"{", "}", "[", "]", "\"", ":", ",", "\\", ",,", "\":", "{\"\":", "[[", "]]", "}}", "\n",
                                    "\r", "\0", " ", "#", "/*", "//"};
// Many entries sit at or just beyond an integer limit, such as 2147483648, one above the largest
// 32-bit signed value. Others overflow or underflow a double.
const char* const kNumbers[] = {"1e400", "-1e400", "1e-400", "18446744073709551615", "18446744073709551616",
                                "9223372036854775807", "9223372036854775808", "-9223372036854775809",
                                "2147483648", "-2147483649", "4294967296", "-0", "0.5", "1e20", "-1", "NaN",
                                "1.7976931348623157e308", "99999999999999999999999999999"};
const char* const kValues[] = {"null", "true", "\"\"", "\"x\"", "[]", "{}", "-1", "0", "1e999", "[null]", "\"#zz\""};

}  // namespace

uint64_t Mutator::Next() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::string Mutator::Mutate(std::string text) {
  const size_t edits = 1 + Below(3);
  for (size_t i = 0; i < edits; ++i) Edit(text);
  return text;
}

void Mutator::Edit(std::string& s) {
  // Drawn before the kind is known, even for edits that do not use it. The + 1 lets an edit land
  // at the very end and gives 0 for empty text.
  const size_t at = Below(s.size() + 1);
  switch (Below(10)) {
    case 0:  // bit flip
      if (!s.empty()) s[Below(s.size())] ^= char(1u << Below(8));
      break;
    case 1:  // truncation
      s.resize(at);
      break;
    case 2: {  // JSON punctuation
      const std::string p = kPunctuation[Below(std::size(kPunctuation))];
      // The "\0" entry ends at its first character when read as a C string, so it arrives empty
      // and is turned back into one zero byte here.
      s.insert(at, p.empty() ? std::string(1, '\0') : p);
      break;
    }
    case 3: {  // a key again, right after the brace that opens its object, with another value
      auto keys = Keys(s);
      if (keys.empty()) break;
      auto [k, n] = keys[Below(keys.size())];
      // Takes the nearest brace to the left of the key. For {"a":1} and the value null the result
      // is {"a": null,"a":1}.
      size_t brace = s.rfind('{', k);
      if (brace == std::string::npos) break;
      s.insert(brace + 1, s.substr(k, n) + ": " + kValues[Below(std::size(kValues))] + ",");
      break;
    }
    case 4: {  // a huge or odd number in place of one
      auto nums = Numbers(s);
      const std::string v = kNumbers[Below(std::size(kNumbers))];
      if (nums.empty()) s.insert(at, v);
      else {
        auto [b, n] = nums[Below(nums.size())];
        s.replace(b, n, v);
      }
      break;
    }
    case 5: {  // deep nesting in place of a number (or anywhere)
      static const size_t depths[] = {40, 600, 1800};
      const size_t depth = depths[Below(std::size(depths))];
      const bool objects = Below(2) == 0;
      std::string open, close;
      for (size_t d = 0; d < depth; ++d) {
        open += objects ? "{\"a\":" : "[";
        close += objects ? "}" : "]";
      }
      auto nums = Numbers(s);
      if (nums.empty()) s.insert(at, open + "1" + close);
      else {
        auto [b, n] = nums[Below(nums.size())];
        // The number stays as the innermost value, so the text remains well formed if it was
        // before: 7 at depth 2 would become [[7]].
        s.replace(b, n, open + s.substr(b, n) + close);
      }
      break;
    }
    case 6: {  // a chunk copied elsewhere
      if (s.empty()) break;
      // The length is capped by what is left after from, and by 64.
      size_t from = Below(s.size()), len = 1 + Below(std::min<size_t>(64, s.size() - from));
      s.insert(Below(s.size() + 1), s.substr(from, len));
      break;
    }
    case 7: {  // a chunk dropped
      if (s.empty()) break;
      size_t from = Below(s.size());
      // erase stops at the end of the text, so the length needs no cap.
      s.erase(from, 1 + Below(32));
      break;
    }
    case 8: {  // a value of another kind after a colon
      size_t colon = s.find(':', at);
      // With no colon after the position, the first one in the text is used.
      if (colon == std::string::npos) colon = s.find(':');
      if (colon == std::string::npos) break;
      size_t end = colon + 1;
      int depth = 0;
      bool inString = false;
      for (; end < s.size(); ++end) {
        char c = s[end];
        if (inString) {
          // Skips the escaped character, so \" does not end the string. After a trailing
          // backslash, end passes the size by one, and replace cuts the length to fit.
          if (c == '\\') ++end;
          else if (c == '"') inString = false;
          continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
          // A closing bracket at depth 0 belongs to the enclosing object or array, so the value
          // ends before it. In {"a":[1,2]} the replaced part is [1,2].
          if (depth == 0) break;
          --depth;
        } else if (c == ',' && depth == 0) break;
      }
      s.replace(colon + 1, end - (colon + 1), kValues[Below(std::size(kValues))]);
      break;
    }
    default:  // a random byte
      s.insert(at, 1, char(Next() & 0xff));
      break;
  }
}

}  // namespace fuzz
