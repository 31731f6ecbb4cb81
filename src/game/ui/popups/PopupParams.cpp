/*
 * Unpacks one Init parameter into an int, giving the fallback when it cannot.
 */
#include "game/ui/popups/PopupParams.h"

#include <any>

#include "game/characters/Team.h"
#include "game/data/CurrencyTolvik.h"

namespace popup_params {

int Int(const API::UI::UIParams& params, size_t index, int fallback) {
  if (index >= params.size()) return fallback;
  const std::any& v = params[index];
  // The pointer form of any_cast answers null on a type mismatch instead of throwing; types must
  // match exactly, so a bool yields the fallback.
  if (auto* i = std::any_cast<int>(&v)) return *i;
  if (auto* c = std::any_cast<CurrencyTolvik>(&v)) return static_cast<int>(*c);
  if (auto* t = std::any_cast<Team>(&v)) return static_cast<int>(*t);
  return fallback;
}

}  // namespace popup_params
