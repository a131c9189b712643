// The zone message dispatcher: the listener tree first, then the state's own entry of the pair.
#include "client/characters/character/MainChar.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameDispatchTable.h"
#include "client/states/game/character/GameCharacterRecords.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/trade/GameTrade.h"
#include "platform/os/ByteReader.h"

#include <cstdio>

namespace
{
// The length a handler or an inline action answers.
int LengthOf(const ByteReader& rkPayload)
{
    return static_cast<int>(rkPayload.Size());
}

// Reports an entry whose handler is not built yet, once per entry.
void ReportUnbuiltHandler(const GameRoute& kRoute)
{
    char acName[96];
    std::snprintf(acName, sizeof(acName), "%s (%u/%u)", kRoute.pcName, static_cast<unsigned>(kRoute.ucDepartment),
                  static_cast<unsigned>(kRoute.usCommand));
    ReportSeam(acName);
}

// Runs a seam of an inline action, or reports it once.
template <class F, class... Args>
void RunInlineSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (kFunction)
        kFunction(std::forward<Args>(kArgs)...);
    else
        ReportSeam(pcName);
}

// Bits of the main character's PvP flag byte.
constexpr uint8_t kPvpOutsideParty = 1;
constexpr uint8_t kPvpEveryone = 2;

// The map no longer makes those players hostile.
void ClearMainCharRelationBits(uint8_t ucBits)
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetRelationFlags(static_cast<uint8_t>(g_PKMAINCHAR->GetRelationFlags() & ~ucBits));
}
}  // namespace

int GameFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    const bool bTaken = OfferPacketToTree(iDepartment, iCommand, rkPayload);
    const int iFallback = bTaken ? LengthOf(rkPayload) : 0;
    if (!IsGameDepartment(iDepartment))
        return iFallback;
    const GameRoute* pkRoute = FindGameRoute(iDepartment, iCommand);
    if (pkRoute == nullptr)
        return iFallback;
    switch (pkRoute->eKind)
    {
    case GameRouteKind::kHandler:
        if (pkRoute->pfnHandler != nullptr)
        {
            // Each handler reads from the payload's start, whatever the listeners read.
            ByteReader kReader(rkPayload.Data(), rkPayload.Size());
            return pkRoute->pfnHandler(*this, kReader);
        }
        ReportUnbuiltHandler(*pkRoute);
        return LengthOf(rkPayload);
    case GameRouteKind::kInline:
    {
        ByteReader kReader(rkPayload.Data(), rkPayload.Size());
        return RunInlineAction(iDepartment, iCommand, kReader, iFallback);
    }
    case GameRouteKind::kAccepted:
        return LengthOf(rkPayload);
    }
    return iFallback;
}

int GameFrameWork::RunInlineAction(int iDepartment, int iCommand, ByteReader& rkPayload, int iFallback)
{
    const int iLength = LengthOf(rkPayload);
    switch (iDepartment * 1024 + iCommand)
    {
    case 3 * 1024 + 21:
        m_bKeepWorldSession = false;
        return iFallback;
    case 4 * 1024 + 91:
    {
        // A message without its byte is dropped.
        const uint8_t ucPoints = rkPayload.U8();
        if (rkPayload.Ok())
            PlayerCharData::Get().SetFreeStatPoints(ucPoints);
        return iLength;
    }
    case 4 * 1024 + 198:
    {
        const uint8_t ucFlag = rkPayload.U8();
        if (rkPayload.Ok())
            m_ucExtraMenu = ucFlag != 0 ? 1 : 0;
        return iLength;
    }
    case 6 * 1024 + 19:
        ClearMainCharRelationBits(kPvpEveryone);
        return iLength;
    case 6 * 1024 + 25:
        ClearMainCharRelationBits(kPvpOutsideParty);
        return iLength;
    case 7 * 1024 + 12:
        GroundSkillEffects::Get().Add(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()));
        return iLength;
    case 8 * 1024 + 61:
        Action().SetMainCharActMode(false, 4);
        return iLength;
    case 8 * 1024 + 72:
        Battle().CancelCastingBar();
        return iLength;
    case 9 * 1024 + 53:
        Action().SetActionMode(3);
        return iLength;
    case 12 * 1024 + 27:
        Inventory::Get().SetRequestPending(false);
        return iLength;
    // Two descriptions differ on which side 27 and 28/30 lock; this follows the trade window: A own lock, B partner's.
    case 19 * 1024 + 27:
        TradeState::Get().SetFlagA(1);
        return iLength;
    case 19 * 1024 + 28:
        TradeState::Get().SetFlagB(1);
        return iLength;
    case 19 * 1024 + 30:
        TradeState::Get().SetFlagB(0);
        return iLength;
    case 19 * 1024 + 34:
        TradeState::Get().SetFlagC(1);
        return iLength;
    case 26 * 1024 + 17:
        Trade().ClosePrivateStore();
        return iLength;
    default:
        return iLength;
    }
}

// ---- Handlers -------------------------------------------------------------------------------------------

int GameCharacterRecords::On_NC_MISC_RESULT_CMD(ByteReader& rkPayload)
{
    constexpr uint16_t kSilentCode = 8544;
    const uint16_t usCode = rkPayload.U16();
    if (rkPayload.Ok() && usCode != kSilentCode)
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return LengthOf(rkPayload);
}
