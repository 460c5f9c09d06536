#pragma once

#include "platform/core/behaviour.h"

namespace tq {

// Does nothing; scenes may carry it.
class testaa final : public Behaviour {
    TQ_CLASS(testaa, Behaviour)
};

} // namespace tq
