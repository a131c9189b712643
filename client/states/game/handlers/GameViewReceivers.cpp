// The receivers of the view, act and battle handlers' operations that live in the characters,
// the player record and the sound manager, installed with the in-game state.
#include "client/states/game/handlers/GameViewSeams.h"

#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/data/records/PlayerCharData.h"
#include "engine/core/math/NiPoint3.h"

void InstallGameViewReceivers()
{
    GameViewSeams& rkSeams = GetGameViewSeams();
    rkSeams.kSetDashTarget = [](float fX, float fY, float fZ) {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetDashTarget(NiPoint3(fX, fY, fZ));
    };
    rkSeams.kSetBattleValue = [](uint32_t uiValue) { PlayerCharData::Get().SetBattleValue(uiValue); };
}
