// The quick-slot layout and the settings records of the in-game state: the five settings requests
// sent before leaving (byte-exact bodies on the world session), a shortcut block too large for its
// 1024 bytes left unsent, the 5-second save sending only what changed (two layout changes, one
// request), the layout record opening and closing the bar windows (the real bars made from their
// sample scene) at their pages, the swaps of a bar's orientation, the uses of a quick slot by kind,
// and the default shortcut file of a new character's class line.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/action/GameAction.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/helpers/ZlibBuffer.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "client/windows/keymap/KeyMapping.h"
#include "client/windows/quickslot/QuickSlotBut.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/sample/SampleKeyMap.h"
#include "client/windows/sample/SampleQuickSlotScenes.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <array>
#include <cstdio>
#include <map>
#include <cstring>
#include <string>
#include <vector>

namespace game_quick_slot_settings_tests
{
using Frames = std::vector<std::vector<uint8_t>>;

uint32_t U32At(const std::vector<uint8_t>& kBytes, size_t uiAt)
{
    return kBytes[uiAt] | kBytes[uiAt + 1] << 8 | kBytes[uiAt + 2] << 16 | static_cast<uint32_t>(kBytes[uiAt + 3]) << 24;
}

// The opcode of a decoded client frame as {department, command}.
std::pair<int, int> OpcodeOf(const std::vector<uint8_t>& kFrame)
{
    const int iOpcode = kFrame[0] | kFrame[1] << 8;
    return {iOpcode >> 10, iOpcode & 0x3FF};
}

class GameQuickSlotSettingsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        ReceivedSettings::Get().Reset();
        ShortcutData::Reset();
        InstallGameQuickSlotSettings();
        ASSERT_TRUE(statessets::ConnectWorldSession(m_kWorld));
        ASSERT_TRUE(statessets::ConnectZoneSession(m_kZone));
        ASSERT_TRUE(m_kGame.TakeSessions());
    }
    void TearDown() override
    {
        FinishEventTree();
        for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
            UiWindowManager::Get().DestroyWindow(pkBar);
        m_kGame.GetWindows() = GameWindows();
        m_kGame.ReleaseSessions();
        GetGameSeams() = GameSeams();
        GetShortCutServices() = ShortCutServices();
        ReceivedSettings::Get().Reset();
        ReceivedSettings::SetShortcutLoader(nullptr);
        ShortcutData::Reset();
        ResetKeyMapRecord(&GetKeyMapRecord());
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    // Every frame the world manager has received, once at least that many have arrived.
    Frames SentToWorld(size_t uiAtLeast)
    {
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kWorld.Received(), 0x0202).size() >= uiAtLeast; }, 3000);
        return DecodeClientFrames(m_kWorld.Received(), 0x0202);
    }
    static std::vector<uint8_t> Body(const std::vector<uint8_t>& kFrame) { return {kFrame.begin() + 2, kFrame.end()}; }
    // The ten bar windows of the window set made again from the sample bar scene, the state their
    // owner, each open at its own page (bar n at page n), with what the program installs for them
    // (their layout records); false when a bar could not be made.
    bool MakeBars()
    {
        for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
            UiWindowManager::Get().DestroyWindow(pkBar);
        if (!WriteSampleQuickSlotScenes(os::ResolvePath(GetProgramDir())))
            return false;
        GetShortCutServices() = ShortCutServices();
        InstallGameQuickSlotWindows();
        // The page number is written in font 2.
        SetUiFontSource([](uint32_t uiIndex) { return uiIndex <= 2 ? FrontEndFont().get() : nullptr; });
        bool bMade = true;
        const auto Place = [&bMade](PgWin*& rpkWin, ShortCutWin* pkBar) {
            rpkWin = pkBar;
            bMade = bMade && pkBar != nullptr;
            if (pkBar != nullptr)
                UiWindowManager::Get().OpenWindow(pkBar);
        };
        GameWindows& w = m_kGame.GetWindows();
        Place(w.m_pkShortCutWin, CreateShortCutWin(&m_kGame, false));
        Place(w.m_pkShortCutWinV, CreateShortCutWin(&m_kGame, true));
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        {
            Place(w.m_apkShortCutSubWin[i], CreateShortCutSubWin(&m_kGame, false, static_cast<int32_t>(i)));
            Place(w.m_apkShortCutSubWinV[i], CreateShortCutSubWin(&m_kGame, true, static_cast<int32_t>(i)));
        }
        return bMade;
    }

    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameFrameWork m_kGame;
};

// A skill in slot 0 and a three-value entry in slot 7.
void FillSmallShortcuts()
{
    ShortcutData& rkData = ShortcutData::Get();
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    spSkill->m_usSkillId = 0x1234;
    rkData.SetEntry(spSkill.get(), 0);
    NiRefPtr<ActionShortcut> spAction = new ActionShortcut();
    spAction->m_auiValues = {1, 2, 3};
    rkData.SetEntry(spAction.get(), 7);
}

// 100 three-value entries of scattered values: the compressed record no longer fits its block.
void FillIncompressibleShortcuts()
{
    uint32_t uiSeed = 12345;
    for (uint32_t i = 0; i < ShortcutData::kEntryCount; ++i)
    {
        NiRefPtr<ActionShortcut> spAction = new ActionShortcut();
        for (uint32_t& ruiValue : spAction->m_auiValues)
        {
            uiSeed = uiSeed * 1103515245u + 12345u;
            ruiValue = uiSeed;
        }
        ShortcutData::Get().SetEntry(spAction.get(), i);
    }
}
} // namespace game_quick_slot_settings_tests

using game_quick_slot_settings_tests::GameQuickSlotSettingsTest;
namespace gqs = game_quick_slot_settings_tests;

TEST_F(GameQuickSlotSettingsTest, LeavingSendsTheFiveRecordsInOrderInTheirFixedBodies)
{
    gqs::FillSmallShortcuts();
    ReceivedSettings::Get().SetShownSubBars(3);
    GetKeyMapRecord().ausEntries[48] = 0x3111;
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kSendPlayerSettings));
    const gqs::Frames kFrames = SentToWorld(5);
    ASSERT_EQ(kFrames.size(), 5u);
    const std::pair<int, int> kOrder[] = {{28, 16}, {28, 17}, {28, 21}, {28, 22}, {28, 20}};
    const size_t kSizes[] = {1024, 24, 392, 308, 64};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(gqs::OpcodeOf(kFrames[i]), kOrder[i]) << i;
        EXPECT_EQ(kFrames[i].size(), 2 + kSizes[i]) << i;
    }

    // The shortcut block: the compressed length, a zlib stream of the record, zeros after it.
    const std::vector<uint8_t> kBlock = Body(kFrames[0]);
    const uint32_t uiCompressed = gqs::U32At(kBlock, 0);
    ASSERT_GT(uiCompressed, 0u);
    ASSERT_LT(4 + uiCompressed, 1024u);
    for (size_t i = 4 + uiCompressed; i < kBlock.size(); ++i)
        ASSERT_EQ(kBlock[i], 0) << i;
    ZlibBuffer kInflate;
    const uint8_t* pucRecord = nullptr;
    uint32_t uiRecordLength = 0;
    ASSERT_EQ(kInflate.Uncompress(kBlock.data() + 4, uiCompressed, &pucRecord, &uiRecordLength), 0);
    // Stamp 2006, 5, 11, 0 and its padding; two entries: slot 0 skill 0x1234, slot 7 values 1, 2, 3.
    const std::vector<uint8_t> kExpected = {
        0xD6, 0x07, 5, 11, 0, 0, 2, 0, 0, 0,
        0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12,
        7, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(pucRecord, pucRecord + uiRecordLength), kExpected);

    // The layout record: its stamp, five bars, the shown sub-bars of now, the bars as stored.
    const std::vector<uint8_t> kLayout = Body(kFrames[1]);
    EXPECT_EQ(std::vector<uint8_t>(kLayout.begin(), kLayout.begin() + 8),
              (std::vector<uint8_t>{5, 0, 3, 24, 0, 0, 5, 3}));

    // The window layout: stamp 2007, 1, 24, 0 and 24 entries, the rest of the 392 bytes zero.
    const std::vector<uint8_t> kWindows = Body(kFrames[2]);
    EXPECT_EQ(std::vector<uint8_t>(kWindows.begin(), kWindows.begin() + 5), (std::vector<uint8_t>{0xD7, 0x07, 1, 24, 0}));
    EXPECT_EQ(gqs::U32At(kWindows, 6), 24u);
    for (size_t i = 226; i < kWindows.size(); ++i)
        ASSERT_EQ(kWindows[i], 0) << i;

    // The key map in use (Ctrl + key 0x31 on entry 48) and the chat options as stored, zero-padded.
    const std::vector<uint8_t> kKeyBody = Body(kFrames[3]);
    EXPECT_EQ(std::vector<uint8_t>(kKeyBody.begin(), kKeyBody.begin() + 5), (std::vector<uint8_t>{0xD8, 0x07, 3, 17, 0}));
    EXPECT_EQ(gqs::U32At(kKeyBody, 6), 116u);
    EXPECT_EQ(kKeyBody[10 + 2 * 48], 17);
    EXPECT_EQ(kKeyBody[10 + 2 * 48 + 1], 0x31);
    EXPECT_EQ(std::vector<uint8_t>(kKeyBody.begin() + 242, kKeyBody.end()), std::vector<uint8_t>(308 - 242, 0));
    const auto& kChat = ReceivedSettings::Get().GetChatOptions();
    const std::vector<uint8_t> kChatBody = Body(kFrames[4]);
    EXPECT_TRUE(std::equal(kChat.begin(), kChat.end(), kChatBody.begin()));
    EXPECT_EQ(std::vector<uint8_t>(kChatBody.begin() + 49, kChatBody.end()), std::vector<uint8_t>(64 - 49, 0));
}

TEST_F(GameQuickSlotSettingsTest, TheWindowLayoutTakesTheShownWindowsPlacesAndKeepsTheMissingOnes)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    const int32_t iOldWidth = static_cast<int32_t>(rkUi.GetScreenWidth());
    const int32_t iOldHeight = static_cast<int32_t>(rkUi.GetScreenHeight());
    rkUi.ApplyDisplaySize(800, 600, 600);
    // Layout index 0 (the status window) exists at (200, 450); index 1 (the target window) does not
    // and keeps the fractions of the record last received.
    NiRefPtr<PgWin> spStatus = new PgWin();
    ASSERT_TRUE(spStatus->Create(200, 450, 100, 50, nullptr, nullptr, 0));
    m_kGame.GetWindows().m_pkStatusWin = spStatus.get();
    m_kGame.GetWindows().m_pkTargetWin = nullptr;
    auto& rkStored = ReceivedSettings::Get().EditWindowLayout();
    const float afKept[2] = {0.5f, 0.125f};
    std::memcpy(&rkStored[10 + 8], afKept, sizeof(afKept));
    const GameOptions kOptions = GetGameOptions();
    GetGameOptions().iScreenWidth = 800;
    GetGameOptions().iScreenHeight = 600;
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kSendPlayerSettings));
    GetGameOptions() = kOptions;
    const gqs::Frames kFrames = SentToWorld(5);
    ASSERT_EQ(kFrames.size(), 5u);
    ASSERT_EQ(gqs::OpcodeOf(kFrames[2]), (std::pair<int, int>{28, 21}));
    const std::vector<uint8_t> kWindows = Body(kFrames[2]);
    float afSent[4] = {};
    std::memcpy(afSent, kWindows.data() + 10, sizeof(afSent));
    EXPECT_FLOAT_EQ(afSent[0], 0.25f);
    EXPECT_FLOAT_EQ(afSent[1], 0.75f);
    EXPECT_FLOAT_EQ(afSent[2], 0.5f);
    EXPECT_FLOAT_EQ(afSent[3], 0.125f);
    // The screen size the places were taken at, which the next entry compares with its own.
    EXPECT_EQ(gqs::U32At(kWindows, 218), 800u);
    EXPECT_EQ(gqs::U32At(kWindows, 222), 600u);
    m_kGame.GetWindows().m_pkStatusWin = nullptr;
    rkUi.ApplyDisplaySize(iOldWidth, iOldHeight, iOldHeight);
}

TEST_F(GameQuickSlotSettingsTest, AShortcutBlockThatDoesNotFitIsNotSentAndTheOthersAre)
{
    gqs::FillIncompressibleShortcuts();
    std::array<uint8_t, ShortcutData::kBlockSize> kBlock{};
    ASSERT_FALSE(ShortcutData::Get().WriteToStream(kBlock));
    EXPECT_FALSE(m_kGame.QuickSlots().SendShortcutData());
    m_kGame.QuickSlots().SendPlayerSettings();
    const gqs::Frames kFrames = SentToWorld(4);
    ASSERT_EQ(kFrames.size(), 4u);
    EXPECT_EQ(gqs::OpcodeOf(kFrames[0]), (std::pair<int, int>{28, 17}));
}

TEST_F(GameQuickSlotSettingsTest, TheFiveSecondSaveSendsOnlyWhatChangedOnce)
{
    gqs::FillSmallShortcuts();   // sets the entries changed flag
    ShortcutData::Get().SetModified(true);
    ShortcutData::Get().SetModified(true);   // a second layout change before the save
    RunGameStep(&m_kGame, GameStep::kChangedSettings, 5.0f);
    EXPECT_FALSE(ShortcutData::Get().IsChanged());
    EXPECT_FALSE(ShortcutData::Get().IsOptionsChanged());
    // Nothing changed since: the next save sends nothing, so the marker is the next frame.
    RunGameStep(&m_kGame, GameStep::kChangedSettings, 10.0f);
    ASSERT_TRUE(m_kGame.QuickSlots().SendKeyMapping());
    const gqs::Frames kFrames = SentToWorld(3);
    ASSERT_EQ(kFrames.size(), 3u);
    EXPECT_EQ(gqs::OpcodeOf(kFrames[0]), (std::pair<int, int>{28, 16}));
    EXPECT_EQ(gqs::OpcodeOf(kFrames[1]), (std::pair<int, int>{28, 17}));
    EXPECT_EQ(gqs::OpcodeOf(kFrames[2]), (std::pair<int, int>{28, 22}));

    // Only the layout changed: only the layout goes.
    ShortcutData::Get().SetModified(true);
    RunGameStep(&m_kGame, GameStep::kChangedSettings, 15.0f);
    ASSERT_TRUE(m_kGame.QuickSlots().SendKeyMapping());
    const gqs::Frames kMore = SentToWorld(5);
    ASSERT_EQ(kMore.size(), 5u);
    EXPECT_EQ(gqs::OpcodeOf(kMore[3]), (std::pair<int, int>{28, 17}));
    EXPECT_EQ(gqs::OpcodeOf(kMore[4]), (std::pair<int, int>{28, 22}));
}

namespace game_quick_slot_settings_tests
{
ShortCutWin* Bar(PgWin* pkWin)
{
    return dynamic_cast<ShortCutWin*>(pkWin);
}

// A skill entry in the first slot of every page (skill 100 + page), put after the bars were made:
// a bar's first slot shows its page's entry once the bar refreshed its slots, and none before.
void MarkPages()
{
    for (uint32_t uiPage = 0; uiPage < ShortCutWin::kPageCount; ++uiPage)
    {
        NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
        spSkill->m_usSkillId = static_cast<uint16_t>(100 + uiPage);
        ShortcutData::Get().SetEntry(spSkill.get(), uiPage * ShortCutWin::kSlotCount);
    }
}

// Whether the bar window's slots show the shortcut data at its page (the first slot's entry).
bool ShowsItsPage(PgWin* pkWin)
{
    ShortCutWin* pkBar = Bar(pkWin);
    if (pkBar == nullptr || pkBar->GetSlot(0) == nullptr)
        return false;
    const ShortcutEntry* pkShown = pkBar->GetSlot(0)->GetEntry();
    return pkShown != nullptr &&
           pkShown == ShortcutData::Get().GetEntry(static_cast<uint32_t>(pkBar->GetPage()) * ShortCutWin::kSlotCount);
}

// The bar's page and the page number it shows ("1" for page 0).
std::pair<int32_t, std::string> PageOf(PgWin* pkWin)
{
    ShortCutWin* pkBar = Bar(pkWin);
    if (pkBar == nullptr || pkBar->GetPageText() == nullptr)
        return {-1, ""};
    return {pkBar->GetPage(), pkBar->GetPageText()->GetText()};
}

std::pair<int32_t, std::string> Page(int32_t iPage)
{
    return {iPage, std::to_string(iPage + 1)};
}

bool IsOpen(const PgWin* pkWin)
{
    return UiWindowManager::Get().IsOpen(pkWin);
}
} // namespace game_quick_slot_settings_tests

TEST_F(GameQuickSlotSettingsTest, TheLayoutRecordOpensOneWindowPerBarAtItsPage)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    gqs::MarkPages();
    // Two sub-bars shown; main bar vertical at page 4, sub-bar 0 horizontal at page 2, sub-bar 1
    // vertical at page 0, sub-bar 2 vertical at page 1, sub-bar 3 horizontal at page 0 (each bar
    // made at another page); slot counts 6, 8, 12, 10, 3.
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    const uint8_t aucBars[15] = {6, 4, 1, 8, 2, 0, 12, 0, 1, 10, 1, 1, 3, 0, 0};
    rkLayout[6] = 5;
    rkLayout[7] = 2;
    std::memcpy(&rkLayout[8], aucBars, sizeof(aucBars));
    m_kGame.QuickSlots().ApplyQuickSlotLayout();

    EXPECT_EQ(ReceivedSettings::Get().GetShownSubBars(), 2);
    EXPECT_FALSE(gqs::IsOpen(w.m_pkShortCutWin));
    EXPECT_TRUE(gqs::IsOpen(w.m_pkShortCutWinV));
    EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWin[0]));
    EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWinV[0]));
    EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWin[1]));
    EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWinV[1]));
    for (uint32_t i = 2; i < GameWindows::kSubBarCount; ++i)
    {
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWin[i])) << i;
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWinV[i])) << i;
    }
    // Every described bar shows its page, on the window opened for it; the bar's other window
    // keeps the page it was made at.
    struct Shown
    {
        PgWin* pkWin;
        int32_t iPage;
    };
    const Shown akPages[] = {{w.m_pkShortCutWinV, 4},       {w.m_apkShortCutSubWin[0], 2}, {w.m_apkShortCutSubWinV[1], 0},
                             {w.m_apkShortCutSubWinV[2], 1}, {w.m_apkShortCutSubWin[3], 0}, {w.m_pkShortCutWin, 0},
                             {w.m_apkShortCutSubWinV[0], 1}, {w.m_apkShortCutSubWin[1], 2}, {w.m_apkShortCutSubWin[2], 3},
                             {w.m_apkShortCutSubWinV[3], 4}};
    for (const Shown& k : akPages)
        EXPECT_EQ(gqs::PageOf(k.pkWin), gqs::Page(k.iPage)) << k.pkWin->GetName();
    // All ten windows laid out for their bar's slot count, their slots showing their page.
    const uint32_t auiCounts[5] = {6, 8, 12, 10, 3};
    for (uint32_t uiBar = 0; uiBar < 5; ++uiBar)
    {
        for (PgWin* pkWin : {uiBar == 0 ? w.m_pkShortCutWin : w.m_apkShortCutSubWin[uiBar - 1],
                             uiBar == 0 ? w.m_pkShortCutWinV : w.m_apkShortCutSubWinV[uiBar - 1]})
        {
            EXPECT_EQ(gqs::Bar(pkWin)->CountVisibleSlots(), auiCounts[uiBar]) << pkWin->GetName() << " " << uiBar;
            EXPECT_TRUE(gqs::ShowsItsPage(pkWin)) << pkWin->GetName() << " " << uiBar;
        }
    }
}

TEST_F(GameQuickSlotSettingsTest, FourSubBarsCloseNoneAndAnOverlargeRecordStaysInsideTheBars)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    rkLayout[6] = 200;   // more bars than there are
    rkLayout[7] = 4;
    // Bar n at page n + 1 (the last at 0): each bar shows a page it was not made at.
    for (uint32_t uiBar = 0; uiBar < 5; ++uiBar)
        rkLayout[QuickSlotLayoutByte(uiBar, QuickSlotBarField::kPage)] = static_cast<uint8_t>((uiBar + 1) % 5);
    m_kGame.QuickSlots().ApplyQuickSlotLayout();
    // The five bars, each on its horizontal window.
    EXPECT_EQ(gqs::PageOf(w.m_pkShortCutWin), gqs::Page(1));
    EXPECT_FALSE(gqs::IsOpen(w.m_pkShortCutWinV));
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWin[i]) != gqs::IsOpen(w.m_apkShortCutSubWinV[i])) << i;
        EXPECT_EQ(gqs::PageOf(w.m_apkShortCutSubWin[i]), gqs::Page(static_cast<int32_t>((i + 2) % 5))) << i;
    }

    // 0 shown: all eight sub-bar windows closed, the main bar stays.
    rkLayout[6] = 5;
    rkLayout[7] = 0;
    m_kGame.QuickSlots().ApplyQuickSlotLayout();
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWin[i])) << i;
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWinV[i])) << i;
    }
    EXPECT_TRUE(gqs::IsOpen(w.m_pkShortCutWin) != gqs::IsOpen(w.m_pkShortCutWinV));
}

TEST_F(GameQuickSlotSettingsTest, EnteringWithoutAReceivedLayoutStartsFromTheDefaultBars)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    // Every bar window away from its default page.
    const auto Away = [](PgWin* pkWin, uint32_t uiBar) { gqs::Bar(pkWin)->SetPage(static_cast<int32_t>((uiBar + 2) % 5)); };
    Away(w.m_pkShortCutWin, 0);
    Away(w.m_pkShortCutWinV, 0);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        Away(w.m_apkShortCutSubWin[i], i + 1);
        Away(w.m_apkShortCutSubWinV[i], i + 1);
    }
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    std::memset(&rkLayout[6], 0x7, 18);
    RunGameStep(&m_kGame, GameStep::kQuickSlotLayout, 0.0f);
    std::vector<uint8_t> kExpected = {5, 0};
    for (uint8_t i = 0; i < 5; ++i)
        kExpected.insert(kExpected.end(), {12, i, 0});
    EXPECT_EQ(std::vector<uint8_t>(rkLayout.begin() + 6, rkLayout.begin() + 23), kExpected);
    // Each bar's horizontal window shows the bar's own page, twelve slots long.
    EXPECT_EQ(gqs::PageOf(w.m_pkShortCutWin), gqs::Page(0));
    EXPECT_EQ(gqs::Bar(w.m_pkShortCutWin)->CountVisibleSlots(), 12u);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        EXPECT_EQ(gqs::PageOf(w.m_apkShortCutSubWin[i]), gqs::Page(static_cast<int32_t>(i + 1))) << i;
        EXPECT_EQ(gqs::Bar(w.m_apkShortCutSubWin[i])->CountVisibleSlots(), 12u) << i;
    }
}

TEST_F(GameQuickSlotSettingsTest, TheDefaultShortcutFileFollowsTheClassLine)
{
    // The cleric's file holds one skill in slot 3 (a learned-skill check keeps 29100-29199).
    ASSERT_TRUE(MakeBars());
    GameWindows& w = m_kGame.GetWindows();
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    spSkill->m_usSkillId = 29150;
    ShortcutData::Get().SetEntry(spSkill.get(), 3);
    // And one in slot 3 of sub-bar 0's page.
    NiRefPtr<SkillShortcut> spSubBarSkill = new SkillShortcut();
    spSubBarSkill->m_usSkillId = 29151;
    ShortcutData::Get().SetEntry(spSubBarSkill.get(), ShortCutWin::kSlotCount + 3);
    const std::string kPath = std::string(GetResSystemPath()) + "ShortCut_Cleric.zlib";
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    ASSERT_TRUE(ShortcutData::Get().SaveFile(kPath.c_str()));
    ShortcutData::Reset();

    struct Case
    {
        uint8_t ucClass;
        bool bLoaded;
    };
    // Whether the bar window's slot 3 shows entry 3 of its page (the main bar's page 0, sub-bar 0's
    // page 1).
    const auto ShowsSlot3 = [](PgWin* pkWin) {
        ShortCutWin* pkBar = gqs::Bar(pkWin);
        const ShortcutEntry* pkData =
            ShortcutData::Get().GetEntry(static_cast<uint32_t>(pkBar->GetPage()) * ShortCutWin::kSlotCount + 3);
        return pkData != nullptr && pkBar->GetSlot(3)->GetEntry() == pkData;
    };
    for (const Case& rkCase : {Case{3, false}, Case{9, true}, Case{30, false}})
    {
        ShortcutData::Reset();
        // Entries the bars have not shown yet: a refresh would show them, unless the file replaced
        // them by its own.
        for (uint32_t uiIndex : {3u, ShortCutWin::kSlotCount + 3})
        {
            NiRefPtr<SkillShortcut> spUnshown = new SkillShortcut();
            spUnshown->m_usSkillId = 29160;
            ShortcutData::Get().SetEntry(spUnshown.get(), uiIndex);
        }
        PlayerCharData::Get().SetClass(rkCase.ucClass);
        RunGameStep(&m_kGame, GameStep::kDefaultShortcutFile, 0.0f);
        const auto* pkEntry = dynamic_cast<const SkillShortcut*>(ShortcutData::Get().GetEntry(3));
        ASSERT_NE(pkEntry, nullptr) << int(rkCase.ucClass);
        EXPECT_EQ(pkEntry->m_usSkillId, rkCase.bLoaded ? 29150 : 29160) << int(rkCase.ucClass);
        // Loaded: all ten bars refreshed (the main bar's and sub-bar 0's windows show the file's
        // skills); not loaded: none.
        for (PgWin* pkWin : {w.m_pkShortCutWin, w.m_pkShortCutWinV, w.m_apkShortCutSubWin[0], w.m_apkShortCutSubWinV[0]})
            EXPECT_EQ(ShowsSlot3(pkWin), rkCase.bLoaded) << int(rkCase.ucClass) << " " << pkWin->GetName();
    }

    // A character whose shortcut record came from the server (here one without entries) keeps it:
    // the class's file is not read.
    const uint8_t aucEmptyRecord[] = {0xD6, 0x07, 5, 11, 0, 0, 0, 0, 0, 0};
    ZlibBuffer kDeflate;
    const uint8_t* pucCompressed = nullptr;
    uint32_t uiCompressed = 0;
    ASSERT_EQ(kDeflate.Compress(aucEmptyRecord, sizeof(aucEmptyRecord), &pucCompressed, &uiCompressed, 6), 0);
    std::vector<uint8_t> kAnswer(1 + 1024, 0);
    kAnswer[0] = 1;
    for (int i = 0; i < 4; ++i)
        kAnswer[1 + i] = uint8_t(uiCompressed >> (8 * i));
    std::memcpy(&kAnswer[5], pucCompressed, uiCompressed);
    ByteReader kReader(kAnswer.data(), kAnswer.size());
    ReceivedSettings::Get().OnShortcut(kReader, 20);
    ASSERT_TRUE(ReceivedSettings::Get().IsShortcutDataReceived());
    PlayerCharData::Get().SetClass(9);
    RunGameStep(&m_kGame, GameStep::kDefaultShortcutFile, 0.0f);
    EXPECT_EQ(ShortcutData::Get().GetEntry(3), nullptr);
    std::remove(os::ResolvePath(kPath.c_str()).c_str());
}

// On entry, once the zone's skill list is known, the bars keep only the skills the character has
// learnt (and the 29100-29199 ones), and every bar window shows what is left.
TEST_F(GameQuickSlotSettingsTest, EnteringDropsTheShortcutsOfSkillsNotLearntAndRefreshesTheBars)
{
    ASSERT_TRUE(MakeBars());
    GameWindows& w = m_kGame.GetWindows();
    ClearLearnedSkills();
    ASSERT_TRUE(AddLearnedSkill(1201, {}, 0));
    struct Slot
    {
        uint32_t uiIndex;
        uint16_t usSkill;
        bool bKept;
    };
    const Slot akSlots[] = {{3, 1201, true}, {4, 1305, false}, {5, 29150, true}, {ShortCutWin::kSlotCount + 3, 1306, false}};
    for (const Slot& rkSlot : akSlots)
    {
        NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
        spSkill->m_usSkillId = rkSlot.usSkill;
        ShortcutData::Get().SetEntry(spSkill.get(), rkSlot.uiIndex);
    }
    RunGameStep(&m_kGame, GameStep::kApplyKeyMapping, 0.0f);
    for (const Slot& rkSlot : akSlots)
        EXPECT_EQ(ShortcutData::Get().GetEntry(rkSlot.uiIndex) != nullptr, rkSlot.bKept) << rkSlot.usSkill;
    // The main bar's slot 3 shows the kept skill; its slot 4 is empty again.
    ShortCutWin* pkBar = gqs::Bar(w.m_pkShortCutWin);
    ASSERT_EQ(pkBar->GetPage(), 0);
    EXPECT_EQ(pkBar->GetSlot(3)->GetEntry(), ShortcutData::Get().GetEntry(3));
    EXPECT_EQ(pkBar->GetSlot(4)->GetEntry(), nullptr);
    ClearLearnedSkills();
}

TEST_F(GameQuickSlotSettingsTest, AReceivedKeyMapGoesToTheKeyMapFileOnEntryAndNoneLeavesItAlone)
{
    const std::string kFile = std::string(GetResSystemPath()) + "KeyMapping.mco";
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    std::remove(os::ResolvePath(kFile.c_str()).c_str());
    // Nothing received: no file is written.
    RunGameStep(&m_kGame, GameStep::kApplyKeyMapping, 0.0f);
    EXPECT_FALSE(os::ReadWholeFile(kFile.c_str(), 4096).has_value());
    // The key remapping window loads the local file only while the server sent no key map.
    EXPECT_FALSE(m_kGame.QuickSlots().HasServerKeyMap());

    KeyMapRecord kRecord;
    kRecord.ausEntries[60] = 0x4212;   // Alt + 0x42
    std::vector<uint8_t> kPayload(1 + 242, 1);
    KeyMapRecordToBytes(kRecord, kPayload.data() + 1);
    ByteReader kReader(kPayload.data(), kPayload.size());
    ReceivedSettings::Get().OnKeyMapping(kReader);
    ASSERT_TRUE(ReceivedSettings::Get().IsKeyMappingReceived());
    EXPECT_TRUE(m_kGame.QuickSlots().HasServerKeyMap());
    RunGameStep(&m_kGame, GameStep::kApplyKeyMapping, 0.0f);
    const auto kWritten = os::ReadWholeFile(kFile.c_str(), 4096);
    ASSERT_TRUE(kWritten.has_value());
    EXPECT_EQ(*kWritten, std::vector<uint8_t>(kPayload.begin() + 1, kPayload.end()));
    std::remove(os::ResolvePath(kFile.c_str()).c_str());
}

// The sample data set's key map (the defaults file, and the record the sample world manager keeps)
// names the keys the game binds by default: loaded over the default bindings it leaves every
// default key on its command, and adds the movement keys and the quick-slot keys' labels.
TEST_F(GameQuickSlotSettingsTest, TheSampleKeyMapLoadedOverTheDefaultBindingsKeepsEveryDefaultKey)
{
    ASSERT_TRUE(m_kGame.QuickSlots().BuildKeyBindings());
    KeyBindingList* pkBindings = m_kGame.QuickSlots().GetKeyBindings();
    ASSERT_NE(pkBindings, nullptr);
    const std::vector<KeyBinding> kDefaults(pkBindings->GetBindings().begin(), pkBindings->GetBindings().end());
    ASSERT_GT(kDefaults.size(), 70u);
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    const std::string kFile = std::string(GetResSystemPath()) + kKeyMapDefaultsFileName;
    const std::string kText = SampleKeyMapDefaultsText();
    ASSERT_TRUE(os::WriteWholeFile(kFile.c_str(), kText.data(), kText.size()));
    KeyMapEntries kEntries;
    ASSERT_TRUE(LoadKeyMapping(kEntries, 1, m_kGame.QuickSlots()));
    std::remove(os::ResolvePath(kFile.c_str()).c_str());

    const auto Bound = [pkBindings](int32_t iCommand, int32_t iKey, uint32_t uiMask) {
        for (const KeyBinding& kBinding : pkBindings->GetBindings())
            if (kBinding.bIsKeyboard && kBinding.iCommand == iCommand && kBinding.iKey == iKey &&
                kBinding.uiModifierMask == uiMask)
                return true;
        return false;
    };
    // Z (key 44) is the guild page's (command 233) in the key map, so the stance (command 101), which
    // shared it among the default bindings, gives it up; every other default key stays.
    constexpr int32_t kZ = 44;
    for (const KeyBinding& kDefault : kDefaults)
    {
        if (kDefault.iCommand == 101 && kDefault.iKey == kZ && kDefault.uiModifierMask == 0)
            continue;
        EXPECT_TRUE(Bound(kDefault.iCommand, kDefault.iKey, kDefault.uiModifierMask))
            << "command " << kDefault.iCommand << " lost key " << kDefault.iKey << " mask " << kDefault.uiModifierMask;
    }
    EXPECT_TRUE(Bound(233, kZ, 0));
    EXPECT_FALSE(Bound(101, kZ, 0));
    // Forward, backward, right and left on W, S, D and A.
    const int32_t aiMoveKeys[4] = {17, 31, 32, 30};
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(Bound(96 + k, aiMoveKeys[k], 0)) << k;
    // The quick-slot entries name their keys: 1 on the first bar's first slot, Alt + = on the last
    // bar's last.
    EXPECT_EQ(kEntries[48].ucModifier, 0);
    EXPECT_EQ(kEntries[48].ucKey, '1');
    EXPECT_EQ(kEntries[95].ucModifier, kKeyModAlt);
    EXPECT_EQ(kEntries[95].ucKey, 187);
}

namespace game_quick_slot_settings_tests
{
NiRefPtr<ItemObject> MakeItem(uint16_t usId)
{
    ItemRecord kRecord{};
    SetRecordU16(kRecord, 0, usId);
    return NiRefPtr<ItemObject>(new ChargedValueItem(kRecord));
}

} // namespace game_quick_slot_settings_tests

TEST_F(GameQuickSlotSettingsTest, AQuickSlotUsesItsEntryByKind)
{
    CharMgr::Get().Reset();
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    Inventory::Reset();
    ShortcutData& rkData = ShortcutData::Get();
    // Slot n is entry n (page x 18 + slot of a bar): a skill at 0, an action at 1, an item id at 2
    // (worn in equipment slot 5 and also in bag slot 3), an item id only in the bag at 3, bag slot
    // 9 at 4, an empty bag slot at 5, a bag slot beyond the bag at 6, nothing at 7, another action
    // at the last entry, 99.
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    spSkill->m_usSkillId = 77;
    rkData.SetEntry(spSkill.get(), 0);
    NiRefPtr<ActionShortcut> spAction = new ActionShortcut();
    spAction->m_auiValues = {12, 0, 0};
    rkData.SetEntry(spAction.get(), 1);
    NiRefPtr<ItemShortcut> spWorn = new ItemShortcut();
    spWorn->m_usItemId = 500;
    rkData.SetEntry(spWorn.get(), 2);
    NiRefPtr<ItemShortcut> spCarried = new ItemShortcut();
    spCarried->m_usItemId = 600;
    rkData.SetEntry(spCarried.get(), 3);
    const uint32_t auiBagSlots[] = {9, 10, 200};
    for (uint32_t i = 0; i < 3; ++i)
    {
        NiRefPtr<BagSlotShortcut> spBag = new BagSlotShortcut();
        spBag->m_uiBagSlot = auiBagSlots[i];
        rkData.SetEntry(spBag.get(), 4 + i);
    }
    NiRefPtr<ActionShortcut> spLast = new ActionShortcut();
    spLast->m_auiValues = {13, 0, 0};
    rkData.SetEntry(spLast.get(), 99);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, gqs::MakeItem(500).get(), 5));
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, gqs::MakeItem(500).get(), 3));
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, gqs::MakeItem(600).get(), 40));
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, gqs::MakeItem(700).get(), 9));

    // A skill while a skill request runs does nothing; then it waits for the action machine.
    m_kGame.Action().SetActionMode(1);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kUseShortCut, 0, 1));
    EXPECT_EQ(g_PKMAINCHAR->GetPendingSkill(), 0xFFFF);
    m_kGame.Action().SetActionMode(0);
    RunGameOperation(&m_kGame, GameOperation::kUseShortCut, 0, 1);
    EXPECT_EQ(g_PKMAINCHAR->GetPendingSkill(), 77);
    EXPECT_EQ(g_PKMAINCHAR->GetActivity(), 4);

    // The actions go to the action window and the worn item back to the bag through the inventory
    // window, neither of which this state has made: they do nothing (their uses through the windows
    // are GameStateInstallTest's); in particular the worn item's copy in bag slot 3 is not used.
    // The bag items go to the item-use controller with their bag slot (let go after each use).
    std::vector<uint32_t> kBagUses;
    for (uintptr_t uiSlot : {1, 2, 3, 4, 5, 6, 7, 99, 100000})
    {
        RunGameOperation(&m_kGame, GameOperation::kUseShortCut, uiSlot, 1);
        if (const ItemUseController* pkUse = ItemUseController::Peek())
            kBagUses.push_back(pkUse->GetSlot());
        FinishEventTree();
    }
    EXPECT_EQ(kBagUses, (std::vector<uint32_t>{40, 9}));
    Inventory::Reset();
    CharMgr::Get().Reset();
}

TEST_F(GameQuickSlotSettingsTest, TheExtraBarsAreShownInTurnAndTheFifthCycleClosesThemAll)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
    {
        UiWindowManager::Get().CloseWindow(w.m_apkShortCutSubWin[i]);
        UiWindowManager::Get().CloseWindow(w.m_apkShortCutSubWinV[i]);
    }
    w.m_abShortCutSubWinShown[2] = 1;   // bar 2 is shown vertically
    for (uint32_t uiStep = 0; uiStep < GameWindows::kSubBarCount; ++uiStep)
    {
        RunGameOperation(&m_kGame, GameOperation::kCycleShortCutSubBars);
        EXPECT_EQ(ReceivedSettings::Get().GetShownSubBars(), uiStep + 1);
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        {
            const bool bShown = i <= uiStep;
            EXPECT_EQ(gqs::IsOpen(w.m_apkShortCutSubWin[i]), bShown && i != 2) << uiStep << " " << i;
            EXPECT_EQ(gqs::IsOpen(w.m_apkShortCutSubWinV[i]), bShown && i == 2) << uiStep << " " << i;
        }
    }
    RunGameOperation(&m_kGame, GameOperation::kCycleShortCutSubBars);
    EXPECT_EQ(ReceivedSettings::Get().GetShownSubBars(), 0);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWin[i]) || gqs::IsOpen(w.m_apkShortCutSubWinV[i])) << i;

    // Message 134 refreshes only the open bars: the main bar's open window.
    gqs::MarkPages();
    UiWindowManager::Get().CloseWindow(w.m_pkShortCutWinV);
    RunGameOperation(&m_kGame, GameOperation::kRefreshShortCutBars);
    EXPECT_TRUE(gqs::ShowsItsPage(w.m_pkShortCutWin));
    EXPECT_FALSE(gqs::ShowsItsPage(w.m_pkShortCutWinV));
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        EXPECT_FALSE(gqs::ShowsItsPage(w.m_apkShortCutSubWin[i]) || gqs::ShowsItsPage(w.m_apkShortCutSubWinV[i])) << i;
}

namespace game_quick_slot_settings_tests
{
// What a swap makes of a bar window: its page and the page number it shows, whether its slots show
// its page (refreshed since the marks), and its visible slot count.
struct BarLook
{
    std::pair<int32_t, std::string> kPage;
    bool bShowsItsPage = false;
    uint32_t uiVisibleSlots = 0;
    bool operator==(const BarLook&) const = default;
};

BarLook LookOf(PgWin* pkWin)
{
    return {PageOf(pkWin), ShowsItsPage(pkWin), Bar(pkWin)->CountVisibleSlots()};
}

void PrintTo(const BarLook& k, std::ostream* pkOut)
{
    *pkOut << "page " << k.kPage.first << " \"" << k.kPage.second << "\" slots " << k.bShowsItsPage << " visible "
           << k.uiVisibleSlots;
}

// The bar window at the page, showing its number.
void SetBarPage(PgWin* pkWin, int32_t iPage)
{
    Bar(pkWin)->SetPage(iPage);
    Bar(pkWin)->UpdatePageLabel();
}

std::vector<PgWin*> AllBarWindows(const GameWindows& w)
{
    std::vector<PgWin*> kAll = {w.m_pkShortCutWin, w.m_pkShortCutWinV};
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        kAll.insert(kAll.end(), {w.m_apkShortCutSubWin[i], w.m_apkShortCutSubWinV[i]});
    return kAll;
}

void ShowOnly(std::initializer_list<PgWin*> kOpen, std::initializer_list<PgWin*> kClosed)
{
    for (PgWin* pkWin : kClosed)
        UiWindowManager::Get().CloseWindow(pkWin);
    for (PgWin* pkWin : kOpen)
        UiWindowManager::Get().OpenWindow(pkWin);
}
} // namespace game_quick_slot_settings_tests

TEST_F(GameQuickSlotSettingsTest, TheMainBarSwapsItsOrientationOnThePageTheHiddenOneShowed)
{
    GameWindows& w = m_kGame.GetWindows();
    struct Case
    {
        const char* pcWhat;
        int iMessage;          // 130 vertical, 131 horizontal
        bool bHorizontalOpen;  // before the swap
        bool bVerticalOpen;
        bool bHorizontalAfter;
        bool bVerticalAfter;
        uint8_t ucVerticalFlag;
        int32_t iPageAfter;    // of the window the message shows
        bool bLaidOut;         // opened and laid out for the record (else only its slots refreshed)
    };
    const Case akCases[] = {
        {"130 from the horizontal bar", 130, true, false, false, true, 1, 3, true},
        {"131 from the vertical bar", 131, false, true, true, false, 0, 1, true},
        // The vertical bar already shown: it is closed and no main bar is left.
        {"130 while the vertical bar is shown", 130, false, true, false, false, 1, 1, false},
        // Neither shown: the bar opens on page 1.
        {"131 with no main bar", 131, false, false, true, false, 0, 1, true},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        ASSERT_TRUE(MakeBars());
        gqs::SetBarPage(w.m_pkShortCutWin, 3);
        gqs::SetBarPage(w.m_pkShortCutWinV, 1);
        gqs::MarkPages();
        UiWindowManager::Get().CloseWindow(w.m_pkShortCutWin);
        UiWindowManager::Get().CloseWindow(w.m_pkShortCutWinV);
        if (kCase.bHorizontalOpen)
            UiWindowManager::Get().OpenWindow(w.m_pkShortCutWin);
        if (kCase.bVerticalOpen)
            UiWindowManager::Get().OpenWindow(w.m_pkShortCutWinV);
        auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
        rkLayout[10] = kCase.ucVerticalFlag ? 0 : 1;
        rkLayout[8] = 5;   // the main bar's visible slots
        ShortcutData::Get().SetModified(false);
        PgWin* pkShow = kCase.iMessage == 130 ? w.m_pkShortCutWinV : w.m_pkShortCutWin;
        PgWin* pkHide = kCase.iMessage == 130 ? w.m_pkShortCutWin : w.m_pkShortCutWinV;
        const gqs::BarLook kShowBefore = gqs::LookOf(pkShow);
        const gqs::BarLook kHideBefore = gqs::LookOf(pkHide);

        m_kGame.OnFrameWorkMessage(kCase.iMessage, 0, 0);

        EXPECT_EQ(gqs::IsOpen(w.m_pkShortCutWin), kCase.bHorizontalAfter);
        EXPECT_EQ(gqs::IsOpen(w.m_pkShortCutWinV), kCase.bVerticalAfter);
        // The window shown takes the page and is laid out for the record; its slots are refreshed
        // either way. The hidden one is left as it was.
        const gqs::BarLook kExpected{gqs::Page(kCase.iPageAfter), true,
                                     kCase.bLaidOut ? 5u : kShowBefore.uiVisibleSlots};
        EXPECT_EQ(gqs::LookOf(pkShow), kExpected);
        EXPECT_EQ(gqs::LookOf(pkHide), kHideBefore);
        // The vertical flag is the main bar's orientation byte; the next save sends the record.
        EXPECT_EQ(rkLayout[10], kCase.ucVerticalFlag);
        EXPECT_TRUE(ShortcutData::Get().IsOptionsChanged());
        for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
            EXPECT_EQ(rkLayout[13 + 3 * i], 0) << "extra bar " << i;
    }
}

TEST_F(GameQuickSlotSettingsTest, AnExtraBarSwapsAloneAndKeepsItsOrientationForTheCycle)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    gqs::SetBarPage(w.m_apkShortCutSubWin[2], 4);
    for (uint32_t i = 0; i < GameWindows::kSubBarCount; ++i)
        gqs::ShowOnly({w.m_apkShortCutSubWin[i]}, {w.m_apkShortCutSubWinV[i]});
    gqs::MarkPages();
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    rkLayout[QuickSlotLayoutByte(3, QuickSlotBarField::kSlotCount)] = 7;

    m_kGame.OnFrameWorkMessage(132, 2, 0);
    EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWin[2]));
    EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWinV[2]));
    EXPECT_EQ(gqs::LookOf(w.m_apkShortCutSubWinV[2]), (gqs::BarLook{gqs::Page(4), true, 7}));
    EXPECT_FALSE(gqs::ShowsItsPage(w.m_apkShortCutSubWin[2]));
    EXPECT_EQ(w.m_abShortCutSubWinShown, (std::array<uint8_t, 4>{0, 0, 1, 0}));
    // Extra bar 2 is bar 3 of the layout record: its orientation byte is 10 + 3 x 3.
    EXPECT_EQ(rkLayout[19], 1);
    EXPECT_EQ(rkLayout[10] + rkLayout[13] + rkLayout[16] + rkLayout[22], 0);
    for (uint32_t i : {0u, 1u, 3u})
    {
        EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWin[i])) << i;
        EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWinV[i])) << i;
    }

    // Back to horizontal from a page turned on the vertical window.
    gqs::SetBarPage(w.m_apkShortCutSubWinV[2], 2);
    m_kGame.OnFrameWorkMessage(133, 2, 0);
    EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWin[2]));
    EXPECT_FALSE(gqs::IsOpen(w.m_apkShortCutSubWinV[2]));
    EXPECT_EQ(gqs::LookOf(w.m_apkShortCutSubWin[2]), (gqs::BarLook{gqs::Page(2), true, 7}));
    EXPECT_EQ(w.m_abShortCutSubWinShown[2], 0);
    EXPECT_EQ(rkLayout[19], 0);

    // A bar index beyond the four changes nothing.
    const auto kBefore = rkLayout;
    std::vector<gqs::BarLook> kLooks;
    std::vector<bool> kOpen;
    for (PgWin* pkWin : gqs::AllBarWindows(w))
    {
        kLooks.push_back(gqs::LookOf(pkWin));
        kOpen.push_back(gqs::IsOpen(pkWin));
    }
    m_kGame.OnFrameWorkMessage(132, 4, 0);
    m_kGame.OnFrameWorkMessage(132, 0xFFFFFFFFu, 0);
    EXPECT_EQ(rkLayout, kBefore);
    for (size_t i = 0; i < kLooks.size(); ++i)
    {
        EXPECT_EQ(gqs::LookOf(gqs::AllBarWindows(w)[i]), kLooks[i]) << i;
        EXPECT_EQ(gqs::IsOpen(gqs::AllBarWindows(w)[i]), kOpen[i]) << i;
    }
}

TEST_F(GameQuickSlotSettingsTest, ABarSwapWithAMissingWindowDoesNothing)
{
    GameWindows& w = m_kGame.GetWindows();
    ASSERT_TRUE(MakeBars());
    gqs::MarkPages();
    w.m_pkShortCutWinV = nullptr;
    w.m_apkShortCutSubWin[1] = nullptr;
    auto& rkLayout = ReceivedSettings::Get().EditQuickSlotLayout();
    const auto kBefore = rkLayout;
    const gqs::BarLook kMainBefore = gqs::LookOf(w.m_pkShortCutWin);
    const gqs::BarLook kSubBefore = gqs::LookOf(w.m_apkShortCutSubWinV[1]);
    for (int iMessage : {130, 131})
        m_kGame.OnFrameWorkMessage(iMessage, 0, 0);
    for (int iMessage : {132, 133})
        m_kGame.OnFrameWorkMessage(iMessage, 1, 0);
    EXPECT_TRUE(gqs::IsOpen(w.m_pkShortCutWin));
    EXPECT_TRUE(gqs::IsOpen(w.m_apkShortCutSubWinV[1]));
    // Neither remaining window was refreshed or laid out.
    EXPECT_EQ(gqs::LookOf(w.m_pkShortCutWin), kMainBefore);
    EXPECT_EQ(gqs::LookOf(w.m_apkShortCutSubWinV[1]), kSubBefore);
    EXPECT_FALSE(kMainBefore.bShowsItsPage);
    EXPECT_EQ(rkLayout, kBefore);
    EXPECT_EQ(w.m_abShortCutSubWinShown[1], 0);
    EXPECT_FALSE(ShortcutData::Get().IsOptionsChanged());
}

TEST_F(GameQuickSlotSettingsTest, TheStoredShortcutRecordBecomesTheShortcutDataWithoutUnlearntSkills)
{
    // Stamp, three entries: slot 1 the item 0x0203 by id, slot 5 an unlearnt skill 0x1234, slot 9
    // a skill of the 29100-29199 range (kept without being learnt).
    const std::vector<uint8_t> kRecord = {
        0xD6, 0x07, 5, 11, 0, 0, 3, 0, 0, 0,
        1, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0x03, 0x02,
        5, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12,
        9, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xAE, 0x71};
    ZlibBuffer kDeflate;
    const uint8_t* pucCompressed = nullptr;
    uint32_t uiCompressed = 0;
    ASSERT_EQ(kDeflate.Compress(kRecord.data(), uint32_t(kRecord.size()), &pucCompressed, &uiCompressed, 6), 0);
    // 28/3: presence byte, then the 1024-byte block (compressed length, stream, zeros).
    std::vector<uint8_t> kAnswer(1 + 1024, 0);
    kAnswer[0] = 1;
    for (int i = 0; i < 4; ++i)
        kAnswer[1 + i] = uint8_t(uiCompressed >> (8 * i));
    std::memcpy(&kAnswer[5], pucCompressed, uiCompressed);
    // Something left from before the answer is released.
    NiRefPtr<ActionShortcut> spOld = new ActionShortcut();
    ShortcutData::Get().SetEntry(spOld.get(), 40);

    ByteReader kReader(kAnswer.data(), kAnswer.size());
    ReceivedSettings::Get().OnShortcut(kReader, 20);
    EXPECT_TRUE(ReceivedSettings::Get().IsShortcutDataReceived());
    ShortcutData& rkData = ShortcutData::Get();
    ASSERT_NE(rkData.GetEntry(1), nullptr);
    EXPECT_EQ(rkData.GetEntry(1)->GetKind(), 4u);
    EXPECT_EQ(static_cast<const ItemShortcut*>(rkData.GetEntry(1))->m_usItemId, 0x0203);
    EXPECT_EQ(rkData.GetEntry(5), nullptr);
    ASSERT_NE(rkData.GetEntry(9), nullptr);
    EXPECT_EQ(static_cast<const SkillShortcut*>(rkData.GetEntry(9))->m_usSkillId, 29102);
    EXPECT_EQ(rkData.GetEntry(40), nullptr);

    // A record that does not parse leaves no entries and no received shortcut data (the class's
    // default file is loaded on entry instead).
    kAnswer[5 + 2] ^= 0xFF;
    ByteReader kBad(kAnswer.data(), kAnswer.size());
    ReceivedSettings::Get().OnShortcut(kBad, 20);
    EXPECT_FALSE(ReceivedSettings::Get().IsShortcutDataReceived());
    EXPECT_EQ(rkData.GetEntry(1), nullptr);
}

// The chat windows' filters are kept in the chat option record that goes to the world manager
// when the game is left (28/20): a tab's mask and the system-message window's (slot 5) replace
// their words, a slot beyond them changes nothing. The spam-filter settings go out at once (2/70,
// the three bytes as the panel left them).
TEST_F(GameQuickSlotSettingsTest, ChatFiltersGoOutWithTheChatOptionsAndTheSpamSettingsAtOnce)
{
    ResetSystemOptions(&GetSystemOptions());
    m_kGame.Chat().StoreChatTabFilter(1, 0x18);
    m_kGame.Chat().StoreChatTabFilter(5, 0x184);
    m_kGame.Chat().StoreChatTabFilter(6, 0x7);
    m_kGame.Chat().StoreChatTabFilter(0xFFFFFFFFu, 0x7);
    ChatSpamSettings kSpam;
    kSpam.ucShowFiltered = 1;
    kSpam.ucSpamCheck = 0;
    kSpam.ucThresholdPercent = 75;
    m_kGame.Chat().SendChatSpamSettings(kSpam);
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kSendPlayerSettings));
    const gqs::Frames kFrames = SentToWorld(6);
    ASSERT_EQ(kFrames.size(), 6u);
    EXPECT_EQ(gqs::OpcodeOf(kFrames[0]), std::make_pair(2, 70));
    EXPECT_EQ(Body(kFrames[0]), (std::vector<uint8_t>{1, 0, 75}));
    ASSERT_EQ(gqs::OpcodeOf(kFrames[5]), std::make_pair(28, 20));
    const std::vector<uint8_t> kChat = Body(kFrames[5]);
    ASSERT_EQ(kChat.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(kChat.begin(), kChat.begin() + 5), (std::vector<uint8_t>{0xD6, 0x07, 11, 24, 0}));
    // Tabs 0 to 4 at 22, the system-message window's at 42: defaults but for the two stored.
    const uint32_t kWords[] = {0xFFFFFEFB, 0x18, 0x10, 0x20, 0x1000, 0x184};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(gqs::U32At(kChat, 22 + 4 * i), kWords[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(kChat.begin() + 46, kChat.begin() + 49), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_TRUE(GetReportedSeams().empty());
    ResetSystemOptions(&GetSystemOptions());
}

// Once the server keeps a key map, a refresh (the key remapping window's, after it applied an
// edit) writes the key map in use to the key map file, not the copy received on entry; without one
// the file is left alone. On entry the received copy becomes the map in use.
TEST_F(GameQuickSlotSettingsTest, ARefreshWritesTheKeyMapInUseOnceTheServerKeepsOne)
{
    const std::string kFile = std::string(GetResSystemPath()) + "KeyMapping.mco";
    ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
    std::remove(os::ResolvePath(kFile.c_str()).c_str());
    GetKeyMapRecord().ausEntries[60] = 0x4212;
    m_kGame.QuickSlots().RefreshKeyMapping();
    EXPECT_FALSE(os::ReadWholeFile(kFile.c_str(), 4096).has_value());

    KeyMapRecord kReceived;
    kReceived.ausEntries[61] = 0x4311;   // Ctrl + 0x43
    std::vector<uint8_t> kPayload(1 + 242, 1);
    KeyMapRecordToBytes(kReceived, kPayload.data() + 1);
    ByteReader kReader(kPayload.data(), kPayload.size());
    ReceivedSettings::Get().OnKeyMapping(kReader);
    ASSERT_TRUE(m_kGame.QuickSlots().HasServerKeyMap());
    RunGameStep(&m_kGame, GameStep::kApplyKeyMapping, 0.0f);
    EXPECT_EQ(GetKeyMapRecord().ausEntries[60], 0);
    EXPECT_EQ(GetKeyMapRecord().ausEntries[61], 0x4311);

    // The player moves entry 62 to Shift + 0x44; the refresh after the apply writes it.
    GetKeyMapRecord().ausEntries[62] = 0x4410;
    m_kGame.QuickSlots().RefreshKeyMapping();
    const auto kWritten = os::ReadWholeFile(kFile.c_str(), 4096);
    ASSERT_TRUE(kWritten.has_value());
    ASSERT_EQ(kWritten->size(), 242u);
    EXPECT_EQ((std::vector<uint8_t>(kWritten->begin() + 10 + 2 * 61, kWritten->begin() + 10 + 2 * 63)),
              (std::vector<uint8_t>{0x11, 0x43, 0x10, 0x44}));
    EXPECT_TRUE(GetReportedSeams().empty());
    std::remove(os::ResolvePath(kFile.c_str()).c_str());
}
