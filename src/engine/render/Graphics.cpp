// The GL side of the renderer: device setup, uploads, the scene passes, the 2D batch and the
// debug overlay.
#include "engine/render/Graphics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Platform.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/render_local.h"

namespace eng {

namespace {

struct Vtx {
  float p[3];
  float n[3];
  float uv[2];
  uint8_t c[4];
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

Vtx MakeVtx(const Vector3& p, const Vector3& n, Vector2 uv, const Color& c) {
  return Vtx{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
}

struct Program {
  GLuint id = 0;
  GLint uModel = -1, uNormalMat = -1, uViewProj = -1, uUVST = -1, uColor = -1, uBaseMap = -1, uEmissionMap = -1,
        uEmission = -1, uLightDir = -1, uLightColor = -1, uAmbSky = -1, uAmbEquator = -1, uAmbGround = -1,
        uCamPos = -1, uFogMode = -1, uFogColor = -1, uFogParams = -1, uUnlit = -1, uShininess = -1,
        uScreenSpace = -1;
  // sky
  GLint uInvViewProj = -1, uMode = -1, uTop = -1, uHorizon = -1, uGround = -1, uExponent = -1, uSunDir = -1,
        uSunColor = -1, uSunSize = -1, uSunGlow = -1, uCube = -1;
};

// Pending deletions of GL names, filled from destructors of meshes and textures.
struct Trash {
  std::vector<GLuint> buffers, arrays, textures;
};
Trash* g_trash = nullptr;  // non-null while a device exists
unsigned g_generation = 0;  // counts devices; objects made by an older one are re-uploaded

std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> out(px.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(px.data() + static_cast<size_t>(y) * row, row, out.data() + static_cast<size_t>(h - 1 - y) * row);
  return out;
}

std::shared_ptr<Texture> MakeRadialTexture(int size, float hardness) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = Mathf::Clamp01((1.0f - r) / std::max(1.0f - hardness, 0.01f));
      a = a * a * (3 - 2 * a);
      size_t i = (static_cast<size_t>(y) * size + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = ToByte(a);
    }
  auto t = std::make_shared<Texture>(size, size, std::move(px));
  t->wrap = TextureWrap::Clamp;
  return t;
}

Vector3 Lin(const Color& c) { return {c.r, c.g, c.b}; }
Vector3 ToLinear(const Color& c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f)};
}

struct Plane {
  Vector3 n;
  float d;
};

const char* GlErrorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown GL error";
  }
}

// The GL errors raised since the last call, oldest first (at most a few: a lost context
// reports one for ever).
std::vector<GLenum> TakeGlErrors() {
  std::vector<GLenum> out;
  for (GLenum e = glGetError(); e != GL_NO_ERROR && out.size() < 8; e = glGetError()) out.push_back(e);
  return out;
}

}  // namespace

namespace gpu_detail {
unsigned CurrentGeneration() { return g_trash ? g_generation : 0; }
void ReleaseMesh(GpuMesh*& m) {
  if (!m) return;
  if (g_trash && m->generation == g_generation) {
    if (m->vbo) g_trash->buffers.push_back(m->vbo);
    if (m->ibo) g_trash->buffers.push_back(m->ibo);
    if (m->vao) g_trash->arrays.push_back(m->vao);
  }
  delete m;
  m = nullptr;
}
void ReleaseTexture(GpuTexture*& t) {
  if (!t) return;
  if (g_trash && t->generation == g_generation && t->tex) g_trash->textures.push_back(t->tex);
  delete t;
  t = nullptr;
}
}  // namespace gpu_detail

// ------------------------------------------------------------------------------------------
struct Graphics::Device {
  bool gles = false;
  Program standard, sky;
  Trash trash;
  GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
  GLuint skyVao = 0, skyVbo = 0;
  std::shared_ptr<Texture> white, blob, dot;
  GLuint whiteCube = 0;
  RenderStats* stats = nullptr;
  // Per-frame scene state.
  Matrix4x4 viewProj;
  Vector3 camPos, camRight, camUp, camForward;
  bool fogOn = true;
  std::vector<Vtx> verts;
  std::vector<uint32_t> idx;

  ~Device() {
    EmptyTrash();
    GLuint bufs[] = {streamVbo, streamIbo, skyVbo};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {streamVao, skyVao};
    glDeleteVertexArrays(2, vaos);
    if (whiteCube) glDeleteTextures(1, &whiteCube);
    glDeleteProgram(standard.id);
    glDeleteProgram(sky.id);
    // Release our own textures while the context is still current.
    for (auto* t : {&white, &blob, &dot})
      if (*t) gpu_detail::ReleaseTexture((*t)->gpu);
    EmptyTrash();
  }

  void EmptyTrash() {
    if (!trash.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(trash.buffers.size()), trash.buffers.data());
    if (!trash.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(trash.arrays.size()), trash.arrays.data());
    if (!trash.textures.empty()) glDeleteTextures(static_cast<GLsizei>(trash.textures.size()), trash.textures.data());
    trash = Trash{};
  }

  GLuint Compile(GLenum type, const char* body, std::string* error) {
    std::string src = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    src += body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      *error = std::string("shader compile failed: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  bool Link(Program& prog, const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
      glDeleteShader(v);
      return false;
    }
    prog.id = glCreateProgram();
    glAttachShader(prog.id, v);
    glAttachShader(prog.id, f);
    glLinkProgram(prog.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
      *error = std::string("shader link failed: ") + log;
      return false;
    }
    auto u = [&](const char* n) { return glGetUniformLocation(prog.id, n); };
    prog.uModel = u("uModel");
    prog.uNormalMat = u("uNormalMat");
    prog.uViewProj = u("uViewProj");
    prog.uUVST = u("uUVST");
    prog.uColor = u("uColor");
    prog.uBaseMap = u("uBaseMap");
    prog.uEmissionMap = u("uEmissionMap");
    prog.uEmission = u("uEmission");
    prog.uLightDir = u("uLightDir");
    prog.uLightColor = u("uLightColor");
    prog.uAmbSky = u("uAmbSky");
    prog.uAmbEquator = u("uAmbEquator");
    prog.uAmbGround = u("uAmbGround");
    prog.uCamPos = u("uCamPos");
    prog.uFogMode = u("uFogMode");
    prog.uFogColor = u("uFogColor");
    prog.uFogParams = u("uFogParams");
    prog.uUnlit = u("uUnlit");
    prog.uShininess = u("uShininess");
    prog.uScreenSpace = u("uScreenSpace");
    prog.uInvViewProj = u("uInvViewProj");
    prog.uMode = u("uMode");
    prog.uTop = u("uTop");
    prog.uHorizon = u("uHorizon");
    prog.uGround = u("uGround");
    prog.uExponent = u("uExponent");
    prog.uSunDir = u("uSunDir");
    prog.uSunColor = u("uSunColor");
    prog.uSunSize = u("uSunSize");
    prog.uSunGlow = u("uSunGlow");
    prog.uCube = u("uCube");
    return true;
  }

  static void SetupVtxAttribs() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, c)));
  }

  bool Init(bool es, std::string* error) {
    gles = es;
    TakeGlErrors();  // whatever the context's creation left behind is not ours
    if (!Link(standard, shaders::kStandardVS, shaders::kStandardFS, error)) return false;
    if (!Link(sky, shaders::kSkyVS, shaders::kSkyFS, error)) return false;
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamIbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
    SetupVtxAttribs();
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
    white = Texture::White();
    blob = MakeRadialTexture(64, 0.35f);
    dot = MakeRadialTexture(32, 0.35f);
    glGenTextures(1, &whiteCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, whiteCube);
    const uint8_t px[4] = {255, 255, 255, 255};
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glUseProgram(standard.id);
    glUniform1i(standard.uBaseMap, 0);
    glUniform1i(standard.uEmissionMap, 1);
    glUseProgram(sky.id);
    glUniform1i(sky.uCube, 2);
    glUseProgram(0);
    if (auto errors = TakeGlErrors(); !errors.empty()) {
      *error = std::string("GL reported ") + GlErrorName(errors.front()) + " while setting up the renderer";
      return false;
    }
    return true;
  }

  // Logs each kind of GL error the first time a frame raises it.
  void CheckErrors(Log& log, const char* where) {
    for (GLenum e : TakeGlErrors()) {
      if (std::find(reportedErrors.begin(), reportedErrors.end(), e) != reportedErrors.end()) continue;
      reportedErrors.push_back(e);
      log.Error(std::string("renderer: GL error ") + GlErrorName(e) + " in " + where +
                " (each kind is reported once)");
    }
  }
  std::vector<GLenum> reportedErrors;

  GLuint TextureName(Texture* t) {
    if (!t) t = white.get();
    if (!t->gpu) t->gpu = new GpuTexture();
    GpuTexture* g = t->gpu;
    if (g->generation != g_generation) *g = GpuTexture{g_generation};
    if (g->version != t->version()) {
      if (!g->tex) glGenTextures(1, &g->tex);
      glBindTexture(GL_TEXTURE_2D, g->tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      std::vector<uint8_t> flipped = FlipRows(t->pixels(), t->width(), t->height());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.empty() ? nullptr : flipped.data());
      bool mips = t->mipmaps && t->filter == TextureFilter::Bilinear;
      if (mips) glGenerateMipmap(GL_TEXTURE_2D);
      GLint mag = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
      GLint min = t->filter == TextureFilter::Point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
      GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g->version = t->version();
    }
    return g->tex;
  }

  void BindTexture(int unit, Texture* t) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, TextureName(t));
  }

  GLuint CubeName(CubeMap* c) {
    if (!c) return whiteCube;
    if (!c->gpu) c->gpu = new GpuTexture();
    if (c->gpu->generation != g_generation) {
      *c->gpu = GpuTexture{g_generation};
      for (auto& v : c->uploadedVersion) v = 0;
    }
    if (!c->gpu->tex) glGenTextures(1, &c->gpu->tex);
    glBindTexture(GL_TEXTURE_CUBE_MAP, c->gpu->tex);
    for (int f = 0; f < 6; ++f) {
      Texture* t = c->faces[f].get();
      if (!t || c->uploadedVersion[f] == t->version()) continue;
      // Cube faces are addressed top row first, as images are stored.
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t->pixels().data());
      c->uploadedVersion[f] = t->version();
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return c->gpu->tex;
  }

  GpuMesh* Upload(Mesh* m) {
    if (!m->gpu) m->gpu = new GpuMesh();
    GpuMesh* g = m->gpu;
    if (g->generation != g_generation) *g = GpuMesh{g_generation};
    if (g->version == m->version()) return g;
    std::vector<Vtx> v(m->vertices.size());
    for (size_t i = 0; i < v.size(); ++i)
      v[i] = MakeVtx(m->vertices[i], i < m->normals.size() ? m->normals[i] : Vector3::up(),
                     i < m->uv.size() ? m->uv[i] : Vector2{}, i < m->colors.size() ? m->colors[i] : Color::white());
    if (!g->vao) {
      glGenVertexArrays(1, &g->vao);
      glGenBuffers(1, &g->vbo);
      glGenBuffers(1, &g->ibo);
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
      SetupVtxAttribs();
    } else {
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vtx)), v.data(), GL_STATIC_DRAW);
    // Indices past the vertex array would read outside the buffer; drop such triangles.
    std::vector<uint32_t> tris;
    tris.reserve(m->triangles.size());
    for (size_t i = 0; i + 2 < m->triangles.size(); i += 3)
      if (m->triangles[i] < v.size() && m->triangles[i + 1] < v.size() && m->triangles[i + 2] < v.size())
        tris.insert(tris.end(), {m->triangles[i], m->triangles[i + 1], m->triangles[i + 2]});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * 4), tris.data(), GL_STATIC_DRAW);
    g->indexCount = static_cast<GLsizei>(tris.size());
    g->version = m->version();
    glBindVertexArray(0);
    return g;
  }

  void SetModel(const Matrix4x4& model) {
    glUniformMatrix4fv(standard.uModel, 1, GL_FALSE, model.m);
    Matrix4x4 inv = model.inverse().transpose();
    float n[9] = {inv.at(0, 0), inv.at(1, 0), inv.at(2, 0), inv.at(0, 1), inv.at(1, 1),
                  inv.at(2, 1), inv.at(0, 2), inv.at(1, 2), inv.at(2, 2)};
    glUniformMatrix3fv(standard.uNormalMat, 1, GL_FALSE, n);
  }

  void SetMaterial(const Material& m, const Color* tint = nullptr) {
    Color c = tint ? m.color * *tint : m.color;
    glUniform4f(standard.uColor, c.r, c.g, c.b, c.a);
    glUniform4f(standard.uUVST, m.baseMapScale.x, m.baseMapScale.y, m.baseMapOffset.x, m.baseMapOffset.y);
    Vector3 e = ToLinear(m.emissionColor);
    glUniform3f(standard.uEmission, e.x, e.y, e.z);
    glUniform1f(standard.uUnlit, m.unlit ? 1.0f : 0.0f);
    glUniform1f(standard.uShininess, m.shininess);
    glUniform1i(standard.uFogMode, m.receiveFog && fogOn ? fogModeValue : 0);
    BindTexture(1, m.emissionMap.get());
    BindTexture(0, m.baseMap.get());
    if (m.doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }

  // Flat effect state (particles, labels, blobs, lines, 2D): unlit, white emission off.
  void SetEffectState(Texture* tex, bool fog) {
    glUniform4f(standard.uColor, 1, 1, 1, 1);
    glUniform4f(standard.uUVST, 1, 1, 0, 0);
    glUniform3f(standard.uEmission, 0, 0, 0);
    glUniform1f(standard.uUnlit, 1.0f);
    glUniform1f(standard.uShininess, 0.0f);
    glUniform1i(standard.uFogMode, fog && fogOn ? fogModeValue : 0);
    BindTexture(1, white.get());
    BindTexture(0, tex);
    SetModel(Matrix4x4::identity());
  }

  void DrawStream(GLenum mode) {
    if (verts.empty()) return;
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vtx)), verts.data(), GL_STREAM_DRAW);
    if (mode == GL_LINES) {
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
      glDrawElements(mode, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
      stats->triangles += static_cast<int>(idx.size() / 3);
    }
    stats->drawCalls++;
    glBindVertexArray(0);
    verts.clear();
    idx.clear();
  }

  void PushQuad(const Vector3& c, const Vector3& right, const Vector3& up, const Color& col, Rect uv = {0, 0, 1, 1}) {
    uint32_t b = static_cast<uint32_t>(verts.size());
    Vector3 n = Vector3::Cross(up, right);
    verts.push_back(MakeVtx(c - right - up, n, {uv.x, uv.y}, col));
    verts.push_back(MakeVtx(c - right + up, n, {uv.x, uv.yMax()}, col));
    verts.push_back(MakeVtx(c + right + up, n, {uv.xMax(), uv.yMax()}, col));
    verts.push_back(MakeVtx(c + right - up, n, {uv.xMax(), uv.y}, col));
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }

  int fogModeValue = 0;
};

// ------------------------------------------------------------------------------------------
Graphics::Graphics(World& world) : world_(world), debugLines_(std::make_unique<DebugLines>()) {}

Graphics::~Graphics() {
  // Components unregister themselves when they are destroyed; a device left attached means
  // the platform is still up, so release GL objects now.
  DetachContext();
}

bool Graphics::AttachContext(bool gles, std::string* error) {
  DetachContext();
  auto d = std::make_unique<Device>();
  d->stats = &stats_;
  ++g_generation;
  g_trash = &d->trash;
  std::string err;
  if (!d->Init(gles, &err)) {
    if (error) *error = err;
    g_trash = nullptr;
    return false;
  }
  device_ = std::move(d);
  return true;
}

void Graphics::DetachContext() {
  if (!device_) return;
  device_.reset();
  g_trash = nullptr;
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

template <class T>
static void AddUnique(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
static void RemoveOne(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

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

Camera* Graphics::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (c->isMain) return c;
  for (Camera* c : cameras_)
    if (!best || c->depth < best->depth) best = c;
  return best;
}

Light* Graphics::mainLight() const {
  Light* best = nullptr;
  for (Light* l : lights_)
    if (!best || l->intensity > best->intensity) best = l;
  return best;
}

void Graphics::TickCameras(float dt) {
  for (CameraBrain* b : std::vector<CameraBrain*>(brains_)) b->Tick(dt);
}

void Graphics::TickParticles(float dt) {
  for (ParticleSystem* p : std::vector<ParticleSystem*>(particles_)) p->Simulate(dt);
}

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

bool Graphics::ReadPixels(int* w, int* h, std::vector<uint8_t>* rgba) {
  if (!device_ || width_ <= 0 || height_ <= 0) return false;
  std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  *rgba = FlipRows(px, width_, height_);
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  *w = width_;
  *h = height_;
  return true;
}

// ------------------------------------------------------------------------------------------
namespace {

std::array<Plane, 6> FrustumPlanes(const Matrix4x4& m) {
  std::array<Plane, 6> p;
  auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vector4 a, Vector4 b, float s) {
    Plane pl{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    float len = pl.n.magnitude();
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

bool Visible(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    float r = b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) + b.extents.z * std::fabs(p.n.z);
    if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
  }
  return true;
}

}  // namespace

bool Graphics::InFrustum(const Matrix4x4& viewProj, const Bounds& b) { return Visible(FrustumPlanes(viewProj), b); }

std::vector<size_t> Graphics::BackToFront(const std::vector<float>& d) {
  std::vector<size_t> order(d.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return d[a] > d[b]; });
  return order;
}

void Graphics::Render() {
  double now = world_.time().realtimeSinceStartup;
  if (lastFrameTime_ >= 0) stats_.frameIntervalMs = (now - lastFrameTime_) * 1000.0;
  lastFrameTime_ = now;
  if (!device_) {
    quads_.clear();
    debugLines_->EndFrame(world_.time().unscaledTime);
    return;
  }
  auto t0 = std::chrono::steady_clock::now();
  Device& d = *device_;
  d.EmptyTrash();
  shownStats_ = stats_;
  stats_ = RenderStats{};
  stats_.frameIntervalMs = shownStats_.frameIntervalMs;

  int w = width_ > 0 ? width_ : static_cast<int>(screenSize().x);
  int h = height_ > 0 ? height_ : static_cast<int>(screenSize().y);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  std::vector<Camera*> cams;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cams.empty()) {
    glClearColor(0.05f, 0.05f, 0.07f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  DrawCameras(cams, nullptr);

  // Screen-space layers.
  for (const Pass& p : std::vector<Pass>(passes_)) p.fn(*this);
  if (overlay_) DrawOverlay();
  if (!quads_.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.standard.id);
    Matrix4x4 ortho;
    ortho.at(0, 0) = 2.0f / static_cast<float>(w);
    ortho.at(1, 1) = 2.0f / static_cast<float>(h);
    ortho.at(2, 2) = 1.0f;
    ortho.at(0, 3) = -1.0f;
    ortho.at(1, 3) = -1.0f;
    glUniformMatrix4fv(d.standard.uViewProj, 1, GL_FALSE, ortho.m);
    glUniform1f(d.standard.uScreenSpace, 1.0f);
    Texture* curTex = nullptr;
    bool curClip = false;
    Rect curRect;
    bool first = true;
    auto flush = [&] { d.DrawStream(GL_TRIANGLES); };
    for (const ScreenQuad& q : quads_) {
      Texture* t = q.texture.get();
      if (first || t != curTex || q.clip != curClip || (q.clip && !(q.clipRect == curRect))) {
        flush();
        d.SetEffectState(t, false);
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
        for (int i = 0; i < 4; ++i) c[i] = q.corners[i];
      } else {
        c[0] = {q.rect.x, q.rect.y};
        c[1] = {q.rect.x, q.rect.yMax()};
        c[2] = {q.rect.xMax(), q.rect.yMax()};
        c[3] = {q.rect.xMax(), q.rect.y};
      }
      Vector2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.yMax()}, {q.uv.xMax(), q.uv.yMax()}, {q.uv.xMax(), q.uv.y}};
      if (q.useCornerUVs)
        for (int i = 0; i < 4; ++i) uv[i] = q.cornerUV[i];
      uint32_t b = static_cast<uint32_t>(d.verts.size());
      for (int i = 0; i < 4; ++i) d.verts.push_back(MakeVtx({c[i].x, c[i].y, 0}, {0, 0, -1}, uv[i], q.color));
      d.idx.insert(d.idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    glUniform1f(d.standard.uScreenSpace, 0.0f);
    quads_.clear();
  }
  glUseProgram(0);
  d.CheckErrors(world_.log(), "a frame");
  debugLines_->EndFrame(world_.time().unscaledTime);
  stats_.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Graphics::DrawCameras(const std::vector<Camera*>& cams, const Color* clearOverride) {
  Device& d = *device_;
  const RenderSettings& s = settings_;
  Light* light = mainLight();
  Vector3 lightDir = light ? light->direction() : s.fallbackLightDirection.normalized();
  Vector3 lightCol = light ? ToLinear(light->color) * light->intensity : Vector3{0.9f, 0.88f, 0.82f};
  float amb = s.ambientIntensity;
  Vector3 ambSky = ToLinear(s.ambientSky) * amb, ambEq = ToLinear(s.ambientEquator) * amb,
          ambGround = ToLinear(s.ambientGround) * amb;
  d.fogModeValue = static_cast<int>(s.fogMode);
  d.fogOn = s.fogMode != FogMode::Off;

  for (Camera* cam : cams) {
    Transform* ct = cam->transform();
    Matrix4x4 view = cam->worldToCameraMatrix();
    Matrix4x4 proj = cam->projectionMatrix();
    d.viewProj = proj * view;
    d.camPos = ct->position();
    Quaternion cr = ct->rotation();
    d.camRight = cr * Vector3::right();
    d.camUp = cr * Vector3::up();
    d.camForward = cr * Vector3::forward();
    auto planes = FrustumPlanes(d.viewProj);
    auto InMask = [cam](const Component* c) {
      int layer = c->gameObject()->layer();
      return layer >= 0 && layer <= 31 && (cam->cullingMask & (1u << layer)) != 0;
    };

    // Clear and sky.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (clearOverride) {
      glClearColor(clearOverride->r, clearOverride->g, clearOverride->b, clearOverride->a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClearFlags::SolidColor ||
        (cam->clearFlags == CameraClearFlags::Skybox && s.skyMode == SkyMode::None)) {
      Color bg = cam->clearFlags == CameraClearFlags::SolidColor ? cam->backgroundColor : s.skyHorizon;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClearFlags::Skybox) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(d.standard.id);
    glUniformMatrix4fv(d.standard.uViewProj, 1, GL_FALSE, d.viewProj.m);
    glUniform3f(d.standard.uLightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(d.standard.uLightColor, lightCol.x, lightCol.y, lightCol.z);
    glUniform3f(d.standard.uAmbSky, ambSky.x, ambSky.y, ambSky.z);
    glUniform3f(d.standard.uAmbEquator, ambEq.x, ambEq.y, ambEq.z);
    glUniform3f(d.standard.uAmbGround, ambGround.x, ambGround.y, ambGround.z);
    glUniform3f(d.standard.uCamPos, d.camPos.x, d.camPos.y, d.camPos.z);
    glUniform3f(d.standard.uFogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform3f(d.standard.uFogParams, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
    glUniform1f(d.standard.uScreenSpace, 0.0f);

    // Gather: opaque meshes front to back by material, transparent things back to front.
    struct Item {
      MeshRenderer* r;
      float dist;
    };
    std::vector<Item> opaque, fade;
    for (MeshRenderer* r : renderers_) {
      if (!r->isActiveAndEnabled() || !r->visible || !r->mesh || !r->sharedMaterial()) continue;
      if (!InMask(r)) continue;
      Bounds b = r->worldBounds();
      if (!Visible(planes, b)) {
        stats_.renderersCulled++;
        continue;
      }
      float dist = Vector3::Dot(b.center - d.camPos, d.camForward);
      (r->sharedMaterial()->transparent() ? fade : opaque).push_back({r, dist});
    }
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
      const Material* ma = a.r->sharedMaterial().get();
      const Material* mb = b.r->sharedMaterial().get();
      if (ma->renderQueue != mb->renderQueue) return ma->renderQueue < mb->renderQueue;
      if (ma != mb) return ma < mb;
      return a.dist < b.dist;
    });
    glDisable(GL_BLEND);
    const Material* lastMat = nullptr;
    for (const Item& it : opaque) {
      const Material* m = it.r->sharedMaterial().get();
      if (m != lastMat) {
        d.SetMaterial(*m);
        lastMat = m;
      }
      GpuMesh* g = d.Upload(it.r->mesh.get());
      d.SetModel(it.r->transform()->localToWorldMatrix());
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
      stats_.drawCalls++;
      stats_.triangles += g->indexCount / 3;
      stats_.renderersDrawn++;
    }
    glBindVertexArray(0);

    // The sky fills what the opaque pass left empty.
    if (!clearOverride && cam->clearFlags == CameraClearFlags::Skybox && s.skyMode != SkyMode::None) {
      Matrix4x4 rotOnly = view;
      rotOnly.at(0, 3) = rotOnly.at(1, 3) = rotOnly.at(2, 3) = 0;
      Matrix4x4 inv = (proj * rotOnly).inverse();
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      glUseProgram(d.sky.id);
      glUniformMatrix4fv(d.sky.uInvViewProj, 1, GL_FALSE, inv.m);
      bool cube = s.skyMode == SkyMode::CubeMap && s.skyCubeMap;
      glUniform1i(d.sky.uMode, cube ? 1 : 0);
      glUniform3f(d.sky.uTop, s.skyTop.r, s.skyTop.g, s.skyTop.b);
      glUniform3f(d.sky.uHorizon, s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b);
      glUniform3f(d.sky.uGround, s.skyGround.r, s.skyGround.g, s.skyGround.b);
      glUniform1f(d.sky.uExponent, s.skyExponent);
      Vector3 sun = -lightDir;
      glUniform3f(d.sky.uSunDir, sun.x, sun.y, sun.z);
      Color sc = light ? light->color : Color{1, 0.95f, 0.85f};
      glUniform3f(d.sky.uSunColor, sc.r, sc.g, sc.b);
      glUniform1f(d.sky.uSunSize, s.sunSize);
      glUniform1f(d.sky.uSunGlow, s.sunGlow);
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_CUBE_MAP, d.CubeName(cube ? s.skyCubeMap.get() : nullptr));
      glBindVertexArray(d.skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      stats_.drawCalls++;
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
      glUseProgram(d.standard.id);
    }

    // Blob shadows: one batch, blended over the ground, offset to avoid z-fighting.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!blobs_.empty()) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-2.0f, -4.0f);
      d.SetEffectState(d.blob.get(), true);
      glDisable(GL_CULL_FACE);
      for (BlobShadow* b : blobs_) {
        if (!b->isActiveAndEnabled() || !InMask(b)) continue;
        Vector3 p = b->transform()->position() + b->offset;
        float gy = groundHeight;
        if (groundProbe) {
          float y = 0;
          if (!groundProbe(p + Vector3{0, 0.05f, 0}, b->maxHeight + 0.05f, &y)) continue;
          gy = y;
        }
        float hgt = p.y - gy;
        if (hgt < -0.05f || hgt > b->maxHeight) continue;
        float k = Mathf::Clamp01(hgt / std::max(b->maxHeight, 0.01f));
        float r = b->radius * (1.0f + 0.4f * k);
        Color c{0, 0, 0, b->opacity * (1.0f - k)};
        Vector3 fx = b->transform()->TransformDirection({1, 0, 0}), fz = b->transform()->TransformDirection({0, 0, 1});
        fx.y = fz.y = 0;
        fx = fx.sqrMagnitude() > 1e-6f ? fx.normalized() : Vector3{1, 0, 0};
        fz = fz.sqrMagnitude() > 1e-6f ? fz.normalized() : Vector3{0, 0, 1};
        d.PushQuad({p.x, gy + 0.01f, p.z}, fx * (r * b->stretch.x), fz * (r * b->stretch.y), c);
      }
      d.DrawStream(GL_TRIANGLES);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Transparent pass: fade meshes, particle systems and labels sorted back to front.
    struct TItem {
      int kind;  // 0 mesh, 1 particles, 2 text
      void* p;
      float dist;
    };
    std::vector<TItem> trans;
    for (const Item& it : fade) trans.push_back({0, it.r, it.dist - 1e-4f * static_cast<float>(it.r->sortingOrder)});
    for (ParticleSystem* ps : particles_)
      if (ps->isActiveAndEnabled() && ps->particleCount() > 0 && InMask(ps))
        trans.push_back({1, ps, Vector3::Dot(ps->transform()->position() - d.camPos, d.camForward)});
    std::vector<TextMesh*> onTop;
    for (TextMesh* t : texts_) {
      if (!t->isActiveAndEnabled() || t->text().empty() || !InMask(t)) continue;
      if (t->alwaysOnTop) {
        onTop.push_back(t);
        continue;
      }
      trans.push_back({2, t, Vector3::Dot(t->transform()->position() - d.camPos, d.camForward)});
    }
    {
      std::vector<float> depths;
      for (const TItem& it : trans) depths.push_back(it.dist);
      std::vector<TItem> sorted;
      for (size_t i : BackToFront(depths)) sorted.push_back(trans[i]);
      trans.swap(sorted);
    }

    auto drawText = [&](TextMesh* t) {
      const auto& tex = t->texture();
      if (!tex) return;
      float hgt = t->characterSize * 0.5f;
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
      if (t->backgroundColor.a > 0) {
        d.SetEffectState(d.blob.get(), false);
        float pad = 1.25f;
        d.PushQuad(tt->position(), right * pad, up * (pad * 1.6f), t->backgroundColor);
        d.DrawStream(GL_TRIANGLES);
      }
      d.SetEffectState(tex.get(), false);
      d.PushQuad(tt->position(), right, up, Color::white());
      d.DrawStream(GL_TRIANGLES);
    };

    for (const TItem& it : trans) {
      if (it.kind == 0) {
        auto* r = static_cast<MeshRenderer*>(it.p);
        d.SetMaterial(*r->sharedMaterial());
        GpuMesh* g = d.Upload(r->mesh.get());
        d.SetModel(r->transform()->localToWorldMatrix());
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        stats_.drawCalls++;
        stats_.triangles += g->indexCount / 3;
        stats_.renderersDrawn++;
      } else if (it.kind == 1) {
        auto* ps = static_cast<ParticleSystem*>(it.p);
        glDisable(GL_CULL_FACE);
        if (ps->additive)
          glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        d.SetEffectState(ps->texture ? ps->texture.get() : d.dot.get(), true);
        Matrix4x4 local = ps->worldSpace ? Matrix4x4::identity() : ps->transform()->localToWorldMatrix();
        // Far ones first inside the system too.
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
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        drawText(static_cast<TextMesh*>(it.p));
      }
    }
    if (!onTop.empty()) {
      glDisable(GL_DEPTH_TEST);
      for (TextMesh* t : onTop) drawText(t);
      glEnable(GL_DEPTH_TEST);
    }

    // Debug lines over the scene.
    if (overlay_ && !clearOverride) {
      const auto& lines = debugLines_->Collect(world_.time().unscaledTime, true);
      if (!lines.empty()) {
        glDisable(GL_DEPTH_TEST);
        d.SetEffectState(nullptr, false);
        for (const auto& l : lines) {
          d.verts.push_back(MakeVtx(l.a, Vector3::up(), {}, l.color));
          d.verts.push_back(MakeVtx(l.b, Vector3::up(), {}, l.color));
        }
        d.DrawStream(GL_LINES);
        glEnable(GL_DEPTH_TEST);
      }
    }
    glDepthMask(GL_TRUE);
  }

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
    width_ = w;
    height_ = h;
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
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
  glUseProgram(0);
  device_->CheckErrors(world_.log(), "an offscreen picture");
  return ok;
}

void Graphics::DrawOverlay() {
  double now = world_.time().realtimeSinceStartup;
  // The text changes a few times a second so it can be read.
  if (!overlayText_ || now - overlayTextTime_ > 0.25 || now < overlayTextTime_) {
    char buf[256];
    const RenderStats& st0 = shownStats_;  // the last complete frame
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
    DrawScreenRect({8, sz.y - th - 16, tw + 16, th + 8}, {0, 0, 0, 0.55f});
    DrawScreenRect({16, sz.y - th - 12, tw, th}, Color::white(), overlayText_);
  }
}

}  // namespace eng
