// The in-game readers of the zone messages the state answers itself: the first input byte picks
// the message (ping record, timestamp record, money, stat records, zone-link record), the rest is
// its payload; the chat line cut takes the payload as a typed line. Reads succeed exactly when
// the payload holds the layout; stat records never outnumber the whole records present; a
// timestamp echo keeps the record's other bytes; a chat cut stays within 127 bytes and never ends
// on a lead byte whose trail byte was there. The readers of the misc, account, character and zone
// handlers (kingdom-quest time, tags, weapon effects, metamorphosis, charged effects, named
// results, 32-bit values) succeed exactly when their fixed part is present, and charged effects
// never outnumber the count or the whole records present; nor do the zone effect records of a list.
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
    const uint8_t ucKind = pucData[0] % 14;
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
    case 6:
    {
        uint8_t ucKqKind = 0;
        uint16_t usValue = 0;
        FUZZ_CHECK(ReadKqTime(kPayload, ucKqKind, usValue) == (uiPayload >= 3));
        break;
    }
    case 7:
    {
        uint16_t usHandle = 0;
        uint32_t uiValue = 0;
        FUZZ_CHECK(ReadHandleValue(kPayload, usHandle, uiValue) == (uiPayload >= 6));
        break;
    }
    case 8:
    {
        uint16_t usHandle = 0;
        uint8_t ucFlag = 0;
        FUZZ_CHECK(ReadHandleFlag(kPayload, usHandle, ucFlag) == (uiPayload >= 3));
        break;
    }
    case 9:
    {
        uint16_t usHandle = 0;
        uint16_t usMob = 0;
        uint16_t usSecond = 0;
        FUZZ_CHECK(ReadMetamorphosis(kPayload, usHandle, usMob, usSecond) == (uiPayload >= 6));
        break;
    }
    case 10:
    {
        std::vector<uint8_t> kRecords;
        uint16_t usCount = 0;
        const bool bRead = ReadChargedEffects(kPayload, kRecords, usCount);
        FUZZ_CHECK(bRead == (uiPayload >= 2));
        if (bRead)
        {
            FUZZ_CHECK(usCount <= (pucPayload[0] | pucPayload[1] << 8));
            FUZZ_CHECK(usCount <= (uiPayload - 2) / kChargedEffectSize);
            FUZZ_CHECK(kRecords.size() == usCount * kChargedEffectSize);
        }
        break;
    }
    case 11:
    {
        char acName[17];
        std::memset(acName, 'x', sizeof(acName));
        uint16_t usCode = 0;
        const bool bRead = ReadNamedResult(kPayload, acName, usCode);
        FUZZ_CHECK(bRead == (uiPayload >= 18));
        if (bRead)
            FUZZ_CHECK(std::memchr(acName, 0, sizeof(acName)) != nullptr);
        break;
    }
    case 12:
    {
        uint32_t uiValue = 0;
        FUZZ_CHECK(ReadValue32(kPayload, uiValue) == (uiPayload >= 4));
        break;
    }
    case 13:
    {
        std::vector<ZoneEffectRecord> kEffects;
        const bool bRead = ReadZoneEffectList(kPayload, kEffects);
        FUZZ_CHECK(bRead == (uiPayload >= 1));
        if (bRead)
        {
            FUZZ_CHECK(kEffects.size() <= pucPayload[0]);
            FUZZ_CHECK(kEffects.size() <= (uiPayload - 1) / kZoneEffectSize);
        }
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
