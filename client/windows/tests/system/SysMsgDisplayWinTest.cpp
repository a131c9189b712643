// The system message window built from its own scene: its four lists of 100 lines, its lock,
// scroll and filter buttons, its two-entry filter menu, its place at the screen's right edge and
// 0.8 of its height; the filter menu's choices change list 0's filter and store it whole; a scene
// without the message area builds nothing.
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/SysMsgDisplayWin.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/WindowTestSupport.h"

namespace sysmsgwin
{
class SysMsgWinTest : public WindowTest
{
protected:
    SysMsgDisplayWin* Make() { return CreateSysMsgDisplayWin(&m_kSink, &m_kOwner); }
    PgEventSink m_kSink;
};

TEST_F(SysMsgWinTest, BuildsItsListsButtonsAndFilterMenuAtTheRightEdge)
{
    SysMsgDisplayWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr) << "built from its sample scene";
    EXPECT_STREQ(pkWin->GetName(), "SysMsgDisplayWin");
    for (uint32_t i = 0; i < ChatDisplayWin::kListCount; ++i)
    {
        ASSERT_NE(pkWin->GetList(i), nullptr);
        EXPECT_EQ(pkWin->GetList(i)->GetCapacity(), 100);
    }
    EXPECT_EQ(pkWin->GetCurrentList(), pkWin->GetList(0));
    ASSERT_NE(pkWin->GetLockToggle(), nullptr);
    EXPECT_EQ(pkWin->GetLockToggle()->GetCommandId(), 19u);
    ASSERT_NE(pkWin->GetScrollUpButton(), nullptr);
    EXPECT_EQ(pkWin->GetScrollUpButton()->GetCommandId(), 0u);
    ASSERT_NE(pkWin->GetFilterMenu(), nullptr);
    EXPECT_EQ(pkWin->GetFilterMenu()->GetEntryCount(), 2u);
    EXPECT_FALSE(pkWin->StaysVisible());
    EXPECT_EQ(pkWin->GetChannelButton(), nullptr) << "no channel button, command panel or input";
    EXPECT_EQ(pkWin->GetInput(), nullptr);
    const UiWindowManager& kUi = UiWindowManager::Get();
    UiExtent kBounds;
    pkWin->GetBoundsWithChildren(kBounds);
    EXPECT_EQ(pkWin->GetX() + kBounds.m_iRight, static_cast<int32_t>(kUi.GetScreenWidth()));
    EXPECT_EQ(pkWin->GetY(), static_cast<int32_t>(0.8f * static_cast<float>(kUi.GetScreenHeight())));
}

TEST_F(SysMsgWinTest, FilterChoicesChangeListZeroAndStoreTheWholeFilter)
{
    SysMsgDisplayWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    // The saved filter with 128 added, as the in-game state sets it.
    pkWin->SetFilterMask(0x80 | 0x100 | 0x4);
    const struct
    {
        uint32_t uiEntry;
        uint32_t uiTicked;
        uint32_t uiMask;
    } akSteps[] = {{24, 0, 0x84}, {24, 1, 0x184}, {23, 0, 0x180}, {23, 1, 0x184}, {30, 0, 0x184}};
    for (const auto& kStep : akSteps)
    {
        PopupChoice kChoice{kStep.uiEntry, kStep.uiTicked, 0};
        pkWin->OnEvent(PopupMenuEntry::kChoiceKind, reinterpret_cast<uintptr_t>(&kChoice), pkWin->GetFilterMenu());
        EXPECT_EQ(pkWin->GetList(0)->m_uiFilterMask, kStep.uiMask) << kStep.uiEntry << "/" << kStep.uiTicked;
        EXPECT_EQ(m_kOwner.m_kStoredFilters[SysMsgDisplayWin::kFilterSlot], kStep.uiMask);
    }
    EXPECT_EQ(pkWin->GetList(1)->m_uiFilterMask, 0xFFFFFFFFu) << "only list 0 filters";
}

TEST_F(SysMsgWinTest, ASceneWithoutTheMessageAreaBuildsNothing)
{
    UiSceneWriter kCut;
    AddSystemMessageSceneNodes(kCut);
    ASSERT_TRUE(kCut.Remove("ChaBox"));
    ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/SystemMessage.nif"));
    EXPECT_EQ(Make(), nullptr);
}
// The message lines are in font 1, whose line height sets the panel's height limits; the chat
// window's lists keep font 0. Without font 1 nothing is built.
uint32_t FontOneTall(uint32_t uiFont) { return uiFont == 1 ? 20u : 12u; }
uint32_t NoFontOne(uint32_t uiFont) { return uiFont == 1 ? 0u : 12u; }

TEST_F(SysMsgWinTest, TheMessageLinesAreInFontOneAndItsLineHeightLimitsThePanel)
{
    SetUiTextMeasurer(&windowtest::Measure, &windowtest::Fit, &FontOneTall);
    SysMsgDisplayWin* pkWin = Make();
    ASSERT_NE(pkWin, nullptr);
    for (uint32_t i = 0; i < ChatDisplayWin::kListCount; ++i)
        EXPECT_EQ(pkWin->GetList(i)->GetFont(), SysMsgDisplayWin::kSysMsgFont) << i;
    PgWinSizableFrame* pkPanel = pkWin->GetBackground();
    ASSERT_NE(pkPanel, nullptr);
    EXPECT_EQ(pkPanel->GetMinHeight(), 4 * 20 + 8);
    EXPECT_EQ(pkPanel->GetMaxHeight(), 40 * 20 + 88);

    SetUiTextMeasurer(&windowtest::Measure, &windowtest::Fit, &NoFontOne);
    EXPECT_EQ(Make(), nullptr) << "font 1 missing";
    SetUiTextMeasurer(&windowtest::Measure, &windowtest::Fit, &windowtest::Height);
}
}  // namespace sysmsgwin
