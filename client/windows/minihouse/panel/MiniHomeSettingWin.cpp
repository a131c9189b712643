// The house settings tab: the owner edits the house name, the visitor maximum, the password with
// its switch, the second switch and the greeting; a visitor sees them locked. Saving is the
// in-game state's (message 189 after the confirmation), which compares every field with the
// house's information and sends what changed.
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameWindow.h"

#include <cstdlib>
#include <string>

namespace
{
// SetValues copies the house's settings into the edit boxes and the two switches, and ReadValues
// collects them again for saving. Switch 0 decides about the password: its flag drives the check
// mark, whether the password box can be seen and whether ReadValues returns the text at all, so
// SetPassword and SetSwitch change these together. Opening locks the controls for anyone but the
// owner and closing unlocks them again. Clicks and Escape end in messages to the game; nothing is
// sent to the server from here.
constexpr uint32_t kSetTitleKey = 3739758349u;
constexpr uint32_t kSetNameLabelKey = 572028541u;
constexpr uint32_t kSetLabelKeys2[3] = {2645489377u, 2126560226u, 3931519791u};
constexpr uint32_t kSetLabelKeys[2] = {2817978084u, 2543369137u};
constexpr uint32_t kSetSwitchLabelKey = 1918865787u;
constexpr uint32_t kSetOkKey = 1331644831u;
constexpr uint32_t kSetAskKey = 2207287726u;
// OnEvent5 takes commands 0 to 5 as tab numbers, so the window's own commands have to stay above
// them.
constexpr uintptr_t kSetCmdOk = 7;
constexpr uintptr_t kSetCmdPasswordSwitch = 8;
constexpr uintptr_t kSetCmdSecondSwitch = 9;
constexpr uintptr_t kSetCmdClose = 10;
constexpr uintptr_t kSetMsgSave = 189;
constexpr uintptr_t kSetMsgPassword = 211;
constexpr uintptr_t kSetMsgMinimise = 212;
// The limits handed to the edit boxes. The 2 for visitors belongs to the box like the other three;
// no code here compares it with the visitor number itself.
constexpr int32_t kSetNameMax = 20;
constexpr int32_t kSetVisitorsMax = 2;
constexpr int32_t kSetPasswordMax = 8;
constexpr int32_t kSetGreetingMax = 100;

// Never returns null: a missing box or a null text reads as an empty string, so callers may look
// at the first character or convert the text without a test of their own.
const char* EditText(EditBoxWin* pkEdit)
{
    const char* pcText = pkEdit != nullptr ? pkEdit->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}
}  // namespace

bool MiniHomeSetting::LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // The scene's root frame is named like the information window's; this window keeps its own
    // name so that the two are never taken for each other.
    if (!house_panel::Begin(kBuild, *this, "Game\\MiniHomeSetting.nif", "MiniHomeSetting", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03", "Panel04"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    if (house_panel::Title(kBuild, GetText2ByHash(kSetTitleKey)) == nullptr)
        return false;
    // The edit boxes' rectangles before the fields' images take their nodes over.
    const house_panel::NodeBox kNameBox = house_panel::BoxOf(kBuild, "TextField01");
    const house_panel::NodeBox kVisitorsBox = house_panel::BoxOf(kBuild, "TextField04");
    const house_panel::NodeBox kPasswordBox = house_panel::BoxOf(kBuild, "TextField03");
    const house_panel::NodeBox kGreetingBox = house_panel::BoxOf(kBuild, "TextField06");
    for (const char* pcField : {"TextField01", "TextField04", "TextField06"})
        if (PgWinImage* pkField = kBuild.Image(pcField, kGameWinTexture))
            pkField->SetEnabled(false);
    if (PgWinImage* pkField = kBuild.Image("TextField03", kGameWinTexture))
    {
        // Only the image moves, one to the left and two up; the password box keeps the rectangle
        // read from the node before this.
        pkField->SetPosition(pkField->GetX() - 1, pkField->GetY() - 2);
        pkField->SetEnabled(false);
    }
    m_apkEdits[kName] = house_panel::EditAt(this, kNameBox, kEditStyleSingleLine, kSetNameMax);
    m_apkEdits[kMaxVisitors] = house_panel::EditAt(this, kVisitorsBox, kEditStyleDigits, kSetVisitorsMax);
    m_apkEdits[kPasswordEdit] = house_panel::EditAt(this, kPasswordBox, kEditStylePassword, kSetPasswordMax);
    m_apkEdits[kGreeting] = house_panel::EditAt(this, kGreetingBox, kEditStyleMultiLine, kSetGreetingMax);
    house_panel::Label(kBuild, "Text01", GetText2ByHash(kSetNameLabelKey));
    const char* apcLabels2[3] = {"Text02", "Text04", "Text05"};
    for (uint32_t i = 0; i < 3; ++i)
        house_panel::Label(kBuild, apcLabels2[i], GetText2ByHash(kSetLabelKeys2[i]));
    house_panel::Label(kBuild, "Text03", GetTextByHash(kSetLabelKeys[0]));
    house_panel::Label(kBuild, "Text06", GetTextByHash(kSetLabelKeys[1]));
    house_panel::Label(kBuild, "Text02_1", GetText2ByHash(kSetSwitchLabelKey));
    house_panel::Label(kBuild, "Text05_1", GetText2ByHash(kSetSwitchLabelKey));
    m_pkOk = house_panel::Captioned(kBuild, kSetCmdOk, "OKBtnNor", "OKBTNClick", "OKBtnOver", GetTextByHash(kSetOkKey),
                                    &m_pkOkText);
    // Index 0 is the password switch and index 1 the second one, in m_apkSwitches,
    // m_apkSwitchMarks and m_abSwitch alike.
    m_apkSwitches[0] = kBuild.ButtonFromNodes(kSetCmdPasswordSwitch, {"Text02Nor", "Text02Click"});
    m_apkSwitches[1] = kBuild.ButtonFromNodes(kSetCmdSecondSwitch, {"Text05Nor", "Text05Click"});
    for (uint32_t i = 0; i < 2; ++i)
    {
        // The check mark over the switch, shown while it is checked.
        m_apkSwitchMarks[i] = CreateButtonCaption(m_apkSwitches[i], "V");
        ShowSwitch(i);
    }
    m_kTabs.Build(kBuild, 0);
    kBuild.Button(kSetCmdClose, "Cls");
    // The password box starts in step with its switch, so it is not shown while the switch is off.
    house_panel::Show(m_apkEdits[kPasswordEdit], m_abSwitch[0]);
    kBuild.Place(1.0f, 0.43f);
    SetMovable(false);
    return true;
}

void MiniHomeSetting::ShowSwitch(uint32_t uiIndex)
{
    if (uiIndex < 2 && m_apkSwitchMarks[uiIndex] != nullptr)
        m_apkSwitchMarks[uiIndex]->SetVisible(m_abSwitch[uiIndex]);
}

void MiniHomeSetting::SetValues(const HouseSettingsValues& kValues)
{
    if (m_apkEdits[kName] != nullptr)
        m_apkEdits[kName]->SetText(kValues.kName.c_str());
    if (m_apkEdits[kGreeting] != nullptr)
        m_apkEdits[kGreeting]->SetText(kValues.kGreeting.c_str());
    // Any non-zero value counts as checked.
    m_abSwitch[1] = kValues.ucSecondSwitch != 0;
    ShowSwitch(1);
    // The values carry no flag for the password switch; SetPassword derives it from whether the
    // text is empty.
    SetPassword(kValues.kPassword.c_str());
    if (m_apkEdits[kMaxVisitors] != nullptr)
        m_apkEdits[kMaxVisitors]->SetText(std::to_string(kValues.iMaxVisitors).c_str());
}

// A null or empty text means no password: the box is emptied, switch 0 goes off and the box is
// disabled and hidden. Any other text turns the switch on and shows the box.
void MiniHomeSetting::SetPassword(const char* pcText)
{
    EditBoxWin* pkEdit = m_apkEdits[kPasswordEdit];
    const bool bSet = pcText != nullptr && pcText[0] != '\0';
    if (pkEdit != nullptr)
        pkEdit->SetText(bSet ? pcText : "");
    // The flag and its mark are set before the test for a missing box, so the switch is right even
    // without one.
    m_abSwitch[0] = bSet;
    ShowSwitch(0);
    if (pkEdit == nullptr)
        return;
    // The focus is dropped before the box is disabled and hidden, so that a box out of sight does
    // not hold it.
    if (!bSet)
        pkEdit->KillFocus(false);
    pkEdit->SetEnabled(bSet);
    pkEdit->SetVisible(bSet);
}

// bEnabled says whether the switch can be clicked, bChecked whether it is on. For index 1 that is
// all; index 0 also carries the password box along.
void MiniHomeSetting::SetSwitch(uint32_t uiIndex, bool bEnabled, bool bChecked)
{
    if (uiIndex >= 2)
        return;
    m_abSwitch[uiIndex] = bChecked;
    ShowSwitch(uiIndex);
    if (m_apkSwitches[uiIndex] != nullptr)
        m_apkSwitches[uiIndex]->SetEnabled(bEnabled);
    EditBoxWin* pkEdit = m_apkEdits[kPasswordEdit];
    if (uiIndex != 0 || pkEdit == nullptr)
        return;
    // An enabled switch shows or hides the password box with its check: (0, true, false) hides it.
    // With a disabled switch the box stays as it is and only loses the focus.
    if (bEnabled)
    {
        pkEdit->SetEnabled(bChecked);
        pkEdit->SetVisible(bChecked);
    }
    else
        pkEdit->KillFocus(false);
}

HouseSettingsValues MiniHomeSetting::ReadValues() const
{
    HouseSettingsValues kValues;
    kValues.kName = EditText(m_apkEdits[kName]);
    // An unchecked switch means no password, whatever the hidden field holds.
    kValues.kPassword = m_abSwitch[0] ? EditText(m_apkEdits[kPasswordEdit]) : "";
    // An empty box reads as 0 visitors, since atoi of an empty string is 0.
    kValues.iMaxVisitors = std::atoi(EditText(m_apkEdits[kMaxVisitors]));
    kValues.ucSecondSwitch = m_abSwitch[1] ? 1 : 0;
    kValues.kGreeting = EditText(m_apkEdits[kGreeting]);
    return kValues;
}

// The owner gets the window as it stands, because PlayCloseSound has already undone the lock of an
// earlier visit.
void MiniHomeSetting::PlayOpenSound()
{
    if (m_pkGame == nullptr || m_pkGame->IsHouseOwner())
        return;
    // A visitor reads the settings only.
    for (PgWinBut* pkSwitch : m_apkSwitches)
        if (pkSwitch != nullptr)
            pkSwitch->SetEnabled(false);
    for (EditBoxWin* pkEdit : m_apkEdits)
        if (pkEdit != nullptr)
        {
            pkEdit->KillFocus(true);
            pkEdit->SetFocusLock(false);
        }
    house_panel::Show(m_pkOk, false);
    house_panel::Show(m_pkOkText, false);
}

// Undoes the visitor's lock whoever had the window open, so the next opening starts from unlocked
// controls.
void MiniHomeSetting::PlayCloseSound()
{
    SilenceChildWindows();
    for (PgWinBut* pkSwitch : m_apkSwitches)
        if (pkSwitch != nullptr)
            pkSwitch->SetEnabled(true);
    // The password box is not simply enabled like the switches: it follows switch 0, or closing
    // would bring back a box that belongs to an unchecked switch.
    if (EditBoxWin* pkPassword = m_apkEdits[kPasswordEdit])
    {
        pkPassword->SetEnabled(m_abSwitch[0]);
        pkPassword->SetVisible(m_abSwitch[0]);
    }
    for (EditBoxWin* pkEdit : m_apkEdits)
        if (pkEdit != nullptr)
            pkEdit->SetFocusLock(true);
    house_panel::Show(m_pkOk, true);
    house_panel::Show(m_pkOkText, true);
}

void MiniHomeSetting::Update(float)
{
    // Escape is asked for last, so a window that is not on screen never gets as far as
    // HousePanelTakeEscape.
    if (m_pkGame == nullptr || !IsShownWithParents() || !HousePanelTakeEscape())
        return;
    // The boxes give up the focus before the window goes away, so that none of them holds it
    // afterwards.
    for (EditBoxWin* pkEdit : m_apkEdits)
        if (pkEdit != nullptr)
            pkEdit->KillFocus(true);
    m_pkGame->PostHouseMessage(kSetMsgMinimise, 0);
}

void MiniHomeSetting::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkGame == nullptr)
        return;
    EditBoxWin* pkPassword = m_apkEdits[kPasswordEdit];
    if (uiA <= 5)
    {
        // A typed password does not stay in the box when another tab is chosen.
        if (pkPassword != nullptr)
            pkPassword->ClearText();
        m_pkGame->ShowHouseTab(static_cast<uint32_t>(uiA));
        return;
    }
    switch (uiA)
    {
    case kSetCmdOk:
        // A checked switch with an empty password is turned off before the question appears, so
        // the check mark agrees with what ReadValues returns, which is no password.
        if (m_abSwitch[0] && EditText(pkPassword)[0] == '\0')
            SetSwitch(0, true, false);
        m_pkGame->AskThenPost(GetText2ByHash(kSetAskKey), kSetMsgSave);
        return;
    case kSetCmdPasswordSwitch:
    {
        // The text goes on every click, so turning the switch off and on again starts with an
        // empty box and not with the old password.
        if (pkPassword != nullptr)
            pkPassword->ClearText();
        const bool bChecked = !m_abSwitch[0];
        SetSwitch(0, m_pkGame->IsHouseOwner(), bChecked);
        // Message 211 goes out only when the switch turns on; turning it off just hides the box.
        if (bChecked)
            m_pkGame->PostHouseMessage(kSetMsgPassword, 0);
        return;
    }
    case kSetCmdSecondSwitch:
        // Only the flag and the mark change here; the value leaves the window later through
        // ReadValues.
        m_abSwitch[1] = !m_abSwitch[1];
        ShowSwitch(1);
        return;
    case kSetCmdClose: m_pkGame->PostHouseMessage(kSetMsgMinimise, 0); return;
    default: return;
    }
}
