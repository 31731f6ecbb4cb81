#pragma once
// The model gallery: once the catalogue and the pool are ready, it stands every hider skin
// (with its parts and a hammer from the rack) in rows by family, and every room object
// behind them, all taken from the pool and set up exactly as a match sets them up.
#include "engine/core/Behaviour.h"
#include <vector>

#include "engine/core/Math.h"

class AnimModelControllerTolvik;

class ModelGalleryController : public eng::Behaviour {
 public:
  float characterSpacing = 1.9f;
  float rowSpacing = 3.0f;
  float objectSpacing = 3.2f;
  float objectsStart = 11.0f;  // z of the first row of room objects
  int objectsPerRow = 10;
  // Seeker forms instead of hider forms, swinging their hammers in turn.
  bool showSeekers = false;
  bool IsBuilt = false;

  void Start() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine Build();
  void PlaceCharacters();
  void PlaceObjects();
  void SwingNext();
  std::vector<AnimModelControllerTolvik*> shown;
  size_t nextSwing = 0;
};
