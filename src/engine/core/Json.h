#pragma once
// Read-only view of parsed JSON content that knows where it came from, so every error
// names the file, the path inside it and what was expected:
//   Data/MapDatabase.json: /rows/3/price: expected a number, found "abc"
// The parser itself stays inside Json.cpp to keep compile times down.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A content file that is missing, malformed or inconsistent.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonDocument;

class JsonNode {
 public:
  JsonNode() = default;
  bool IsNull() const;  // also true for a missing member
  bool IsMissing() const { return node_ == nullptr; }
  bool IsObject() const;
  bool IsArray() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsBool() const;

  bool Has(std::string_view key) const;
  JsonNode operator[](std::string_view key) const;  // a missing member gives a missing node
  JsonNode operator[](size_t index) const;
  JsonNode operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
  size_t size() const;  // elements of an array or members of an object; 0 otherwise
  std::vector<std::string> Keys() const;

  // Strict conversions: throw ContentError when the value is missing or of another type.
  float AsFloat() const;
  double AsDouble() const;
  int AsInt() const;
  int64_t AsInt64() const;
  bool AsBool() const;
  std::string AsString() const;
  Vector2 AsVector2() const;  // [x, y]
  Vector3 AsVector3() const;  // [x, y, z]
  Color AsColor() const;      // [r, g, b] / [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
  Rect AsRect() const;        // [x, y, w, h]

  // Optional members: the default when absent (or null), ContentError when of another type.
  float GetFloat(std::string_view key, float def) const;
  int GetInt(std::string_view key, int def) const;
  bool GetBool(std::string_view key, bool def) const;
  std::string GetString(std::string_view key, const std::string& def) const;
  Vector2 GetVector2(std::string_view key, Vector2 def) const;
  Vector3 GetVector3(std::string_view key, Vector3 def) const;
  Color GetColor(std::string_view key, Color def) const;

  // Where this node is: "file: /a/b/3".
  std::string Where() const;
  const std::string& path() const { return path_; }
  const std::string& source() const;
  // Compact JSON text of this node.
  std::string Dump() const;
  [[noreturn]] void Fail(const std::string& expected) const;

 private:
  friend class JsonDocument;
  JsonNode(std::shared_ptr<const JsonDocument> doc, const void* node, std::string path)
      : doc_(std::move(doc)), node_(node), path_(std::move(path)) {}
  std::shared_ptr<const JsonDocument> doc_;
  const void* node_ = nullptr;
  std::string path_;
};

// `text` as a JSON string literal, quotes included (invalid UTF-8 becomes U+FFFD), for the
// few places that write small records by hand.
std::string JsonQuote(std::string_view text);

class JsonDocument : public std::enable_shared_from_this<JsonDocument> {
 public:
  // Parses text; throws ContentError naming `sourceName` and the line/column on bad JSON.
  static std::shared_ptr<JsonDocument> Parse(std::string_view text, std::string sourceName);
  // Like Parse, but returns null and fills *error instead of throwing.
  static std::shared_ptr<JsonDocument> TryParse(std::string_view text, std::string sourceName, std::string* error);
  ~JsonDocument();
  JsonNode root() const;
  const std::string& source() const { return source_; }

  struct Impl;

 private:
  JsonDocument();
  std::unique_ptr<Impl> impl_;
  std::string source_;
};

}  // namespace eng
