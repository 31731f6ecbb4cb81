#pragma once
// The animation state a character asks its model for; the model's state machine has a
// state and a trigger of the same name for each ("Idle", "Run", "Win", "Die").
enum class AnimGenericState { Idle = 0, Run = 1, Win = 2, Die = 3 };

inline const char* AnimGenericStateName(AnimGenericState s) {
  switch (s) {
    case AnimGenericState::Idle: return "Idle";
    case AnimGenericState::Run: return "Run";
    case AnimGenericState::Win: return "Win";
    case AnimGenericState::Die: return "Die";
  }
  return "Idle";
}
