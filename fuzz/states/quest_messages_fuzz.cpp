// The quest messages of the zone and the sample zone's quest (first byte picks): 0 the quest
// database record of 17/12 and 17/13 (one 32-byte progress entry), 1 the quest-script message
// (17/1), 2 the give-up answer (17/8), each into a quest book over two quests; 3 a stream of
// requests (department, command, length, body) into the sample zone's quest with time passing
// between them. Properties beyond "no crash": the book never holds more entries than its room; a
// record is taken only when it holds its 32 bytes and a display state, and then the book holds those bytes for its
// quest; display states stay within 0-8; the zone's quest-script answers are 16 bytes, its
// progress entries 32 with a kill count of at most three.
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/SampleQuests.h"
#include "client/data/catalogue/QuestData.h"
#include "client/states/game/handlers/GameQuestSeams.h"
#include "client/states/game/windows/GameQuestWindows.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneQuest.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
QuestDataTable& FuzzQuestData()
{
    static QuestDataTable s_kData;
    static const bool s_bLoaded = [] {
        QuestRecordSpec kHunt;
        kHunt.usQuestId = 1;
        kHunt.kObjectives = {{1, 1, 3}};
        kHunt.kRewards = {{1, 0, 300}, {2, 2, 1003}};
        QuestRecordSpec kTalk;
        kTalk.usQuestId = 2;
        kTalk.kObjectives = {{3, 0, 0}};
        return s_kData.LoadImage(BuildQuestDataImage({kHunt, kTalk}));
    }();
    FUZZ_CHECK(s_bLoaded);
    return s_kData;
}

void CheckBook(const GameQuestBook& kBook)
{
    FUZZ_CHECK(kBook.GetEntryCount() <= kBook.GetEntryCapacity());
    for (uint16_t usQuest = 0; usQuest < 4; ++usQuest)
    {
        const int iState = kBook.GetQuestState(usQuest);
        FUZZ_CHECK(iState >= 0 && iState <= 8);
    }
}

void FuzzZone(const uint8_t* pucData, size_t uiSize)
{
    ZoneQuest kQuest;
    ZoneInventory kInventory;
    ZoneStorage kBag(kInventory);
    double dNow = 1.0;
    size_t uiAt = 0;
    while (uiAt + 3 <= uiSize)
    {
        const int iDepartment = pucData[uiAt] % 32;
        const int iCommand = pucData[uiAt + 1] % 64;
        const size_t uiLength = std::min<size_t>(pucData[uiAt + 2] % 16, uiSize - uiAt - 3);
        ByteReader kReader(pucData + uiAt + 3, uiLength);
        uiAt += 3 + uiLength;
        bool bPassOn = false;
        const ZoneGatherAnswer kAnswer = kQuest.OnRequest(iDepartment, iCommand, kReader, dNow, kBag, bPassOn);
        FUZZ_CHECK(kAnswer.bKnown || kAnswer.kAnswers.empty());
        FUZZ_CHECK(kAnswer.kMismatch.empty() || kAnswer.kAnswers.empty());
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        {
            if (kMessage.iDepartment == 17 && kMessage.iCommand == 1)
                FUZZ_CHECK(kMessage.kPayload.size() == 16);
            if (kMessage.iDepartment == 17 && kMessage.iCommand == 13)
            {
                FUZZ_CHECK(kMessage.kPayload.size() == 32);
                FUZZ_CHECK(kMessage.kPayload[24] >= 1 && kMessage.kPayload[24] <= kQuestSampleKills);
            }
        }
        FUZZ_CHECK(kQuest.GetKills() <= kQuestSampleKills);
        dNow += 1.5;
        for (const ZoneViewMessage& kMessage : kQuest.Tick(dNow, 380, 200))
            FUZZ_CHECK(kMessage.iDepartment == 7);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucPick = pucData[0] % 4;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    if (ucPick == 3)
    {
        FuzzZone(pucBody, uiBody);
        return 0;
    }
    GameQuestBook kBook(&FuzzQuestData());
    FUZZ_CHECK(kBook.Reserve(2));
    FUZZ_CHECK(kBook.AcceptQuest(1));
    ByteReader kReader(pucBody, uiBody);
    switch (ucPick)
    {
    case 0:
    {
        const bool bTaken = ApplyQuestEntryRecord(kBook, std::span<const uint8_t>(pucBody, uiBody));
        if (uiBody < QuestProgressEntry::kSize)
            FUZZ_CHECK(!bTaken);
        if (bTaken)
        {
            FUZZ_CHECK(pucBody[2] <= 8);
            const uint16_t usQuest = static_cast<uint16_t>(pucBody[0] | pucBody[1] << 8);
            const QuestProgressEntry* pkEntry = kBook.FindEntry(usQuest);
            FUZZ_CHECK(pkEntry != nullptr);
            FUZZ_CHECK(std::memcmp(pkEntry->aucBytes, pucBody, QuestProgressEntry::kSize) == 0);
        }
        break;
    }
    case 1: FUZZ_CHECK(ApplyQuestScriptMessage(nullptr, &kBook, kReader) == static_cast<int>(uiBody)); break;
    default: FUZZ_CHECK(ApplyQuestGiveUpMessage(nullptr, &kBook, kReader) == static_cast<int>(uiBody)); break;
    }
    CheckBook(kBook);
    return 0;
}
