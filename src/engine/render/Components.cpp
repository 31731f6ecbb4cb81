// Cameras, lights, mesh renderers, blob shadows and the environment component.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderAssets.h"

namespace eng {

namespace {
// Null when the world has no Graphics service. Each caller tests for that, so these components can
// be enabled and loaded, and the cameras measured, without a renderer.
Graphics* Gfx(const Component& c) { return c.world().GetService<Graphics>(); }
}  // namespace

// ---- Camera ------------------------------------------------------------------------------
Camera* Camera::main(World& world) {
  // The choice is left to Graphics, so without that service the result is null even if the world
  // holds cameras.
  Graphics* g = world.GetService<Graphics>();
  return g ? g->mainCamera() : nullptr;
}

int Camera::pixelWidth() const {
  Graphics* g = Gfx(*this);
  // The Graphics size wins when there is one, and the platform's size is the fallback. The cast
  // drops any fraction of a pixel.
  return static_cast<int>(g ? g->screenSize().x : world().platform().ScreenSize().x);
}
int Camera::pixelHeight() const {
  Graphics* g = Gfx(*this);
  return static_cast<int>(g ? g->screenSize().y : world().platform().ScreenSize().y);
}
float Camera::aspect() const {
  int h = pixelHeight();
  // A zero height gives a square aspect instead of a division by zero that would spoil the
  // projection.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Inverts the camera's placement without a general matrix inverse: the columns are the world axes
// turned by the inverse rotation, then the negated position turned the same way. Scale plays no
// part. An unrotated camera at (0, 0, -10) sees the world origin at z = 10, which is in front. The
// bottom row is not written, so it must come from the default matrix as 0, 0, 0, 1.
Matrix4x4 Camera::ViewMatrix(const Vector3& pos, const Quaternion& rot) {
  Quaternion inv = rot.normalized().inverse();
  Matrix4x4 m;
  Vector3 cx = inv * Vector3::right(), cy = inv * Vector3::up(), cz = inv * Vector3::forward();
  Vector3 t = inv * (-pos);
  for (int r = 0; r < 3; ++r) {
    m.at(r, 0) = cx[r];
    m.at(r, 1) = cy[r];
    m.at(r, 2) = cz[r];
    m.at(r, 3) = t[r];
  }
  return m;
}

Matrix4x4 Camera::Perspective(float fov, float aspect, float n, float f) {
  Matrix4x4 m;
  // The cotangent of half the vertical angle: 90 degrees gives 1, and a narrower angle gives a
  // larger factor and so a magnified image.
  float k = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  m.at(0, 0) = k / aspect;
  m.at(1, 1) = k;
  // These two terms put near at -1 and far at +1 after the divide by w. With n = 1 and f = 3 they
  // are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
  m.at(2, 2) = (f + n) / (f - n);
  m.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view z into w, with no sign change because the view looks along +Z. Dividing by w then
  // makes distant things smaller.
  m.at(3, 2) = 1.0f;
  m.at(3, 3) = 0.0f;
  return m;
}

Matrix4x4 Camera::Orthographic(float hh, float aspect, float n, float f) {
  Matrix4x4 m;
  m.at(0, 0) = 1.0f / (hh * aspect);
  m.at(1, 1) = 1.0f / hh;
  // Depth is linear here and w stays 1. With n = 1 and f = 3 the terms are 1 and -2, so z = 1 maps
  // to -1 and z = 3 to 1.
  m.at(2, 2) = 2.0f / (f - n);
  m.at(2, 3) = -(f + n) / (f - n);
  return m;
}

Vector3 Camera::WorldToViewport(const Matrix4x4& view, const Matrix4x4& proj, const Vector3& p) {
  Vector3 v = view.MultiplyPoint3x4(p);
  Vector4 c = proj.Multiply({v.x, v.y, v.z, 1.0f});
  // A perspective w is the distance in front, so a point level with the camera would divide by
  // zero. The substitute keeps the result finite but very large.
  float w = std::fabs(c.w) > 1e-9f ? c.w : 1e-9f;
  // Maps clip -1..1 to 0..1, while z is taken from view space, not clip depth. A point behind a
  // perspective camera has negative z and mirrored x and y, so callers must check z before
  // trusting the position.
  return {(c.x / w + 1.0f) * 0.5f, (c.y / w + 1.0f) * 0.5f, v.z};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  return ViewMatrix(transform()->position(), transform()->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
  return orthographic ? Orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                      : Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  return WorldToViewport(worldToCameraMatrix(), projectionMatrix(), p);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
  Vector3 v = WorldToViewportPoint(p);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

// Undoes the projection by scaling with the view's half size at distance z, so no matrix is
// inverted. With a 90 degree view and aspect 2, viewport (1, 0.5, 10) becomes local (20, 0, 10),
// which the transform then turns and moves into the world.
Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
  } else {
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    local = {nx * vp.z * t * aspect(), ny * vp.z * t, vp.z};
  }
  return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  // The sizes are held to at least 1 so that an empty screen does not divide by zero.
  return ViewportToWorldPoint({s.x / static_cast<float>(std::max(pixelWidth(), 1)),
                               s.y / static_cast<float>(std::max(pixelHeight(), 1)), s.z});
}

void Camera::ScreenPointToRay(Vector2 s, Vector3* origin, Vector3* dir) const {
  // In perspective the direction runs from the camera position through this point, so the near
  // distance must not be zero or there would be nothing to normalize. Orthographic rays are
  // parallel and differ only in origin.
  Vector3 o = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  *origin = o;
  *dir = orthographic ? transform()->forward() : (o - transform()->position()).normalized();
}

void Camera::OnEnable() {
  if (auto g = Gfx(*this)) g->Add(this);
}
void Camera::OnDisable() {
  if (auto g = Gfx(*this)) g->Remove(this);
}

// Each current value is passed as the default, so fields left out keep what they had.
void Camera::Deserialize(const JsonNode& f, LoadContext&) {
  fieldOfView = f.GetFloat("fieldOfView", fieldOfView);
  nearClipPlane = f.GetFloat("nearClipPlane", nearClipPlane);
  farClipPlane = f.GetFloat("farClipPlane", farClipPlane);
  orthographic = f.GetBool("orthographic", orthographic);
  orthographicSize = f.GetFloat("orthographicSize", orthographicSize);
  backgroundColor = f.GetColor("backgroundColor", backgroundColor);
  depth = f.GetFloat("depth", depth);
  isMain = f.GetBool("main", isMain);
  // A missing or null mask keeps the current layers, while an empty array clears them all and the
  // camera draws none.
  JsonNode mask = f["cullingMask"];
  if (mask.IsArray()) {
    // Layer numbers or names.
    cullingMask = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      int layer = mask[i].IsString() ? world().layers().NameToLayer(mask[i].AsString()) : mask[i].AsInt();
      // Checked before the shift, since shifting a 32-bit value by a negative amount or by 32 or
      // more is undefined.
      if (layer < 0 || layer > 31) mask[i].Fail("a layer number 0-31 or a layer name");
      // Layers 0 and 3 give 1 | 8 = 9. Listing a layer twice changes nothing.
      cullingMask |= 1u << layer;
    }
  } else if (!mask.IsMissing() && !mask.IsNull()) {
    mask.Fail("an array of layers");
  }
  std::string cf = f.GetString("clearFlags", "");
  if (cf == "Skybox") clearFlags = CameraClearFlags::Skybox;
  else if (cf == "SolidColor") clearFlags = CameraClearFlags::SolidColor;
  else if (cf == "Depth") clearFlags = CameraClearFlags::Depth;
  else if (cf == "Nothing") clearFlags = CameraClearFlags::Nothing;
  else if (!cf.empty()) f["clearFlags"].Fail("one of Skybox, SolidColor, Depth, Nothing");
  // Tested after all fields are read, so a file that sets one plane is checked against the other's
  // current value: a far plane of 0.2 alone fails against the default near of 0.3. Both
  // projections divide by far minus near.
  if (nearClipPlane <= 0 || farClipPlane <= nearClipPlane) f.Fail("0 < nearClipPlane < farClipPlane");
}

// ---- Light -------------------------------------------------------------------------------
Vector3 Light::direction() const { return transform()->forward().normalized(); }
void Light::OnEnable() {
  if (auto g = Gfx(*this)) g->Add(this);
}
void Light::OnDisable() {
  if (auto g = Gfx(*this)) g->Remove(this);
}
void Light::Deserialize(const JsonNode& f, LoadContext&) {
  color = f.GetColor("color", color);
  intensity = f.GetFloat("intensity", intensity);
}

// ---- Renderer ----------------------------------------------------------------------------
Renderer::Renderer() : material_(DefaultMaterial()) {}
Renderer::~Renderer() = default;

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  // Null selects the default material, so material_ is not left empty. Clearing the flag makes the
  // next material() call clone before handing out anything editable.
  material_ = m ? std::move(m) : DefaultMaterial();
  ownsMaterial_ = false;
}

// Clones on first access, even if the caller only reads, so edits affect this renderer alone.
// Later calls return the same copy, and later changes to the shared material no longer reach it.
// The renderer keeps ownership of the returned pointer.
Material* Renderer::material() {
  if (!ownsMaterial_) {
    material_ = material_->Clone();
    ownsMaterial_ = true;
  }
  return material_.get();
}

void Renderer::set_material(std::shared_ptr<Material> m) {
  // The argument is cloned too, so the caller's later edits to its own material do not show here.
  material_ = m ? m->Clone() : DefaultMaterial()->Clone();
  ownsMaterial_ = true;
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return Bounds{transform()->position(), {}};
  const Bounds& b = mesh->bounds();
  const Matrix4x4& m = transform()->localToWorldMatrix();
  Bounds out;
  out.center = m.MultiplyPoint3x4(b.center);
  // Absolute matrix entries give the axis-aligned box that encloses the transformed one, whatever
  // the rotation or mirroring. A cube with extents of 0.5 turned 45 degrees about Y gets x and z
  // extents of about 0.707.
  for (int r = 0; r < 3; ++r)
    out.extents[r] = std::fabs(m.at(r, 0)) * b.extents.x + std::fabs(m.at(r, 1)) * b.extents.y +
                     std::fabs(m.at(r, 2)) * b.extents.z;
  return out;
}

void MeshRenderer::OnEnable() {
  if (auto g = Gfx(*this)) g->Add(this);
}
void MeshRenderer::OnDisable() {
  if (auto g = Gfx(*this)) g->Remove(this);
}

void MeshRenderer::Deserialize(const JsonNode& f, LoadContext& ctx) {
  Resources& res = ctx.resources();
  JsonNode m = f["mesh"];
  if (m.IsString()) {
    mesh = res.Load<Mesh>(m.AsString());
    if (!mesh) m.Fail("a primitive name or a mesh resource path");
  } else if (m.IsObject()) {
    mesh = BuildMeshFromJson(m, res);
  }
  JsonNode mat = f["material"];
  if (mat.IsString()) {
    auto shared = res.Load<Material>(mat.AsString());
    // Must come before set_sharedMaterial, which would quietly turn a failed load into the default
    // material.
    if (!shared) mat.Fail("a material resource path");
    set_sharedMaterial(shared);
  } else if (mat.IsObject()) {
    set_material(ParseMaterial(mat, res));
  }
  // Overrides come after the material is chosen, as choosing one replaces material_. Going through
  // material() clones a shared one first, so the tint does not spread to other users of that
  // resource.
  if (f.Has("color")) material()->color = f["color"].AsColor();
  if (f.Has("emissionColor")) material()->emissionColor = f["emissionColor"].AsColor();
  visible = f.GetBool("visible", visible);
  sortingOrder = f.GetInt("sortingOrder", sortingOrder);
}

// ---- BlobShadow --------------------------------------------------------------------------
void BlobShadow::OnEnable() {
  if (auto g = Gfx(*this)) g->Add(this);
}
void BlobShadow::OnDisable() {
  if (auto g = Gfx(*this)) g->Remove(this);
}
void BlobShadow::Deserialize(const JsonNode& f, LoadContext&) {
  radius = f.GetFloat("radius", radius);
  opacity = f.GetFloat("opacity", opacity);
  maxHeight = f.GetFloat("maxHeight", maxHeight);
  offset = f.GetVector3("offset", offset);
  stretch = f.GetVector2("stretch", stretch);
}

// ---- RenderEnvironment -------------------------------------------------------------------
void RenderEnvironment::OnEnable() {
  // Copies the whole struct over the current settings, so with several environments the last one
  // enabled wins. Later edits to this component's settings are not passed on until it is enabled
  // again.
  if (auto g = Gfx(*this)) g->settings() = settings;
}

void RenderEnvironment::Deserialize(const JsonNode& f, LoadContext& ctx) {
  RenderSettings& s = settings;
  s.ambientSky = f.GetColor("ambientSky", s.ambientSky);
  s.ambientEquator = f.GetColor("ambientEquator", s.ambientEquator);
  s.ambientGround = f.GetColor("ambientGround", s.ambientGround);
  s.ambientIntensity = f.GetFloat("ambientIntensity", s.ambientIntensity);
  std::string fm = f.GetString("fogMode", "");
  if (fm == "Off") s.fogMode = FogMode::Off;
  else if (fm == "Linear") s.fogMode = FogMode::Linear;
  else if (fm == "Exponential") s.fogMode = FogMode::Exponential;
  else if (fm == "ExponentialSquared") s.fogMode = FogMode::ExponentialSquared;
  else if (!fm.empty()) f["fogMode"].Fail("one of Off, Linear, Exponential, ExponentialSquared");
  s.fogColor = f.GetColor("fogColor", s.fogColor);
  s.fogStartDistance = f.GetFloat("fogStartDistance", s.fogStartDistance);
  s.fogEndDistance = f.GetFloat("fogEndDistance", s.fogEndDistance);
  s.fogDensity = f.GetFloat("fogDensity", s.fogDensity);
  std::string sm = f.GetString("skyMode", "");
  if (sm == "Gradient") s.skyMode = SkyMode::Gradient;
  else if (sm == "CubeMap") s.skyMode = SkyMode::CubeMap;
  else if (sm == "None") s.skyMode = SkyMode::None;
  else if (!sm.empty()) f["skyMode"].Fail("one of Gradient, CubeMap, None");
  s.skyTop = f.GetColor("skyTop", s.skyTop);
  s.skyHorizon = f.GetColor("skyHorizon", s.skyHorizon);
  s.skyGround = f.GetColor("skyGround", s.skyGround);
  s.skyExponent = f.GetFloat("skyExponent", s.skyExponent);
  s.sunSize = f.GetFloat("sunSize", s.sunSize);
  s.sunGlow = f.GetFloat("sunGlow", s.sunGlow);
  // Giving a cube map does not change skyMode, which is set separately above.
  JsonNode cube = f["skyCubeMap"];
  if (cube.IsArray()) {
    if (cube.size() != 6) cube.Fail("six texture paths (+X, -X, +Y, -Y, +Z, -Z)");
    auto cm = std::make_shared<CubeMap>();
    for (size_t i = 0; i < 6; ++i) {
      // The array position picks the face, so entry 2 is +Y.
      cm->faces[i] = ctx.resources().Load<Texture>(cube[i].AsString());
      if (!cm->faces[i]) cube[i].Fail("a texture resource path");
    }
    // Assigned only once the six faces have been gone through, so the settings do not point at a
    // half-filled map during loading.
    s.skyCubeMap = cm;
  }
}

}  // namespace eng
