// Writes the generated seeds of the resource fuzz targets into the corpus directory given as the
// one argument: archives in each storage with and without the key, LZSS streams behind their
// output size, and Shift-JIS tables.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "resource/Lzss.h"

namespace {

// Copies each char as one byte; a string built with an explicit length keeps embedded zero bytes,
// which the member named Pixels.BMP relies on.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Creates the seed's subdirectory first, and create_directories throws if it cannot. The file is
// truncated, and the result is the stream state after flushing, so a failed open or write returns
// false.
bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::vector<std::uint8_t> Sjis(const std::string& utf8) {
    // A string that cannot be converted becomes an empty seed instead of stopping the run.
    return Bytes(platform::Utf8ToSjis(utf8).value_or(""));
}

// An LZSS seed: the output size (two bytes, little-endian), then the stream.
std::vector<std::uint8_t> LzssSeed(std::size_t size, const std::vector<std::uint8_t>& stream) {
    // Only the low 16 bits of size are kept, little-endian, the same order LzssFuzz uses to read
    // them back; 258 gives the bytes 2, 1.
    std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(size),
                                      static_cast<std::uint8_t>(size >> 8)};
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_resource_seeds CORPUS_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    // Three members: a comma-separated table, a Shift-JIS script line, and 12 raw bytes under a
    // .BMP name; the first archive packs all three with the game key.
    const std::vector<ArchiveMember> members = {
        {"num.csv", Bytes("name,init,min,max\r\nG_seen,0,0,1\r\n")},
        {"main.txt", Sjis("【ミレイ】\r\nこんにちは、こんにちは。<KW>\r\n")},
        {"Pixels.BMP", Bytes(std::string("\0\0\0\xFF\xFF\xFF\0\0\0\xFF\xFF\xFF", 12))},
    };
    // The repeated words give the encoder matches to find, and the seed built from it declares the
    // text's full length as its output size.
    const std::string text = "hello hello hello hello\r\n";
    // Each path is relative to the corpus, and its first component names the directory of the fuzz
    // target it feeds; Write creates that directory.
    const struct {
        std::filesystem::path path;
        std::vector<std::uint8_t> bytes;
    } seeds[] = {
        {"archive_index/lzss-keyed.arc", PackArchive(members, true, CArchive::kGameKey)},
        {"archive_index/raw-plain.arc", PackArchive(members, false, "")},
        {"archive_index/lzss-plain.arc", PackArchive(std::span(members).first(1), true, "")},
        {"archive_index/empty.arc", {0, 0, 0, 0, 1, 0, 0, 0}},
        {"lzss/literals", LzssSeed(3, Bytes("\xFF"
                                            "abc"))},
        {"lzss/overlap", LzssSeed(8, Bytes("\x03"
                                           "ab\xEE\xF3"))},
        {"lzss/past-size", LzssSeed(10, Bytes("\x01"
                                              "a\xEE\xFF"))},
        {"lzss/zero-ring", LzssSeed(3, {0, 0, 0})},
        {"lzss/ends-early", LzssSeed(16, Bytes("\x01"
                                               "a\xEE"))},
        {"lzss/encoded-text", LzssSeed(text.size(), LzssEncode(Bytes(text)))},
        {"csv_tables/sjis-name.csv",
         Sjis("r,g,b,name\r\n255,200,200,ミレイ\r\n128,128,255,先生\r\n")},
        {"csv_tables/sjis-iconlist.csv", Sjis("no,name,file\r\n0,ハート,icon_heart.bmp\r\n")},
        {"key_value/sjis-setting.ini", Sjis("// 設定\r\nムービーの読み飛ばし = ON\r\n")},
    };
    // Seeds are written in table order, and the first failure prints the full path and exits with
    // 1.
    for (const auto& seed : seeds) {
        if (!Write(corpus / seed.path, seed.bytes)) {
            std::fprintf(stderr, "make_resource_seeds: cannot write %s\n",
                         (corpus / seed.path).c_str());
            return 1;
        }
    }
    return 0;
}
