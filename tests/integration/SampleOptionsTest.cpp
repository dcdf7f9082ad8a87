// The option dialog over the sample game's title: C opens it over the menu, which waits meanwhile,
// so the demonstration does not start behind it nor the moment it closes; the settings chosen
// there survive into the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "persist/SystemDataRecord.h"
#include "platform/Files.h"
#include "platform/PngWriter.h"
#include "tests/support/ToolRunner.h"

namespace {

// Inside the dialog's window, where no control lies; the title behind it is a dark night.
bool DialogShown(const platform::RgbPicture& shot) {
    const std::uint32_t p = shot.At(600, 400);
    return (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}

TEST(SampleOptionsTest, TheTitleWaitsForTheDialogAndItsSettingsSurviveARestart) {
    ToolSandbox box;
    const ToolResult built = box.Run({"demo", "game"});
    ASSERT_EQ(0, built.exitCode) << built.err;
    // The menu is ready from about frame 430; left alone it starts the demonstration 15 seconds
    // later. The dialog stays open from frame 600 to 1000, its text speed set to 10 from the
    // keyboard (the message page, the focus on the track bar, ten steps right, Enter).
    std::string events = "at 600 keyup C\nat 610 keyup RIGHT\n";
    for (int frame = 620; frame < 632; frame += 4)
        events += "at " + std::to_string(frame) + " keyup TAB\n";
    for (int frame = 640; frame < 680; frame += 4)
        events += "at " + std::to_string(frame) + " keyup RIGHT\n";
    events += "at 1000 keyup RETURN\n";
    box.WriteFile("events.txt", events);
    const ToolResult run = box.Run({"headless", "--install", "game", "--frames", "1300", "--events",
                                    "events.txt", "--log", "log.txt", "--trace", "trace.txt",
                                    "--shot", "590:before.png", "--shot", "900:open.png"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const auto before = platform::ReadPng(box.Path("before.png"));
    const auto open = platform::ReadPng(box.Path("open.png"));
    ASSERT_TRUE(before && open);
    EXPECT_FALSE(DialogShown(*before));
    EXPECT_TRUE(DialogShown(*open));
    const std::vector<std::string> trace = box.Lines("trace.txt");
    EXPECT_TRUE(std::none_of(trace.begin(), trace.end(), [](const std::string& l) {
        return l.starts_with("demo.txt\t");
    })) << "no demonstration within 15 seconds of the dialog's closing";

    // The next start reads the setting back from "system.dat".
    const auto bytes = platform::ReadWholeFile(box.Path("game/sys/system.dat"));
    ASSERT_TRUE(bytes);
    const std::optional<persist::SystemData> record = persist::DecodeSystemData(*bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(10, record->textSpeed);
    ASSERT_EQ(0, box.Run({"headless", "--install", "game", "--frames", "5"}).exitCode);
    EXPECT_EQ(*bytes, *platform::ReadWholeFile(box.Path("game/sys/system.dat")));
}

}  // namespace
