#pragma once

#include "platform/core/asset.h"

namespace tq {

// A named animation; players look clips up by this name.
class AnimationClip : public Asset {};

} // namespace tq
