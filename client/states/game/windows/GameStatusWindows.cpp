// The in-game state's side of the status gauge and the target windows: the owner operations (the
// own figures, the target's facts from the character, its monster and view rows and its abnormal
// states), the target information handed to the windows (the level bytes, the target-of-target
// window opened or closed by the window's flag), the stone keys, and the target windows set up on
// entering the world.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/tournament/GameTournament.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/status/StatusWin.h"
#include "client/windows/status/TargetWin.h"

#include <cstring>

namespace
{
constexpr int32_t kStatusBusyGroup = 500000;
constexpr uint8_t kDeadActMode = 3;
// AbStateView row: the tooltip text, the kind and the shown flag.
constexpr size_t kAbViewTooltipOffset = 70;
constexpr size_t kAbViewTooltipBytes = 64;
constexpr size_t kAbViewKindOffset = 522;
constexpr size_t kAbViewShownOffset = 526;
// MobInfo row: the grade.
constexpr size_t kMobGradeOffset = 95;
// ClassName row: the class line's display name.
constexpr size_t kClassNameTextOffset = 21;

StatusWin* StatusWinOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<StatusWin*>(pkState->GetWindows().m_pkStatusWin) : nullptr;
}

TargetWin* TargetWinOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<TargetWin*>(pkState->GetWindows().m_pkTargetWin) : nullptr;
}

TargetOfTheTargetWin* TargetOfTargetWinOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<TargetOfTheTargetWin*>(pkState->GetWindows().m_pkTargetOfTheTargetWin)
                              : nullptr;
}

// The facts of one abnormal state from its view row (none: skipped by the windows).
TargetAbState AbStateFacts(uint16_t usId)
{
    TargetAbState kState;
    kState.usId = usId;
    const AbStateViewTable* pkTable = AbStateViewTable::GetInstance();
    ByteReader kRow = pkTable != nullptr ? pkTable->GetReaderById(usId) : ByteReader();
    ByteReader kKind = kRow;
    if (!kKind.Seek(kAbViewKindOffset))
        return kState;
    kState.uiKind = kKind.U32();
    ByteReader kShown = kRow;
    kShown.Seek(kAbViewShownOffset);
    kState.bShown = kShown.U8() != 0;
    if (!kKind.Ok() || !kShown.Ok())
        return kState;
    kState.bHasRow = true;
    char acText[kAbViewTooltipBytes + 1] = {};
    ByteReader kText = kRow;
    if (kText.Seek(kAbViewTooltipOffset))
        kText.FieldText(acText, sizeof(acText), kAbViewTooltipBytes);
    kState.kTooltip = acText;
    return kState;
}

// The display name of a class line (empty without a row).
std::string ClassLineName(uint8_t ucLine)
{
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (kRow.U8() != ucLine || !kRow.Ok())
            continue;
        char acName[64] = {};
        if (kRow.Seek(kClassNameTextOffset))
            kRow.FieldText(acName, sizeof(acName), std::min<size_t>(kRow.Remaining(), sizeof(acName) - 1));
        return acName;
    }
    return std::string();
}

// The facts of a character for the target windows; bTargetOfTarget takes the HP values the target
// information stored for the target-of-target display.
void FillTargetFacts(const Char& kChar, bool bTargetOfTarget, TargetFacts& rkOut)
{
    rkOut = TargetFacts();
    rkOut.usHandle = kChar.GetHandle();
    rkOut.kName = kChar.GetName();
    rkOut.bSelf = g_PKMAINCHAR != nullptr && &kChar == static_cast<const Char*>(g_PKMAINCHAR);
    rkOut.bMob = kChar.IsMob();
    rkOut.bNpc = kChar.IsNpc();
    rkOut.bNpcViewKind5 = kChar.IsNpcOfViewKind5();
    rkOut.bMobType8To10 = kChar.IsMobOfType8To10();
    rkOut.bRemoved = kChar.IsRemovedState();
    rkOut.bMetamorphosed = kChar.IsMetamorphosed();
    rkOut.bVisible = kChar.IsVisible();
    rkOut.bBusy = kChar.MatchSequenceGroup(kStatusBusyGroup) != 0;
    rkOut.iHp = bTargetOfTarget ? kChar.GetTotHp() : kChar.GetHp();
    rkOut.iMaxHp = bTargetOfTarget ? kChar.GetTotMaxHp() : kChar.GetMaxHp();
    rkOut.iSp = kChar.GetSp();
    rkOut.iMaxSp = kChar.GetMaxSp();
    // The name colour's facts: the guild tournament fighting, and (for a monster) the guild map's
    // owner test the name plates use too.
    rkOut.bTournamentFight = IsGuildTournamentMatchRunning();
    if (rkOut.bMob && !rkOut.bNpc && g_PKMAINCHAR != nullptr)
    {
        const int32_t iOwner = FindGuildOfHandle(kChar.GetHandle());
        rkOut.bOwnGuildMonster = iOwner != 0 && iOwner == g_PKMAINCHAR->GetGuildId();
    }
    if (rkOut.bMob)
    {
        rkOut.uiMobLevel = static_cast<uint32_t>(std::max(kChar.GetMobLevel(), 0));
        const CharMobRow* pkRow = kChar.GetMobRow();
        const uint16_t usMobId = pkRow != nullptr ? pkRow->usMobId : 0xFFFF;
        const MobInfoTable* pkMobs = MobInfoTable::GetInstance();
        ByteReader kGrade = pkMobs != nullptr && pkRow != nullptr ? pkMobs->GetReaderById(usMobId) : ByteReader();
        if (kGrade.Seek(kMobGradeOffset))
        {
            rkOut.iGrade = static_cast<int32_t>(kGrade.U32());
            rkOut.iKind = static_cast<int32_t>(pkRow->uiMobType);
            rkOut.bHasMobInfo = kGrade.Ok();
        }
        // The portrait: a view row naming an NPC look of kind 5 shows that look's monster; another
        // look shows the character's portrait unless the row marks it grey; else the own monster.
        CharNpcLook kLook;
        rkOut.bMonsterFace = true;
        if (pkRow != nullptr && pkRow->bHasView && kChar.FindNpcLook(kLook))
        {
            if (kLook.uiKind == 5)
                rkOut.pkPortrait = GetMobPortrait(kLook.usMobId);
            else if (!pkRow->bGreyscale)
            {
                rkOut.bMonsterFace = false;
                rkOut.pkPortrait = GetCharPortrait(kChar);
            }
            else
                rkOut.pkPortrait = GetMobPortrait(usMobId);
        }
        else
            rkOut.pkPortrait = GetMobPortrait(usMobId);
    }
    else
    {
        rkOut.pkPortrait = GetCharPortrait(kChar);
        rkOut.ucClassLine = kChar.GetClassId();
        rkOut.kClassName = ClassLineName(rkOut.ucClassLine);
        if (g_PKMAINCHAR != nullptr)
            rkOut.bOtherGuild = kChar.GetGuildId() != g_PKMAINCHAR->GetGuildId();
    }
    for (const AbStateRecord& rkRecord : kChar.GetAbStates())
        rkOut.kStates.push_back(AbStateFacts(rkRecord.usRowId));
}
}  // namespace

void GameHud::GetOwnFigures(OwnFigures& rkOut)
{
    const PlayerCharData& kData = PlayerCharData::Get();
    rkOut = OwnFigures();
    rkOut.iHp = kData.GetHP();
    rkOut.iMaxHp = kData.GetMaxHP();
    rkOut.iSp = kData.GetSP();
    rkOut.iMaxSp = kData.GetMaxSP();
    rkOut.uiLevel = kData.GetLevel();
    rkOut.ulExp = kData.GetExp();
    rkOut.ulLevelStartExp = kData.GetLevelStartExp();
    rkOut.ulNextLevelExp = kData.GetNextLevelExp();
    rkOut.uiHpStones = kData.GetHPStoneCount();
    rkOut.uiSpStones = kData.GetSPStoneCount();
    rkOut.kName = kData.GetName();
    if (g_PKMAINCHAR != nullptr)
    {
        rkOut.bBusy = g_PKMAINCHAR->MatchSequenceGroup(kStatusBusyGroup) != 0;
        rkOut.bDead = g_PKMAINCHAR->GetActMode() == kDeadActMode;
    }
    const PartyInfo& kParty = PartyInfo::Get();
    rkOut.bPartyLeader = kParty.GetMemberCount() > 0 && kParty.GetLeaderName() == MakePartyName(kData.GetName());
}

NiTexture* GameHud::GetOwnPortraitTexture()
{
    return g_PKMAINCHAR != nullptr ? GetOwnPortrait(*g_PKMAINCHAR) : nullptr;
}

void GameHud::PrintStatusMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

void GameHud::SendStatusRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameHud::TargetSelf()
{
    m_rkGame.Action().SelectTarget(g_PKMAINCHAR);
}

void GameHud::OpenCharacterMenu(const std::string& kName)
{
    m_rkGame.Action().ShowCharacterMenu(kName.c_str());
}

bool GameHud::GetTargetFacts(TargetFacts& rkOut)
{
    const Char* pkTarget = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetTarget() : nullptr;
    if (pkTarget == nullptr)
        return false;
    FillTargetFacts(*pkTarget, false, rkOut);
    return true;
}

bool GameHud::GetTargetOfTargetFacts(TargetFacts& rkOut)
{
    if (g_PKMAINCHAR == nullptr || m_rkGame.Battle().GetTargetOfTarget() == 0xFFFF)
        return false;
    const Char* pkChar = CharMgr::Get().FindByHandle(m_rkGame.Battle().GetTargetOfTarget());
    if (pkChar == nullptr)
        return false;
    FillTargetFacts(*pkChar, true, rkOut);
    return true;
}

void GameHud::DropTarget()
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SelectTarget(nullptr);
}

void GameHud::ResetTargetInfoHandle()
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetTargetInfoHandle(0xFFFF);
}

bool GameHud::SelectTargetByHandle(uint16_t usHandle)
{
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || g_PKMAINCHAR == nullptr)
        return false;
    g_PKMAINCHAR->SelectTarget(pkChar);
    return true;
}

// The target information: the target's level byte, the target-of-target's level and its window
// opened or closed by the target window's flag (the arrest form takes the own target's name first).
void GameHud::ShowTargetWindows(uint8_t ucKind, uint8_t ucGrade, bool bValid, const Char* pkChar)
{
    m_rkGame.CharacterWindows().NoteArrestTarget(ucKind, bValid, pkChar);
    TargetWin* pkTarget = TargetWinOf(&m_rkGame);
    TargetOfTheTargetWin* pkOther = TargetOfTargetWinOf(&m_rkGame);
    UiWindowManager& kUi = UiWindowManager::Get();
    if (ucKind == 0)
    {
        if (pkTarget != nullptr && bValid)
            pkTarget->SetTargetLevel(ucGrade);
        return;
    }
    if (pkOther == nullptr)
        return;
    if (!bValid)
    {
        kUi.CloseWindow(pkOther);
        return;
    }
    pkOther->SetLevel(ucGrade);
    if (pkTarget != nullptr && pkTarget->IsTargetOfTargetShown())
        kUi.OpenWindow(pkOther);
    else
        kUi.CloseWindow(pkOther);
}

void InstallGameStatusWindows()
{
    // Entering the world: the target window open (hidden until a target exists) and linked to the
    // target-of-target window; the rest of the entry set-up goes on to the receiver before.
    GameSeams& rkSeams = GetGameSeams();
    auto kNext = rkSeams.kOperation;
    rkSeams.kOperation = [kNext](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation == GameOperation::kEntryWindows)
            if (TargetWin* pkTarget = TargetWinOf(pkState))
            {
                pkTarget->SetTargetOfTheTargetWin(TargetOfTargetWinOf(pkState));
                UiWindowManager::Get().OpenWindow(pkTarget);
                pkTarget->SetVisible(false);
            }
        if (kNext)
            return kNext(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}

// The status gauge's part of the state: its character refresh on entry and the stone keys.
void GameHud::RefreshStatusCharacter()
{
    if (StatusWin* pkStatus = StatusWinOf(&m_rkGame))
        pkStatus->RefreshCharacter();
}

void GameHud::UseStatusStone(bool bHpStone)
{
    StatusWin* pkStatus = StatusWinOf(&m_rkGame);
    if (pkStatus == nullptr)
        return;
    if (bHpStone)
        pkStatus->UseHpStone();
    else
        pkStatus->UseSpStone();
}

void GameHud::SetStatusKeyTooltip(int32_t iButton, const char* pcText)
{
    StatusWin* pkStatus = StatusWinOf(&m_rkGame);
    if (pkStatus != nullptr && (iButton == 0 || iButton == 1))
        pkStatus->SetStoneTooltip(iButton == 0, pcText);
}
