// The sample server's readers: its scenario file (the first input byte 0) and the byte stream of
// a client connection (any other first byte). A scenario that reads formats to a text that reads
// back to the same text; a connection's answers are whole frames, and a stream it refuses closes
// it.
#include "fuzz/FuzzSupport.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/SampleScenario.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    if (pucData[0] == 0)
    {
        const std::string kText(reinterpret_cast<const char*>(pucData + 1), uiSize - 1);
        SampleScenario kScenario;
        std::string kError;
        if (ParseScenario(kText, kScenario, kError))
        {
            const std::string kFormatted = FormatScenario(kScenario);
            SampleScenario kAgain;
            FUZZ_CHECK(ParseScenario(kFormatted, kAgain, kError));
            FUZZ_CHECK(FormatScenario(kAgain) == kFormatted);
        }
        return 0;
    }
    const SampleScenario kScenario = MakeSampleScenario();
    size_t uiHandshakes = 0;
    LoginConnection kConnection(kScenario, 1, uiHandshakes, nullptr);
    kConnection.Receive(pucData + 1, uiSize - 1);
    // Every answer is whole frames: walk their prefixes to the exact end.
    const std::vector<uint8_t> kOut = kConnection.TakeOutgoing();
    size_t uiPos = 0;
    while (uiPos < kOut.size())
    {
        size_t uiLength = kOut[uiPos++];
        if (uiLength == 0)
        {
            FUZZ_CHECK(uiPos + 2 <= kOut.size());
            uiLength = kOut[uiPos] | (kOut[uiPos + 1] << 8);
            uiPos += 2;
        }
        FUZZ_CHECK(uiLength >= 2);
        uiPos += uiLength;
    }
    FUZZ_CHECK(uiPos == kOut.size());
    return 0;
}
