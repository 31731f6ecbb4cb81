/*
 * Plays effects through a pool of reusable audio sources and music through one separate source. An
 * effect id is looked up in the authored clip list, a free source is taken or created, set flat or
 * placed, hung under a node and started. The on/off switches work on the mixer's two volume
 * parameters, not on the sources, and are kept in the preferences. Awake claims the shared
 * instance and finds the mixer; Start then reads the stored switches and applies them.
 */
#include "game/api/SoundManager.h"

#include <algorithm>

#include "game/api/ServiceInstance.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"

namespace API::Sound {

namespace {

// Flat: heard the same everywhere. Placed: fades linearly to silence 30 units away.
void SetFlat(eng::AudioSource* s) {
  s->maxDistance = 500.0f;
  s->set_spatialBlend(0.0f);
  s->spread = 0.0f;
}

// Sets the same three properties as SetFlat, so a source reused from the pool carries nothing over
// from its last mode.
void SetPlaced(eng::AudioSource* s) {
  s->maxDistance = 30.0f;
  s->set_spatialBlend(1.0f);
  s->spread = 360.0f;
}

// The local position is reset even when the parent is unchanged, so the source sits exactly on the
// node it is heard from.
void HangUnder(eng::AudioSource* s, eng::Transform* parent) {
  eng::Transform* t = s->transform();
  if (t->parent() != parent) t->SetParent(parent, false);
  t->SetLocalPosition({0, 0, 0});
}

// A null list gives an empty one, and a null item gives an empty slot without an error. A path
// that does not load is logged and also leaves an empty slot.
std::vector<std::shared_ptr<eng::AudioClip>> ReadClips(const eng::JsonNode& list, eng::LoadContext& ctx) {
  std::vector<std::shared_ptr<eng::AudioClip>> out;
  if (list.IsNull()) return out;
  if (!list.IsArray()) list.Fail("an array of audio clip paths");
  for (size_t i = 0; i < list.size(); ++i) {
    eng::JsonNode item = list[i];
    std::shared_ptr<eng::AudioClip> clip;
    if (!item.IsNull()) {
      std::string path = item.AsString();
      clip = ctx.resources().Load<eng::AudioClip>(path);
      // Keep the slot so the ids after it stay where they are; the sound is just silent.
      if (!clip) ctx.world().log().Error(item.Where() + ": no audio clip at \"" + path + "\"");
    }
    out.push_back(std::move(clip));
  }
  return out;
}

}  // namespace

void SoundManager::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("sfxClips")) sfxClips = ReadClips(f["sfxClips"], ctx);
  if (f.Has("musicClips")) musicClips = ReadClips(f["musicClips"], ctx);
  onSFXVol = f.GetFloat("onSFXVol", onSFXVol);
  onMusicVol = f.GetFloat("onMusicVol", onMusicVol);
  if (f.Has("musicSource") && !f["musicSource"].IsNull())
    musicSource = ctx.ResolveComponent<eng::AudioSource>(f["musicSource"]);
}

// Without the audio module mainMix stays null, and the two Apply methods then do nothing. A
// refused duplicate returns before it looks for the mixer.
void SoundManager::Awake() {
  if (!API::ClaimServiceInstance(this, Ins)) return;
  if (auto* sys = world().GetService<eng::AudioSystem>()) mainMix = &sys->mixer();
  else world().log().Error("SoundManager: the audio module is not loaded; sounds are off this run");
}

void SoundManager::Start() {
  // The menu track is started here only when no music source exists yet. An authored source, or
  // one already made by an earlier ChangeBGM, is left as it is.
  if (!musicSource) {
    EnsureMusicSource();
    if (static_cast<int>(musicClips.size()) > MusicId::Menu) {
      musicSource->set_clip(musicClips[MusicId::Menu]);
      musicSource->Play();
    }
  }
  // With nothing stored the default 1 applies, so sound and music are on in a first run.
  isSFXOn = world().prefs().GetInt(kSFXKey, 1) == 1;
  isMusicOn = world().prefs().GetInt(kMusicKey, 1) == 1;
  ApplySFXVolume();
  ApplyMusicVolume();
}

void SoundManager::OnDestroy() {
  if (Ins == this) Ins = nullptr;
}

// The source is added to the manager's own object, whose root is kept alive between scenes, so the
// music outlives a scene change.
void SoundManager::EnsureMusicSource() {
  if (musicSource) return;
  musicSource = gameObject()->AddComponent<eng::AudioSource>();
  musicSource->set_outputGroup("Music");
  musicSource->set_loop(true);
}

// Null means the id is outside the list: with 19 clips, 0 to 18 are accepted. A slot without a
// clip still returns a pointer, to an empty clip, so callers carry on with it. The pointer refers
// into the list and is valid until that list is changed.
const std::shared_ptr<eng::AudioClip>* SoundManager::Clip(const std::vector<std::shared_ptr<eng::AudioClip>>& list,
                                                          int id, const char* what) const {
  if (id < 0 || static_cast<size_t>(id) >= list.size()) {
    world().log().Error("SoundManager: no " + std::string(what) + " with id " + std::to_string(id) + " (the list has " +
                        std::to_string(list.size()) + ")");
    return nullptr;
  }
  return &list[static_cast<size_t>(id)];
}

// Nothing marks the returned source as taken until it plays, so a caller must set it up and start
// it before asking for another. The pool grows when all its sources are playing or paused; three
// effects overlapping on an empty pool make three sources.
eng::AudioSource* SoundManager::GetAudioSource() {
  // Sources that went down with a destroyed node are gone for good.
  std::erase_if(sourcePool, [](const eng::Ref<eng::AudioSource>& r) { return !r; });
  for (auto& r : sourcePool) {
    eng::AudioSource* s = r.get();
    // A paused effect is still in use: it is waiting to be resumed.
    if (!s->isPlaying() && !s->isPaused()) return s;
  }
  eng::GameObject* go = world().CreateGameObject("AudioSource", transform());
  go->transform()->SetLocalPosition({0, 0, 0});
  auto* s = go->AddComponent<eng::AudioSource>();
  s->set_outputGroup("SFX");
  s->playOnAwake = false;
  sourcePool.emplace_back(s);
  return s;
}

// Returns null for an unknown id. The source stays in the pool: once its sound has ended, a later
// call may give it another clip and parent, so a caller should not steer it beyond that point.
eng::AudioSource* SoundManager::PlaySFX(int sfxId, bool is3DSFX, eng::Transform* parent, bool IsLoop) {
  const auto* clip = Clip(sfxClips, sfxId, "sound effect");
  if (!clip) return nullptr;
  eng::AudioSource* s = GetAudioSource();
  if (is3DSFX) SetPlaced(s);
  else SetFlat(s);
  HangUnder(s, parent ? parent : transform());
  s->set_clip(*clip);
  s->set_loop(IsLoop);
  s->Play();
  return s;
}

void SoundManager::PlayButtonSFX() {
  const auto* clip = Clip(sfxClips, SfxId::Button, "button sound");
  if (!clip) return;
  eng::AudioSource* s = GetAudioSource();
  // A reused source may still be placed at some far-away node from its last effect, or
  // under one that has since been switched off; the click is always heard flat.
  SetFlat(s);
  HangUnder(s, transform());
  s->set_clip(*clip);
  s->set_loop(false);
  s->Play();
}

// The parent is held as a Ref because it may be destroyed during the delay. An empty Ref alone
// could mean either no parent or a lost one, so hadParent records which: the first still plays
// under the manager, the second is dropped.
void SoundManager::DelayPlaySFX(int sfxId, bool is3DSFX, float delayTime, eng::Transform* parent, bool IsLoop) {
  StartCoroutine(DelayPlayRoutine(sfxId, is3DSFX, delayTime, eng::Ref<eng::Transform>(parent), parent != nullptr, IsLoop));
}

eng::Routine SoundManager::DelayPlayRoutine(int sfxId, bool is3DSFX, float delayTime, eng::Ref<eng::Transform> parent,
                                            bool hadParent, bool IsLoop) {
  co_await eng::WaitForSeconds(delayTime);
  // The node it was meant for may be gone by now; then there is nothing to play at.
  if (hadParent && !parent) co_return;
  PlaySFX(sfxId, is3DSFX, parent.get(), IsLoop);
}

// An unknown id returns before the source is touched, so the current track plays on.
void SoundManager::ChangeBGM(int musicId) {
  const auto* clip = Clip(musicClips, musicId, "music track");
  if (!clip) return;
  EnsureMusicSource();
  musicSource->set_clip(*clip);
  musicSource->set_loop(true);
  musicSource->Play();  // from the start, also when this track is already playing
}

// The source is recorded as paused here, which is what lets UnPauseAudioSource resume it.
// References to destroyed sources are cleared out first to keep the list from growing.
void SoundManager::PauseAudioSource(eng::AudioSource* source) {
  if (!source) return;
  std::erase_if(pauseSource, [](const eng::Ref<eng::AudioSource>& r) { return !r; });
  pauseSource.emplace_back(source);
  source->Pause();
}

// A source that was not paused through PauseAudioSource is ignored.
void SoundManager::UnPauseAudioSource(eng::AudioSource* source) {
  if (!source) return;
  auto it = std::find_if(pauseSource.begin(), pauseSource.end(),
                         [source](const eng::Ref<eng::AudioSource>& r) { return r.get() == source; });
  if (it == pauseSource.end()) return;
  pauseSource.erase(it);
  source->UnPause();
}

bool SoundManager::TurnOnOffSFX() {
  TurnOnOffSFX(!isSFXOn);
  return isSFXOn;
}

bool SoundManager::TurnOnOffMusic() {
  TurnOnOffMusic(!isMusicOn);
  return isMusicOn;
}

// The field is set before ApplySFXVolume, which reads it. The choice is written to the preferences
// in the same call, for Start to read in the next run.
void SoundManager::TurnOnOffSFX(bool IsOn) {
  isSFXOn = IsOn;
  world().prefs().SetInt(kSFXKey, IsOn ? 1 : 0);
  ApplySFXVolume();
}

void SoundManager::TurnOnOffMusic(bool IsOn) {
  isMusicOn = IsOn;
  world().prefs().SetInt(kMusicKey, IsOn ? 1 : 0);
  ApplyMusicVolume();
}

// Switching off lowers the mixer volume and stops no source, so a looping effect runs on unheard
// and can be heard again when the switch is turned back on.
void SoundManager::ApplySFXVolume() {
  if (mainMix) mainMix->SetFloat("SFXVol", isSFXOn ? onSFXVol : kOffVol);
}

void SoundManager::ApplyMusicVolume() {
  if (mainMix) mainMix->SetFloat("MusicVol", isMusicOn ? onMusicVol : kOffVol);
}

}  // namespace API::Sound

void RegisterGameSoundModule(eng::World& world) {
  world.registry().Register<API::Sound::SoundManager>();
}
