// Opens the SDL window on a scene and runs it: used by the window tests and the frame-time
// benchmark. Usage:
//   hs_render_demo [--scene Scenes/Demo] [--frames N] [--screenshot PATH] [--width W]
//                  [--height H] [--extra-objects N] [--overlay] [--fog linear|exp|exp2|off]
//                  [--sky cube] [--ui-probe] [--icon PATH] [--oversized-texture]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image_write.h>

#include "engine/core/Loop.h"
#include "engine/core/Modules.h"
#include "engine/render/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include <unistd.h>
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"

int main(int argc, char** argv) {
  std::string scene = "Scenes/Demo", shot;
  long long frames = 60;
  int width = 1280, height = 720, extra = 0;
  bool overlay = false, uiProbe = false, oversized = false;
  std::string sky, icon;
  std::string fog;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--scene") scene = next();
    else if (a == "--frames") frames = std::atoll(next().c_str());
    else if (a == "--screenshot") shot = next();
    else if (a == "--width") width = std::atoi(next().c_str());
    else if (a == "--height") height = std::atoi(next().c_str());
    else if (a == "--extra-objects") extra = std::atoi(next().c_str());
    else if (a == "--overlay") overlay = true;
    else if (a == "--fog") fog = next();
    else if (a == "--sky") sky = next();
    else if (a == "--ui-probe") uiProbe = true;
    else if (a == "--icon") icon = next();
    else if (a == "--oversized-texture") oversized = true;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  eng::PlatformOptions po;
  po.width = width;
  po.height = height;
  po.vsync = false;
  std::string err;
  auto platform = eng::CreateSdlPlatform(po, &err);
  if (!platform) {
    std::fprintf(stderr, "no window: %s\n", err.c_str());
    return 3;
  }
  int rc = 0;
  {
    eng::WorldConfig cfg;
    cfg.dataDir = std::filesystem::temp_directory_path() / ("hs_render_demo_" + std::to_string(::getpid()));
    cfg.contentRoots = {HS_GENERATED_CONTENT_DIR, HS_SOURCE_CONTENT_DIR};
    cfg.sqlitePrefs = false;
    eng::World world(cfg, *platform);
    eng::AddModules(world);
    world.scenes().SetBuildList({scene});
    if (!world.scenes().LoadScene(0)) {
      std::fprintf(stderr, "cannot load %s\n", scene.c_str());
      return 4;
    }
    auto* g = world.GetService<eng::Graphics>();
    g->SetOverlayVisible(overlay);
    if (fog == "linear") g->settings().fogMode = eng::FogMode::Linear;
    if (fog == "exp") g->settings().fogMode = eng::FogMode::Exponential;
    if (fog == "exp2") g->settings().fogMode = eng::FogMode::ExponentialSquared;
    if (fog == "off") g->settings().fogMode = eng::FogMode::Off;
    if (sky == "cube") {
      // Solid faces in +X, -X, +Y, -Y, +Z, -Z order, so a test can tell which one it sees.
      const uint8_t colors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
      auto cube = std::make_shared<eng::CubeMap>();
      for (int f = 0; f < 6; ++f) {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = colors[f][0], px[i + 1] = colors[f][1], px[i + 2] = colors[f][2], px[i + 3] = 255;
        cube->faces[f] = std::make_shared<eng::Texture>(8, 8, std::move(px));
      }
      g->settings().skyMode = eng::SkyMode::CubeMap;
      g->settings().skyCubeMap = cube;
    }
    if (uiProbe) {
      // A red bar clipped to a narrow window, and a text label: the 2D path a UI draws with.
      auto label = eng::TextRasterizer::Render(world.resources(), "Hide & Seek", {"Fonts/DejaVuSans-Bold.ttf", 40});
      g->SetScreenPass("probe", 0, [label](eng::Graphics& gr) {
        eng::ScreenQuad q;
        q.rect = {100, 100, 200, 100};
        q.color = {1, 0, 0, 1};
        q.clip = true;
        q.clipRect = {150, 0, 100, 720};
        gr.DrawScreenQuad(q);
        gr.DrawScreenRect({880, 40, 360, 80}, {0.1f, 0.1f, 0.2f, 0.85f});
        if (label)
          gr.DrawScreenRect({900, 60, static_cast<float>(label->width()), static_cast<float>(label->height())},
                            eng::Color::white(), label);
      });
    }
    if (oversized) {
      // Wider than any GL allows: its upload fails every frame, and the renderer must say so.
      auto wide = std::make_shared<eng::Texture>(40000, 1, std::vector<uint8_t>(40000 * 4, 255));
      g->SetScreenPass("oversized", 0, [wide](eng::Graphics& gr) {
        gr.DrawScreenRect({0, 0, 16, 16}, eng::Color::white(), wide);
      });
    }
    // Extra furniture in a grid around the house, for the frame-time benchmark.
    const char* meshes[] = {"Meshes/Crate", "Meshes/Chair", "Meshes/Table", "Meshes/Plant", "Meshes/Shelf"};
    auto mat = world.resources().Load<eng::Material>("Materials/Furniture");
    for (int i = 0; i < extra; ++i) {
      auto* go = world.CreateGameObject("Extra" + std::to_string(i));
      int gx = i % 20, gz = i / 20;
      go->transform()->SetPosition({-30.0f + gx * 3.0f, 0, -24.0f - gz * 3.0f + 60.0f * (gz % 2)});
      go->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
      auto* r = go->AddComponent<eng::MeshRenderer>();
      r->mesh = world.resources().Load<eng::Mesh>(meshes[i % 5]);
      r->set_sharedMaterial(mat);
    }
    eng::LoopOptions lo;
    lo.maxFrames = frames;
    lo.screenshotPath = shot;
    rc = eng::RunLoop(world, *platform, lo);
    if (!icon.empty()) {
      // A 128×128 portrait of the player on a transparent background, as an icon tool would.
      auto* camGo = world.CreateGameObject("IconCamera");
      auto* cam = camGo->AddComponent<eng::Camera>();
      cam->fieldOfView = 30;
      eng::Transform* player = world.Find("Player")->transform();
      // Only the character: it goes on its own layer and the camera draws just that one.
      player->gameObject()->SetLayerRecursively(5);
      cam->cullingMask = 1u << 5;
      camGo->transform()->SetPosition(player->position() + player->forward() * 4.0f + eng::Vector3{0, 0.8f, 0});
      camGo->transform()->LookAt(player->position() + eng::Vector3{0, 0.7f, 0});
      std::vector<uint8_t> px;
      eng::Color clear{0, 0, 0, 0};
      if (!g->RenderToPixels(cam, 128, 128, &px, &clear) || !stbi_write_png(icon.c_str(), 128, 128, 4, px.data(), 128 * 4)) {
        std::fprintf(stderr, "icon failed\n");
        rc = 5;
      }
    }
    if (extra > 0 || std::getenv("HS_PRINT_STATS")) {
      const auto& s = g->stats();
      std::printf("draw calls %d, triangles %d, drawn %d, culled %d, cpu %.2f ms\n", s.drawCalls, s.triangles,
                  s.renderersDrawn, s.renderersCulled, s.cpuMs);
    }
    std::error_code ec;
    std::filesystem::remove_all(cfg.dataDir, ec);
  }
  return rc;
}
