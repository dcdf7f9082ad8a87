/*
 * Reads the three extras files of the script archive into key-value maps and turns them into the
 * gallery, music and replay tables. Each table's length comes from its file's "count" key. Row i
 * is read from the key "cg", "bgm" or "mem" followed by i, and its value is split at commas. A
 * gallery picture's stored name is then looked up as a further key for its timing. All three files
 * are read before any is parsed, and the tables are cleared first, so a failed read leaves every
 * table empty.
 */
#include "resource/ExtraTables.h"

#include <algorithm>
#include <string_view>

#include "platform/System.h"
#include "res/Text.h"
#include "resource/Archive.h"
#include "resource/Csv.h"
#include "resource/KeyValueFile.h"

namespace {

// Reads one file of the script archive into `file`; false after the message that names it.
bool ReadExtrasFile(const CArchive& archive, const char* name, CKeyValueFile* file) {
    const char8_t* failure = nullptr;
    std::uint32_t size = 0;
    std::optional<std::vector<std::uint8_t>> data;
    // The steps run in order (size, buffer, read) and stop at the first failure; only the failing
    // step sets `failure`.
    if (!archive.GetSize(name, &size)) {
        failure = u8"のサイズ取得が出来ませんでした。";
    } else if (!(data = AllocateBuffer(size))) {
        failure = u8"の領域確保が出来ませんでした。";
    } else if (!archive.Read(name, *data)) {
        failure = u8"が読み込めませんでした。";
    }
    if (failure) {
        // The message is the entry's name followed by the failing step's text.
        const std::string text = name + std::string(res::Sjis(failure));
        platform::Sys().MessageBox(0, text, "ERROR", platform::MB_OK);
        return false;
    }
    // Reached only when all three steps succeeded, so `data` holds the entry's bytes.
    file->Parse(*data);
    return true;
}

std::int32_t EntryCount(CKeyValueFile& file) {
    // A negative count gives no rows, and a count above kMaxEntries gives 1000 rows.
    return std::clamp(AsciiToInt(file.Get("count")), 0, CExtraTables::kMaxEntries);
}

// The value split at ",": empty fields stay, as empty names.
std::vector<std::string_view> SplitAtCommas(std::string_view value) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = value.find(',');
        // With no comma, npos makes substr take the rest, so the result always has at least one
        // field: "a,,b" gives "a", "", "b", and "" gives one empty field.
        fields.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        value.remove_prefix(comma + 1);
    }
}

std::string_view FieldOr(const std::vector<std::string_view>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::string_view();
}

void ReadPictureTiming(CKeyValueFile& file, CgPicture* picture) {
    const std::string value = file.Get(picture->name);
    // A picture with no timing key gets a 1000 ms duration, with mode and position left at zero.
    if (value.empty()) {
        picture->duration = 1000;
        return;
    }
    const auto fields = SplitAtCommas(value);
    // Any field count other than six leaves every value at its default, so the duration stays 0.
    if (fields.size() != 6) return;
    std::int32_t* const targets[] = {&picture->mode, &picture->x,  &picture->y,
                                     &picture->x2,   &picture->y2, &picture->duration};
    for (std::size_t i = 0; i < 6; ++i) *targets[i] = AsciiToInt(fields[i]);
}

}  // namespace

bool CExtraTables::Load(const CArchive& archive) {
    Free();
    CKeyValueFile cgFile, musicFile, sceneFile;
    if (!ReadExtrasFile(archive, "extra_cg.csv", &cgFile)) return false;
    if (!ReadExtrasFile(archive, "extra_bgm.csv", &musicFile)) return false;
    if (!ReadExtrasFile(archive, "extra_mem.csv", &sceneFile)) return false;
    cg = ParseCg(cgFile);
    music = ParseMusic(musicFile);
    scenes = ParseScenes(sceneFile);
    return true;
}

void CExtraTables::Free() {
    cg.clear();
    music.clear();
    scenes.clear();
}

std::vector<CgSlot> CExtraTables::ParseCg(CKeyValueFile& file) {
    std::vector<CgSlot> slots(static_cast<std::size_t>(EntryCount(file)));
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string value = file.Get("cg" + std::to_string(i));
        // An empty or absent "cg<i>" key leaves the slot with count 0.
        if (value.empty()) continue;
        const auto names = SplitAtCommas(value);
        CgSlot& slot = slots[i];
        // Names past the tenth are dropped. An empty field, as in "a,,b", still takes a picture
        // slot with an empty name.
        slot.count = static_cast<std::int32_t>(std::min(names.size(), CgSlot::kMaxPictures));
        for (std::int32_t p = 0; p < slot.count; ++p) {
            CgPicture& picture = slot.pictures[static_cast<std::size_t>(p)];
            picture.name = CutText(names[static_cast<std::size_t>(p)], CgPicture::kNameLimit);
            // The timing is keyed by the stored name, which is the name after CutText.
            ReadPictureTiming(file, &picture);
        }
    }
    return slots;
}

std::vector<MusicTrack> CExtraTables::ParseMusic(CKeyValueFile& file) {
    std::vector<MusicTrack> tracks(static_cast<std::size_t>(EntryCount(file)));
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto fields = SplitAtCommas(file.Get("bgm" + std::to_string(i)));
        // fields[0] always exists, so an absent key gives an empty track name.
        tracks[i].name = CutText(fields[0], MusicTrack::kNameLimit);
    }
    return tracks;
}

std::vector<ReplayScene> CExtraTables::ParseScenes(CKeyValueFile& file) {
    std::vector<ReplayScene> rows(static_cast<std::size_t>(EntryCount(file)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto fields = SplitAtCommas(file.Get("mem" + std::to_string(i)));
        rows[i].script = CutText(fields[0], ReplayScene::kNameLimit);
        // A row without a comma gets an empty variable.
        rows[i].variable = CutText(FieldOr(fields, 1), ReplayScene::kNameLimit);
    }
    return rows;
}
