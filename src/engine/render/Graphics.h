#pragma once
// The renderer service (world.GetService<Graphics>()). It keeps the lists of cameras,
// renderers, lights and effects that components join while enabled, and draws the frame
// in Phase::Render when the platform has given it a GL context (never in headless runs).
//
// Besides the 3D scene it offers a 2D path for screen-space layers (the UI canvas, the
// debug overlay): textured quads in pixels with the origin at the bottom left, an optional
// clip rectangle, batched by texture and clip, drawn after the scene in pass order.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderSettings.h"

namespace eng {

class World;
class Camera;
class Light;
class MeshRenderer;
class BlobShadow;
class ParticleSystem;
class TextMesh;
class CameraBrain;
class VirtualCamera;
class Texture;
class DebugLines;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int renderersDrawn = 0;
  int renderersCulled = 0;
  double cpuMs = 0;         // time spent building and submitting the last frame
  double frameIntervalMs = 0;  // time between the last two frames
};

// One screen-space quad. Corners are given by `rect` (pixels, bottom-left origin) or, when
// `useCorners` is set, by `corners` (bottom-left, top-left, top-right, bottom-right) for
// rotated quads.
struct ScreenQuad {
  Rect rect;
  bool useCorners = false;
  Vector2 corners[4];
  Rect uv{0, 0, 1, 1};          // texture rectangle, v up (0 = bottom row of the image)
  bool useCornerUVs = false;     // per-corner texture coordinates instead of `uv`
  Vector2 cornerUV[4];           // bottom-left, top-left, top-right, bottom-right
  Color color = Color::white();
  std::shared_ptr<Texture> texture;  // null: plain colour
  bool clip = false;
  Rect clipRect;                // pixels, bottom-left origin
};

class Graphics {
 public:
  explicit Graphics(World& world);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  RenderSettings& settings() { return settings_; }
  World& world() const { return world_; }

  // ---- the platform's side ---------------------------------------------------------------
  // Call with the GL context current. False (with *error) when the GL setup fails.
  bool AttachContext(bool gles, std::string* error);
  void DetachContext();
  bool hasContext() const;
  // Expires when this service is destroyed, so a platform can tell whether to detach.
  std::weak_ptr<const void> lifetime() const { return alive_; }
  // Drawable size in pixels (high-DPI aware).
  void SetScreenSize(int width, int height);
  // The drawable size, or the platform's screen size before any was set.
  Vector2 screenSize() const;
  // Draws the frame (the render module's Phase::Render system calls this).
  void Render();
  // The last drawn frame, top row first, RGBA8. False without a context or frame.
  bool ReadPixels(int* width, int* height, std::vector<uint8_t>* rgba);
  // Draws what `camera` sees into an offscreen w×h image (top row first, RGBA8), for icons
  // and previews. `background` replaces the camera's clear and sky (alpha 0 for icons).
  // False without a context.
  bool RenderToPixels(Camera* camera, int width, int height, std::vector<uint8_t>* rgba,
                      const Color* background = nullptr);

  // ---- registration (components call these while enabled) --------------------------------
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(BlobShadow* b);
  void Remove(BlobShadow* b);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(TextMesh* t);
  void Remove(TextMesh* t);
  void Add(VirtualCamera* v);
  void Remove(VirtualCamera* v);
  void Add(CameraBrain* b);
  void Remove(CameraBrain* b);

  Camera* mainCamera() const;
  Light* mainLight() const;
  const std::vector<VirtualCamera*>& virtualCameras() const { return vcams_; }
  uint64_t NextActivationSerial() { return ++serial_; }
  // Runs the camera rig (the module's Phase::Camera system) and advances particles.
  void TickCameras(float dt);
  void TickParticles(float dt);

  // Where blob shadows land: given a point, the ground height below it. The physics module
  // (or the game) can supply a ray cast; by default the ground is the plane y = groundHeight.
  std::function<bool(const Vector3& from, float maxDistance, float* groundY)> groundProbe;
  float groundHeight = 0.0f;

  // ---- 2D path ---------------------------------------------------------------------------
  // A screen pass draws a layer after the 3D scene; passes run in increasing order
  // (the debug overlay uses 1000). Replaces a pass of the same name.
  void SetScreenPass(const std::string& name, int order, std::function<void(Graphics&)> fn);
  void RemoveScreenPass(const std::string& name);
  // Queues quads for this frame's 2D layer, drawn in submission order.
  void DrawScreenQuad(const ScreenQuad& q);
  // Convenience: a flat or textured rectangle.
  void DrawScreenRect(const Rect& r, const Color& c, std::shared_ptr<Texture> tex = nullptr);

  // ---- debug overlay ---------------------------------------------------------------------
  DebugLines& debugLines() { return *debugLines_; }
  bool overlayVisible() const { return overlay_; }
  void SetOverlayVisible(bool on) { overlay_ = on; }
  const RenderStats& stats() const { return stats_; }

  // Frustum test used for culling: false when the box lies wholly outside the clip volume
  // of `viewProj` (a GL clip-space matrix such as Camera::projectionMatrix() * view).
  static bool InFrustum(const Matrix4x4& viewProj, const Bounds& b);
  // Back-to-front order for blended things: indices into `viewDepths` (distance along the
  // camera's forward), farthest first, ties kept in submission order.
  static std::vector<size_t> BackToFront(const std::vector<float>& viewDepths);
  // The last of a frame's 2D quads that hides the whole w × h drawable (untextured or with
  // an opaque texture, full alpha, axis-aligned, not clipped inside the drawable), or none.
  // With one, the frame draws neither the scene cameras nor the quads before it: an opaque
  // full-screen menu leaves nothing of them to see.
  static std::optional<size_t> CoveringQuad(const std::vector<ScreenQuad>& quads, int width, int height);

  struct Device;  // GL state, private to the renderer
  struct View;    // one camera's view while its passes draw (Graphics_local.h)

 private:
  void DrawOverlay();
  // Draws this frame's quads from index `from` on and empties the list.
  void DrawScreenQuads(int w, int h, size_t from);

  // Every camera in turn, each through the scene passes below (GraphicsScene.cpp).
  void DrawCameras(const std::vector<Camera*>& cams, const Color* clearOverride);
  void BeginView(View& v);  // matrices, clear, the standard program's shared uniforms
  void GatherMeshes(View& v);
  void DrawOpaque(const View& v);
  void DrawSky(const View& v);
  void DrawShadows(const View& v);
  void DrawTransparent(const View& v);
  void DrawDebugLines();
  World& world_;
  RenderSettings settings_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<DebugLines> debugLines_;
  int width_ = 0, height_ = 0;
  bool overlay_ = false;
  RenderStats stats_, shownStats_;
  double lastFrameTime_ = -1;
  uint64_t serial_ = 0;

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<BlobShadow*> blobs_;
  std::vector<ParticleSystem*> particles_;
  std::vector<TextMesh*> texts_;
  std::vector<VirtualCamera*> vcams_;
  std::vector<CameraBrain*> brains_;
  struct Pass {
    std::string name;
    int order;
    std::function<void(Graphics&)> fn;
  };
  std::vector<Pass> passes_;
  std::vector<ScreenQuad> quads_;
  std::shared_ptr<Texture> overlayText_;
  double overlayTextTime_ = -1;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

// Registers the render components ("Camera", "Light", "MeshRenderer", "BlobShadow",
// "ParticleSystem", "TextMesh", "VirtualCamera", "CameraBrain", "RenderEnvironment"), the
// mesh, material and texture loaders, the Graphics service and its systems.
void RegisterRenderModule(World& world);

}  // namespace eng
