/*
 * Turns touch positions into steps between events, with prePos as the last point.
 */
#include "game/input/RotateInputTolvik.h"

void RotateInputTolvik::OnBeginTouch(eng::Vector2 pos) {
  prePos = LocalPoint(pos);
  Output({});
}

void RotateInputTolvik::OnDrag(eng::Vector2 pos) {
  eng::Vector2 p = LocalPoint(pos);
  Output(p - prePos);
  // Local x positions 10, 14, 19 thus publish 4, then 5.
  prePos = p;
}

void RotateInputTolvik::OnStationary(eng::Vector2) { Output({}); }

void RotateInputTolvik::OnEndTouch() { Output({}); }
