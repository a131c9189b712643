// The character manager's event message: an NPC of the flagged-look list plays the sequence the
// server names.
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "platform/os/ByteReader.h"

int GameCharacterRecords::On_NC_EVENT_CHARMGR_CMD(ByteReader& rkPayload)
{
    // Body: 16-bit mob id, 32-bit sequence, byte value; CharMgr reads it bounded and drops a
    // short one.
    CharMgr::Get().PlayNpcSequence(rkPayload.Rest());
    return static_cast<int>(rkPayload.Size());
}
