// Streams refilled on the timer thread while the main thread plays, pauses, changes volume,
// repairs, resets and releases them, on the real clock. Built with ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/System.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundFixtures.h"

namespace {

class StreamThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::HeadlessOptions options;
        options.realtime = true;
        platform::InstallSystem(std::make_unique<platform::HeadlessSystem>(std::move(options)));
        ASSERT_EQ(manager.Initialize(1), 0);
    }
    void TearDown() override { platform::RemoveSystem(); }

    CSoundManager manager;
};

TEST_F(StreamThreadTest, MainThreadAndRefillTimerShareStreams) {
    const auto music = OggOf(Tone(44100, 2, 3.0, 440));
    const auto mp3 = Mp3Of(Tone(32000, 1, 21.0, 300), 320000);
    const auto shortOgg = OggOf(Tone(44100, 2, 0.4, 660));
    auto looping = std::make_unique<CSoundBuffer>();
    auto mp3Stream = std::make_unique<CSoundBuffer>();
    CSoundBuffer ending;
    std::atomic<int> ended{0};
    ending.SetEndCallback(
        [](CSoundBuffer*, void* count) { ++*static_cast<std::atomic<int>*>(count); }, &ended);
    ASSERT_EQ(
        manager.CreateBuffer(*looping, music.data(), static_cast<std::uint32_t>(music.size()), 2),
        0);
    ASSERT_EQ(
        manager.CreateBuffer(*mp3Stream, mp3.data(), static_cast<std::uint32_t>(mp3.size()), 2), 0);
    ASSERT_EQ(manager.CreateBuffer(ending, shortOgg.data(),
                                   static_cast<std::uint32_t>(shortOgg.size()), 2),
              0);
    ASSERT_EQ(looping->Play(1), 0);
    ASSERT_EQ(mp3Stream->Play(0), 0);
    ASSERT_EQ(ending.Play(0), 0);

    // About 2.2 seconds of busy main thread: four or more refills of each stream meanwhile.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2200);
         ++i) {
        looping->SetVolume(-(i % 50) * 100);
        if (i % 20 == 0) looping->Pause();
        if (i % 20 == 10) looping->Play(1);
        if (i % 37 == 0) mp3Stream->SetMute(i % 2);
        if (i % 53 == 0) manager.RepairStreams();
        EXPECT_NE(ending.IsPaused(), 1);
        platform::Sys().Sleep(5);
    }
    // The short stream ran out and stopped itself on the timer thread, once.
    EXPECT_EQ(ended.load(), 1);
    EXPECT_EQ(ending.IsPlaying(), 0);
    EXPECT_EQ(mp3Stream->IsPlaying(), 1);
    // Reset, release and destruction while refills may be due.
    mp3Stream->Reset();
    EXPECT_EQ(mp3Stream->IsArmed(), 0u);
    looping->Play(1);
    looping.reset();
    mp3Stream->Release();
    mp3Stream.reset();
    EXPECT_EQ(CSoundManager::StreamCount(), 1);
    ending.Release();
    EXPECT_EQ(CSoundManager::StreamCount(), 0);
}

}  // namespace
