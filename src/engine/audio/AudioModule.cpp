#include "engine/audio/AudioModule.h"

#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/audio/SdlMixerOutput_local.h"
#include "engine/core/Json.h"
#include "engine/core/Modules.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace eng {

void RegisterAudioModule(World& world, AudioOptions options) {
  if (world.GetService<AudioSystem>()) return;
  std::unique_ptr<AudioOutput> out;
  if (!options.nullOutput && !world.platform().headless()) {
    std::string error;
    out = OpenSdlMixerOutput(&error);
    if (!out && !error.empty()) world.log().Warning("audio: no output device (" + error + "); sounds are silent this run");
  }
  if (!out) out = std::make_unique<NullAudioOutput>();
  world.log().Info(std::string("audio: output ") + out->name());
  // Nothing reads a clip's samples but an output that plays them: with the null output
  // (headless runs, or a window with no sound device) clips are read for their format and
  // length only, which is all the audio system keeps time by (5 MB of decoded sound less).
  const bool keepSamples = out->playsSound();
  AudioSystem* sys = world.Own(std::make_unique<AudioSystem>(std::move(out)));
  sys->SetMuted(options.mute);
  world.SetService<AudioSystem>(sys);
  world.AddSystem(Phase::Camera, "audio", [sys](World& w) { sys->Update(w.time().unscaledDeltaTime); });

  world.resources().RegisterLoader<AudioClip>([keepSamples](Resources& r, const std::string& path) -> std::shared_ptr<AudioClip> {
    auto file = r.ResolveFile(path, {".wav", ".ogg"});
    if (!file) return nullptr;
    std::string data = Resources::ReadContentFile(*file);
    std::vector<uint8_t> bytes(data.begin(), data.end());
    std::string error;
    auto clip = keepSamples ? AudioClip::Decode(bytes, path, &error) : AudioClip::ReadInfo(bytes, path, &error);
    if (!clip) throw ContentError(file->string() + ": " + error);
    return clip;
  });
  world.registry().Register<AudioSource>();
  world.registry().Register<AudioListener>();
}

void AddAudioModule(World& world, const ModuleOptions& options) {
  AudioOptions audio;
  audio.mute = options.mute;
  audio.nullOutput = options.nullAudioOutput;
  RegisterAudioModule(world, audio);
}

}  // namespace eng
