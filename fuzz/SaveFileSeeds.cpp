// Writes the seeds of the save-file fuzz target into the directory given as the first argument:
// the file of a fresh story, one of a story in the middle of a page with a call and a choice, and
// a short file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "persist/SaveFile.h"
#include "script/SaveState.h"

namespace {

// Writes the play state and two declared variables into a state block, builds a head with a fixed
// save time, places the block right after the head, and scrambles everything after the head with
// kSaveKey. The head stays unscrambled, and any bytes of kSaveFileSize beyond the head and the
// block remain zero.
std::vector<std::uint8_t> SaveImage(const script::PlayState& state) {
    script::CVariableTable variables;
    variables.Declare("a", 3, 0, 9);
    variables.Declare("G_seen", 1, 0, 9);
    std::vector<std::uint8_t> block(persist::kSaveStateSize);
    script::WriteSaveState(state, variables, std::span(block).first<persist::kSaveStateSize>());
    persist::SaveHead head;
    // A fixed time keeps the seeds identical from run to run.
    persist::SetSaveTime(head.header, {2026, 12, 13, 8, 0});
    std::vector<std::uint8_t> bytes(persist::kSaveFileSize);
    persist::WriteSaveHead(head, std::span(bytes).first<persist::kSaveHeadSize>());
    std::copy(block.begin(), block.end(), bytes.begin() + persist::kSaveHeadSize);
    persist::ScrambleBytes(false, persist::kSaveKey,
                           std::span(bytes).subspan(persist::kSaveHeadSize));
    return bytes;
}

// Fails on open, on a short write, or on fclose, and closes the file in every case once it is
// open.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    auto fresh = std::make_unique<script::PlayState>();
    // The fresh story is a default play state whose only change is the script name.
    fresh->scriptName.Assign("main.txt");
    // Copies fresh so both share the script name. callDepth 1 matches the single call frame filled
    // below, window 1 is made current with three page entries, channel 0 plays looping, and layer
    // 0 shows image 0, whose refCount is 1.
    auto story = std::make_unique<script::PlayState>(*fresh);
    story->lineIndex = 40;
    story->callDepth = 1;
    story->callStack[0].file.Assign("main.txt");
    story->callStack[0].line = 12;
    story->choiceMode = 1;
    story->textChoiceShown = 2;
    story->currentWindow = 1;
    story->windows[1].page.count = 3;
    story->channels[0].file.Assign("BGM01.ogg");
    story->channels[0].playing = story->channels[0].loop = 1;
    story->imagePool[0].refCount = 1;
    story->imagePool[0].name.Assign("bg_sky.bmp");
    story->currentScene.layers[0].image = 0;
    // A valid image is cut to the head plus 100 bytes, so the state block is incomplete.
    auto shortFile = SaveImage(*fresh);
    shortFile.resize(persist::kSaveHeadSize + 100);
    // The && chain stops at the first failed write, and a later seed is then not written.
    const bool ok = Write(dir + "fresh.sav", SaveImage(*fresh)) &&
                    Write(dir + "story.sav", SaveImage(*story)) &&
                    Write(dir + "short.sav", shortFile);
    return ok ? 0 : 1;
}
