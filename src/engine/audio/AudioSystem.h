#pragma once
// The world's audio: the mixer, the listener, every audio source and the output they play
// on. Stepped once per frame (after the camera has moved, so the listener is current);
// it advances each playing source's clock by the frame's real time, stops finished clips
// and sends every source's gains to the output.
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace eng {

class AudioListener;
class AudioSource;
class Log;

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioOutput> output);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioMixer& mixer() { return mixer_; }
  AudioOutput& output() { return *output_; }
  // Silences everything (the --mute flag); sources keep playing and counting.
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  void Update(double unscaledDelta);

  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  size_t sourceCount() const { return sources_.size(); }
  size_t playingCount() const;

  // For sources and listeners.
  int Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void AddListener(AudioListener* l);
  void RemoveListener(AudioListener* l);
  void StartVoice(AudioSource* s);
  void StopVoice(AudioSource* s);
  void PauseVoice(AudioSource* s, bool paused);

 private:
  void RefreshGains(AudioSource* s, bool force);
  std::unique_ptr<AudioOutput> output_;
  AudioMixer mixer_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<int> freeVoices_;
  int nextVoice_ = 0;
  bool muted_ = false;
};

}  // namespace eng
