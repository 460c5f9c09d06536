#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tq::test {

// Flags that point the program at a new, empty store of the backend this test binary checks;
// the same flags reopen the same store. Empty (with whyNot set) when the backend cannot run here.
std::optional<std::vector<std::string>> NewStoreArgs(std::string& whyNot);

} // namespace tq::test
