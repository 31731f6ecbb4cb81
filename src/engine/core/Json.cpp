/*
 * Parses JSON text and hands out small nodes through which callers read values with strict type
 * checks. A node holds a shared reference to its document, a pointer into the parsed tree and the
 * path walked so far. Stepping to something absent gives a node with a null pointer but a full
 * path, so a chain of lookups needs no checks until its final conversion. A conversion that does
 * not fit ends in Fail(), which builds its message from that path and throws ContentError.
 */
#include "engine/core/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eng {

using json = nlohmann::json;

// Nodes hold raw pointers into this value, so it must stay unmodified once nodes exist.
struct JsonDocument::Impl {
  json value;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

std::shared_ptr<JsonDocument> JsonDocument::Parse(std::string_view text, std::string sourceName) {
  std::string err;
  auto doc = TryParse(text, sourceName, &err);
  if (!doc) throw ContentError(err);
  return doc;
}

std::shared_ptr<JsonDocument> JsonDocument::TryParse(std::string_view text, std::string sourceName, std::string* error) {
  // The constructor is private, so std::make_shared could not call it. Shared ownership is
  // required, as root() uses shared_from_this().
  std::shared_ptr<JsonDocument> doc(new JsonDocument());
  doc->source_ = std::move(sourceName);
  // Content is never nested this deep; refusing deeper input keeps every later walk over a
  // value (dumping, copying, destroying) far from the stack's end.
  constexpr int kMaxDepth = 256;
  // Being unrelated to json::exception, this type lets the guard abort the parse from inside the
  // callback and still get a message of its own.
  struct TooDeep {};
  auto depthGuard = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxDepth) throw TooDeep{};
    return true;
  };
  try {
    doc->impl_->value = json::parse(text.begin(), text.end(), depthGuard, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    // Syntax errors, and numbers beyond what a double holds (1e400).
    if (error) *error = doc->source_ + ": not valid JSON: " + e.what();
    return nullptr;
  } catch (const TooDeep&) {
    if (error) *error = doc->source_ + ": not valid JSON: nested more than " + std::to_string(kMaxDepth) + " levels deep";
    return nullptr;
  }
  return doc;
}

// The node shares ownership, so the tree outlives the caller's own pointer to the document.
// Where() shows the empty path as "/".
JsonNode JsonDocument::root() const { return JsonNode(shared_from_this(), &impl_->value, ""); }

namespace {
// Restores the type behind a node's void pointer. p must not be null, so callers test node_ or one
// of the Is... predicates first.
const json& J(const void* p) { return *static_cast<const json*>(p); }
// A short description of a value for error messages. Containers are not dumped: a deeply
// nested one would recurse once per level.
std::string Describe(const json& j) {
  if (j.is_array()) return "an array of " + std::to_string(j.size());
  if (j.is_object()) return "an object with " + std::to_string(j.size()) + " members";
  std::string s = j.dump();
  // 37 bytes plus the three dots make 40, so a shortened value is no longer than the longest one
  // shown whole.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}
}  // namespace

const std::string& JsonNode::source() const {
  static const std::string none = "<json>";
  return doc_ ? doc_->source() : none;
}

std::string JsonNode::Where() const { return source() + ": " + (path_.empty() ? "/" : path_); }

void JsonNode::Fail(const std::string& expected) const {
  // A missing member and an explicit null read differently: the first ends in " (missing)", the
  // second in ", found null".
  std::string found = node_ ? ", found " + Describe(J(node_)) : " (missing)";
  throw ContentError(Where() + ": expected " + expected + found);
}

bool JsonNode::IsNull() const { return !node_ || J(node_).is_null(); }
bool JsonNode::IsObject() const { return node_ && J(node_).is_object(); }
bool JsonNode::IsArray() const { return node_ && J(node_).is_array(); }
bool JsonNode::IsNumber() const { return node_ && J(node_).is_number(); }
bool JsonNode::IsString() const { return node_ && J(node_).is_string(); }
bool JsonNode::IsBool() const { return node_ && J(node_).is_boolean(); }

// A member whose value is null counts as present here, whereas GetFloat() and its siblings treat
// it like an absent one.
bool JsonNode::Has(std::string_view key) const {
  return IsObject() && J(node_).find(key) != J(node_).end();
}

JsonNode JsonNode::operator[](std::string_view key) const {
  // The path grows before the lookup, so a missing member can still say where it was expected. A
  // further step from a missing node stays missing, because IsObject() is false for it.
  std::string p = path_ + "/" + std::string(key);
  if (!IsObject()) return JsonNode(doc_, nullptr, p);
  auto it = J(node_).find(key);
  return JsonNode(doc_, it == J(node_).end() ? nullptr : &*it, p);
}

JsonNode JsonNode::operator[](size_t index) const {
  std::string p = path_ + "/" + std::to_string(index);
  if (!IsArray() || index >= J(node_).size()) return JsonNode(doc_, nullptr, p);
  return JsonNode(doc_, &J(node_)[index], p);
}

size_t JsonNode::size() const {
  if (!node_) return 0;
  const json& j = J(node_);
  // The library gives a scalar the size 1, so containers are picked out first.
  return j.is_array() || j.is_object() ? j.size() : 0;
}

// Keys come out sorted rather than in text order, since the library's default object type is a
// std::map.
std::vector<std::string> JsonNode::Keys() const {
  std::vector<std::string> out;
  if (IsObject())
    for (auto it = J(node_).begin(); it != J(node_).end(); ++it) out.push_back(it.key());
  return out;
}

double JsonNode::AsDouble() const {
  if (!IsNumber()) Fail("a number");
  return J(node_).get<double>();
}
float JsonNode::AsFloat() const { return static_cast<float>(AsDouble()); }
int64_t JsonNode::AsInt64() const {
  if (!IsNumber()) Fail("an integer");
  const json& j = J(node_);
  if (j.is_number_float()) {
    // 3.0 and 1e3 are stored as floating point but still pass as integers; 2.5 does not. The upper
    // bound is exclusive because 2^63 is a valid double that does not fit int64, and the negated
    // range test also turns NaN away.
    double d = j.get<double>();
    // Range first: casting a double outside int64 is undefined.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::floor(d)) Fail("an integer");
    return static_cast<int64_t>(d);
  }
  // The parser stores non-negative integers as unsigned, so 9223372036854775808 arrives here
  // intact and would turn negative if converted unchecked.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) Fail("a 64-bit integer");
  return j.get<int64_t>();
}
int JsonNode::AsInt() const {
  int64_t v = AsInt64();
  if (v < INT32_MIN || v > INT32_MAX) Fail("a 32-bit integer");
  return static_cast<int>(v);
}
bool JsonNode::AsBool() const {
  if (!IsBool()) Fail("true or false");
  return J(node_).get<bool>();
}
std::string JsonNode::AsString() const {
  if (!IsString()) Fail("a string");
  return J(node_).get<std::string>();
}
Vector2 JsonNode::AsVector2() const {
  if (!IsArray() || size() != 2) Fail("[x, y]");
  // Each element converts through its own node, so a bad second value is reported with its index,
  // as in /size/1, and not as a fault of the whole array.
  return {(*this)[size_t(0)].AsFloat(), (*this)[size_t(1)].AsFloat()};
}
Vector3 JsonNode::AsVector3() const {
  if (!IsArray() || size() != 3) Fail("[x, y, z]");
  return {(*this)[size_t(0)].AsFloat(), (*this)[size_t(1)].AsFloat(), (*this)[size_t(2)].AsFloat()};
}
Rect JsonNode::AsRect() const {
  if (!IsArray() || size() != 4) Fail("[x, y, width, height]");
  return {(*this)[size_t(0)].AsFloat(), (*this)[size_t(1)].AsFloat(), (*this)[size_t(2)].AsFloat(),
          (*this)[size_t(3)].AsFloat()};
}
Color JsonNode::AsColor() const {
  if (IsString()) {
    std::string s = AsString();
    auto hex = [&](size_t i) -> int {
      auto d = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      // Two digits make one byte: "7f" gives 7 * 16 + 15 = 127.
      int a = d(s[i]), b = d(s[i + 1]);
      if (a < 0 || b < 0) Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      return a * 16 + b;
    };
    // The length has to be checked before hex() runs, because hex() indexes the string without a
    // bounds check. The pairs start at 1, 3, 5 and 7, so "#FF8000" gives 255, 128, 0 and, lacking
    // a fourth pair, alpha 255.
    if (s.size() != 7 && s.size() != 9) Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    if (s[0] != '#') Fail("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    int a = s.size() == 9 ? hex(7) : 255;
    return Color::FromRGB8(uint8_t(hex(1)), uint8_t(hex(3)), uint8_t(hex(5)), uint8_t(a));
  }
  if (!IsArray() || (size() != 3 && size() != 4)) Fail("a colour [r, g, b(, a)] or \"#RRGGBB\"");
  Color c{(*this)[size_t(0)].AsFloat(), (*this)[size_t(1)].AsFloat(), (*this)[size_t(2)].AsFloat(), 1.0f};
  if (size() == 4) c.a = (*this)[size_t(3)].AsFloat();
  return c;
}

// On a node that is itself missing or not an object, the lookup yields a missing node, so this
// getter and those below return the default without an error.
float JsonNode::GetFloat(std::string_view key, float def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsFloat();
}
int JsonNode::GetInt(std::string_view key, int def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsInt();
}
bool JsonNode::GetBool(std::string_view key, bool def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsBool();
}
std::string JsonNode::GetString(std::string_view key, const std::string& def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsString();
}
Vector2 JsonNode::GetVector2(std::string_view key, Vector2 def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsVector2();
}
Vector3 JsonNode::GetVector3(std::string_view key, Vector3 def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsVector3();
}
Color JsonNode::GetColor(std::string_view key, Color def) const {
  JsonNode n = (*this)[key];
  return n.IsNull() ? def : n.AsColor();
}

std::string JsonQuote(std::string_view text) {
  // By default dump() throws on invalid UTF-8; the replace handler avoids that. The -1 keeps the
  // output on one line, and false leaves non-ASCII characters unescaped.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string JsonNode::Dump() const { return node_ ? J(node_).dump() : "null"; }

}  // namespace eng
