#pragma once
// Loosely typed set-up parameters of characters and models; each receiver documents the
// layout it reads by position.
#include <any>
#include <vector>

using ModelParams = std::vector<std::any>;
