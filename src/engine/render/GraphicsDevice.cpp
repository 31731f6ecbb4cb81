// The renderer's GL device: shaders, the shared buffers, uploads of meshes and textures,
// the streamed batch and GL error checks.
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/Graphics_local.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

namespace eng {

using namespace gfx;

namespace {

// Points into the current Device, so it has to be cleared no later than that Device is destroyed.
gpu_detail::Trash* g_trash = nullptr;  // non-null while a device exists
// Raised before each device starts, so a live device's number is at least 1 and 0 can stand for no
// device.
unsigned g_generation = 0;  // counts devices; objects made by an older one are re-uploaded

// Builds a white disc whose alpha is full out to `hardness` and falls smoothly to 0 at radius 1.
// White in the transparent pixels too keeps filtering from darkening the rim.
std::shared_ptr<Texture> MakeRadialTexture(int size, float hardness) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The half moves to the pixel's centre, which makes the disc symmetric: with size 64, x = 0
      // gives -0.984 and x = 63 gives 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // The lower limit of 0.01 avoids a division by zero at hardness 1. For hardness 0.35 and r =
      // 0.675 this is 0.325 / 0.65 = 0.5, which the smoothstep on the next line leaves at 0.5.
      float a = Mathf::Clamp01((1.0f - r) / std::max(1.0f - hardness, 0.01f));
      a = a * a * (3 - 2 * a);
      size_t i = (static_cast<size_t>(y) * size + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = ToByte(a);
    }
  auto t = std::make_shared<Texture>(size, size, std::move(px));
  // Repeating would let filtering at one edge pick up pixels from the opposite edge.
  t->wrap = TextureWrap::Clamp;
  return t;
}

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

// Converts between top-row-first images and GL's bottom-row-first order; applying it twice gives
// the input back. With h = 3, row 0 goes to row 2 and row 1 stays. px has to hold w × h × 4 bytes.
std::vector<uint8_t> gfx::FlipRows(const std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> out(px.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(px.data() + static_cast<size_t>(y) * row, row, out.data() + static_cast<size_t>(h - 1 - y) * row);
  return out;
}

namespace gpu_detail {
unsigned CurrentGeneration() { return g_trash ? g_generation : 0; }
// Makes no GL call itself: the names wait in the trash list until EmptyTrash deletes them. Names
// from an older generation are dropped, because the same numbers may now belong to the current
// device's objects. The caller's pointer becomes null, so a second call does nothing.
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
// Raising the generation makes every object uploaded for an earlier device count as stale, so it
// is uploaded again when next used.
void BeginDevice(Trash* trash) {
  ++g_generation;
  g_trash = trash;
}
void EndDevice() { g_trash = nullptr; }
}  // namespace gpu_detail

// Needs the GL context to be current, since it deletes GL objects directly.
Graphics::Device::~Device() {
  EmptyTrash();
  for (const StreamBuffers& b : streams) {
    GLuint bufs[] = {b.vbo, b.ibo};
    glDeleteBuffers(2, bufs);
    glDeleteVertexArrays(1, &b.vao);
  }
  glDeleteBuffers(1, &skyVbo);
  glDeleteVertexArrays(1, &skyVao);
  if (whiteCube) glDeleteTextures(1, &whiteCube);
  for (auto& [bits, prog] : programs) glDeleteProgram(prog.id);
  if (skyGradient.id) glDeleteProgram(skyGradient.id);
  if (skyCube.id) glDeleteProgram(skyCube.id);
  // Release our own textures while the context is still current.
  for (auto* t : {&white, &blob, &dot})
    if (*t) gpu_detail::ReleaseTexture((*t)->gpu);
  // The releases just above only queued their names, so the list is emptied a second time.
  EmptyTrash();
}

void Graphics::Device::EmptyTrash() {
  if (!trash.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(trash.buffers.size()), trash.buffers.data());
  if (!trash.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(trash.arrays.size()), trash.arrays.data());
  if (!trash.textures.empty()) glDeleteTextures(static_cast<GLsizei>(trash.textures.size()), trash.textures.data());
  // Forgets the names once they are deleted; GL may hand the same numbers out again, and deleting
  // them twice would destroy newer objects.
  trash = gpu_detail::Trash{};
}

// Returns 0 with the compiler's log in *error when the source doesn't compile. The caller owns the
// returned shader.
GLuint Graphics::Device::Compile(GLenum type, const std::string& defines, const char* body, std::string* error) {
  // GLSL wants #version ahead of everything but comments and white space, so the defines come
  // after it. ES fragment shaders have no default float precision, hence the precision lines.
  std::string src = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  src += defines;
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

// Builds a program and looks up its uniforms. On failure prog.id is 0 and no shader or program is
// left behind. The defines go to both stages, so the vertex and fragment shader agree on the
// variant.
bool Graphics::Device::Link(gfx::Program& prog, const std::string& defines, const char* vs, const char* fs,
                            std::string* error) {
  // Set before compiling, so ReleaseCompiler also cleans up after a build that fails.
  compiled = true;
  GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  // An attached shader is only marked for deletion here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
    *error = std::string("shader link failed: ") + log;
    glDeleteProgram(prog.id);
    prog.id = 0;
    return false;
  }
  // A uniform that the variant doesn't use gets location -1. The glUniform calls ignore that
  // location, so shared code can set uniforms without asking which variant is active.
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
  prog.uFogColor = u("uFogColor");
  prog.uFogParams = u("uFogParams");
  prog.uShininess = u("uShininess");
  prog.uInvViewProj = u("uInvViewProj");
  prog.uTop = u("uTop");
  prog.uHorizon = u("uHorizon");
  prog.uGround = u("uGround");
  prog.uExponent = u("uExponent");
  prog.uSunDir = u("uSunDir");
  prog.uSunColor = u("uSunColor");
  prog.uSunSize = u("uSunSize");
  prog.uSunGlow = u("uSunGlow");
  prog.uCube = u("uCube");
  // Texture units: base map 0, emission map 1, sky cube 2.
  glUseProgram(prog.id);
  if (prog.uBaseMap >= 0) glUniform1i(prog.uBaseMap, 0);
  if (prog.uEmissionMap >= 0) glUniform1i(prog.uEmissionMap, 1);
  if (prog.uCube >= 0) glUniform1i(prog.uCube, 2);
  // glUseProgram was called directly above, so the remembered program no longer matches GL's.
  // Without this, UseProgram could skip a switch that is needed.
  current = nullptr;
  return true;
}

// Each key field becomes a 0 or 1 define that the shared shader source branches on; the mask keeps
// the fog mode within 0 to 3.
bool Graphics::Device::MakeVariant(const gfx::ShaderKey& k, gfx::Program* out, std::string* error) {
  std::string defines = "#define SCREEN " + std::to_string(k.screen ? 1 : 0) + "\n#define BASE_MAP " +
                        std::to_string(k.baseMap ? 1 : 0) + "\n#define LIT " + std::to_string(k.lit ? 1 : 0) +
                        "\n#define SPECULAR " + std::to_string(k.specular ? 1 : 0) + "\n#define EMISSION " +
                        std::to_string(k.emission ? 1 : 0) + "\n#define FOG_MODE " + std::to_string(k.fogMode & 3) +
                        "\n";
  return Link(*out, defines, shaders::kStandardVS, shaders::kStandardFS, error);
}

// Does nothing unless something was built since the last call, so calling it each frame costs
// little.
void Graphics::Device::ReleaseCompiler() {
  if (!compiled) return;
  compiled = false;
  // The GLSL compiler's built-in function library stays in memory after a build (several
  // MiB on Mesa) unless released; a later build brings it back.
  if (gles || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
#ifdef __GLIBC__
  // What the compiler freed lies between live blocks, so the C library keeps those pages;
  // hand them back (a software GL compiles in this process: several MiB a build).
  malloc_trim(0);
#endif
}

// Skips the GL call when the program is already active. The comparison is by address, so a Program
// must not move while `current` points at it.
void Graphics::Device::UseProgram(gfx::Program& p) {
  if (current == &p) return;
  glUseProgram(p.id);
  current = &p;
}

// Finds or builds the program for a key, makes it current and brings its per-view uniforms up to
// date. Null means the variant can't be built, and the caller has to skip its draw.
gfx::Program* Graphics::Device::UseVariant(const gfx::ShaderKey& key) {
  const uint32_t bits = key.Bits();
  auto it = programs.find(bits);
  if (it == programs.end()) {
    // A failed key is remembered, so it is neither compiled nor logged again each time something
    // asks for it.
    if (failedPrograms.count(bits)) return nullptr;
    gfx::Program p;
    std::string why;
    if (!MakeVariant(key, &p, &why)) {
      failedPrograms[bits] = why;
      if (log) log->Error("renderer: a shader variant (" + std::to_string(bits) + ") does not build; what it draws is left out: " + why);
      return nullptr;
    }
    it = programs.emplace(bits, p).first;
    if (log) log->Info("renderer: built shader variant " + std::to_string(bits) + " (" + std::to_string(programs.size()) + " in all)");
  }
  gfx::Program& p = it->second;
  UseProgram(p);
  // Uniform values stay with their program, so the view's values are sent once for each program
  // and view, not on every use. Screen programs are left out because UseScreen sets their matrix
  // itself.
  if (!key.screen && p.viewSerial != viewSerial) {
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(p.uLightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(p.uLightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(p.uAmbSky, ambSky.x, ambSky.y, ambSky.z);
    glUniform3f(p.uAmbEquator, ambEquator.x, ambEquator.y, ambEquator.z);
    glUniform3f(p.uAmbGround, ambGround.x, ambGround.y, ambGround.z);
    glUniform3f(p.uCamPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(p.uFogColor, fogColor.x, fogColor.y, fogColor.z);
    glUniform3f(p.uFogParams, fogParams.x, fogParams.y, fogParams.z);
    p.viewSerial = viewSerial;
  }
  return &p;
}

// Builds the chosen sky program on first use and makes it current. Unlike UseVariant it sends no
// view values, so those are left to the caller.
gfx::Program* Graphics::Device::UseSky(bool cube) {
  gfx::Program& sky = cube ? skyCube : skyGradient;
  bool& failed = cube ? skyCubeFailed : skyGradientFailed;
  if (!sky.id) {
    // One failure flag for each kind of sky, so a cube-map shader that doesn't build leaves the
    // gradient sky usable.
    if (failed) return nullptr;
    std::string why;
    if (!Link(sky, cube ? "#define SKY_CUBE 1\n" : "#define SKY_CUBE 0\n", shaders::kSkyVS, shaders::kSkyFS, &why)) {
      failed = true;
      if (log) log->Error(std::string("renderer: the ") + (cube ? "cube-map" : "gradient") +
                          " sky's shader does not build; the sky is left out: " + why);
      return nullptr;
    }
  }
  UseProgram(sky);
  return &sky;
}

// Sets up the 2D program for a drawable of w × h pixels; both have to be non-zero.
gfx::Program* Graphics::Device::UseScreen(bool textured, int w, int h) {
  gfx::ShaderKey key;
  key.screen = true;
  key.baseMap = textured;
  gfx::Program* p = UseVariant(key);
  if (!p) return nullptr;
  Matrix4x4 ortho;
  // Maps pixels with a bottom-left origin to clip space as 2x / w - 1. With w = 1280, x = 0 gives
  // -1, x = 320 gives -0.5 and x = 1280 gives 1.
  ortho.at(0, 0) = 2.0f / static_cast<float>(w);
  ortho.at(1, 1) = 2.0f / static_cast<float>(h);
  ortho.at(2, 2) = 1.0f;
  ortho.at(0, 3) = -1.0f;
  ortho.at(1, 3) = -1.0f;
  glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, ortho.m);
  glUniformMatrix4fv(p->uModel, 1, GL_FALSE, Matrix4x4::identity().m);
  // White tint and an unchanged texture transform, so a quad's own colours and coordinates are
  // used as they are.
  glUniform4f(p->uColor, 1, 1, 1, 1);
  glUniform4f(p->uUVST, 1, 1, 0, 0);
  return p;
}

// Describes Vtx to the bound vertex array, reading from the bound GL_ARRAY_BUFFER, so both have to
// be bound first. Locations 0 to 3 are position, normal, texture coordinates and colour, and have
// to match the shaders.
void Graphics::Device::SetupVtxAttribs() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, uv)));
  glEnableVertexAttribArray(3);
  // Normalised bytes: the shader sees 255 as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, c)));
}

bool Graphics::Device::Init(bool es, std::string* error) {
  gles = es;
  TakeGlErrors();  // whatever the context's creation left behind is not ours
  // The 2D layer's two variants are built now: every frame draws them (the first one, a
  // menu or the loading screen, nothing else), and a GL that cannot build the shaders at
  // all fails here. The rest (lit surfaces, the sky) are built when first drawn, after
  // the first frame is shown.
  for (gfx::ShaderKey key : {gfx::ShaderKey{true, false}, gfx::ShaderKey{true, true}}) {
    gfx::Program p;
    // Whatever was created before a failure is released by the destructor, so returning early is
    // enough.
    if (!MakeVariant(key, &p, error)) return false;
    programs.emplace(key.Bits(), p);
  }

  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  // One oversized triangle covers the whole clip square: its long edge runs through (1, 1), the
  // corner farthest from its right angle at (-1, -1).
  const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  glBindVertexArray(0);
  white = Texture::White();
  blob = MakeRadialTexture(64, 0.35f);
  dot = MakeRadialTexture(32, 0.35f);
  // A 1×1 white cube map that CubeName returns when there is none, so a valid cube texture can be
  // bound.
  glGenTextures(1, &whiteCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, whiteCube);
  const uint8_t px[4] = {255, 255, 255, 255};
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps; without them the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glUseProgram(0);
  current = nullptr;
  compiled = true;
  ReleaseCompiler();
  // Errors from the setup calls above are collected here in one go, and the first of them is
  // reported.
  if (auto errors = TakeGlErrors(); !errors.empty()) {
    *error = std::string("GL reported ") + GlErrorName(errors.front()) + " while setting up the renderer";
    return false;
  }
  return true;
}

void Graphics::Device::CheckErrors(Log& log, const char* where) {
  for (GLenum e : TakeGlErrors()) {
    // Each kind is logged once for each device, or an error raised in every frame would flood the
    // log.
    if (std::find(reportedErrors.begin(), reportedErrors.end(), e) != reportedErrors.end()) continue;
    reportedErrors.push_back(e);
    log.Error(std::string("renderer: GL error ") + GlErrorName(e) + " in " + where +
              " (each kind is reported once)");
  }
}

// Returns the GL name for a texture, uploading it first if this device has no copy or the version
// has changed. An upload binds the texture on the active unit; a plain lookup binds nothing. Null
// stands for the white texture.
GLuint Graphics::Device::TextureName(Texture* t) {
  if (!t) t = white.get();
  if (!t->gpu) t->gpu = new GpuTexture();
  GpuTexture* g = t->gpu;
  // The old name belonged to a device that is gone, so it is forgotten without a delete call.
  if (g->generation != g_generation) *g = GpuTexture{g_generation};
  if (g->version != t->version()) {
    if (!g->tex) glGenTextures(1, &g->tex);
    glBindTexture(GL_TEXTURE_2D, g->tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image is stored top row first, while v = 0 is its bottom row in GL.
    std::vector<uint8_t> flipped = FlipRows(t->pixels(), t->width(), t->height());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.empty() ? nullptr : flipped.data());
    // Point filtering gets no mipmaps, and the minifying filter below asks for them only when they
    // were generated. Filter and wrap are applied during an upload, so changing them later takes
    // effect with the next version.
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
    // A file's pixels live on in the GL copy; the CPU copy is read again only if a new
    // context has to upload it (from the file then).
    t->ReleasePixels();
  }
  return g->tex;
}

void Graphics::Device::BindTexture(int unit, Texture* t) {
  // The unit is chosen first, because TextureName may bind the texture while uploading and would
  // otherwise replace the binding on another unit.
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, TextureName(t));
}

// Returns the cube map's GL name and leaves it bound on the active unit. For null the white cube
// is returned without being bound, so callers should bind the result themselves.
GLuint Graphics::Device::CubeName(CubeMap* c) {
  if (!c) return whiteCube;
  if (!c->gpu) c->gpu = new GpuTexture();
  if (c->gpu->generation != g_generation) {
    *c->gpu = GpuTexture{g_generation};
    // The versions record what the older device had received, which says nothing about the new
    // texture.
    for (auto& v : c->uploadedVersion) v = 0;
  }
  if (!c->gpu->tex) glGenTextures(1, &c->gpu->tex);
  glBindTexture(GL_TEXTURE_CUBE_MAP, c->gpu->tex);
  for (int f = 0; f < 6; ++f) {
    Texture* t = c->faces[f].get();
    // Versions are kept for each face, so changing one face uploads that face alone; a missing
    // face is passed over.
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

// Returns the mesh's buffers for this device and refills them when the mesh's version has changed.
// An edit to the mesh without a new version is not picked up.
GpuMesh* Graphics::Device::Upload(Mesh* m) {
  if (!m->gpu) m->gpu = new GpuMesh();
  GpuMesh* g = m->gpu;
  if (g->generation != g_generation) *g = GpuMesh{g_generation};
  if (g->version == m->version()) return g;
  std::vector<Vtx> v(m->vertices.size());
  // Shorter attribute arrays are filled up with defaults: normal up, texture coordinates 0, colour
  // white.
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
    // The vertex array object remembers its index buffer but not the GL_ARRAY_BUFFER binding, so
    // only the vertex buffer is bound again here.
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vtx)), v.data(), GL_STATIC_DRAW);
  // Indices past the vertex array would read outside the buffer; drop such triangles.
  std::vector<uint32_t> tris;
  tris.reserve(m->triangles.size());
  // The bound i + 2 also ignores one or two left-over indices: with 7 indices, two triangles are
  // read.
  for (size_t i = 0; i + 2 < m->triangles.size(); i += 3)
    if (m->triangles[i] < v.size() && m->triangles[i + 1] < v.size() && m->triangles[i + 2] < v.size())
      tris.insert(tris.end(), {m->triangles[i], m->triangles[i + 1], m->triangles[i + 2]});
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * 4), tris.data(), GL_STATIC_DRAW);
  g->indexCount = static_cast<GLsizei>(tris.size());
  g->version = m->version();
  // Unbound so that a later index buffer binding can't end up in this mesh's vertex array.
  glBindVertexArray(0);
  return g;
}

// Applies to the current program, so it has to be called after SetMaterial or another call that
// selects one.
void Graphics::Device::SetModel(const Matrix4x4& model) {
  if (!current) return;
  glUniformMatrix4fv(current->uModel, 1, GL_FALSE, model.m);
  if (current->uNormalMat < 0) return;  // unlit variants read no normals
  // The inverse transpose keeps normals perpendicular under uneven scale. With x doubled, the
  // normal (1, 1, 0) becomes (0.5, 1, 0), at right angles to the stretched tangent (2, -1, 0).
  Matrix4x4 inv = model.inverse().transpose();
  // Laid out column by column, as GL expects without transposing.
  float n[9] = {inv.at(0, 0), inv.at(1, 0), inv.at(2, 0), inv.at(0, 1), inv.at(1, 1),
                inv.at(2, 1), inv.at(0, 2), inv.at(1, 2), inv.at(2, 2)};
  glUniformMatrix3fv(current->uNormalMat, 1, GL_FALSE, n);
}

// Picks the variant with only the features this material uses, then sets its uniforms, textures
// and culling. False means the variant didn't build, and the caller must not draw, since another
// program may still be current.
bool Graphics::Device::SetMaterial(const Material& m, const Color* tint) {
  Vector3 e = ToLinear(m.emissionColor);
  gfx::ShaderKey key;
  key.baseMap = m.baseMap != nullptr;
  key.lit = !m.unlit;
  key.specular = key.lit && m.shininess > 0.0f;
  key.emission = e.x + e.y + e.z > 0.0f;
  key.fogMode = m.receiveFog && fogOn ? fogModeValue : 0;
  gfx::Program* p = UseVariant(key);
  if (!p) return false;
  Color c = tint ? m.color * *tint : m.color;
  glUniform4f(p->uColor, c.r, c.g, c.b, c.a);
  glUniform4f(p->uUVST, m.baseMapScale.x, m.baseMapScale.y, m.baseMapOffset.x, m.baseMapOffset.y);
  if (key.emission) {
    glUniform3f(p->uEmission, e.x, e.y, e.z);
    // Without an emission map the white texture is bound, so the shader still reads a valid one.
    BindTexture(1, m.emissionMap.get());
  }
  if (key.specular) glUniform1f(p->uShininess, m.shininess);
  if (key.baseMap) BindTexture(0, m.baseMap.get());
  if (m.doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  return true;
}

// State for geometry already in world space: the model matrix is the identity and colours come
// from the vertices. Culling, blending and depth state are left as they are.
bool Graphics::Device::SetEffectState(Texture* tex, bool fog) {
  gfx::ShaderKey key;
  key.baseMap = tex != nullptr;
  key.fogMode = fog && fogOn ? fogModeValue : 0;
  gfx::Program* p = UseVariant(key);
  if (!p) return false;
  glUniform4f(p->uColor, 1, 1, 1, 1);
  glUniform4f(p->uUVST, 1, 1, 0, 0);
  if (tex) BindTexture(0, tex);
  SetModel(Matrix4x4::identity());
  return true;
}

// Draws the gathered vertices with the current program and empties both lists. Lines use the
// vertices in pairs and ignore the indices; other modes are drawn through the indices.
void Graphics::Device::DrawStream(GLenum mode) {
  if (verts.empty()) return;
  // Buffer sets are used in rotation, so a draw doesn't refill the set the previous draw used.
  // Sets are created as needed, up to kMaxStreams, and then reused from 0.
  if (nextStream >= kMaxStreams) nextStream = 0;
  if (nextStream == streams.size()) {
    StreamBuffers b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    SetupVtxAttribs();
    streams.push_back(b);
  }
  const StreamBuffers& b = streams[nextStream++];
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vtx)), verts.data(), GL_STREAM_DRAW);
  if (mode == GL_LINES) {
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(verts.size()));
  } else {
    // Goes into this stream's own index buffer, whose binding came back with the vertex array.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
    glDrawElements(mode, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    stats->triangles += static_cast<int>(idx.size() / 3);
  }
  stats->drawCalls++;
  glBindVertexArray(0);
  verts.clear();
  idx.clear();
}

// `right` and `up` are half extents, so the quad is twice as wide and high as they are long. It is
// only queued; DrawStream draws it.
void Graphics::Device::PushQuad(const Vector3& c, const Vector3& right, const Vector3& up, const Color& col, Rect uv) {
  uint32_t b = static_cast<uint32_t>(verts.size());
  Vector3 n = Vector3::Cross(up, right);
  verts.push_back(MakeVtx(c - right - up, n, {uv.x, uv.y}, col));
  verts.push_back(MakeVtx(c - right + up, n, {uv.x, uv.yMax()}, col));
  verts.push_back(MakeVtx(c + right + up, n, {uv.xMax(), uv.yMax()}, col));
  verts.push_back(MakeVtx(c + right - up, n, {uv.xMax(), uv.y}, col));
  // Two triangles sharing the diagonal from bottom left to top right, offset by the vertices
  // already queued: b = 4 gives 4, 5, 6 and 4, 6, 7.
  idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

}  // namespace eng
