/*
 * Runs matches as a state machine stepped by Update: wait for the profile, launch, play, end and,
 * in a soak, go home and launch again. Launch chooses map, side and seed and clears the previous
 * match's data; Play then handles one frame per update, and Finish turns what was gathered into a
 * summary and a replay. The frame index is the size of frames_, shared by recording, replay check
 * and trace, so a frame counts only once it is pushed. With everyMatch, Finish returns to the
 * launched stage and waits for whatever match begins next.
 */
#include "game/autoplay/AutoPlayerTolvik.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/World.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/input/UserInputTolvik.h"
#include "game/match/CollectItemControllerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameMatchControllerModule.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/ResultFlow.h"

namespace autoplay {
namespace {

// Mixes in eight bytes per value, low byte first by shifting, so the result does not depend on the
// machine's byte order. The order of Add calls matters: adding, dropping or moving a field changes
// the hashes, and replays recorded before stop matching.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  // Hashes the exact bits without any tolerance, so the smallest rounding difference in a position
  // counts as a divergence; even 0.0 and -0.0 differ.
  void Add(float f) { Add(uint64_t(std::bit_cast<uint32_t>(f))); }
  void Add(eng::Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
};

void AddCharacter(Fnv& f, const BaseCharacterControllerTolvik* c) {
  if (!c) {
    f.Add(uint64_t(0));
    return;
  }
  f.Add(c->transform()->position());
  // Bit 0 is dead, bit 1 playing, and the state starts at bit 2: alive, playing and in state 3
  // gives 0 + 2 + 12 = 14.
  f.Add(uint64_t(c->isDead) | uint64_t(c->isPlaying) << 1 | uint64_t(c->curState) << 2);
}

// The profile's win count of map `map`: a match won adds one.
int MapWins(int map) {
  // Without a profile, or for a map outside the list, the count is 0 rather than an error.
  auto* profile = DynamicDataManagerTolvik::Ins;
  if (!profile || map < 0 || size_t(map) >= profile->MapSaveData.size()) return 0;
  return profile->MapSaveData[size_t(map)].NumWin;
}

}  // namespace

uint64_t MatchStateHash(const GameManagerTolvik& gm, const PlayerControllerTolvik& player) {
  Fnv f;
  f.Add(uint64_t(gm.CurState));
  f.Add(uint64_t(uint32_t(gm.gameplayTime)));
  // Each int passes through uint32_t first, because a negative count widened directly would fill
  // the upper half and blot out its neighbour. With 2 items and 5 hiders the value is 5 * 2^32 +
  // 2.
  f.Add(uint64_t(uint32_t(gm.curCollectedItem)) | uint64_t(uint32_t(gm.curNumHiders)) << 32);
  f.Add(uint64_t(gm.collectItem.size()) | uint64_t(gm.openGate.size()) << 32);
  AddCharacter(f, &player);
  // The form has the low eight bits to itself, so its values must stay below 256 to keep clear of
  // the two flags.
  f.Add(uint64_t(player.form) | uint64_t(player.isAttack) << 8 | uint64_t(player.isJumping) << 9);
  for (const auto* h : gm.hiders) AddCharacter(f, h);
  for (const auto* s : gm.seekers) AddCharacter(f, s);
  return f.h;
}

namespace {

void TraceCharacter(std::string& out, char tag, const BaseCharacterControllerTolvik* c) {
  char buf[200];
  if (!c) {
    std::snprintf(buf, sizeof buf, " %c-", tag);
  } else {
    const eng::Vector3 p = c->transform()->position();
    const eng::Quaternion q = c->transform()->rotation();
    // Nine significant digits identify a float exactly, so two traces show any difference in
    // position. The rotation is only an aid for reading: MatchStateHash does not include it.
    std::snprintf(buf, sizeof buf, " %c(%.9g,%.9g,%.9g r%.6g,%.6g,%.6g,%.6g d%d p%d s%d)", tag, p.x, p.y, p.z, q.x, q.y,
                  q.z, q.w, int(c->isDead), int(c->isPlaying), int(c->curState));
  }
  out += buf;
}

}  // namespace

std::string MatchStateTrace(eng::World& world, long long index, const GameManagerTolvik& gm,
                            const PlayerControllerTolvik& player, uint64_t hash) {
  const eng::Time& t = world.time();
  eng::Random peek = world.random();  // a copy: reading it draws nothing from the world's
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "%lld frame=%lld t=%.9g ut=%.9g ft=%.9g dt=%.9g ts=%g rng=%016llx | gm=%d time=%d items=%d hiders=%d "
                "left=%zu gates=%zu | form=%d atk=%d jump=%d |",
                index, t.frameCount, t.time, t.unscaledTime, t.fixedTime, double(t.deltaTime), double(t.timeScale),
                static_cast<unsigned long long>(peek.NextU64()), int(gm.CurState), gm.gameplayTime, gm.curCollectedItem,
                gm.curNumHiders, gm.collectItem.size(), gm.openGate.size(), int(player.form), int(player.isAttack),
                int(player.isJumping));
  std::string out = buf;
  TraceCharacter(out, 'P', &player);
  for (const auto* h : gm.hiders) TraceCharacter(out, 'H', h);
  for (const auto* s : gm.seekers) TraceCharacter(out, 'S', s);
  std::snprintf(buf, sizeof buf, " | hash=%016llx", static_cast<unsigned long long>(hash));
  out += buf;
  return out;
}

void AutoPlayerTolvik::OnDestroy() {
  // The file stays open from one match to the next, since Play opens it only when trace_ is null;
  // a soak therefore writes all its matches into one file.
  if (trace_) std::fclose(trace_);
  trace_ = nullptr;
}

void AutoPlayerTolvik::Press(const AutoplayFrame& in, PlayerControllerTolvik& player, GameManagerTolvik& gm) {
  // Sent every time, even as a zero vector: that is what lets go of the pad. The drag below is
  // sent only when there is some.
  if (UserInputTolvik::UpdateMove) UserInputTolvik::UpdateMove({in.padX, in.padY});
  if ((in.dragX != 0 || in.dragY != 0) && UserInputTolvik::UpdateRotate) UserInputTolvik::UpdateRotate({in.dragX, in.dragY});
  const bool seeker = player.curTeam == Team::Seeker;
  // The HUD shows the attack button to seekers and the transform button to hiders only.
  if ((in.buttons & Attack) && seeker) player.Attack();
  // The side is checked here and not where the input is made, so a button bit of the other side is
  // ignored from a replay as well.
  if ((in.buttons & Disguise) && !seeker) player.Transform();
  if (in.buttons & Jump) player.Jump();
  if (in.buttons & SpeedBooster) player.OnUseSpeedBooster();
  if ((in.buttons & ShowHiderBooster) && seeker) gm.UseShowHiderBooster();
  if (in.buttons & CameraZoom) gm.ChangeCamView();
}

void AutoPlayerTolvik::LeaveAndContinue() {
  // What the result popup's home button does: leave the match for Home (with its music),
  // then close the match's popups.
  results::LeaveMatchForHome();
  if (auto* cm = API::UI::CanvasManager::Ins) {
    // Every opened entry of the match's screens, whatever opened it and however often.
    for (const char* name : {API::UI::UIConfigTolvik::Win, API::UI::UIConfigTolvik::Lose, API::UI::UIConfigTolvik::Gameplay})
      for (bool again = true; again;) {
        // Looks through all the layers again after each close, since the same screen may be listed
        // more than once. The loop ends when the loaded instance of this name is on no layer.
        again = false;
        for (const auto& layer : cm->OpenedUI)
          for (auto* ui : layer)
            if (auto it = cm->LoadedUI.find(name); it != cm->LoadedUI.end() && it->second == ui) again = true;
        if (again) cm->CloseUI(name);
      }
  }
  stage_ = Stage::AtHome;
  // From here endedAt_ times the stay at Home instead of the wait after the match.
  endedAt_ = world().time().unscaledTime;
}

// Only asks the world to quit and then returns, so callers must return straight after it.
void AutoPlayerTolvik::Fail(const std::string& why) {
  stage_ = Stage::Ended;
  world().Quit(eng::ExitCode::Failed, why);
}

void AutoPlayerTolvik::Launch() {
  // An autoplay match is an ordinary one: the tutorial's matches fix the side and pause
  // for hints a person has to read.
  curSeed_ = options.seed + uint64_t(played_);
  if (!options.everyMatch) {
    auto* profile = DynamicDataManagerTolvik::Ins;
    if (profile->TutorialStep() < TutorialSteps::Done) profile->SetTutorialStep(TutorialSteps::Done);
    if (options.cycle && cycleMaps_.empty() && StaticDataManagerTolvik::Ins && StaticDataManagerTolvik::Ins->MapData) {
      const auto& rows = StaticDataManagerTolvik::Ins->MapData->Data;
      // The list is built once and kept for the whole soak; rows with a negative price are left
      // out.
      for (size_t m = 0; m < rows.size(); ++m)
        if (rows[m].UnlockPrice >= 0) cycleMaps_.push_back(int(m));
    }
    curMap_ = options.map;
    curHider_ = options.hider;
    if (!cycleMaps_.empty()) {
      const auto at = std::find(cycleMaps_.begin(), cycleMaps_.end(), options.map);
      const size_t first = at == cycleMaps_.end() ? 0 : size_t(at - cycleMaps_.begin());
      // k counts map and side pairs, two to a map, hider on even numbers. With maps {0, 2, 5},
      // starting on map 2 as seeker, the second match has k = 1 * 2 + 1 + 1 = 4: entry 2, map 5,
      // as hider. A starting map that is not in the list counts as the first entry.
      const size_t k = first * 2 + (options.hider ? 0 : 1) + size_t(played_);
      curMap_ = cycleMaps_[(k / 2) % cycleMaps_.size()];
      curHider_ = k % 2 == 0;
    }
    // Later matches of a soak draw from their own seed as the first does from the world's.
    if (played_ > 0) world().random().Seed(curSeed_);
    StartMatchWhenReady(world(), curMap_, curHider_ ? Team::Hider : Team::Seeker);
  }
  brain_ = std::make_unique<AutoplayBrainTolvik>(curSeed_);
  frames_.clear();
  frameMs_.clear();
  huntItems_.clear();
  huntStarted_ = false;
  firstKill_ = -1;
  summary_.reset();
  stage_ = Stage::Launched;
}

void AutoPlayerTolvik::Update() {
  if (stage_ == Stage::Done) return;
  if (stage_ == Stage::AtHome) {
    if (world().time().unscaledTime - endedAt_ < options.homeWaitSeconds) return;
    const MatchSummary s = *summary_;
    if (options.onMatchLeft) options.onMatchLeft(s);
    // played_ already includes the match just left: with three matches, Launch runs at 1 and 2 and
    // not at 3.
    if (played_ < options.matches) Launch();
    else if (options.quitAtEnd) world().Quit();
    else stage_ = Stage::Done;
    return;
  }
  if (stage_ == Stage::WaitProfile) {
    if (DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded) Launch();
    return;
  }
  GameManagerTolvik* gm = GameManagerTolvik::Ins;
  PlayerControllerTolvik* player = PlayerControllerTolvik::Ins;
  // The stages that must run without a match, at Home or before the profile is loaded, are handled
  // above this return.
  if (!gm || !player) return;
  if (stage_ == Stage::Ended) {
    // Without a summary, as when Fail stops the first match midway, the stage stays here and adds
    // no second quit.
    if (world().time().unscaledTime - endedAt_ < options.endWaitSeconds || !summary_) return;
    if (options.matches > 1) LeaveAndContinue();  // a soak samples after leaving the last match too
    else if (options.quitAtEnd) world().Quit();
    return;
  }
  if (stage_ == Stage::Launched) {
    // The match proper begins when the player is set up for it.
    if (!(player->isPlaying && gm->CurState == GameState::Playing)) return;
    // Play follows in this same update, so frame 0 is the first one in which the match is seen
    // playing. With everyMatch the test above also holds back while the finished match still shows
    // its end state.
    stage_ = Stage::Playing;
    if (options.everyMatch) {
      options.map = gm->CurMapId();
      options.hider = gm->CurPlayerTeam() == Team::Hider;
    }
    startToken_ = gm->StartGame.Add([this] {
      huntStarted_ = true;
      huntStart_ = world().time().time;
      // Copied when the hunt starts, so that Finish can count the items switched off since,
      // whatever the match's own list holds by then.
      if (auto* m = GameManagerTolvik::Ins) huntItems_ = m->collectItem;
    });
    winsBefore_ = MapWins(curMap_);
    waitToken_ = gm->WaitCountDown.Add([this](int t) { prepLeft_ = t; });
    nextProgress_ = world().time().time;
  }
  Play(*gm, *player);
}

void AutoPlayerTolvik::Play(GameManagerTolvik& gm, PlayerControllerTolvik& player) {
  const size_t i = frames_.size();
  const auto now = std::chrono::steady_clock::now();
  // Frame 0 is skipped because lastFrame_ does not yet belong to this match.
  if (i > 0) frameMs_.push_back(std::chrono::duration<float, std::milli>(now - lastFrame_).count());
  lastFrame_ = now;
  // Taken before this frame's input is pressed, in recording and replay alike. A mismatch at frame
  // i therefore comes from something earlier than input i.
  const uint64_t hash = MatchStateHash(gm, player);
  if (!options.tracePath.empty()) {
    if (i == 0 && !trace_) {
      trace_ = std::fopen(options.tracePath.c_str(), "w");
      if (!trace_) {
        Fail("--replay-trace " + options.tracePath + ": the file cannot be written");
        return;
      }
    }
    if (trace_) {
      std::fprintf(trace_, "%s\n", MatchStateTrace(world(), static_cast<long long>(i), gm, player, hash).c_str());
      // Flushed line by line so that the file is complete up to the frame at which a run breaks
      // off.
      std::fflush(trace_);
    }
  }
  if (options.replay) {
    const auto& recorded = options.replay->frames;
    // Also guards the read of frames[i] further down.
    if (i >= recorded.size()) {
      Fail("replay: the match goes on after the replay's last frame (" + std::to_string(recorded.size()) + ")");
      return;
    }
    if (recorded[i].stateHash != hash) {
      Fail("replay diverged at frame " + std::to_string(i) + " of " + std::to_string(recorded.size()) +
           ": the match state differs from the recording");
      return;
    }
  }
  if (huntStarted_ && firstKill_ < 0)
    for (auto* h : gm.hiders)
      if (h && h->isDead) firstKill_ = world().time().time - huntStart_;

  if (gm.CurState == GameState::End) {
    // The closing frame carries an empty input and the final hash: a recording of 100 frames has
    // its match end at index 99.
    frames_.push_back({{}, hash});
    Finish(gm, player);
    return;
  }
  // A frozen match (a tutorial hint, the pause popup) is the script's: it answers the hint
  // with the control the hint teaches, and the pad is left to its touches.
  if (options.everyMatch && world().time().timeScale == 0) return;
  const AutoplayFrame input = options.replay ? options.replay->frames[i].input
                                             : brain_->Think(world(), player, gm, world().time().deltaTime, huntStarted_);
  frames_.push_back({input, hash});
  Press(input, player, gm);
  if (options.progress && world().time().time >= nextProgress_) {
    // Steps from the due time, not from now, so late frames do not add up: starting at 12 s with a
    // step of 5, lines fall due at 12, 17 and 22.
    nextProgress_ += options.progressEvery;
    Progress(gm);
  }
}

void AutoPlayerTolvik::Progress(const GameManagerTolvik& gm) const {
  const bool hider = gm.CurPlayerTeam() == Team::Hider;
  const char* phase = huntStarted_ ? "hunt" : "preparation";
  std::printf("autoplay: %-11s %3d s left  hiders in play %d/%d  %s %d/%d\n", phase,
              huntStarted_ ? gm.gameplayTime : prepLeft_, gm.curNumHiders,
              gm.numHiders, hider ? "items" : "kills", gm.curCollectedItem, gm.numCollectToWin);
  std::fflush(stdout);
}

void AutoPlayerTolvik::Finish(GameManagerTolvik& gm, PlayerControllerTolvik& player) {
  // Set before the checks below, so that a Fail among them can still put Ended in its place.
  stage_ = options.everyMatch ? Stage::Launched : Stage::Ended;
  ++played_;
  endedAt_ = world().time().unscaledTime;
  // Both callbacks hold this object and are added anew for each match, so they are removed here.
  gm.StartGame.Remove(startToken_);
  gm.WaitCountDown.Remove(waitToken_);
  Press({}, player, gm);  // let go of the pad
  MatchSummary s;
  s.map = curMap_;
  s.hider = curHider_;
  s.seed = curSeed_;
  // A win is what the match records as one (the player's pose may have changed since).
  s.win = MapWins(curMap_) > winsBefore_;
  s.playSeconds = huntStarted_ ? world().time().time - huntStart_ : 0;
  s.firstKillSeconds = firstKill_;
  for (auto* item : huntItems_)
    if (item && !item->gameObject()->activeSelf()) ++s.itemsCollected;
  // Takes the larger count for a hider: 4 items switched off and a counter of 5 give 5.
  if (curHider_) s.itemsCollected = std::max(s.itemsCollected, gm.curCollectedItem);
  for (auto* h : gm.hiders)
    if (h && h->isDead) ++s.hidersFound;
  // Hiders out of play who are not dead: 10 at the start, 4 left and 5 dead leave 1. Never below
  // 0.
  s.gateEscapes = std::max(0, gm.numHiders - gm.curNumHiders - s.hidersFound);
  s.seekers = gm.numSeekers;
  s.playerKills = curHider_ ? 0 : gm.curCollectedItem;
  s.frames = static_cast<long long>(frames_.size());
  if (!frameMs_.empty()) {
    std::vector<float> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (float ms : sorted) sum += ms;
    s.wallSeconds = sum / 1000.0;
    s.frameMsMean = sum / double(sorted.size());
    // The index is rounded down and kept inside the list: 250 times give 247.5, so entry 247 of 0
    // to 249.
    s.frameMsP99 = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    s.frameMsMax = sorted.back();
  }
  // Stored before the steps that can fail, so summary() has the result even then.
  summary_ = s;

  // Catches a match that ends too early; one that runs on too long is stopped in Play.
  if (options.replay && frames_.size() != options.replay->frames.size()) {
    Fail("replay: the match ended at frame " + std::to_string(frames_.size()) + ", the recording at frame " +
         std::to_string(options.replay->frames.size()));
    return;
  }
  if (!options.recordPath.empty()) {
    Replay r;
    r.gameVersion = std::string(GameVersion());
    r.seed = options.seed;
    r.map = options.map;
    r.hider = options.hider;
    r.frames = frames_;
    std::string error;
    if (!WriteReplayFile(options.recordPath, r, &error)) {
      Fail(error);
      return;
    }
  }
  if (options.json) {
    std::printf("%s\n", s.ToJson().c_str());
  } else {
    std::printf("autoplay: %s as %s on map %d after %.1f s of hunt: %d of %d hiders found, %d through a gate, %d items\n",
                s.win ? "won" : "lost", s.hider ? "hider" : "seeker", s.map, s.playSeconds, s.hidersFound, gm.numHiders,
                s.gateEscapes, s.itemsCollected);
    if (options.replay) std::printf("replay: all %zu frames matched the recording\n", frames_.size());
    if (!options.recordPath.empty()) std::printf("autoplay: replay written to %s (%zu frames)\n", options.recordPath.c_str(), frames_.size());
  }
  std::fflush(stdout);
  if (options.everyMatch) AwaitNextMatch();
}

void AutoPlayerTolvik::AwaitNextMatch() {
  frames_.clear();
  huntItems_.clear();
  huntStarted_ = false;
  firstKill_ = -1;
  prepLeft_ = 0;
  // The brain's seed and options.seed move up together: after a match with 7, both are 8. This
  // must come after the replay is written, which stores options.seed.
  brain_ = std::make_unique<AutoplayBrainTolvik>(options.seed + 1);
  options.seed += 1;
}

AutoPlayerTolvik* StartAutoplay(eng::World& world, AutoplayOptions options) {
  eng::GameObject* go = world.CreateGameObject("Autoplay");
  world.DontDestroyOnLoad(go);
  auto* a = go->AddComponent<AutoPlayerTolvik>();
  // The options arrive only after the component has been added, so it must not read them before
  // its first Update.
  a->options = std::move(options);
  return a;
}

}  // namespace autoplay
