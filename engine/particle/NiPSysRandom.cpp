#include "engine/particle/NiPSysRandom.h"

namespace
{
uint32_t g_uiState = 1;
int32_t g_iOverride = -1;
} // namespace

void SeedParticleRandom(uint32_t uiSeed)
{
    g_uiState = uiSeed;
}

int32_t ParticleRand()
{
    if (g_iOverride >= 0)
        return g_iOverride;
    g_uiState = g_uiState * 214013u + 2531011u;
    return int32_t((g_uiState >> 16) & 0x7FFFu);
}

float UnitRandom()
{
    return float(ParticleRand()) / float(kParticleRandMax);
}

float SymmetricRandom()
{
    return 2.0f * float(ParticleRand()) / float(kParticleRandMax) - 1.0f;
}

void SetParticleRandomOverride(int32_t iValue)
{
    g_iOverride = iValue < 0 ? -1 : (iValue > kParticleRandMax ? kParticleRandMax : iValue);
}
