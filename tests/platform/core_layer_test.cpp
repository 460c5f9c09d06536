// The ground floor of the engine stands on its own: nothing in platform/core may include
// another part of platform/ (the runtime, physics, UI and the rest build on it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ForeignIncludes(const std::filesystem::path& folder) {
    const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[1];
            bool platform = target.starts_with("platform/");
            if (platform && !target.starts_with("platform/core/"))
                found.push_back(entry.path().filename().string() + ":" + std::to_string(number) + ": " + target);
        }
    }
    return found;
}

TEST(CoreLayer, IncludesNothingElseOfThePlatform) {
    const std::filesystem::path core = std::filesystem::path(TQ_CONTENT_DIR).parent_path() / "src/platform/core";
    ASSERT_TRUE(std::filesystem::is_directory(core)) << core;
    std::vector<std::string> found = ForeignIncludes(core);
    std::string listed;
    for (const std::string& f : found) listed += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "platform/core includes:" << listed;
}

} // namespace
