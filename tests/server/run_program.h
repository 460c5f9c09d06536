#pragma once

#include <string>
#include <vector>

namespace tq::test {

// Runs a program without a shell and waits; returns its exit status, or -1 if it could not start.
// Output goes to outputPath (appended), or nowhere when it is empty.
int RunProgram(const std::vector<std::string>& args, const std::string& outputPath = "");

} // namespace tq::test
