// LZSS decoding and encoding on game-like data, with zlib's inflate of the same data as the
// yardstick for the decoder.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "resource/Lzss.h"

namespace {

// An 800 x 600 24-bit picture as the game's CGs look: a sky gradient of one colour per row, flat
// areas with outlines, a horizontal gradient, and a textured area with noise.
std::vector<std::uint8_t> PictureLike() {
    // 800 * 600 * 3 = 1,440,000 bytes, stored blue, green, red per pixel.
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
    std::mt19937 random(1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t b = 0, g = 0, r = 0;
            // The sky spans the top 250 rows: green rises from 120 to 182 (249 / 4 = 62) and red
            // from 60 to 109 (249 / 5 = 49).
            if (y < 250) {
                b = 255;
                g = static_cast<std::uint8_t>(120 + y / 4);
                r = static_cast<std::uint8_t>(60 + y / 5);
            } else if (x >= 300 && x < 520 && y < 560) {
                // The outline is the two left and two right columns of the box and its rows 250
                // and 251.
                const bool outline = x < 302 || x >= 518 || y < 252;
                b = outline ? 30 : 200;
                g = outline ? 20 : 210;
                r = outline ? 40 : 250;
                // Below row 400 the box loses 0 to 7 from its red, so matches there are shorter.
                if (y > 400 && !outline)
                    r = static_cast<std::uint8_t>(r - (random() % 8));  // shading
            } else if (x < 300) {
                g = static_cast<std::uint8_t>(x * 255 / 300);
                r = static_cast<std::uint8_t>(90);
                b = static_cast<std::uint8_t>(40);
            } else {
                // The base repeats 80 to 111 along diagonals; green adds 0 to 11 of noise.
                const std::uint8_t base = static_cast<std::uint8_t>(80 + (x + y) % 32);
                b = base;
                g = static_cast<std::uint8_t>(base + random() % 12);
                r = static_cast<std::uint8_t>(base / 2);
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return pixels;
}

// About 200 KB of Shift-JIS script: speaker lines, sentences put together from a vocabulary,
// commands and waits.
std::vector<std::uint8_t> TextLike() {
    const char* speakers[] = {"ミレイ", "リオン", "先生", "？？？", "アルマ"};
    const char* words[] = {
        "今日",   "は",     "が",       "を",   "に",           "で",           "と",   "も",
        "の",     "天気",   "訓練",     "魔法", "森",           "ヴェスペリン", "先生", "私",
        "あなた", "少し",   "もう一度", "休憩", "練習",         "時間",         "行き", "ましょう",
        "です",   "ね",     "よ",       "か",   "わかりました", "言われても",   "……",   "思う",
        "見て",   "きれい", "不思議",   "明日", "約束",         "手紙",         "紅茶", "図書館",
        "剣",     "星",     "夜",       "朝",   "城",           "王様",         "旅",   "心",
        "笑顔",   "本当"};
    const char* endings[] = {"。", "！", "？", "、", "……。"};
    const char* commands[] = {
        "<BgSet 0 bg_forest.bmp>",           "<UpDate Cross 1000>", "<SndPlay se01 door.wav 0>",
        "<CharSet 2 mirei_smile.bmp 400 0>", "<Add love 1>",        "<Wait 500>"};
    // Fixed seeds (1 for the picture, 2 for the text) give the same data on every run.
    std::mt19937 random(2);
    std::string utf8;
    // The loop stops at 300,000 bytes of UTF-8. Kana and kanji take three bytes there but two in
    // Shift-JIS, which brings the result to about 200 KB.
    while (utf8.size() < 300000) {
        if (random() % 3 == 0)
            utf8 += std::string(commands[random() % std::size(commands)]) + "\r\n";
        if (random() % 2 == 0)
            utf8 += std::string("【") + speakers[random() % std::size(speakers)] + "】\r\n";
        for (unsigned sentences = 1 + random() % 3; sentences > 0; --sentences) {
            for (unsigned n = 3 + random() % 8; n > 0; --n)
                utf8 += words[random() % std::size(words)];
            utf8 += endings[random() % std::size(endings)];
        }
        utf8 += "<KW>\r\n";
    }
    const std::string sjis = platform::Utf8ToSjis(utf8).value();
    return {sjis.begin(), sjis.end()};
}

// Both inputs are built on the first call. Each benchmark calls this before its timing loop, so
// the building is never timed.
const std::vector<std::uint8_t>& Data(int which) {
    static const std::vector<std::uint8_t> picture = PictureLike();
    static const std::vector<std::uint8_t> text = TextLike();
    return which == 0 ? picture : text;
}

void Label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "picture" : "text");
}

void BM_LzssDecode(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    // Encoding happens once, outside the loop, so only decoding into the preallocated buffer is
    // timed.
    const auto stream = LzssEncode(data);
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        LzssDecode(stream, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The check runs after timing, on the last decode left in `out`.
    if (out != data) state.SkipWithError("the decoded data differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    // Compressed size over original size: below 1 means the stream is smaller.
    state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(data.size());
    Label(state);
}

void BM_ZlibInflate(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    // compressBound is the worst case; compress2 then shrinks packedSize to the real length, which
    // uncompress and the ratio both use.
    uLongf packedSize = compressBound(data.size());
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        // uncompress overwrites outSize with the length it produced, so it is reset to the full
        // buffer each time.
        uLongf outSize = out.size();
        uncompress(out.data(), &outSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != data) state.SkipWithError("the inflated data differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(data.size());
    Label(state);
}

void BM_LzssEncode(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    // Keeps the last iteration's stream size for the ratio.
    std::size_t stored = 0;
    for (auto _ : state) {
        const auto stream = LzssEncode(data);
        stored = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(stored) / static_cast<double>(data.size());
    Label(state);
}

}  // namespace

BENCHMARK(BM_LzssDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1);
// Encoding is far slower than decoding, so it reports in milliseconds.
BENCHMARK(BM_LzssEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
