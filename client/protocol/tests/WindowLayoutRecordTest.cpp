// The stored window layout record as outside input: counts held to the 24 places, fractions that
// are not finite refused and others held to [-1, 2], panel sides held to 20..4096 unless both are
// 0, and a short record refused.
#include "client/protocol/WindowLayoutRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Returns a record of full size that is zero apart from the fields written here. The second place
// gets 0.5 for both fractions and only the first panel gets sides, so the second panel's width is
// expected to read back as 0.
std::vector<uint8_t> LayoutRecord(uint32_t uiCount, float fX0, float fY0, uint32_t uiChatW, uint32_t uiChatH)
{
    std::vector<uint8_t> kRecord(WindowLayoutPlaces::kRecordSize, 0);
    // Copies four raw bytes, so integers and floats land in the host's byte order; an offset must
    // leave four bytes inside the record.
    auto Put = [&](size_t uiAt, const void* pvValue) { std::memcpy(&kRecord[uiAt], pvValue, 4); };
    Put(6, &uiCount);
    Put(10, &fX0);
    Put(14, &fY0);
    const float fHalf = 0.5f;
    Put(18, &fHalf);
    Put(22, &fHalf);
    Put(202, &uiChatW);
    Put(210, &uiChatH);
    const uint32_t uiW = 1024, uiH = 768;
    Put(218, &uiW);
    Put(222, &uiH);
    return kRecord;
}
}  // namespace

TEST(WindowLayoutRecordTest, OutsideValuesAreHeldOrRefused)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // Expected values after reading. A y of minus infinity also drops a finite x of 0.1: the place
    // becomes unusable and x reads 0. A width of 0x80000000 gives 20 and not 4096, so it counts as
    // negative. 100000 by 0 gives 4096 by 20, since only a pair of zeros stays 0.
    struct Case
    {
        const char* pcName;
        std::vector<uint8_t> kRecord;
        uint32_t uiCount;
        bool bUsable0;
        float fX0;
        int32_t iChatW;
        int32_t iChatH;
    } akCases[] = {
        {"plain", LayoutRecord(24, 0.25f, 0.75f, 300, 120), 24, true, 0.25f, 300, 120},
        {"count beyond the places", LayoutRecord(0xFFFFFFFF, 0.25f, 0.75f, 300, 120), 24, true, 0.25f, 300, 120},
        {"not a number", LayoutRecord(24, fNan, 0.75f, 300, 120), 24, false, 0.0f, 300, 120},
        {"infinite", LayoutRecord(24, 0.1f, -fInf, 300, 120), 24, false, 0.0f, 300, 120},
        {"huge fraction", LayoutRecord(24, 3.0e9f, 0.5f, 300, 120), 24, true, 2.0f, 300, 120},
        {"negative fraction", LayoutRecord(24, -50.0f, 0.5f, 300, 120), 24, true, -1.0f, 300, 120},
        {"no panel size", LayoutRecord(3, 0.25f, 0.75f, 0, 0), 3, true, 0.25f, 0, 0},
        {"panel sides out of range", LayoutRecord(3, 0.25f, 0.75f, 0x80000000u, 5), 3, true, 0.25f, 20, 20},
        {"panel too large", LayoutRecord(3, 0.25f, 0.75f, 100000, 0), 3, true, 0.25f, 4096, 20},
    };
    for (const Case& k : akCases)
    {
        WindowLayoutPlaces kPlaces;
        ASSERT_TRUE(ReadWindowLayoutRecord(k.kRecord, kPlaces)) << k.pcName;
        EXPECT_EQ(kPlaces.uiCount, k.uiCount) << k.pcName;
        EXPECT_EQ(kPlaces.abUsable[0], k.bUsable0) << k.pcName;
        EXPECT_FLOAT_EQ(kPlaces.afX[0], k.fX0) << k.pcName;
        // The second place is valid in each case, so a refused first place must not spoil its
        // neighbour.
        EXPECT_TRUE(kPlaces.abUsable[1]) << k.pcName;
        EXPECT_FLOAT_EQ(kPlaces.afX[1], 0.5f) << k.pcName;
        EXPECT_EQ(kPlaces.aiPanelWidth[0], k.iChatW) << k.pcName;
        EXPECT_EQ(kPlaces.aiPanelHeight[0], k.iChatH) << k.pcName;
        EXPECT_EQ(kPlaces.aiPanelWidth[1], 0) << k.pcName;
        EXPECT_EQ(kPlaces.iScreenWidth, 1024) << k.pcName;
        EXPECT_EQ(kPlaces.iScreenHeight, 768) << k.pcName;
    }
    WindowLayoutPlaces kShort;
    std::vector<uint8_t> kRecord = LayoutRecord(24, 0.25f, 0.75f, 300, 120);
    // One missing byte is enough for refusal, and the count must then still be 0.
    kRecord.pop_back();
    EXPECT_FALSE(ReadWindowLayoutRecord(kRecord, kShort));
    EXPECT_EQ(kShort.uiCount, 0u);
}
