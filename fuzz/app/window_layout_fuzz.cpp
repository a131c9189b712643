// The window layout record the server stores for the player, as the in-game state reads it before
// placing its windows: any bytes. A record is read exactly when it holds 226 bytes; the place
// count is at most 24; usable fractions are finite and within [-1, 2], so that a fraction times
// any screen side up to 16384 fits an integer; a panel is either unsized (both sides 0) or has
// both sides within 20..4096.
#include "client/protocol/WindowLayoutRecord.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    WindowLayoutPlaces kPlaces;
    const bool bRead = ReadWindowLayoutRecord(std::span<const uint8_t>(pucData, uiSize), kPlaces);
    FUZZ_CHECK(bRead == (uiSize >= WindowLayoutPlaces::kRecordSize));
    FUZZ_CHECK(kPlaces.uiCount <= WindowLayoutPlaces::kPlaceCount);
    for (uint32_t i = 0; i < WindowLayoutPlaces::kPlaceCount; ++i)
    {
        if (!kPlaces.abUsable[i])
            continue;
        for (const float fValue : {kPlaces.afX[i], kPlaces.afY[i]})
        {
            FUZZ_CHECK(std::isfinite(fValue));
            FUZZ_CHECK(fValue >= WindowLayoutPlaces::kMinFraction && fValue <= WindowLayoutPlaces::kMaxFraction);
            const float fPixels = fValue * 16384.0f;
            FUZZ_CHECK(fPixels > -2147483648.0f && fPixels < 2147483647.0f);
        }
    }
    for (uint32_t i = 0; i < 2; ++i)
    {
        const int32_t iW = kPlaces.aiPanelWidth[i];
        const int32_t iH = kPlaces.aiPanelHeight[i];
        const bool bUnsized = iW == 0 && iH == 0;
        const bool bSized = iW >= WindowLayoutPlaces::kMinPanelSide && iW <= WindowLayoutPlaces::kMaxPanelSide &&
                            iH >= WindowLayoutPlaces::kMinPanelSide && iH <= WindowLayoutPlaces::kMaxPanelSide;
        FUZZ_CHECK(bUnsized || bSized);
    }
    return 0;
}
