// The receivers of the storage windows installed in the in-game state: the bank NPC's storage
// list (15/8) fills the storage table, single items of the storage (12/1 to type 6, all 144
// slots) and of the academy storage (type 0) land in their tables, the storage money answers
// (12/29, 12/31) keep the stored money, and the academy's answer (38/110) fills its table.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/events/GameKqMsgSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/windows/items/storage/GuildAcademyStorageWin.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace game_storage_window_tests
{
constexpr uint16_t kPlain = 1000;  // class 0: one count byte

class GameStorageWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kItems.Ready());
        m_kSavedSeams = GetGameMessageWindowSeams();
        m_kSavedKq = GetKqMsgSeams();
        m_kSavedGame = GetGameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        InstallGameStorageWindows();
        StorageSlots::Reset();
        AcademyStorageSlots::Get().Clear();
        ResetReportedSeams();
    }
    void TearDown() override
    {
        GetGameMessageWindowSeams() = m_kSavedSeams;
        GetKqMsgSeams() = m_kSavedKq;
        GetGameSeams() = m_kSavedGame;
        StorageSlots::Reset();
        AcademyStorageSlots::Get().Clear();
        ResetReportedSeams();
    }
    int Packet(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }

    EngineStartupScope m_kEngine;
    ItemTableScope m_kItems;
    GameMessageWindowSeams m_kSavedSeams;
    KqMsgSeams m_kSavedKq;
    GameSeams m_kSavedGame;
    GameFrameWork m_kState;
};

TEST_F(GameStorageWindowsTest, TheStorageListFillsTheStorageTable)
{
    ItemMessageBuilder kList;
    kList.U32(5000000000 & 0xFFFFFFFF).U32(1).U8(2).Entry(0x1803, kPlain, {4}).Entry(0x1880, kPlain, {9});
    Packet(15, 8, kList.Data());
    EXPECT_EQ(StorageSlots::Get().GetMoney(), 5000000000ull);
    ASSERT_NE(StorageSlots::Get().GetSlot(3), nullptr);
    EXPECT_EQ(StorageSlots::Get().GetSlot(3)->GetCount(), 4u);
    ASSERT_NE(StorageSlots::Get().GetSlot(128), nullptr);
}

TEST_F(GameStorageWindowsTest, SingleItemsReachEveryStorageSlotAndTheAcademyStorage)
{
    // 12/1 {source, destination, record}: the last page's slots (98-143) included.
    for (uint16_t usSlot : {uint16_t(5), uint16_t(120), uint16_t(143)})
    {
        ItemMessageBuilder kCell;
        kCell.U16(0x2400).U16(static_cast<uint16_t>(0x1800 | usSlot)).U16(kPlain).U8(2);
        Packet(12, 1, kCell.Data());
        ASSERT_NE(StorageSlots::Get().GetSlot(usSlot), nullptr) << usSlot;
    }
    // An empty record empties the slot; the academy's type-0 locations fill its table.
    ItemMessageBuilder kEmpty;
    kEmpty.U16(0x1878).U16(0x1878).U16(0xFFFF);
    Packet(12, 1, kEmpty.Data());
    EXPECT_EQ(StorageSlots::Get().GetSlot(120), nullptr);
    ItemMessageBuilder kAcademy;
    kAcademy.U16(0x2400).U16(0x0041).U16(kPlain).U8(3);
    Packet(12, 1, kAcademy.Data());
    ASSERT_NE(AcademyStorageSlots::Get().GetSlot(65), nullptr);
    EXPECT_EQ(AcademyStorageSlots::Get().GetSlot(65)->GetCount(), 3u);
    EXPECT_TRUE(GetReportedSeams().empty()) << GetReportedSeams().front();
}

TEST_F(GameStorageWindowsTest, MoneyAnswersKeepTheStoredMoney)
{
    ItemMessageBuilder kDone;
    kDone.U32(0x2A05F200).U32(1).U16(3968);
    Packet(12, 29, kDone.Data());
    EXPECT_EQ(StorageSlots::Get().GetMoney(), 0x12A05F200ull);
    ItemMessageBuilder kRefused;
    kRefused.U32(7).U32(0).U16(3971);
    Packet(12, 31, kRefused.Data());
    EXPECT_EQ(StorageSlots::Get().GetMoney(), 0x12A05F200ull) << "a refusal keeps the money";
    ItemMessageBuilder kOut;
    kOut.U32(7).U32(0).U16(3968);
    Packet(12, 31, kOut.Data());
    EXPECT_EQ(StorageSlots::Get().GetMoney(), 7u);
}

TEST_F(GameStorageWindowsTest, TheAcademyAnswerFillsTheAcademyTable)
{
    ItemMessageBuilder kAnswer;
    kAnswer.U16(6104).U32(900).U32(0).U8(1).Entry(0x0002, kPlain, {6});
    Packet(38, 110, kAnswer.Data());
    EXPECT_EQ(AcademyStorageSlots::Get().GetMoney(), 900u);
    ASSERT_NE(AcademyStorageSlots::Get().GetSlot(2), nullptr);
    EXPECT_EQ(AcademyStorageSlots::Get().GetSlot(2)->GetCount(), 6u);
    // An answer cut before its entry count is dropped: the table keeps its money and items.
    ItemMessageBuilder kCut;
    kCut.U16(6104).U32(1).U32(0);
    Packet(38, 110, kCut.Data());
    EXPECT_EQ(AcademyStorageSlots::Get().GetMoney(), 900u);
    EXPECT_NE(AcademyStorageSlots::Get().GetSlot(2), nullptr);
}
}  // namespace game_storage_window_tests
