// The in-game state's side of the party member windows: what it tells them of a member's character
// (in view or not, in a mini-house, its portrait and abnormal states with the facts of their view
// rows), the target and character menu a click on a window asks for, the frame's party window
// step, and the character menu's buff filter entry (1013) that opens a member window's menu.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/windows/GameAbStateViews.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/windows/party/PartyWindowSet.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
// Fields of an abnormal state's view row: the name (256 bytes at 70), the kind (32-bit at 522) and
// the display flag (the byte after it, at 526).
constexpr size_t kPartyViewNameOffset = 70;
constexpr size_t kPartyViewNameBytes = 256;
constexpr size_t kPartyViewKindOffset = 522;

}  // namespace

PartyAbState PartyAbStateViewOf(uint16_t usIndex)
{
    PartyAbState kState;
    kState.iStateIndex = usIndex;
    const AbStateViewTable* pkTable = AbStateViewTable::GetInstance();
    if (pkTable == nullptr)
        return kState;
    ByteReader kRow = pkTable->GetReaderById(usIndex);
    if (kRow.Size() == 0)
        return kState;
    ByteReader kName = kRow;
    ByteReader kFlags = kRow;
    if (!kFlags.Seek(kPartyViewKindOffset))
        return kState;
    const uint32_t uiKind = kFlags.U32();
    const uint8_t ucShown = kFlags.U8();
    if (!kFlags.Ok())
        return kState;
    kState.bHasView = true;
    kState.uiKind = uiKind;
    kState.bShown = ucShown != 0;
    if (kName.Seek(kPartyViewNameOffset))
        kState.kName = kName.FieldText(kPartyViewNameBytes);
    return kState;
}

namespace
{
// A name of at most 16 bytes in the 16-byte field the character manager compares.
Char* FindPartyMemberChar(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return nullptr;
    char acName[16] = {};
    std::memcpy(acName, pcName, strnlen(pcName, sizeof(acName)));
    return CharMgr::Get().FindByName16(acName);
}
}  // namespace

bool GameSocial::GetPartyMemberView(const char* pcName, PartyMemberView& rkOut)
{
    rkOut = PartyMemberView();
    Char* pkChar = FindPartyMemberChar(pcName);
    if (pkChar == nullptr)
        return false;
    rkOut.bRemoved = pkChar->IsRemovedState();
    rkOut.pkPortrait = GetCharPortrait(*pkChar);
    for (const AbStateRecord& kRecord : pkChar->GetAbStates())
        rkOut.kStates.push_back(PartyAbStateViewOf(kRecord.usRowId));
    return true;
}

void GameSocial::SelectPartyMemberTarget(const char* pcName)
{
    if (Char* pkChar = FindPartyMemberChar(pcName))
        m_rkGame.Action().SelectTarget(pkChar);
}

void GameSocial::ShowPartyMemberMenu(const char* pcName)
{
    m_rkGame.Action().ShowCharacterMenu(pcName);
}

void GameSocial::UpdatePartyWindows()
{
    const GamePartyWindows& rkParty = m_rkGame.GetWindows().m_kPartyWindows;
    RefreshPartyWindows(rkParty.apkFull, rkParty.apkSmall);
    // The interface is not switched off by anything yet: the windows of the members stay shown.
    SetPartyWindowsHidden(rkParty.Current(), false);
}

void InstallGamePartyWindows()
{
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kPartyWindows && pkState != nullptr)
        {
            pkState->Social().UpdatePartyWindows();
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };

    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kPartyMarkMember)
        {
            if (pkState != nullptr)
                RequestPartyBuffMenu(pkState->GetWindows().m_kPartyWindows.Current(), reinterpret_cast<const char*>(uiA));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
}
