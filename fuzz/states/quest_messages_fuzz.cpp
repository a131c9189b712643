// The quest messages of the zone and the sample zone's quest (first byte picks): 0 the quest
// database record of 17/12 and 17/13 (one 32-byte progress entry), 1 the quest-script message
// (17/1), 2 the give-up answer (17/8), each into a quest book over two quests; 3 a stream of
// requests (department, command, length, body) into the sample zone's quest with time passing
// between them; 4 "MobCoordinate.qzt" rows (length byte, bytes) read by the in-game state as the
// full map's quest places. Properties beyond "no crash": the book never holds more entries than
// its room; a record is taken only when it holds its 32 bytes and a display state, and then the
// book holds those bytes for its quest; display states stay within 0-8; the zone's quest-script
// answers are 16 bytes, its progress entries 32 with a kill count of at most three; a place comes
// only from a row of its 36 bytes or more and carries that row's mob id, map name and place.
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/characters/quests/SampleQuests.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/data/catalogue/QuestData.h"
#include "client/states/game/quests/GameQuestSeams.h"
#include "client/states/game/quests/GameQuestWindows.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "tools/sampleserver/ZoneQuest.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/ZoneStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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
// Rows of the coordinate table cut from the input (a length byte, then that many bytes, each row
// keyed by its number), read through the target list of the sample hunt: one entry per row and
// one past the table.
void FuzzCoordinates(const uint8_t* pucData, size_t uiSize)
{
    static const std::string s_kPath = os::ToGamePath(FuzzWorkFolder() + "MobCoordinate.qzt");
    static GameFrameWork* s_pkState = new GameFrameWork();
    std::vector<std::vector<uint8_t>> kRows;
    DataTableWriter kWriter(MobCoordinateTable::kLayoutId);
    size_t uiAt = 0;
    while (uiAt < uiSize && kRows.size() < 16)
    {
        const size_t uiLength = std::min<size_t>(pucData[uiAt], uiSize - uiAt - 1);
        TableRowBuilder kRow;
        kRow.PutU16(static_cast<uint16_t>(kRows.size()));
        std::vector<uint8_t> kBytes = {static_cast<uint8_t>(kRows.size()), 0};
        kBytes.insert(kBytes.end(), pucData + uiAt + 1, pucData + uiAt + 1 + uiLength);
        kRow.PutBytes(kBytes.data() + 2, uiLength);
        FUZZ_CHECK(kWriter.AddRow(kRow));
        kRows.push_back(std::move(kBytes));
        uiAt += 1 + uiLength;
    }
    // A table of no rows does not load (nothing to read).
    if (kRows.empty())
        return;
    MobCoordinateTable::Release();
    FUZZ_CHECK(kWriter.WriteFile(s_kPath.c_str()));
    FUZZ_CHECK(MobCoordinateTable::Load(s_kPath.c_str()));
    const QuestRecord* pkHunt = FuzzQuestData().GetQuest(1);
    FUZZ_CHECK(pkHunt != nullptr);
    GetQuestTargetList().clear();
    for (uint32_t i = 0; i <= kRows.size(); ++i)
        GetQuestTargetList().push_back(QuestTarget{pkHunt, i});
    GetQuestTextBuilder();
    const std::vector<QuestTargetPlace> kPlaces = s_pkState->Maps().GetQuestTargetPlaces();
    FUZZ_CHECK(kPlaces.size() <= kRows.size());
    size_t uiRow = 0;
    for (const QuestTargetPlace& kPlace : kPlaces)
    {
        // The next row long enough for its place.
        while (uiRow < kRows.size() && kRows[uiRow].size() < 36)
            ++uiRow;
        FUZZ_CHECK(uiRow < kRows.size());
        const std::vector<uint8_t>& kBytes = kRows[uiRow++];
        FUZZ_CHECK(kPlace.usQuestId == 1);
        FUZZ_CHECK(kPlace.usMobId == (kBytes[2] | kBytes[3] << 8));
        FUZZ_CHECK(std::memcmp(kPlace.acMap, kBytes.data() + 4, 12) == 0);
        FUZZ_CHECK(kPlace.uiX == (kBytes[16] | kBytes[17] << 8 | kBytes[18] << 16 | uint32_t(kBytes[19]) << 24));
        FUZZ_CHECK(kPlace.akTargets[0].usId == 1 && kPlace.akTargets[0].usCount == 3);
    }
    while (uiRow < kRows.size() && kRows[uiRow].size() < 36)
        ++uiRow;
    FUZZ_CHECK(uiRow == kRows.size());
    GetQuestTargetList().clear();
    DestroyQuestTextBuilder();
    MobCoordinateTable::Release();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucPick = pucData[0] % 5;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    if (ucPick == 3)
    {
        FuzzZone(pucBody, uiBody);
        return 0;
    }
    if (ucPick == 4)
    {
        FuzzCoordinates(pucBody, uiBody);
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
