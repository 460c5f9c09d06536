#include "postgres_cluster.h"
#include "test_store.h"

namespace tq::test {

std::optional<std::vector<std::string>> NewStoreArgs(std::string& whyNot) {
    // One cluster for the whole test binary; each test gets its own database in it.
    static PostgresCluster cluster;
    if (!cluster.Running()) {
        whyNot = "PostgreSQL tests skipped: " + cluster.WhyNot();
        return std::nullopt;
    }
    return std::vector<std::string>{"--postgres", cluster.NewDatabase()};
}

} // namespace tq::test
