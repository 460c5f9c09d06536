#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tq::test {

struct ToolResult {
    int exitCode = -1;
    std::string errors; // what the tool wrote to stderr
};

// Runs a content tool with its arguments, each quoted, and collects its error lines.
inline ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& scratch) {
    std::string command = "'" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    std::filesystem::path errFile = scratch / "stderr.txt";
    command += " 2>'" + errFile.string() + "'";
    int status = std::system(command.c_str());
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    return result;
}

// A fresh folder under the temporary directory, removed when the test ends.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
    std::filesystem::path Write(const std::string& file, const std::string& text) const {
        std::ofstream(path / file) << text;
        return path / file;
    }
};

} // namespace tq::test
