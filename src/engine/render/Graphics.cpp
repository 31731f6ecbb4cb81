// The renderer service: registration of what draws, the frame (scene cameras, then screen
// passes, the 2D layer and the overlay), offscreen pictures. The GL device is in
// GraphicsDevice.cpp, one camera's scene passes in GraphicsScene.cpp.
#include "engine/render/Graphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Graphics_local.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/render/VirtualCamera.h"

namespace eng {

using namespace gfx;

Graphics::Graphics(World& world) : world_(world), debugLines_(std::make_unique<DebugLines>()) {}

Graphics::~Graphics() {
  // Components unregister themselves when they are destroyed; a device left attached means
  // the platform is still up, so release GL objects now.
  DetachContext();
}

// Any device already attached is released first, so a failed call leaves the service without a
// device, not with the old one.
bool Graphics::AttachContext(bool gles, std::string* error) {
  DetachContext();
  auto d = std::make_unique<Device>();
  d->stats = &stats_;
  d->log = &world_.log();
  // This has to come before Init: it raises the generation that uploads are stamped with and
  // registers the new trash list. The list's address stays valid when the unique_ptr is moved
  // below, since the Device itself doesn't move.
  gpu_detail::BeginDevice(&d->trash);
  std::string err;
  if (!d->Init(gles, &err)) {
    if (error) *error = err;
    // Clears the global pointer to the trash list before the failed device, which owns that list,
    // is destroyed on return.
    gpu_detail::EndDevice();
    return false;
  }
  device_ = std::move(d);
  return true;
}

void Graphics::DetachContext() {
  if (!device_) return;
  // The device goes first, while the trash list is still registered: its destructor releases its
  // own textures through that list and then empties it.
  device_.reset();
  gpu_detail::EndDevice();
}

bool Graphics::hasContext() const { return device_ != nullptr; }

void Graphics::SetScreenSize(int w, int h) {
  width_ = w;
  height_ = h;
}

Vector2 Graphics::screenSize() const {
  if (width_ > 0 && height_ > 0) return {static_cast<float>(width_), static_cast<float>(height_)};
  return world_.platform().ScreenSize();
}

// Registration order is kept and a second Add of the same pointer does nothing. That order matters
// later, since it settles ties between cameras and between lights.
template <class T>
static void AddUnique(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
static void RemoveOne(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The lists hold plain pointers and own nothing, so a component has to be removed before it is
// destroyed. Removing one that isn't listed is harmless.
void Graphics::Add(Camera* c) { AddUnique(cameras_, c); }
void Graphics::Remove(Camera* c) { RemoveOne(cameras_, c); }
void Graphics::Add(Light* l) { AddUnique(lights_, l); }
void Graphics::Remove(Light* l) { RemoveOne(lights_, l); }
void Graphics::Add(MeshRenderer* r) { AddUnique(renderers_, r); }
void Graphics::Remove(MeshRenderer* r) { RemoveOne(renderers_, r); }
void Graphics::Add(BlobShadow* b) { AddUnique(blobs_, b); }
void Graphics::Remove(BlobShadow* b) { RemoveOne(blobs_, b); }
void Graphics::Add(ParticleSystem* p) { AddUnique(particles_, p); }
void Graphics::Remove(ParticleSystem* p) { RemoveOne(particles_, p); }
void Graphics::Add(TextMesh* t) { AddUnique(texts_, t); }
void Graphics::Remove(TextMesh* t) { RemoveOne(texts_, t); }
void Graphics::Add(VirtualCamera* v) { AddUnique(vcams_, v); }
void Graphics::Remove(VirtualCamera* v) { RemoveOne(vcams_, v); }
void Graphics::Add(CameraBrain* b) { AddUnique(brains_, b); }
void Graphics::Remove(CameraBrain* b) { RemoveOne(brains_, b); }

// The first registered camera with isMain set wins whatever its depth. Without one, the lowest
// depth wins and ties go to the camera registered first: depths 2, 0, 0 give the second camera.
// Null when no camera is registered.
Camera* Graphics::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (c->isMain) return c;
  for (Camera* c : cameras_)
    if (!best || c->depth < best->depth) best = c;
  return best;
}

// Picks the highest intensity; the strict comparison keeps the earlier light on a tie. Null when
// there are no lights.
Light* Graphics::mainLight() const {
  Light* best = nullptr;
  for (Light* l : lights_)
    if (!best || l->intensity > best->intensity) best = l;
  return best;
}

void Graphics::TickCameras(float dt) {
  // Loops over a copy, so a Tick that adds or removes a brain can't invalidate the iteration; an
  // added brain first runs on the next call.
  for (CameraBrain* b : std::vector<CameraBrain*>(brains_)) b->Tick(dt);
}

void Graphics::TickParticles(float dt) {
  for (ParticleSystem* p : std::vector<ParticleSystem*>(particles_)) p->Simulate(dt);
}

// The new pass is appended before a stable sort, so passes of equal order run in the order they
// were set. Replacing a pass moves it behind its equals.
void Graphics::SetScreenPass(const std::string& name, int order, std::function<void(Graphics&)> fn) {
  RemoveScreenPass(name);
  passes_.push_back({name, order, std::move(fn)});
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void Graphics::RemoveScreenPass(const std::string& name) {
  passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [&](const Pass& p) { return p.name == name; }),
                passes_.end());
}

void Graphics::DrawScreenQuad(const ScreenQuad& q) { quads_.push_back(q); }

void Graphics::DrawScreenRect(const Rect& r, const Color& c, std::shared_ptr<Texture> tex) {
  ScreenQuad q;
  q.rect = r;
  q.color = c;
  q.texture = std::move(tex);
  quads_.push_back(std::move(q));
}

// Reads from the framebuffer bound at the time of the call. On failure the outputs are left
// untouched.
bool Graphics::ReadPixels(int* w, int* h, std::vector<uint8_t>* rgba) {
  if (!device_ || width_ <= 0 || height_ <= 0) return false;
  std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  *rgba = FlipRows(px, width_, height_);
  // Blending leaves arbitrary alpha values in the drawable, so alpha is forced to 255 to make the
  // picture opaque.
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  *w = width_;
  *h = height_;
  return true;
}

void Graphics::Render() {
  double now = world_.time().realtimeSinceStartup;
  // lastFrameTime_ starts at -1, so the first call has no interval to report.
  if (lastFrameTime_ >= 0) stats_.frameIntervalMs = (now - lastFrameTime_) * 1000.0;
  lastFrameTime_ = now;
  if (!device_) {
    // Quads can be queued without a device too; dropping them here keeps the list from growing for
    // as long as none is attached.
    quads_.clear();
    debugLines_->EndFrame(world_.time().unscaledTime);
    return;
  }
  auto t0 = std::chrono::steady_clock::now();
  Device& d = *device_;
  d.EmptyTrash();
  d.BeginFrame();
  // The finished frame's figures are kept for the overlay while the counters restart from zero.
  // The interval was measured above, before the reset, so it is carried over.
  shownStats_ = stats_;
  stats_ = RenderStats{};
  stats_.frameIntervalMs = shownStats_.frameIntervalMs;

  int w = width_ > 0 ? width_ : static_cast<int>(screenSize().x);
  int h = height_ > 0 ? height_ : static_cast<int>(screenSize().y);
  glViewport(0, 0, w, h);
  // glClear obeys the scissor test and the write masks, and DrawScreenQuads leaves depth writes
  // off, so these have to be reset before a camera clears.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  // The 2D layer first: when one of its quads hides the whole drawable (an opaque
  // full-screen menu), neither the scene nor the quads under it are drawn.
  for (const Pass& p : std::vector<Pass>(passes_)) p.fn(*this);
  // Queued after the passes, so the overlay's quads lie on top of theirs.
  if (overlay_) DrawOverlay();
  const std::optional<size_t> cover = CoveringQuad(quads_, w, h);
  if (!cover) {
    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
      if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depths draw first and higher ones over them; cameras of equal depth keep their
    // registration order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cams.empty()) {
      // With no camera there is no view to clear the drawable, and the last picture would stay
      // under the 2D layer.
      glClearColor(0.05f, 0.05f, 0.07f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawCameras(cams, nullptr);
  }
  // Drawing starts at the covering quad itself: if quad 3 of 0 to 5 covers, quads 3, 4 and 5 are
  // drawn.
  DrawScreenQuads(w, h, cover.value_or(0));
  glUseProgram(0);
  d.current = nullptr;
  d.ReleaseCompiler();
  d.CheckErrors(world_.log(), "a frame");
  debugLines_->EndFrame(world_.time().unscaledTime);
  stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::optional<size_t> Graphics::CoveringQuad(const std::vector<ScreenQuad>& quads, int w, int h) {
  // Searches from the top down, so the first match is the last covering quad and as many quads as
  // possible are skipped.
  for (size_t i = quads.size(); i-- > 0;) {
    const ScreenQuad& q = quads[i];
    // Quads given by corners may be rotated, so they are not considered, even if they happen to
    // fill the drawable.
    if (q.useCorners || q.color.a < 1.0f) continue;
    if (q.rect.x > 0 || q.rect.y > 0 || q.rect.xMax() < static_cast<float>(w) || q.rect.yMax() < static_cast<float>(h))
      continue;
    if (q.clip && (q.clipRect.x > 0 || q.clipRect.y > 0 || q.clipRect.xMax() < static_cast<float>(w) ||
                   q.clipRect.yMax() < static_cast<float>(h)))
      continue;
    if (q.texture && !q.texture->opaque()) continue;
    return i;
  }
  return std::nullopt;
}

// The 2D layer: this frame's screen quads in submission order, batched while the texture
// and clip stay the same.
void Graphics::DrawScreenQuads(int w, int h, size_t from) {
  // The list is emptied on this path as well, so no quad carries over into the next frame.
  if (quads_.size() <= from) {
    quads_.clear();
    return;
  }
  Device& d = *device_;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Texture* curTex = nullptr;
  bool curClip = false;
  Rect curRect;
  bool first = true;
  bool usable = false;
  // Draws the batch gathered so far. If its program didn't build, the vertices are thrown away, or
  // they would be drawn with the next batch's state.
  auto flush = [&] {
    if (usable)
      d.DrawStream(GL_TRIANGLES);
    else
      d.verts.clear(), d.idx.clear();
  };
  for (size_t i = from; i < quads_.size(); ++i) {
    const ScreenQuad& q = quads_[i];
    Texture* t = q.texture.get();
    if (first || t != curTex || q.clip != curClip || (q.clip && !(q.clipRect == curRect))) {
      // Has to run before any state changes below: the waiting quads belong to the old program,
      // texture and scissor.
      flush();
      // Untextured quads use the program that reads no texture.
      usable = d.UseScreen(t != nullptr, w, h) != nullptr;
      if (t) d.BindTexture(0, t);
      if (q.clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(q.clipRect.x)), static_cast<GLint>(std::floor(q.clipRect.y)),
                  static_cast<GLsizei>(std::max(0.0f, std::ceil(q.clipRect.width))),
                  static_cast<GLsizei>(std::max(0.0f, std::ceil(q.clipRect.height))));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      curTex = t;
      curClip = q.clip;
      curRect = q.clipRect;
      first = false;
    }
    Vector2 c[4];
    if (q.useCorners) {
      for (int k = 0; k < 4; ++k) c[k] = q.corners[k];
    } else {
      // Same corner order as `corners`: bottom-left, top-left, top-right, bottom-right. The
      // indices below rely on it.
      c[0] = {q.rect.x, q.rect.y};
      c[1] = {q.rect.x, q.rect.yMax()};
      c[2] = {q.rect.xMax(), q.rect.yMax()};
      c[3] = {q.rect.xMax(), q.rect.y};
    }
    Vector2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.yMax()}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.xMax(), q.uv.y}};
    if (q.useCornerUVs)
      for (int k = 0; k < 4; ++k) uv[k] = q.cornerUV[k];
    uint32_t b = static_cast<uint32_t>(d.verts.size());
    for (int k = 0; k < 4; ++k) d.verts.push_back(MakeVtx({c[k].x, c[k].y, 0}, {0, 0, -1}, uv[k], q.color));
    d.idx.insert(d.idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  flush();
  // A scissor left on would also clip whatever is drawn or cleared next.
  glDisable(GL_SCISSOR_TEST);
  quads_.clear();
}

bool Graphics::RenderToPixels(Camera* cam, int w, int h, std::vector<uint8_t>* rgba, const Color* background) {
  if (!device_ || !cam || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  GLint prevFbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    // The camera's aspect follows the target while it draws into it.
    int savedW = width_, savedH = height_;
    // screenSize() answers from these two fields, so they hold the target's size during the
    // drawing and get the drawable's size back afterwards.
    width_ = w;
    height_ = h;
    // Saved and put back so an offscreen picture doesn't count in the frame's figures.
    RenderStats saved = stats_;
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    DrawCameras({cam}, background);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    *rgba = FlipRows(px, w, h);
    stats_ = saved;
    width_ = savedW;
    height_ = savedH;
  }
  // Runs whether or not the framebuffer was complete, so a failure neither leaks GL objects nor
  // leaves the caller's framebuffer unbound.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
  glUseProgram(0);
  device_->current = nullptr;
  device_->CheckErrors(world_.log(), "an offscreen picture");
  return ok;
}

void Graphics::DrawOverlay() {
  double now = world_.time().realtimeSinceStartup;
  // The text changes a few times a second so it can be read.
  if (!overlayText_ || now - overlayTextTime_ > 0.25 || now < overlayTextTime_) {
    char buf[256];
    const RenderStats& st0 = shownStats_;  // the last complete frame
    // An interval of 20 ms gives 50 fps; before any interval is known, 0 is shown instead of
    // dividing by zero.
    double fps = st0.frameIntervalMs > 0 ? 1000.0 / st0.frameIntervalMs : 0;
    std::snprintf(buf, sizeof buf, "%.2f ms/frame (%.0f fps)   draw %.2f ms\n%d draw calls   %d triangles\n%d drawn   %d culled",
                  st0.frameIntervalMs, fps, st0.cpuMs, st0.drawCalls, st0.triangles, st0.renderersDrawn,
                  st0.renderersCulled);
    TextStyle st;
    st.font = "Fonts/DejaVuSansMono.ttf";
    st.pixelSize = 16;
    st.outline = 0;
    overlayText_ = TextRasterizer::Render(world_.resources(), buf, st);
    overlayTextTime_ = now;
  }
  Vector2 sz = screenSize();
  if (overlayText_) {
    float tw = static_cast<float>(overlayText_->width()), th = static_cast<float>(overlayText_->height());
    // The panel leaves 8 pixels beside the text and 4 above and below. With a screen height of 720
    // and text 40 high, the panel spans y 664 to 712 and the text 668 to 708.
    DrawScreenRect({8, sz.y - th - 16, tw + 16, th + 8}, {0, 0, 0, 0.55f});
    DrawScreenRect({16, sz.y - th - 12, tw, th}, Color::white(), overlayText_);
  }
}

}  // namespace eng
