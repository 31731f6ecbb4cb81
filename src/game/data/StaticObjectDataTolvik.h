#pragma once
// A room object (bed, chair, box ...) that fills rooms and that hiders can turn into.
#include "game/data/ObjectDataTolvik.h"

struct StaticObjectDataTolvik : ObjectDataTolvik {
  AssetRef Mesh;
};
