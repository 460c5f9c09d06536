#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace tq {

class ScriptedInput;

struct RunOptions {
    std::filesystem::path contentRoot;
    std::filesystem::path generatedRoot;
    std::string scene;
    double seconds = 10;
    uint64_t seed = 0x7007u;
    float frameTime = 1.0f / 60.0f;
    std::shared_ptr<ScriptedInput> input;  // presses played in as a child would make them
};

// Runs a scene without a window at a fixed frame time, printing every log line with
// the moment it was written. Returns the process exit code.
int RunHeadless(const RunOptions& options, std::ostream& out);

// Loads every scene and template under the content folder; fails on any error line.
int CheckContent(const std::filesystem::path& contentRoot, const std::filesystem::path& generatedRoot,
                 std::ostream& out);

} // namespace tq
