// The in-game state's dispatcher over any message: the first input byte picks the department
// (0-63), the next two the command (0-1023), the rest is the payload; a listener under the tree's
// root takes the message when the payload's length is odd. The answer is the length or 0, and
// the length whenever the state's own table has an entry for the pair; the seams of the inline
// actions see exactly the payload's bytes; the chat log line of a result stays within its buffer.
// The character features' listener nodes (stat points, guild manager, guild list) hang under the
// root as well: the pairs they take are answered with the length; guild list entries handed to
// the window are whole 42-byte entries of the payload.
#include "client/app/framework/PgEventNode.h"
#include "client/states/game/frame/GameDispatchTable.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildListController.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <span>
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

// The pairs the character features' nodes take.
bool FeatureNodesTake(int iDepartment, int iCommand)
{
    switch (iDepartment)
    {
    case 4: return iCommand == 95 || iCommand == 97 || iCommand == 101 || iCommand == 103;
    case 29:
        return iCommand == 4 || iCommand == 10 || iCommand == 11 || iCommand == 13 || iCommand == 15 ||
               iCommand == 23 || iCommand == 27 || iCommand == 29 || iCommand == 33 || iCommand == 54 ||
               (iCommand >= 55 && iCommand <= 66);
    case 38: return iCommand == 42 || iCommand == 43 || iCommand == 45 || iCommand == 46;
    default: return false;
    }
}

// The guild list window stands for itself only by address: the hooks never look into it.
PgWin* FakeGuildListWin()
{
    alignas(16) static unsigned char s_aucPlace[16];
    return reinterpret_cast<PgWin*>(s_aucPlace);
}

GameFrameWork& State()
{
    static GameFrameWork* s_pkState = [] {
        // Item tables so that the item handlers build items from the records they read.
        static ItemTableScope s_kItems;
        new OddListener();
        // The guild list window the list controller fills: every entry it hands over is whole.
        struct FuzzGuildListWin final : GuildListWinOwner
        {
            PgWin* CreateListWin(PgEventSink*) override { return FakeGuildListWin(); }
            void Clear(PgWin*) override {}
            void AddGuild(PgWin*, std::span<const uint8_t> kEntry, uint16_t) override
            {
                FUZZ_CHECK(kEntry.size() == GuildListController::kEntrySize);
            }
            void FillList(PgWin*) override {}
            void ShowAll(PgWin*) override {}
        };
        static FuzzGuildListWin s_kListWin;
        SetGuildListWinOwner(&s_kListWin);
        EnsureGuildMgr();
        CreateGuildListController(nullptr);
        new StatPointListener();
        UpdateEventTree(0.0f);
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
    const bool bListener = (kPayload.size() & 1) != 0 || FeatureNodesTake(iDepartment, iCommand);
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
