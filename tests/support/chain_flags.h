#pragma once

#include <cstddef>

#include "events/event_setting.h"

namespace tq {

// A chain's global switch as the tests read it.
inline bool Flag(int id) { return EventSetting::globalBoolean[static_cast<size_t>(id)]; }

} // namespace tq
