#pragma once

#include <string>

namespace tq {

// Whether a PEM certificate may be served: empty when it may, otherwise the reason (unreadable,
// expired). warning is set when it expires within a month.
std::string CheckCertificate(const std::string& path, std::string& warning);

} // namespace tq
