/*
 * Makes a folder with mkdtemp, which writes the unique name into pattern in place, and deletes the
 * whole tree on destruction.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace tq::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-scores-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // Takes the removal errors, since a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace tq::test
