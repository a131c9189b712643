// The in-game readers of the zone messages the state answers itself: the first input byte picks
// the message (ping record, timestamp record, money, stat records, zone-link record), the rest is
// its payload; the chat line cut takes the payload as a typed line. Reads succeed exactly when
// the payload holds the layout; stat records never outnumber the whole records present; a
// timestamp echo keeps the record's other bytes; a chat cut stays within 127 bytes and never ends
// on a lead byte whose trail byte was there.
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucKind = pucData[0] % 6;
    const uint8_t* pucPayload = pucData + 1;
    const size_t uiPayload = uiSize - 1;
    ByteReader kPayload(pucPayload, uiPayload);
    switch (ucKind)
    {
    case 0:
    {
        PingReport kReport;
        FUZZ_CHECK(ReadPingReport(kPayload, 1234, kReport) == (uiPayload >= kPingRecordSize));
        FUZZ_CHECK(!FormatPingReport(kReport).empty());
        break;
    }
    case 1:
    {
        uint8_t aucOut[kTimestampSize] = {};
        RequestRoute eRoute = RequestRoute::Current;
        const bool bRead = StampTimestamp(kPayload, 99, aucOut, eRoute);
        FUZZ_CHECK(bRead == (uiPayload >= kTimestampSize));
        if (bRead)
        {
            FUZZ_CHECK(std::memcmp(aucOut, pucPayload, kTimestampFirst) == 0);
            FUZZ_CHECK(std::memcmp(aucOut + 48, pucPayload + 48, kTimestampSize - 48) == 0);
            FUZZ_CHECK(eRoute == RequestRoute::Zone || eRoute == RequestRoute::World);
        }
        break;
    }
    case 2:
    {
        int64_t iMoney = 0;
        FUZZ_CHECK(ReadMoney(kPayload, iMoney) == (uiPayload >= 8));
        break;
    }
    case 3:
    {
        std::vector<StatRecord> kRecords;
        const bool bRead = ReadStatRecords(kPayload, kRecords);
        FUZZ_CHECK(bRead == (uiPayload >= 1));
        if (bRead)
        {
            FUZZ_CHECK(kRecords.size() <= pucPayload[0]);
            FUZZ_CHECK(kRecords.size() <= (uiPayload - 1) / 5);
        }
        break;
    }
    case 4:
    {
        uint8_t aucOut[kZoneLinkSize] = {};
        FUZZ_CHECK(ReadZoneLink(kPayload, aucOut) == (uiPayload >= kZoneLinkSize));
        break;
    }
    default:
    {
        const std::string kLine(reinterpret_cast<const char*>(pucPayload), uiPayload);
        const OptRequest kChat = BuildChat(kLine.c_str());
        if (kChat)
        {
            const size_t uiCut = kChat->kBody[0];
            FUZZ_CHECK(uiCut <= kChatCut && kChat->kBody.size() == uiCut + 1);
            FUZZ_CHECK(uiCut == ChatCutLength(kLine.c_str()));
        }
        break;
    }
    }
    return 0;
}
