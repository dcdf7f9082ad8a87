#include "tests/support/ScopedTempDir.h"

#include <random>

ScopedTempDir::ScopedTempDir() {
    // Tests run side by side in separate processes (and checkouts): a name is taken only by the
    // process whose create_directory made it.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
        dir_ = base / ("vesperine-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}
