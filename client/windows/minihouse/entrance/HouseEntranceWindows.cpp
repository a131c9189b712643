/*
 * Builds the password window, the entrance form and the guest-book tab from their scene files and
 * turns their button commands into calls on a HouseEntranceOwner. Each LoadFromScene keeps the
 * owner pointer, starts a GameWindowBuild, lays its parts over named scene nodes and places the
 * window. Commands then arrive in OnEvent5, where typed values are handed to the owner before the
 * message that needs them is posted. RegisterHouseEntranceWindows ties the window names to
 * factories, which take the owner from the event sink or else from the shared slot.
 */
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/system/NiSystem.h"
#include "engine/input/NiInputKeyboard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace houseentrancewins
{
constexpr uint32_t kTextPasswordQuestion = 0xA7F6EEE4;  // also the settings' password label
constexpr uint32_t kTextOk = 0x4F5F499F;
constexpr uint32_t kTextCancel = 0x88A297E1;
constexpr uint32_t kTextJoinTitle = 0xFAF63B39;
constexpr uint32_t kTextJoinCancel = 0x88B298A0;
// The kText2 keys are looked up with GetText2ByHash and the kText keys with GetTextByHash, so a
// key must keep to its own lookup.
constexpr uint32_t kText2DefaultName = 0xF54A3532;
constexpr uint32_t kText2GuestBookTitle = 0x4C494A23;
// The settings fields' labels the entrance form shares.
constexpr uint32_t kText2NameLabel = 0x2218767D;
constexpr uint32_t kText2PasswordSwitch = 0x9DAEF6E1;
constexpr uint32_t kText2MaxVisitors = 0x7EC0BBE2;
constexpr uint32_t kText2SecondSwitch = 0xEA563B2F;
constexpr uint32_t kTextGreeting = 0x9798BBB1;
constexpr uint32_t kText2SwitchMark = 0x725F917B;
// Indexed by tab number and looked up with GetText2ByHash; entry 1 is the same key as the guest
// book's title.
constexpr uint32_t kHouseTabTips[6] = {0x9BA8F7E2, 0x4C494A23, 0xE6EC4424, 0xD7F24143, 0xDEE82F0D, 0xFA4A423F};
constexpr uint32_t kEscapeKeyCode = 1;
constexpr int32_t kFontIndex = 0;
constexpr uint8_t kYellow[4] = {255, 255, 0, 255};

// A white caption over a button.
void Caption(PgWinBut* pkButton, uint32_t uiKey)
{
    if (PgWinText* pkText = CreateButtonCaption(pkButton, GetTextByHash(uiKey)))
        pkText->SetEnabled(false);
}

// A node's rectangle in the window, read before an image is made of the node (the image takes the
// node's quad over: read afterwards, the rectangle is the image's own, at the window's corner).
struct FieldBox
{
    // Result of the node lookup. When it is false the numbers below mean nothing, and EditAt makes
    // no edit box.
    bool bFound = false;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
};

FieldBox BoxOf(GameWindowBuild& kBuild, const char* pcNode)
{
    FieldBox kBox;
    int32_t iX = 0;
    int32_t iY = 0;
    kBox.bFound = GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, kBox.iW, kBox.iH);
    // Screen coordinates become window coordinates by taking the build's origin off: a node at
    // screen x 412 with the origin at 400 gives 12.
    kBox.iX = iX - kBuild.GetOriginX();
    kBox.iY = iY - kBuild.GetOriginY();
    return kBox;
}

// An edit box over the rectangle (moved by the offset), empty, taking the keyboard focus when
// clicked.
EditBoxWin* EditAt(const FieldBox& kBox, PgWin& rkParent, uint32_t uiStyle, int32_t iChars, int32_t iDx = 0,
                   int32_t iDy = 0)
{
    if (!kBox.bFound)
        return nullptr;
    // A negative size is raised to 0 before the cast; -1 cast to uint32_t would otherwise ask for
    // a box 4294967295 wide.
    EditBoxWin* pkEdit = CreateEditBox(kBox.iX + iDx, kBox.iY + iDy, static_cast<uint32_t>(std::max(kBox.iW, 0)),
                                       static_cast<uint32_t>(std::max(kBox.iH, 0)), &rkParent, uiStyle, iChars, 1, false,
                                       kFontIndex, true);
    if (pkEdit != nullptr)
    {
        pkEdit->ClearText();
        pkEdit->SetImeNativeMode(1);
    }
    return pkEdit;
}

// A node that yields no text is passed over, so a missing label does not make the window's load
// fail.
void Label(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign, bool bDisabled = false)
{
    if (PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, iAlign))
        if (bDisabled)
            pkText->SetEnabled(false);
}

// Gives an empty string for a missing edit box or a null text, so callers may build a std::string
// from the result or read its first character without a check. The const_cast is there just to
// call GetText from const code such as ReadFields.
const char* EditText(const EditBoxWin* pkEdit)
{
    const char* pcText = pkEdit != nullptr ? const_cast<EditBoxWin*>(pkEdit)->GetText() : nullptr;
    return pcText != nullptr ? pcText : "";
}

void ReportLoadFail(const GameWindowBuild& kBuild, const char* pcFile)
{
    // The message is for a scene that did not load. When the scene is there and Begin failed for
    // another reason, or no message hook is installed, nothing is reported here.
    if (kBuild.GetScene() != nullptr || !GetEngineMessageHook())
        return;
    const std::string kText = std::string(pcFile) + " load fail";
    GetEngineMessageHook()(kText.c_str(), "LoadFail");
}

// Escape pressed this frame.
bool EscapePressed()
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    uint32_t uiModifiers = 0;
    return pkKeyboard != nullptr && pkKeyboard->IsKeyJustPressed(kEscapeKeyCode, uiModifiers);
}
}  // namespace houseentrancewins

// Returns the pointer by reference, so the in-game state installs itself by assigning to the call.
// The slot does not own the object. Windows copy the pointer when they load, so changing the slot
// later does not reach windows already made.
HouseEntranceOwner*& HouseEntranceOwnerSlot()
{
    using namespace houseentrancewins;
    static HouseEntranceOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}

// ---- The password window ----------------------------------------------------------------------------

bool HouseInputPasswordWin::LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame)
{
    using namespace houseentrancewins;
    static constexpr const char* kFile = "Game\\InputPassword.nif";
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, kFile, "mhInputPassWordWin", pkOwner, "Panel01"))
    {
        ReportLoadFail(kBuild, kFile);
        return false;
    }
    // The box is read before the image below takes the node over. The image alone is then moved:
    // with the field at 20, 30 the image lands at 19, 28 while the edit box stays at 20, 30.
    const FieldBox kPasswordBox = BoxOf(kBuild, "TextInput01");
    if (PgWinImage* pkField = kBuild.Image("TextInput01", kGameWinTexture))
        pkField->SetPosition(pkField->GetX() - 1, pkField->GetY() - 2);
    m_pkPassword = EditAt(kPasswordBox, *this, kEditStylePassword, kPasswordChars);
    Label(kBuild, "Text01", GetTextByHash(kTextPasswordQuestion), 5, true);
    // OK is command 1 and Cancel command 0 here, the reverse of the entrance form; OnEvent5 of
    // each window depends on its own numbering.
    Caption(kBuild.ButtonFromNodes(1, {"BtnNor01", "BtnClick01", "BtnOver01"}), kTextOk);
    Caption(kBuild.ButtonFromNodes(0, {"BtnNor02", "BtnClick02", "BtnOver02"}), kTextCancel);
    kBuild.Place(0.5f, 0.43f);
    // The password field is the one part the window cannot do without; a missing image or label
    // does not fail the load.
    return m_pkPassword != nullptr;
}

void HouseInputPasswordWin::ClearPassword()
{
    using namespace houseentrancewins;
    if (m_pkPassword != nullptr)
        m_pkPassword->ClearText();
}

void HouseInputPasswordWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    using namespace houseentrancewins;
    if (uiA == 1)
    {
        // The typed text goes to the state for one request and leaves the window at once.
        if (m_pkGame != nullptr)
            m_pkGame->SetEntryPassword(EditText(m_pkPassword));
        // Comes after SetEntryPassword, which still needs the text, and runs even without an owner
        // so that the password does not stay in the closed window.
        ClearPassword();
        // Posted after the password was handed over, so that the owner already holds it when it
        // handles the message.
        if (m_pkGame != nullptr)
            m_pkGame->PostHouseMessage(kMsgSendPassword, 0);
        UiWindowManager::Get().CloseWindow(this);
    }
    else if (uiA == 0)
    {
        // Cancel tells the owner nothing; the typed text is dropped and the window closes.
        ClearPassword();
        UiWindowManager::Get().CloseWindow(this);
    }
}

// ---- The entrance form ----------------------------------------------------------------------------------

bool HouseJoinWin::LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame)
{
    using namespace houseentrancewins;
    static constexpr const char* kFile = "Game\\MiniHomeEntrance.nif";
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, kFile, "mhJoinWin", pkOwner))
    {
        ReportLoadFail(kBuild, kFile);
        return false;
    }
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTextJoinTitle), 1))
    {
        pkTitle->SetColorBytes(kYellow[0], kYellow[1], kYellow[2], kYellow[3]);
        pkTitle->SetEnabled(false);
    }
    // The four rectangles are gathered before any field image is made, because making the image
    // changes what a later read would return. Keep these lines above the loop.
    const FieldBox kNameBox = BoxOf(kBuild, "TextField01");
    const FieldBox kVisitorsBox = BoxOf(kBuild, "TextField04");
    const FieldBox kPasswordBox = BoxOf(kBuild, "TextField03");
    const FieldBox kGreetingBox = BoxOf(kBuild, "TextField06");
    for (const char* pcField : {"TextField01", "TextField04", "TextField06"})
        kBuild.Image(pcField, kGameWinTexture);
    if (PgWinImage* pkField = kBuild.Image("TextField03", kGameWinTexture))
        pkField->SetPosition(pkField->GetX() - 1, pkField->GetY() - 2);
    // The edit boxes use the rectangles read earlier, so the small shift of the password image
    // above does not move them.
    m_pkName = EditAt(kNameBox, *this, kEditStyleSingleLine, kNameChars);
    m_pkMaxVisitors = EditAt(kVisitorsBox, *this, kEditStyleDigits, kMaxVisitorChars);
    m_pkPassword = EditAt(kPasswordBox, *this, kEditStylePassword, kPasswordChars);
    m_pkGreeting = EditAt(kGreetingBox, *this, kEditStyleMultiLine, kGreetingChars);
    Label(kBuild, "Text01", GetText2ByHash(kText2NameLabel), 5);
    Label(kBuild, "Text02", GetText2ByHash(kText2PasswordSwitch), 0);
    Label(kBuild, "Text03", GetTextByHash(kTextPasswordQuestion), 0, true);
    Label(kBuild, "Text04", GetText2ByHash(kText2MaxVisitors), 0);
    Label(kBuild, "Text05", GetText2ByHash(kText2SecondSwitch), 0);
    Label(kBuild, "Text06", GetTextByHash(kTextGreeting), 0);
    Label(kBuild, "Text02_1", GetText2ByHash(kText2SwitchMark), 5);
    Label(kBuild, "Text05_1", GetText2ByHash(kText2SwitchMark), 5);
    Caption(kBuild.ButtonFromNodes(0, {"OKBtnNor", "OKBTNClick", "OKBtnOver"}), kTextOk);
    Caption(kBuild.ButtonFromNodes(1, {"CancelBtnNor", "CancelBTNClick", "CancelBtnOver"}), kTextJoinCancel);
    // The close button shares command 1 with Cancel, so both end in Reset.
    kBuild.ButtonFromNodes(1, {"ClsNor", "ClsClick", "ClsOver"});
    kBuild.ButtonFromNodes(2, {"Text02Nor", "Text02Click"});
    kBuild.ButtonFromNodes(3, {"Text05Nor", "Text05Click"});
    // Both switches start off. ApplyPasswordSwitch needs the password edit to exist already, and
    // hides it here until the switch is turned on.
    m_bPasswordSwitch = false;
    m_bSecondSwitch = false;
    ApplyPasswordSwitch();
    // The same number as kFewestVisitors, written as text.
    if (m_pkMaxVisitors != nullptr)
        m_pkMaxVisitors->SetText("2");
    kBuild.Place(0.5f, 0.5f);
    // All four edit boxes are required; the images, labels and buttons are not checked.
    return m_pkName != nullptr && m_pkMaxVisitors != nullptr && m_pkPassword != nullptr && m_pkGreeting != nullptr;
}

// Brings the password field in line with m_bPasswordSwitch. Code that changes the switch calls
// this afterwards, or the field would stay shown or hidden as before.
void HouseJoinWin::ApplyPasswordSwitch()
{
    using namespace houseentrancewins;
    if (m_pkPassword == nullptr)
        return;
    if (m_bPasswordSwitch)
    {
        m_pkPassword->SetEnabled(true);
        m_pkPassword->SetVisible(true);
        return;
    }
    // The focus is given up before the field is disabled and hidden, so that typing does not go on
    // into a field the player cannot see.
    m_pkPassword->DropFocus(false);
    m_pkPassword->SetEnabled(false);
    m_pkPassword->SetVisible(false);
}

void HouseJoinWin::SetPassword(const char* pcPassword)
{
    using namespace houseentrancewins;
    const char* pcText = pcPassword != nullptr ? pcPassword : "";
    if (m_pkPassword != nullptr)
    {
        m_pkPassword->ClearText();
        m_pkPassword->SetText(pcText);
    }
    // The switch follows the text: "abc" turns it on and shows the field, while an empty or null
    // password turns it off and hides it.
    m_bPasswordSwitch = pcText[0] != '\0';
    ApplyPasswordSwitch();
}

// Null texts count as empty. The maximum is written as it is given, without being held to the
// allowed range; that correction of the field happens when OK is pressed.
void HouseJoinWin::SetValues(const char* pcName, const char* pcPassword, uint32_t uiMaxVisitors, uint8_t ucSecond,
                             const char* pcGreeting)
{
    using namespace houseentrancewins;
    if (m_pkName != nullptr)
        m_pkName->SetText(pcName != nullptr ? pcName : "");
    if (m_pkGreeting != nullptr)
        m_pkGreeting->SetText(pcGreeting != nullptr ? pcGreeting : "");
    m_bSecondSwitch = ucSecond != 0;
    SetPassword(pcPassword);
    if (m_pkMaxVisitors != nullptr)
        m_pkMaxVisitors->SetText(std::to_string(uiMaxVisitors).c_str());
}

void HouseJoinWin::Reset()
{
    using namespace houseentrancewins;
    // The fields are put back before the window closes, so a form opened again does not show the
    // values that were abandoned.
    SetValues("", "", kFewestVisitors, 0, "");
    UiWindowManager::Get().CloseWindow(this);
}

HouseFormFields HouseJoinWin::ReadFields() const
{
    using namespace houseentrancewins;
    HouseFormFields kForm;
    kForm.kName = EditText(m_pkName);
    // The field counts only while its switch is on; text left in a hidden field is not handed
    // over.
    kForm.kPassword = m_bPasswordSwitch ? EditText(m_pkPassword) : "";
    kForm.kGreeting = EditText(m_pkGreeting);
    // The digits field holds at most two digits; anything else reads as 0.
    const std::string kDigits = EditText(m_pkMaxVisitors);
    // An empty field passes both tests and strtoul reads it as 0. "07" gives 7, "1a" gives 0
    // through the digit test, and the length test keeps long input away from strtoul.
    kForm.uiMaxVisitors = kDigits.size() <= static_cast<size_t>(kMaxVisitorChars) &&
                                  std::all_of(kDigits.begin(), kDigits.end(), [](char c) { return c >= '0' && c <= '9'; })
                              ? static_cast<uint32_t>(std::strtoul(kDigits.c_str(), nullptr, 10))
                              : 0u;
    kForm.ucSecondSwitch = m_bSecondSwitch ? 1 : 0;
    return kForm;
}

void HouseJoinWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    using namespace houseentrancewins;
    switch (uiA)
    {
    case 0:
    {
        // A switch that is on without a password is turned off first, so ReadFields and the window
        // agree that there is none.
        if (m_bPasswordSwitch && EditText(m_pkPassword)[0] == '\0')
        {
            m_bPasswordSwitch = false;
            ApplyPasswordSwitch();
        }
        HouseFormFields kForm = ReadFields();
        // The fields show what the in-game state takes of them: an empty name the default one, a
        // maximum of 0 the fewest visitors, one above the most the most (and nothing is sent).
        if (kForm.kName.empty())
        {
            // The default name goes into both the form and the field, so the owner gets the name
            // the player sees.
            kForm.kName = GetText2ByHash(kText2DefaultName);
            if (m_pkName != nullptr)
                m_pkName->SetText(kForm.kName.c_str());
        }
        // Only the field is rewritten here; the form keeps the number as read. Typing 0 shows 2
        // but hands over 0, and typing 20 shows 15 but hands over 20, which leaves the decision to
        // the owner.
        if (m_pkMaxVisitors != nullptr && kForm.uiMaxVisitors == 0)
            m_pkMaxVisitors->SetText(std::to_string(kFewestVisitors).c_str());
        else if (m_pkMaxVisitors != nullptr && kForm.uiMaxVisitors > kMostVisitors)
            m_pkMaxVisitors->SetText(std::to_string(kMostVisitors).c_str());
        if (m_pkGame != nullptr)
        {
            // The form is a local that is wiped and destroyed below, so an owner must copy what it
            // wants to keep. It is set before the message is posted because the message itself
            // carries no values.
            m_pkGame->SetHouseForm(kForm);
            m_pkGame->PostHouseMessage(kMsgCreateHouse, 0);
        }
        // The copy of the password leaves with the form.
        std::fill(kForm.kPassword.begin(), kForm.kPassword.end(), '\0');
        // The window is not closed on OK; closing it from this form is left to Reset.
        return;
    }
    case 1: Reset(); return;
    case 2:
        // Cleared whichever way the switch goes, so a password hidden by turning the switch off
        // does not come back when it is turned on again.
        if (m_pkPassword != nullptr)
            m_pkPassword->ClearText();
        m_bPasswordSwitch = !m_bPasswordSwitch;
        ApplyPasswordSwitch();
        return;
    // The second switch has no field of its own to show or hide; its state is just read by
    // ReadFields.
    case 3: m_bSecondSwitch = !m_bSecondSwitch; return;
    default: return;
    }
}

// ---- The guest book ------------------------------------------------------------------------------------

bool HouseGuestBookWin::LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame)
{
    using namespace houseentrancewins;
    static constexpr const char* kFile = "Game\\MiniHomeGuestRecord.nif";
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, kFile, "mhGuestBookWin", pkOwner))
    {
        ReportLoadFail(kBuild, kFile);
        return false;
    }
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel04"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kText2GuestBookTitle), 1))
    {
        pkTitle->SetColorBytes(kYellow[0], kYellow[1], kYellow[2], kYellow[3]);
        pkTitle->SetEnabled(false);
    }
    kBuild.ButtonFromNodes(kCommandClose, {"ClsNor", "ClsClick", "ClsOver"});
    for (int i = 0; i < 6; ++i)
    {
        const std::string kDigit = std::to_string(i + 1);
        // Command i belongs to the nodes numbered i + 1: tab 0 uses "BtnNor01", "BtnClick01" and
        // "BtnOver01". The temporary strings live until the call ends, so their pointers hold for
        // its duration.
        m_apkTabs[i] = kBuild.ButtonFromNodes(static_cast<uintptr_t>(i), {("BtnNor0" + kDigit).c_str(),
                                                                          ("BtnClick0" + kDigit).c_str(),
                                                                          ("BtnOver0" + kDigit).c_str()});
        if (m_apkTabs[i] != nullptr)
            m_apkTabs[i]->SetTooltipText(GetText2ByHash(kHouseTabTips[i]));
    }
    // The guest-book tab is disabled in every tab strip.
    if (m_apkTabs[1] != nullptr)
        m_apkTabs[1]->SetEnabled(false);
    SetMovable(false);
    kBuild.Place(1.0f, 0.43f);
    return true;
}

void HouseGuestBookWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    using namespace houseentrancewins;
    if (m_pkGame == nullptr)
        return;
    // uiA is unsigned, so this one comparison covers tabs 0 to 5. The close command is 6, just
    // past them, and must stay outside that range.
    if (uiA <= 5)
        m_pkGame->SwitchHouseTab(static_cast<int32_t>(uiA));
    else if (uiA == kCommandClose)
        m_pkGame->PostHouseMessage(kMsgMinimize, 0);
}

void HouseGuestBookWin::Update(float)
{
    using namespace houseentrancewins;
    // Runs each frame but acts just on the frame the key goes down, and a hidden window leaves the
    // key alone.
    if (!IsVisible() || m_pkGame == nullptr || !EscapePressed())
        return;
    // The key is claimed before the panel is minimised, so that the owner does not also act on the
    // same press.
    m_pkGame->TakeEscape();
    m_pkGame->PostHouseMessage(kMsgMinimize, 0);
}

// ---- Registration ----------------------------------------------------------------------------------------

void RegisterHouseEntranceWindows()
{
    using namespace houseentrancewins;
    // Works out the owner when a window is made, not at registration, so the slot may be filled
    // afterwards. A null sink, or one that is not a HouseEntranceOwner, makes the cast give null
    // and falls back to the slot.
    auto With = [](PgEventSink* pkOwner) {
        HouseEntranceOwner* pkGame = dynamic_cast<HouseEntranceOwner*>(pkOwner);
        return pkGame != nullptr ? pkGame : HouseEntranceOwnerSlot();
    };
    // The lambdas capture With by value, because they outlive this function. Each name here is the
    // one the window's LoadFromScene passes to Begin.
    RegisterGameWindow("mhInputPassWordWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<HouseInputPasswordWin>(pkOwner, With(pkOwner));
    });
    RegisterGameWindow("mhJoinWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<HouseJoinWin>(pkOwner, With(pkOwner));
    });
    RegisterGameWindow("mhGuestBookWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<HouseGuestBookWin>(pkOwner, With(pkOwner));
    });
}
