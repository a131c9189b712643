#include "client/states/game/handlers/GameViewSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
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

void ReportViewSeam(const char* pcName)
{
    ReportSeam(pcName);
}

void InstallGameViewCharacterSeams()
{
    GameViewSeams& kSeams = GetGameViewSeams();

    // Equipment shown on the model (a slot number is the equipment kind); hand and costume kinds
    // wait while an attack or a gated action plays.
    kSeams.kChangeEquipment = [](Char* pkChar, uint16_t usItemId, uint8_t ucUpgrade) {
        if (pkChar != nullptr)
            pkChar->EquipItemWithLevel(usItemId, ucUpgrade);
    };
    kSeams.kRemoveEquipment = [](Char* pkChar, uint8_t ucSlot) {
        if (pkChar != nullptr)
            pkChar->UnequipKind(ucSlot);
    };

    // The weapon effect: a spawn record carries only its flag; the weapon-effect messages switch
    // it and make or remove the effect.
    kSeams.kSetAppearFlag = [](Char* pkChar, bool bFlag) {
        if (pkChar != nullptr)
            pkChar->GetModel().SetWeaponEffectOn(bFlag);
    };
    // State changes of a player whose build still waits go into its queued record.
    kSeams.kQueuedAbStateBit = [](uint16_t usHandle, uint32_t uiStateIndex, bool bSet) {
        return CharMgr::Get().SetQueuedAbStateBit(usHandle, uiStateIndex, bSet);
    };
    // Weapon titles of spawned players are named as the weapon-title messages name them.
    CharMgr::WeaponTitleText() = [](uint16_t usMobId, int iVariant) { return FormatWeaponTitleName(usMobId, iVariant); };
}
