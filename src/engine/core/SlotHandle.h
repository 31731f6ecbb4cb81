#pragma once
// 32-bit handles into slot tables (collision bodies, nav agents, nav obstacles): the slot
// in the low 20 bits, the slot's generation above. A table bumps a slot's generation when
// it frees the slot, so a handle kept past its removal never reaches the next occupant.
// Slot 0 is never used, so 0 is never a live handle.
#include <cstdint>

namespace eng::slot_handle {

constexpr uint32_t kSlotBits = 20;  // about a million live entries per table
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;
constexpr uint32_t kMaxSlot = kSlotMask;

constexpr uint32_t Slot(uint32_t handle) { return handle & kSlotMask; }
constexpr uint32_t Generation(uint32_t handle) { return handle >> kSlotBits; }
constexpr uint32_t Make(uint32_t slot, uint32_t generation) {
  return slot | ((generation & kGenerationMask) << kSlotBits);
}
constexpr uint32_t NextGeneration(uint32_t generation) { return (generation + 1) & kGenerationMask; }

}  // namespace eng::slot_handle
