#pragma once
// Where the audio system sends sound. The system decides what plays and keeps every
// source's clock itself; an output only renders it. Voices are small integers, one per
// audio source.
#include <memory>

namespace eng {

class AudioClip;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  // False for an output that renders nothing: clips then need no samples.
  virtual bool playsSound() const { return true; }
  // Plays `clip` on `voice` from `offset` seconds, replacing whatever the voice played.
  virtual void Start(int voice, const std::shared_ptr<AudioClip>& clip, bool loop, double offset) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  // Linear gains of the left and right channel (0 … 1), mixer groups included.
  virtual void SetGains(int voice, float left, float right) = 0;
};

}  // namespace eng
