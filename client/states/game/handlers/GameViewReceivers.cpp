// The receivers of the view, act and battle handlers' operations that live in the characters,
// the player record and the sound manager, installed with the in-game state.
#include "client/states/game/handlers/GameViewSeams.h"

#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/data/records/PlayerCharData.h"
#include "engine/core/math/NiPoint3.h"

void InstallGameViewReceivers()
{
    GameViewSeams& rkSeams = GetGameViewSeams();
    // The activity kind: the server's for another character, the held item's for the own one.
    rkSeams.kSetActivityKind = [](Char* pkChar, uint8_t ucKind, bool bFromInventory) {
        if (pkChar != nullptr)
            pkChar->SetActivityKind(bFromInventory ? Inventory::Get().GetActivityKind() : ucKind);
    };
}
