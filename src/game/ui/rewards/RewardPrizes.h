#pragma once
// What the lucky spin and the daily gift share: granting a prize, showing one in an icon
// and an amount, opening the prize popup in its claim-only mode, and the rule for a clock
// that was set back.
//
// Clock set back. Both timers are stored as wall-clock times, and a phone's clock can be
// moved. A clock moved back (now earlier than what was stored) counts as if the last free
// spin or the last gift claim had been made at the new "now": the wait starts again from
// there and is never longer than the normal one (two hours for the spin, until the next
// calendar day for the gift), and it never opens a free spin or gift early. A clock moved
// forward cannot be told from time passing without a trusted time source; moving it back
// and then forward again gains no more than the forward move alone would.
#include <vector>

#include "game/data/PrizeDataTolvik.h"

namespace eng {
class Clock;
class Image;
class Text;
class World;
struct Vector2;
}  // namespace eng
class DynamicDataManagerTolvik;

namespace reward {

// The free spin's wait after a free spin, in seconds.
inline constexpr double kFreeSpinWaitSeconds = 7200;

// Coins and gems are added to the profile (the counters follow at once); a skin or hammer is
// unlocked and equipped by name (a name the catalogue does not hold grants nothing).
void GrantPrize(const PrizeDataTolvik& prize, DynamicDataManagerTolvik& profile);

// Shows `prize` in `icon` as the prize popup shows it (PrizeIconStyle: the rendered skin or
// hammer, the row's picture for coins and gems, at its own size shrunk to fit `box`; the
// type's tinted stand-in when there is no picture) and its amount in `amount` (shown for
// coins and gems, hidden for skins and hammers). Either may be null.
void ShowPrize(eng::World& world, const PrizeDataTolvik& prize, eng::Image* icon, eng::Text* amount,
               const eng::Vector2& box);

// Opens the prize popup with [prizes, 0] (already granted, claim only). Without its
// template the prizes stay granted and the log says the popup is not built.
void OpenPrizePopup(eng::World& world, std::vector<PrizeDataTolvik> prizes);

void PlayButtonSound();

// The clock rule above, applied to the stored times; each writes only when the clock
// was set back.
void ClampNextSpinTime(DynamicDataManagerTolvik& profile, const eng::Clock& clock);
void ClampDailyGiftDate(DynamicDataManagerTolvik& profile, const eng::Clock& clock);

}  // namespace reward
