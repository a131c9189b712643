// The world selection window: rows and lamps from the world list, the double-click window of
// 0.5 s, the keys, the saved row file and its bounds, and the world-name atlas cells.
#include "client/states/WorldSelectWin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <optional>

namespace world_select_tests
{
class WorldSelectWinTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_TRUE(os::CreateDirectories(GetResSystemPath()));
        os::DeleteFileA(SavedPath().c_str());
    }
    void TearDown() override
    {
        os::DeleteFileA(SavedPath().c_str());
        FrontEndTest::TearDown();
    }
    static std::string SavedPath() { return std::string(GetResSystemPath()) + "WCInfo.hsb"; }
    static void SetWorlds(const std::vector<std::pair<uint8_t, uint8_t>>& kWorlds)
    {
        std::vector<uint8_t> kPayload = {static_cast<uint8_t>(kWorlds.size())};
        for (const auto& kWorld : kWorlds)
        {
            kPayload.push_back(kWorld.first);
            kPayload.resize(kPayload.size() + 16, 'W');
            kPayload.push_back(kWorld.second);
        }
        ByteReader kReader(kPayload.data(), kPayload.size());
        ASSERT_TRUE(LoginServerInfo::Instance().SetWorldList(kReader));
    }
    // The saved row and page written by a confirmation; nothing when none was written.
    static std::optional<std::pair<int32_t, int32_t>> Saved()
    {
        int32_t iRow = 0, iPage = 0;
        if (!WorldSelectWin::ReadSavedChoice(iRow, iPage))
            return std::nullopt;
        return std::make_pair(iRow, iPage);
    }
    WorldSelectWin* Open()
    {
        WorldSelectWin* pkWin = CreateWorldSelectWin(&m_kOwner);
        if (pkWin != nullptr)
            UiWindowManager::Get().OpenWindow(pkWin);
        return pkWin;
    }
    void Release(uint32_t uiKey)
    {
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyDown(uiKey);
        m_spKeyboard->SaveState();
        m_spKeyboard->KeyUp(uiKey);
    }

    AccountFrameWork m_kOwner;
};
} // namespace world_select_tests
using world_select_tests::WorldSelectWinTest;

TEST_F(WorldSelectWinTest, RowsAndLampsFollowTheWorldList)
{
    SetWorlds({{1, 6}, {2, 1}, {3, 10}, {4, 9}, {5, 3}, {6, 11}});
    WorldSelectWin* pkWin = Open();
    ASSERT_NE(pkWin, nullptr);
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkWin->GetExitWindow()));
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(pkWin->GetWorldButton(r)->IsVisible(), r < 6) << r;
    EXPECT_EQ(pkWin->GetFirstEmptyRow(), 6);
    const WorldSelectWin::Lamp aeExpected[6] = {WorldSelectWin::LAMP_GOOD,   WorldSelectWin::LAMP_CHECK,
                                               WorldSelectWin::LAMP_BUSY,   WorldSelectWin::LAMP_NORMAL,
                                               WorldSelectWin::LAMP_CLOSED, WorldSelectWin::LAMP_NONE};
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t k = 0; k < WorldSelectWin::kLampKinds; ++k)
            EXPECT_EQ(pkWin->GetLamp(r, k)->IsVisible(), k == aeExpected[r]) << r << " " << k;
    UiWindowManager::Get().CloseWindow(pkWin);
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkWin->GetExitWindow()));
}

TEST_F(WorldSelectWinTest, TheExitWindowIsDestroyedWithTheList)
{
    // The account state destroys the list when it is left; a new pair is made on its next entry,
    // so an exit window left behind would pile up with an owner that has moved on.
    SetWorlds({{1, 6}});
    UiWindowManager& kUi = UiWindowManager::Get();
    for (int i = 0; i < 2; ++i)
    {
        WorldSelectWin* pkWin = Open();
        ASSERT_NE(pkWin, nullptr);
        WorldSelectExitWin* pkExit = pkWin->GetExitWindow();
        ASSERT_NE(pkExit, nullptr);
        ASSERT_TRUE(kUi.IsAlive(pkExit));
        kUi.DestroyWindow(pkWin);
        EXPECT_FALSE(kUi.IsAlive(pkExit)) << i;
    }
}

TEST_F(WorldSelectWinTest, LampOfEveryStatus)
{
    const WorldSelectWin::Lamp aeLamps[12] = {
        WorldSelectWin::LAMP_CLOSED, WorldSelectWin::LAMP_CHECK, WorldSelectWin::LAMP_CLOSED, WorldSelectWin::LAMP_CLOSED,
        WorldSelectWin::LAMP_CLOSED, WorldSelectWin::LAMP_BUSY,  WorldSelectWin::LAMP_GOOD,   WorldSelectWin::LAMP_GOOD,
        WorldSelectWin::LAMP_GOOD,   WorldSelectWin::LAMP_NORMAL, WorldSelectWin::LAMP_BUSY,  WorldSelectWin::LAMP_NONE};
    for (uint8_t s = 0; s < 12; ++s)
        EXPECT_EQ(WorldSelectWin::LampOfStatus(s), aeLamps[s]) << int(s);
    EXPECT_EQ(WorldSelectWin::LampOfStatus(255), WorldSelectWin::LAMP_NONE);
}

TEST_F(WorldSelectWinTest, TwoClicksWithinHalfASecondConfirm)
{
    SetWorlds({{1, 6}, {2, 6}, {3, 6}});
    WorldSelectWin* pkWin = Open();
    ASSERT_NE(pkWin, nullptr);
    // Two different buttons within the window: the second is only selected.
    pkWin->Update(10.0f);
    pkWin->OnEvent5(2, 0);
    pkWin->Update(10.2f);
    pkWin->OnEvent5(3, 0);
    EXPECT_EQ(pkWin->GetSelectedWorld(), 2);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(pkWin->GetWorldButton(1)->IsToggled());
    EXPECT_FALSE(pkWin->GetWorldButton(0)->IsToggled());
    // The window runs out 0.5 s after the first click.
    pkWin->Update(10.5f);
    EXPECT_FALSE(pkWin->IsClickPending());
    // The same button twice within 0.5 s confirms: the row is saved.
    pkWin->Update(11.0f);
    pkWin->OnEvent5(4, 0);
    pkWin->Update(11.4f);
    pkWin->OnEvent5(4, 0);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->first, 2);
    EXPECT_EQ(Saved()->second, 0);
    EXPECT_EQ(pkWin->GetSelectedWorld(), 3);
    EXPECT_FALSE(pkWin->IsClickPending());
    // The same button twice, 0.6 s apart: selected, not confirmed.
    os::DeleteFileA(SavedPath().c_str());
    pkWin->Update(20.0f);
    pkWin->OnEvent5(2, 0);
    pkWin->Update(20.6f);
    pkWin->OnEvent5(2, 0);
    EXPECT_FALSE(Saved());
    // The select button confirms at once.
    pkWin->OnEvent5(0, 0);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->first, 0);
}

TEST_F(WorldSelectWinTest, KeysMoveWithinTheFilledRows)
{
    SetWorlds({{1, 6}, {2, 6}, {3, 6}});
    WorldSelectWin* pkWin = Open();
    ASSERT_NE(pkWin, nullptr);
    struct Step
    {
        uint32_t uiKey;
        int32_t iRow;
    };
    // Down with no selection selects row 0; Up on row 0 stays; Down stops at the last filled row.
    // The arrow keys as the keyboard device reports them (its codes of the scan codes).
    const auto uiDown = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_DOWN));
    const auto uiUp = static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_UP));
    EXPECT_EQ(WorldSelectWin::kKeyPadEnter,
              static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(dinput::DIK_NUMPADENTER)));
    const Step kSteps[] = {{uiDown, 0}, {uiUp, 0},   {WorldSelectWin::kKeyPad2, 1},
                           {uiDown, 2}, {uiDown, 2}, {WorldSelectWin::kKeyPad8, 1}};
    float fTime = 1.0f;
    for (const Step& kStep : kSteps)
    {
        Release(kStep.uiKey);
        pkWin->Update(fTime += 0.1f);
        EXPECT_EQ(pkWin->GetSavedRow(), kStep.iRow) << kStep.uiKey;
    }
    EXPECT_EQ(pkWin->GetSelectedWorld(), 2);
    Release(WorldSelectWin::kKeyEnter);
    pkWin->Update(fTime += 0.1f);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->first, 1);
    // Escape clears the choice (the first empty row too) and leaves the list.
    ASSERT_EQ(pkWin->GetFirstEmptyRow(), 3);
    Release(WorldSelectWin::kKeyEscape);
    pkWin->Update(fTime += 0.1f);
    EXPECT_EQ(pkWin->GetSavedRow(), -1);
    EXPECT_EQ(pkWin->GetFirstEmptyRow(), -1);
    EXPECT_FALSE(pkWin->IsClickPending());
}

TEST_F(WorldSelectWinTest, ASavedRowBeyondTheListIsPulledBackAndAnOutOfRangeOneIsRefused)
{
    SetWorlds({{1, 6}, {2, 6}});
    const struct
    {
        int32_t iStored;
        bool bTaken;
        int32_t iShown;
    } kCases[] = {{6, true, 1}, {1, true, 1}, {-1, true, -1}, {8, false, -1}, {-2, false, -1}, {100000, false, -1}};
    for (const auto& kCase : kCases)
    {
        uint8_t aucFile[8] = {};
        std::memcpy(aucFile, &kCase.iStored, 4);
        ASSERT_TRUE(os::WriteWholeFile(SavedPath().c_str(), aucFile, sizeof(aucFile)));
        EXPECT_EQ(Saved().has_value(), kCase.bTaken) << kCase.iStored;
        WorldSelectWin* pkWin = Open();
        ASSERT_NE(pkWin, nullptr);
        EXPECT_EQ(pkWin->GetSavedRow(), kCase.iShown) << kCase.iStored;
        UiWindowManager::Get().DestroyWindow(pkWin->GetExitWindow());
        UiWindowManager::Get().DestroyWindow(pkWin);
    }
}

TEST_F(WorldSelectWinTest, AtlasCellsOfAWorldNumber)
{
    const struct
    {
        uint32_t uiWorld, uiState, uiX, uiY;
    } kCases[] = {{0, 0, 0, 12}, {3, 1, 300, 62}, {5, 2, 100, 262}, {12, 0, 0, 462}, {12, 2, 0, 562}};
    for (const auto& kCase : kCases)
    {
        uint32_t uiX = 0, uiY = 0;
        WorldSelectWin::AtlasCorner(kCase.uiWorld, kCase.uiState, uiX, uiY);
        EXPECT_EQ(uiX, kCase.uiX) << kCase.uiWorld;
        EXPECT_EQ(uiY, kCase.uiY) << kCase.uiWorld;
    }
}

TEST_F(WorldSelectWinTest, TheKeysOfABoxOverTheListAreTheBoxsOwn)
{
    SetWorlds({{1, 6}, {2, 6}});
    WorldSelectWin* pkWin = Open();
    ASSERT_NE(pkWin, nullptr);
    Release(WorldSelectWin::kKeyDown);
    pkWin->Update(1.0f);
    ASSERT_EQ(pkWin->GetSavedRow(), 0);
    // A refusal box over the list: Enter neither confirms the world again nor saves the row.
    MessageWin* pkBox = ShowMessageWin(1, "%s", "refused");
    ASSERT_NE(pkBox, nullptr);
    ASSERT_EQ(UiWindowManager::Get().GetCurrentModal(), pkBox);
    Release(WorldSelectWin::kKeyEnter);
    pkWin->Update(1.2f);
    EXPECT_FALSE(Saved());
    // Escape goes down while the box is shown; the box answers and closes; its release does not
    // leave the list (the choice stays).
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyDown(WorldSelectWin::kKeyEscape);
    pkWin->Update(1.3f);
    pkBox->TakeResult(MessageWin::RESULT_FIRST);
    UiWindowManager::Get().ProcessEvents();
    ASSERT_EQ(UiWindowManager::Get().GetCurrentModal(), nullptr);
    m_spKeyboard->SaveState();
    m_spKeyboard->KeyUp(WorldSelectWin::kKeyEscape);
    pkWin->Update(1.4f);
    EXPECT_EQ(pkWin->GetSavedRow(), 0);
    // A fresh Enter with no box confirms the choice.
    Release(WorldSelectWin::kKeyEnter);
    pkWin->Update(1.5f);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->first, 0);
}
