/*
 * Names a new SQLite file on each call, scores-0.sqlite first, inside one temporary folder that is
 * removed when the process exits normally.
 */
#include <atomic>
#include <memory>

#include "temp_dir.h"
#include "test_store.h"

namespace tq::test {

std::optional<std::vector<std::string>> NewStoreArgs(std::string&) {
    static const auto folder = std::make_unique<TempDir>();
    static std::atomic<int> next = 0;
    const auto path = folder->Path() / ("scores-" + std::to_string(next++) + ".sqlite");
    return std::vector<std::string>{"--sqlite", path.string()};
}

} // namespace tq::test
