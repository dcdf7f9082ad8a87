/*
 * Tests the file-backed registry: each key path maps to a .reg file under the sandbox's config
 * directory holding named strings and dwords, and an override shadows that file. It also tests the
 * named mutex, whose name exists only while its owner holds it. Both tests enter the sandbox
 * environment first, so paths resolve inside it.
 */
#include <gtest/gtest.h>

#include "platform/NamedMutex.h"
#include "platform/Registry.h"
#include "tests/support/ToolRunner.h"

namespace {

TEST(RegistryTest, KeysRoundTripThroughTheirFileAndOverridesShadowIt) {
    ToolSandbox box;
    box.EnterEnvironment();
    const std::string keyPath = "Software\\TEST\\ROUNDTRIP";
    // The leading Software component is dropped: Software\TEST\ROUNDTRIP becomes
    // config/TEST/ROUNDTRIP.reg.
    EXPECT_EQ(box.Dir().string() + "/config/TEST/ROUNDTRIP.reg",
              platform::RegistryFilePath(keyPath));
    EXPECT_FALSE(platform::ReadRegistryKey(keyPath));
    platform::RegistryKey key;
    key.strings["INSTALL_PATH"] = "/games/v/";
    key.strings["EMPTY"] = "";
    // 4000000000 exceeds the signed 32-bit range, so the dword must come back unsigned.
    key.dwords["INSTALL_TYPE"] = 4000000000u;
    ASSERT_TRUE(platform::WriteRegistryKey(keyPath, key));
    auto read = platform::ReadRegistryKey(keyPath);
    ASSERT_TRUE(read);
    EXPECT_EQ(key.strings, read->strings);
    EXPECT_EQ(key.dwords, read->dwords);
    EXPECT_TRUE(platform::DeleteRegistryKey(keyPath));
    EXPECT_FALSE(platform::ReadRegistryKey(keyPath));

    // ReadRegistryKey sees an override even after the key's file was deleted.
    platform::OverrideRegistryKey(keyPath, key);
    EXPECT_TRUE(platform::ReadRegistryKey(keyPath));
}

TEST(RegistryTest, ParsingSkipsMalformedLinesAndAcceptsCrLf) {
    // A line with an empty name or no '=' is dropped, and a dword: value is read as hex. Only the
    // first '=' splits the name from the value.
    auto key = platform::ParseRegistryKey("A=1\r\n=nameless\nnoequals\nB=dword:0x10\nC=x=y\n");
    EXPECT_EQ((std::map<std::string, std::string>{{"A", "1"}, {"C", "x=y"}}), key.strings);
    EXPECT_EQ(16u, key.dwords.at("B"));
}

TEST(NamedMutexTest, HeldUntilTheOwnerGoesAway) {
    ToolSandbox box;
    box.EnterEnvironment();
    EXPECT_FALSE(platform::NamedMutex::Exists("TEST_mutex"));
    auto held = platform::NamedMutex::Create("TEST_mutex");
    ASSERT_TRUE(held);
    EXPECT_TRUE(platform::NamedMutex::Exists("TEST_mutex"));
    // A second Create of a held name fails instead of sharing it.
    EXPECT_FALSE(platform::NamedMutex::Create("TEST_mutex"));
    // Releasing the owner removes the name, so Exists turns false.
    held.reset();
    EXPECT_FALSE(platform::NamedMutex::Exists("TEST_mutex"));
}

}  // namespace
