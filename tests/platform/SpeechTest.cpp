// The speech-dispatcher client with no service to answer: it fails at once, saying why.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Speech.h"

namespace {

TEST(SpeechTest, WithoutAServiceTheConnectionFailsWithAReason) {
    // An address where nothing listens, so a service running on this machine is not reached.
    ::setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/vesperine-test/speechd.sock", 1);
    std::string error;
    const auto speech = platform::ConnectSpeechDispatcher(&error);
    ::unsetenv("SPEECHD_ADDRESS");
    EXPECT_EQ(nullptr, speech);
    EXPECT_FALSE(error.empty());
}

}  // namespace
