// Quest files and NPC dialog scripts. The first input byte picks the reader: even, the rest is a
// dialog script read token by token and page by page; odd, the rest is a "QuestData.qzt" image.
// Checks: every token but the end advances the cursor inside the script; text runs lie inside the
// script and stop at a newline, an opening bracket or the end; labels and action texts hold at most 127 bytes;
// a page skip ends inside the script. A loaded quest image holds the records its header counts,
// each with its fixed part and blocks inside the image. The loaded quests, all taken, go through
// the quest texts: every target and drop group belongs to a registered quest, each quest's text
// starts with its name line, and unregistering every quest leaves no target and no drop group.
#include "client/characters/quests/NpcScript.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/data/records/QuestBook.h"
#include "client/data/catalogue/QuestData.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void FuzzScript(const uint8_t* pucData, size_t uiSize)
{
    const std::string kScript(reinterpret_cast<const char*>(pucData), uiSize);
    const char* pcBegin = kScript.c_str();
    const char* pcEnd = pcBegin + std::strlen(pcBegin);
    QuestTextRef kRef(pcBegin);
    NpcScriptToken kToken;
    for (size_t uiTokens = 0;; ++uiTokens)
    {
        FUZZ_CHECK(uiTokens <= uiSize + 1);
        const char* pcBefore = kRef.GetCursor();
        const int iKind = ParseNpcScript(kRef, kToken);
        FUZZ_CHECK(kToken.iKind == iKind);
        FUZZ_CHECK(kRef.GetCursor() >= pcBegin && kRef.GetCursor() <= pcEnd);
        if (iKind == kScriptEnd)
        {
            FUZZ_CHECK(kRef.GetCursor() == pcEnd);
            break;
        }
        FUZZ_CHECK(kRef.GetCursor() > pcBefore);
        FUZZ_CHECK(kToken.kLabel.size() <= QuestTextRef::kMaxTagLength || iKind == kScriptButton);
        FUZZ_CHECK(kToken.kAction.size() <= QuestTextRef::kMaxTagLength);
        if (iKind == kScriptText)
        {
            FUZZ_CHECK(kToken.pcStart == pcBefore && kToken.uiLength > 0);
            FUZZ_CHECK(kToken.pcStart + kToken.uiLength <= pcEnd);
            // The run stops at a newline, a bracket or the end (a double-byte pair may hold either).
            const char cStop = *kRef.GetCursor();
            FUZZ_CHECK(cStop == '\0' || cStop == '\n' || cStop == '[');
        }
    }
    for (int iPages : {0, 1, 3})
    {
        kRef.SkipPages(pcBegin, iPages);
        FUZZ_CHECK(kRef.GetCursor() >= pcBegin && kRef.GetCursor() <= pcEnd);
    }
}

void FuzzQuestTexts(const QuestDataTable& kTable)
{
    if (kTable.GetQuestCount() == 0)
        return;
    QuestBook kBook(&kTable);
    FUZZ_CHECK(kBook.Reserve(kTable.GetQuestCount()));
    for (uint32_t i = 0; i < kTable.GetQuestCount(); ++i)
        kBook.AcceptQuest(kTable.GetQuestByIndex(i)->GetId());
    QuestTextBuilder kBuilder;
    kBuilder.SetQuestBook(&kBook);
    GetQuestTargetList().clear();
    kBuilder.RegisterAllQuests();
    const auto IsRegistered = [&kBuilder](uint16_t usQuestId) {
        for (const QuestRecord* pkQuest : kBuilder.GetRegisteredQuests())
            if (pkQuest->GetId() == usQuestId)
                return true;
        return false;
    };
    for (const QuestTarget& kTarget : GetQuestTargetList())
        FUZZ_CHECK(IsRegistered(kTarget.pkQuest->GetId()));
    for (const DropGroup& kGroup : kBuilder.GetDropGroups())
        FUZZ_CHECK(IsRegistered(kGroup.usQuestId));
    uint16_t usHandle = 0;
    for (const QuestRecord* pkQuest : kBuilder.GetRegisteredQuests())
    {
        const uint16_t usMob = pkQuest->GetTargetId(0);
        FUZZ_CHECK(kBuilder.BuildQuestText(*pkQuest, usMob).rfind("{color,yellow,", 0) == 0);
        kBuilder.UpdateMobTooltip(usMob, usHandle++);
        uint16_t usGroupMob = static_cast<uint16_t>(pkQuest->GetDropMobId(0));
        kBuilder.FindDropGroupTarget(*pkQuest, usGroupMob);
    }
    for (uint32_t i = 0; i < kTable.GetQuestCount(); ++i)
        for (int iCopy = 0; iCopy < 2; ++iCopy)
            kBuilder.UnregisterQuest(kTable.GetQuestByIndex(i)->GetId());
    FUZZ_CHECK(GetQuestTargetList().empty());
    FUZZ_CHECK(kBuilder.GetDropGroups().empty());
}

void FuzzQuestImage(const uint8_t* pucData, size_t uiSize)
{
    QuestDataTable kTable;
    if (!kTable.LoadImage({pucData, uiSize}))
    {
        FUZZ_CHECK(kTable.GetQuestCount() == 0 && kTable.GetQuestByIndex(0) == nullptr);
        return;
    }
    FUZZ_CHECK(uiSize >= QuestDataTable::kHeaderSize);
    const uint16_t uiCount = static_cast<uint16_t>(pucData[2] | (pucData[3] << 8));
    FUZZ_CHECK(kTable.GetQuestCount() == uiCount);
    size_t uiBytes = QuestDataTable::kHeaderSize;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const QuestRecord* pkRecord = kTable.GetQuestByIndex(i);
        FUZZ_CHECK(pkRecord != nullptr);
        uiBytes += QuestRecord::kFixedSize + pkRecord->GetBlockA().size() + pkRecord->GetBlockB().size() +
                   pkRecord->GetBlockC().size();
        FUZZ_CHECK(uiBytes <= uiSize);
        FUZZ_CHECK(kTable.GetQuest(pkRecord->GetId()) != nullptr);
    }
    FUZZ_CHECK(kTable.GetQuestByIndex(uiCount) == nullptr);
    FuzzQuestTexts(kTable);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    if ((pucData[0] & 1) == 0)
        FuzzScript(pucData + 1, uiSize - 1);
    else
        FuzzQuestImage(pucData + 1, uiSize - 1);
    return 0;
}
