#pragma once
// Reading the loosely typed Init parameters of the popups.
#include <cstddef>

#include "game/ui/framework/UIParams.h"

namespace popup_params {

// Parameter `index` as an int: an int, or an enumeration value the openers pass (a
// CurrencyTolvik, a Team). `fallback` when it is missing or of another type.
int Int(const API::UI::UIParams& params, size_t index, int fallback);

}  // namespace popup_params
