/*
 * Builds the shout window from its scene, keeps the character counter current and turns the typed
 * text into one request. LoadFromScene has to run first, since it creates the edit box and the
 * controls that the other methods use; Open then stores the bag slot that Send puts into the
 * request and that both ways out can undim. Update polls the edit box each frame instead of
 * waiting for key events, and it also ends the cool-down that Send starts. Send runs its checks in
 * a fixed order and stops at the first that fails, so a refusal leaves the window open.
 */
#include "client/windows/character/RoarWin.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace
{
// A missing and an empty table entry both give the fallback, so a caller that passes a real string
// never gets null.
const char* TextOr(uint32_t uiKey, const char* pcFallback)
{
    const char* pcText = GetTextByHash(uiKey);
    return pcText != nullptr && pcText[0] != '\0' ? pcText : pcFallback;
}

// A transparent image at the node with a centred white text over it. The node's place is read
// before the image takes the node.
PgWinText* TextOverClearImage(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(rkBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    if (PgWinImage* pkImage = rkBuild.Image(pcNode, kGameWinTexture))
        pkImage->SetAlpha(0.0f);
    // The node's rectangle is in screen coordinates and the control's place is relative to the
    // window, hence the subtraction: a node at x 500 in a window with origin 420 gives 80. Sizes
    // are raised to at least 0 because a negative one would become a huge unsigned number.
    PgWinText* pkText = CreateTextControl(iX - rkBuild.GetOriginX(), iY - rkBuild.GetOriginY(), static_cast<uint32_t>(std::max(iW, 0)),
                                          static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0), rkBuild.GetWindow(), nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}
}  // namespace

// Steps by the byte length of the character at each position: two single bytes and one double-byte
// pair, 4 bytes in all, give 3. The loop ends only because each step is at least one byte.
uint32_t RoarWin::CountChars(const std::string& kText)
{
    uint32_t uiCount = 0;
    for (size_t i = 0; i < kText.size(); i += CharLengthAt(kText, i))
        ++uiCount;
    return uiCount;
}

std::string RoarWin::JoinLines(const std::string& kText)
{
    std::string kOut;
    kOut.reserve(kText.size());
    for (size_t i = 0; i < kText.size(); ++i)
    {
        // Only a complete pair is replaced; a lone CR or LF is copied as it stands, and the length
        // test keeps a CR at the very end from reading past the text. The extra step below skips
        // the LF.
        if (kText[i] == '\r' && i + 1 < kText.size() && kText[i + 1] == '\n')
        {
            kOut += ' ';
            ++i;
        }
        else
            kOut += kText[i];
    }
    return kOut;
}

WindowRequest RoarWin::MakeShoutRequest(uint32_t uiSlot, const std::string& kText)
{
    WindowRequest kRequest;
    kRequest.ucDepartment = 8;
    kRequest.ucCommand = 75;
    // The length byte counts the terminating zero; a text is cut (on a character boundary) so that
    // it always fits that byte.
    const std::string kSent = kText.substr(0, FitCodePage(kText, 254));
    // One byte carries the slot, so only 0 to 255 arrive unchanged.
    kRequest.kBody.push_back(static_cast<uint8_t>(uiSlot));
    // With the cut at 254 bytes the sum is at most 255. The text "abc" gives the length 4 and the
    // body slot, 4, a, b, c, 0.
    kRequest.kBody.push_back(static_cast<uint8_t>(kSent.size() + 1));
    kRequest.kBody.insert(kRequest.kBody.end(), kSent.begin(), kSent.end());
    kRequest.kBody.push_back(0);
    return kRequest;
}

// The title and the edit box are required and their absence fails the load. The item slot and the
// counter may be missing, which is why the other methods test them for null.
bool RoarWin::LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\Roar.nif", "RoarWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (GetNodeScreenRect(kBuild.GetScene(), "Slot00", iX, iY, iW, iH))
    {
        kBuild.Picture("Slot00", kGameWinTexture);
        const int32_t iSlotX = iX - kBuild.GetOriginX();
        const int32_t iSlotY = iY - kBuild.GetOriginY();
        m_pkSlot = CreateWindowOf<IconSlotBut>([&](IconSlotBut& kSlot) { return kSlot.Create(iSlotX, iSlotY, this); });
    }
    if (!GetNodeScreenRect(kBuild.GetScene(), "TestBox", iX, iY, iW, iH))
        return false;
    // A click on the box gives it the keyboard focus: nothing else focuses it while the window is
    // open, and the player must be able to type the shout.
    m_pkEdit = CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY() - 2, static_cast<uint32_t>(std::max(iW, 0)),
                             static_cast<uint32_t>(std::max(iH, 0)), this, kEditStyleMultiLine, kEditChars, 0, false, 0, true);
    if (m_pkEdit == nullptr)
        return false;
    m_pkEdit->SetImeNativeMode(1);
    CreateButtonCaption(kBuild.ButtonFromNodes(kSendCommand, {"BtnNor", "BtnClick", "BtnOver"}), GetTextByHash(kSendLabelKey));
    CreateButtonCaption(kBuild.ButtonFromNodes(kCancelCommand, {"BtnNor01", "BtnClick01", "BtnOver01"}),
                        GetTextByHash(kCancelLabelKey));
    TextOverClearImage(kBuild, "TestBox01", TextOr(kUsageKey, "Unknown Use String"));
    m_pkCountText = TextOverClearImage(kBuild, "TestBox_count", "");
    RefreshSlot();
    m_kDefaultText = TextOr(kDefaultTextKey, "Unknown Notice");
    m_pkEdit->SetText(m_kDefaultText.c_str());
    // With nothing remembered, the first visible Update sees the default text as a change and
    // writes its count.
    m_kLastSeen.clear();
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Runs at load and again from Update while the text is unchanged, so the shown number follows the
// inventory.
void RoarWin::RefreshSlot()
{
    if (m_pkSlot == nullptr)
        return;
    // The player's own shout items with their count, else the item's picture with a zero count.
    const uint32_t uiOwned = Inventory::Get().CountItem(kShoutItemId);
    m_pkSlot->ShowItem(kShoutItemId, 0, 0, uiOwned);
    if (uiOwned == 0)
        m_pkSlot->SetCountText("0\n");
}

void RoarWin::Open(uint32_t uiSlot)
{
    m_uiSlot = uiSlot;
    if (m_pkGame != nullptr)
        m_pkGame->DimBagCell(uiSlot, true);
}

void RoarWin::Update(float)
{
    // A hidden window skips everything, so the cool-down flag stays set while it is closed and the
    // first visible Update clears it if the time is over.
    if (!IsVisible() || m_pkEdit == nullptr)
        return;
    // A shout at 100.0 still blocks at 104.9 and no longer at 105.0.
    if (m_bCoolDown && GetWindowClock().fNow - m_fCoolDownStart >= kCoolDownSeconds)
        m_bCoolDown = false;
    const char* pcEdit = m_pkEdit->GetText();
    const std::string kText = pcEdit != nullptr ? pcEdit : "";
    if (kText.empty())
    {
        m_uiCount = 0;
        m_kLastSeen.clear();
    }
    else if (CompareNoCaseCodePage(kText, m_kLastSeen) != 0)
    {
        m_uiCount = CountChars(kText);
        m_kLastSeen = kText;
    }
    else
    {
        // The counter is already right, so only the item count is brought up to date.
        RefreshSlot();
        return;
    }
    if (m_pkCountText != nullptr)
    {
        // Reached after a change and on each frame with an empty box: five characters show "5/68",
        // an empty box "0/68".
        char acCount[32] = {};
        std::snprintf(acCount, sizeof(acCount), "%u/%u", m_uiCount, kMaxChars);
        m_pkCountText->SetText(acCount);
    }
}

void RoarWin::OnEvent4(uintptr_t, uintptr_t)
{
    if (m_pkEdit != nullptr)
        m_pkEdit->SetFocus();
}

// Only prints the reason; the text and the window stay as they are, and the caller has to return
// by itself.
void RoarWin::Refuse(uint32_t uiKey, const char* pcFallback)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(TextOr(uiKey, pcFallback));
}

void RoarWin::Send()
{
    if (m_bCoolDown)
    {
        Refuse(kCoolDownKey, "Error - CollTime");
        return;
    }
    const char* pcEdit = m_pkEdit != nullptr ? m_pkEdit->GetText() : nullptr;
    std::string kText = pcEdit != nullptr ? pcEdit : "";
    // The box is created with a limit of 100, above the 68 allowed here, so the count has to be
    // checked again.
    if (CountChars(kText) > kMaxChars)
    {
        Refuse(kTooLongKey, "Error - String Over");
        return;
    }
    if (kText.empty() || kText == GetTextByHash(kDefaultTextKey))
    {
        Refuse(kNoInputKey, "Error - Not Input");
        return;
    }
    if (m_pkGame != nullptr && m_pkGame->FilterShoutText(kText))
    {
        m_pkGame->PrintSystemMessage(GetTextByHash(kFilteredKey));
        // The box exists here: without one the text would be empty and the check above would have
        // returned.
        m_pkEdit->SetText(kText.c_str());
        return;
    }
    // Read once before sending, so that the cell and the cool-down follow the same answer. In
    // state 5 the request still goes out, but the cell stays dimmed and no cool-down starts.
    const bool bState5 = m_pkGame != nullptr && m_pkGame->IsOwnCharacterInState5();
    if (!bState5 && m_pkGame != nullptr)
        m_pkGame->DimBagCell(m_uiSlot, false);
    // Joined after the length check, where a line break counted as two characters, so the sent
    // text can only be shorter than the checked one.
    const std::string kJoined = JoinLines(kText);
    if (m_pkEdit != nullptr)
        m_pkEdit->SetText(kJoined.c_str());
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(MakeShoutRequest(m_uiSlot, kJoined));
    UiWindowManager::Get().CloseWindow(this);
    if (!bState5)
    {
        m_fCoolDownStart = GetWindowClock().fNow;
        m_bCoolDown = true;
    }
}

void RoarWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kSendCommand)
        Send();
    else if (uiA == kCancelCommand)
    {
        if (m_pkGame != nullptr)
            m_pkGame->DimBagCell(m_uiSlot, false);
        PostUiEvent(this, 1, 0, 0);
    }
}

RoarWin* CreateRoarWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    return CreateGameWindow<RoarWin>(pkOwner, pkGame);
}
