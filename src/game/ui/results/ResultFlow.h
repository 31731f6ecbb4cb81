#pragma once
// What the result popups share: leaving the match for Home, the analytics map name, the
// button sound.
#include <string>

namespace API::UI {
class BaseUIMenu;
class BasePopupMenu;
}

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
void PlayButtonSound();
void PlaySfx(int id);

}  // namespace results
