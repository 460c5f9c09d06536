#pragma once

#include <string>

namespace tq {

// Writes a store failure to stderr as one line. The same failure again (every save while the
// disk is full) is not repeated for a minute, then once with how often it happened meanwhile.
void LogStoreError(const std::string& message);

} // namespace tq
