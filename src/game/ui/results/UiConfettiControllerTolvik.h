#pragma once
// Celebration confetti on the UI canvas: Play() throws `count` small coloured pieces up and
// out from this object's rectangle; they tumble, fall under gravity and fade over their
// lifetime. Runs on unscaled time, draws nothing when idle, and reuses its pieces.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Image;
}

class UiConfettiControllerTolvik : public API::UI::BaseUIComp {
 public:
  int count = 40;
  float speedMin = 380, speedMax = 760;  // UI units per second
  float spreadDegrees = 70;              // either side of `direction`
  float direction = 90;                  // degrees, 90 = straight up
  float gravity = 900;                   // UI units per second²
  float lifetime = 2.2f;                 // seconds
  eng::Vector2 pieceSize{14, 24};
  std::vector<eng::Color> colors{{1, 0.35f, 0.35f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 1, 1},
                                 {0.45f, 0.9f, 0.4f, 1}, {0.8f, 0.5f, 1, 1}};
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool isPlaying() const { return age_ < lifetime && !pieces_.empty() && running_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Fields: the settings above by name ("colors": list of colours).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  struct Piece {
    eng::Ref<eng::Image> image;
    eng::Vector2 pos, vel;
    float angle = 0, spin = 0;
    eng::Color color;
  };
  std::vector<Piece> pieces_;
  float age_ = 0;
  bool running_ = false;
};
