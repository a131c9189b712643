// The party-matching list (14/85) read from the whole message. Checks: a message shorter than its
// 8-byte head is refused and leaves nothing; the entries taken never exceed the stated count nor
// the whole 150-byte entries the message holds; every text ends inside its 128-byte field and
// every name stays within its 16 bytes; each entry is the message's bytes apart from the text's
// last byte.
#include "client/windows/partymatch/PartyMatchList.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    PartyMatchListMessage kList;
    const bool bRead = ReadPartyMatchList(std::span<const uint8_t>(pucData, uiSize), kList);
    FUZZ_CHECK(bRead == (uiSize >= PartyMatchListMessage::kHeadBytes));
    if (!bRead)
    {
        FUZZ_CHECK(kList.kEntries.empty());
        return 0;
    }
    const size_t uiHeld = (uiSize - PartyMatchListMessage::kHeadBytes) / PartyMatchingRecord::kSize;
    FUZZ_CHECK(kList.kEntries.size() == std::min<size_t>(kList.usStatedCount, uiHeld));
    for (size_t i = 0; i < kList.kEntries.size(); ++i)
    {
        const PartyMatchingRecord& kEntry = kList.kEntries[i];
        const uint8_t* pucSource = pucData + PartyMatchListMessage::kHeadBytes + i * PartyMatchingRecord::kSize;
        FUZZ_CHECK(std::memcmp(kEntry.aucBytes, pucSource, PartyMatchingRecord::kSize - 1) == 0);
        FUZZ_CHECK(kEntry.aucBytes[PartyMatchingRecord::kSize - 1] == 0);
        FUZZ_CHECK(kEntry.GetText().size() < PartyMatchListMessage::kTextBytes);
        FUZZ_CHECK(kEntry.GetName().Text().size() <= CharNameKey::kSize);
    }
    return 0;
}
