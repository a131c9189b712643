// Rows the community and action windows read from outside: the first byte picks the reader, the
// rest is its bytes. 0: an action view row (a data table's row); 1: a friend record as the friend
// messages carry it, through the list texts and the information tooltip; 2: a promise member,
// through its row texts; 3: the promise data message into the promise list. An action row reads
// exactly when it holds its 105 bytes and its texts stay inside their 32-byte fields; tooltip and
// row texts are bounded; the promise list keeps at most 20 members.
#include "client/data/records/CommunityLists.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/friends/FriendListOwner.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 64 * 1024)
        return 0;
    const std::span<const uint8_t> kContent(pucData + 1, uiSize - 1);
    switch (pucData[0] % 4)
    {
        case 0:
        {
            ActionViewEntry kEntry;
            const bool bRead = ActionViewEntry::Read(ByteReader(kContent.data(), kContent.size()), kEntry);
            FUZZ_CHECK(bRead == (kContent.size() >= ActionViewEntry::kRowBytes));
            FUZZ_CHECK(kEntry.kName.size() <= 32 && kEntry.kDisplayText.size() <= 32 && kEntry.kIconFile.size() <= 32);
            break;
        }
        case 1:
        {
            FriendRecord kRecord;
            std::memcpy(kRecord.aucBytes, kContent.data(), std::min(kContent.size(), FriendRecord::kSize));
            const std::vector<TextTooltipLine> kLines = FriendWin::InfoLines(kRecord);
            FUZZ_CHECK(kLines.size() == 7 || kLines.size() == 8);
            FUZZ_CHECK(kLines[0].kText.size() <= 16);
            FUZZ_CHECK(kLines.back().kText.size() <= 32);
            FUZZ_CHECK(FriendWin::LastSeenText(kRecord).size() < 4096);
            break;
        }
        case 2:
        {
            PromiseEntry kMember;
            std::memcpy(kMember.aucBytes, kContent.data(), std::min(kContent.size(), PromiseEntry::kSize));
            for (const std::string& kText : HolyPromisWin::CellTexts(kMember))
                FUZZ_CHECK(kText.size() < 4096);
            break;
        }
        default:
        {
            PromiseList kList;
            kList.ApplyMessage(kContent);
            FUZZ_CHECK(kList.GetCount() >= 0 && kList.GetCount() <= PromiseList::kCapacity);
            break;
        }
    }
    return 0;
}
