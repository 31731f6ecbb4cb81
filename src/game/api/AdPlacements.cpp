/*
 * Hands the caller's callback over to the live ad manager, or runs it before returning when there
 * is none.
 */
#include "game/api/AdPlacements.h"

#include "game/api/AdManager.h"

namespace API::Ads {

void ShowRewardedAt(const char* placement, std::function<void(bool)> done) {
  if (AdManager* m = AdManager::Ins) {
    m->ShowRewardedVideo(placement, std::move(done));
  } else if (done) {
    // Reached only with a non-empty callback, since calling an empty std::function throws
    // std::bad_function_call.
    done(true);
  }
}

void ShowFullAt(const char* placement, std::function<void()> done) {
  if (AdManager* m = AdManager::Ins) {
    m->ShowFull(placement, std::move(done));
  } else if (done) {
    done();
  }
}

}  // namespace API::Ads
