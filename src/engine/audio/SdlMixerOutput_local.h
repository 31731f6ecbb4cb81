#pragma once
// Output through SDL_mixer: one mixer channel per voice; clips are converted to the
// device format once and kept while the clip lives.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace eng {

// Opens the default device, then SDL's dummy driver; null with *error when neither opens,
// null with *error empty when there is no device to open (no sound server, no playback
// device, no SDL_AUDIODRIVER): sounds are then silent without a mixer.
std::unique_ptr<AudioOutput> OpenSdlMixerOutput(std::string* error);

}  // namespace eng
