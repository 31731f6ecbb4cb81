#pragma once
// The common base of every UI component of the game (screens, bars, effects, list items).
#include "engine/core/Behaviour.h"

namespace API::UI {

class BaseUIComp : public eng::Behaviour {};

}  // namespace API::UI
