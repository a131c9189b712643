// The in-game state's question boxes and the shared text tooltip as the friend list and the
// promise windows use them: the friend removal question and its confirmation, the promise
// windows' two-button questions answered to the asking window, the tooltip lines shown for a
// window and hidden only by their owner, and the lists' mouse wheel.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/TextLineTooltip.h"

#include <string_view>

namespace
{
constexpr uint32_t kRemoveFriendQuestionKey = 0x947EDDBC;
constexpr uintptr_t kRemoveFriendConfirmed = 118;
// OK and Cancel.
constexpr uint32_t kRemoveFriendBoxKind = 2;
// The promise windows' yes / no box.
constexpr uint32_t kPromiseQuestionBoxKind = 6;

TextLineTooltip* SharedTextTooltip()
{
    return dynamic_cast<TextLineTooltip*>(GameTooltips::Get().pkText);
}

// The window at the top of the window's parents.
PgWin* TopWindowOf(PgWin* pkWin)
{
    while (pkWin != nullptr && pkWin->GetParentWin() != nullptr)
        pkWin = pkWin->GetParentWin();
    return pkWin;
}

// The front window that takes input: tooltips shown over a list (hidden, or open without input)
// do not stand in the way of the wheel.
PgWin* FrontInputWindow(const UiWindowManager& kUi)
{
    const std::list<PgWin*>& kOpen = kUi.GetOpenList();
    for (auto it = kOpen.rbegin(); it != kOpen.rend(); ++it)
        if (*it != nullptr && (*it)->IsVisible() && (*it)->IsEnabled())
            return *it;
    return nullptr;
}
}  // namespace

void GameSocial::AskRemoveFriend(const CharNameKey& kName)
{
    if (kName.IsEmpty())
        return;
    const std::string kNameText = kName.Text();
    // The name is an argument of the text, never its format.
    const std::string kQuestion =
        FormatGameText(GetTextByHash(kRemoveFriendQuestionKey), {std::string_view(kNameText)});
    MessageWin* pkBox = ShowMessageWin(kRemoveFriendBoxKind, "%s", kQuestion.c_str());
    if (pkBox == nullptr)
        return;
    m_kFriendToRemove = kName;
    FrameWorkMessage kConfirm;
    kConfirm.auiArgs[0] = kRemoveFriendConfirmed;
    FrameWorkMessage kCancel;
    pkBox->SetButtonCommands(&m_rkGame, &kConfirm, &kCancel, &kCancel);
}

void GameSocial::SendRemoveFriend()
{
    if (m_kFriendToRemove.IsEmpty())
        return;
    m_rkGame.SendRequest(BuildDept21Cmd5(PlayerCharData::Get().GetName(), m_kFriendToRemove.aucBytes));
    // One confirmation, one request: a second 118 without a new question sends nothing.
    m_kFriendToRemove.Clear();
}

bool GameSocial::AskQuestion(const std::string& kText, PgEventSink* pkListener, int32_t iTag)
{
    MessageWin* pkBox = ShowMessageWin(kPromiseQuestionBoxKind, "%s", kText.c_str());
    if (pkBox == nullptr)
        return false;
    // The answer (event 26) reaches the listener with the box as sender, whose tag names the
    // request it answers.
    pkBox->SetOwner(pkListener);
    pkBox->SetTag(iTag);
    return true;
}

void GameSocial::ShowTextTooltip(const std::vector<TextTooltipLine>& kLines, PgWin* pkOwner)
{
    TextLineTooltip* pkTooltip = SharedTextTooltip();
    if (pkTooltip == nullptr)
    {
        ReportSeam("Shared text tooltip window");
        return;
    }
    if (pkOwner == nullptr)
        return;
    pkTooltip->ClearLines();
    for (uint32_t i = 0; i < kLines.size() && i < TextLineTooltip::kLineCount; ++i)
        pkTooltip->SetLine(i, kLines[i].kText.c_str(), kLines[i].ucRed, kLines[i].ucGreen, kLines[i].ucBlue, 0);
    pkTooltip->ShowFor(pkOwner);
    const UiWindowManager& kUi = UiWindowManager::Get();
    GameTooltips::Get().pkText->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
}

void GameSocial::HideTextTooltipOf(PgWin* pkOwner)
{
    TextLineTooltip* pkTooltip = SharedTextTooltip();
    if (pkTooltip == nullptr || pkOwner == nullptr || pkTooltip->GetOwnerWin() != pkOwner)
        return;
    GameTooltips::Get().pkText->SetVisible(false);
}

void GameFrameWork::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    if (pkList == nullptr || pkBar == nullptr)
        return;
    const UiWindowManager& kUi = UiWindowManager::Get();
    const int32_t iWheel = kUi.GetAxis(2);
    if (iWheel == 0 || TopWindowOf(pkList) != FrontInputWindow(kUi) ||
        !pkList->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
        return;
    // One step up for a forward turn, one down for a backward one; the bar tells its window.
    pkBar->OnEvent5(iWheel > 0 ? 0 : 1, 0);
}
