// Replays a fuzz target over files without libFuzzer, for the sanitizer build of the tests (GCC has
// no libFuzzer): fuzz_NAME [-flag...] FILE_OR_DIRECTORY... runs the target once on every file
// given and every file of the directories given; flags (libFuzzer's -runs=0, say) are ignored.
// A fault stops the run as the sanitizers stop it; the file being read is named first.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool Replay(const fs::path& file) {
    std::optional<std::vector<std::uint8_t>> data = platform::ReadWholeFile(file.string());
    if (!data) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::fprintf(stderr, "replaying %s\n", file.c_str());
    // libFuzzer hands over a valid pointer even for an empty input.
    const std::size_t size = data->size();
    if (data->empty()) data->resize(1);
    LLVMFuzzerTestOneInput(data->data(), size);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    bool ok = true;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with('-')) continue;
        std::vector<fs::path> files;
        if (fs::is_directory(arg)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(arg);
        }
        for (const fs::path& file : files) {
            ok = Replay(file) && ok;
            ++inputs;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", inputs);
    return ok ? 0 : 1;
}
