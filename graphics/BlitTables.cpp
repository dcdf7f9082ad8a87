/*
 * Builds the process-wide blend and trigonometry tables and keeps the MMX flag and the noise
 * state. The three byte tables are computed at compile time, so they are constant before any code
 * runs. The sine and cosine tables use std::sin and std::cos, so they are filled during dynamic
 * initialisation instead. ProbeMmx asks the processor only once, and NextNoise steps one shared
 * 32-bit state.
 */
#include "graphics/BlitTables.h"

#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <cpuid.h>
#endif

namespace {

constexpr ByteTable MakeMulTable() {
    ByteTable t{};
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) t[a][v] = static_cast<std::uint8_t>(v * a / 255);
    return t;
}

constexpr ByteTable MakeSrcTable() {
    ByteTable t{};
    for (int v = 0; v < 256; ++v)
        for (int a = 0; a < 256; ++a) t[v][a] = static_cast<std::uint8_t>(v * a / 255);
    return t;
}

constexpr ByteTable MakeDstTable() {
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        for (int a = 0; a < 256; ++a) {
            int d = v * (255 - a) / 255;
            // Rounding both terms down can leave the sum one short, never more, so one increment
            // makes it exact. For example, with v = 100 and a = 128 the terms are 50 and 49, so d
            // becomes 50.
            if (v * a / 255 + d != v) ++d;
            t[v][a] = static_cast<std::uint8_t>(d);
        }
    }
    return t;
}

std::array<std::int16_t, 1024> MakeTrigTable(bool cosine) {
    std::array<std::int16_t, 1024> t{};
    for (int i = 0; i < 1024; ++i) {
        double angle = 2.0 * std::numbers::pi * i / 1024.0;
        // Values are truncated toward zero. Entry 256 (a quarter turn) gives 1024 for sine and 0
        // for cosine, and entry 128 gives 724 for sine.
        t[i] = static_cast<std::int16_t>(
            std::trunc((cosine ? std::cos(angle) : std::sin(angle)) * 1024.0));
    }
    return t;
}

}  // namespace

constinit const ByteTable mulTable = MakeMulTable();
constinit const ByteTable srcTable = MakeSrcTable();
constinit const ByteTable dstTable = MakeDstTable();
const std::array<std::int16_t, 1024> sinTable = MakeTrigTable(false);
const std::array<std::int16_t, 1024> cosTable = MakeTrigTable(true);

int mmxFlag = 0;
std::uint32_t noiseState = 1;

int ProbeMmx() {
    // The processor is asked once: every picture probes, and cpuid is slow in a virtual machine.
    static const int hasMmx = [] {
#if defined(__SSE2__)  // the MMX paths are written with SSE2
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // Leaf 1, EDX bit 23 is the MMX feature bit. __get_cpuid returns 0 when the leaf is not
        // supported, which counts as no MMX.
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 23)) != 0 ? 1 : 0;
#else
        return 0;
#endif
    }();
    // The flag is rewritten on every call, so any value stored in it elsewhere is replaced by the
    // probe result.
    mmxFlag = hasMmx;
    return mmxFlag;
}

std::uint8_t NextNoise() {
    // Unsigned arithmetic wraps modulo 2^32. Starting from state 1, the first call returns 198.
    noiseState = noiseState * 1103515245u + 12345u;
    return static_cast<std::uint8_t>((noiseState >> 16) & 0xFF);
}
