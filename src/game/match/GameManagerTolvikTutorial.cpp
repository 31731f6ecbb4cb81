// The tutorial hooks of the first two matches: the first (TutorialSteps::HiderMatch) makes
// the player a hider and shows the move and disguise hints, the second
// (TutorialSteps::SeekerMatch) makes the player a seeker among one hider bot fewer.
#include "engine/core/World.h"
#include "game/data/MapDatabaseTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/match/GameManagerTolvikDetail.h"
#include "game/ui/framework/UIConfigTolvik.h"

using API::UI::UIConfigTolvik;
using namespace gm_detail;

// ---- tutorial -----------------------------------------------------------------------------

void GameManagerTolvik::OffTutorial() {
  if (TutorialStep() == TutorialSteps::MoveHint) StartCoroutine(TutorialHintWait());
  if (TurnOffTutorial) TurnOffTutorial();
}

eng::Routine GameManagerTolvik::TutorialHintWait() {
  co_await eng::WaitForSeconds(3);
  Open(UIConfigTolvik::Tutorial, {TutorialHint::Disguise});
  world().log().Info(TutorialSteps::AddStepLog);
  Profile()->SetTutorialStep(Profile()->TutorialStep() + 1);
}

// A hider tutorial that was begun but not finished gives way to the seeker tutorial at the
// next set-up.
void GameManagerTolvik::CheckSeekerTutorialAtSetup() {
  if (!TutorialSteps::BecomesSeekerMatch(TutorialStep())) return;
  world().log().Info(TutorialSteps::AddStepLog);
  Profile()->SetTutorialStep(TutorialSteps::SeekerMatch);
}

int GameManagerTolvik::SeekerBotCount() const {
  return curMapData->NumSeeker - (TutorialStep() == TutorialSteps::HiderMatch ? 1 : 0);
}

int GameManagerTolvik::HiderBotCount() const {
  return curMapData->NumHider - (TutorialStep() == TutorialSteps::SeekerMatch ? 1 : 0);
}
