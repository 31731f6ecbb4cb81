/*
 * Holds the longer rotation and matrix routines, which pass between three forms of a rotation:
 * quaternion, 3x3 matrix and Euler angles. ToMatrix feeds both eulerAngles and TRS, while
 * LookRotation builds three perpendicular axes and hands them to FromAxes for the way back.
 * Degenerate input (a zero direction, parallel vectors, a singular matrix) is caught by small
 * thresholds and gets a defined result instead of a division by zero. No state is kept between
 * calls.
 */
#include "engine/core/Math.h"

namespace eng {
namespace {

// The columns of r are where the X, Y and Z axes end up. The formula holds only for a unit
// quaternion: eulerAngles normalises first, whereas TRS passes its argument on as it is.
void ToMatrix(const Quaternion& q, float r[3][3]) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
  r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
  r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

// Rotation whose columns are the given orthonormal axes.
Quaternion FromAxes(const Vector3& x, const Vector3& y, const Vector3& z) {
  float m00 = x.x, m10 = x.y, m20 = x.z;
  float m01 = y.x, m11 = y.y, m21 = y.z;
  float m02 = z.x, m12 = z.y, m22 = z.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // trace + 1 equals 4w², so w comes straight from the diagonal and x, y, z from the differences
  // across it. For no rotation the trace is 3, s is 0.25 and w is 1.
  if (trace > 0) {
    float s = 0.5f / std::sqrt(trace + 1.0f);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
  } else if (m00 > m11 && m00 > m22) {
    // With w near zero the first form would divide by almost nothing, so the largest diagonal
    // entry picks the largest of x, y, z as divisor. A half turn about X has diagonal 1, -1, -1: s
    // is 4 and x is 1.
    float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle such as -0.00001 becomes almost 360 above; snapping it to 0 keeps the
  // result below 360 and stops a still object from reading as a full turn.
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
  float r[3][3];
  ToMatrix(normalized(), r);
  // For the order Z, X, Y this entry is minus the sine of the pitch. Rounding can push it just
  // past 1, where asin would return NaN, hence the clamp.
  float sx = Mathf::Clamp(-r[1][2], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Both arguments of each atan2 carry a factor cos(pitch), which vanishes at 90 degrees and would
  // leave yaw and roll to rounding noise.
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(r[0][2], r[2][2]);
    z = std::atan2(r[1][0], r[1][1]);
  } else {  // looking straight up or down: put all the turn into yaw
    y = std::atan2(-r[2][0], r[0][0]);
    z = 0;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 z = forward.normalized();
  if (z.sqrMagnitude() < 1e-12f) return identity();
  Vector3 x = Vector3::Cross(up, z);
  // When up is zero or parallel to the view direction there is no sideways axis to derive, so the
  // shortest turn from +Z is used and up is ignored.
  if (x.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), z);
  x = x.normalized();
  Vector3 y = Vector3::Cross(z, x);
  return FromAxes(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  if (d < -1.0f + 1e-6f) {
    // Opposite vectors have no unique turning axis; any perpendicular one serves. The cross
    // product with X fails only when a lies along X, and then Y is used.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // (sin, 1 + cos) of an angle points the same way as (sin, cos) of its half, so normalising
  // replaces the trigonometry. At 90 degrees both parts are 1 and become 0.7071.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close rotations make sin(th) almost zero, and the weights below divide by it.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Unlike the vector Lerp, t is not clamped here. The speed of turn is not quite even, but no
// trigonometry is needed.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  float r[3][3];
  // Scaling whole columns makes the matrix scale first, then rotate, then translate.
  ToMatrix(q, r);
  Matrix4x4 m;
  for (int row = 0; row < 3; ++row) {
    m.at(row, 0) = r[row][0] * s.x;
    m.at(row, 1) = r[row][1] * s.y;
    m.at(row, 2) = r[row][2] * s.z;
  }
  m.at(0, 3) = t.x;
  m.at(1, 3) = t.y;
  m.at(2, 3) = t.z;
  m.at(3, 0) = m.at(3, 1) = m.at(3, 2) = 0;
  m.at(3, 3) = 1;
  return m;
}

Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  float inv[16];
  // Each entry is a signed 3x3 determinant of the transposed layout, so dividing them all by det
  // gives the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // r is still the identity here, so a singular matrix yields identity; callers get no other
  // signal.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
  return r;
}

}  // namespace eng
