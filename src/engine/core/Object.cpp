/*
 * Numbers objects from one process-wide atomic counter, gives each a lifetime token, and forwards
 * component lookups to the owning game object.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {
namespace {
std::atomic<int> gNextId{1};
}

Object::Object() : id_(gNextId.fetch_add(1)), alive_(std::make_shared<char>(0)) {}
Object::~Object() = default;

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
// Requires an attached component; transform() returns null instead.
World& Component::world() const { return go_->world(); }
void Component::Deserialize(const JsonNode&, LoadContext&) {}

}  // namespace eng
