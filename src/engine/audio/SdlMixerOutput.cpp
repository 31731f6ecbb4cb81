#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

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

// SDL_mixer is opened when there is a device to play on, not linked: the library and the
// decoders it pulls in (some forty shared libraries, a MIDI synthesiser among them) cost
// every start-up their loading and relocation and stay mapped for the whole run, which a
// machine without sound never repays. The calls we make, looked up once; each is named once,
// its pointer taking the type SDL_mixer's header declares and its symbol being "Mix_" and
// the name.
#define HS_MIXER_CALLS(X) \
  X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(QuickLoad_RAW) X(FreeChunk) \
  X(PlayChannelTimed) X(HaltChannel) X(Pause) X(Resume) X(Volume) X(SetPanning)
struct MixerApi {
#define HS_MIXER_FIELD(name) decltype(&::Mix_##name) name;
  HS_MIXER_CALLS(HS_MIXER_FIELD)
#undef HS_MIXER_FIELD
};

// The library's calls, or null (with *error) when it is not installed or lacks one. The
// library stays loaded for the rest of the run once opened.
const MixerApi* LoadMixer(std::string* error) {
  static MixerApi api;
  static bool loaded = false;
  if (loaded) return &api;
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    if (error) *error = std::string("SDL_mixer cannot be loaded: ") + dlerror();
    return nullptr;
  }
  bool ok = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn && ok) {
      ok = false;
      if (error) *error = std::string("SDL_mixer lacks ") + name;
    }
  };
#define HS_MIXER_LOOKUP(name) get(api.name, "Mix_" #name);
  HS_MIXER_CALLS(HS_MIXER_LOOKUP)
#undef HS_MIXER_LOOKUP
#undef HS_MIXER_CALLS
  if (!ok) {
    dlclose(lib);
    return nullptr;
  }
  loaded = true;
  return &api;
}

class SdlMixerOutput final : public AudioOutput {
 public:
  SdlMixerOutput(const MixerApi& mix, int freq, Uint16 format, int channels, bool dummy)
      : mix_(mix), freq_(freq), format_(format), channels_(channels), dummy_(dummy) {}
  ~SdlMixerOutput() override {
    mix_.HaltChannel(-1);
    for (auto& [clip, e] : chunks_) mix_.FreeChunk(e.chunk);
    chunks_.clear();
    mix_.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return dummy_ ? "sdl-dummy" : "sdl-mixer"; }

  void Start(int voice, const std::shared_ptr<AudioClip>& clip, bool loop, double offset) override {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip, offset);
    if (!chunk) return;
    Ensure(voice);
    mix_.HaltChannel(voice);
    mix_.PlayChannelTimed(voice, chunk, loop ? -1 : 0, -1);
    ApplyGains(voice);
  }
  void Stop(int voice) override {
    if (voice < allocated_) mix_.HaltChannel(voice);
  }
  void SetPaused(int voice, bool paused) override {
    if (voice >= allocated_) return;
    if (paused) mix_.Pause(voice);
    else mix_.Resume(voice);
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
    mix_.AllocateChannels(allocated_);
    gains_.resize(static_cast<size_t>(allocated_), {1.0f, 1.0f});
  }

  void ApplyGains(int voice) {
    auto [l, r] = gains_[static_cast<size_t>(voice)];
    float g = std::max(l, r);
    mix_.Volume(voice, static_cast<int>(std::lround(std::clamp(g, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (g > 1e-6f) {
      mix_.SetPanning(voice, static_cast<Uint8>(std::lround(l / g * 255.0f)),
                     static_cast<Uint8>(std::lround(r / g * 255.0f)));
    }
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip, double offset) {
    // Forget clips that are gone (their channels have stopped long ago).
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired()) {
        mix_.FreeChunk(it->second.chunk);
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
      e.chunk = mix_.QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
      if (!e.chunk) return nullptr;
      it = chunks_.emplace(clip.get(), std::move(e)).first;
    }
    (void)offset;  // sources always start from the beginning
    return it->second.chunk;
  }

  const MixerApi& mix_;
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
// print its complaints to the terminal, and nobody would hear the mix. A driver chosen
// with SDL_AUDIODRIVER (the dummy one too) is always tried.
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

bool OpenDevice(const MixerApi& mix, std::string* error) {
  if (mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  if (error) *error = SDL_GetError();  // SDL_mixer reports through SDL's error
  return false;
}

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlMixerOutput(std::string* error) {
  if (error) error->clear();
  // Nothing to play on: no mixer, no audio thread, no converted copies of the clips.
  if (!SoundMayBeReachable()) return nullptr;
  const MixerApi* mix = LoadMixer(error);
  if (!mix) return nullptr;
  bool dummy = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenDevice(*mix, error)) {
    // A server or a card that would not open: SDL's dummy driver still takes the mix.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    if (!OpenDevice(*mix, error)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    dummy = true;
  }
  if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::string(driver) == "dummy") dummy = true;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  mix->QuerySpec(&freq, &format, &channels);
  mix->AllocateChannels(0);
  return std::make_unique<SdlMixerOutput>(*mix, freq, format, channels, dummy);
}

}  // namespace eng
