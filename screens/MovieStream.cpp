#include "screens/MovieStream.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/FrameTimer.h"

namespace {

constexpr std::uint32_t kBytesPerFrame = 4;  // 16-bit stereo

}  // namespace

CMovieStream::~CMovieStream() {
    Stop();
}

CMovieStream::OpenResult CMovieStream::Open(std::string_view path, int width, int height) {
    Stop();
    return platform::MovieDecoder::Open(path, width, height, &decoder_);
}

bool CMovieStream::Run(platform::Mixer* device) {
    if (!decoder_ || !decoder_->Start()) return false;
    startedAt_ = Now();
    atEnd_ = false;
    StartSound(device);
    return true;
}

void CMovieStream::StartSound(platform::Mixer* device) {
    if (!device) return;
    const platform::WaveFormat format = platform::Pcm16Format(2, platform::Mixer::kRate);
    platform::BufferDesc desc;
    desc.flags = platform::DSBCAPS_GETCURRENTPOSITION2 | platform::DSBCAPS_GLOBALFOCUS;
    desc.bufferBytes = format.avgBytesPerSec;
    desc.format = &format;
    if (device->CreateSoundBuffer(desc, &sound_) != platform::DS_OK) {
        sound_.reset();
        return;
    }
    soundBytes_ = desc.bufferBytes;
    // The ring starts full but for one sample frame, so the write position never meets the
    // play cursor from behind.
    Write(0, soundBytes_ - kBytesPerFrame);
    writePos_ = soundBytes_ - kBytesPerFrame;
    sound_->Play(platform::DSBPLAY_LOOPING);
}

void CMovieStream::Update() {
    // After a seek to the end the picture on the screen stays: decoding the rest of the movie
    // in one frame would only stall the game.
    if (!decoder_ || skippedTo_) return;
    decoder_->DecodeUntil(CurrentTime());
    FeedSound();
}

void CMovieStream::FeedSound() {
    if (!sound_) return;
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    if (sound_->GetCurrentPosition(&play, &write) != platform::DS_OK) return;
    play -= play % kBytesPerFrame;
    const std::uint32_t free = (play + soundBytes_ - writePos_) % soundBytes_;
    if (free <= kBytesPerFrame) return;
    Write(writePos_, free - kBytesPerFrame);
    writePos_ = (writePos_ + free - kBytesPerFrame) % soundBytes_;
}

void CMovieStream::Write(std::uint32_t offset, std::uint32_t bytes) {
    std::uint8_t* regions[2] = {};
    std::uint32_t sizes[2] = {};
    if (sound_->Lock(offset, bytes, &regions[0], &sizes[0], &regions[1], &sizes[1], 0) !=
        platform::DS_OK) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (!regions[i]) continue;
        // Sample frames are 4-byte aligned in the ring, so a region holds whole frames.
        std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(regions[i]), sizes[i] / 2);
        const std::size_t got = atEnd_ ? 0 : decoder_->ReadSound(out);
        if (got * 2 < out.size()) atEnd_ = true;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(got * 2), out.end(), 0);
    }
    sound_->Unlock(regions[0], sizes[0], regions[1], sizes[1]);
}

void CMovieStream::SeekToEnd() {
    skippedTo_ = Duration();
    if (sound_) sound_->Stop();
}

std::uint32_t CMovieStream::CurrentTime() const {
    if (skippedTo_) return skippedTo_;
    return std::min(Now() - startedAt_, Duration());
}

void CMovieStream::Stop() {
    if (sound_) sound_->Stop();
    sound_.reset();
    decoder_.reset();
    skippedTo_ = 0;
    writePos_ = 0;
}

const platform::Picture* CMovieStream::Picture() const {
    return decoder_ ? &decoder_->CurrentPicture() : nullptr;
}
