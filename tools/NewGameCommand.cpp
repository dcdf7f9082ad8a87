// vesperine-tool new DIR: the sources of a small game that plays from start to end, for an
// author to change: one script, the tables start-up needs, and the pictures the system draws.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ToolCommand.h"
#include "tools/demo/Pictures.h"

namespace {

// One text file of the new game, written byte for byte under DIR by Write.
struct SourceFile {
    std::string_view path;  // under DIR
    std::string_view text;  // UTF-8; packed as Shift-JIS with "arc pack --sjis"
};

// Each picture this script names (winframe.bmp, bg_sky.bmp, rio_calm.bmp) is listed in kPictures.
// The variable it uses is declared in tables/num.csv, and each name given to SltAdd has a matching
// [label].
constexpr std::string_view kMainScript = R"(// 最初の場面。"//" から行の終わりまでは注釈です。
<WinImage winframe.bmp>
<WinFrame ON>
<WaitIcon ON>
<SystemIcon ON>
<BgSet bg_sky.bmp>
<UpDate Cross,800>

夕暮れの空が、ゆっくりと色を変えていく。<KW>
<WinClear>

<ChrSet 1,rio_calm.bmp>
<UpDate Cross,500>
【リオ】
「ここから、きみの物語を始めよう」<KW>
<WinClear>

<SltAdd 0,進む,坂を上る>
<SltAdd 1,見上げる,空を見上げる>
<SltRun>

[進む]
<Mov 歩いた,1>
リオは坂道を上り始めた。<KW>
<WinClear>
<Jump 終わり>

[見上げる]
リオは立ち止まって、空を見上げた。<KW>
<WinClear>

[終わり]
おしまい。<KW>
#
)";

constexpr std::array<SourceFile, 10> kSources = {{
    {"scripts/main.txt", kMainScript},
    {"tables/num.csv", "name,initial,min,max\n歩いた,0,0,1\n"},
    {"tables/iconlist.csv", "no,name,file\n"},
    {"tables/name.csv", "red,green,blue,name\n190,224,255,リオ\n"},
    {"tables/highlight.csv", "リオ,hl_rio.bmp\n"},
    {"tables/name_plate.csv", "リオ,40,410\n"},
    {"tables/extra_cg.csv", "count=0\n"},
    {"tables/extra_bgm.csv", "count=0\n"},
    {"tables/extra_mem.csv", "count=0\n"},
    {"tables/InstantChange.csv", "// NAME_枚数=F, NAME_0 .. NAME_{F-1} = picture,time\n"},
}};

// The system sheet, the window frame, the title and logo, and what the script shows.
constexpr std::string_view kPictures[] = {"SYSWIN.BMP",      "winframe.bmp", "title_BG.bmp",
                                          "title_parts.bmp", "logo.bmp",     "bg_sky.bmp",
                                          "rio_calm.bmp",    "hl_rio.bmp"};

// The same text is written to build.sh and printed at the end. Bgm, Se and Voice are packed with
// no input files.
constexpr std::string_view kBuildLines =
    R"(mkdir -p game
vesperine-tool arc pack game/Script.arc --sjis scripts/*.txt tables/*.csv
vesperine-tool arc pack game/Pict.arc pictures/*
vesperine-tool arc pack game/Bgm.arc
vesperine-tool arc pack game/Se.arc
vesperine-tool arc pack game/Voice.arc
vesperine-tool script check --install game
vesperine-tool setup game
)";

// Missing parent directories are created first; without an error_code argument, create_directories
// throws on failure. The stream state after the write is the result, so a failed open or write
// returns false.
bool Write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// PaintPictures may paint more pictures than the game uses. Only names listed in kPictures are
// encoded and written under pictures/, and the first failed write stops the loop.
bool WritePictures(const std::filesystem::path& dir) {
    for (const DemoPicture& picture : PaintPictures()) {
        if (std::find(std::begin(kPictures), std::end(kPictures), picture.name) ==
            std::end(kPictures)) {
            continue;
        }
        const std::vector<std::uint8_t> file = EncodePicture(picture);
        if (!Write(dir / "pictures" / picture.name,
                   {reinterpret_cast<const char*>(file.data()), file.size()})) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Writes the sources, then the pictures, then build.sh. An absent or empty DIR is accepted, but a
// non-empty one is refused so no existing file is overwritten.
int NewGameCommand(const ToolArgs& args) {
    if (args.size() != 1) return UsageError("new needs exactly one DIR");
    const std::filesystem::path dir = args[0];
    std::error_code error;
    // exists and is_empty report errors through `error` instead of throwing. When exists fails it
    // returns false, and the command goes on to write.
    if (std::filesystem::exists(dir, error) && !std::filesystem::is_empty(dir, error)) {
        return UsageError("new: " + args[0] + " exists and is not empty");
    }
    for (const SourceFile& file : kSources) {
        if (!Write(dir / file.path, file.text))
            return UsageError("new: cannot write in " + args[0]);
    }
    if (!WritePictures(dir) || !Write(dir / "build.sh", kBuildLines)) {
        return UsageError("new: cannot write in " + args[0]);
    }
    std::printf("A new game's sources are in %s. Build and play it from there with:\n%.*s",
                args[0].c_str(), static_cast<int>(kBuildLines.size()), kBuildLines.data());
    return 0;
}
