#pragma once

#include "platform/core/asset.h"

namespace tq {

// Surface settings for renderers and the sky, read from a content file.
class Material : public Asset {};

} // namespace tq
