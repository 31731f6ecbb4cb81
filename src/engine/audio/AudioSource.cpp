/*
 * Holds one sound's settings and play state, and passes starts, stops and pauses on to the audio
 * system, which advances the time and works out the gains. The source registers the first time it
 * needs the system and finds one, receives its voice then, and gives it back on destruction.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace eng {

// The pointer is null if the source never registered, or if the system went first and cleared it.
AudioSource::~AudioSource() {
  if (system_) system_->Unregister(this);
}

AudioSystem* AudioSource::system() {
  if (!system_ && gameObject()) {
    system_ = world().GetService<AudioSystem>();
    if (system_) voice_ = system_->Register(this);
  }
  return system_;
}

// Fields left out keep their present values. Volume and blend go through their setters to be
// clamped to 0 … 1.
void AudioSource::Deserialize(const JsonNode& f, LoadContext& ctx) {
  if (f.Has("clip") && !f["clip"].IsNull()) {
    std::string path = f["clip"].AsString();
    clip_ = ctx.resources().Load<AudioClip>(path);
    if (!clip_) f["clip"].Fail("an audio clip (WAV or OGG) at \"" + path + "\"");
  }
  loop_ = f.GetBool("loop", loop_);
  set_volume(f.GetFloat("volume", volume_));
  mute_ = f.GetBool("mute", mute_);
  playOnAwake = f.GetBool("playOnAwake", playOnAwake);
  set_spatialBlend(f.GetFloat("spatialBlend", spatialBlend_));
  minDistance = f.GetFloat("minDistance", minDistance);
  maxDistance = f.GetFloat("maxDistance", maxDistance);
  spread = f.GetFloat("spread", spread);
  set_outputGroup(f.GetString("output", group_));
}

void AudioSource::Awake() { system(); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::set_clip(std::shared_ptr<AudioClip> c) {
  // Like swapping the tape: what was playing stops.
  if (c != clip_ && state_ != State::Stopped) Stop();
  clip_ = std::move(c);
}

void AudioSource::set_loop(bool l) { loop_ = l; }

void AudioSource::set_outputGroup(const std::string& group) {
  group_ = group;
  // Makes the next gain refresh look the name up again.
  groupResolved_ = false;
}

void AudioSource::Play() {
  AudioSystem* sys = system();
  // A call that cannot play also ends whatever was playing.
  if (!clip_ || !sys || !isActiveAndEnabled()) {
    Stop();
    return;
  }
  state_ = State::Playing;
  time_ = 0;
  // Makes the next Update skip its time step, which covers time before this start.
  startedThisFrame_ = true;
  sys->StartVoice(this);
}

void AudioSource::Stop() {
  // Repeated stops, such as disabling an idle source, send nothing to the output.
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  time_ = 0;
  if (system_) system_->StopVoice(this);
}

// Keeps the time, so UnPause carries on from the same place; Play would begin again at zero.
void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  if (system_) system_->PauseVoice(this, true);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (system_) system_->PauseVoice(this, false);
}

}  // namespace eng
