// The production skill choice and reset in the running in-game state, installed the program's way
// (InstallGameState, the built window registry, the sample scenes and the sample data set): the
// sample reset scroll used from the bag opens the skill book's reset window with the scroll's
// cell as its mode, and the reset sends that cell before the skill (18/36); the zone's answer that
// the skill is forgotten (18/39, 5377) shows its box, closes the production skill choice and takes
// the skill out of the production list; Escape closes the choice like the skill book. The same
// window set holds the state's quick-slot bars: a bag move half done holds their bag-slot entries.
#include "client/states/tests/GameSessionPeers.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/windows/sample/SampleSkillScenes.h"
#include "client/windows/skills/ProductSkillWins.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/skills/SkillWin.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace game_production_skill_tests
{
NiRefPtr<NiSourceTexture>& ProductionUiTexture()
{
    static NiRefPtr<NiSourceTexture> s_spTexture;
    return s_spTexture;
}
NiTexture* ProductionUiTextureOf(uint32_t)
{
    return ProductionUiTexture().get();
}

constexpr uint16_t kSmithing = 29100;
constexpr uint16_t kTailoring = 29101;
constexpr uint32_t kScrollCell = 17;

class GameProductionSkillTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        FinishEventTree();
        ClearGameWindowRegistry();
        ResetReportedSeams();
        m_kSavedSeams = GetGameMessageWindowSeams();
        m_kSavedGame = GetGameSeams();
        GetGameMessageWindowSeams() = GameMessageWindowSeams();
        GetGameSeams() = GameSeams();
        InstallGameState();
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(16, 16, PixelFormatDesc::RGBA32));
        ProductionUiTexture() = NiSourceTexture::CreateFromPixelData(spPixels.get());
        SetUiSceneHooks(nullptr, nullptr, nullptr, &ProductionUiTextureOf);
        UiWindowManager::Get().ApplyDisplaySize(1000, 800, 800);
        // The sample data set's tables: the items (the reset scroll), the skills and their
        // production kinds, the texts.
        m_kData = os::CreateTempDirectory("production");
        ASSERT_FALSE(m_kData.empty());
        const std::string kData = os::WithTrailingSeparator(m_kData);
        DataFileChecksums::GetInstance().Reset();
        ASSERT_TRUE(WriteSampleDataSet(kData));
        ASSERT_TRUE(WriteSampleCharacterTables(kData));
        ASSERT_TRUE(ItemInfoTable::Load((kData + ItemInfoTable::kFileName).c_str()));
        ASSERT_TRUE(ItemViewInfoTable::Load((kData + ItemViewInfoTable::kFileName).c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load((kData + ActiveSkillTable::kFileName).c_str()));
        ASSERT_TRUE(ActiveSkillViewTable::Load((kData + ActiveSkillViewTable::kFileName).c_str()));
        ASSERT_TRUE(ProduceViewTable::Load((kData + ProduceViewTable::kFileName).c_str()));
        ASSERT_TRUE(TextData::Load((kData + "TextData.qzt").c_str()));
        ClearLearnedSkills();
        Inventory::Reset();
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(statessets::CopySampleWindowScenes(kProgram));
        ASSERT_TRUE(WriteSampleSkillScenes(kProgram));
        ASSERT_TRUE(WriteSampleQuickSlotScenes(kProgram));
        RegisterBuiltGameWindows();
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_upGame->TakeSessions());
        ASSERT_TRUE(m_upGame->Interface().CreateGameWindows());
        // The entry's Escape set and its window step, as the state runs them when it is entered.
        m_upGame->Interface().RebuildCloseOnEscapeWins(false);
        m_upGame->Interface().RebuildCloseOnEscapeWins(true);
        RunGameOperation(m_upGame.get(), GameOperation::kEntryWindows);
        m_pkBook = dynamic_cast<SkillWin*>(m_upGame->GetWindows().m_pkSkillWin);
        ASSERT_NE(m_pkBook, nullptr) << "the window set makes the built skill window";
        ASSERT_NE(m_pkBook->GetProductSelectWin(), nullptr);
        ASSERT_NE(m_pkBook->GetProductInitWin(), nullptr);
    }
    void TearDown() override
    {
        FinishEventTree();
        if (m_upGame)
        {
            m_upGame->Interface().ClearGameWindows();
            m_upGame->ReleaseSessions();
        }
        m_upGame.reset();
        UiWindowManager::Get().DestroyAllWindows();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        ProductionUiTexture() = nullptr;
        ClearGameWindowRegistry();
        GetGameMessageWindowSeams() = m_kSavedSeams;
        GetGameSeams() = m_kSavedGame;
        ClearLearnedSkills();
        Inventory::Reset();
        CharMgr::Get().Reset();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        ProduceViewTable::Release();
        TextData::Release();
        os::RemoveDirectoryTree(m_kData.c_str());
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void Packet(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    // The frames of the department the zone peer received (after the session's flush).
    std::vector<std::vector<uint8_t>> ZoneFrames(int iDepartment, size_t uiAtLeast)
    {
        m_upGame->GetZoneSession()->Flush();
        std::vector<std::vector<uint8_t>> kFrames;
        LoopbackPeer::WaitFor(
            [&] {
                kFrames.clear();
                for (const std::vector<uint8_t>& kFrame : DecodeClientFrames(m_kZone.Received(), 0x0101))
                    if (kFrame.size() >= 2 && (kFrame[1] >> 2) == iDepartment)
                        kFrames.push_back(kFrame);
                return kFrames.size() >= uiAtLeast;
            },
            2000);
        return kFrames;
    }
    static bool IsShown(const PgWin* pkWin)
    {
        return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
    }
    static void Learn(uint16_t usSkillId) { ASSERT_TRUE(AddLearnedSkill(usSkillId, {}, 0)); }
    static bool Reported(const std::string& kName)
    {
        const auto& kSeams = GetReportedSeams();
        return std::find(kSeams.begin(), kSeams.end(), kName) != kSeams.end();
    }

    std::string m_kData;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameMessageWindowSeams m_kSavedSeams;
    GameSeams m_kSavedGame;
    std::unique_ptr<GameFrameWork> m_upGame;
    SkillWin* m_pkBook = nullptr;
};

TEST_F(GameProductionSkillTest, TheResetScrollOpensTheResetWindowWhoseRequestNamesTheScrollsCell)
{
    Learn(kSmithing);
    Learn(kTailoring);
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(sample_char::kProductionResetItem);
    kRecord[1] = static_cast<uint8_t>(sample_char::kProductionResetItem >> 8);
    ItemObjectPtr spScroll = CreateItemFromRecord(kRecord);
    ASSERT_NE(spScroll, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spScroll.get(), kScrollCell));
    ProductInitWin* pkReset = m_pkBook->GetProductInitWin();
    ASSERT_FALSE(IsShown(pkReset));
    ResetReportedSeams();

    // The scroll used from the bag (a right click in the inventory, a quick slot): the use starts
    // at the next pass of the event tree and hands the cell to the skill book.
    ASSERT_TRUE(UseBagItem(m_upGame.get(), kScrollCell));
    UpdateEventTree(1.0f);
    ASSERT_TRUE(IsShown(pkReset)) << "the reset window opened by the scroll";
    EXPECT_EQ(pkReset->GetResetMode(), kScrollCell);
    EXPECT_TRUE(ZoneFrames(12, 0).empty()) << "the scroll itself is not used up by the item request";

    // Smithing dropped into the slot, confirmed, the box's first button: 18/36 {cell, skill}.
    DragSlotIcon kIcon;
    kIcon.m_iKind = DRAG_SLOT_SKILL_WIN;
    kIcon.m_auiValues[1] = kDragContentSkill;
    kIcon.m_auiValues[2] = kSmithing;
    DragSlotRecord kDrag;
    kDrag.Start(&kIcon, nullptr);
    ASSERT_TRUE(pkReset->GetSlot()->CanDrop(&kDrag, 0, 0));
    UiWindowManager::Get().SetDrag(nullptr);
    pkReset->OnEvent5(ProductInitWin::kConfirmCommand, 0);
    ASSERT_NE(pkReset->GetQuestion(), nullptr);
    pkReset->GetQuestion()->TakeResult(MessageWin::RESULT_FIRST);
    const auto kSkillFrames = ZoneFrames(18, 1);
    ASSERT_EQ(kSkillFrames.size(), 1u);
    EXPECT_EQ(kSkillFrames[0], (std::vector<uint8_t>{36, 18 << 2, kScrollCell, 0xAC, 0x71}));
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;
}

TEST_F(GameProductionSkillTest, ABagMoveHalfDoneHoldsTheBarsBagSlotEntriesUntilTheMoveEnds)
{
    // A slot item (class 24, the only kind a bar slot names by its bag cell; the sample set has
    // none) in bag cell 17, named by the first slot of the state's horizontal bar.
    ItemTableScope kItems;
    ASSERT_TRUE(kItems.Ready());
    constexpr uint16_t kSlotItem = 1024;
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(kSlotItem);
    kRecord[1] = static_cast<uint8_t>(kSlotItem >> 8);
    kRecord[2] = 3;  // three in the stack
    ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
    ASSERT_NE(spItem, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), kScrollCell));
    ShortcutData::Reset();
    ShortcutEntryPtr spEntry = ShortcutData::CreateEntry(5);
    static_cast<BagSlotShortcut*>(spEntry.get())->m_uiBagSlot = kScrollCell;
    ShortcutData::Get().SetEntry(spEntry.get(), 0);
    auto* pkBar = dynamic_cast<ShortCutWin*>(m_upGame->GetWindows().m_pkShortCutWin);
    ASSERT_NE(pkBar, nullptr) << "the window set makes the built bar";
    pkBar->RefreshSlots();
    ASSERT_NE(pkBar->GetSlot(0)->GetEntry(), nullptr);
    EXPECT_FALSE(pkBar->GetSlot(0)->IsFrozen());
    ResetReportedSeams();

    // An item from the empty cell 3 onto the occupied cell 17: the exchange is half done and the
    // bar holds its bag-slot entries; the second half (the same cell) ends it and lets them go.
    const uint32_t uiRecordSize = spItem->GetRecordSize();
    std::vector<uint8_t> kFirst = {0x03, 0x24, kScrollCell, 0x24};
    kFirst.insert(kFirst.end(), kRecord.begin(), kRecord.begin() + uiRecordSize);
    Packet(12, 1, kFirst);
    EXPECT_EQ(m_upGame->Items().GetItemSwapState(), 2);
    EXPECT_TRUE(pkBar->GetSlot(0)->IsFrozen());
    Packet(12, 1, {kScrollCell, 0x24, kScrollCell, 0x24, 0xFF, 0xFF});
    EXPECT_EQ(m_upGame->Items().GetItemSwapState(), 0);
    EXPECT_FALSE(pkBar->GetSlot(0)->IsFrozen());
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;
    ShortcutData::Reset();
}

TEST_F(GameProductionSkillTest, TheForgottenSkillLeavesTheListClosesTheChoiceAndTellsThePlayer)
{
    Learn(kSmithing);
    Learn(kTailoring);
    ProductSelectWin* pkChoice = m_pkBook->GetProductSelectWin();
    m_pkBook->OpenProductSelect();
    ASSERT_TRUE(IsShown(pkChoice));
    ResetReportedSeams();

    // The zone's answer to the reset: Smithing forgotten (18/39 {29100, 5377}).
    Packet(18, 39, {0xAC, 0x71, 0x01, 0x15});
    UiWindowManager::Get().ProcessEvents();
    EXPECT_FALSE(IsShown(pkChoice)) << "the choice closes when a skill is forgotten";
    EXPECT_EQ(LearnedSkillList::Get().FindSkillEntry(kSmithing), nullptr) << "the skill leaves the production list";
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(kTailoring), nullptr);
    EXPECT_FALSE(Reported(GetGameWindowEventName(GameWindowEvent::kSkillErasedBox))) << "the box is shown";
    for (const std::string& kSeam : GetReportedSeams())
        ADD_FAILURE() << "reported as not built: " << kSeam;

    // The production tab now offers the choice again, with one slot free.
    m_upGame->OnFrameWorkMessage(13, 0, 0);
    ASSERT_TRUE(IsShown(m_pkBook));
    m_pkBook->OnEvent5(SkillWin::CMD_PRODUCTION_TAB, 0);
    ASSERT_TRUE(IsShown(pkChoice));
    EXPECT_FALSE(pkChoice->GetSlot(0)->IsEditable()) << "Tailoring, still held";
    EXPECT_TRUE(pkChoice->GetSlot(1)->IsEditable()) << "Smithing's place is free";
}

TEST_F(GameProductionSkillTest, EscapeClosesTheProductionSkillChoice)
{
    ProductSelectWin* pkChoice = m_pkBook->GetProductSelectWin();
    EXPECT_EQ(m_upGame->GetWindows().m_kCloseOnEscapeWins.count(pkChoice), 1u);
    m_upGame->SetEscapeEnabled(true);
    m_pkBook->OpenProductSelect();
    ASSERT_TRUE(IsShown(pkChoice));
    EXPECT_TRUE(m_upGame->Interface().CloseLastEscapeWindow());
    UiWindowManager::Get().ProcessEvents();
    EXPECT_FALSE(IsShown(pkChoice));
}
}  // namespace game_production_skill_tests
