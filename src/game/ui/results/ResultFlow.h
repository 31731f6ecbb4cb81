#pragma once
// What the result popups share: leaving the match for Home, the analytics map name, the
// button sound.
#include <functional>
#include <string>

namespace API::UI {
class BaseUIMenu;
class BasePopupMenu;
}
class CurrencyGetEffectControllerTolvik;

namespace results {

// The end of the win and consolation popups (and the lose popup's home handler): the match
// ends and its world is cleared, Home opens with the menu music, the HUD closes and `popup`
// hides.
void LeaveToHome(API::UI::BaseUIMenu& popup);
// LeaveToHome without a popup to hide: the match ends, Home opens with the menu music and
// the HUD closes (autoplay leaves this way after its result popup has shown).
void LeaveMatchForHome();
// The win and consolation popups' way out once their reward is paid: taps stop, the panel
// slides out (at once without an effect) and then LeaveToHome runs.
void SlideOutToHome(API::UI::BasePopupMenu& popup);
// The current map's name as analytics values carry it ("Cozy_House"); empty without a match.
std::string MapLogName();
// The coins just paid fly into the coin bar, then `then` runs; without the fly-in the bar is
// written at once and `then` runs straight away.
void FlyCoinsIn(CurrencyGetEffectControllerTolvik* coinEffect, std::function<void()> then);
void PlayButtonSound();
void PlaySfx(int id);

}  // namespace results
