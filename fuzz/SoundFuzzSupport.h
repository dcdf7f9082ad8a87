#pragma once
// What the sound fuzz targets share: the headless backend (the decoders write to the logger and
// the debug output) and its mixer as the device of static buffers.
#include <memory>

#include "platform/System.h"
#include "platform/headless/HeadlessSystem.h"

inline platform::Mixer& FuzzMixer() {
    static platform::Mixer* mixer = [] {
        platform::InstallSystem(
            std::make_unique<platform::HeadlessSystem>(platform::HeadlessOptions{}));
        platform::Mixer* m = &platform::Sys().Audio();
        m->SetCooperativeLevel(1, platform::DSSCL_PRIORITY);
        return m;
    }();
    return *mixer;
}
