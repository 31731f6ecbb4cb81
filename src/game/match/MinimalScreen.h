#pragma once
// A screen that shows its template and nothing more: what the match flow opens for the
// tutorial overlay.
// LATER(screens): each screen gets its own controller; this class goes with the last one.
#include "game/ui/framework/BaseUIMenu.h"

class MinimalScreen : public API::UI::BaseUIMenu {};
