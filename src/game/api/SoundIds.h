#pragma once
// The ids of the sound effects and music tracks the game plays: positions in the clip lists
// authored on the SoundManager (sfxClips, musicClips). Every caller names its sound here.
namespace API::Sound {

namespace SfxId {
inline constexpr int Button = 0;          // any button (PlayButtonSFX)
inline constexpr int Win = 1;             // the win popup opens
inline constexpr int Disguise = 2;        // a hider changes into or out of an object (3D)
inline constexpr int HammerHitFirst = 3;  // a swing lands: one of 3 … 4 at random (3D)
inline constexpr int HammerHitLast = 4;
inline constexpr int CountdownTick = 5;  // a countdown reaches 2, 1 and 0
inline constexpr int Lose = 6;           // the lose popup opens
inline constexpr int WinBurst = 7;       // the win popup's celebration starts
inline constexpr int NoThanks = 8;       // the win popup shows its decline button
inline constexpr int FootstepFirst = 9;  // the player starts moving: one of 9 … 11, looping (3D)
inline constexpr int FootstepLast = 11;
inline constexpr int TimeWarning = 12;      // the match clock first shows 10 s or less
inline constexpr int Spin = 13;             // the lucky-spin wheel; each step of the skin roll
inline constexpr int PickupDrop = 14;       // a power-up pickup falls into the map
inline constexpr int PickupTaken = 15;      // a hider takes an item or a pickup (3D)
inline constexpr int Prize = 16;            // the prize popup opens; the skin roll stops
inline constexpr int Kill = 17;             // the player's swing kills a hider bot
inline constexpr int CurrencyArrives = 18;  // the flying currency reaches its counter
}  // namespace SfxId

namespace MusicId {
inline constexpr int Menu = 0;   // start-up, and back at Home after a match
inline constexpr int Match = 1;  // every match set-up
}  // namespace MusicId

}  // namespace API::Sound
