#pragma once
// The particle library's random numbers: one shared, seedable sequence of integers 0 to 32767
// (a linear congruential generator), so that tests can fix every draw of emitters, spawners and
// modifiers. UnitRandom is rand / 32767 in [0, 1], SymmetricRandom 2 rand / 32767 - 1 in
// [-1, 1]; each call is a fresh draw. Main thread only (the sequence is process-wide state).
#include <cstdint>

// Restarts the sequence from the seed.
void SeedParticleRandom(uint32_t uiSeed);
// The next raw value, 0 to 32767.
int32_t ParticleRand();
float UnitRandom();
float SymmetricRandom();

// Test hook: while set, every raw draw answers the value given (clamped to 0..32767); a negative
// value goes back to the generator.
void SetParticleRandomOverride(int32_t iValue);

constexpr int32_t kParticleRandMax = 32767;
