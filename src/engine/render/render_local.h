#pragma once
// Renderer-private: GPU-side objects behind Mesh and Texture, and their release. Only the
// renderer's .cpp files include this (and GL through it).
#include <epoxy/gl.h>

#include <cstdint>

namespace eng {

// `generation` is the device that made the names; a later device re-creates them.
struct GpuMesh {
  unsigned generation = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  unsigned generation = 0;
  GLuint tex = 0;
  uint64_t version = 0;
};

namespace gpu_detail {
// Frees the GPU copy: GL names are queued for the device to delete on the GL thread, or
// forgotten when no context exists any more.
void ReleaseMesh(GpuMesh*& m);
void ReleaseTexture(GpuTexture*& t);
// The live device's generation (0: none).
unsigned CurrentGeneration();
}  // namespace gpu_detail

}  // namespace eng
