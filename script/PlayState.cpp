/*
 * Serialises PlayState into its fixed record of kPlayStateSize bytes and reads it back.
 * Compile-time checks prove that the layout table has no gaps and agrees with the array counts and
 * sub-record sizes. WritePlayState zeroes the buffer, then seeks to each field's table offset
 * before writing. ReadPlayState seeks the same offsets and clamps depths, counts and indices so
 * that later indexing stays in range. Message windows, weather, and the scene, object and pool
 * records go through helpers, and the sub-records are packed into byte arrays of their own first.
 */
#include "script/PlayState.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/Record.h"
#include "res/Text.h"

namespace script {
namespace {

// Walks the table in PlayField order; each field must start where the one before it ended, and the
// last must end at kPlayStateSize. For example, ScriptName {0, 32} means LineIndex must start at
// 32.
constexpr bool LayoutIsContiguous() {
    std::size_t next = 0;
    for (const FieldSpan& f : kPlayStateLayout) {
        if (f.offset != next) return false;
        next += f.size;
    }
    return next == kPlayStateSize;
}
// The table has one row per PlayField before Count, so Layout never indexes past the table.
static_assert(std::size(kPlayStateLayout) == static_cast<std::size_t>(PlayField::Count));
static_assert(LayoutIsContiguous());
// Each array field's span must equal its count times its entry size; for example, 100 frames of
// 264 bytes give CallStack's 26400.
static_assert(Layout(PlayField::CallStack).size == kCallStackFrames * kCallFrameSize);
static_assert(Layout(PlayField::TextChoices).size == kTextChoiceCount * kTextChoiceSize);
static_assert(Layout(PlayField::MaskChoices).size == kMaskChoiceCount * kMaskChoiceSize);
static_assert(Layout(PlayField::Windows).size == kWindowCount * kWindowSize);
static_assert(Layout(PlayField::Channels).size == kChannelCount * kChannelSize);
static_assert(Layout(PlayField::CurrentScene).size == scene::scenestate::kSize);
static_assert(Layout(PlayField::Objects).size == scene::objects::kLayersSize);
static_assert(Layout(PlayField::ObjectDrawOrder).size == scene::objects::kDrawOrderSize);
static_assert(Layout(PlayField::ImagePool).size == scene::kPoolSlots * scene::poolentry::kSize);
// The page must fit in the part of each window record after kWindowPage: 7680 - 228 = 7452 bytes.
static_assert(message::pagelayout::kSize <= kWindowPageSize);

// Clamps v into [lo, hi]; std::clamp requires that lo not exceed hi, which holds for every caller
// here.
std::int32_t Bounded(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return std::clamp(v, lo, hi);
}

// Writes one message window at absolute offset start, seeking to each kWindow* offset so that each
// field lands in its fixed place whatever the field before it wrote. The pad bytes after the
// colour and after the three flags are written as 0. The page is packed into a zeroed array of
// kWindowPageSize before it is copied.
void WriteWindow(base::RecordWriter& w, std::size_t start, const MessageWindowState& win) {
    const WindowSettings& s = win.settings;
    w.Seek(start + kWindowColor);
    w.U8(s.red);
    w.U8(s.green);
    w.U8(s.blue);
    w.U8(0);
    w.Seek(start + kWindowOriginX);
    w.I32(s.originX);
    w.Seek(start + kWindowOriginY);
    w.I32(s.originY);
    w.Seek(start + kWindowCharWidth);
    w.I32(s.charWidth);
    w.Seek(start + kWindowCharHeight);
    w.I32(s.charHeight);
    w.Seek(start + kWindowFontFace);
    w.Text(s.fontFace);
    w.Seek(start + kWindowFlags);
    for (std::uint8_t flag : s.flags) w.U8(flag);
    w.U8(0);
    w.Seek(start + kWindowFrame);
    w.I32(win.frame);
    w.Seek(start + kWindowPicture);
    w.Text(win.picture);
    w.Seek(start + kWindowPriority);
    w.U8(win.priority);
    // Three zero bytes pad the one-byte priority up to the speaker name at 96.
    w.Zeros(3);
    w.Seek(start + kWindowSpeakerName);
    w.Text(win.speakerName);
    w.Seek(start + kWindowSpeakerIndex);
    w.I32(win.speakerIndex);
    w.Seek(start + kWindowVoices);
    for (const auto& voice : win.voices) w.Text(voice);
    w.Seek(start + kWindowPage);
    std::array<std::uint8_t, kWindowPageSize> page{};
    message::WritePage(win.page, page);
    w.Bytes(page);
}

// Mirrors WriteWindow at the same offsets, skipping pads by seeking. The window fields are taken
// as stored, with no range checks, and the page bytes are passed to message::ReadPage to decode.
void ReadWindow(base::RecordReader& r, std::size_t start, MessageWindowState* win) {
    WindowSettings& s = win->settings;
    r.Seek(start + kWindowColor);
    s.red = r.U8();
    s.green = r.U8();
    s.blue = r.U8();
    r.Seek(start + kWindowOriginX);
    s.originX = r.I32();
    r.Seek(start + kWindowOriginY);
    s.originY = r.I32();
    r.Seek(start + kWindowCharWidth);
    s.charWidth = r.I32();
    r.Seek(start + kWindowCharHeight);
    s.charHeight = r.I32();
    r.Seek(start + kWindowFontFace);
    r.Text(&s.fontFace);
    r.Seek(start + kWindowFlags);
    for (std::uint8_t& flag : s.flags) flag = r.U8();
    r.Seek(start + kWindowFrame);
    win->frame = r.I32();
    r.Seek(start + kWindowPicture);
    r.Text(&win->picture);
    r.Seek(start + kWindowPriority);
    win->priority = r.U8();
    r.Seek(start + kWindowSpeakerName);
    r.Text(&win->speakerName);
    r.Seek(start + kWindowSpeakerIndex);
    win->speakerIndex = r.I32();
    r.Seek(start + kWindowVoices);
    for (auto& voice : win->voices) r.Text(&voice);
    r.Seek(start + kWindowPage);
    std::array<std::uint8_t, kWindowPageSize> page{};
    r.Bytes(page);
    message::ReadPage(page, &win->page);
}

// The upper bound that ReadWeather puts on each particle count.
constexpr std::int32_t kMostParticles = 1000;
// The largest magnitude a weather float can have after it is read.
constexpr float kFarthest = 1.0e4f;

// Stores the float's bit pattern as a 32-bit value, so ReadFloat gets the same float back.
void WriteFloat(base::RecordWriter& w, float v) {
    w.U32(std::bit_cast<std::uint32_t>(v));
}

// A finite value within the weather's reach; anything else is 0.
float ReadFloat(base::RecordReader& r) {
    const float v = std::bit_cast<float>(r.U32());
    // For example, 2.5e4 reads as 1.0e4, -3 stays -3, and NaN or infinity reads as 0.
    return std::isfinite(v) ? std::clamp(v, -kFarthest, kFarthest) : 0.0f;
}

// Seeks to the start of each weather field; inside a field the values follow one another. Snow is
// on, count, period and picture; the camera is position, direction and wind, written as nine
// floats in a row.
void WriteWeather(base::RecordWriter& w, const WeatherState& s) {
    const auto at = [&w](PlayField f) { w.Seek(Layout(f).offset); };
    at(PlayField::WeatherRain);
    w.I32(s.rainOn);
    w.I32(s.rainCount);
    at(PlayField::WeatherSnow);
    w.I32(s.snowOn);
    w.I32(s.snowCount);
    w.I32(s.snowPeriod);
    w.Text(s.snowPicture);
    at(PlayField::WeatherLeaf);
    w.I32(s.leafOn);
    w.I32(s.leafCount);
    w.I32(s.leafKind);
    WriteFloat(w, s.leafMaskDepth);
    at(PlayField::WeatherCamera);
    for (const auto* v : {&s.cameraPosition, &s.cameraDirection, &s.wind}) {
        for (float f : *v) WriteFloat(w, f);
    }
    at(PlayField::WeatherMask);
    w.Text(s.mask);
}

void ReadWeather(base::RecordReader& r, WeatherState* s) {
    const auto at = [&r](PlayField f) { r.Seek(Layout(f).offset); };
    // Any non-zero stored flag reads as 1.
    const auto on = [&r] { return r.I32() != 0 ? 1 : 0; };
    const auto particles = [&r] { return Bounded(r.I32(), 0, kMostParticles); };
    at(PlayField::WeatherRain);
    s->rainOn = on();
    s->rainCount = particles();
    at(PlayField::WeatherSnow);
    s->snowOn = on();
    s->snowCount = particles();
    // The snow period is kept between 1 and 60000, and the leaf kind further down between 0 and 2.
    s->snowPeriod = Bounded(r.I32(), 1, 60000);
    r.Text(&s->snowPicture);
    at(PlayField::WeatherLeaf);
    s->leafOn = on();
    s->leafCount = particles();
    s->leafKind = Bounded(r.I32(), 0, 2);
    s->leafMaskDepth = ReadFloat(r);
    at(PlayField::WeatherCamera);
    for (auto* v : {&s->cameraPosition, &s->cameraDirection, &s->wind}) {
        for (float& f : *v) f = ReadFloat(r);
    }
    at(PlayField::WeatherMask);
    r.Text(&s->mask);
}

}  // namespace

// The font face is the only window setting without a default in the header; it is built here
// through res::Sjis.
WindowSettings::WindowSettings() : fontFace(res::Sjis(u8"ＭＳ ゴシック")) {}

void WritePlayState(const PlayState& s, std::span<std::uint8_t, kPlayStateSize> out) {
    // Zeroing first leaves every byte that no field writes, such as WeatherSpare and Spare, at
    // zero.
    std::fill(out.begin(), out.end(), 0);
    base::RecordWriter w(out);
    // Seeks to field f, or to entry index of an array field whose entries are size bytes apart.
    // For example, CallStack entry 2 is at 40 + 2 * 264 = 568.
    const auto at = [&w](PlayField f, std::size_t index = 0, std::size_t size = 0) {
        w.Seek(Layout(f).offset + index * size);
    };
    at(PlayField::ScriptName);
    w.Text(s.scriptName);
    at(PlayField::LineIndex);
    w.I32(s.lineIndex);
    at(PlayField::CallDepth);
    w.I32(s.callDepth);
    // All 100 frames are written, not only the callDepth frames in use.
    for (std::size_t i = 0; i < kCallStackFrames; ++i) {
        at(PlayField::CallStack, i, kCallFrameSize);
        w.Text(s.callStack[i].file);
        w.I32(s.callStack[i].line);
    }
    at(PlayField::ChoiceMode);
    w.I32(s.choiceMode);
    for (std::size_t i = 0; i < kTextChoiceCount; ++i) {
        const TextChoice& c = s.textChoices[i];
        at(PlayField::TextChoices, i, kTextChoiceSize);
        w.U8(c.kind);
        w.U8(c.number);
        w.Text(c.label);
        w.Text(c.text);
    }
    at(PlayField::TextChoiceShown);
    w.I32(s.textChoiceShown);
    at(PlayField::ChoiceRunning);
    w.I32(s.choiceRunning);
    for (std::size_t i = 0; i < kMaskChoiceCount; ++i) {
        const MaskChoice& c = s.maskChoices[i];
        at(PlayField::MaskChoices, i, kMaskChoiceSize);
        w.U8(c.kind);
        w.U8(c.number);
        w.Text(c.label);
        w.U8(c.red);
        w.U8(c.green);
        w.U8(c.blue);
    }
    at(PlayField::MaskPicture);
    w.Text(s.maskPicture);
    at(PlayField::MaskChoiceCount);
    w.I32(s.maskChoiceCount);
    at(PlayField::SceneName);
    w.Text(s.sceneName);
    at(PlayField::WaitIcon);
    w.I32(s.waitIcon);
    at(PlayField::SysLock);
    w.I32(s.sysLock);
    at(PlayField::WindowDisplay);
    w.I32(s.windowDisplay);
    at(PlayField::SystemIcon);
    w.I32(s.systemIcon);
    at(PlayField::WindowPositionGiven);
    w.I32(s.windowPositionGiven);
    at(PlayField::SyncStart);
    w.U32(s.syncStart);
    at(PlayField::ReadBefore);
    w.I32(s.readBefore);
    at(PlayField::CurrentWindow);
    w.I32(s.currentWindow);
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        // Each window goes through WriteWindow at its absolute offset, 28064 + i * 7680.
        WriteWindow(w, Layout(PlayField::Windows).offset + i * kWindowSize, s.windows[i]);
    }
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        at(PlayField::Channels, i, kChannelSize);
        w.Text(s.channels[i].file);
        w.I32(s.channels[i].playing);
        w.I32(s.channels[i].loop);
    }
    // The same buffer is passed to WriteScene for both scenes, and each is copied out before the
    // next call.
    std::array<std::uint8_t, scene::scenestate::kSize> sceneBytes{};
    at(PlayField::CurrentScene);
    scene::WriteScene(s.currentScene, sceneBytes);
    w.Bytes(sceneBytes);
    at(PlayField::NextScene);
    scene::WriteScene(s.nextScene, sceneBytes);
    w.Bytes(sceneBytes);
    std::array<std::uint8_t, scene::objects::kLayersSize> objectBytes{};
    std::array<std::uint8_t, scene::objects::kDrawOrderSize> orderBytes{};
    // Objects and their drawing order are packed by one call into two buffers, then each buffer is
    // written at its own field.
    scene::WriteObjects(s.objects, objectBytes, orderBytes);
    at(PlayField::Objects);
    w.Bytes(objectBytes);
    at(PlayField::ObjectDrawOrder);
    w.Bytes(orderBytes);
    std::array<std::uint8_t, scene::kPoolSlots * scene::poolentry::kSize> poolBytes{};
    scene::WritePool(s.imagePool, poolBytes);
    at(PlayField::ImagePool);
    w.Bytes(poolBytes);
    // Weather comes last; WriteWeather seeks by absolute field offsets itself.
    WriteWeather(w, s.weather);
}

// Reads in the same order and at the same offsets as WritePlayState. Values that later index
// arrays or bound loops are clamped: call depth to 0..99, choice mode to 0..2, shown text choices
// to 0..5, picture-choice count to 0..16 and current window to 0..2. Line indices are kept at 0 or
// above, and the other integer fields are taken as stored.
void ReadPlayState(std::span<const std::uint8_t, kPlayStateSize> in, PlayState* s) {
    base::RecordReader r(in);
    const auto at = [&r](PlayField f, std::size_t index = 0, std::size_t size = 0) {
        r.Seek(Layout(f).offset + index * size);
    };
    at(PlayField::ScriptName);
    r.Text(&s->scriptName);
    at(PlayField::LineIndex);
    s->lineIndex = std::max(r.I32(), 0);
    at(PlayField::CallDepth);
    s->callDepth = Bounded(r.I32(), 0, static_cast<std::int32_t>(kCallStackFrames) - 1);
    for (std::size_t i = 0; i < kCallStackFrames; ++i) {
        at(PlayField::CallStack, i, kCallFrameSize);
        r.Text(&s->callStack[i].file);
        s->callStack[i].line = std::max(r.I32(), 0);
    }
    at(PlayField::ChoiceMode);
    s->choiceMode = Bounded(r.I32(), 0, 2);
    for (std::size_t i = 0; i < kTextChoiceCount; ++i) {
        TextChoice& c = s->textChoices[i];
        at(PlayField::TextChoices, i, kTextChoiceSize);
        c.kind = r.U8();
        c.number = r.U8();
        r.Text(&c.label);
        r.Text(&c.text);
    }
    at(PlayField::TextChoiceShown);
    s->textChoiceShown = Bounded(r.I32(), 0, static_cast<std::int32_t>(kTextChoiceCount));
    at(PlayField::ChoiceRunning);
    s->choiceRunning = r.I32();
    for (std::size_t i = 0; i < kMaskChoiceCount; ++i) {
        MaskChoice& c = s->maskChoices[i];
        at(PlayField::MaskChoices, i, kMaskChoiceSize);
        c.kind = r.U8();
        c.number = r.U8();
        r.Text(&c.label);
        c.red = r.U8();
        c.green = r.U8();
        c.blue = r.U8();
    }
    at(PlayField::MaskPicture);
    r.Text(&s->maskPicture);
    at(PlayField::MaskChoiceCount);
    s->maskChoiceCount = Bounded(r.I32(), 0, static_cast<std::int32_t>(kMaskChoiceCount));
    at(PlayField::SceneName);
    r.Text(&s->sceneName);
    at(PlayField::WaitIcon);
    s->waitIcon = r.I32();
    at(PlayField::SysLock);
    s->sysLock = r.I32();
    at(PlayField::WindowDisplay);
    s->windowDisplay = r.I32();
    at(PlayField::SystemIcon);
    s->systemIcon = r.I32();
    at(PlayField::WindowPositionGiven);
    s->windowPositionGiven = r.I32();
    at(PlayField::SyncStart);
    s->syncStart = r.U32();
    at(PlayField::ReadBefore);
    s->readBefore = r.I32();
    at(PlayField::CurrentWindow);
    // Keeps PlayState::CurrentWindow and CPageFollower's lookup within the three windows; for
    // example, a stored 7 reads as 2.
    s->currentWindow = Bounded(r.I32(), 0, static_cast<std::int32_t>(kWindowCount) - 1);
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        ReadWindow(r, Layout(PlayField::Windows).offset + i * kWindowSize, &s->windows[i]);
    }
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        at(PlayField::Channels, i, kChannelSize);
        r.Text(&s->channels[i].file);
        s->channels[i].playing = r.I32();
        s->channels[i].loop = r.I32();
    }
    std::array<std::uint8_t, scene::scenestate::kSize> sceneBytes{};
    at(PlayField::CurrentScene);
    // The bytes are read raw first and then decoded by the scene module, the reverse of the order
    // used when writing.
    r.Bytes(sceneBytes);
    scene::ReadScene(sceneBytes, &s->currentScene);
    at(PlayField::NextScene);
    r.Bytes(sceneBytes);
    scene::ReadScene(sceneBytes, &s->nextScene);
    std::array<std::uint8_t, scene::objects::kLayersSize> objectBytes{};
    std::array<std::uint8_t, scene::objects::kDrawOrderSize> orderBytes{};
    at(PlayField::Objects);
    r.Bytes(objectBytes);
    at(PlayField::ObjectDrawOrder);
    r.Bytes(orderBytes);
    // ReadObjects needs both the layer bytes and the draw-order bytes at once, so both are read
    // before it runs.
    scene::ReadObjects(objectBytes, orderBytes, &s->objects);
    std::array<std::uint8_t, scene::kPoolSlots * scene::poolentry::kSize> poolBytes{};
    at(PlayField::ImagePool);
    r.Bytes(poolBytes);
    scene::ReadPool(poolBytes, &s->imagePool);
    // ReadWeather seeks by absolute offsets itself and clamps counts, periods, kinds and floats as
    // it reads.
    ReadWeather(r, &s->weather);
}

}  // namespace script
