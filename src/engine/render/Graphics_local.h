#pragma once
// Renderer-private: the GL device behind Graphics and what its source files share. Only
// the renderer's .cpp files include this (and GL through render_local.h).
//   GraphicsDevice.cpp  the device: shaders, uploads, streamed batches, GL errors
//   Graphics.cpp        the service: registration, the frame, the 2D layer, the overlay
//   GraphicsScene.cpp   one camera's passes: opaque, sky, blob shadows, transparent
#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"
#include "engine/render/render_local.h"

namespace eng {

class Camera;
class Component;
class CubeMap;
class Light;
class Log;
class Material;
class Mesh;
class MeshRenderer;
class Texture;

namespace gpu_detail {
struct Trash;
// A device starts: GPU copies made by an older one are re-uploaded, and names released
// from now on are queued in `trash`.
void BeginDevice(Trash* trash);
// No device any more: released names are forgotten.
void EndDevice();
}  // namespace gpu_detail

// Helpers shared by the renderer's files.
namespace gfx {

struct Vtx {
  float p[3];
  float n[3];
  float uv[2];
  uint8_t c[4];
};

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

inline Vtx MakeVtx(const Vector3& p, const Vector3& n, Vector2 uv, const Color& c) {
  return Vtx{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
}

inline Vector3 ToLinear(const Color& c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// Rows bottom-up (GL) to top-down (images), or back.
std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& px, int w, int h);

struct Program {
  GLuint id = 0;
  uint64_t viewSerial = 0;  // the view whose shared uniforms it holds (Device::viewSerial)
  GLint uModel = -1, uNormalMat = -1, uViewProj = -1, uUVST = -1, uColor = -1, uBaseMap = -1, uEmissionMap = -1,
        uEmission = -1, uLightDir = -1, uLightColor = -1, uAmbSky = -1, uAmbEquator = -1, uAmbGround = -1,
        uCamPos = -1, uFogColor = -1, uFogParams = -1, uShininess = -1;
  // sky
  GLint uInvViewProj = -1, uTop = -1, uHorizon = -1, uGround = -1, uExponent = -1, uSunDir = -1, uSunColor = -1,
        uSunSize = -1, uSunGlow = -1, uCube = -1;
};

// Which parts of the standard shader a draw needs (the switches in Shaders.h). Every
// combination drawn is its own program, compiled the first time it is asked for.
struct ShaderKey {
  bool screen = false;
  bool baseMap = false;
  bool lit = false;
  bool specular = false;
  bool emission = false;
  int fogMode = 0;  // FogMode's values
  uint32_t Bits() const {
    return (screen ? 1u : 0u) | (baseMap ? 2u : 0u) | (lit ? 4u : 0u) | (specular ? 8u : 0u) | (emission ? 16u : 0u) |
           (static_cast<uint32_t>(fogMode & 3) << 5);
  }
};

struct Plane {
  Vector3 n;
  float d;
};

}  // namespace gfx

// Pending deletions of GL names, filled from destructors of meshes and textures.
struct gpu_detail::Trash {
  std::vector<GLuint> buffers, arrays, textures;
};

// The GL objects of one context and the state the passes share.
struct Graphics::Device {
  bool gles = false;
  std::map<uint32_t, gfx::Program> programs;  // standard-shader variants by ShaderKey::Bits()
  std::map<uint32_t, std::string> failedPrograms;  // variants that did not compile, with why
  gfx::Program skyGradient, skyCube;  // each built when first drawn
  bool skyGradientFailed = false, skyCubeFailed = false;
  gfx::Program* current = nullptr;  // the program in use (glUseProgram)
  gpu_detail::Trash trash;
  // Streamed batches: each batch of a frame gets buffers of its own. Refilling a buffer that
  // an earlier draw of the frame still reads makes a software rasteriser finish everything
  // queued so far first (one stall per label or 2D batch); buffers are reused from the next
  // frame on, when the last one has been shown.
  struct StreamBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
  };
  std::vector<StreamBuffers> streams;
  size_t nextStream = 0;
  static constexpr size_t kMaxStreams = 512;  // beyond this many batches a frame, reuse (and wait)
  GLuint skyVao = 0, skyVbo = 0;
  std::shared_ptr<Texture> white, blob, dot;
  GLuint whiteCube = 0;
  RenderStats* stats = nullptr;
  Log* log = nullptr;  // where a variant that fails to compile is reported
  // Per-view state, handed to each program the first time it is used in the view.
  uint64_t viewSerial = 0;
  Matrix4x4 viewProj;
  Vector3 camPos, camRight, camUp, camForward;
  Vector3 lightDir, lightColor, ambSky, ambEquator, ambGround;
  Vector3 fogColor, fogParams;
  bool fogOn = true;
  int fogModeValue = 0;
  std::vector<gfx::Vtx> verts;  // the streamed batch being filled
  std::vector<uint32_t> idx;
  std::vector<GLenum> reportedErrors;

  ~Device();

  // Compiles the shaders every frame needs (the 2D layer's) and makes the shared buffers;
  // false (with the reason) when GL fails or reports an error.
  bool Init(bool es, std::string* error);
  // Logs each kind of GL error the first time a frame raises it.
  void CheckErrors(Log& log, const char* where);
  // Deletes the GL names released since the last call.
  void EmptyTrash();
  // A new frame: streamed batches start again from the first buffers.
  void BeginFrame() { nextStream = 0; }
  // After a frame (or the set-up) that built shaders: lets the GL free its compiler.
  void ReleaseCompiler();
  bool compiled = false;  // a shader was built since the last ReleaseCompiler

  // Uploads on first use and whenever the CPU copy changed.
  GLuint TextureName(Texture* t);
  void BindTexture(int unit, Texture* t);
  GLuint CubeName(CubeMap* c);
  GpuMesh* Upload(Mesh* m);

  // Starts a view: the next program used gets these shared uniforms.
  void BeginView() { ++viewSerial; }
  // Makes the variant current (compiled on first use, with the view's uniforms when it
  // has not had them yet); null when it does not compile (reported once).
  gfx::Program* UseVariant(const gfx::ShaderKey& key);
  // The sky's program (the cube map's built on first use); null when it does not build.
  gfx::Program* UseSky(bool cube);
  // The 2D layer's program with the pixel projection of a w × h drawable.
  gfx::Program* UseScreen(bool textured, int w, int h);
  void UseProgram(gfx::Program& p);

  void SetModel(const Matrix4x4& model);
  // The variant for the material and its uniforms; false when that variant is unusable.
  bool SetMaterial(const Material& m, const Color* tint = nullptr);
  // Flat effect state (particles, labels, blobs, lines): unlit, no emission, fogged or not.
  bool SetEffectState(Texture* tex, bool fog);

  // The streamed batch: quads (or line vertices) pushed, then drawn in one call.
  void PushQuad(const Vector3& c, const Vector3& right, const Vector3& up, const Color& col, Rect uv = {0, 0, 1, 1});
  void DrawStream(GLenum mode);

 private:
  GLuint Compile(GLenum type, const std::string& defines, const char* body, std::string* error);
  bool Link(gfx::Program& prog, const std::string& defines, const char* vs, const char* fs, std::string* error);
  bool MakeVariant(const gfx::ShaderKey& key, gfx::Program* out, std::string* error);
  static void SetupVtxAttribs();
};

// One camera's view while its passes draw, with the frame's lighting.
struct Graphics::View {
  // Set once per DrawCameras call.
  const Color* clearOverride = nullptr;
  Light* light = nullptr;
  Vector3 lightDir, lightCol, ambSky, ambEq, ambGround;
  // Per camera.
  Camera* cam = nullptr;
  Matrix4x4 view, proj;
  std::array<gfx::Plane, 6> planes;
  struct Item {
    MeshRenderer* r;
    float dist;
  };
  std::vector<Item> opaque, fade;  // visible meshes: opaque sorted for drawing, fade unsorted
  bool InMask(const Component* c) const;
};

}  // namespace eng
