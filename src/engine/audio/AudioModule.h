#pragma once
// Adds audio to a world: the AudioSystem service (stepped in Phase::Camera, after the
// camera rig, so the listener is where the camera ended up), the clip loader (WAV, OGG)
// and the component types AudioSource and AudioListener.
namespace eng {

class World;

struct AudioOptions {
  // Use the null output even with a window (tests, --mute runs that want no device).
  bool nullOutput = false;
  // Keep the device but silence everything.
  bool mute = false;
};

// Headless platforms always get the null output; otherwise SDL_mixer is tried and the
// null output taken (with a warning in the log) when no device opens.
void RegisterAudioModule(World& world, AudioOptions options = {});

struct ModuleOptions;
// The module list's entry: the audio options from the program's start-up options.
void AddAudioModule(World& world, const ModuleOptions& options);

}  // namespace eng
