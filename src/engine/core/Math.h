/*
 * Supplies plain value types that own nothing, with the short operations inline and the longer
 * quaternion and matrix ones only declared. Quaternion builds rotations from angles, axes or
 * directions; Matrix4x4::TRS joins one with a position and a scale, and matrix products then chain
 * such transforms. Angles are passed in degrees and become radians just around the trigonometric
 * calls. The normalising and angle functions test for near-zero lengths before dividing, so a zero
 * vector gives zero and a zero quaternion gives identity.
 */
#pragma once
// Vector, quaternion and matrix maths in the host's conventions: Y up, +Z forward, +X
// right, a left-handed frame where a positive yaw turns +Z toward +X (clockwise seen from
// above). Euler angles are degrees applied Z, then X, then Y. The formulas are the
// standard ones; only the reading of the axes is left-handed, so the renderer converts
// once when it builds the clip-space matrix.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// An empty range returns 0 instead of dividing by zero. The range may run downwards: from 10 to 0,
// the value 2.5 gives 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// floor rounds towards minus infinity, so negative input wraps upwards: -30 over 360 gives 330.
// The clamp catches rounding at the ends, which means the result can equal length itself. length
// must be above zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a double-length cycle back on itself: with length 3, t = 4 gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) { t = Repeat(t, length * 2.0f); return length - std::fabs(t - length); }
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes
  // -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// Takes the short way round but does not wrap the result: 350 to 10 at t = 1 gives 370.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Testing the remaining distance first prevents overshoot and returns target exactly, so callers
  // can compare with ==. A negative maxDelta moves away from the target.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// The tolerance is relative for magnitudes above 8 and a fixed 0.000008 below that, so values near
// zero can still match.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
// Zero counts as positive, so the SignedAngle functions give +180 rather than 0 for exactly
// opposite vectors.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, so results that differ by rounding are unequal.
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  // Vectors of length 1e-5 or less become zero, so the result is either unit length or zero and
  // callers can test for the latter.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // Unsigned angle in degrees.
  static float Angle(Vector2 a, Vector2 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero vector has no direction; its angle to anything is reported as 0. The clamp below
    // keeps rounding from pushing acos out of its domain.
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Signed angle in degrees, positive counter-clockwise from a to b.
  static float SignedAngle(Vector2 a, Vector2 b) {
    // The sign of the 2D cross product tells the side: from (1, 0) to (0, 1) it is 1, giving +90.
    float s = a.x * b.y - a.y * b.x;
    return Angle(a, b) * Mathf::Sign(s);
  }
  static Vector2 zero() { return {0, 0}; }
  static Vector2 one() { return {1, 1}; }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  bool operator==(const Vector3&) const = default;
  // Any index other than 0 or 1 selects z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
  void Normalize() { *this = normalized(); }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments negates the result. X cross Y is Z, and Z cross X
  // is Y, which LookRotation relies on to build its axes.
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // Arrival returns target itself, free of rounding. The second test avoids dividing by zero
    // when maxDelta is negative and the points coincide.
    if (m <= maxDelta || m < 1e-9f) return target;
    return cur + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
    float m = v.magnitude();
    return m > maxLen && m > 0 ? v * (maxLen / m) : v;
  }
  // Dividing by Dot(n, n) means n need not be unit length. A near-zero n gives zero, so
  // ProjectOnPlane then returns v unchanged.
  static Vector3 Project(const Vector3& v, const Vector3& n) {
    float d = Dot(n, n);
    return d < 1e-15f ? Vector3{} : n * (Dot(v, n) / d);
  }
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
  static float Angle(const Vector3& a, const Vector3& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Signed angle in degrees about `axis`; about +Y it is positive when the turn from a to b
  // is clockwise seen from above.
  static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
    // From +Z to +X about +Y the cross product is (0, 1, 0), s is 1 and the result is +90. The
    // axis only decides the sign; the angle is not measured in the plane across it.
    float s = Dot(axis, Cross(a, b));
    return Angle(a, b) * Mathf::Sign(s);
  }
  static Vector3 Min(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

  static Vector3 zero() { return {0, 0, 0}; }
  static Vector3 one() { return {1, 1, 1}; }
  static Vector3 up() { return {0, 1, 0}; }
  static Vector3 down() { return {0, -1, 0}; }
  static Vector3 forward() { return {0, 0, 1}; }
  static Vector3 back() { return {0, 0, -1}; }
  static Vector3 right() { return {1, 0, 0}; }
  static Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Vector4&) const = default;
};

// Components run from 0 to 1 by convention, but the arithmetic does not clamp them. The default is
// opaque white, the neutral value for multiplying.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Alpha is scaled along with the colour, so halving a colour also halves its opacity.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& x, const Color& y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // From 0xRRGGBB or 0xRRGGBBAA-style bytes.
  static Color FromRGB8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // Dividing by 255, not 256, makes a full byte exactly 1.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// A rotation stored as (axis * sin(half angle), cos(half angle)). Rotating vectors and TRS expect
// unit length; the constructor does not enforce it, so normalise values built by hand or drifting
// after many products.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Quaternion&) const = default;

  static Quaternion identity() { return {0, 0, 0, 1}; }

  // The right operand is applied first: (a * b) * v equals a * (b * v). Swapping the operands
  // generally gives another rotation.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x,
            w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(const Vector3& v) const {
    // v' = v + 2w(u×v) + 2u×(u×v)
    Vector3 u{x, y, z};
    // A quarter turn about Y has w and y of 0.7071. For v = (0, 0, 1), t is (1.4142, 0, 0); t * w
    // adds (1, 0, 0) and the last term (0, 0, -1), leaving (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m < 1e-9f ? identity() : Quaternion{x / m, y / m, z / m, w / m};
  }
  // Dividing by the squared length makes this right for non-unit quaternions too; for unit ones it
  // merely negates x, y, z.
  Quaternion inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n < 1e-12f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  static Quaternion Inverse(const Quaternion& q) { return q.inverse(); }

  // The axis may have any length above 1e-5, since it is normalised here; a shorter one becomes
  // zero and leaves no axis to turn about. Positive angles about +Y turn +Z toward +X.
  static Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 a = axis.normalized();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  // Rotation by Z degrees about Z, then X about X, then Y about Y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // Products apply from right to left, so this order must match the extraction in eulerAngles.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
  }
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in [0, 360) that Euler() turns back into this rotation.
  Vector3 eulerAngles() const;

  // Turns +Z onto forward. up is only a hint: it fixes the roll and need not be perpendicular to
  // forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, so the answer is at most 180. The dot product
    // is the cosine of half the angle, hence the doubling: 0.7071 gives 45, then 90. Differences
    // below about 0.16 degrees read as 0.
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Besides snapping to the goal, this avoids dividing by zero below. With 90 degrees to go and
    // 30 allowed, t is one third; the min stops overshoot.
    if (angle < 1e-4f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
  }
};

// Column-major 4×4 matrix (m[col*4 + row]) acting on column vectors.
struct Matrix4x4 {
  // Starts as the identity, which inverse() relies on for singular input. Translation sits in
  // m[12] to m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 identity() { return {}; }
  // As with quaternions, the right operand acts first, so a parent's matrix goes on the left of
  // its child's.
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  // Full projective transform: the division by w gives perspective. A w of almost zero has no
  // finite image, and the undivided values are returned.
  Vector3 MultiplyPoint(const Vector3& p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    Vector3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
              at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
              at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return std::fabs(w) > 1e-12f ? r / w : r;
  }
  // Skips the bottom row and the division, so it suits only matrices whose last row is 0, 0, 0, 1,
  // such as those from TRS.
  Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  // Keeps w undivided, as clip-space work needs.
  Vector4 Multiply(const Vector4& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3) * p.w,
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3) * p.w,
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3) * p.w,
            at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3) * p.w};
  }
  // Leaves out the translation column, so directions and offsets are rotated and scaled but not
  // moved.
  Vector3 MultiplyVector(const Vector3& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  Matrix4x4 inverse() const;
  // For a pure rotation this equals the inverse, at far less cost.
  Matrix4x4 transpose() const {
    Matrix4x4 r;
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) r.at(a, b) = at(b, a);
    return r;
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // The far edges are excluded, so two rectangles that share an edge never both claim a point on
  // it. A zero width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// extents is half the size, measured from center; negative extents would swap min and max and make
// Contains fail.
struct Bounds {
  Vector3 center, extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // Grows the box just enough: from -1..1 on an axis, the point 3 gives -1..3, so center 1 and
  // extent 2. A default box is the point at the origin, so set center to the first point before
  // adding others.
  void Encapsulate(const Vector3& p) {
    Vector3 a = Vector3::Min(min(), p), b = Vector3::Max(max(), p);
    center = (a + b) * 0.5f;
    extents = (b - a) * 0.5f;
  }
};

}  // namespace eng
