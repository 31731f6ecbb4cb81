#pragma once
// Music and sound effects. Effects and music tracks are addressed by id, an index into the
// clip lists authored on the component. Effects play on a pool of sources that grows when
// every source is busy; music plays on one looping source. The two on/off switches live in
// the preference store and act on the mixer's "SFXVol" / "MusicVol" parameters, so muted
// sounds keep playing, silently.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/api/PrefKeys.h"
#include "game/api/SoundIds.h"

namespace eng {
class AudioClip;
class AudioMixer;
class AudioSource;
class Transform;
class World;
}  // namespace eng

namespace API::Sound {

class SoundManager : public eng::Behaviour {
 public:
  static inline SoundManager* Ins = nullptr;

  // Preference keys of the two switches (1 = on).
  static constexpr const char* kSFXKey = PrefKeys::IsSFXOn;
  static constexpr const char* kMusicKey = PrefKeys::IsMusicOn;
  static constexpr float kOffVol = -80.0f;

  // The audio system's mixer, with the groups "Music" and "SFX".
  eng::AudioMixer* mainMix = nullptr;
  // Effect sources, created on demand and reused. A source hung under a node that is later
  // destroyed goes with it; such entries are dropped when the pool is next searched.
  std::vector<eng::Ref<eng::AudioSource>> sourcePool;
  std::vector<eng::Ref<eng::AudioSource>> pauseSource;
  eng::AudioSource* musicSource = nullptr;
  std::vector<std::shared_ptr<eng::AudioClip>> sfxClips;
  std::vector<std::shared_ptr<eng::AudioClip>> musicClips;
  float onSFXVol = 0.0f;     // dB
  float onMusicVol = -10.0f;  // dB

  bool IsMusicOn() const { return isMusicOn; }
  bool IsSFXOn() const { return isSFXOn; }

  // Plays effect `sfxId` flat or placed at `parent` (the manager when null) and returns its
  // source, so a looping effect can be stopped or paused by the caller. Null, with an
  // error in the log, for an id outside the list.
  eng::AudioSource* PlaySFX(int sfxId, bool is3DSFX = false, eng::Transform* parent = nullptr, bool IsLoop = false);
  void PlayButtonSFX();
  // PlaySFX after `delayTime` seconds of game time.
  void DelayPlaySFX(int sfxId, bool is3DSFX, float delayTime, eng::Transform* parent = nullptr, bool IsLoop = false);
  // Plays music `musicId` from its start, looping (restarts it when it is already playing).
  void ChangeBGM(int musicId);
  // The first idle source of the pool, or a new one.
  eng::AudioSource* GetAudioSource();
  void PauseAudioSource(eng::AudioSource* source);
  // Resumes a source paused through PauseAudioSource; anything else is left alone.
  void UnPauseAudioSource(eng::AudioSource* source);

  bool TurnOnOffSFX();
  bool TurnOnOffMusic();
  void TurnOnOffSFX(bool IsOn);
  void TurnOnOffMusic(bool IsOn);

  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine DelayPlayRoutine(int sfxId, bool is3DSFX, float delayTime, eng::Ref<eng::Transform> parent,
                                bool hadParent, bool IsLoop);
  void EnsureMusicSource();
  void ApplySFXVolume();
  void ApplyMusicVolume();
  const std::shared_ptr<eng::AudioClip>* Clip(const std::vector<std::shared_ptr<eng::AudioClip>>& list, int id,
                                              const char* what) const;

  bool isMusicOn = true;
  bool isSFXOn = true;
};

}  // namespace API::Sound

// Makes SoundManager creatable from scene files by its type name.
void RegisterGameSoundModule(eng::World& world);
