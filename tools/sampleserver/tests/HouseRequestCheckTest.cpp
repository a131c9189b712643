// The sample server's check of the mini-house requests: bodies of their sizes are known with their
// lines, a body cut short or run long is a mismatch, and a text field that fills its field without
// a terminator is a mismatch.
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/HouseRequestCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace house_request_check_tests
{
ChatRequestCheck CheckHouse(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return CheckHouseRequest(true, iDepartment, iCommand, kReader);
}

TEST(HouseRequestCheckTest, HouseRequestsKeepTheirSizesAndTerminatedTexts)
{
    std::vector<uint8_t> kMade(133, 0);
    kMade[0] = 4;
    std::memcpy(&kMade[10], "Rose", 4);
    const struct
    {
        int iDepartment;
        int iCommand;
        std::vector<uint8_t> kBody;
        const char* pcLine;
    } akCases[] = {
        {35, 3, kMade, "house made Rose"},
        {35, 46, std::vector<uint8_t>(21, 0), "house title "},
        {35, 72, {2, 'H', 'i'}, "house greeting of 2 bytes"},
        {35, 29, {1}, "furniture loaded"},
        {35, 86, {0}, "house refused"},
        {35, 24, {}, "house left"},
        {12, 7, std::vector<uint8_t>(14, 0), "furniture stored"},
        {12, 51, {1, 2, 3}, "repair kit used"},
    };
    for (const auto& rkCase : akCases)
    {
        const ChatRequestCheck kGood = CheckHouse(rkCase.iDepartment, rkCase.iCommand, rkCase.kBody);
        EXPECT_TRUE(kGood.bKnown) << rkCase.pcLine;
        EXPECT_EQ(kGood.kLine, rkCase.pcLine);
        EXPECT_EQ(kGood.kMismatch, "") << rkCase.pcLine;
        std::vector<uint8_t> kLong = rkCase.kBody;
        kLong.push_back(0);
        EXPECT_NE(CheckHouse(rkCase.iDepartment, rkCase.iCommand, kLong).kMismatch, "") << rkCase.pcLine;
        if (!rkCase.kBody.empty())
        {
            std::vector<uint8_t> kShort(rkCase.kBody.begin(), rkCase.kBody.end() - 1);
            EXPECT_NE(CheckHouse(rkCase.iDepartment, rkCase.iCommand, kShort).kMismatch, "") << rkCase.pcLine;
        }
    }
    // A title filling its 21 bytes has no terminator; 35/29 must carry 1.
    std::memset(&kMade[10], 'T', 21);
    EXPECT_NE(CheckHouse(35, 3, kMade).kMismatch, "");
    EXPECT_NE(CheckHouse(35, 29, {2}).kMismatch, "");
    EXPECT_FALSE(CheckHouse(35, 99, {}).bKnown);
    ByteReader kEmpty(nullptr, 0);
    EXPECT_FALSE(CheckHouseRequest(false, 35, 3, kEmpty).bKnown);
}
}  // namespace house_request_check_tests
