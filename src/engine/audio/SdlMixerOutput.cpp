#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerOutput_local.h"

namespace eng {
namespace {

class SdlMixerOutput final : public AudioOutput {
 public:
  SdlMixerOutput(int freq, Uint16 format, int channels, bool dummy)
      : freq_(freq), format_(format), channels_(channels), dummy_(dummy) {}
  ~SdlMixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, e] : chunks_) Mix_FreeChunk(e.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return dummy_ ? "sdl-dummy" : "sdl-mixer"; }

  void Start(int voice, const std::shared_ptr<AudioClip>& clip, bool loop, double offset) override {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip, offset);
    if (!chunk) return;
    Ensure(voice);
    Mix_HaltChannel(voice);
    Mix_PlayChannel(voice, chunk, loop ? -1 : 0);
    ApplyGains(voice);
  }
  void Stop(int voice) override {
    if (voice < allocated_) Mix_HaltChannel(voice);
  }
  void SetPaused(int voice, bool paused) override {
    if (voice >= allocated_) return;
    if (paused) Mix_Pause(voice);
    else Mix_Resume(voice);
  }
  void SetGains(int voice, float left, float right) override {
    Ensure(voice);
    gains_[static_cast<size_t>(voice)] = {left, right};
    ApplyGains(voice);
  }

 private:
  struct Entry {
    std::weak_ptr<AudioClip> clip;
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
  };

  void Ensure(int voice) {
    if (voice < allocated_) return;
    allocated_ = std::max(voice + 1, allocated_ * 2);
    Mix_AllocateChannels(allocated_);
    gains_.resize(static_cast<size_t>(allocated_), {1.0f, 1.0f});
  }

  void ApplyGains(int voice) {
    auto [l, r] = gains_[static_cast<size_t>(voice)];
    float g = std::max(l, r);
    Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(g, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (g > 1e-6f) {
      Mix_SetPanning(voice, static_cast<Uint8>(std::lround(l / g * 255.0f)),
                     static_cast<Uint8>(std::lround(r / g * 255.0f)));
    }
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip, double offset) {
    // Forget clips that are gone (their channels have stopped long ago).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired()) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
    auto it = chunks_.find(clip.get());
    if (it == chunks_.end()) {
      Entry e;
      e.clip = clip;
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format_,
                            static_cast<Uint8>(channels_), freq_) < 0)
        return nullptr;
      size_t bytes = clip->samples.size() * sizeof(int16_t);
      cvt.len = static_cast<int>(bytes);
      e.pcm.resize(std::max<size_t>(1, bytes * static_cast<size_t>(std::max(1, cvt.len_mult))));
      std::copy_n(reinterpret_cast<const Uint8*>(clip->samples.data()), bytes, e.pcm.data());
      cvt.buf = e.pcm.data();
      if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
      e.pcm.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
      e.chunk = Mix_QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
      if (!e.chunk) return nullptr;
      it = chunks_.emplace(clip.get(), std::move(e)).first;
    }
    (void)offset;  // sources always start from the beginning
    return it->second.chunk;
  }

  int freq_;
  Uint16 format_;
  int channels_;
  bool dummy_;
  int allocated_ = 0;
  std::vector<std::pair<float, float>> gains_;
  std::unordered_map<const AudioClip*, Entry> chunks_;
};

// Whether a real device can be there at all: a sound server's socket or an ALSA playback
// device. Without either, probing the drivers only costs time and makes the sound library
// print its complaints to the terminal, so the output goes straight to the dummy driver.
// A driver chosen with SDL_AUDIODRIVER is always tried.
bool SoundMayBeReachable() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
    if (fs::exists(fs::path(rt) / "pulse" / "native", ec) || fs::exists(fs::path(rt) / "pipewire-0", ec)) return true;
  }
  if (fs::exists("/run/pulse/native", ec)) return true;
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("pcmC", 0) == 0) return true;
  return false;
}

bool OpenDevice(std::string* error) {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  if (error) *error = Mix_GetError();
  return false;
}

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlMixerOutput(std::string* error) {
  bool dummy = false;
  if (!SoundMayBeReachable()) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenDevice(error)) {
    // No sound card (a server, a container): SDL's dummy driver still takes the mix.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    if (!OpenDevice(error)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    dummy = true;
  }
  if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::string(driver) == "dummy") dummy = true;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  Mix_AllocateChannels(0);
  return std::make_unique<SdlMixerOutput>(freq, format, channels, dummy);
}

}  // namespace eng
