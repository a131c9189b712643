#include "client/states/game/handlers/GameViewSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/world/effect/EffectManager.h"

GameViewSeams& GetGameViewSeams()
{
    static GameViewSeams s_kSeams;
    return s_kSeams;
}

void AttachCharEffectNow(Char* pkChar, const char* pcEffect)
{
    if (pkChar == nullptr || pcEffect == nullptr)
        return;
    EffectManager::Get().PlayCharEffect(pcEffect, pkChar->GetHandle(), Char::kNoDirection, GetFrameTime().fTime);
}

void AttachAuraEffectNow(Char* pkChar, const char* pcEffect)
{
    if (pkChar == nullptr || pcEffect == nullptr)
        return;
    EffectManager::Get().PlayCharEffect(pcEffect, pkChar->GetHandle(), Char::kNoDirection, GetFrameTime().fTime, true);
}

void ReportViewSeam(const char* pcName)
{
    ReportSeam(pcName);
}

void InstallGameViewCharacterSeams()
{
    GameViewSeams& kSeams = GetGameViewSeams();

    // State changes of a player whose build still waits go into its queued record.
    kSeams.kQueuedAbStateBit = [](uint16_t usHandle, uint32_t uiStateIndex, bool bSet) {
        return CharMgr::Get().SetQueuedAbStateBit(usHandle, uiStateIndex, bSet);
    };
    // A state-effect record (state index, level, time left in milliseconds) times the state's
    // effect on the character of the handle: a countdown starts at the part already elapsed.
    // The time left is the record's last value, the one the character's states take as theirs.
    kSeams.kShowAbStateEffect = [](uint16_t usHandle, uint32_t uiStateIndex, uint32_t uiLevel,
                                   uint32_t uiRemainingMs) {
        EffectManager::Get().SetAbStateTiming(uiStateIndex, uiRemainingMs, uiLevel, usHandle);
    };
    // The timing's duration and rate: the sub-state row of the state (by its index) at the level.
    EffectManager::Get().GetHooks().kSubAbStateTiming = [](uint32_t uiStateIndex, uint32_t uiLevel,
                                                           uint32_t& ruiDurationMs, uint32_t& ruiRate) {
        CharAbStateRow kRow;
        return CharAbStateRow::FindByStateIndex(uiStateIndex, kRow) &&
               CharSubAbState::FindTiming(kRow.acSubName, uiLevel, ruiDurationMs, ruiRate);
    };
    // Weapon titles of spawned players are named as the weapon-title messages name them.
    CharMgr::WeaponTitleText() = [](uint16_t usMobId, int iVariant) { return FormatWeaponTitleName(usMobId, iVariant); };
}
