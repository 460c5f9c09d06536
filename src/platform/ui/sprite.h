#pragma once

#include "platform/core/asset.h"

namespace tq {

// A picture drawn by UI images; the backend decodes the file when first drawn.
class Sprite : public Asset {};

} // namespace tq
