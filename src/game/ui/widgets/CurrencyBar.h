#pragma once
// What the coin and gem counters share: once the profile has loaded, the counter shows the
// amount and follows the profile's change event for the rest of its life. The listener is
// never removed; it checks that the counter still exists before writing.
#include <memory>

#include "engine/core/Routine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/data/DynamicDataManagerTolvik.h"

namespace currency_bar {

template <class Bar>
eng::Routine Follow(Bar* bar, int (DynamicDataManagerTolvik::*amount)() const,
                    MulticastEvent<int> DynamicDataManagerTolvik::*changed) {
  co_await eng::WaitUntil([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; });
  auto* profile = DynamicDataManagerTolvik::Ins;
  bar->WriteAmount((profile->*amount)());
  std::weak_ptr<const void> alive = bar->LifetimeToken();
  (profile->*changed).Add([bar, alive](int n) {
    if (!alive.expired()) bar->WriteAmount(n);
  });
}

inline void Write(eng::Text* text, int n) {
  if (text) text->SetText(std::to_string(n));
}

}  // namespace currency_bar
