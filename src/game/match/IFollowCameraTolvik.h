#pragma once
// What the match controller asks of the follow camera (CameraControllerTolvik, one layer
// above it with the match controls): look straight ahead again at every match set-up.
class IFollowCameraTolvik {
 public:
  virtual ~IFollowCameraTolvik() = default;
  virtual void ResetAngle() = 0;
};
