#pragma once
// A list of listeners a control raises (click, value changed, end edit …). Listeners are
// called in the order added; a listener may add or remove listeners while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;
  // Returns an id for RemoveListener.
  int AddListener(Fn fn) {
    listeners_.push_back({++next_, std::move(fn)});
    return next_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int listenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    // Copy: a listener may change the list (or destroy the control that owns it).
    auto copy = listeners_;
    for (auto& l : copy)
      if (l.fn) l.fn(args...);
    std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> listeners_;
  int next_ = 0;
};

}  // namespace eng
