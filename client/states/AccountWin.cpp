/*
 * Builds the login panel from an interface scene and turns key, button and per-frame notices into
 * focus moves and login calls. Build lays each control over the rectangle of a named node, and the
 * other methods work on the two boxes it creates. m_iFocus records which box the keyboard belongs
 * to: Update copies it from the boxes' real focus, and OnEvent4 reads it to decide where a key
 * leads. m_iCheck holds the refusal found by Submit until the message box's closing notice arrives
 * in OnEvent5.
 */
#include "client/states/AccountWin.h"

#include "client/app/net/LoginServerInfo.h"
#include "client/data/text/TextLookup.h"
#include "client/states/AccountFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace
{
constexpr uint32_t kPanelTexture = 3;
constexpr char kPanelScene[] = "Account\\LoginInputPanel.nif";
constexpr float kPanelCentreX = 0.836f;
constexpr float kPanelCentreY = 0.781f;
// Enter and Tab are the key notices the boxes hand on; a click into a box gives it the focus.
constexpr int32_t kBoxKeys = 3;
constexpr int32_t kImeAlphanumeric = 2;

// A button from its node and its two state nodes, at its place inside the frame.
PgWinBut* ButtonFromNodes(NiNode* pkScene, const char* pcNormal, const char* pcClick, const char* pcOver,
                          NiTexture* pkTexture, PgWin* pkFrame, const UiNodeImage& kFrame, uintptr_t uiCommand)
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, pcNormal, pkTexture, kImage))
        return nullptr;
    AddUiNodeState(kImage.m_spImage.get(), pkScene, pcClick);
    AddUiNodeState(kImage.m_spImage.get(), pkScene, pcOver);
    // Node places are measured on the whole screen and a child's place from its frame, hence the
    // subtraction: a node at 860 in a frame at 800 gives 60.
    return CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY, kImage.m_spImage.get(), pkFrame,
                               uiCommand, pcNormal, 0);
}

// An edit box over the named rectangle, inside the frame; null without the node.
EditBoxWin* BoxOverNode(NiNode* pkScene, const char* pcNode, const UiNodeImage& kFrame, PgWin* pkFrame,
                        uint32_t uiStyle, int32_t iMaxLength)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    // A negative size must not reach the casts below, where it would turn into a huge unsigned
    // one.
    if (!GetNodeScreenRect(pkScene, pcNode, iX, iY, iW, iH) || iW <= 0 || iH <= 0)
        return nullptr;
    return CreateEditBox(iX - kFrame.m_iX, iY - kFrame.m_iY, static_cast<uint32_t>(iW), static_cast<uint32_t>(iH),
                         pkFrame, uiStyle, iMaxLength, kBoxKeys, false, 0, true);
}
} // namespace

AccountWin::~AccountWin() = default;

bool AccountWin::Build(AccountFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiTexture* pkTexture = FindUiTexture(kPanelTexture);
    if (pkTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene(kPanelScene);
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    // The frame comes first: the buttons and boxes take this window as parent and kFrame as
    // origin.
    if (!BuildUiNodeImage(spScene.get(), "InputPanel", pkTexture, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "AccountWin", 0))
        return false;
    if (ButtonFromNodes(spScene.get(), "Login", "LoginClick", "LoginOver", pkTexture, this, kFrame, COMMAND_LOGIN) ==
            nullptr ||
        ButtonFromNodes(spScene.get(), "Quit", "QuitClick", "QuitOver", pkTexture, this, kFrame, COMMAND_QUIT) ==
            nullptr)
        return false;
    m_pkIdBox = BoxOverNode(spScene.get(), "ID", kFrame, this, kEditStyleSingleLine, kIdMaxLength);
    m_pkPasswordBox = BoxOverNode(spScene.get(), "Password", kFrame, this, kEditStylePassword, kPasswordMaxLength);
    // Without both boxes the panel could not be used: the build fails rather than leave an
    // inert panel.
    if (m_pkIdBox == nullptr || m_pkPasswordBox == nullptr)
        return false;
    m_pkIdBox->SetFocus();
    m_pkIdBox->SetImeNativeMode(kImeAlphanumeric);
    m_pkPasswordBox->SetImeNativeMode(kImeAlphanumeric);

    const UiWindowManager& kManager = UiWindowManager::Get();
    int32_t iX = 0, iY = 0;
    // The centre is a fraction of the screen. At 1024 wide it lies at 856, so a panel 400 wide
    // would run from 656 to 1056, and the clamp moves it left to 624.
    PlaceCentredClamped(static_cast<int32_t>(kManager.GetScreenWidth()), static_cast<int32_t>(kManager.GetScreenHeight()),
                        GetWidth(), GetHeight(), kPanelCentreX, kPanelCentreY, iX, iY);
    SetPosition(iX, iY);
    SetMovable(false);
    return true;
}

// The value is recorded even when no box takes it, and FOCUS_NONE does not take the focus away
// from a box; PlayCloseSound and Lock do that themselves.
void AccountWin::SetFocusBox(int32_t iFocus)
{
    m_iFocus = iFocus;
    if (iFocus == FOCUS_ID && m_pkIdBox != nullptr)
        m_pkIdBox->SetFocus();
    else if (iFocus == FOCUS_PASSWORD && m_pkPasswordBox != nullptr)
        m_pkPasswordBox->SetFocus();
}

int32_t AccountWin::CheckInput() const
{
    const char* pcId = m_pkIdBox != nullptr ? m_pkIdBox->GetText() : nullptr;
    if (pcId == nullptr || pcId[0] == '\0')
        return CHECK_ID_EMPTY;
    const char* pcPassword = m_pkPasswordBox != nullptr ? m_pkPasswordBox->GetText() : nullptr;
    if (pcPassword == nullptr || pcPassword[0] == '\0')
        return CHECK_PASSWORD_EMPTY;
    return CHECK_VALID;
}

void AccountWin::ShowCheckMessage()
{
    const uint32_t uiKey = m_iCheck == CHECK_ID_EMPTY ? kTextIdEmpty : kTextPasswordEmpty;
    MessageWin* pkBox = ShowMessageWin(1, "%s", GetTextByHash(uiKey));
    // The answer comes later as an event, so m_iCheck has to keep the failed check until then.
    if (pkBox != nullptr)
        pkBox->SetTargetEvents(this, UI_EVENT_NOTIFY, COMMAND_CHECK_CLOSED, 0, UI_EVENT_NOTIFY, COMMAND_CHECK_CLOSED, 0);
}

void AccountWin::Submit()
{
    m_iCheck = CheckInput();
    if (m_iCheck != CHECK_VALID)
    {
        ShowCheckMessage();
        return;
    }
    // CHECK_VALID implies that both boxes exist. The texts are passed as pointers obtained from
    // the boxes, so the password may be cleared only after Login has returned.
    if (m_pkOwner != nullptr)
        m_pkOwner->Login(m_pkIdBox->GetText(), m_pkPasswordBox->GetText());
    // The password has been used: nothing keeps it.
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->ClearAll();
}

void AccountWin::OnEvent4(uintptr_t uiA, uintptr_t)
{
    if (m_pkIdBox == nullptr || m_pkPasswordBox == nullptr)
        return;
    // m_iFocus is refreshed once per frame and may still be FOCUS_NONE when a key arrives, so the
    // ID box is also asked directly.
    if (m_iFocus == FOCUS_ID || (m_iFocus != FOCUS_PASSWORD && m_pkIdBox->IsFocused()))
    {
        SetFocusBox(FOCUS_PASSWORD);
        return;
    }
    if (m_iFocus != FOCUS_PASSWORD)
        return;
    // The check comes before Submit here, so that Enter with a box still empty moves the focus to
    // the ID box instead of opening the message box.
    if (uiA == 1 && CheckInput() == CHECK_VALID)
    {
        Submit();
        return;
    }
    SetFocusBox(FOCUS_ID);
}

void AccountWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case COMMAND_LOGIN:
        Submit();
        break;
    case COMMAND_QUIT:
        if (m_pkOwner != nullptr)
            m_pkOwner->QuitFromPanel();
        break;
    case COMMAND_CHECK_CLOSED:
        if (m_iCheck == CHECK_ID_EMPTY)
            SetFocusBox(FOCUS_ID);
        else if (m_iCheck == CHECK_PASSWORD_EMPTY)
            SetFocusBox(FOCUS_PASSWORD);
        m_iCheck = CHECK_VALID;
        break;
    default:
        break;
    }
}

void AccountWin::Update(float)
{
    if (m_pkIdBox == nullptr || m_pkPasswordBox == nullptr)
        return;
    // Set again each frame, so a switch of input mode by the player does not last.
    m_pkIdBox->SetImeNativeMode(kImeAlphanumeric);
    m_pkPasswordBox->SetImeNativeMode(kImeAlphanumeric);
    // With neither box focused the last recorded value stays.
    if (m_pkPasswordBox->IsFocused())
        m_iFocus = FOCUS_PASSWORD;
    else if (m_pkIdBox->IsFocused())
        m_iFocus = FOCUS_ID;
    if (AccountFrameWork::IsLauncherLogin() && !m_bLauncherSubmitted)
    {
        // Set before the call, so the next frame does not log in a second time. This path skips
        // CheckInput and passes the texts as they are.
        m_bLauncherSubmitted = true;
        if (m_pkOwner != nullptr)
            m_pkOwner->Login(m_pkIdBox->GetText(), m_pkPasswordBox->GetText());
        m_pkPasswordBox->ClearAll();
        SetVisible(false);
    }
}

void AccountWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    SetFocusBox(FOCUS_ID);
}

void AccountWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    m_iFocus = FOCUS_NONE;
    if (m_pkIdBox != nullptr)
        m_pkIdBox->KillFocus(true);
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->KillFocus(true);
}

// Undoes Lock and leaves the ID text in place, so only the password has to be typed again.
void AccountWin::Reset()
{
    SetButtonsEnabled(true);
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->ClearAll();
    SetFocusBox(FOCUS_ID);
}

void AccountWin::Lock()
{
    m_iFocus = FOCUS_NONE;
    if (m_pkIdBox != nullptr)
        m_pkIdBox->KillFocus(true);
    if (m_pkPasswordBox != nullptr)
        m_pkPasswordBox->KillFocus(true);
    SetButtonsEnabled(false);
}

AccountWin* CreateAccountWin(AccountFrameWork* pkOwner)
{
    return CreateWindowOf<AccountWin>([&](AccountWin& kWin) { return kWin.Build(pkOwner); });
}
