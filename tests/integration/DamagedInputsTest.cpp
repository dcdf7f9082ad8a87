// The sample game with one of its files damaged or hostile, played headless through the title or
// its first chapter and a load: each run ends or goes on cleanly, the player sees what went wrong
// (a message box or a logger line), and nothing on disk changed: the damaged file is still there
// byte for byte (or kept beside, for the player's records) and every other file is as it was.
// And the disk filling up while the game saves: the player is told, and the old files stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Record.h"
#include "persist/ReadRecordFormat.h"
#include "persist/SaveFile.h"
#include "platform/Files.h"
#include "resource/Archive.h"
#include "resource/ArchiveFormat.h"
#include "resource/ArchivePacker.h"
#include "script/PlayState.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A missing or unreadable file reads as no bytes instead of failing.
Bytes ReadBytes(const fs::path& path) {
    return platform::ReadWholeFile(path.string()).value_or(Bytes{});
}

// Truncates `path` and writes `bytes` as they are.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes TextBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every member of an archive of the game, in index order.
std::vector<ArchiveMember> Members(const fs::path& path, bool* compressed) {
    // Opens the archive with the game's key; if it will not open, the list is empty and
    // *compressed is left unset. A member that cannot be read is kept with empty data.
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    std::vector<ArchiveMember> members;
    if (!archive.Open(path.string())) return members;
    *compressed = archive.IsCompressed();
    for (const ArchiveEntry& entry : archive.Records())
        members.push_back({entry.name, archive.ReadEntryAll(entry).value_or(Bytes{})});
    return members;
}

// Packs the archive again with `name`'s bytes changed by `change`.
void ChangeMember(const fs::path& path, const std::string& name,
                  const std::function<void(Bytes&)>& change) {
    // The repack keeps the member order and the original compression flag; if no member has
    // `name`, the archive is rewritten with the same contents.
    bool compressed = false;
    std::vector<ArchiveMember> members = Members(path, &compressed);
    for (ArchiveMember& member : members) {
        if (member.name == name) change(member.data);
    }
    WriteBytes(path, PackArchive(members, compressed, CArchive::kGameKey));
}

void ReplaceMember(const fs::path& path, const std::string& name, const Bytes& bytes) {
    ChangeMember(path, name, [&](Bytes& data) { data = bytes; });
}

// Sets one 32-bit field of `name`'s index record (the file's member data stays as it is).
void PatchRecord(const fs::path& path, const std::string& name, std::size_t field,
                 std::uint32_t value) {
    using namespace archive_format;
    // The header gives the member count; the index of count records follows the header and is
    // descrambled in place inside `file`, because the span views that buffer.
    Bytes file = ReadBytes(path);
    const std::uint32_t count = base::Read<std::uint32_t>(file, kCountOffset);
    const auto index = std::span(file).subspan(kHeaderSize, count * kEntrySize);
    Unscramble(index, CArchive::kGameKey);
    for (std::size_t at = 0; at < index.size(); at += kEntrySize) {
        const auto record = index.subspan(at, kEntrySize);
        // Names are compared over at most kNameField bytes, and every matching record is patched,
        // with `field` as the byte offset inside the record.
        if (std::strncmp(reinterpret_cast<const char*>(record.data()), name.c_str(), kNameField) ==
            0)
            base::Write(record, field, value);
    }
    // The index is scrambled again before writing, so the file keeps its on-disk form apart from
    // the patched field.
    Scramble(index, CArchive::kGameKey);
    WriteBytes(path, file);
}

// Overwrites the stored bytes of `name` with `fill`, keeping its record.
void FillStored(const fs::path& path, const std::string& name, std::uint8_t fill) {
    // The ASSERTs here only leave this helper; the test loop notices them through HasFatalFailure.
    CArchive archive;
    archive.SetKey(CArchive::kGameKey);
    ASSERT_TRUE(archive.Open(path.string()));
    const ArchiveEntry* entry = archive.Find(name);
    ASSERT_NE(entry, nullptr) << name;
    Bytes file = ReadBytes(path);
    // Only the entry's stored bytes are overwritten, storedSize bytes from its offset, so the
    // index still describes them.
    std::fill_n(file.begin() + entry->offset, entry->storedSize, fill);
    WriteBytes(path, file);
}

void Truncate(const fs::path& path, std::size_t size) {
    fs::resize_file(path, size);
}

// Changes the play state inside a save file (scrambled on disk) with `change`.
void ChangeSavedState(const fs::path& path,
                      const std::function<void(std::span<std::uint8_t>)>& change) {
    // The save is parsed, its state is changed, and it is written again through WriteSaveFile,
    // which takes the first kSaveStateSize bytes of the state.
    auto image = persist::ParseSaveFile(ReadBytes(path));
    ASSERT_TRUE(image);
    change(image->state);
    ASSERT_TRUE(persist::WriteSaveFile(
        path.string(), image->head,
        std::span<const std::uint8_t>(image->state).first<persist::kSaveStateSize>()));
}

void SetField(std::span<std::uint8_t> state, script::PlayField field, std::int32_t value) {
    // Writes a 32-bit value at the field's offset in the state layout.
    base::Write(state, script::Layout(field).offset, value);
}

// A script of 10,000 labels, each calling the next.
std::string NestedCalls() {
    std::string text;
    // Label cN jumps to c(N+1) for N from 0 to 9999, so 10,000 calls nest before [c10000] reaches
    // the end line.
    for (int i = 0; i < 10000; ++i)
        text += "[c" + std::to_string(i) + "]\r\n<JumpR c" + std::to_string(i + 1) + ">\r\n";
    return text + "[c10000]\r\n#\r\n";
}

const char* const kScript = "Script.arc";
const char* const kPict = "Pict.arc";
const char* const kBgm = "Bgm.arc";
const char* const kSe = "Se.arc";
const char* const kSave = "save/File7.sav";
const char* const kSystem = "sys/system.dat";
const char* const kReadText = "sys/kidoku.dat";

// Selects which part of the game a row plays, and so the events, the frame count and whether
// main.txt is started.
enum class Play {
    kChapterAndLoad,  // ten pages of the first chapter, then a load of slot 7
    kLongerChapter,   // twenty pages of the first chapter
    kTitle,           // the title and its opening movie
};

struct Row {
    const char* what;
    // A path relative to the game directory, compared with the keys from Files, which are relative
    // paths too.
    const char* file;  // the damaged file, under the game directory
    std::function<void(const fs::path&)> damage;
    std::string seen;  // a line of the log holds this
    Play play = Play::kChapterAndLoad;
    // Empty means the damaged bytes must still be at `file`; "-" turns the check off.
    const char* keptAs = "";  // where the damaged bytes are afterwards, when not at `file`
};

// Clicks every 60 frames on the forest's light up to `last`.
std::string Clicks(int last) {
    return ClickEvents(230, 260, 60, last, 60);
}

// The events and the frames of a run.
std::pair<std::string, int> Events(Play play) {
    // Chapter and load gives clicks up to frame 600, then L, a click at (600, 563) and one at
    // (300, 150), and an OK answer to a dialog, within 800 frames. The title play has no events
    // and 400 frames.
    switch (play) {
        case Play::kChapterAndLoad:
            // L once the page waits; slot 7 is on the load screen's second page.
            return {Clicks(600) +
                        "at 630 keyup L\nat 660 lbuttonup 600 563\nat 690 lbuttonup 300 150\n"
                        "answer OK\n",
                    800};
        case Play::kLongerChapter:
            return {Clicks(1200), 1300};
        case Play::kTitle:
            break;
    }
    return {"", 400};
}

// The sample game after a save in slot 7, built once for every row.
class DamagedInputsTest : public ::testing::Test {
  protected:
    // Installs the sample game once and plays it with save.txt, whose S key and clicks save into
    // slot 7; each test copies this game directory instead of changing it.
    static void SetUpTestSuite() {
        base_ = std::make_unique<ToolSandbox>();
        const ToolResult built = base_->InstallSampleGame("game");
        ASSERT_EQ(0, built.exitCode) << built.err;
        // The same pages as the chapter-and-load play, but with S in place of L and a right click
        // at 720 after the OK.
        base_->WriteFile("save.txt", Clicks(600) +
                                         "at 630 keyup S\nat 660 lbuttonup 600 563\n"
                                         "at 690 mousemove 300 150\nat 690 lbuttonup 300 150\n"
                                         "answer OK\nat 720 rbuttonup 300 150\n");
        const ToolResult saved =
            base_->Run({"headless", "--allow-waiting", "--install", "game", "--script", "main.txt",
                        "--frames", "760", "--events", "save.txt"});
        ASSERT_EQ(0, saved.exitCode) << saved.err;
        // Later rows damage this save, so the suite stops if it was not written.
        ASSERT_TRUE(fs::exists(base_->Dir() / "game" / kSave));
    }
    static void TearDownTestSuite() { base_.reset(); }

    static std::unique_ptr<ToolSandbox> base_;
};

std::unique_ptr<ToolSandbox> DamagedInputsTest::base_;

// Every file under `dir` and its bytes.
std::map<std::string, Bytes> Files(const fs::path& dir) {
    // Keys are paths relative to `dir`, for regular files only, so comparing two maps compares the
    // whole tree by name and bytes.
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    }
    return files;
}

// The message boxes and logger lines of a run, one a line.
std::string Said(const std::vector<std::string>& log) {
    // Used only in failure messages.
    std::string said;
    for (const std::string& line : log) {
        if (line.starts_with("msgbox\t") || line.starts_with("log\t")) said += line + "\n";
    }
    return said;
}

// The player's records, which every run writes again at its end.
bool RewrittenByEveryRun(const std::string& name) {
    // Relative names as Files gives them; these files are left out of the unchanged-files check.
    return name == kSystem || name == kReadText || name == "sys/setting.ini";
}

TEST_F(DamagedInputsTest, EachDamagedFileIsReportedAndLeftAsItWas) {
    using namespace archive_format;
    // Each row gives a description, the file, the damage, a text the log must contain, the play,
    // and where the damaged bytes end up.
    const Row rows[] = {
        // Archives and LZSS.
        {"a script archive cut in half", kScript,
         [](const fs::path& f) { Truncate(f, fs::file_size(f) / 2); },
         "msgbox\tERROR\tスクリプトがありません"},
        {"a picture archive claiming 4,294,967,295 members", kPict,
         [](const fs::path& f) {
             Bytes file = ReadBytes(f);
             // The member count in the header becomes 0xFFFFFFFF while the index and data stay as
             // they are.
             base::Write<std::uint32_t>(file, kCountOffset, 0xFFFFFFFFu);
             WriteBytes(f, file);
         },
         "members lie outside the file"},
        {"a music member claiming gigabytes", kBgm,
         [](const fs::path& f) {
             // Both the size and the stored size of one record are raised while its data stays;
             // the run is expected to treat BGM01.ogg as absent.
             PatchRecord(f, "BGM01.ogg", kSizeOffset, 0x7FFFFFF0u);
             PatchRecord(f, "BGM01.ogg", kStoredSizeOffset, 0x7FFFFFF0u);
         },
         "log\tmain.txt:13: \"BGM01.ogg\" is not in the music archive"},
        {"a script member whose data lies past the end", kScript,
         [](const fs::path& f) { PatchRecord(f, "main.txt", kDataOffsetOffset, 0x7FFFFFF0u); },
         "msgbox\tERROR\tスクリプトサイズが取得できませんでした"},
        {"a script member claiming nine times its stored bytes", kScript,
         [](const fs::path& f) { PatchRecord(f, "main.txt", kSizeOffset, 0x40000000u); },
         "msgbox\tERROR\tスクリプトサイズが取得できませんでした"},
        {"an effects archive of three bytes", kSe,
         [](const fs::path& f) {
             // Three bytes, which is shorter than the archive header.
             WriteBytes(f, {1, 0, 0});
         },
         "log\tmain.txt:32: \"se_steps.wav\" is not in the effects archive"},
        {"a compressed script of nothing but back-references", kScript,
         [](const fs::path& f) { FillStored(f, "main.txt", 0x00); },
         "log\tCArchive::Read main.txt: the compressed data ends early"},
        // Pictures.
        {"a picture claiming 30,000 x 30,000 pixels", kPict,
         [](const fs::path& f) {
             ChangeMember(f, "bg_sky.bmp", [](Bytes& bmp) {
                 base::Write<std::int32_t>(bmp, 18, 30000);
                 base::Write<std::int32_t>(bmp, 22, 30000);
             });
         },
         "log\tCDIB::Read bg_sky.bmp: the sizes in its header do not fit the file"},
        {"a picture of 8 bits per pixel", kPict,
         [](const fs::path& f) {
             ChangeMember(f, "bg_sky.bmp",
                          [](Bytes& bmp) { base::Write<std::uint16_t>(bmp, 28, 8); });
         },
         "log\tCDIB::Readで無効なフォーマットのファイル bg_sky.bmp"},
        {"a picture claiming an alpha plane it lacks", kPict,
         [](const fs::path& f) {
             ChangeMember(f, "bg_sky.bmp",
                          [](Bytes& bmp) { base::Write<std::uint16_t>(bmp, 6, 1); });
         },
         "log\tCDIB::Read bg_sky.bmp: the sizes in its header do not fit the file"},
        // Scripts.
        {"a script of one endless line", kScript,
         [](const fs::path& f) { ReplaceMember(f, "main.txt", Bytes(1 << 20, 'a')); },
         "log\tCGameMain: main.txt ends without an end line; the story ends"},
        {"a script with unbalanced brackets", kScript,
         [](const fs::path& f) {
             ReplaceMember(f, "main.txt",
                           TextBytes(GameText("<<BgSet bg_sky.bmp>>\n>\n<UpDate\n"
                                              "テキスト<KW\n<<<\n")));
         },
         "log\tmain.txt:1: unknown command \"<BgSet\": the line is skipped"},
        {"a script of 10,000 nested calls", kScript,
         [](const fs::path& f) { ReplaceMember(f, "main.txt", TextBytes(NestedCalls())); },
         "msgbox\tERROR\tJumpRのスタック数がオーバーしました。\t"},
        {"a script of conditions without operators", kScript,
         [](const fs::path& f) {
             ReplaceMember(f, "main.txt",
                           TextBytes(GameText("<If end,a>\n<If end,a,b>\n<If end,&,|,&>\n"
                                              "<If>\n[end]\n#\n")));
         },
         "log\tmain.txt:1: condition \"a\" has no comparison: it does not hold"},
        {"a script cut in the middle of a character", kScript,
         [](const fs::path& f) {
             ChangeMember(f, "main.txt", [](Bytes& text) {
                 // The script is cut to 400 bytes and its last byte becomes 0x82, a Shift-JIS lead
                 // byte with nothing after it.
                 text.resize(400);
                 text.back() = 0x82;
             });
         },
         "log\tCGameMain: main.txt ends without an end line; the story ends"},
        // Tables.
        {"a name table with missing columns", kScript,
         [](const fs::path& f) {
             ReplaceMember(f, "name.csv", TextBytes(GameText("red,green\n255\n,,,,,,\n")));
         },
         "log\tname.csv: fields missing (read as empty or 0) or too long (cut) in 1 of 2 rows"},
        {"a variable table with overlong fields", kScript,
         [](const fs::path& f) {
             ChangeMember(f, "num.csv", [](Bytes& table) {
                 // One row is appended: a 5,000-character field, a 20-digit number larger than any
                 // 64-bit integer, -1, and 3,000 nines.
                 const std::string row = std::string(5000, 'v') + ",99999999999999999999,-1," +
                                         std::string(3000, '9') + "\r\n";
                 table.insert(table.end(), row.begin(), row.end());
             });
         },
         "log\tnum.csv: fields missing (read as empty or 0) or too long (cut) in 1 of "},
        // Saves.
        {"a save from another game", kSave,
         [](const fs::path& f) {
             ChangeSavedState(f, [](std::span<std::uint8_t> state) {
                 // 15 bytes: the 14 characters of the name and its terminating zero.
                 std::memcpy(state.data() + script::Layout(script::PlayField::ScriptName).offset,
                             "other_game.txt", 15);
             });
         },
         "log\tmain.txt:46: script \"other_game.txt\" is not in the script archive"},
        {"a save cut short", kSave, [](const fs::path& f) { Truncate(f, 50000); },
         "msgbox\tERROR\tセーブデータが壊れているため、ロードできません。\t"},
        {"a save whose play state points outside its arrays", kSave,
         [](const fs::path& f) {
             ChangeSavedState(f, [](std::span<std::uint8_t> state) {
                 // Each field is set outside any valid range: the largest int, a depth of 5000,
                 // and a negative window.
                 SetField(state, script::PlayField::LineIndex, 0x7FFFFFFF);
                 SetField(state, script::PlayField::CallDepth, 5000);
                 SetField(state, script::PlayField::CurrentWindow, -3);
             });
         },
         "msgbox\tERROR\tセーブデータが壊れているため、ロードできません。\t"},
        // The player's records.
        {"system data of the wrong size", kSystem,
         [](const fs::path& f) { WriteBytes(f, Bytes(100, 7)); },
         "log\tsystem.dat: 100 bytes instead of 26972; defaults applied, the file kept as "
         "system.dat.bad",
         Play::kChapterAndLoad, "sys/system.dat.bad"},
        {"read-text flags cut to ten bytes", kReadText, [](const fs::path& f) { Truncate(f, 10); },
         "log\tkidoku.dat is damaged: rebuilt, the old file kept as kidoku.dat.bad",
         Play::kChapterAndLoad, "sys/kidoku.dat.bad"},
        {"read-text flags of another archive", kReadText,
         [](const fs::path& f) {
             // A well-formed read record for two other scripts, which match no script of this
             // archive; the kept check is off because the file is rebuilt in place.
             persist::ReadRecordData other;
             other.names = {"prologue.txt", "ending.txt"};
             other.offsets = {0, 40};
             other.flags.assign(100, 1);
             WriteBytes(f, persist::EncodeReadRecord(other));
         },
         "log\tkidoku.dat does not match the script archive: rebuilt, the flags of 0 of 20 scripts "
         "kept",
         Play::kChapterAndLoad, "-"},
        // Sounds.
        {"an Ogg stream with a lying header", kBgm,
         [](const fs::path& f) {
             ChangeMember(f, "BGM01.ogg",
                          [](Bytes& ogg) { std::fill(ogg.begin() + 28, ogg.begin() + 200, 0xFF); });
         },
         "log\tCSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error"},
        {"a WAVE file with lying chunk sizes", kSe,
         [](const fs::path& f) {
             ChangeMember(f, "se_steps.wav", [](Bytes& wav) {
                 base::Write<std::uint32_t>(wav, 4, 0xFFFFFFF0u);
                 base::Write<std::uint32_t>(wav, 16, 0x7FFFFFF0u);
                 base::Write<std::uint16_t>(wav, 32, 0);
             });
         },
         "log\tCSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ"},
        {"an MP3 effect with a lying tag and frame header", kSe,
         [](const fs::path& f) {
             ChangeMember(f, "se_bell.mp3", [](Bytes& mp3) {
                 // An ID3v2 tag header whose syncsafe size bytes are all 0x7F, the largest size
                 // that field holds, is put before data whose first four bytes have become 0xFF.
                 const Bytes tag = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
                 std::fill_n(mp3.begin(), 4, 0xFF);
                 mp3.insert(mp3.begin(), tag.begin(), tag.end());
             });
         },
         "log\tCSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない", Play::kLongerChapter},
        // The opening movie.
        {"a movie that is not one", "Movie/qx_op.mpg",
         [](const fs::path& f) { WriteBytes(f, TextBytes("not a movie at all\n")); },
         "msgbox\tERROR.DxShow\tムービー再生で初期化エラーが発生しました。\t", Play::kTitle},
    };
    // Each row gets a fresh copy of the saved game, so damage never carries over to the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ToolSandbox box;
        fs::copy(base_->Dir() / "game", box.Dir() / "game", fs::copy_options::recursive);
        const fs::path game = box.Dir() / "game";
        row.damage(game / row.file);
        // A failed ASSERT inside the damage helpers only returned from them; this ends the test
        // rather than playing a half-damaged game.
        if (HasFatalFailure()) return;
        // Taken after the damage, so `before` holds the damaged bytes that the run must keep.
        const std::map<std::string, Bytes> before = Files(game);

        const auto [events, frames] = Events(row.play);
        box.WriteFile("events.txt", events);
        std::vector<std::string> args = {"headless", "--allow-waiting",     "--install", "game",
                                         "--events", "events.txt",          "--log",     "log.txt",
                                         "--frames", std::to_string(frames)};
        // The title play starts without a script and so opens at the title.
        if (row.play != Play::kTitle) args.insert(args.end(), {"--script", "main.txt"});
        const ToolResult run = box.Run(args);
        // The run ends by itself: 0, or 3 when an error box told the player.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.exitCode << run.err;
        // Built with the sanitizers, undefined behaviour is reported without ending the run.
        EXPECT_EQ(run.err.find("runtime error:"), std::string::npos) << run.err;

        const std::vector<std::string> log = box.Lines("log.txt");
        EXPECT_TRUE(std::any_of(
            log.begin(), log.end(),
            [&](const std::string& line) { return line.find(row.seen) != std::string::npos; }))
            << "nothing in the log says " << row.seen << "; it says:\n"
            << Said(log);
        const std::map<std::string, Bytes> after = Files(game);
        for (const auto& [name, bytes] : before) {
            // The damaged file is checked separately below, and the player's records are exempt
            // because every run writes them again.
            if (name == row.file) continue;
            if (RewrittenByEveryRun(name)) continue;
            // A file the run removed compares as empty bytes, so it fails unless it was empty
            // before.
            EXPECT_EQ(after.count(name) ? after.at(name) : Bytes{}, bytes) << name << " changed";
        }
        // For example, the system.dat row sets kept to sys/system.dat.bad, which must then hold
        // the 100 bytes of 7 written before the run.
        const std::string kept = *row.keptAs ? row.keptAs : row.file;
        if (kept != "-") {
            EXPECT_TRUE(after.count(kept) && after.at(kept) == before.at(row.file))
                << row.file << " is not kept as it was at " << kept;
        }
        // No file ending in .tmp may remain anywhere in the game tree.
        for (const auto& entry : after)
            EXPECT_FALSE(entry.first.ends_with(".tmp")) << entry.first << " left behind";
    }
}

// Replays the suite's save with writing failing after 50,000 bytes, so the save cannot be written
// in full. Unlike the row test, no file is exempt: system.dat and kidoku.dat must also stay as
// they were.
TEST_F(DamagedInputsTest, ADiskFillingUpWhileSavingIsToldAndTheOldFilesStay) {
    ToolSandbox box;
    fs::copy(base_->Dir() / "game", box.Dir() / "game", fs::copy_options::recursive);
    const fs::path game = box.Dir() / "game";
    const std::map<std::string, Bytes> before = Files(game);
    // Half-way through the save of slot 7 (111,748 bytes) the disk is full.
    box.WriteFile("events.txt", base_->ReadFile("save.txt"));
    const ToolResult run = box.Run({"headless", "--allow-waiting", "--install", "game", "--script",
                                    "main.txt", "--frames", "760", "--events", "events.txt",
                                    "--log", "log.txt", "--disk-full-after", "50000"});
    // 3 is the exit code of a run in which an error box was shown.
    ASSERT_EQ(3, run.exitCode) << run.err;  // the failed save's error box
    const std::vector<std::string> log = box.Lines("log.txt");
    const auto says = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(says("\t保存に失敗しました\t")) << Said(log);
    EXPECT_TRUE(says("log\tsystem.dat could not be written; the previous file is kept"));
    EXPECT_TRUE(says("log\tkidoku.dat could not be written; the previous file is kept"));
    // Every file of the game is compared, the player's records included, because their writes
    // failed as well.
    EXPECT_EQ(before, Files(game));

    // The old save still loads.
    box.WriteFile("events.txt", Events(Play::kChapterAndLoad).first);
    ASSERT_EQ(0,
              box.Run({"headless", "--allow-waiting", "--install", "game", "--script", "main.txt",
                       "--frames", "800", "--events", "events.txt", "--log", "log.txt"})
                  .exitCode);
    const std::vector<std::string> loaded = box.Lines("log.txt");
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "log\tCGameMain: loaded main.txt at line 46"),
              loaded.end())
        << Said(loaded);
}

}  // namespace
