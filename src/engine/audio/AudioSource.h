#pragma once
// Plays a clip, flat (2D) or placed at its object (3D). A 3D source is heard at full
// volume up to minDistance from the listener and fades linearly to silence at
// maxDistance; spatialBlend mixes between the flat and the placed gain. Spread 0 pans a
// placed sound fully by its direction, 180 or more not at all.
//
// Time runs on the real clock (the time scale does not slow sounds). A source started
// during a frame counts its time from the next frame; a clip that is not looping stops
// when its time reaches its length, which frees the source (isPlaying() false).
// Disabling the source or its object stops it.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace eng {

class AudioClip;
class AudioSystem;

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  void Deserialize(const JsonNode& fields, LoadContext& ctx) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void set_clip(std::shared_ptr<AudioClip> c);
  bool loop() const { return loop_; }
  void set_loop(bool l);
  float volume() const { return volume_; }
  void set_volume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  bool mute() const { return mute_; }
  void set_mute(bool m) { mute_ = m; }
  bool playOnAwake = false;

  // 0: flat; 1: fully placed.
  float spatialBlend() const { return spatialBlend_; }
  void set_spatialBlend(float b) { spatialBlend_ = b < 0 ? 0 : (b > 1 ? 1 : b); }
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float spread = 0.0f;  // degrees

  // Mixer group by name ("SFX", "Music"); empty: the master.
  const std::string& outputGroup() const { return group_; }
  void set_outputGroup(const std::string& group);

  // Starts the clip from the beginning (restarts it when already playing).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Playing and not paused.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  double time() const { return time_; }
  // Gain the listener hears this frame (volume, mute, distance and mixer groups).
  float audibleGain() const { return gain_; }
  int voice() const { return voice_; }

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };
  AudioSystem* system();

  std::shared_ptr<AudioClip> clip_;
  std::string group_;
  int groupIndex_ = -1;
  bool groupResolved_ = false;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1.0f;
  float spatialBlend_ = 0.0f;
  State state_ = State::Stopped;
  double time_ = 0;
  bool startedThisFrame_ = false;
  float gain_ = 0, left_ = -1, right_ = -1;  // last gains sent to the output
  int voice_ = -1;
  AudioSystem* system_ = nullptr;
};

}  // namespace eng
