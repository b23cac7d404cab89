// The tool pick-up now lives in the kit; this name stays only until every activity includes
// kit/ToolPickup.h itself.
#pragma once

#include "kit/ToolPickup.h"

namespace bath {
inline constexpr int kInUseTag = kToolInUseTag;
using ::HitTool;
using ::TakeTool;
inline void PutBack(eng::Sprite* tool, eng::Weak<eng::Sprite>& copy) {
    PutBackTool(tool, copy);
}
}  // namespace bath
