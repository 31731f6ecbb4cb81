#pragma once
// One thing in a room: an object or a character, with how well its look suits the room.
class BaseObjectControllerTolvik;

struct InRoomObjectData {
  int MatchRate = 100;
  BaseObjectControllerTolvik* ObjectController = nullptr;
};
