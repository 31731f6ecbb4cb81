/*
 * Decides from availability and the per-run quota whether a review request counts as shown, logs
 * the outcome and reports it before returning.
 */
#include "sdk/review/InAppReview.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sdk::review {

void InAppReviewService::LaunchReviewFlow(std::function<void(bool shown)> done) {
  ++requests_;
  // With quota 2, the third request finds shown_ at 2 and is refused; zero or less means no limit.
  bool show = available && (quota <= 0 || shown_ < quota);
  if (show) {
    ++shown_;
    log_.Info("review: the store's review flow is shown (request " + std::to_string(requests_) + ")");
  } else {
    log_.Info(std::string("review: the store did not show its review flow (") +
              (available ? "shown enough this run" : "no store on this device") + ")");
  }
  if (done) done(show);
}

void RegisterReviewModule(eng::World& world) {
  world.SetService<InAppReviewService>(world.Own(std::make_unique<InAppReviewService>(world.log())));
}

}  // namespace sdk::review
