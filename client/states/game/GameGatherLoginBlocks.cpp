// The zone login's character data blocks that gathering and the rest of the game need before the
// first frame: the learned skills (4/61) and the inventory messages (4/71). The other blocks go on
// to the receiver installed before (or are reported as not built).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/items/Inventory.h"
#include "client/data/SkillTables.h"
#include "client/states/FrontEndSeams.h"
#include "client/states/game/GameGather.h"
#include "platform/os/ByteReader.h"

#include <functional>

namespace
{
constexpr int kGatherBlockSkillList = 61;
constexpr int kGatherBlockInventory = 71;
}  // namespace

bool TakeGatherLoginBlock(int iCommand, ByteReader& rkPayload)
{
    switch (iCommand)
    {
    case kGatherBlockSkillList:
        // The reader clamps the count to the records the block holds.
        ApplySkillList(rkPayload);
        return true;
    case kGatherBlockInventory:
        Inventory::Get().ReadInventoryMessage(rkPayload);
        return true;
    default:
        return false;
    }
}

void InstallGatherLoginBlocks()
{
    FrontEndSeams& rkSeams = GetFrontEndSeams();
    std::function<bool(int, ByteReader&)> kNext = rkSeams.kCharacterDataBlock;
    rkSeams.kCharacterDataBlock = [kNext](int iCommand, ByteReader& rkPayload) {
        if (TakeGatherLoginBlock(iCommand, rkPayload))
            return true;
        if (kNext)
            return kNext(iCommand, rkPayload);
        ReportSeam("Character data blocks of the zone login");
        return false;
    };
}
