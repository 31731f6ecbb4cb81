/*
 * Tests touches against this object's own rectangle, which both methods look up when needed and
 * cache.
 */
#include "game/ui/popups/TutorialHoleControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

eng::RectTransform* TutorialHoleControllerTolvik::rectTransform() {
  if (!m_RectTransform) m_RectTransform = dynamic_cast<eng::RectTransform*>(transform());
  return m_RectTransform;
}

bool TutorialHoleControllerTolvik::IsRaycastLocationValid(eng::Vector2 screenPoint) const {
  if (!isActiveAndEnabled()) return true;
  if (!m_RectTransform) m_RectTransform = dynamic_cast<eng::RectTransform*>(transform());
  // Without a rectangle the answer is true, so the overlay keeps the touch.
  return !(m_RectTransform && m_RectTransform->ContainsScreenPoint(screenPoint));
}
