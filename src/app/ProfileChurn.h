#pragma once
// A developer workload for the crash harness (tools/reliability): every kind of profile
// write, in a deterministic loop, through the real profile manager and the real store.
//
// Step n (1, 2, 3 ...) performs one change picked and valued from n alone, so the profile
// after the first n steps is known (Model). With an acknowledgement log, the number n is
// appended to it only after the store reports every write of step n committed; a process
// killed at any moment therefore owes the log's last number and at most the one step after
// it, which may or may not have reached the disk.
//
// At start the churn checks the loaded profile against that promise, field by field (each
// field as after the acknowledged step, or as after the step in flight), prints
// "profile-churn: verified <fields> field(s) at change <n>" or one "profile-churn: LOST ..."
// line per field and quits with ExitCode::Failed, then continues from the next step.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace eng {
class World;
}

namespace app {

class ProfileChurn {
 public:
  // `ackLog` may be empty (no acknowledgements, no check at start).
  ProfileChurn(eng::World& world, std::string ackLog);
  ~ProfileChurn();
  // Called after every frame: waits for the profile to load, checks it once, then performs
  // `stepsPerFrame` steps.
  void OnFrame();

  // The profile's fields after steps 1..n of a fresh profile, as text by field name; a
  // field no step has set yet is absent. Sizes are the catalogue's row counts.
  struct Sizes {
    int skins = 0, hammers = 0, maps = 0, milestones = 0;
  };
  using Fields = std::map<std::string, std::string>;
  static Fields Model(uint64_t n, const Sizes& sizes);
  // The last complete number in an acknowledgement log (0 when there is none).
  static uint64_t LastAcknowledged(const std::string& ackLog);

  int stepsPerFrame = 16;

 private:
  bool Check(uint64_t acked);
  void Step(uint64_t n);
  bool Acknowledge(uint64_t n);

  eng::World& world_;
  std::string ackLog_;
  int ackFd_ = -1;
  bool started_ = false;
  uint64_t next_ = 1;
  Sizes sizes_;
};

}  // namespace app
