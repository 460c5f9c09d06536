#pragma once

#include "platform/core/asset.h"

namespace tq {

// A sound file; the audio backend decodes it on first play.
class SoundClip : public Asset {};

} // namespace tq
