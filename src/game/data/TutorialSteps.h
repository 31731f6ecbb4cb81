#pragma once
// The tutorial's progress, as the profile keeps it (TutorialStep, stored under "Tutorial"),
// and the hint ids of the tutorial overlay (the "Tutorial" screen's init parameter). The
// first match teaches the hider, the second the seeker; every opener of a hint and the
// overlay's turn-off each advance the step by one.
namespace TutorialSteps {

inline constexpr int FirstStart = 0;    // a new profile; the home screen moves it on
inline constexpr int HiderMatch = 1;    // the first match: the player is a hider, one seeker bot fewer
inline constexpr int MoveHint = 2;      // the move hint is up; moving turns it off
inline constexpr int MoveHintDone = 3;  // the disguise hint follows 3 s later
inline constexpr int DisguiseHint = 4;  // the disguise hint is up; transforming turns it off
inline constexpr int SeekerMatch = 5;   // the second match: the player is a seeker, one hider bot fewer
inline constexpr int SmashHint = 6;     // the smash hint is up (a hider bot came in reach)
inline constexpr int HeartHint = 7;     // the power-up pickup carries its marker until taken
inline constexpr int Done = 8;

// Whether the matches of this step still show the first sky box only.
inline constexpr bool UsesFirstSkyOnly(int step) { return step <= MoveHint; }
// Whether a set-up at this step turns the match into the seeker tutorial: the hider
// tutorial was begun but its match was not played to the end.
inline constexpr bool BecomesSeekerMatch(int step) { return step >= MoveHint && step <= DisguiseHint; }
// Whether the collectible item and gate markers still show.
inline constexpr bool ShowsItemMarkers(int step) { return step <= SeekerMatch; }

// What a step advance writes to the diagnostic log.
inline constexpr const char* AddStepLog = "AddTutorialStep";

}  // namespace TutorialSteps

// The tutorial overlay's hints.
namespace TutorialHint {
inline constexpr int Move = 0;
inline constexpr int Disguise = 1;
inline constexpr int Smash = 2;
}  // namespace TutorialHint
