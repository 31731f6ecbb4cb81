/*
 * Assembles a playable character in code, so that player tests need no authored prefab. The
 * constructor must run first: it puts one skin per team in the catalogue and fills a sound manager
 * with distinguishable clips. Player then wires the components, lets them start, and only
 * afterwards assigns the team, position and room. Started reads the same sound manager to tell
 * which effects have just begun.
 */
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "game/api/SoundManager.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/PlayerMoveControllerTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/StaticDataManagerTolvik.h"

namespace playertest {

PlayerWorld::PlayerWorld() {
  auto hiders = std::make_shared<HiderSkinDatabaseTolvik>();
  HiderSkinDataTolvik h;
  h.PoolId = 4;
  hiders->Data.push_back(h);
  catalogue()->HiderSkinData = hiders;
  auto seekers = std::make_shared<SeekerSkinDatabaseTolvik>();
  SeekerSkinDataTolvik s;
  s.PoolId = 8;
  seekers->Data.push_back(s);
  catalogue()->SeekerSkinData = seekers;

  eng::GameObject* go = world().CreateGameObject("Sound");
  // Kept inactive until every clip is added, so the manager wakes with a full list.
  go->SetActive(false);
  sound = go->AddComponent<API::Sound::SoundManager>();
  for (int i = 0; i < 19; ++i) {
    // Each id gets its own clip object because Started compares clip pointers; one shared clip
    // would count for every id.
    auto c = std::make_shared<eng::AudioClip>();
    c->name = "sfx" + std::to_string(i);
    c->sampleRate = 8000;
    c->samples.assign(8000, 1000);
    sound->sfxClips.push_back(c);
  }
  go->SetActive(true);
  test().Step();
}

PlayerControllerTolvik* PlayerWorld::Player(Team team, eng::Vector3 pos, RoomControllerTolvik* room) {
  eng::World& w = world();
  eng::GameObject* go = w.CreateGameObject("Player");
  auto* p = go->AddComponent<PlayerControllerTolvik>();
  eng::Transform* root = go->transform();
  p->moveController = go->AddComponent<PlayerMoveControllerTolvik>();
  p->modelParent = w.CreateGameObject("Model", root)->transform();
  p->camFollowTarget = w.CreateGameObject("Pivot", root)->transform();
  p->playerName = w.CreateGameObject("Name", root)->AddComponent<eng::TextMesh>();
  auto* bubble = w.CreateGameObject("Bubble", root);
  p->textBox = bubble->transform();
  p->commentText = w.CreateGameObject("Comment", bubble->transform())->AddComponent<eng::TextMesh>();
  // The order matters: tests expect effect[1] to play on a swing and effect[2] on death. With
  // playOnAwake off, a playing effect must have been started by the player's code.
  for (int i = 0; i < 3; ++i) {
    auto* fx = w.CreateGameObject("Fx" + std::to_string(i), root)->AddComponent<eng::ParticleSystem>();
    fx->playOnAwake = false;
    fx->looping = false;
    p->effect.push_back(fx);
  }
  test().Step(2);  // Start: the pad's callback and the hammer's layer
  p->SetupRole(team);
  p->Setup(0, pos, room, {std::string("Me"), 0});
  // The model is read only after the role and setup calls. For any other model type the cast gives
  // null and the material is left alone.
  if (auto* hider = dynamic_cast<HiderAnimModelControllerTolvik*>(p->animModelController))
    hider->transparentMat = transparentMat;
  return p;
}

int PlayerWorld::Started(int sfxId) const {
  int n = 0;
  // The time limit leaves out sounds still playing from an earlier action, such as a swing 0.1
  // seconds before. sfxId indexes sfxClips directly, so it must lie from 0 to 18.
  for (auto& src : sound->sourcePool)
    if (src && src->isPlaying() && src->clip() == sound->sfxClips[static_cast<size_t>(sfxId)] && src->time() < 0.02f) ++n;
  return n;
}

}  // namespace playertest
