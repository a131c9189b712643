// The sample server's readers: its scenario file (the first input byte 0) and the byte stream of
// a client connection to its login server (1), world manager (2) or zone server (3; any other
// first byte picks one of the three by its value). A scenario that reads formats to a text that
// reads back to the same text; a connection's answers are whole frames; the world manager's
// avatars stay in slots 0..3.
#include "fuzz/FuzzSupport.h"
#include "tools/sampleserver/LoginConnection.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/ZoneConnection.h"

#include <memory>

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
    SampleScenario kScenario = MakeSampleScenario();
    ScenarioCue kClose;
    kClose.iTenths = 20;
    kClose.eKind = ScenarioCue::kClose;
    kScenario.kCues.push_back(kClose);
    size_t uiHandshakes = 0;
    SampleRoadState kRoad(kScenario);
    // The zone's connection as after a start (so its login can be accepted).
    kRoad.iStartedSlot = 0;
    std::unique_ptr<ServerConnection> spConnection;
    switch (pucData[0] % 3)
    {
    case 1: spConnection = std::make_unique<LoginConnection>(kScenario, 1, uiHandshakes, nullptr); break;
    case 2: spConnection = std::make_unique<WorldConnection>(kScenario, kRoad, 1, nullptr); break;
    default: spConnection = std::make_unique<ZoneConnection>(kScenario, kRoad, 1, nullptr); break;
    }
    // In two pieces, with the clock running between them (cues fire after an entry).
    const size_t uiHalf = (uiSize - 1) / 2;
    spConnection->Receive(pucData + 1, uiHalf);
    spConnection->Tick(1.0);
    spConnection->Receive(pucData + 1 + uiHalf, uiSize - 1 - uiHalf);
    spConnection->Tick(5.0);
    for (const ScenarioCharacter& kCharacter : kRoad.kCharacters)
        FUZZ_CHECK(kCharacter.ucSlot < 4 && kCharacter.kName.size() <= 16);
    // Every answer is whole frames: walk their prefixes to the exact end.
    const std::vector<uint8_t> kOut = spConnection->TakeOutgoing();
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
