#pragma once
// What the ad manager needs of the remote configuration: the fetched text of a key and a
// callback when a fetch completes. The remote-configuration manager publishes itself here
// when it is created (and clears it when destroyed).
#include <functional>
#include <string>

namespace API::RemoteConfig {

class RemoteConfigSource {
 public:
  static inline RemoteConfigSource* Ins = nullptr;
  virtual ~RemoteConfigSource() = default;
  // The fetched (or default) text of `key`; empty when the key is unknown.
  virtual std::string GetRemoteString(const std::string& key) const = 0;
  // Called on the main thread each time a fetch has completed.
  virtual void AddOnFetchComplete(std::function<void()> fn) = 0;
};

}  // namespace API::RemoteConfig
