#pragma once
// Whether a hider is in human shape or disguised as a room object.
enum class HiderFormTolvik { Human = 0, Object = 1 };
