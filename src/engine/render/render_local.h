#pragma once
// Renderer-private: GPU-side objects behind Mesh and Texture, and their release. Only the
// renderer's .cpp files include this (and GL through it).
#include <epoxy/gl.h>

#include <cstdint>

namespace eng {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  uint64_t version = 0;
};

namespace gpu_detail {
// Frees the GPU copy: GL names are queued for the device to delete on the GL thread, or
// forgotten when no context exists any more.
void ReleaseMesh(GpuMesh*& m);
void ReleaseTexture(GpuTexture*& t);
}  // namespace gpu_detail

}  // namespace eng
