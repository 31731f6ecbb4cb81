/*
 * Tracks the registered sources and enabled listeners, hands out voice numbers, and drives the
 * output. Sources call in to start, stop or pause their voice, while Update moves the clocks, ends
 * finished clips and refreshes gains. It holds plain pointers to sources and listeners, so each
 * must take itself off before it dies.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"

namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

AudioSystem::~AudioSystem() {
  // Sources that outlive the system must not call back into it from their destructors.
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

int AudioSystem::Register(AudioSource* s) {
  sources_.push_back(s);
  // Reuses the voice freed last, so numbers stay small.
  if (!freeVoices_.empty()) {
    int v = freeVoices_.back();
    freeVoices_.pop_back();
    return v;
  }
  return nextVoice_++;
}

void AudioSystem::Unregister(AudioSource* s) {
  auto it = std::find(sources_.begin(), sources_.end(), s);
  if (it == sources_.end()) return;
  sources_.erase(it);
  if (s->voice_ >= 0) {
    output_->Stop(s->voice_);
    freeVoices_.push_back(s->voice_);
  }
}

void AudioSystem::AddListener(AudioListener* l) {
  // Removing first avoids duplicates and moves the listener to the back, where listener() looks.
  RemoveListener(l);
  listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

size_t AudioSystem::playingCount() const {
  return static_cast<size_t>(std::count_if(sources_.begin(), sources_.end(), [](AudioSource* s) { return s->isPlaying(); }));
}

void AudioSystem::StartVoice(AudioSource* s) {
  // Gains are forced out before the start, so the clip does not begin at levels left on the voice.
  RefreshGains(s, true);
  output_->Start(s->voice_, s->clip_, s->loop_, 0.0);
}

void AudioSystem::StopVoice(AudioSource* s) { output_->Stop(s->voice_); }

void AudioSystem::PauseVoice(AudioSource* s, bool paused) { output_->SetPaused(s->voice_, paused); }

void AudioSystem::RefreshGains(AudioSource* s, bool force) {
  if (!s->groupResolved_) {
    s->groupIndex_ = mixer_.FindGroup(s->group_);
    s->groupResolved_ = true;
  }
  float gain = (s->mute_ || muted_) ? 0.0f : s->volume_ * mixer_.GroupGain(s->groupIndex_);
  float pan = 0.0f;
  float blend = s->spatialBlend_;
  if (blend > 0.0f && gain > 0.0f) {
    Vector3 ear{0, 0, 0}, right{1, 0, 0};
    if (AudioListener* l = listener()) {
      ear = l->transform()->position();
      right = l->transform()->right();
    }
    Vector3 to = s->transform()->position() - ear;
    float d = to.magnitude();
    // Keeps hi from falling below lo. If they are equal, one of the first two branches is taken
    // and the division by zero is never reached.
    float lo = std::max(0.0f, s->minDistance), hi = std::max(lo, s->maxDistance);
    float att;
    if (d <= lo) att = 1.0f;
    else if (d >= hi) att = 0.0f;
    else att = 1.0f - (d - lo) / (hi - lo);
    // With distances 1 and 11, a source 6 away has att 0.5; at blend 0.5 the gain is multiplied by
    // 0.75.
    gain *= (1.0f - blend) + blend * att;
    // At the listener's own position there is no direction to divide out, so the pan stays
    // centred.
    if (d > 1e-4f) {
      float width = std::clamp(1.0f - s->spread / 180.0f, 0.0f, 1.0f);
      pan = blend * width * Vector3::Dot(to / d, right);
    }
  }
  s->gain_ = gain;
  // Panning only lowers the far side: pan 0.5 halves the left and leaves the right at full gain.
  float left = gain * std::min(1.0f, 1.0f - pan), rightGain = gain * std::min(1.0f, 1.0f + pan);
  // Changes too small to matter are not sent, unless forced.
  if (force || std::fabs(left - s->left_) > 1e-4f || std::fabs(rightGain - s->right_) > 1e-4f) {
    s->left_ = left;
    s->right_ = rightGain;
    output_->SetGains(s->voice_, left, rightGain);
  }
}

void AudioSystem::Update(double dt) {
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i];
    if (s->state_ == AudioSource::State::Stopped) continue;
    if (s->state_ == AudioSource::State::Playing) {
      if (s->startedThisFrame_) {
        s->startedThisFrame_ = false;
      } else {
        s->time_ += dt;
        double len = s->clip_ ? s->clip_->length() : 0.0;
        // The small tolerance absorbs rounding from adding up frame times.
        if (s->time_ >= len - 1e-9) {
          if (s->loop_ && len > 0) {
            // Keeps the overshoot so the loop stays in time: 2.1 s into a 2 s clip becomes 0.1 s.
            s->time_ = std::fmod(s->time_, len);
          } else {
            s->state_ = AudioSource::State::Stopped;
            s->time_ = 0;
            output_->Stop(s->voice_);
            continue;
          }
        }
      }
    }
    // Paused sources get here too: their clock stands still but their gains keep following the
    // listener and mixer.
    RefreshGains(s, false);
  }
}

}  // namespace eng
