#pragma once
// Installs the headless backend (virtual clock, no window) for the duration of a test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessSystem.h"

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto system = std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{});
        headless_ = system.get();
        platform::InstallSystem(std::move(system));
    }
    void TearDown() override { platform::RemoveSystem(); }
    platform::HeadlessSystem& Headless() { return *headless_; }

  private:
    platform::HeadlessSystem* headless_ = nullptr;
};
