#pragma once
// A camera: a perspective (or orthographic) view from its transform, looking along +Z.
// Screen points are in pixels with the origin at the bottom left; z of a screen or viewport
// point is the distance in front of the camera along its forward axis.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0;      // cameras draw in increasing depth
  bool isMain = false;  // the "main camera" tag; without any, the lowest depth one is main
  uint32_t cullingMask = 0xFFFFFFFFu;  // layers this camera draws (bit n = layer n)

  // The main camera of the world (see isMain), or null.
  static Camera* main(World& world);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  // Host view space to the GL clip cube, for this camera's aspect.
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& p) const;
  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  // A ray from the near plane through a screen point.
  void ScreenPointToRay(Vector2 screen, Vector3* origin, Vector3* direction) const;

  // The pure maths behind the above, in the host's conventions.
  static Matrix4x4 ViewMatrix(const Vector3& position, const Quaternion& rotation);
  // Maps host view space (+X right, +Y up, +Z forward) to GL clip space (depth -1 at
  // near, +1 at far), so the one handedness change happens here.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  static Matrix4x4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
  // World point to viewport (0..1 across, bottom-left origin; z = distance in front).
  static Vector3 WorldToViewport(const Matrix4x4& view, const Matrix4x4& proj, const Vector3& p);

  void OnEnable() override;
  void OnDisable() override;
  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
};

}  // namespace eng
