#pragma once
// Drives the UI as a player would, for tests and for `hideseek --script FILE`.
//
// A script is one step per line ('#' starts a comment; arguments with spaces in quotes):
//   tap PATH                       press and release on the centre of the control
//   type PATH "text" [submit]      tap the field, type the text (then Return with submit)
//   drag PATH DX DY [SECONDS]      press on the control and move by (DX, DY) pixels; PATH
//                                  may also be an area without graphics that the game
//                                  reads touches from (a touch pad), if nothing covers it
//   key KEY [SECONDS]              hold a key (a letter, Space, Return, Escape, Up, Down,
//                                  Left, Right, Mouse1) for at least a frame or SECONDS
//   focus PATH [KEY]               press KEY (default Tab; or Up, Down, Left, Right) until the
//                                  keyboard focus is on the control, as a player moves the
//                                  focus ring; fails when it comes round without reaching it
//   wait SECONDS                   real (unscaled) seconds
//   wait-visible PATH [TIMEOUT]    until the control shows (default 5 s)
//   wait-text PATH "text" [TIMEOUT] until the control's text (as assert-text reads it) is
//                                  "text" (default 5 s)
//   screenshot FILE                the last drawn frame as PNG
//   assert-visible PATH
//   assert-hidden PATH
//   assert-text PATH "text"        the control's (or its first child's) text or field text
// PATH is an object path from a root object: "MenuCanvas/DemoMenu/Panel/PlayButton";
// "PATH1|PATH2" names whichever of them is active (the first when both or neither are), for
// a step that may meet either of two screens (a match that ends in a win or a loss).
// Touches go through the Input service when there is one (else straight to the event
// system), so they take exactly the route a finger does.
//
// Run it frame by frame (Tick after each frame, from the main loop's onFrame) or all at
// once (Run with a function that steps one frame). A failure names the step and lists the
// visible controls.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class World;
class GameObject;

struct UiStep {
  std::string action;
  std::vector<std::string> args;
  int line = 0;
  std::string source;  // the line as written
};

class UiDriver {
 public:
  enum class Status { Running, Passed, Failed };

  explicit UiDriver(World& world);

  // Parses a script. False with *error ("script.txt:3: ...") on a bad line.
  static bool Parse(const std::string& text, const std::string& name, std::vector<UiStep>* out, std::string* error);
  // A script is a regular file of at most kMaxScriptBytes with at least one step.
  static constexpr size_t kMaxScriptBytes = size_t(1) << 20;
  bool LoadFile(const std::string& path, std::string* error);
  void SetSteps(std::vector<UiStep> steps);
  void AddStep(const std::string& line);  // one script line; throws std::invalid_argument

  // Advances the script by one frame's worth of work; call once after every frame.
  Status Tick();
  // Runs to the end, calling stepFrame between ticks. True when every step passed.
  bool Run(const std::function<void()>& stepFrame, double maxSeconds = 120);
  Status status() const { return status_; }
  // "step 2 (line 4: tap A/B): ..." followed by the visible controls; empty when passing.
  const std::string& failure() const { return failure_; }
  int failedStep() const { return failedStep_; }

  // Visible controls as "path" or "path \"text\"" lines, in drawing order.
  std::vector<std::string> VisibleControls() const;
  // The object at a path (null when none); active objects win over inactive ones.
  static GameObject* FindByPath(World& world, const std::string& path);
  static std::string PathOf(const GameObject* go);

 private:
  bool Fail(const std::string& why);
  bool StartStep();
  bool ContinueStep();
  // The centre of the control at `path`, which must take a touch there; with `freeAreaOk` also
  // a point where no part of the UI takes the touch (an area the game reads itself).
  bool TargetPoint(const std::string& path, Vector2* out, bool freeAreaOk = false);
  void Down(Vector2 p);
  void Move(Vector2 p);
  void Up(Vector2 p);
  double Now() const;

  World& world_;
  std::vector<UiStep> steps_;
  size_t index_ = 0;
  bool started_ = false;
  int phase_ = 0;
  double t0_ = 0;
  Vector2 from_, to_;
  double duration_ = 0;
  int keyCode_ = 0;  // the key held by a "key" step
  int presses_ = 0;  // the keys a "focus" step has pressed
  Status status_ = Status::Running;
  std::string failure_;
  int failedStep_ = -1;
  int finger_ = 7;
};

}  // namespace eng
