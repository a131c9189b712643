// The in-game state's own listeners (gathering, production, wedding, the name dialog, an item drop
// request) over any message: the first
// input byte picks the department (0-63), the next two the command (0-1023), the rest is the
// payload. Each listener takes exactly its own pairs, whatever the payload; no read leaves the
// payload (a copy of exactly its bytes).
#include "client/app/framework/PgEventNode.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/events/GameWedding.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <vector>

namespace
{
struct Listeners
{
    GatherController* pkGather;
    ProductionController* pkProduction;
    WeddingListener* pkWedding;
    GuildNameDialog* pkNameDialog;
    ItemDropRequest* pkDrop;
};

Listeners& Get()
{
    static Listeners s_kListeners = [] {
        // Requests are dropped, not sent.
        GetGatherHooks().kSend = [](const GameRequest&) {};
        GetWeddingHooks().kSend = [](const GameRequest&) {};
        // A drop of bag slot 5 that is never answered for good: its answer is read every time.
        Listeners kMade{new GatherController(), new ProductionController(), GetWeddingListener(nullptr),
                         GetGuildNameDialog(), new ItemDropRequest(9 * 1024 + 5, 1, 0, 0)};
        return kMade;
    }();
    return s_kListeners;
}

bool IsGatherPair(int iDepartment, int iCommand)
{
    return iDepartment == 8 && (iCommand == 46 || iCommand == 47 || iCommand == 49 || iCommand == 51 || iCommand == 52);
}

bool IsProductionPair(int iDepartment, int iCommand)
{
    return (iDepartment == 18 && iCommand == 29) || (iDepartment == 8 && iCommand >= 54 && iCommand <= 60 && iCommand != 57);
}

bool IsWeddingPair(int iDepartment, int iCommand)
{
    if (iDepartment == 4)
        return iCommand == 129 || iCommand == 148;
    return iDepartment == 8 && (iCommand == 78 || iCommand == 80 || iCommand == 82 || iCommand == 84 ||
                                iCommand == 87 || iCommand == 89 || iCommand == 90 || iCommand == 93);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 3)
        return 0;
    Listeners& kListeners = Get();
    const int iDepartment = pucData[0] % 64;
    const int iCommand = (pucData[1] | (pucData[2] << 8)) % 1024;
    std::vector<uint8_t> kPayload(pucData + 3, pucData + uiSize);
    const ByteReader kReader(kPayload.data(), kPayload.size());
    FUZZ_CHECK(kListeners.pkGather->OnPacket(iDepartment, iCommand, kReader) == IsGatherPair(iDepartment, iCommand));
    FUZZ_CHECK(kListeners.pkProduction->OnPacket(iDepartment, iCommand, kReader) ==
               IsProductionPair(iDepartment, iCommand));
    FUZZ_CHECK(kListeners.pkWedding->OnPacket(iDepartment, iCommand, kReader) == IsWeddingPair(iDepartment, iCommand));
    FUZZ_CHECK(kListeners.pkNameDialog->OnPacket(iDepartment, iCommand, kReader) == (iDepartment == 29 && iCommand == 10));
    FUZZ_CHECK(kListeners.pkDrop->OnPacket(iDepartment, iCommand, kReader) == (iDepartment == 12 && iCommand == 8));
    CharMgr::Get().RemoveEveryone();
    g_PKMAINCHAR = nullptr;
    return 0;
}
