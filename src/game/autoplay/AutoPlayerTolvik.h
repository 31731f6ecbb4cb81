#pragma once
// Plays the player's side of one match without a person: starts the match (marking the
// tutorial done first, so an autoplay match is always an ordinary one), then every frame
// takes the inputs of the autoplay brain, or of a replay, and presses them the way a
// person's hands would: the pad vector goes to the player through the touch input's move
// callback, the drag to the camera through its rotate callback, and each button makes the
// call its HUD button makes (boosters without the rewarded video).
//
// While the match runs it can print its progress, record the inputs with a hash of the
// match state of every frame, or check a replay's hashes frame by frame. When the match
// ends it prints the result (a line of text, or MatchSummary's JSON) and, with quitAtEnd,
// quits the run: at once headless, after endWaitSeconds in a window so the result shows.
// A replay that diverges, or ends early or late, quits with ExitCode::Failed naming the
// frame.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/autoplay/AutoplayBrainTolvik.h"
#include "game/autoplay/MatchSummary.h"
#include "game/autoplay/ReplayFile.h"

class GameManagerTolvik;
class PlayerControllerTolvik;
class CollectItemControllerTolvik;

namespace autoplay {

struct AutoplayOptions {
  int map = 0;
  bool hider = true;
  uint64_t seed = 1;
  bool progress = false;      // a progress line every progressEvery seconds of play
  double progressEvery = 5;
  bool json = false;          // the result as MatchSummary JSON instead of text
  bool quitAtEnd = true;
  double endWaitSeconds = 0;  // game seconds between the end and quitting
  std::string recordPath;     // write the match's replay here at the end
  std::optional<Replay> replay;  // play these inputs instead of the brain's, checking hashes
  // A developer's aid for a replay that diverges: one line of text per frame with the parts
  // the state hash is made of (and the clocks and the random generator beside them), so that
  // two runs' files can be compared line by line to see which part differs first.
  std::string tracePath;
  // Several matches one after another in this process (a soak): after each one the match
  // is left as the result popup's home button leaves it, and the next begins with the seed
  // one higher. With cycle, the matches go round every playable map, hider then seeker,
  // starting at `map`.
  int matches = 1;
  bool cycle = false;
  // Seconds spent at Home after leaving a match, before onMatchLeft and the next match (the
  // effects and sounds of the match's end die away meanwhile).
  double homeWaitSeconds = 0;
  // Called once each match has been left (the game back at Home), with its summary.
  std::function<void(const MatchSummary&)> onMatchLeft;
  // Plays every match that begins, one after another, as it comes: the profile's tutorial
  // is left as it is and no match is started here (a UI script picks the maps and answers
  // the screens); the side is the one the match gives the player. While the match is
  // frozen (a hint, the pause popup) nothing is pressed: the script does what the hint
  // asks. map, hider and the quitting above do not apply.
  bool everyMatch = false;
};

// A hash of what a match is: the clock, the counters, and where every character is and
// whether it lives. Equal runs give equal hashes frame by frame.
uint64_t MatchStateHash(const GameManagerTolvik& gm, const PlayerControllerTolvik& player);

// The trace line of frame `index`: the world's clocks and the next number the world's random
// generator would give, then what MatchStateHash reads, part by part, with `hash` (that
// frame's MatchStateHash) at the end.
std::string MatchStateTrace(eng::World& world, long long index, const GameManagerTolvik& gm,
                            const PlayerControllerTolvik& player, uint64_t hash);

class AutoPlayerTolvik : public eng::Behaviour {
 public:
  AutoplayOptions options;

  // Set once the match ended.
  const std::optional<MatchSummary>& summary() const { return summary_; }
  long long framesPlayed() const { return static_cast<long long>(frames_.size()); }

  // Presses `frame`'s inputs for `player` in `gm`'s match.
  static void Press(const AutoplayFrame& frame, PlayerControllerTolvik& player, GameManagerTolvik& gm);

 protected:
  void Update() override;

 private:
  enum class Stage { WaitProfile, Launched, Playing, Ended, AtHome, Done };
  void Launch();
  void Play(GameManagerTolvik& gm, PlayerControllerTolvik& player);
  void Finish(GameManagerTolvik& gm, PlayerControllerTolvik& player);
  void Progress(const GameManagerTolvik& gm) const;
  // Forgets the match that ended, for the next one (everyMatch).
  void AwaitNextMatch();
  void Fail(const std::string& why);
  void LeaveAndContinue();

  Stage stage_ = Stage::WaitProfile;
  int played_ = 0;            // matches finished
  std::vector<int> cycleMaps_;  // the playable maps, with cycle
  int curMap_ = 0;
  bool curHider_ = true;
  uint64_t curSeed_ = 0;
  std::unique_ptr<AutoplayBrainTolvik> brain_;
  std::vector<ReplayFrame> frames_;
  std::vector<CollectItemControllerTolvik*> huntItems_;
  bool huntStarted_ = false;
  double huntStart_ = 0;
  double firstKill_ = -1;
  double nextProgress_ = 0;
  double endedAt_ = 0;
  int startToken_ = 0, waitToken_ = 0;
  int prepLeft_ = 0;
  int winsBefore_ = 0;  // the profile's wins on this map when the match began
  std::optional<MatchSummary> summary_;
  // Wall-clock milliseconds between this component's updates: one whole frame each.
  std::vector<float> frameMs_;
  std::chrono::steady_clock::time_point lastFrame_;
  std::FILE* trace_ = nullptr;  // options.tracePath, open while a match plays
  void OnDestroy() override;
};

// Creates the autoplay object (kept across scene loads) with `options`.
AutoPlayerTolvik* StartAutoplay(eng::World& world, AutoplayOptions options);

}  // namespace autoplay
