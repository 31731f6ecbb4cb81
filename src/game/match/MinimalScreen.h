#pragma once
// A screen that shows its template and nothing more: what the match flow opens for the
// Home, Gameplay, role, tutorial and result screens until their own controllers are built.
#include "game/ui/framework/BaseUIMenu.h"

class MinimalScreen : public API::UI::BaseUIMenu {};
