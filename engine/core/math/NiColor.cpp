/*
 * Copies each colour into a four-float array and leaves the comparing to the array overload.
 */
#include "engine/core/math/NiColor.h"

#include "engine/core/math/NiMath.h"

bool Float4Differs(const NiColorRGBA& kA, const NiColorRGBA& kB)
{
    const float afA[4] = {kA.r, kA.g, kA.b, kA.a};
    const float afB[4] = {kB.r, kB.g, kB.b, kB.a};
    return Float4Differs(afA, afB);
}
