/*
 * Asks for a name in a small window and hands it, as a fixed 16-byte field, to the owner as a
 * request. The build creates the controls, and their events lead to a submit or a cancel, both
 * ending in the owner closing the window. Building, sending, closing and taking Escape are
 * separate steps, so a derived window can reuse the dialog and replace the virtual ones. The owner
 * and the input box may both be null, and the methods that use them check first.
 */
#include "client/windows/friends/FriendAddWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/FriendWindowOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "engine/input/NiInputKeyboard.h"

#include <algorithm>
#include <cstring>

namespace
{
// Hashes resolved through GetTextByHash. The question and OK keys are passed to BuildNameWindow,
// so another window can supply its own; the Cancel key is used there directly.
constexpr uint32_t kQuestionKey = 0x1B15336D;
constexpr uint32_t kOkKey = 0x8AA0A8EF;
constexpr uint32_t kCancelKey = 0x88A297E1;
constexpr uint8_t kFriendDepartment = 21;
constexpr uint8_t kAddFriendCommand = 1;
constexpr uint32_t kEscapeKeyCode = 1;
constexpr uintptr_t kCloseEvent = 1;

// The caption is created after the button because it takes its size from it, and is disabled so
// that it does not take input meant for the button. If only the caption fails, the button is still
// returned.
PgWinBut* CaptionedButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcNor, const char* pcClick,
                          const char* pcOver, uint32_t uiTextKey)
{
    PgWinBut* pkButton = kBuild.ButtonFromNodes(uiCommand, {pcNor, pcClick, pcOver});
    if (pkButton == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton,
                                          nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetText(GetTextByHash(uiTextKey));
        pkText->SetEnabled(false);
    }
    return pkButton;
}
}  // namespace

bool FriendAddWin::LoadFromScene(PgEventSink* pkOwner, FriendWindowOwner* pkGame)
{
    // Stored without a check: with a null owner the window still builds, but SendName, CloseSelf
    // and TakeEscape then do nothing.
    m_pkGame = pkGame;
    return BuildNameWindow(pkOwner, "FriendAddWin", kQuestionKey, 0, kOkKey);
}

bool FriendAddWin::BuildNameWindow(PgEventSink* pkOwner, const char* pcName, uint32_t uiQuestionKey,
                                   int32_t iQuestionDy, uint32_t uiOkKey)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\AddFriendList.nif", pcName, pkOwner, "Panel01"))
        return false;
    if (PgWinImage* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
    {
        pkTheme->SetPosition(2, 2);
        pkTheme->SetEnabled(false);
    }
    PgWinText* pkQuestion = kBuild.TextAtNode("TextBox", GetTextByHash(uiQuestionKey), 1);
    // The question is the only control whose absence fails the build; the theme image, the buttons
    // and the input box may be missing.
    if (pkQuestion == nullptr)
        return false;
    pkQuestion->SetPosition(pkQuestion->GetX(), pkQuestion->GetY() + iQuestionDy);
    pkQuestion->SetColorBytes(255, 255, 0, 255);
    CaptionedButton(kBuild, 0, "BtnNor02", "BtnClick02", "BtnOver02", uiOkKey);
    CaptionedButton(kBuild, 1, "BtnNor03", "BtnClick03", "BtnOver03", kCancelKey);
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (GetNodeScreenRect(kBuild.GetScene(), "InputBox", iX, iY, iW, iH))
    {
        // The node rectangle is in screen coordinates and the box needs window coordinates, so the
        // origin is subtracted: a node at x 420 with the origin at 400 gives 20. A negative size
        // is raised to 0 first, since -1 cast to unsigned would become 4294967295.
        m_pkInput = CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                  static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)), this,
                                  0x50000000u, static_cast<int32_t>(kNameBytes), 1, false, 0, false);
        if (m_pkInput != nullptr)
            m_pkInput->ClearText();
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void FriendAddWin::Submit()
{
    // The zero fill pads short names: "Anna" gives 4 bytes and 12 zeros. A text of 16 bytes or
    // more fills the field, so the field has no terminator then and must not be read as a C
    // string.
    uint8_t aucName[kNameBytes] = {};
    const char* pcText = m_pkInput != nullptr ? m_pkInput->GetText() : nullptr;
    if (pcText != nullptr)
        std::memcpy(aucName, pcText, std::min<size_t>(std::strlen(pcText), kNameBytes));
    // A missing input box, a null text and an empty text all leave the field zero, so this one
    // test covers them.
    const bool bEmpty = std::all_of(std::begin(aucName), std::end(aucName), [](uint8_t uc) { return uc == 0; });
    if (!bEmpty)
        SendName(aucName);
    if (m_pkInput != nullptr)
        m_pkInput->ClearText();
    // Closing comes last, after the text is sent and cleared, so no member is used once the owner
    // has acted.
    CloseSelf();
}

void FriendAddWin::SendName(const uint8_t (&aucName)[kNameBytes])
{
    if (m_pkGame == nullptr)
        return;
    WindowRequest kRequest{kFriendDepartment, kAddFriendCommand, {}};
    // The order of the fields is part of the request: own name first, typed name second.
    PutNameField(kRequest.kBody, m_pkGame->GetOwnCharacterName());
    PutBytes(kRequest.kBody, aucName);
    m_pkGame->SendRequest(kRequest);
}

void FriendAddWin::CloseSelf()
{
    if (m_pkGame != nullptr)
        m_pkGame->CloseFriendAddWin();
}

void FriendAddWin::TakeEscape()
{
    if (m_pkGame != nullptr)
        m_pkGame->ClearEscapeUnhandled();
}

void FriendAddWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // These values are the command ids BuildNameWindow gave the buttons, so the two places must
    // change together.
    if (uiA == 0)
        Submit();
    else if (uiA == 1)
    {
        if (m_pkInput != nullptr)
            m_pkInput->ClearText();
        CloseSelf();
    }
}

void FriendAddWin::OnEvent4(uintptr_t uiA, uintptr_t)
{
    if (uiA == 1)
        Submit();
}

void FriendAddWin::PlayOpenSound()
{
    if (m_pkInput != nullptr)
        m_pkInput->Activate();
}

void FriendAddWin::Update(float)
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    uint32_t uiModifiers = 0;
    if (pkKeyboard == nullptr || !pkKeyboard->IsKeyJustPressed(kEscapeKeyCode, uiModifiers))
        return;
    // Escape is taken in the same frame as the key press, while the close itself is only queued,
    // so the window is not closed in the middle of its own Update.
    TakeEscape();
    PostUiEvent(this, static_cast<int32_t>(kCloseEvent), 0, 0);
}

void FriendAddWin::SetInputText(const char* pcName)
{
    if (pcName != nullptr && m_pkInput != nullptr)
        m_pkInput->SetTextCaretEnd(pcName);
}

FriendAddWin* CreateFriendAddWin(PgEventSink* pkOwner, FriendWindowOwner* pkGame)
{
    return CreateGameWindow<FriendAddWin>(pkOwner, pkGame);
}
