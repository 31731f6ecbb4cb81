// Character and still models: set-up from a skin, state blocking, the see-through look, the
// death fade and its restoration, the seeker's swing layer, hammers and after-images.
#include <gtest/gtest.h>

#include <functional>

#include "CharacterTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/characters/HiderAnimModelControllerTolvik.h"
#include "game/characters/SeekerAnimModelControllerTolvik.h"
#include "game/characters/StaticModelControllerTolvik.h"
#include "game/match/ShadowObjectControllerTolvik.h"

namespace {

using chartest::CharacterWorld;

// The path is relative to the component's own transform and must name an existing child, since the
// result of Find is used unchecked.
eng::Renderer* RendererAt(eng::Component* c, const char* path) {
  return c->transform()->Find(path)->gameObject()->GetComponent<eng::Renderer>();
}

// Part numbers index the rig's skinObject list, where 0 is the hat, 1 an empty slot and 2 the
// pack. The hammer number indexes hammerObject, which holds two.
ModelParams Skin(CharacterWorld& w, std::vector<int> parts, int hammer) {
  return {std::vector<std::shared_ptr<eng::Material>>{w.skinMat}, parts, hammer};
}

// GoogleTest builds a new fixture for each test, so pooled models and changed materials do not
// carry over from one test to the next.
class ModelTest : public ::testing::Test {
 protected:
  CharacterWorld w;
};

TEST_F(ModelTest, SetupDressesTheBodyShowsTheChosenPartsAndHammerAndScalesBy46) {
  auto* m = w.HiderModel();
  ASSERT_NE(m, nullptr);
  m->Setup(Skin(w, {2, 1, 0, 9}, 1));  // 1 is an empty entry, 9 does not exist
  EXPECT_EQ(m->render->sharedMaterial(), w.skinMat);
  EXPECT_EQ(RendererAt(m, "Body/Torso/Head")->sharedMaterial(), w.skinMat);
  EXPECT_TRUE(m->transform()->Find("Body/Torso/Pack")->gameObject()->activeSelf());
  EXPECT_TRUE(m->transform()->Find("Body/Torso/Head/Hat")->gameObject()->activeSelf());
  EXPECT_FALSE(m->hammerObject[0]->activeSelf());
  EXPECT_TRUE(m->hammerObject[1]->activeSelf());
  // Pack, hat, the feather under the hat, then the hammer.
  std::vector<eng::Renderer*> expected{RendererAt(m, "Body/Torso/Pack"), RendererAt(m, "Body/Torso/Head/Hat"),
                                       RendererAt(m, "Body/Torso/Head/Hat/Feather"), RendererAt(m, "Body/Torso/ArmR/H1")};
  // The list follows the order in which parts were asked for, 2 before 0, and not their order in
  // the rig. A part brings its child renderers with it, and the hammer comes last.
  EXPECT_EQ(m->skinExtraObject, expected);
  EXPECT_EQ(m->transform()->localScale(), (eng::Vector3{46, 46, 46}));

  // A new skin replaces the old parts; a hammer index past the rack shows none.
  m->Setup(Skin(w, {}, 5));
  // Empty means that the old hammer's renderer has gone too, as the hammer shares this list with
  // the parts.
  EXPECT_TRUE(m->skinExtraObject.empty());
  EXPECT_FALSE(m->transform()->Find("Body/Torso/Pack")->gameObject()->activeSelf());
  for (auto* h : m->hammerObject) EXPECT_FALSE(h->activeSelf());
}

TEST_F(ModelTest, TurnOnOffHidesBodyAndPartsAndAReturnedModelComesBackShown) {
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {0}, 0));
  m->TurnOnOff(false);
  EXPECT_FALSE(m->render->enabled());
  EXPECT_FALSE(RendererAt(m, "Body/Torso/Head")->enabled());
  for (auto* r : m->skinExtraObject) EXPECT_FALSE(r->enabled());
  m->TurnOffObject();
  // Going back to the pool undoes the hiding; otherwise the next user would receive an invisible
  // model.
  EXPECT_TRUE(m->render->enabled());
  // Changes the shown hammer alone, without another Setup.
  m->UpdateHammerDemo(1);
  EXPECT_FALSE(m->hammerObject[0]->activeSelf());
  EXPECT_TRUE(m->hammerObject[1]->activeSelf());
}

// Die blocks SetAnimation on a hider, so a late Run cannot stand a dead character up again.
// ExtraSetting with command 1 sets the state past that block.
TEST_F(ModelTest, DeadHiderIgnoresRunUntilCommandOneBringsItBack) {
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {}, 0));
  m->SetAnimation(AnimGenericState::Run);
  EXPECT_TRUE(m->animator->GetTrigger("Run"));
  // Lets the animator consume the first trigger; without these steps the check below could not
  // tell a repeated call from the trigger still pending.
  w.test().Step(2);
  m->SetAnimation(AnimGenericState::Run);  // same state: nothing
  EXPECT_FALSE(m->animator->GetTrigger("Run"));
  m->SetAnimation(AnimGenericState::Die);
  w.test().StepSeconds(0.2);  // past the cross-fade
  EXPECT_EQ(m->animator->currentState(0), "Die");
  m->SetAnimation(AnimGenericState::Run);
  EXPECT_FALSE(m->animator->GetTrigger("Run"));
  EXPECT_EQ(m->curState, AnimGenericState::Die);
  m->ExtraSetting({1, AnimGenericState::Idle});
  EXPECT_EQ(m->curState, AnimGenericState::Idle);
  w.test().StepSeconds(0.3);
  EXPECT_EQ(m->animator->currentState(0), "Idle");
  m->SetAnimation(AnimGenericState::Run);
  EXPECT_TRUE(m->animator->GetTrigger("Run"));
}

TEST_F(ModelTest, SeeThroughLookKeepsEachRenderersTextureAndNormalLookRestoresTheSkin) {
  // The texture is recognised by its pointer, so a single pixel is enough.
  auto tex = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{200, 10, 10, 255});
  w.skinMat->baseMap = tex;
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {2}, 0));
  auto* pack = RendererAt(m, "Body/Torso/Pack");
  // Command 2 switches the look: 1 turns see-through on and 0 restores the normal materials.
  m->ExtraSetting({2, 1});
  EXPECT_EQ(m->render->sharedMaterial()->baseMap, tex);
  EXPECT_EQ(m->render->sharedMaterial()->renderMode, eng::RenderMode::Fade);
  EXPECT_FLOAT_EQ(m->render->sharedMaterial()->color.a, 0.4f);
  // Body and pack need separate copies of the see-through material, because one shared copy could
  // not hold a different texture for each.
  EXPECT_NE(pack->sharedMaterial(), m->render->sharedMaterial());
  EXPECT_EQ(w.transparentMat->baseMap, nullptr);  // the authored material is untouched
  m->ExtraSetting({2, 0});
  EXPECT_EQ(m->render->sharedMaterial(), w.skinMat);
  EXPECT_EQ(RendererAt(m, "Body/Torso/Head")->sharedMaterial(), w.skinMat);
  // originExtraMat runs parallel to skinExtraObject, and the pack is the only part chosen, so its
  // material is at index 0.
  EXPECT_EQ(pack->sharedMaterial(), m->originExtraMat[0]);
}

// The timeline starts at the Die event of the animation, not at the SetAnimation call: 3 s at full
// opacity, 0.5 s of fading, then the callback at 3.5 s.
TEST_F(ModelTest, KilledBotModelStaysThreeSecondsFadesHalfASecondReturnsAndLooksNormalOnReuse) {
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {2}, 0));
  // Copied now because the second Setup below records the list afresh.
  auto original = m->originExtraMat;
  int returned = 0;
  // On a hider, command 0 stores the callback that ends the fade. Handing the model back is left
  // to that callback, which is why it calls TurnOffObject itself.
  m->ExtraSetting({0, std::function<void()>([&] {
                     ++returned;
                     m->TurnOffObject();
                   })});
  std::vector<std::string> events;
  m->OnEvent = [&](const std::string& e) { events.push_back(e); };
  m->SetAnimation(AnimGenericState::Die);
  ASSERT_TRUE(w.test().StepUntil([&] { return !events.empty(); }, 3));
  EXPECT_EQ(events[0], "Die");
  double died = w.world().time().time;
  eng::Material* faded = m->render->sharedMaterial().get();
  EXPECT_NE(faded, w.skinMat.get());  // a copy of its own
  EXPECT_EQ(faded->renderMode, eng::RenderMode::Fade);

  // Stops 0.1 s before the fade begins, so alpha must still be exactly 1.
  w.test().StepSeconds(2.9);
  EXPECT_FLOAT_EQ(m->render->sharedMaterial()->color.a, 1.0f);
  EXPECT_TRUE(m->render->enabled());
  w.test().StepSeconds(0.35);  // 3.25 s: half way
  // 3.25 s is 0.25 s into a 0.5 s fade, so alpha is 1 - 0.25 / 0.5 = 0.5. The tolerance of 0.08
  // corresponds to 0.04 s and absorbs the length of a frame.
  EXPECT_NEAR(m->render->sharedMaterial()->color.a, 0.5f, 0.08f);
  EXPECT_NEAR(m->skinExtraObject[0]->sharedMaterial()->color.a, 0.5f, 0.08f);
  EXPECT_EQ(returned, 0);
  ASSERT_TRUE(w.test().StepUntil([&] { return returned == 1; }, 1));
  EXPECT_NEAR(w.world().time().time - died, 3.5, 0.05);
  EXPECT_FALSE(m->gameObject()->activeSelf());
  // The skin's own materials were never touched.
  EXPECT_FLOAT_EQ(w.skinMat->color.a, 1.0f);
  EXPECT_EQ(w.skinMat->renderMode, eng::RenderMode::Opaque);

  auto* again = w.HiderModel();
  // The checks below only mean something on the very model that faded, since leftovers would be on
  // that instance.
  ASSERT_EQ(again, m);
  again->Setup(Skin(w, {2}, 0));
  EXPECT_EQ(again->render->sharedMaterial(), w.skinMat);
  EXPECT_TRUE(again->render->enabled());
  // Compared with the copy made before the death. The model's own list would match even if a faded
  // material had been recorded as the original.
  EXPECT_EQ(again->skinExtraObject[0]->sharedMaterial(), original[0]);
  EXPECT_FLOAT_EQ(again->skinExtraObject[0]->sharedMaterial()->color.a, 1.0f);
  for (auto* r : again->skinExtraObject) EXPECT_TRUE(r->enabled());
}

// Without a callback from command 0 the death starts no fade, and the model keeps its skin
// material.
TEST_F(ModelTest, PlayersHiderModelNeverFades) {
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {}, 0));
  m->SetAnimation(AnimGenericState::Die);
  // Longer than the 3.5 s that the wait and fade take for a killed bot.
  w.test().StepSeconds(5);
  EXPECT_TRUE(m->gameObject()->activeSelf());
  EXPECT_TRUE(m->render->enabled());
  EXPECT_EQ(m->render->sharedMaterial(), w.skinMat);
  EXPECT_EQ(m->render->sharedMaterial()->renderMode, eng::RenderMode::Opaque);
}

TEST_F(ModelTest, ModelTakenBackDuringItsFadeDoesNotFinishItLater) {
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {}, 0));
  int calls = 0;
  m->ExtraSetting({0, std::function<void()>([&] { ++calls; })});
  // Raises the event directly, so the wait starts now and not after the death animation has
  // played.
  m->OnAnimationEvent("Die");
  w.test().StepSeconds(1);
  m->TurnOffObject();  // the match is reset
  auto* again = w.HiderModel();
  ASSERT_EQ(again, m);
  again->Setup(Skin(w, {}, 0));
  // Together with the second before the hand-back this makes 5 s, well past the 3.5 s at which an
  // uncancelled fade would have hidden the model and called back.
  w.test().StepSeconds(4);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(again->render->enabled());
  EXPECT_EQ(again->render->sharedMaterial(), w.skinMat);
}

// Parts keep their own materials from skin to skin, so a look changed in one life must not
// be recorded as the part's material in the next.
TEST_F(ModelTest, ModelReusedWhileSeeThroughOrFadingGivesItsPartsBackTheirOwnMaterials) {
  // The fourth combination, fading and taken back, is the path of the test above.
  struct Case {
    const char* name;
    bool seeThrough;  // else: the death fade, still in its 3 s wait
    bool takenBack;   // else: set up again directly
  };
  for (const Case& c : {Case{"see-through, taken back", true, true}, Case{"see-through, set up again", true, false},
                        Case{"fading, set up again", false, false}}) {
    SCOPED_TRACE(c.name);
    auto* m = w.HiderModel();
    auto* pack = RendererAt(m, "Body/Torso/Pack");
    // A known material has to be on the pack before Setup, which records whatever it finds there
    // as the part's own.
    pack->set_sharedMaterial(w.partMat);
    m->Setup(Skin(w, {2}, 0));
    ASSERT_EQ(m->originExtraMat.at(0), w.partMat);
    if (c.seeThrough) {
      m->ExtraSetting({2, 1});
    } else {
      m->ExtraSetting({0, std::function<void()>([] {})});
      m->OnAnimationEvent("Die");
      w.test().StepSeconds(1);
    }
    // Makes sure the look really changed, as the restoration checks below would otherwise pass
    // with nothing to restore.
    ASSERT_NE(pack->sharedMaterial(), w.partMat);
    if (c.takenBack) {
      m->TurnOffObject();
      ASSERT_EQ(w.HiderModel(), m);
    }
    m->Setup(Skin(w, {2}, 0));
    EXPECT_EQ(pack->sharedMaterial(), w.partMat);
    EXPECT_EQ(m->originExtraMat.at(0), w.partMat);
    EXPECT_EQ(m->render->sharedMaterial(), w.skinMat);
    // Command 2 with 0 restores from the recorded list, so a wrong record would become visible
    // here.
    m->ExtraSetting({2, 0});  // the normal look is the part's own material
    EXPECT_EQ(pack->sharedMaterial(), w.partMat);
    // Returned so that the next case starts from the pool.
    m->TurnOffObject();
  }
}

// For a seeker, command 0 drives the swing and not a death callback: 1 sets the weight of layer 1
// to full and fires the Attack trigger, and 0 drops the weight at once.
TEST_F(ModelTest, SeekerSwingFadesItsLayerAndASecondSwingDuringTheFadeSetsWeightOne) {
  auto* m = w.SeekerModel();
  ASSERT_NE(m, nullptr);
  m->Setup(Skin(w, {}, 0));
  m->ExtraSetting({0, 1});
  EXPECT_FLOAT_EQ(m->animator->GetLayerWeight(1), 1.0f);
  EXPECT_TRUE(m->animator->GetTrigger("Attack"));
  std::vector<std::string> events;
  m->OnEvent = [&](const std::string& e) { events.push_back(e); };
  // Waits for EndAttack as well, because the layer fades after the swing has ended.
  ASSERT_TRUE(w.test().StepUntil([&] { return events.size() >= 2; }, 2));
  EXPECT_EQ(events, (std::vector<std::string>{"Attack", "EndAttack"}));
  w.test().StepSeconds(0.25);
  float mid = m->animator->GetLayerWeight(1);
  // Wide limits, since only a fade in progress matters here and not its exact value.
  EXPECT_GT(mid, 0.05f);
  EXPECT_LT(mid, 0.95f);
  m->ExtraSetting({0, 1});
  EXPECT_FLOAT_EQ(m->animator->GetLayerWeight(1), 1.0f);
  w.test().StepSeconds(0.3);  // the old fade would have ended by now
  // Still 1 after 0.25 + 0.3 = 0.55 s, so the second swing must stop the running fade as well as
  // reset the weight.
  EXPECT_FLOAT_EQ(m->animator->GetLayerWeight(1), 1.0f);
  m->ExtraSetting({0, 0});
  EXPECT_FLOAT_EQ(m->animator->GetLayerWeight(1), 0.0f);
}

// The reverse of the hider: here Die can be left through SetAnimation and Win cannot. Command 1
// overrides the block for both forms.
TEST_F(ModelTest, SeekerWinIsFinalForSetAnimationButDieIsNot) {
  auto* m = w.SeekerModel();
  m->Setup(Skin(w, {}, 0));
  m->SetAnimation(AnimGenericState::Die);
  m->SetAnimation(AnimGenericState::Run);
  EXPECT_EQ(m->curState, AnimGenericState::Run);
  m->SetAnimation(AnimGenericState::Win);
  m->SetAnimation(AnimGenericState::Idle);
  EXPECT_EQ(m->curState, AnimGenericState::Win);
  m->ExtraSetting({1, AnimGenericState::Idle});
  EXPECT_EQ(m->curState, AnimGenericState::Idle);
}

TEST_F(ModelTest, StillModelTakesMeshAndMaterialsAndRefusesExtraSettings) {
  auto* s = w.pool()->GetPoolObject<StaticModelControllerTolvik>(3);
  ASSERT_NE(s, nullptr);
  auto mesh = eng::Primitives::Box();
  s->Setup({mesh, std::vector<std::shared_ptr<eng::Material>>{w.partMat}});
  EXPECT_EQ(s->meshFilter->mesh, mesh);
  EXPECT_EQ(s->render->sharedMaterial(), w.partMat);
  // A still model throws on any command sent here instead of ignoring it, so callers must know
  // which kind of model they hold.
  EXPECT_THROW(s->ExtraSetting({0, 1}), std::logic_error);
}

TEST_F(ModelTest, AfterImagesCopyThePoseAtTheModelsPlaceAndComeBackByThemselves) {
  auto tex = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{10, 200, 10, 255});
  w.skinMat->baseMap = tex;
  auto* m = w.HiderModel();
  m->Setup(Skin(w, {2}, 1));
  // Moved and turned away from the origin, so that a shadow left at its default place would fail
  // the checks below.
  m->transform()->SetPosition({3, 0, 4});
  m->transform()->SetEulerAngles({0, 90, 0});
  m->CreateShadow();
  auto& shadows = w.pool()->objectsPool[14];
  // Exactly one shadow exists, so entry 0 has to be the one CreateShadow just used.
  ASSERT_EQ(shadows.size(), 1u);
  auto* sh = static_cast<ShadowObjectControllerTolvik*>(shadows[0]);
  ASSERT_TRUE(sh->gameObject()->activeSelf());
  EXPECT_NEAR(eng::Vector3::Distance(sh->transform()->position(), {3, 0, 4}), 0, 1e-4);
  EXPECT_LT(eng::Quaternion::Angle(sh->transform()->rotation(), m->transform()->rotation()), 0.01f);
  // The model's scale of 46 is already in the baked vertices, so the shadow's transform stays at
  // one; otherwise the scale would be applied twice.
  EXPECT_EQ(sh->transform()->localScale(), eng::Vector3::one());
  EXPECT_EQ(sh->render->sharedMaterial()->baseMap, tex);
  EXPECT_EQ(sh->render->sharedMaterial()->emissionMap, tex);
  // Torso, head, pack and hammer: four boxes and a sphere worth of vertices, scaled by 46.
  auto& baked = sh->mesh->mesh;
  ASSERT_TRUE(baked);
  // Summed from the rig itself, so the check does not depend on how many vertices the primitives
  // have.
  size_t expected = 0;
  for (auto* r : m->gameObject()->GetComponentsInChildren<eng::MeshRenderer>())
    if (r->enabled()) expected += r->mesh->vertices.size();
  EXPECT_EQ(baked->vertices.size(), expected);
  // Shows that the scale was baked in: a box one unit wide becomes 46 wide, above the limit of 40.
  EXPECT_GT(baked->bounds().size().x, 40.0f);
  w.test().StepSeconds(0.5);
  EXPECT_FALSE(sh->gameObject()->activeSelf());

  // A still model's after-image takes its mesh and its scale.
  auto* s = w.pool()->GetPoolObject<StaticModelControllerTolvik>(3);
  auto mesh = eng::Primitives::Box();
  s->Setup({mesh, std::vector<std::shared_ptr<eng::Material>>{w.skinMat}});
  s->transform()->SetLocalScale({2, 2, 2});
  s->CreateShadow();
  // The recycled shadow is used again. A still model's mesh is shared and not baked, so here the
  // scale has to go on the shadow's transform.
  EXPECT_EQ(sh->mesh->mesh, mesh);
  EXPECT_EQ(sh->transform()->localScale(), (eng::Vector3{2, 2, 2}));
}

}  // namespace
