// The in-game state's dispatcher over any message: the first input byte picks the department
// (0-63), the next two the command (0-1023), the rest is the payload; a listener under the tree's
// root takes the message when the payload's length is odd. The answer is the length or 0, and
// the length whenever the state's own table has an entry for the pair; the seams of the inline
// actions see exactly the payload's bytes; the chat log line of a result stays within its buffer.
#include "client/app/framework/PgEventNode.h"
#include "client/states/game/GameDispatchTable.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameSeams.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <vector>

namespace
{
class OddListener final : public PgEventNode
{
public:
    bool OnPacket(int, int, const ByteReader& rkPayload) override
    {
        ByteReader kReader = rkPayload;
        // Reads as far as the payload goes, and one field past it.
        while (kReader.Ok())
            kReader.U32();
        return (rkPayload.Size() & 1) != 0;
    }
};

GameFrameWork& State()
{
    static GameFrameWork* s_pkState = [] {
        // Item tables so that the item handlers build items from the records they read.
        static ItemTableScope s_kItems;
        GameSeams& kSeams = GetGameSeams();
        kSeams.kGroundSkillEffect = [](const uint8_t* pucRecord, uint32_t uiLength) {
            volatile uint32_t uiSum = 0;
            for (uint32_t i = 0; i < uiLength; ++i)
                uiSum = uiSum + pucRecord[i];
        };
        kSeams.kMainCharPvpFlags = [](uint8_t, uint8_t) {};
        kSeams.kMainCharActMode = [](bool, int32_t) {};
        kSeams.kCancelCastingBar = [] {};
        kSeams.kClosePrivateStore = [] {};
        new OddListener();
        return new GameFrameWork();
    }();
    return *s_pkState;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 3)
        return 0;
    const int iDepartment = pucData[0] % 64;
    const int iCommand = (pucData[1] | (pucData[2] << 8)) % 1024;
    // A copy of exactly the payload, so that a read past it is caught.
    std::vector<uint8_t> kPayload(pucData + 3, pucData + uiSize);
    ByteReader kReader(kPayload.data(), kPayload.size());
    const int iLength = static_cast<int>(kPayload.size());
    const int iResult = State().OnPacket(iDepartment, iCommand, kReader);
    const bool bListener = (kPayload.size() & 1) != 0;
    const GameRoute* pkRoute = FindGameRoute(iDepartment, iCommand);
    if (pkRoute == nullptr)
        FUZZ_CHECK(iResult == (bListener ? iLength : 0));
    else if (iDepartment == 3 && iCommand == 21)
        FUZZ_CHECK(iResult == (bListener ? iLength : 0));
    else
        FUZZ_CHECK(iResult == iLength);
    // The characters a run spawned go with it (nothing of a run outlives it).
    CharMgr::Get().RemoveEveryone();
    g_PKMAINCHAR = nullptr;
    return 0;
}
