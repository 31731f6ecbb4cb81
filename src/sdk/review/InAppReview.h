#pragma once
// Stand-in for the store's in-app review service. On a phone the app asks the store for its
// review flow and the store decides whether to show it (it limits how often a player sees
// it); the app never learns whether the player rated. The stand-in keeps that contract:
// LaunchReviewFlow reports whether the flow was shown, never a rating, and each request is
// written to the log so a run shows when the game asked.
#include <functional>

namespace eng {
class Log;
class World;
}  // namespace eng

namespace sdk::review {

class InAppReviewService {
 public:
  explicit InAppReviewService(eng::Log& log) : log_(log) {}

  // Asks for the review flow; `done(shown)` runs once the flow is over (at once here), with
  // whether the store showed it. `done` may be empty.
  void LaunchReviewFlow(std::function<void(bool shown)> done = nullptr);

  bool available = true;  // false: no store on this device
  int quota = 0;          // the store shows the flow this many times per run (0: every time)

  int requests() const { return requests_; }
  int flowsShown() const { return shown_; }

 private:
  eng::Log& log_;
  int requests_ = 0;
  int shown_ = 0;
};

// Puts the service into the world, logging to the world's log; the world owns it.
void RegisterReviewModule(eng::World& world);

}  // namespace sdk::review
