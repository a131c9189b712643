// The guild windows' readers of outside input: the first byte picks. 0: a 42-byte guild list
// record (29/4, 29/234) read and its names highlighted by a search text taken from the rest of the
// input; 1: a cell text and a search text (split at the first 0xFE) through the highlighting;
// 2: the notice request's answer (29/17); 3: the guild master's request answer (29/8); 4: a text
// written as the notice request's body.
// Checks beyond "no crash": record names hold at most 16 bytes and no zero byte; a highlighted
// text with its tag taken out is the cell text again, the tag wraps exactly the search text and
// starts on a character boundary; the notice body is the text's length plus 3 with its length
// field and terminator; answers are never taken.
#include "client/app/framework/PgEventNode.h"
#include "client/windows/guild/GuildNoticeEditorWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/guild/list/GuildSearchHighlight.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <string>
#include <vector>

namespace
{
const std::string kOpen = "{color,yellow,";

void CheckHighlight(const std::string& kCell, const std::string& kSearch)
{
    const std::string kOut = HighlightSearchMatch(kCell, kSearch);
    if (kOut == kCell)
        return;
    // The cell may hold the tag's own text: the inserted tag is the occurrence whose removal (with
    // its closing brace) gives the cell back with the search text in its place.
    const std::string kClose = "}";
    bool bFound = false;
    for (size_t uiAt = kOut.find(kOpen); uiAt != std::string::npos && !bFound; uiAt = kOut.find(kOpen, uiAt + 1))
    {
        if (uiAt > kCell.size() || kCell.compare(uiAt, kSearch.size(), kSearch) != 0 ||
            kOut != kCell.substr(0, uiAt) + kOpen + kSearch + kClose + kCell.substr(uiAt + kSearch.size()))
            continue;
        bFound = true;
        // The match starts where a character of the cell starts.
        size_t uiWalk = 0;
        while (uiWalk < uiAt)
            uiWalk += CharLengthAt(kCell, uiWalk);
        FUZZ_CHECK(uiWalk == uiAt);
    }
    FUZZ_CHECK(bFound);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    const uint8_t ucPick = pucData[0] % 5;
    std::vector<uint8_t> kPayload(pucData + 1, pucData + uiSize);
    const ByteReader kReader(kPayload.data(), kPayload.size());
    switch (ucPick)
    {
        case 0:
        {
            GuildListEntry kEntry;
            const bool bRead = ReadGuildListEntry(kPayload, kEntry);
            FUZZ_CHECK(bRead == (kPayload.size() >= GuildListBase::kRecordSize));
            if (!bRead)
                break;
            FUZZ_CHECK(kEntry.kName.size() <= 16 && kEntry.kName.find('\0') == std::string::npos);
            FUZZ_CHECK(kEntry.kMaster.size() <= 16 && kEntry.kMaster.find('\0') == std::string::npos);
            FUZZ_CHECK(kEntry.uiKind < 256 && kEntry.uiValue1 < 256 && kEntry.uiValue2 < 65536);
            const std::string kSearch(kPayload.begin() + GuildListBase::kRecordSize, kPayload.end());
            CheckHighlight(kEntry.kName, kSearch.substr(0, 16));
            CheckHighlight(kEntry.kMaster, kSearch.substr(0, 16));
            break;
        }
        case 1:
        {
            const std::string kAll(kPayload.begin(), kPayload.end());
            const size_t uiSplit = kAll.find('\xFE');
            if (uiSplit == std::string::npos)
                CheckHighlight(kAll, "");
            else
                CheckHighlight(kAll.substr(0, uiSplit), kAll.substr(uiSplit + 1));
            break;
        }
        case 2:
        {
            NiRefPtr<GuildNoticeRequest> spNode = new GuildNoticeRequest();
            FUZZ_CHECK(!spNode->OnPacket(29, 17, kReader));
            break;
        }
        case 3:
        {
            NiRefPtr<GuildNpcMasterRequest> spNode = new GuildNpcMasterRequest();
            FUZZ_CHECK(!spNode->OnPacket(29, 8, kReader));
            break;
        }
        default:
        {
            const std::string kText(kPayload.begin(), kPayload.end());
            const std::vector<uint8_t> kBody = BuildGuildNoticeBody(kText);
            const size_t uiLength = std::min<size_t>(kText.size(), 0xFFFE);
            FUZZ_CHECK(kBody.size() == uiLength + 3);
            FUZZ_CHECK(size_t(kBody[0] | (kBody[1] << 8)) == uiLength + 1);
            FUZZ_CHECK(kBody.back() == 0);
            break;
        }
    }
    // The nodes made here stand under the tree's root: let the tree drop them.
    FinishEventTree();
    return 0;
}
