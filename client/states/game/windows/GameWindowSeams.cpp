// What the in-game state is to its windows (their owner), the Escape set's closing step, the
// frame's NPC service step, and the installation of the window set's receivers.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/CharacterOptionRecord.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/LoadingScreen.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/items/GameItems.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/guild/academy/GuildAcademySelectNode.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/windows/GameAbStateViews.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "client/windows/worldmap/WingStoneWin.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cstring>
#include <ctime>

namespace
{
// The current map's type byte in its MapInfo row.
constexpr uint32_t kMapInfoTypeOffset = 54;
// An NPC service window closes once the main character is farther than 170 units from where it
// was opened.
constexpr float kNpcServiceRangeSquared = 170.0f * 170.0f;
}  // namespace

// ---- Owner of the buff, help, block-list, friend and kingdom-quest windows ------------------------------

void GameInterface::GetMainCharAbStates(std::vector<StatusbuffState>& rkOut)
{
    rkOut.clear();
    if (g_PKMAINCHAR == nullptr)
        return;
    // Each state with the facts of its view row (whether it has one, its display flag, its group
    // and its name) and the time left. The states carry no level of their own.
    for (const AbStateRecord& rkRecord : g_PKMAINCHAR->GetAbStates())
    {
        const PartyAbState kView = PartyAbStateViewOf(rkRecord.usRowId);
        StatusbuffState kState;
        kState.iStateIndex = rkRecord.usRowId;
        kState.bHasView = kView.bHasView;
        kState.bShown = kView.bShown;
        kState.uiGroup = kView.uiKind;
        kState.kName = kView.kName;
        kState.fSecondsLeft = rkRecord.fRemaining;
        rkOut.push_back(kState);
    }
}

void GameInterface::StoreBuffWindowPosition(uint32_t uiKind, float fX, float fY)
{
    CharacterOptionRecord& kRecord = GetCharacterOptionRecord();
    ChatWindowLayout& rkLayout = uiKind == 0 ? kRecord.kChat1 : kRecord.kChat2;
    rkLayout.fLeftFraction = fX;
    rkLayout.fTopFraction = fY;
}

void GameInterface::StoreBuffBoxSize(uint32_t uiKind, uint16_t usWidth, uint16_t usHeight)
{
    CharacterOptionRecord& kRecord = GetCharacterOptionRecord();
    ChatWindowLayout& rkLayout = uiKind == 0 ? kRecord.kChat1 : kRecord.kChat2;
    rkLayout.usWidth = usWidth;
    rkLayout.usHeight = usHeight;
}

void GameInterface::GetMainWindowOrigin(int32_t& riX, int32_t& riY) const
{
    // The interface's coordinates start at the program window's client corner.
    riX = 0;
    riY = 0;
}

void GameFrameWork::SendRequest(const WindowRequest& kRequest)
{
    GameRequest kGame;
    kGame.ucDepartment = kRequest.ucDepartment;
    kGame.usCommand = kRequest.ucCommand;
    // Each request goes on the session of the server that hears it; the settings records are
    // flushed at once.
    kGame.eRoute = RouteOfRequest(kRequest.ucDepartment, kRequest.ucCommand);
    kGame.bFlush = kRequest.ucDepartment == 28;
    kGame.kBody = kRequest.kBody;
    SendRequest(std::optional<GameRequest>(std::move(kGame)));
}

void GameFrameWork::PlayUiSound(int32_t iIndex)
{
    SoundManager::GetInstance().PlayUiSound(iIndex);
}

uint8_t GameFrameWork::GetOwnLevel() const
{
    return PlayerCharData::Get().GetLevel();
}

uint8_t GameFrameWork::GetMapType() const
{
    const char* pcMap = PlayerCharData::Get().GetMapName();
    char acName[MapInfoTable::kMapNameSize] = {};
    if (pcMap != nullptr)
        std::memcpy(acName, pcMap, strnlen(pcMap, sizeof(acName)));
    // A row too short to hold the type byte has none.
    const MapViewRowRef kRow = FindMapInfoRowByName(acName);
    return kRow.uiLength > kMapInfoTypeOffset ? kRow.pucRow[kMapInfoTypeOffset] : 0;
}

int64_t GameFrameWork::GetCurrentTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

// ---- Escape ---------------------------------------------------------------------------------------------

bool GameInterface::CloseLastEscapeWindow()
{
    GameWindows& w = m_rkGame.GetWindows();
    PgWin* pkLast = nullptr;
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (pkOpen != nullptr && w.m_kCloseOnEscapeWins.count(pkOpen) != 0)
            pkLast = pkOpen;
    if (pkLast == nullptr)
        return false;
    if (!m_rkGame.IsEscapeEnabled())
        return true;
    if (pkLast == w.m_pkNPCDialogWin)
    {
        m_rkGame.Npc().SendDept8Cmd11();
        UiWindowManager::Get().CloseWindow(pkLast);
    }
    else if (pkLast == w.m_pkItemShopWin)
        m_rkGame.Npc().CloseItemShopWin(true);
    else if (pkLast == w.m_pkNPCItemWin)
        m_rkGame.Npc().CloseNpcItemWin();
    else if (pkLast == w.m_pkNPCSkillWin)
        m_rkGame.Npc().CloseNpcSkillWin();
    else if (pkLast == w.m_pkNPCSoulWin)
        m_rkGame.Npc().CloseNpcSoulWin();
    else if (pkLast == w.m_pkStorageWin)
        m_rkGame.Items().CloseStorageWin();
    else if (pkLast == w.m_pkKingdomQuestWin)
        m_rkGame.Events().CloseKingdomQuestWin();
    else if (pkLast == w.m_pkItemUpgradeWin)
        CloseItemUpgradeWin(true);
    else if (pkLast == w.m_pkHelpWin)
        CloseHelpWin();
    else if (pkLast == w.m_pkWingStoneWin)
    {
        if (WingStoneWin* pkWing = m_rkGame.Hud().GetWingStoneWin())
            pkWing->ReleaseItemSlot();
        CloseWingStoneWin();
    }
    else if (pkLast == w.m_pkWingStoneMapWin)
        CloseWingStoneMapWin();
    else if (pkLast == w.m_pkShopWin)
        CloseShopWin();
    else if (pkLast == m_rkGame.GetWindows().m_pkShownSocialWin)
        m_rkGame.Social().CloseSocialTabWin();
    else if (auto* pkBox = dynamic_cast<MessageBoxWin*>(pkLast); pkBox != nullptr && pkLast == w.m_pkMessageBoxWin)
        pkBox->AnswerBySelf();  // the server waits for an answer: Escape gives the box's own
    else
        UiWindowManager::Get().CloseWindow(pkLast);
    return true;
}

// ---- The frame's NPC service step --------------------------------------------------------------------

namespace
{
// The guild's NPC services the window manager closes directly: the guild NPC menu, the
// guild-tournament base, schedule and storage windows and the guild-academy windows.
bool IsGuildServiceWin(const PgWin* pkWin)
{
    if (const GuildTournamentMode* pkMode = GetGuildTournamentMode())
        for (GuildModeWindow eSlot : {GuildModeWindow::kNpcMenu, GuildModeWindow::kTournamentBase,
                                      GuildModeWindow::kTournamentSchedule, GuildModeWindow::kTournamentStorage})
            if (pkMode->GetWindow(eSlot) == pkWin)
                return true;
    for (PgWin* (*pfnGet)() : {&GetGuildAcademyMenuWin, &GetGuildAcademyRankingWin, &GetGuildAcademyHonorWin,
                               &GetGuildAcademyMoneyCompensationWin, &GetGuildAcademyItemCompensationWin})
        if (pfnGet() == pkWin)
            return true;
    return pkWin == GetGuildAcademySelectWin();
}
}  // namespace

void GameNpc::UpdateNpcServiceBinding()
{
    if (g_PKMAINCHAR == nullptr)
        return;
    const NiPoint3 kHere = g_PKMAINCHAR->GetPosition();
    if (m_pkNpcBoundWin != nullptr)
    {
        const float fDX = kHere.x - m_kNpcBoundPos.x;
        const float fDY = kHere.y - m_kNpcBoundPos.y;
        const float fDZ = kHere.z - m_kNpcBoundPos.z;
        if (fDX * fDX + fDY * fDY + fDZ * fDZ > kNpcServiceRangeSquared)
        {
            CloseNpcServiceWin(m_pkNpcBoundWin);
            m_pkNpcBoundWin = nullptr;
        }
        return;
    }
    for (PgWin* pkWin : m_rkGame.GetWindows().m_kNpcServiceWins)
        if (pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible())
        {
            m_pkNpcBoundWin = pkWin;
            m_kNpcBoundPos = kHere;
            return;
        }
}

void GameNpc::CloseNpcServiceWin(PgWin* pkWin)
{
    GameWindows& w = m_rkGame.GetWindows();
    if (pkWin == nullptr)
        return;
    if (pkWin == w.m_pkItemShopWin)
        CloseItemShopWin(true);
    else if (pkWin == w.m_pkNPCSkillWin)
        CloseNpcSkillWin();
    else if (pkWin == w.m_pkNPCSoulWin)
        CloseNpcSoulWin();
    else if (pkWin == w.m_pkStorageWin)
        m_rkGame.Items().CloseStorageWin();
    else if (pkWin == w.m_pkNPCItemWin)
        CloseNpcItemWin();
    else if (pkWin == w.m_pkItemUpgradeWin)
        m_rkGame.Interface().CloseItemUpgradeWin(true);
    else if (pkWin == w.m_pkWeaponTitleWin)
        m_rkGame.Interface().CloseWeaponTitleWin();
    else if (pkWin == w.m_pkMakeKarisWin)
        m_rkGame.Interface().OpenMakeKarisWin(false);
    else if (pkWin == GetGuildAcademyStorageWin())
        m_rkGame.Items().CloseAcademyStorageWin();  // the inventory leaves its storage mode too
    else if (IsGuildServiceWin(pkWin))
        UiWindowManager::Get().CloseWindow(pkWin);
    // Any other window is no NPC service: it is left alone.
}

// ---- Installation -------------------------------------------------------------------------------------

void InstallGameWindowSeams()
{
    RegisterBuiltGameWindows();
    InstallGameCursorPick();
    GameSeams& kSeams = GetGameSeams();
    // Steps this part does not take go on to the receiver installed before it.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = kSeams.kStep;
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        case GameStep::kWindowPositions:
            pkState->Interface().PlaceWindowsOnEntry();
            return;
        case GameStep::kCloseOnEscapeWindows:
            pkState->Interface().RebuildCloseOnEscapeWins(false);
            pkState->Interface().RebuildCloseOnEscapeWins(true);
            return;
        case GameStep::kClearGameWindows:
            pkState->Interface().ClearGameWindows();
            return;
        case GameStep::kNpcServiceWindows:
            pkState->Npc().UpdateNpcServiceBinding();
            return;
        case GameStep::kGameLogic:
            pkState->Action().UpdateGameLogic(fTime);
            return;
        case GameStep::kInterfaceVisibility:
            pkState->Interface().UpdateInterfaceVisibility();
            return;
        default:
            break;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    InstallGameStateReceivers();
}
