#pragma once

// Theme family of a character skin; the shop has one tab per family.
enum class SkinTypeTolvik { MineCraft = 0, Among = 1, Pokemon = 2 };
