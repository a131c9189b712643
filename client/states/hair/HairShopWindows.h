#pragma once
// The three windows of the hair shop state, each built from a UI scene file of the menu folder and
// owned by the window manager while the state is entered (the state makes them by class name
// through the game window registry and destroys them when it leaves):
// - CHairShopOkCancelWin ("shop\ShopPanel.nif"): the explanatory text and the buy, leave and
//   revert buttons. A buy press locks the buy button for a second, so that one click cannot
//   confirm twice.
// - HairShopViewCtrlWin ("CharCreate\CreatCharTurnButton.nif"): two buttons that start and stop
//   the preview's turning to the left or the right.
// - HairShopWin ("shop\HairShopWin.nif"): what to change (hair, face, gender), the offered styles
//   of a grade range in a list, and a grid of 25 hair colour buttons of a grade range. Its clicks
//   pass one click filter shared by every style window of the program: a click less than 500 ms
//   after the click that set the filter is dropped.
// A missing scene file, interface texture or required node makes a window's build fail (the
// factory then releases it). Times are the system timer's milliseconds (SetHairShopClock replaces
// it in tests). Main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class CHairShopFrameWork;
class ListRowBut;
class PgWinBut;
class SlideListWin;
class UiLabel;

// The milliseconds clock of the hair shop windows (null: the system timer).
using HairShopClock = uint32_t (*)();
void SetHairShopClock(HairShopClock pfnClock);
// Clears the style windows' shared click filter (tests; the program never clears it but by a
// handled click).
void ResetHairShopClickFilter();

// A 32 x 32 icon button showing one hair colour; a click notifies the parent with the button's
// command and the colour.
class HairColorBut final : public ItemSlotButton
{
public:
    static constexpr uint8_t kNoColor = 255;
    static constexpr uint32_t kIconSize = 32;

    ~HairColorBut() override;
    // A 32 x 32 item button at (x, y) under the parent, without colour.
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);
    // A colour with a HairColorInfo row shows its cell of the "HairColor" icon sheet and takes
    // clicks; any other is hidden and disabled. The colour is kept in both cases.
    void SetColor(uint8_t ucColor);
    uint8_t GetColor() const { return m_ucColor; }
    // Notifies the parent {command, colour} unless the button has no colour.
    void OnClick() override;
    // The colour's name as the tooltip text (when it has a row), then the tooltip shown.
    void ShowTooltip() override;

private:
    using ItemSlotButton::Create;
    uint8_t m_ucColor = kNoColor;
};

HairColorBut* CreateHairColorBut(int32_t iX, int32_t iY, PgWin* pkParent, uintptr_t uiCommand);

class CHairShopOkCancelWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_BUY = 0,
        CMD_LEAVE = 1,
        CMD_REVERT = 2,
    };
    static constexpr uint32_t kTextExplanation = 0x8097C8D5u;
    static constexpr uint32_t kBuyLockMs = 1000;

    ~CHairShopOkCancelWin() override;
    bool Build(CHairShopFrameWork* pkOwner);
    // The panel's x on a screen of the width: -64 at 1024, -274 at 800, else 0.
    static int32_t PlaceX(uint32_t uiScreenWidth);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Releases the buy lock (and enables the buy button) once more than a second has passed.
    void Update(float fTime) override;

    UiLabel* GetText() const { return m_pkText; }
    PgWinBut* GetButton(Command eCommand) const { return m_apkButtons[eCommand]; }
    bool IsBuyLocked() const { return m_bBuyLocked; }

private:
    CHairShopFrameWork* m_pkOwner = nullptr;
    UiLabel* m_pkText = nullptr;
    std::array<PgWinBut*, 3> m_apkButtons{};
    std::array<UiLabel*, 3> m_apkLabels{};
    bool m_bBuyLocked = false;
    uint32_t m_uiBuyLockMs = 0;
};

class HairShopViewCtrlWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_TURN_LEFT = 0,
        CMD_TURN_RIGHT = 1,
    };

    ~HairShopViewCtrlWin() override;
    bool Build(CHairShopFrameWork* pkOwner);
    // Either button toggles the preview's turning, in its direction.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinBut* GetLeftButton() const { return m_pkLeft; }
    PgWinBut* GetRightButton() const { return m_pkRight; }

private:
    CHairShopFrameWork* m_pkOwner = nullptr;
    PgWinBut* m_pkLeft = nullptr;
    PgWinBut* m_pkRight = nullptr;
};

class HairShopWin final : public PgWinFrame
{
public:
    enum Command : uintptr_t
    {
        CMD_TOPIC_HAIR = 0,
        CMD_TOPIC_FACE = 1,
        CMD_TOPIC_GENDER = 2,
        CMD_GRADE_TAB0 = 3,
        CMD_GRADE_TAB1 = 4,
        CMD_GRADE_TAB2 = 5,
        CMD_CLOSE = 7,
        CMD_COLOR_TAB0 = 8,
        CMD_COLOR_TAB1 = 9,
        CMD_COLOR_TAB2 = 10,
        CMD_COLOR = 12,
        CMD_STYLE_ROW = 13,
    };
    enum Topic : uint8_t
    {
        TOPIC_NONE = 0,
        TOPIC_HAIR = 1,
        TOPIC_FACE = 2,
        TOPIC_GENDER = 3,
        TOPIC_NO_CHANGE = 255,
    };
    static constexpr uint32_t kColorButtonCount = 25;
    static constexpr uint32_t kTabCount = 3;
    static constexpr uint32_t kClickFilterMs = 500;
    // The gender rows: the male row carries bit 1, the female row bit 0.
    static constexpr uint32_t kTextMaleRow = 0x42527D6Fu;
    static constexpr uint32_t kTextFemaleRow = 0x9A937C7Du;

    ~HairShopWin() override;
    bool Build(CHairShopFrameWork* pkOwner);
    // The click filter, then the command (topics, tabs, close, colours, the chosen style row).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // A pending topic becomes the current one and the controls follow it.
    void Update(float fTime) override;

    // Selects the grade tab (0-2) and fills the style list for the current topic.
    void ChooseGradeTab(uint32_t uiTab);
    // Selects the colour tab (0-2) and fills the colour buttons from its grade range.
    void ChooseColorTab(uint32_t uiTab);

    uint8_t GetTopic() const { return m_ucTopic; }
    uint8_t GetPendingTopic() const { return m_ucPendingTopic; }
    PgWinBut* GetTopicButton(uint32_t uiTopic) const { return uiTopic < kTabCount ? m_apkTopics[uiTopic] : nullptr; }
    ListRowBut* GetGradeTab(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkGradeTabs[uiTab] : nullptr; }
    ListRowBut* GetColorTab(uint32_t uiTab) const { return uiTab < kTabCount ? m_apkColorTabs[uiTab] : nullptr; }
    PgWinBut* GetCloseButton() const { return m_pkClose; }
    HairColorBut* GetColorButton(uint32_t uiIndex) const
    {
        return uiIndex < kColorButtonCount ? m_apkColors[uiIndex] : nullptr;
    }
    SlideListWin* GetStyleList() const { return m_pkList; }

private:
    // The grade range of a tab (the same for the grade and the colour tabs).
    static void GradeRange(uint32_t uiTab, uint8_t& rucLow, uint8_t& rucHigh);
    void FillStyleList(uint32_t uiTab);

    CHairShopFrameWork* m_pkOwner = nullptr;
    std::array<PgWinBut*, kTabCount> m_apkTopics{};
    PgWinBut* m_pkClose = nullptr;
    // The fourth tab place of each row stays empty.
    std::array<ListRowBut*, kTabCount + 1> m_apkGradeTabs{};
    std::array<ListRowBut*, kTabCount + 1> m_apkColorTabs{};
    uint8_t m_ucTopic = TOPIC_NONE;
    uint8_t m_ucPendingTopic = TOPIC_NO_CHANGE;
    std::array<HairColorBut*, kColorButtonCount> m_apkColors{};
    SlideListWin* m_pkList = nullptr;
};

CHairShopOkCancelWin* CreateHairShopOkCancelWin(CHairShopFrameWork* pkOwner);
HairShopViewCtrlWin* CreateHairShopViewCtrlWin(CHairShopFrameWork* pkOwner);
HairShopWin* CreateHairShopWin(CHairShopFrameWork* pkOwner);

// Registers the three windows' factories under their class names ("CHairShopOkCancelWin",
// "HairShopViewCtrlWin", "HairShopWin"); each makes its window only for a hair shop state owner.
void RegisterHairShopWindows();
