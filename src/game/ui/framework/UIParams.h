#pragma once
// The loosely typed parameters a screen's Init reads by position. Each screen documents
// its own layout; an empty array stands for "none".
#include <any>
#include <vector>

namespace API::UI {

using UIParams = std::vector<std::any>;

}  // namespace API::UI
