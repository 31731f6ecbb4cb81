#pragma once
// A multicast callback: any number of listeners, called in the order they subscribed.
// Subscribing returns a token for unsubscribing; a listener added or removed while the
// event is being raised takes effect from the next raise on (the raise works on a snapshot).
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class MulticastEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener fn) {
    int token = ++lastToken_;
    listeners_.push_back({token, std::move(fn)});
    return token;
  }
  void Remove(int token) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->token == token) {
        listeners_.erase(it);
        return;
      }
  }
  int operator+=(Listener fn) { return Add(std::move(fn)); }
  void operator-=(int token) { Remove(token); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.fn(args...);
  }
  bool HasListeners() const { return !listeners_.empty(); }
  size_t Count() const { return listeners_.size(); }
  void Clear() { listeners_.clear(); }

 private:
  struct Entry {
    int token;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastToken_ = 0;
};
