#pragma once

#include <cstddef>

namespace tq::bench {

// Bytes of heap in use now, counted by the benchmark program's own operator new.
size_t HeapInUse();

} // namespace tq::bench
