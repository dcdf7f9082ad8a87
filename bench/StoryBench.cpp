// A story played by the whole game on the headless backend, timed in the process's CPU time (so a
// busy machine does not count): skip mode through a long story (frames and pages per second with
// the frame limiter off), and the frames of a page being revealed. The virtual clock makes the
// main loop's Sleep(1) free, so the figures are the engine's own work per frame.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"
#include "tools/ToolCommand.h"

namespace {

constexpr int kPages = 4000;

// CPU seconds of every thread of this process so far.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// 96 two-byte characters over three lines, the page of a typical scene.
std::string LongStory() {
    std::string story = "<BgSetColor 40,60,90>\n<UpDate>\n<WinFrame ON>\n";
    for (int page = 0; page < kPages; ++page) {
        story += "【アリス】\n";
        for (int line = 0; line < 3; ++line)
            story += std::string("夕暮れの港町は静かで、灯りがひとつずつ点っていく。") + "<CR>\n";
        story += "<KW>\n<WinClear>\n";
    }
    return story + "#\n";
}

class StoryBench {
  public:
    StoryBench() {
        box_.EnterEnvironment();
        FixtureGame game;
        game.scriptFiles = {{"long.txt", LongStory()}};
        game.Write(box_.Dir() / "game");
        // Unread text does not stop skipping, so one run skips the whole story.
        persist::SystemData record;
        persist::ApplySystemDataDefaults(record, false, {});
        record.skipUnread = 1;
        std::filesystem::create_directories(box_.Dir() / "game" / "sys");
        platform::WriteFileAtomic((box_.Dir() / "game" / "sys" / "system.dat").string(),
                                  persist::EncodeSystemData(record));
    }
    // Runs `frames` frames with the events; returns the CPU seconds it took.
    double Play(const std::string& events, int frames) {
        const std::string trace = box_.Path("trace.txt");
        const std::string eventFile = box_.Path("events.txt");
        platform::WriteFileAtomic(
            eventFile, {reinterpret_cast<const std::uint8_t*>(events.data()), events.size()});
        const double start = CpuSeconds();
        HeadlessCommand({"--install", box_.Path("game"), "--script", "long.txt", "--frames",
                         std::to_string(frames), "--events", eventFile, "--trace", trace});
        return CpuSeconds() - start;
    }

    // Pages the last run showed to their end ("KW" lines read).
    int PagesShown() const {
        std::ifstream trace(box_.Dir() / "trace.txt");
        int pages = 0;
        for (std::string line; std::getline(trace, line);)
            if (line.find("\t2\t<KW>") != std::string::npos) ++pages;
        return pages;
    }

  private:
    ToolSandbox box_;
};

// The cost of the frames beyond a one-frame run (start-up and shutdown cancel out).
void Measure(benchmark::State& state, const std::string& events, int frames, bool pagesToo) {
    StoryBench bench;
    for (auto _ : state) {
        const double whole = bench.Play(events, frames);
        const int pages = bench.PagesShown();
        const double startup = bench.Play("", 1);
        const double perFrame = (whole - startup) / (frames - 1);
        state.SetIterationTime(perFrame);
        state.counters["frames_per_s"] = 1.0 / perFrame;
        if (pagesToo) state.counters["pages_per_s"] = pages / (whole - startup);
    }
}

void BM_SkipThroughLongStory(benchmark::State& state) {
    // Ctrl at frame 2 switches skip on; every later frame shows and leaves a page.
    Measure(state, "at 2 keyup CONTROL\n", 2000, true);
}
BENCHMARK(BM_SkipThroughLongStory)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_FrameWhileRevealing(benchmark::State& state) {
    // At the default text speed the first page takes about 170 frames to appear.
    Measure(state, "", 150, false);
}
BENCHMARK(BM_FrameWhileRevealing)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
