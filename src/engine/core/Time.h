#pragma once
// The world's clocks. Scaled time follows timeScale; unscaled and real time do not.
// realtimeSinceStartup comes from the platform clock (in headless runs it advances by the
// fixed frame step, so a run is a pure function of its seed and inputs).
namespace eng {

struct Time {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 1.0f / 60.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  long long frameCount = 0;
  int targetFrameRate = 60;
};

}  // namespace eng
