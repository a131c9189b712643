// The STORE, EVENT, GT, PRISON and RENAME handlers through the dispatcher: a browsed store's
// entries land in the twenty store slots with their prices and counts (slots of 20 or more, lists
// counting more entries than they hold and short messages change nothing they should not),
// stackable entries without a count leave their slot empty, the result texts follow their tables,
// and the event handlers copy fixed-width names terminated and keep the values they set.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/events/GameMsg170Handlers.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/SampleSoundScope.h"
#include "client/states/game/wedding/GameWeddingWindows.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/File.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_store_tests
{
constexpr uint16_t kMainHandle = 7;
constexpr uint16_t kOwnerHandle = 40;
constexpr uint16_t kSingleItem = 1017;  // class 17: no class data, not stackable
constexpr uint16_t kStackItem = 1000;   // class 0: a count byte, stacks to 50

struct Body
{
    std::vector<uint8_t> kBytes;
    Body& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Body& U16(uint32_t uiValue) { return U8(uiValue).U8(uiValue >> 8); }
    Body& U32(uint32_t uiValue) { return U16(uiValue).U16(uiValue >> 16); }
    Body& Field(const std::string& kText, size_t uiSize)
    {
        for (size_t i = 0; i < uiSize; ++i)
            U8(i < kText.size() ? static_cast<uint8_t>(kText[i]) : 0);
        return *this;
    }
    Body& Append(const Body& kOther)
    {
        kBytes.insert(kBytes.end(), kOther.kBytes.begin(), kOther.kBytes.end());
        return *this;
    }
};

// A selling entry: the length byte, the slot, the price and the packed item record.
Body SellEntry(uint8_t ucSlot, uint64_t ullPrice, const Body& kRecord)
{
    Body kEntry;
    kEntry.U8(9 + kRecord.kBytes.size()).U8(ucSlot).U32(static_cast<uint32_t>(ullPrice)).U32(static_cast<uint32_t>(ullPrice >> 32));
    return kEntry.Append(kRecord);
}

Body BuyEntry(uint8_t ucSlot, uint16_t usItem, uint64_t ullPrice, uint16_t usCount)
{
    return Body().U8(ucSlot).U16(usItem).U32(static_cast<uint32_t>(ullPrice)).U32(static_cast<uint32_t>(ullPrice >> 32)).U16(usCount);
}

class GameStoreHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kItems.Ready());
        CharMgr::Get().Reset();
        ResetReportedSeams();
        GetGameViewSeams() = GameViewSeams();
        GetGameEventSeams() = GameEventSeams();
        GameStoreState::Get().Reset();
        GameEventState::Get().Reset();
        PartyInfo::Get().Reset();
        GameAction::RefusalFlag() = 0;
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kMainHandle);
        g_PKMAINCHAR->SetName("Self");
        m_pkOwner = new Char;
        m_pkOwner->SetHandle(kOwnerHandle);
        m_pkOwner->SetName("Merchant");
        // The owner's sign: "Fine blades" in the seven words and the last byte.
        uint32_t auiSign[7] = {};
        std::memcpy(auiSign, "Fine blades", 11);
        m_pkOwner->SetPackedRecordValues(auiSign, 0, true);
        CharMgr::Get().Register(m_pkOwner, false);
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        GameStoreState::Get().Reset();
        GameEventState::Get().Reset();
        PartyInfo::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        GetGameEventSeams() = GameEventSeams();
        ResetReportedSeams();
    }
    int Send(int iDepartment, int iCommand, const Body& kBody)
    {
        ByteReader kReader(kBody.kBytes.data(), kBody.kBytes.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    static const StoreSlotState& Slot(size_t uiSlot)
    {
        static const StoreSlotState s_kNone;
        const StoreSlotState* pkSlot = GameStoreState::Get().GetSlot(uiSlot);
        return pkSlot != nullptr ? *pkSlot : s_kNone;
    }

    EngineStartupScope m_kEngine;
    ItemTableScope m_kItems;
    GameFrameWork m_kState;
    Char* m_pkOwner = nullptr;
};

TEST_F(GameStoreHandlersTest, ASellingListFillsItsSlotsAndSkipsSlotsTheStoreDoesNotHave)
{
    Body kList;
    kList.U16(2625).U16(kOwnerHandle).U8(5);
    kList.Append(SellEntry(3, 0x100000005ull, Body().U16(kSingleItem)));
    kList.Append(SellEntry(25, 99, Body().U16(kSingleItem)));       // no such slot
    kList.Append(SellEntry(4, 10, Body().U16(kStackItem).U8(0)));  // a stack of nothing
    kList.Append(SellEntry(5, 12, Body().U16(kStackItem).U8(7)));
    kList.Append(SellEntry(19, 14, Body().U16(kSingleItem)));
    EXPECT_EQ(Send(26, 8, kList), int(kList.kBytes.size()));
    const GameStoreState& rkStore = GameStoreState::Get();
    EXPECT_EQ(rkStore.usBrowsedHandle, kOwnerHandle);
    EXPECT_EQ(rkStore.ucMode, GameStoreState::kModeSelling);
    EXPECT_EQ(rkStore.ucNpcWindowKind, 0);
    EXPECT_STREQ(rkStore.GetTitle(), "Fine blades");
    ASSERT_NE(Slot(3).spItem, nullptr);
    EXPECT_EQ(Slot(3).spItem->GetItemId(), kSingleItem);
    EXPECT_EQ(Slot(3).ullPrice, 0x100000005ull) << "both price words are kept";
    EXPECT_EQ(Slot(4).spItem, nullptr) << "a stackable entry without a count is taken off its slot";
    ASSERT_NE(Slot(5).spItem, nullptr);
    EXPECT_EQ(Slot(5).spItem->GetCount(), 7u);
    ASSERT_NE(Slot(19).spItem, nullptr) << "entries after a skipped slot are still shown";
    EXPECT_EQ(rkStore.CountFilledSlots(), 3u);
    EXPECT_EQ(rkStore.GetSlot(20), nullptr);
    EXPECT_TRUE(GameFrameWork::GetRequestTimers().bStoreReplied);
}

TEST_F(GameStoreHandlersTest, OverCountedShortAndRefusedListsChangeOnlyWhatTheyHold)
{
    // Nine entries announced, two sent, the second cut short: one slot is filled.
    Body kList;
    kList.U16(2625).U16(kOwnerHandle).U8(9);
    kList.Append(SellEntry(1, 5, Body().U16(kSingleItem)));
    Body kCut = SellEntry(2, 5, Body().U16(kStackItem).U8(3));
    kCut.kBytes.resize(kCut.kBytes.size() - 2);
    kList.Append(kCut);
    Send(26, 8, kList);
    EXPECT_EQ(GameStoreState::Get().CountFilledSlots(), 1u);
    EXPECT_NE(Slot(1).spItem, nullptr);

    // An entry whose length is below its fixed fields ends the list.
    GameStoreState::Get().Reset();
    Body kTiny;
    kTiny.U16(2625).U16(kOwnerHandle).U8(2).U8(3).U8(1).U8(0).U8(0);
    Send(26, 8, kTiny);
    EXPECT_EQ(GameStoreState::Get().CountFilledSlots(), 0u);

    // A message without its count, and a refused list: no store is browsed.
    GameStoreState::Get().Reset();
    Send(26, 8, Body().U16(2625).U16(kOwnerHandle));
    Send(26, 9, Body().U16(2631).U16(kOwnerHandle).U8(1).Append(BuyEntry(0, kSingleItem, 1, 1)));
    EXPECT_EQ(GameStoreState::Get().usBrowsedHandle, 0xFFFF);
    EXPECT_EQ(GameStoreState::Get().CountFilledSlots(), 0u);

    // An owner nobody knows browses nothing.
    Send(26, 8, Body().U16(2625).U16(999).U8(1).Append(SellEntry(1, 5, Body().U16(kSingleItem))));
    EXPECT_EQ(GameStoreState::Get().usBrowsedHandle, 0xFFFF);
}

// A store list that sends entries ends the own act mode 2 (act mode 1), even when none of its
// items can be made; a list without entries leaves it.
TEST_F(GameStoreHandlersTest, AListWithEntriesEndsTheOwnActModeTwo)
{
    constexpr uint16_t kNoRow = 4444;
    const struct
    {
        const char* pcWhat;
        int iCommand;
        Body kList;
        int iActMode;
    } akCases[] = {
        {"no entries", 8, Body().U16(2625).U16(kOwnerHandle).U8(0), 2},
        {"an item that cannot be made", 8, Body().U16(2625).U16(kOwnerHandle).U8(1).Append(SellEntry(1, 5, Body().U16(kNoRow))), 1},
        {"a buying entry", 9, Body().U16(2625).U16(kOwnerHandle).U8(1).Append(BuyEntry(0, kSingleItem, 1, 1)), 1},
    };
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcWhat);
        g_PKMAINCHAR->SetActMode(2);
        Send(26, k.iCommand, k.kList);
        EXPECT_EQ(g_PKMAINCHAR->GetActMode(), k.iActMode);
    }
}

TEST_F(GameStoreHandlersTest, ABuyingListKeepsCountsAndItsSlotCountsFollowTheServer)
{
    Body kList;
    kList.U16(2625).U16(kOwnerHandle).U8(4);
    kList.Append(BuyEntry(19, kStackItem, 300, 12));
    kList.Append(BuyEntry(20, kSingleItem, 1, 1));  // no such slot
    kList.Append(BuyEntry(6, kStackItem, 300, 0));  // a stack of nothing is taken off
    kList.Append(BuyEntry(7, kSingleItem, 0xFFFFFFFFFull, 0));
    Send(26, 9, kList);
    const GameStoreState& rkStore = GameStoreState::Get();
    EXPECT_EQ(rkStore.ucMode, GameStoreState::kModeBuying);
    EXPECT_EQ(rkStore.ucNpcWindowKind, 3);
    ASSERT_NE(Slot(19).spItem, nullptr);
    EXPECT_EQ(Slot(19).usCount, 12);
    EXPECT_EQ(Slot(19).ullPrice, 300u);
    EXPECT_EQ(Slot(6).spItem, nullptr);
    ASSERT_NE(Slot(7).spItem, nullptr) << "a single item keeps its slot without a count";
    EXPECT_EQ(Slot(7).ullPrice, 0xFFFFFFFFFull);

    // Slot counts: a count, a clear, and slots beyond the store.
    Send(26, 15, Body().U8(19).U16(4));
    EXPECT_EQ(Slot(19).usCount, 4);
    Send(26, 15, Body().U8(7).U16(0));
    EXPECT_EQ(Slot(7).spItem, nullptr);
    Send(26, 15, Body().U8(200).U16(3));
    Send(26, 15, Body().U8(20).U16(0));
    Send(26, 15, Body().U8(19));
    EXPECT_EQ(Slot(19).usCount, 4) << "a message without its count changes nothing";
    EXPECT_EQ(rkStore.CountFilledSlots(), 1u);
}

TEST_F(GameStoreHandlersTest, RefreshesNeedTheShownStoreWindowAndTheClosedNoticeIsThrottled)
{
    // The store window does not exist: a refresh fills nothing.
    Body kRefresh;
    kRefresh.U16(2625).U16(kOwnerHandle).U8(1).Append(SellEntry(1, 5, Body().U16(kSingleItem)));
    Send(26, 11, kRefresh);
    EXPECT_EQ(GameStoreState::Get().CountFilledSlots(), 0u);
    EXPECT_TRUE(GameFrameWork::GetRequestTimers().bStoreReplied);

    // The closed notice: once per second per message kind.
    GameStoreState& rkStore = GameStoreState::Get();
    struct Case
    {
        size_t uiKind;
        float fTime;
        bool bShown;
    };
    const Case kCases[] = {{0, 10.0f, true}, {0, 10.5f, false}, {1, 10.5f, true}, {0, 10.99f, false},
                           {0, 11.0f, true}, {1, 11.2f, false}, {1, 11.6f, true}, {2, 12.0f, false}};
    for (const Case& kCase : kCases)
        EXPECT_EQ(rkStore.TakeNoticeThrottle(kCase.uiKind, kCase.fTime, 1.0f), kCase.bShown)
            << kCase.uiKind << " at " << kCase.fTime;
}

TEST_F(GameStoreHandlersTest, StoreSignsAndModesFollowTheirCharacters)
{
    // Another character opens its store: act mode 5 and its sign.
    Body kOpen;
    kOpen.U16(kOwnerHandle).U8(2).Field("", 12).Field("Cheap arrows", 28).U8('!').U8(0);
    Send(26, 3, kOpen);
    EXPECT_EQ(m_pkOwner->GetActMode(), 5);
    EXPECT_FALSE(m_pkOwner->GetHouseFlag());
    EXPECT_EQ(m_pkOwner->GetHouseLastValue(), '!');
    uint32_t uiFirst = m_pkOwner->GetHouseValue(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&uiFirst), 4), "Chea");

    // Its sign changes; a cut sign changes nothing.
    Body kSign;
    kSign.U16(kOwnerHandle).Field("Gems", 28).U8(0).U8(1);
    Send(26, 18, kSign);
    EXPECT_TRUE(m_pkOwner->GetHouseFlag());
    Body kCutSign;
    kCutSign.U16(kOwnerHandle).Field("Lost", 20);
    Send(26, 18, kCutSign);
    uiFirst = m_pkOwner->GetHouseValue(0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&uiFirst), 4), "Gems");

    // It closes its store: act mode 1.
    Body kClose;
    kClose.U16(kOwnerHandle).U8(1).U8(2).U8(3).U8(4).Field("", 43);
    Send(26, 6, kClose);
    EXPECT_EQ(m_pkOwner->GetActMode(), 1);

    // The own store: opened with 2625 (act mode 5), closed with 2625 (act mode 1).
    Send(26, 2, Body().U16(2625));
    EXPECT_TRUE(GameStoreState::Get().bOwnStoreOpen);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 5);
    Send(26, 5, Body().U16(2630));
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 5) << "another result leaves the store open";
    Send(26, 5, Body().U16(2625));
    EXPECT_FALSE(GameStoreState::Get().bOwnStoreOpen);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
}

// A store sign already shown takes the owner's new record at once: a sign change (26, 18) that
// turns the store into a house store shows the house word, and the store's close (26, 6) takes
// the sign away.
TEST_F(GameStoreHandlersTest, AShownStoreSignIsFilledAgainWhenItsRecordChangesAndGoesWithTheStore)
{
    TableTestFolder kFolder;
    DataTableWriter kTexts(TextTableFile::kLayoutId);
    for (const auto& [uiKey, pcText] : std::vector<std::pair<uint32_t, const char*>>{
             {0x4A88AF73, "%s %s%s"}, {0xF5D4F4C6, "house"}, {0xA9E104B5, "shop"}})
        kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
    ASSERT_TRUE(kTexts.WriteFile(kFolder.Path("TextData.qzt").c_str()));
    ASSERT_TRUE(TextData::Load(kFolder.Path("TextData.qzt").c_str()));
    ASSERT_TRUE(OverheadText::Get().Init());
    // The overhead texts' pass sees the world through a camera near the owner (at the origin).
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    spCamera->SetTranslate(0.0f, -500.0f, 0.0f);
    spCamera->Update(0.0f, true);
    OverheadText::Get().Update(0.0f, spCamera.get());
    Body kOpen;
    kOpen.U16(kOwnerHandle).U8(2).Field("", 12).Field("Cheap arrows", 28).U8(0).U8(0);
    Send(26, 3, kOpen);
    const StoreSign* pkSign = OverheadText::Get().ShowStoreSign(kOwnerHandle);
    ASSERT_NE(pkSign, nullptr);
    EXPECT_EQ(pkSign->m_kSavedText, "Merchant shop\n Cheap arrows");
    Body kSign;
    kSign.U16(kOwnerHandle).Field("Gems", 28).U8(0).U8(1);
    Send(26, 18, kSign);
    ASSERT_EQ(OverheadText::Get().FindStoreSign(kOwnerHandle), pkSign);
    EXPECT_EQ(pkSign->m_kSavedText, "Merchant house\n Gems");
    Body kClose;
    kClose.U16(kOwnerHandle).U8(1).U8(2).U8(3).U8(4).Field("", 43);
    Send(26, 6, kClose);
    EXPECT_EQ(OverheadText::Get().FindStoreSign(kOwnerHandle), nullptr);
    OverheadText::Get().Shutdown();
    TextData::Release();
}

TEST_F(GameStoreHandlersTest, ResultTextsFollowTheirTablesAndServerTextIsNeverAFormat)
{
    TableTestFolder kFolder;
    auto Write = [&](const char* pcFile, const std::vector<std::pair<uint32_t, std::string>>& kRows) {
        DataTableWriter kWriter(TextTableFile::kLayoutId);
        for (const auto& kRow : kRows)
            kWriter.AddRow(TableRowBuilder().PutU32(kRow.first).PutText("None", 32).PutText("None", 32).PutTerminatedText(kRow.second));
        return kWriter.WriteFile(kFolder.Path(pcFile).c_str());
    };
    ASSERT_TRUE(Write("TextData.qzt", {{0xA6F2284E, "result 2645"}, {0x4DB07B7F, "result other"},
                                       {0x82A9E4E5, "result ok"}, {0xA7A775C3, "open other"},
                                       {0xE7FFCA3D, "open 2626"}, {0xC603DBDF, "opened"},
                                       {0x76816B99, "gt known"}, {0xD2DF1F23, "gt other"},
                                       {0xB2EBE824, "academy 6137"}, {0x38664AF3, "academy 6140"},
                                       {0x6193D6FC, "list 2645"}, {0xEDFC2259, "no owner %s"}}));
    ASSERT_TRUE(Write("TextData2.qzt", {}));
    ASSERT_TRUE(TextData::Load(kFolder.Path("TextData.qzt").c_str()));
    ASSERT_TRUE(TextData2::Load(kFolder.Path("TextData2.qzt").c_str()));
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    std::filesystem::remove_all(kLogFolder);
    std::filesystem::create_directories(kLogFolder);

    Send(26, 14, Body().U16(2645));
    Send(26, 2, Body().U16(2645));  // no text for this one
    Send(26, 14, Body().U16(2700));
    Send(26, 14, Body().U16(2625));
    Send(26, 2, Body().U16(2626));
    Send(26, 2, Body().U16(9));
    Send(26, 2, Body().U16(2625));
    Send(26, 8, Body().U16(2645).U16(kOwnerHandle).U8(0));
    Send(26, 9, Body().U16(2625).U16(4321).U8(0));
    Send(29, 117, Body().U16(3371));
    Send(29, 117, Body().U16(3372));
    Send(29, 117, Body().U16(1));
    Send(38, 106, Body().U16(6137));
    Send(38, 106, Body().U16(6140));
    Send(38, 106, Body().U16(6141));
    Send(26, 14, Body().U8(1));  // short: dropped
    const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
    ASSERT_TRUE(kBytes.has_value());
    EXPECT_EQ(std::string(kBytes->begin(), kBytes->end()),
              "result 2645\r\nresult other\r\nresult ok\r\nopen 2626\r\nopen other\r\nopened\r\nlist 2645\r\n"
              "no owner %s\r\ngt known\r\ngt other\r\nacademy 6137\r\nacademy 6140\r\n");
    std::filesystem::remove_all(kLogFolder);
    TextData::Release();
    TextData2::Release();
}

TEST_F(GameStoreHandlersTest, ThePurchaseRefusalsOfTheSampleZoneShowTheirTexts)
{
    // The sample zone refuses a purchase that cannot be paid (2630) or held (2634): the player
    // reads the sample data set's texts of those results, not the text of an unknown result.
    TableTestFolder kFolder;
    ASSERT_TRUE(WriteSampleDataSet(os::WithTrailingSeparator(kFolder.Path(""))));
    ASSERT_TRUE(TextData::Load(kFolder.Path("TextData.qzt").c_str()));
    const std::string kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
    std::filesystem::remove_all(kLogFolder);
    std::filesystem::create_directories(kLogFolder);

    Send(26, 14, Body().U16(2630));
    Send(26, 14, Body().U16(2634));
    const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
    ASSERT_TRUE(kBytes.has_value());
    EXPECT_EQ(std::string(kBytes->begin(), kBytes->end()), "You cannot pay for that.\r\nYour bag has no room for that.\r\n");
    std::filesystem::remove_all(kLogFolder);
    TextData::Release();
}

TEST_F(GameStoreHandlersTest, EventNamesAreCopiedTerminatedAndTheirValuesKept)
{
    float afColour[3] = {-1.0f, -1.0f, -1.0f};
    GetGameEventSeams().kSetWorldColor = [&](float fR, float fG, float fB) {
        afColour[0] = fR;
        afColour[1] = fG;
        afColour[2] = fB;
    };
    float fScale = -1.0f;
    GetGameEventSeams().kSetWorldLightScale = [&](float f) { fScale = f; };

    // (The NPC text of 27/12 is seen in the NPC dialog in the window set's tests.)
    EXPECT_EQ(m_pkOwner->GetEventByte(), 0);
    Send(27, 11, Body().U16(kOwnerHandle).U8(9));
    Send(27, 11, Body().U16(kOwnerHandle));
    EXPECT_EQ(m_pkOwner->GetEventByte(), 9);

    Send(27, 10, Body().U8(255).U8(0).U8(51));
    EXPECT_FLOAT_EQ(afColour[0], 1.0f);
    EXPECT_FLOAT_EQ(afColour[1], 0.0f);
    EXPECT_FLOAT_EQ(afColour[2], 0.2f);

    Send(27, 14, Body().U8(80).U16(1234));
    EXPECT_FLOAT_EQ(fScale, 0.8f);
    EXPECT_FLOAT_EQ(GameEventState::Get().fWorldLight, 1234.0f);
    EXPECT_TRUE(GameEventState::Get().bLightChanged);

    // A sequence name filling its 32 bytes and an effect name filling its 16 are read without a
    // terminator of their own; nothing beyond them is read.
    Send(27, 13, Body().U16(kOwnerHandle).Field(std::string(32, 'S'), 32));
    Send(27, 13, Body().U16(kOwnerHandle).Field("Idle", 10));
    Send(27, 1, Body().Field(std::string(16, 'E'), 16));
    Send(27, 1, Body().Field("Fire", 8));

    // The OX answer: 3 only restarts the timer; without the O scene answer 1 shows nothing.
    Send(27, 16, Body().U8(3));
    EXPECT_EQ(m_kState.GetDrawSwitch(0), 0);
    EXPECT_EQ(GameEventState::Get().ucOxChoice, GameEventState::kOxNone);
    Send(27, 16, Body().U8(1));
    EXPECT_EQ(m_kState.GetDrawSwitch(0), 0);
}

TEST_F(GameStoreHandlersTest, PrisonCodesSetTheCountdown)
{
    struct Case
    {
        uint16_t usCode;
        uint32_t uiSeconds;
        uint32_t uiExpected;
    };
    const Case kCases[] = {{3497, 600, 600}, {3499, 5, 600}, {3496, 9, 0}, {3497, 30, 30}, {3498, 9, 0}};
    for (const Case& kCase : kCases)
    {
        Send(31, 5, Body().U16(kCase.usCode).U32(kCase.uiSeconds));
        EXPECT_EQ(GameEventState::Get().uiPrisonSeconds, kCase.uiExpected) << kCase.usCode;
    }
    Send(31, 5, Body().U16(3497).U16(1));
    EXPECT_EQ(GameEventState::Get().uiPrisonSeconds, 0u) << "a short message is dropped";
}

TEST_F(GameStoreHandlersTest, ANameChangeRenamesThePartyMemberAndALeaveRemovesIt)
{
    std::vector<uint8_t> kList{2};
    for (const char* pcName : {"Ana", "Bo"})
    {
        const PartyName kName = MakePartyName(pcName);
        kList.insert(kList.end(), kName.begin(), kName.end());
        kList.push_back(1);
    }
    Body kParty;
    kParty.kBytes = kList;
    Send(14, 9, kParty);
    ASSERT_NE(PartyInfo::Get().FindMember(MakePartyName("Bo")), nullptr);
    // The guild page's member table holds both too.
    ASSERT_NE(EnsureGuildMgr(), nullptr);
    GuildMemberTable* pkGuild = GetGuildInfo();
    ASSERT_NE(pkGuild, nullptr);
    for (const char* pcName : {"Ana", "Bo"})
    {
        std::vector<uint8_t> kRecord(GuildMemberField::kSize, 0);
        std::memcpy(kRecord.data(), pcName, std::strlen(pcName));
        ASSERT_TRUE(pkGuild->Append(kRecord));
    }
    GuildWin* pkGuildWin = CreateWindowOf<GuildWin>(
        [](GuildWin& rkWin) { return rkWin.PgWin::Create(0, 0, 100, 40, nullptr, "GuildWin", 0); });
    ASSERT_NE(pkGuildWin, nullptr);
    m_kState.GetWindows().m_pkGuildWin = pkGuildWin;
    Send(45, 13, Body().U8(0).Field("Bo", 16).Field("Bolt", 16));
    EXPECT_EQ(PartyInfo::Get().FindMember(MakePartyName("Bo")), nullptr);
    EXPECT_NE(PartyInfo::Get().FindMember(MakePartyName("Bolt")), nullptr);
    Send(45, 13, Body().U8(1).Field("Ana", 16).Field("", 16));
    EXPECT_EQ(PartyInfo::Get().FindMember(MakePartyName("Ana")), nullptr);
    Send(45, 13, Body().U8(0).Field("Bolt", 16).Field("Cut", 8));
    EXPECT_NE(PartyInfo::Get().FindMember(MakePartyName("Bolt")), nullptr) << "a short message is dropped";
    EXPECT_EQ(pkGuild->FindMemberByName(CharNameKey::FromText("Bo")), nullptr);
    EXPECT_NE(pkGuild->FindMemberByName(CharNameKey::FromText("Bolt")), nullptr) << "renamed in the guild page";
    EXPECT_EQ(pkGuild->FindMemberByName(CharNameKey::FromText("Ana")), nullptr) << "removed from the guild page";
    m_kState.GetWindows().m_pkGuildWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkGuildWin);
    ReleaseGuildMgr();
}

TEST_F(GameStoreHandlersTest, RenameNoticeFollowsTheWeddingPartner)
{
    const GameSeams kSeams = GetGameSeams();
    InstallGameWeddingWindows();
    WeddingListener* pkListener = GetWeddingListener(nullptr);
    ASSERT_NE(pkListener, nullptr);
    // Married (state 2) to "Bo": the partner's name in bytes 17-32 of 4/129.
    std::vector<uint8_t> kRecord(37, 0);
    kRecord[8] = 2;
    std::memcpy(&kRecord[17], "Bo", 2);
    pkListener->OnPacket(4, 129, ByteReader(kRecord.data(), kRecord.size()));
    ASSERT_EQ(std::string(GetWeddingData().acPartner), "Bo");
    // The NPC dialog reads the same state (the wedding NPC offers the divorce while married).
    EXPECT_EQ(m_kState.Npc().GetDialogWeddingState(), 2);
    Send(45, 13, Body().U8(0).Field("Bo", 16).Field("Bolt", 16));
    EXPECT_EQ(std::string(GetWeddingData().acPartner, 16).c_str(), std::string("Bolt"));
    Send(45, 13, Body().U8(1).Field("Ana", 16).Field("", 16));
    EXPECT_EQ(GetWeddingData().ucState, 2) << "another character's deletion";
    Send(45, 13, Body().U8(1).Field("Bolt", 16).Field("", 16));
    EXPECT_EQ(GetWeddingData().ucState, 0);
    EXPECT_EQ(m_kState.Npc().GetDialogWeddingState(), 0);
    EXPECT_EQ(GetWeddingData().acPartner[0], '\0');
    EXPECT_EQ(GetWeddingData().iPartnerValue, -1);
    // A rename of an empty name gives nobody a partner.
    Send(45, 13, Body().U8(0).Field("", 16).Field("Eve", 16));
    EXPECT_EQ(GetWeddingData().acPartner[0], '\0');
    ReleaseWeddingListener();
    GetWeddingHooks() = WeddingHooks();
    WeddingWindowOwnerSlot() = nullptr;
    GetGameSeams() = kSeams;
}
// Opening the own store enters act mode 5 through the state's act-mode switch, so the act sound
// plays (without a house item "SFX_LearnSkill" of the interface sounds); a refused opening and
// the closing play none.
TEST_F(GameStoreHandlersTest, OpeningTheOwnStorePlaysTheActSound)
{
    SampleSoundScope kSound;
    ASSERT_TRUE(kSound.HasOutput());
    ASSERT_TRUE(kSound.HasSounds());
    ASSERT_TRUE(kSound.Started());
    Inventory::Reset();
    InterfaceSoundBank* pkBank = SoundManager::GetInstance().GetInterfaceBank();
    ASSERT_NE(pkBank, nullptr);
    const NamedSoundBank& rkNamed = pkBank->GetInner();
    const auto Played = [&rkNamed] {
        std::vector<std::string> kFiles;
        for (size_t i = 0; i < rkNamed.GetInstanceCount(); ++i)
            if (const NiAudioSource* pkSource = rkNamed.GetInstanceAt(i); pkSource != nullptr && pkSource->GetFilename())
                kFiles.emplace_back(pkSource->GetFilename());
        return kFiles;
    };
    Send(26, 2, Body().U16(2626));
    EXPECT_TRUE(Played().empty()) << "a refused opening";
    Send(26, 2, Body().U16(2625));
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 5);
    const std::vector<std::string> kOpened = Played();
    ASSERT_EQ(kOpened.size(), 1u);
    const std::string kWant = "interface\\SFX_LearnSkill.wav";
    EXPECT_EQ(kOpened[0].substr(kOpened[0].size() - std::min(kOpened[0].size(), kWant.size())), kWant) << kOpened[0];
    Send(26, 5, Body().U16(2625));
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    EXPECT_EQ(Played().size(), 1u) << "standing up plays nothing";
}
}  // namespace game_store_tests
