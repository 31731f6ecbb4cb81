/*
 * Supplies the bone tree and the controller parsing that the animation tests share, so that JSON
 * written in a test can drive bones by paths such as Body/Torso/ArmR.
 */
#pragma once
// A small humanoid rig with the bone names the game's clips use.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"

namespace eng::test {

inline GameObject* MakeRig(World& w, const std::string& name = "Rig") {
  GameObject* root = w.CreateGameObject(name);
  auto add = [&](const char* n, Transform* parent, Vector3 pos) {
    GameObject* g = w.CreateGameObject(n, parent);
    // Positions are relative to the parent, so the arms rest at 1 + 0.3 + 0.4 = 1.7 above the
    // root.
    g->transform()->SetLocalPosition(pos);
    return g->transform();
  };
  Transform* body = add("Body", root->transform(), {0, 1, 0});
  Transform* torso = add("Torso", body, {0, 0.3f, 0});
  add("Head", torso, {0, 0.5f, 0});
  add("ArmL", torso, {-0.3f, 0.4f, 0});
  add("ArmR", torso, {0.3f, 0.4f, 0});
  add("LegL", body, {-0.15f, 0, 0});
  add("LegR", body, {0.15f, 0, 0});
  return root;
}

inline std::shared_ptr<AnimatorController> ControllerFromText(World& w, const std::string& text) {
  // Content the loader rejects leaves this function as a ContentError, which the bad-file test
  // catches.
  auto doc = JsonDocument::Parse(text, "test-controller");
  return AnimatorController::FromJson(doc->root(), w.resources(), "test-controller");
}

}  // namespace eng::test
