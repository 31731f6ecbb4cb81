/*
 * Throws a burst of small coloured images from the widget's centre and moves them by hand each
 * frame. Play fills a pool of pieces, gives each a random course and sets the clock to zero;
 * Update moves, turns and fades them until lifetime is reached, then calls Stop. Stop only hides
 * the pieces, so the next Play reuses them. Calling Play during a burst restarts it.
 */
#include "game/ui/results/UiConfettiControllerTolvik.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UiConfettiControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  count = f.GetInt("count", count);
  speedMin = f.GetFloat("speedMin", speedMin);
  speedMax = f.GetFloat("speedMax", speedMax);
  spreadDegrees = f.GetFloat("spreadDegrees", spreadDegrees);
  direction = f.GetFloat("direction", direction);
  gravity = f.GetFloat("gravity", gravity);
  lifetime = f.GetFloat("lifetime", lifetime);
  pieceSize = f.GetVector2("pieceSize", pieceSize);
  playOnEnable = f.GetBool("playOnEnable", playOnEnable);
  if (f.Has("colors")) {
    colors.clear();
    eng::JsonNode list = f["colors"];
    for (size_t i = 0; i < list.size(); ++i) colors.push_back(list[i].AsColor());
    // Play picks an index into colors for each piece, so the list must not be empty; an empty one
    // in the template becomes plain white.
    if (colors.empty()) colors.push_back(eng::Color::white());
  }
}

void UiConfettiControllerTolvik::OnEnable() {
  if (playOnEnable) Play();
}

void UiConfettiControllerTolvik::OnDisable() { Stop(); }

void UiConfettiControllerTolvik::Play() {
  eng::Random& rnd = world().random();
  // The pool only grows. If count is lowered later, the loop below switches the surplus pieces off
  // instead of destroying them.
  while (static_cast<int>(pieces_.size()) < count) {
    eng::GameObject* go = world().CreateGameObject("Piece" + std::to_string(pieces_.size()));
    go->transform()->SetParent(transform(), false);
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->ApplyAnchorPreset("center");
    rt->SetSizeDelta(pieceSize);
    auto* image = go->AddComponent<eng::Image>();
    // Pieces fly over the popup's buttons and must not catch the taps meant for them.
    image->raycastTarget = false;
    Piece p;
    p.image = image;
    pieces_.push_back(p);
  }
  for (size_t i = 0; i < pieces_.size(); ++i) {
    Piece& p = pieces_[i];
    const bool used = static_cast<int>(i) < count;
    if (eng::Image* image = p.image.get()) image->gameObject()->SetActive(used);
    if (!used) continue;
    // The angle is in degrees, counter-clockwise from the right, then turned into radians. A
    // direction of 90 with a spread of 30 sends pieces upwards, between 60 and 120 degrees.
    const float a = (direction + rnd.Range(-spreadDegrees, spreadDegrees)) * 3.14159265f / 180.0f;
    const float speed = rnd.Range(speedMin, speedMax);
    p.pos = {rnd.Range(-10.0f, 10.0f), rnd.Range(-10.0f, 10.0f)};
    p.vel = {std::cos(a) * speed, std::sin(a) * speed};
    p.angle = rnd.Range(0.0f, 360.0f);
    p.spin = rnd.Range(-540.0f, 540.0f);
    p.color = colors[static_cast<size_t>(rnd.Range(0, static_cast<int>(colors.size())))];
  }
  age_ = 0;
  running_ = true;
  // Places and colours the pieces at once, so they do not show for a frame where the last burst
  // left them.
  Update();
}

void UiConfettiControllerTolvik::Stop() {
  running_ = false;
  for (Piece& p : pieces_)
    if (eng::Image* image = p.image.get()) image->gameObject()->SetActive(false);
}

void UiConfettiControllerTolvik::Update() {
  if (!running_) return;
  // Unscaled time keeps the confetti moving while game time is slowed or stopped.
  const float dt = world().time().unscaledDeltaTime;
  age_ += dt;
  // Leaving here also covers a lifetime of 0, which would otherwise divide by zero in the fade
  // below.
  if (age_ >= lifetime) {
    Stop();
    return;
  }
  // Pieces stay opaque for the first 60% of the lifetime and then fade evenly. With a lifetime of
  // 2 s, the fade starts at 1.2 s and has reached 0.5 at 1.6 s.
  const float fade = age_ < lifetime * 0.6f ? 1.0f : 1.0f - (age_ - lifetime * 0.6f) / (lifetime * 0.4f);
  for (Piece& p : pieces_) {
    eng::Image* image = p.image.get();
    if (!image || !image->gameObject()->activeSelf()) continue;
    p.vel.y -= gravity * dt;
    // The cap keeps a long frame from reversing the motion: at dt = 1 s the factor would be 1 -
    // 1.2 = -0.2, but with the cap it is 0.1.
    p.vel = p.vel * (1.0f - std::min(0.9f, 1.2f * dt));  // air drag: they flutter down
    p.pos = p.pos + p.vel * dt;
    p.angle += p.spin * dt;
    if (auto* rt = image->rectTransform()) rt->SetAnchoredPosition(p.pos);
    image->transform()->SetLocalEulerAngles({0, 0, p.angle});
    // A tumbling piece shows its narrow side now and then.
    const float flip = 0.35f + 0.65f * std::abs(std::cos(p.angle * 0.05f + p.spin * 0.001f));
    // flip stays between 0.35 and 1, so a piece gets narrow but never vanishes or mirrors.
    image->transform()->SetLocalScale({flip, 1, 1});
    eng::Color c = p.color;
    // The fade is applied to a copy; written back to p.color it would multiply up from frame to
    // frame.
    c.a *= fade;
    image->color = c;
  }
}
