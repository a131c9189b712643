#include "engine/render/images/PixelRowCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Widths around the 16-pixel steps of the vector paths, with every tail length.
const uint32_t kRowWidths[] = {0, 1, 2, 3, 5, 6, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 100, 2049};

std::vector<uint8_t> RowBytes(size_t uiCount, uint32_t uiSeed)
{
    std::vector<uint8_t> auc(uiCount);
    for (size_t i = 0; i < uiCount; ++i)
        auc[i] = uint8_t((i * 131 + uiSeed * 29 + (i >> 3)) & 0xFF);
    return auc;
}
} // namespace

TEST(PixelRowCopyTest, SwapRedBlue24CopiesAndWorksInPlace)
{
    for (uint32_t uiWidth : kRowWidths)
    {
        SCOPED_TRACE(uiWidth);
        const std::vector<uint8_t> aucSource = RowBytes(size_t(uiWidth) * 3, uiWidth);
        std::vector<uint8_t> aucExpected(aucSource.size());
        for (size_t i = 0; i < uiWidth; ++i)
        {
            aucExpected[i * 3] = aucSource[i * 3 + 2];
            aucExpected[i * 3 + 1] = aucSource[i * 3 + 1];
            aucExpected[i * 3 + 2] = aucSource[i * 3];
        }
        // One guard byte after the row must stay untouched.
        std::vector<uint8_t> aucCopy(aucSource.size() + 1, 0xA5);
        CopySwapRedBlue24(aucSource.data(), aucCopy.data(), uiWidth);
        EXPECT_EQ(std::vector<uint8_t>(aucCopy.begin(), aucCopy.end() - 1), aucExpected);
        EXPECT_EQ(aucCopy.back(), 0xA5);
        std::vector<uint8_t> aucInPlace = aucSource;
        CopySwapRedBlue24(aucInPlace.data(), aucInPlace.data(), uiWidth);
        EXPECT_EQ(aucInPlace, aucExpected);
    }
}

TEST(PixelRowCopyTest, SwapRedBlue32KeepsOrSetsTheFourthByte)
{
    for (uint32_t uiWidth : kRowWidths)
    {
        for (bool bOpaque : {false, true})
        {
            SCOPED_TRACE(testing::Message() << uiWidth << (bOpaque ? " opaque" : " alpha kept"));
            const std::vector<uint8_t> aucSource = RowBytes(size_t(uiWidth) * 4, uiWidth + 7);
            std::vector<uint8_t> aucExpected(aucSource.size());
            for (size_t i = 0; i < uiWidth; ++i)
            {
                aucExpected[i * 4] = aucSource[i * 4 + 2];
                aucExpected[i * 4 + 1] = aucSource[i * 4 + 1];
                aucExpected[i * 4 + 2] = aucSource[i * 4];
                aucExpected[i * 4 + 3] = bOpaque ? 255 : aucSource[i * 4 + 3];
            }
            std::vector<uint8_t> aucCopy(aucSource.size());
            CopySwapRedBlue32(aucSource.data(), aucCopy.data(), uiWidth, bOpaque);
            EXPECT_EQ(aucCopy, aucExpected);
            std::vector<uint8_t> aucInPlace = aucSource;
            CopySwapRedBlue32(aucInPlace.data(), aucInPlace.data(), uiWidth, bOpaque);
            EXPECT_EQ(aucInPlace, aucExpected);
        }
    }
}

TEST(PixelRowCopyTest, InterleavePlanesForEveryChannelCountStepAndPixelSize)
{
    for (uint32_t uiWidth : kRowWidths)
    {
        for (uint32_t uiChannels = 1; uiChannels <= 4; ++uiChannels)
        {
            for (uint32_t uiStep : {1u, 2u})
            {
                for (uint32_t uiOutBytes : {3u, 4u})
                {
                    SCOPED_TRACE(testing::Message() << "width " << uiWidth << " channels " << uiChannels << " step "
                                                    << uiStep << " out " << uiOutBytes);
                    std::vector<std::vector<uint8_t>> aaPlanes;
                    const uint8_t* apucPlanes[4] = {};
                    for (uint32_t c = 0; c < uiChannels; ++c)
                    {
                        aaPlanes.push_back(RowBytes(size_t(uiWidth) * uiStep, c * 13 + uiWidth));
                        apucPlanes[c] = aaPlanes.back().data();
                    }
                    std::vector<uint8_t> aucExpected(size_t(uiWidth) * uiOutBytes);
                    for (size_t i = 0; i < uiWidth; ++i)
                    {
                        uint8_t aucValue[4];
                        for (uint32_t c = 0; c < uiChannels; ++c)
                            aucValue[c] = aaPlanes[c][i * uiStep];
                        const bool bGrey = uiChannels <= 2;
                        aucExpected[i * uiOutBytes] = aucValue[0];
                        aucExpected[i * uiOutBytes + 1] = bGrey ? aucValue[0] : aucValue[1];
                        aucExpected[i * uiOutBytes + 2] = bGrey ? aucValue[0] : aucValue[2];
                        if (uiOutBytes == 4)
                            aucExpected[i * 4 + 3] =
                                uiChannels == 2 ? aucValue[1] : uiChannels == 4 ? aucValue[3] : uint8_t(255);
                    }
                    std::vector<uint8_t> aucOut(aucExpected.size() + 1, 0x5A);
                    InterleavePlanes(apucPlanes, uiChannels, uiStep, aucOut.data(), uiOutBytes, uiWidth);
                    EXPECT_EQ(std::vector<uint8_t>(aucOut.begin(), aucOut.end() - 1), aucExpected);
                    EXPECT_EQ(aucOut.back(), 0x5A);
                }
            }
        }
    }
}
