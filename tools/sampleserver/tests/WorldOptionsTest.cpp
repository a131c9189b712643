// The sample world's check of the game page's option record (28/20): the record the client's
// writer makes from its defaults passes; a wrong size, a wrong tag, a switch that is not 0 or 1
// and a non-zero padding byte are each named.
#include "client/app/options/SystemOptions.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/WorldOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace world_options_tests
{
std::vector<uint8_t> DefaultBody()
{
    std::vector<uint8_t> kBody(64, 0);
    SystemOptionsToBytes(SystemOptions(), kBody.data());
    return kBody;
}

std::string Check(const std::vector<uint8_t>& kBody)
{
    return CheckSystemOptionsBody(ByteReader(kBody.data(), kBody.size()));
}

TEST(WorldOptionsTest, TheClientsRecordPassesAndEachFaultIsNamed)
{
    EXPECT_EQ(Check(DefaultBody()), "");
    struct Case
    {
        size_t uiAt;
        uint8_t ucValue;
        const char* pcWhat;
    };
    for (const Case& kCase : {Case{0, 0xD7, "tag"}, Case{4, 1, "tag"}, Case{16, 2, "switch at 16"},
                              Case{48, 5, "switch at 48"}, Case{49, 1, "padding"}, Case{63, 1, "padding"}})
    {
        std::vector<uint8_t> kBody = DefaultBody();
        kBody[kCase.uiAt] = kCase.ucValue;
        EXPECT_NE(Check(kBody).find(kCase.pcWhat), std::string::npos) << kCase.uiAt << ": " << Check(kBody);
    }
    std::vector<uint8_t> kShort = DefaultBody();
    kShort.resize(49);
    EXPECT_NE(Check(kShort).find("49 bytes"), std::string::npos);
}
}  // namespace world_options_tests
