// The build of the tabbed chat window from "Game\Chatting.nif".
#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Builds the five-tab chat window from its scene: frame, panel and lists first, then the command
// column with the spam controls, the tab buttons, the menus, and last the scroll column with the
// whisper-name and message inputs. CreateChatDisplayWin2 runs BuildWindow, which passes one
// ChatSceneBuild from step to step. Many controls hang on container columns, so the column's
// position is passed along when they are made. The order matters: BuildSpamControls writes into
// the general list and attaches its controls to the command column. A missing frame, panel or
// input frame ends the build with false.
constexpr uint32_t kTabLabelKeys[ChatDisplayWin2::kTabCount] = {0xF54E1743, 0xF605CB45, 0xEEFCDF27, 0x86A3E3E4,
                                                                0xEF05252B};
// Tab button n (1..5) is tab n for 1..4 and the general tab for 5.
constexpr uint32_t kTabOfButton[ChatDisplayWin2::kTabCount] = {1, 2, 3, 4, 0};

}  // namespace

// Needs m_pkCommandColumn and the lists to exist already. Missing controls are tolerated, so the
// result is true in every case and BuildWindow does not look at it.
bool ChatDisplayWin2::BuildSpamControls(const ChatSceneBuild& kScene, int32_t iCX, int32_t iCY)
{
    m_pkSpamButton = kScene.Button(28, "SpamBlockNor", "SpamBlockClick", "SpamBlockOver", m_pkCommandColumn, iCX, iCY);
    m_pkSpamPanel = kScene.Image("SpamBlockPanel", m_pkCommandColumn, iCX, iCY);
    if (m_pkSpamPanel != nullptr)
    {
        AttachChatMaterial(m_pkSpamPanel, m_spControlMaterial.get());
        m_pkSpamPanel->SetEnabled(false);
    }
    UiNodeImage kThumb;
    // Without the thumb image no slider is created, and SpamThresholdPercent then works from its
    // fixed fallback position.
    if (BuildUiNodeImage(kScene.m_spScene.get(), "SpamMovingPoint", kScene.m_pkTexture, kThumb))
    {
        m_pkSpamSlider = CreateSlideBar(kScene.m_spScene.get(), "SpamBlockSlideBar", "SpamBlockLow", "SpamBlockHigh",
                                        kThumb.m_spImage.get(), 0, m_pkCommandColumn);
        if (m_pkSpamSlider != nullptr)
        {
            // The other controls get iCX and iCY through kScene. The slider is created without
            // them, so the scene origin and the column's position are taken off by hand here.
            m_pkSpamSlider->SetPosition(-kScene.m_iOriginX - iCX, -kScene.m_iOriginY - iCY);
            m_pkSpamSlider->m_uiCommandId = 29;
            m_pkSpamSlider->SetRange(11);
            // Position 9 stands for a threshold of 100 - 5 * 9 = 55 percent, the same value
            // SpamThresholdPercent gives when there is no slider.
            m_pkSpamSlider->SetPos(9);
            AttachChatMaterial(m_pkSpamSlider, m_spControlMaterial.get());
            // The marker's tooltip shows the slider position.
            m_spSpamMarker = m_pkSpamSlider->GetThumb();
            if (m_spSpamMarker)
            {
                m_spSpamMarker->SetTooltipText("0");
                m_spSpamMarker->SetTooltipWindow(GetSharedUiTooltip());
            }
        }
    }
    m_pkSpamLevelCaption = kScene.TextAt("SpamFiltering", GetText2ByHash(0x26544341), 4, m_pkCommandColumn, iCX, iCY);
    AttachChatMaterial(m_pkSpamLevelCaption, m_spFrameMaterial.get());
    m_pkSpamCheck = kScene.Toggle(30, "SpamOnOffNor", "SpamOnOffClick", m_pkCommandColumn, iCX, iCY);
    m_pkSpamCheckCaption = kScene.TextAt("SpamOnOff", GetText2ByHash(0x294D858C), 4, m_pkCommandColumn, iCX, iCY);
    m_pkShowFiltered = kScene.Toggle(27, "SpamViewNor", "SpamViewClick", m_pkCommandColumn, iCX, iCY);
    m_pkShowFilteredCaption = kScene.TextAt("SpamView", GetText2ByHash(0x6D8EA7D6), 4, m_pkCommandColumn, iCX, iCY);
    if (m_pkSpamCheck != nullptr)
        m_pkSpamCheck->SetToggle(true);
    if (m_pkShowFiltered != nullptr)
        m_pkShowFiltered->SetToggle(false);
    // The casts give the braced list one element type, without which the loop does not compile.
    // These are the same seven controls that ShowSpamPanel switches; they are hidden directly here
    // because ShowSpamPanel(false) would also send the settings to the owner.
    for (PgWin* pkWin : {m_pkSpamPanel, static_cast<PgWin*>(m_pkSpamSlider), static_cast<PgWin*>(m_pkSpamLevelCaption),
                         static_cast<PgWin*>(m_pkSpamCheck), static_cast<PgWin*>(m_pkSpamCheckCaption),
                         static_cast<PgWin*>(m_pkShowFiltered), static_cast<PgWin*>(m_pkShowFilteredCaption)})
        if (pkWin != nullptr)
            pkWin->SetVisible(false);
    // The general list follows the toggles; the threshold follows the slider.
    if (m_apkLists[TAB_GENERAL] != nullptr)
    {
        // The condition groups as (toggle exists and is on) ? 1 : 0, so a missing check toggle
        // leaves the filter off for this list. With both toggles present the list starts with
        // checking on and hidden lines not shown.
        m_apkLists[TAB_GENERAL]->m_ucSpamCheck = m_pkSpamCheck != nullptr && m_pkSpamCheck->IsToggled() ? 1 : 0;
        m_apkLists[TAB_GENERAL]->m_ucShowHidden = m_pkShowFiltered != nullptr && m_pkShowFiltered->IsToggled() ? 1 : 0;
    }
    // Reads the slider and writes the same value back: position 9 gives 55, and (100 - 55) / 5
    // gives 9 again. The useful effect is the marker's tooltip, which changes from the placeholder
    // "0" to "9".
    SetSpamThreshold(SpamThresholdPercent());
    return true;
}

bool ChatDisplayWin2::BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    m_pkOwner = pkOwner;
    ChatSceneBuild kScene;
    // Fills kScene, which the later steps read, so it has to come first.
    if (!BuildFrame(kScene, "Panel", pkListener, "ChatDisplayWin2"))
        return false;
    SetMovable(false);
    SetTooltipText(GetTextByHash(0xA1ACEDF7));
    SetTooltipWindow(GetSharedUiTooltip());

    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    int32_t iBoxW = 0;
    int32_t iBoxH = 0;
    // The box values written here place the command and scroll columns and give the input width
    // difference at the end.
    if (!BuildPanelAndLists(kScene, 400, true, iBoxX, iBoxY, iBoxW, iBoxH))
        return false;
    for (ChatLineListWin* pkList : Lists())
    {
        // The capacity also bounds the spam test, since IsNotSpam walks the slots from 0 up to it.
        pkList->SetCapacity(kListCapacity);
        pkList->m_uiHiddenCategory = 0x6000;
    }

    // The column starts one box width left of the window's right edge. The same x goes to the
    // controls created on it, and the scroll column uses it again further down.
    const int32_t iCommandX = GetWidth() - iBoxW;
    m_pkCommandColumn = CreateContainerWin(iCommandX, 0, 1, 1, this);
    m_pkFilterButton =
        kScene.Button(8, "FillterNor", "FillterClick", "FillterOver", m_pkCommandColumn, iCommandX, 0);
    if (m_pkFilterButton != nullptr)
    {
        m_pkFilterButton->SetTooltipText(GetTextByHash(0xF6FF2527));
        m_pkFilterButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    // Has to follow both the lists and the command column, because it uses them.
    BuildSpamControls(kScene, iCommandX, 0);

    char acName[40];
    for (uint32_t n = 0; n < kTabCount; ++n)
    {
        std::snprintf(acName, sizeof(acName), "Tab%02u", n + 1);
        // n counts buttons in scene order while uiTab indexes the member arrays. "Tab01" has n =
        // 0, command id 20 and tab 1; "Tab05" has n = 4, command id 24 and tab 0, the general one.
        const uint32_t uiTab = kTabOfButton[n];
        PgWinBut* pkTab = kScene.Button(20 + n, acName, nullptr, nullptr, this, 0, 0);
        m_apkTabButtons[uiTab] = pkTab;
        if (pkTab == nullptr)
            continue;
        PgWinText* pkCaption =
            CreateTextControl(10, 2, static_cast<uint32_t>(std::max(pkTab->GetWidth() - 10, 0)),
                              static_cast<uint32_t>(std::max(pkTab->GetHeight() - 2, 0)), FindUiFont(0), pkTab,
                              nullptr, 0);
        m_apkTabCaptions[uiTab] = pkCaption;
        if (pkCaption == nullptr)
            continue;
        pkCaption->SetAlign(5);
        // The label keys are in button order, so this is indexed with n and not with uiTab.
        pkCaption->SetText(GetTextByHash(kTabLabelKeys[n]));
        pkCaption->SetEnabled(false);
        AttachChatMaterial(pkCaption, m_spFrameMaterial.get());
        // The general caption gets its own colour because that tab is the current one when the
        // build ends.
        if (uiTab == TAB_GENERAL)
            pkCaption->SetColorBytes(255, 255, 0, 255);
        else
            pkCaption->SetColorBytes(155, 155, 155, 255);
    }

    if (!BuildCommandPanel(kScene, iCommandX))
        return false;
    if (m_pkCommandToggle != nullptr)
    {
        m_pkCommandToggle->SetTooltipText(GetTextByHash(0x9AE3BFC8));
        m_pkCommandToggle->SetTooltipWindow(GetSharedUiTooltip());
    }
    char acTip[kTextBytes];
    std::snprintf(acTip, sizeof(acTip), "/r (%s)", GetTextByHash(0x95876FE6));
    std::vector<CommandText> kCommands = SharedCommandTexts(acTip);
    std::snprintf(acTip, sizeof(acTip), "/a (%s)", GetTextByHash(0x95876FE6));
    // Uses the same text key as the caption of "Tab04".
    kCommands.push_back({0x86A3E3E4, "/a", acTip, true, true});
    BuildCommandButtons(kScene, iCommandX, kCommands);
    m_pkLock = kScene.Toggle(25, "UnlockNor", "lockNor", m_pkCommandColumn, iCommandX, 0);
    AttachChatMaterial(m_pkLock, m_spControlMaterial.get());

    // The columns start where the panel's layout keeps them (scroll and filter columns at the
    // panel's height), so that a layout pass leaves every control at its place in the scene.
    m_pkFilterColumn = CreateContainerWin(GetWidth(), iBoxH, 1, 1, this);
    // The loop variable is a reference to the pointer, so each new menu is stored in the member
    // array. A menu that could not be created is harmless to the entry calls, which return false
    // on null.
    for (StackPanelWin*& rpkMenu : m_apkFilterMenus)
    {
        rpkMenu = CreateChatMenu(this);
        AddChatCheckEntry(rpkMenu, GetTextByHash(0xEF05252B), 17);
        AddChatCheckEntry(rpkMenu, GetTextByHash(0xF54E1743), 18);
        AddChatCheckEntry(rpkMenu, GetTextByHash(0xF605CB45), 19);
        AddChatCheckEntry(rpkMenu, GetTextByHash(0xEEFCDF27), 20);
        // Id 22 is added before 21, so the order of the entries is not the order of their ids.
        AddChatCheckEntry(rpkMenu, GetTextByHash(0xEE4B1720), 22);
        AddChatCheckEntry(rpkMenu, GetTextByHash(0x253B184C), 21);
        if (rpkMenu != nullptr)
        {
            rpkMenu->Layout(0);
            rpkMenu->SetVisible(false);
        }
    }
    m_pkEmoteMenu = CreateChatMenu(this);
    FillEmoteMenu(m_pkEmoteMenu);

    const int32_t iScrollX = GetWidth() - iBoxW;
    const int32_t iScrollY = iBoxH;
    m_pkScrollColumn = CreateContainerWin(iScrollX, iScrollY, 1, 1, this);
    m_pkBlockList =
        kScene.Button(26, "ChatBlockNor", "ChatBlockClick", "ChatBlockOver", m_pkScrollColumn, iScrollX, iScrollY);
    AttachChatMaterial(m_pkBlockList, m_spControlMaterial.get());
    BuildScrollColumn(kScene, iScrollX, iScrollY);

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    m_pkWhisperNamePanel = BuildInputFrame(kScene, "CharNameEdit", iScrollX, iScrollY, iX, iY, iW, iH);
    if (m_pkWhisperNamePanel == nullptr)
        return false;
    // iX is overwritten by the second BuildInputFrame call, so the name box's x has to be kept
    // now.
    const int32_t iNameX = iX;
    m_pkWhisperName = CreateEditBox(iX + 3, iY + 3, static_cast<uint32_t>(iW), static_cast<uint32_t>(iH),
                                    m_pkScrollColumn, 0x50000000u, 16, 1 | 2, false, 0, false);
    if (m_pkWhisperName != nullptr)
        m_pkWhisperName->SetVisible(false);

    // Reuses the four variables. From here on they describe the message box, no longer the name
    // box.
    m_pkInputPanel = BuildInputFrame(kScene, "ChaMsgView", iScrollX, iScrollY, iX, iY, iW, iH);
    if (m_pkInputPanel == nullptr)
        return false;
    m_iInputX = iX;
    // On the whisper tab the input line moves right past the whisper-name box.
    m_iWhisperInputX = iNameX + (m_pkWhisperNamePanel->GetWidth());
    m_pkRecentButton =
        kScene.Button(3, "DownNor01", "DownClick01", "DownOver01", m_pkScrollColumn, iScrollX, iScrollY);
    if (m_pkRecentButton != nullptr)
    {
        m_pkRecentButton->SetTooltipText(GetTextByHash(0xA8A1608F));
        m_pkRecentButton->SetTooltipWindow(GetSharedUiTooltip());
        m_pkRecentButton->SetVisible(false);
        // When the button exists, its right edge replaces the value taken from the name panel. A
        // button at x 120 that is 16 wide puts the whisper input at 136.
        m_iWhisperInputX = m_pkRecentButton->GetX() + m_pkRecentButton->GetWidth();
    }
    m_pkInput = CreateEditBox(iX + 4, iY + 2, static_cast<uint32_t>(std::max(iW - 4, 0)),
                              static_cast<uint32_t>(std::max(iH - 1, 0)), m_pkScrollColumn, 0x50000000u, 128, 1 | 4,
                              true, 0, false);
    if (m_pkInput != nullptr)
    {
        m_pkInput->SetImeNativeMode(2);
        m_pkInput->SetEnabled(false);
    }
    BuildImeMarks(kScene, iScrollX, iScrollY);

    // iW is the message box's width here. A box 400 wide with an input 340 wide gives a difference
    // of 60.
    m_iInputWidthDifference = iBoxW - iW;
    // Hides the lists first so that just the general one is visible afterwards. The tab number,
    // the current list and the visible list have to agree.
    for (ChatLineListWin* pkList : Lists())
        pkList->SetVisible(false);
    m_uiCurrentTab = TAB_GENERAL;
    m_pkCurrentList = m_apkLists[TAB_GENERAL];
    m_pkCurrentList->SetVisible(true);
    return true;
}

ChatDisplayWin2* CreateChatDisplayWin2(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    // The lambda holds both arguments by reference, so it may only run before this function
    // returns.
    return CreateBuiltWindow<ChatDisplayWin2>(
        [&](ChatDisplayWin2& kWin) { return kWin.BuildWindow(pkListener, pkOwner); });
}
