#pragma once
// An output that plays nothing but remembers what each voice was told, for headless runs
// and tests.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace eng {

class NullAudioOutput : public AudioOutput {
 public:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float left = 0, right = 0;
    int starts = 0;
  };
  const char* name() const override { return "null"; }
  bool playsSound() const override { return false; }
  void Start(int voice, const std::shared_ptr<AudioClip>& clip, bool loop, double) override {
    Voice& v = voices_[voice];
    v.clip = clip;
    v.playing = true;
    v.paused = false;
    v.loop = loop;
    ++v.starts;
  }
  void Stop(int voice) override {
    Voice& v = voices_[voice];
    v.playing = false;
    v.paused = false;
  }
  void SetPaused(int voice, bool paused) override { voices_[voice].paused = paused; }
  void SetGains(int voice, float left, float right) override {
    voices_[voice].left = left;
    voices_[voice].right = right;
  }
  // What a voice was last told (a default Voice when never used).
  Voice voice(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? Voice{} : it->second;
  }

 private:
  std::map<int, Voice> voices_;
};

}  // namespace eng
