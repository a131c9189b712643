// The in-game state's side of the question box: the question (15/1) fills the box, which takes the
// dialog level and opens; the player's answer goes back as 15/2; the box's distance watch reads
// the main character's place.
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/system/MessageBoxWin.h"

namespace
{
constexpr uint8_t kGmbDeptMenu = 15;
constexpr uint16_t kGmbCmdMenuAnswer = 2;

GameFrameWork* GmbQuestionGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}
}  // namespace

bool GameInterface::SendQuestionAnswer(uint8_t ucResult)
{
    GameRequest kRequest;
    kRequest.ucDepartment = kGmbDeptMenu;
    kRequest.usCommand = kGmbCmdMenuAnswer;
    kRequest.eRoute = RequestRoute::Zone;
    kRequest.kBody = {ucResult};
    return m_rkGame.SendRequest(kRequest);
}

bool GameInterface::GetOwnGroundPosition(float& rfX, float& rfY) const
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    const NiPoint3 kPlace = g_PKMAINCHAR->GetPosition();
    rfX = kPlace.x;
    rfY = kPlace.y;
    return true;
}

// Fills and opens the box of the state (none: nothing); false for a message too short to hold a
// question.
bool ShowGameQuestion(GameFrameWork* pkState, uint8_t ucLevel, std::span<const uint8_t> kMessage)
{
    auto* pkBox = pkState != nullptr ? dynamic_cast<MessageBoxWin*>(pkState->GetWindows().m_pkMessageBoxWin) : nullptr;
    QuestionRecord kRecord;
    if (pkBox == nullptr || !ReadQuestionRecord(kMessage, kRecord))
        return false;
    pkBox->Show(kRecord);
    pkBox->SetDialogLevel(ucLevel);
    UiWindowManager::Get().OpenWindow(pkBox);
    return true;
}

void InstallGameMessageBox()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kMessageBox)
            ShowGameQuestion(GmbQuestionGame(), static_cast<uint8_t>(uiA), kBytes);
        else if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
