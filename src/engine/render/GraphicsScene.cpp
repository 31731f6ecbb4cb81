// One camera's view of the scene, pass by pass: clear, opaque meshes, the sky in what they
// left empty, blob shadows, then transparent things (fade meshes, particles, labels) back
// to front and debug lines on top.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics_local.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace eng {

using namespace gfx;

namespace {

// Each plane is the matrix's last row plus or minus one of the others, taken from the clip rule -w
// <= x, y, z <= w. Normals point inward, so n·p + d >= 0 means inside. With an identity matrix,
// p[0] is n = (1, 0, 0), d = 1, which keeps x >= -1, and p[1] keeps x <= 1.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& m) {
  std::array<Plane, 6> p;
  auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vector4 a, Vector4 b, float s) {
    Plane pl{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    float len = pl.n.magnitude();
    // Skips the division for a normal of almost no length; the plane then stays unscaled.
    if (len > 1e-9f) {
      pl.n = pl.n / len;
      pl.d /= len;
    }
    return pl;
  };
  p[0] = make(r3, r0, 1);
  p[1] = make(r3, r0, -1);
  p[2] = make(r3, r1, 1);
  p[3] = make(r3, r1, -1);
  p[4] = make(r3, r2, 1);
  p[5] = make(r3, r2, -1);
  return p;
}

// False only when the box lies wholly behind one plane. A box near a frustum corner can be outside
// and still pass, which costs a draw but loses nothing visible.
bool Visible(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box's reach along the normal. With n = (1, 0, 0), d = 1 and extents of 1, a centre at x
    // = -3 gives -2 < -1 and is rejected; one at x = -1.5 gives -0.5 and stays.
    float r = b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) + b.extents.z * std::fabs(p.n.z);
    if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
  }
  return true;
}

}  // namespace

bool Graphics::InFrustum(const Matrix4x4& viewProj, const Bounds& b) { return Visible(FrustumPlanes(viewProj), b); }

// Returns indices into d, largest depth first, and leaves d as it is. The stable sort keeps equal
// depths in input order: {2, 5, 2} gives {1, 0, 2}.
std::vector<size_t> Graphics::BackToFront(const std::vector<float>& d) {
  std::vector<size_t> order(d.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return d[a] > d[b]; });
  return order;
}

bool Graphics::View::InMask(const Component* c) const {
  int layer = c->gameObject()->layer();
  // The range check comes first because shifting a 32-bit value by a negative count or by 32 or
  // more is undefined. Layer 3 tests mask bit 8.
  return layer >= 0 && layer <= 31 && (cam->cullingMask & (1u << layer)) != 0;
}

// Cameras draw in list order into the same target, so a later one lands over an earlier one. A
// non-null clearOverride replaces every camera's own clear and also leaves out the sky and the
// debug lines.
void Graphics::DrawCameras(const std::vector<Camera*>& cams, const Color* clearOverride) {
  Device& d = *device_;
  const RenderSettings& s = settings_;
  View v;
  v.clearOverride = clearOverride;
  v.light = mainLight();
  v.lightDir = v.light ? v.light->direction() : s.fallbackLightDirection.normalized();
  // A light's colour is converted to linear before its intensity scales it; the fallback colour is
  // used as written.
  v.lightCol = v.light ? ToLinear(v.light->color) * v.light->intensity : Vector3{0.9f, 0.88f, 0.82f};
  float amb = s.ambientIntensity;
  v.ambSky = ToLinear(s.ambientSky) * amb;
  v.ambEq = ToLinear(s.ambientEquator) * amb;
  v.ambGround = ToLinear(s.ambientGround) * amb;
  d.fogModeValue = static_cast<int>(s.fogMode);
  d.fogOn = s.fogMode != FogMode::Off;

  for (Camera* cam : cams) {
    v.cam = cam;
    BeginView(v);
    GatherMeshes(v);
    DrawOpaque(v);
    if (!clearOverride && cam->clearFlags == CameraClearFlags::Skybox && s.skyMode != SkyMode::None) DrawSky(v);
    // Blended from here on, without writing depth: shadows, then transparent things.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Has to follow DrawSky, which switches depth writes back on when it finishes.
    glDepthMask(GL_FALSE);
    if (!blobs_.empty()) DrawShadows(v);
    DrawTransparent(v);
    if (overlay_ && !clearOverride) DrawDebugLines();
    glDepthMask(GL_TRUE);
  }
}

// Must run before the view's other passes: they read the camera axes, position and matrices it
// leaves in the device, and GatherMeshes culls with the planes it stores.
void Graphics::BeginView(View& v) {
  Device& d = *device_;
  const RenderSettings& s = settings_;
  Camera* cam = v.cam;
  Transform* ct = cam->transform();
  v.view = cam->worldToCameraMatrix();
  v.proj = cam->projectionMatrix();
  d.viewProj = v.proj * v.view;
  d.camPos = ct->position();
  Quaternion cr = ct->rotation();
  d.camRight = cr * Vector3::right();
  d.camUp = cr * Vector3::up();
  d.camForward = cr * Vector3::forward();
  v.planes = FrustumPlanes(d.viewProj);

  // Clear (the sky comes after the opaque pass).
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (const Color* c = v.clearOverride) {
    glClearColor(c->r, c->g, c->b, c->a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam->clearFlags == CameraClearFlags::SolidColor ||
             (cam->clearFlags == CameraClearFlags::Skybox && s.skyMode == SkyMode::None)) {
    // A skybox camera with the sky mode set to None gets the horizon colour as a plain background.
    Color bg = cam->clearFlags == CameraClearFlags::SolidColor ? cam->backgroundColor : s.skyHorizon;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam->clearFlags == CameraClearFlags::Skybox) {
    // No clear colour is set, since DrawSky comes later to fill the pixels the meshes leave empty.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam->clearFlags == CameraClearFlags::Depth) {
    // Keeps the colours already drawn, so this camera's meshes appear over an earlier camera's
    // picture. A flag matching none of these branches clears nothing.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  // What every program of this view shares, handed to each when it is first used.
  d.lightDir = v.lightDir;
  d.lightColor = v.lightCol;
  d.ambSky = v.ambSky;
  d.ambEquator = v.ambEq;
  d.ambGround = v.ambGround;
  d.fogColor = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
  d.fogParams = {s.fogStartDistance, s.fogEndDistance, s.fogDensity};
  // Comes last because it raises the view serial: a program first used after this takes the shared
  // values, so they must all be in place by now.
  d.BeginView();
}

void Graphics::GatherMeshes(View& v) {
  // Opaque meshes front to back, transparent ones (sorted later with the other blended
  // things).
  Device& d = *device_;
  // One View serves all cameras of a DrawCameras call, so the previous camera's items have to go.
  v.opaque.clear();
  v.fade.clear();
  for (MeshRenderer* r : renderers_) {
    // The later passes dereference mesh and material without checking again, so anything lacking
    // either has to drop out here.
    if (!r->isActiveAndEnabled() || !r->visible || !r->mesh || !r->sharedMaterial()) continue;
    if (!v.InMask(r)) continue;
    Bounds b = r->worldBounds();
    if (!Visible(v.planes, b)) {
      // Counts frustum rejections only; hidden, disabled or masked-out renderers are not included.
      stats_.renderersCulled++;
      continue;
    }
    // Depth along the view direction, not straight-line distance: from the origin looking down +Z,
    // a centre at (3, 0, 4) gets 4, not 5.
    float dist = Vector3::Dot(b.center - d.camPos, d.camForward);
    (r->sharedMaterial()->transparent() ? v.fade : v.opaque).push_back({r, dist});
  }
  // Opaque meshes nearest first, material changes or not: what a nearer mesh hides fails
  // the depth test before it is shaded, which on a software rasteriser is most of a frame's
  // cost (a fifth of a window match's frame time on llvmpipe, against sorting by material).
  std::sort(v.opaque.begin(), v.opaque.end(), [](const View::Item& a, const View::Item& b) {
    const Material* ma = a.r->sharedMaterial().get();
    const Material* mb = b.r->sharedMaterial().get();
    // The queue outranks distance, so a far mesh in a lower queue still draws before a near one in
    // a higher queue.
    if (ma->renderQueue != mb->renderQueue) return ma->renderQueue < mb->renderQueue;
    if (a.dist != b.dist) return a.dist < b.dist;
    // At equal depth, comparing addresses puts meshes of one material side by side, which saves
    // DrawOpaque material switches.
    return ma < mb;
  });
}

void Graphics::DrawOpaque(const View& v) {
  Device& d = *device_;
  glDisable(GL_BLEND);
  const Material* lastMat = nullptr;
  bool usable = false;
  for (const View::Item& it : v.opaque) {
    const Material* m = it.r->sharedMaterial().get();
    // Neighbours sharing a material set it once. The result is remembered too, so an unusable
    // material skips its whole run without being tried again.
    if (m != lastMat) {
      usable = d.SetMaterial(*m);
      lastMat = m;
    }
    if (!usable) continue;
    GpuMesh* g = d.Upload(it.r->mesh.get());
    d.SetModel(it.r->transform()->localToWorldMatrix());
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    stats_.drawCalls++;
    stats_.triangles += g->indexCount / 3;
    stats_.renderersDrawn++;
  }
  // Unbinding keeps later index buffer bindings from changing the last mesh's vertex array.
  glBindVertexArray(0);
}

void Graphics::DrawSky(const View& v) {
  // Fills what the opaque pass left empty: drawn at the far plane, depth tested, not written.
  Device& d = *device_;
  const RenderSettings& s = settings_;
  Matrix4x4 rotOnly = v.view;
  // Without its translation the view only rotates, so the sky stays put as the camera moves. The
  // inverse then turns clip positions back into view directions.
  rotOnly.at(0, 3) = rotOnly.at(1, 3) = rotOnly.at(2, 3) = 0;
  Matrix4x4 inv = (v.proj * rotOnly).inverse();
  // Cube map mode with no cube map set falls back to the gradient.
  bool cube = s.skyMode == SkyMode::CubeMap && s.skyCubeMap;
  gfx::Program* program = d.UseSky(cube);
  if (!program) return;
  gfx::Program& sky = *program;
  glEnable(GL_DEPTH_TEST);
  // Cleared depth equals the far plane's, so a strict less-than test would reject the sky
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUniformMatrix4fv(sky.uInvViewProj, 1, GL_FALSE, inv.m);
  if (!cube) {
    glUniform3f(sky.uTop, s.skyTop.r, s.skyTop.g, s.skyTop.b);
    glUniform3f(sky.uHorizon, s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b);
    glUniform3f(sky.uGround, s.skyGround.r, s.skyGround.g, s.skyGround.b);
    glUniform1f(sky.uExponent, s.skyExponent);
    // The light direction points the way light travels; the sun sits the opposite way.
    Vector3 sun = -v.lightDir;
    glUniform3f(sky.uSunDir, sun.x, sun.y, sun.z);
    Color sc = v.light ? v.light->color : Color{1, 0.95f, 0.85f};
    glUniform3f(sky.uSunColor, sc.r, sc.g, sc.b);
    glUniform1f(sky.uSunSize, s.sunSize);
    glUniform1f(sky.uSunGlow, s.sunGlow);
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_CUBE_MAP, d.CubeName(cube ? s.skyCubeMap.get() : nullptr));
  glBindVertexArray(d.skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  stats_.drawCalls++;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void Graphics::DrawShadows(const View& v) {
  // Blob shadows: one batch, blended over the ground, offset to avoid z-fighting.
  Device& d = *device_;
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull the quads towards the viewer in depth, so they win against the ground
  // they lie on.
  glPolygonOffset(-2.0f, -4.0f);
  if (!d.SetEffectState(d.blob.get(), true)) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    return;
  }
  glDisable(GL_CULL_FACE);
  for (BlobShadow* b : blobs_) {
    if (!b->isActiveAndEnabled() || !v.InMask(b)) continue;
    Vector3 p = b->transform()->position() + b->offset;
    float gy = groundHeight;
    if (groundProbe) {
      float y = 0;
      // The probe starts 0.05 above the blob's point, so ground level with it or slightly higher
      // is still found, and its range grows by the same amount. No hit means no shadow; without a
      // probe the flat groundHeight serves.
      if (!groundProbe(p + Vector3{0, 0.05f, 0}, b->maxHeight + 0.05f, &y)) continue;
      gy = y;
    }
    float hgt = p.y - gy;
    if (hgt < -0.05f || hgt > b->maxHeight) continue;
    // Runs from 0 on the ground to 1 at maxHeight; the lower bound of 0.01 prevents division by
    // zero.
    float k = Mathf::Clamp01(hgt / std::max(b->maxHeight, 0.01f));
    // Shadows widen and fade with height: at half of maxHeight k is 0.5, so a radius of 0.5
    // becomes 0.6 and the opacity halves.
    float r = b->radius * (1.0f + 0.4f * k);
    Color c{0, 0, 0, b->opacity * (1.0f - k)};
    Vector3 fx = b->transform()->TransformDirection({1, 0, 0}), fz = b->transform()->TransformDirection({0, 0, 1});
    // Flattening the object's axes lets a stretched shadow turn with it yet stay level. An axis
    // pointing almost straight up has no level direction left, so a world axis replaces it.
    fx.y = fz.y = 0;
    fx = fx.sqrMagnitude() > 1e-6f ? fx.normalized() : Vector3{1, 0, 0};
    fz = fz.sqrMagnitude() > 1e-6f ? fz.normalized() : Vector3{0, 0, 1};
    d.PushQuad({p.x, gy + 0.01f, p.z}, fx * (r * b->stretch.x), fz * (r * b->stretch.y), c);
  }
  d.DrawStream(GL_TRIANGLES);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

namespace {

// A label: its background plate, then its text, as camera-facing or fixed quads.
void DrawLabel(Graphics::Device& d, TextMesh* t) {
  const auto& tex = t->texture();
  if (!tex) return;
  float hgt = t->characterSize * 0.5f;
  // Half sizes, with the width following the texture's aspect: characterSize 0.4 and a 200 by 50
  // texture give 0.2 high and 0.8 wide.
  float wid = hgt * static_cast<float>(tex->width()) / std::max(1, tex->height());
  Transform* tt = t->transform();
  Vector3 scale = tt->lossyScale();
  Vector3 right, up;
  if (t->billboard) {
    right = d.camRight * (wid * scale.x);
    up = d.camUp * (hgt * scale.y);
  } else {
    Quaternion q = tt->rotation();
    // Readable from the side its -Z faces, like a sign.
    right = (q * Vector3::right()) * (wid * scale.x);
    up = (q * Vector3::up()) * (hgt * scale.y);
  }
  glDisable(GL_CULL_FACE);
  if (t->backgroundColor.a > 0 && d.SetEffectState(d.blob.get(), false)) {
    float pad = 1.25f;
    // The plate is 1.25 times the text's width and twice its height (1.25 × 1.6). It shares the
    // text's position, so it must be drawn first, in a batch of its own because the texture
    // differs.
    d.PushQuad(tt->position(), right * pad, up * (pad * 1.6f), t->backgroundColor);
    d.DrawStream(GL_TRIANGLES);
  }
  if (!d.SetEffectState(tex.get(), false)) return;
  d.PushQuad(tt->position(), right, up, Color::white());
  d.DrawStream(GL_TRIANGLES);
}

// A particle system's particles as camera-facing quads, far ones first.
void DrawParticles(Graphics::Device& d, ParticleSystem* ps) {
  if (!d.SetEffectState(ps->texture ? ps->texture.get() : d.dot.get(), true)) return;
  glDisable(GL_CULL_FACE);
  if (ps->additive)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Moves particle positions only; their size is not scaled by the system's transform.
  Matrix4x4 local = ps->worldSpace ? Matrix4x4::identity() : ps->transform()->localToWorldMatrix();
  std::vector<std::pair<float, const ParticleSystem::Particle*>> order;
  order.reserve(ps->particles().size());
  for (const auto& p : ps->particles()) {
    Vector3 wp = ps->worldSpace ? p.position : local.MultiplyPoint3x4(p.position);
    order.push_back({Vector3::Dot(wp - d.camPos, d.camForward), &p});
  }
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [dist, p] : order) {
    Vector3 wp = ps->worldSpace ? p->position : local.MultiplyPoint3x4(p->position);
    float hs = p->size * 0.5f;
    d.PushQuad(wp, d.camRight * hs, d.camUp * hs, p->color);
  }
  d.DrawStream(GL_TRIANGLES);
  // Puts back the blending DrawCameras chose, which labels and meshes drawn after an additive
  // system rely on.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void Graphics::DrawTransparent(const View& v) {
  // Fade meshes, particle systems and labels sorted back to front; labels marked always on
  // top last, without the depth test.
  Device& d = *device_;
  // kind decides what p is cast back to, so the two must be set together.
  struct TItem {
    int kind;  // 0 mesh, 1 particles, 2 text
    void* p;
    float dist;
  };
  std::vector<TItem> trans;
  // A higher sortingOrder counts as slightly nearer and so draws later. Order 10 shifts the depth
  // by only 0.001, enough to settle near ties but not to pass a mesh clearly in front.
  for (const View::Item& it : v.fade)
    trans.push_back({0, it.r, it.dist - 1e-4f * static_cast<float>(it.r->sortingOrder)});
  // A system is placed as a whole by its transform's position, so its particles never interleave
  // with other items.
  for (ParticleSystem* ps : particles_)
    if (ps->isActiveAndEnabled() && ps->particleCount() > 0 && v.InMask(ps))
      trans.push_back({1, ps, Vector3::Dot(ps->transform()->position() - d.camPos, d.camForward)});
  std::vector<TextMesh*> onTop;
  for (TextMesh* t : texts_) {
    if (!t->isActiveAndEnabled() || t->text().empty() || !v.InMask(t)) continue;
    if (t->alwaysOnTop) {
      // These skip the depth sort and draw in the order of texts_.
      onTop.push_back(t);
      continue;
    }
    trans.push_back({2, t, Vector3::Dot(t->transform()->position() - d.camPos, d.camForward)});
  }
  {
    std::vector<float> depths;
    for (const TItem& it : trans) depths.push_back(it.dist);
    std::vector<TItem> sorted;
    // Equal depths keep the order they were pushed in: meshes, then particles, then labels.
    for (size_t i : BackToFront(depths)) sorted.push_back(trans[i]);
    trans.swap(sorted);
  }

  for (const TItem& it : trans) {
    if (it.kind == 0) {
      auto* r = static_cast<MeshRenderer*>(it.p);
      // Set for each mesh, unlike in DrawOpaque, because particles or labels drawn in between
      // change the program and its state.
      if (!d.SetMaterial(*r->sharedMaterial())) continue;
      GpuMesh* g = d.Upload(r->mesh.get());
      d.SetModel(r->transform()->localToWorldMatrix());
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
      glBindVertexArray(0);
      stats_.drawCalls++;
      stats_.triangles += g->indexCount / 3;
      stats_.renderersDrawn++;
    } else if (it.kind == 1) {
      DrawParticles(d, static_cast<ParticleSystem*>(it.p));
    } else {
      DrawLabel(d, static_cast<TextMesh*>(it.p));
    }
  }
  if (!onTop.empty()) {
    glDisable(GL_DEPTH_TEST);
    for (TextMesh* t : onTop) DrawLabel(d, t);
    glEnable(GL_DEPTH_TEST);
  }
}

void Graphics::DrawDebugLines() {
  // Over the scene, not depth tested.
  Device& d = *device_;
  // Unscaled time keeps line timing independent of the game's time scale.
  const auto& lines = debugLines_->Collect(world_.time().unscaledTime, true);
  if (lines.empty()) return;
  if (!d.SetEffectState(nullptr, false)) return;
  glDisable(GL_DEPTH_TEST);
  for (const auto& l : lines) {
    // Two vertices per line go straight into the batch, without indices. The normal is a filler,
    // as effect state is unlit.
    d.verts.push_back(MakeVtx(l.a, Vector3::up(), {}, l.color));
    d.verts.push_back(MakeVtx(l.b, Vector3::up(), {}, l.color));
  }
  d.DrawStream(GL_LINES);
  // Restores the depth test that BeginView switched on.
  glEnable(GL_DEPTH_TEST);
}

}  // namespace eng
