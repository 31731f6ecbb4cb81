/*
 * Puts the listener on the world's audio system list while it is enabled, and takes it off on
 * disable or destruction.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace eng {

AudioListener::~AudioListener() {
  // The world is asked for only when attached to an object.
  if (gameObject())
    if (auto* sys = world().GetService<AudioSystem>()) sys->RemoveListener(this);
}

void AudioListener::OnEnable() {
  if (auto* sys = world().GetService<AudioSystem>()) sys->AddListener(this);
}

void AudioListener::OnDisable() {
  if (auto* sys = world().GetService<AudioSystem>()) sys->RemoveListener(this);
}

}  // namespace eng
