#pragma once
// Process-wide data shared by every blitter: the blend tables, the MMX flag, the noise generator
// and the sine and cosine tables. The tables are constant from start-up on.
#include <array>
#include <cstdint>

using ByteTable = std::array<std::array<std::uint8_t, 256>, 256>;

// mulTable[alpha][value] = value * alpha / 255 (rounded down).
extern const ByteTable mulTable;
// srcTable[value][alpha] = value * alpha / 255 (rounded down).
extern const ByteTable srcTable;
// dstTable[value][alpha] = value - srcTable[value][alpha], so the two always add up to value.
extern const ByteTable dstTable;

// Entry i = the integer part of sin (cos) of i/1024 of a turn, times 1024.
extern const std::array<std::int16_t, 1024> sinTable;
extern const std::array<std::int16_t, 1024> cosTable;

// 1 when the blitters take their MMX paths (written with SSE2 on x86-64).
extern int mmxFlag;
// Sets mmxFlag from the processor (CPUID function 1, EDX bit 23) and returns it.
int ProbeMmx();

// The grey-noise generator: state <- state * 1103515245 + 12345; each call returns bits 16..23.
extern std::uint32_t noiseState;
std::uint8_t NextNoise();
