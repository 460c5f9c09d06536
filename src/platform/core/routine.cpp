#include "platform/core/routine.h"

#include <cstdio>
#include <exception>

namespace tq {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code reports failures through the log, never by throwing; a throw is a bug.
    std::fputs("toothquest: exception escaped a routine\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

} // namespace tq
