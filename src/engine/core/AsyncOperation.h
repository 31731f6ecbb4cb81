#pragma once
// Progress of work that finishes over several frames (scene loads and unloads, async
// resource loads). Routines wait for one with `co_await eng::WaitFor(op)`.
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  void OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (done_) fn(*this);
    else callbacks_.push_back(std::move(fn));
  }
  // For the producer.
  void SetProgress(float p) { progress_ = p; }
  // Runs every completion callback; when some threw, the first exception is rethrown after
  // the others ran (the producer's caller reports it).
  void Finish(std::string error = {}) {
    if (done_) return;
    error_ = std::move(error);
    progress_ = 1.0f;
    done_ = true;
    auto cbs = std::move(callbacks_);
    std::exception_ptr first;
    for (auto& cb : cbs) {
      try {
        cb(*this);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

}  // namespace eng
