// The battle owner's shared operations: the main character's death, a revival, the casting bar,
// the target-of-target window's refresh, the HP guard of hits and the recent attackers.
#include "client/states/game/battle/GameBattle.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameMessages.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/status/TargetWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kTextAttacked = 0xE3E43B35;
constexpr uint32_t kText2LowLevelDeath = 0xD5562A42;
constexpr float kAttackerSeconds = 30.0f;

// Copies the text with its first "%s" replaced by the name (cut to the buffer, terminated).
void SubstituteName(char* pcOut, size_t uiSize, const char* pcText, const char* pcName)
{
    std::string kLine = pcText != nullptr ? pcText : "";
    const size_t uiAt = kLine.find("%s");
    if (uiAt != std::string::npos)
        kLine.replace(uiAt, 2, pcName != nullptr ? pcName : "");
    std::snprintf(pcOut, uiSize, "%s", kLine.c_str());
}

// The sequence group whose animation (dying) stops a timed bar.
constexpr int32_t kBarInterruptGroup = 500000;

CastingBarWin* CastingBarOf(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<CastingBarWin*>(pkState->GetWindows().m_pkCastingBarWin) : nullptr;
}
}  // namespace

void InstallTimedBarInterrupts()
{
    SetTimedBarInterruptProbe([](bool bBusyCounts) {
        const MainChar* pkMain = g_PKMAINCHAR;
        if (pkMain == nullptr)
            return false;
        return pkMain->MatchSequenceGroup(kBarInterruptGroup) != 0 || (bBusyCounts && pkMain->IsMetamorphosisBusy());
    });
}

int GameBattle::On_NC_CHARACTER_DEAD_CMD(ByteReader& rkPayload)
{
    uint16_t usKindAndOption = 0;
    if (!ReadResult16(rkPayload, usKindAndOption))
        return game_handlers::HandledLength(rkPayload);
    const uint8_t ucKind = static_cast<uint8_t>(usKindAndOption & 0xFF);
    const uint8_t ucOption = static_cast<uint8_t>(usKindAndOption >> 8);
    m_rkGame.CharacterWindows().OpenReviveMenu(ucKind, ucOption, m_rkGame.GetFrameTimeNow());
    // The dead character keeps none of its buffs and debuffs.
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ClearAbStates(true);
    m_rkGame.Action().SetActionMode(0);
    if (PlayerCharData::Get().GetLevel() <= 5)
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2LowLevelDeath));
    // The beginner tip of the first death.
    m_rkGame.Hud().RaiseBeginnerTip(12);
    return game_handlers::HandledLength(rkPayload);
}

void GameBattle::ReviveCharacter(Char* pkChar, int32_t iHp, int32_t iSp)
{
    pkChar->SetActMode(1);
    // The dead mark goes with the revival: a character still marked killed would refuse its idle
    // and every later sequence, and lie dead while alive.
    pkChar->SetKilled(false);
    pkChar->ReturnToIdle();
    // The HP after the idle: while the death sequence is the body's sequence the character keeps
    // the HP of its death, and the revived character would show none.
    pkChar->SetHp(iHp);
    pkChar->SetSp(iSp);
    game_handlers::PlayEffectAtChar("RevivalTarget", *pkChar, m_rkGame.GetFrameTimeNow());
}

void GameBattle::StartCastingBar(int32_t iMilliseconds)
{
    if (CastingBarWin* pkBar = CastingBarOf(&m_rkGame))
        pkBar->Start(iMilliseconds, true);
}

void GameBattle::FinishCastingBar()
{
    if (CastingBarWin* pkBar = CastingBarOf(&m_rkGame))
        pkBar->Finish();
}

void GameBattle::CancelCastingBar()
{
    if (CastingBarWin* pkBar = CastingBarOf(&m_rkGame))
        pkBar->Cancel();
}

// A swing or hit on the player.
void GameBattle::RefreshTargetOfTarget()
{
    auto* pkOther = dynamic_cast<TargetOfTheTargetWin*>(m_rkGame.GetWindows().m_pkTargetOfTheTargetWin);
    if (pkOther != nullptr && UiWindowManager::Get().IsOpen(pkOther))
        pkOther->Update(GetWindowClock().fNow);
}

bool GameBattle::KeepLowerHp(uint16_t usHandle, int32_t* piHp) const
{
    if (piHp == nullptr)
        return false;
    int32_t iCurrent = 0;
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle)
        iCurrent = PlayerCharData::Get().GetHP();
    else if (const Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        iCurrent = pkChar->GetHp();
    else
        return false;
    if (iCurrent == 0)
        return false;
    *piHp = std::min(*piHp, iCurrent);
    return true;
}

void GameBattle::NoteAttacker(uint16_t usHandle)
{
    for (const RecentAttacker& rkEntry : m_kRecentAttackers)
        if (rkEntry.usHandle == usHandle)
            return;
    m_kRecentAttackers.push_back({usHandle, m_rkGame.GetFrameTimeNow()});
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return;
    // The text's one "%s" takes the attacker's name; the text is never handed to a formatter.
    char acLine[GameFrameWork::kFormatBytes];
    SubstituteName(acLine, sizeof(acLine), GetTextByHash(kTextAttacked), pkChar->GetName());
    m_rkGame.Chat().PrintNoticeMessage(acLine);
}

void GameBattle::DropOldAttackers(float fTime)
{
    m_kRecentAttackers.erase(std::remove_if(m_kRecentAttackers.begin(), m_kRecentAttackers.end(),
                                            [fTime](const RecentAttacker& rkEntry) {
                                                return rkEntry.fTime + kAttackerSeconds < fTime;
                                            }),
                             m_kRecentAttackers.end());
}
