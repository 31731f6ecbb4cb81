#pragma once
// Everything that stands in a room and can be struck by a hammer: room objects directly,
// and through BaseCharacterControllerTolvik every character. It keeps track of the room it
// is in, through the room trigger volumes it overlaps, so rooms always know their contents.
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/characters/ModelParams.h"
#include "game/match/PoolableObjectControllerTolvik.h"

class RoomControllerTolvik;
class StaticModelControllerTolvik;

class BaseObjectControllerTolvik : public PoolableObjectControllerTolvik {
 public:
  // The layer of the rooms' trigger volumes.
  static constexpr int RoomVolumeLayer = 7;

  eng::Transform* modelParent = nullptr;
  StaticModelControllerTolvik* objectModelController = nullptr;
  // Room volumes overlapped now, keyed by the volume's instance id, in the order met.
  std::vector<std::pair<int, RoomControllerTolvik*>> inRoomCollider;
  RoomControllerTolvik* curInRoom = nullptr;
  int curObjectId = -1;
  bool isPlaying = false;

  void TurnOffObject() override;
  // Catalogue object id whose look this thing wears; -1 for none.
  virtual int CurObjectId() const { return curObjectId; }
  // Room objects: placed at spawnPos in startRoom wearing object `modelId`. extraParm is
  // unused for them (characters read their own layout).
  virtual void Setup(int modelId, eng::Vector3 spawnPos, RoomControllerTolvik* startRoom, const ModelParams& extraParm);
  virtual void OnStartPlay();
  // A plain room object is not affected by a hammer.
  virtual void OnHit(bool isPlayerHit);
  void Update() override;

  // A trigger volume started / stopped overlapping this thing. Only room volumes count: on
  // the room-volume layer, with a RoomControllerTolvik on the volume's node or its parent.
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;
  void OnVolumeEnter(eng::Component* volume);
  void OnVolumeExit(eng::Component* volume);
  // Registers this thing in the nearest overlapped room (or in none).
  void CheckRoom();
  // The map is about to be unloaded while this thing may still stand in it (a thing that
  // the pool does not take back, like the player): stop, and forget its room and the
  // volumes it overlaps without touching them.
  virtual void LeaveMap();

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 protected:
  void AddRoomVolume(int key, RoomControllerTolvik* room);
  // Sizes a box collider and a ground shadow on this object to the still model worn.
  void FitToModel();
  static int VolumeKey(RoomControllerTolvik* room);
};
