/*
 * Registers makers for the three NPC windows; each maker first looks for the owner's NpcShopOwner
 * interface and hands it to the window's own create function, so that the window can send requests
 * and ask for its closing through it.
 */
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/npc/shop/NpcShopWindows.h"

#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/npc/trainer/NPCSkillWin.h"
#include "client/windows/registry/GameWindowRegistry.h"

namespace
{
template <class Make>
PgWin* WithShopOwner(PgEventSink* pkOwner, Make&& kMake)
{
    auto* pkGame = FindOwnerInterface<NpcShopOwner>(pkOwner);
    // An owner without the interface gets null instead of a window, so the create functions get a
    // non-null pkGame from here.
    return pkGame != nullptr ? kMake(pkGame) : nullptr;
}
}  // namespace

void RegisterNpcShopWindows()
{
    RegisterGameWindow("ItemShopWin", [](PgEventSink* pkOwner, int32_t) {
        return WithShopOwner(pkOwner, [&](NpcShopOwner* pkGame) -> PgWin* { return CreateItemShopWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("NPCItemWin", [](PgEventSink* pkOwner, int32_t) {
        return WithShopOwner(pkOwner, [&](NpcShopOwner* pkGame) -> PgWin* { return CreateNPCItemWin(pkOwner, pkGame); });
    });
    RegisterGameWindow("NPCSkillWin", [](PgEventSink* pkOwner, int32_t) {
        return WithShopOwner(pkOwner, [&](NpcShopOwner* pkGame) -> PgWin* { return CreateNPCSkillWin(pkOwner, pkGame); });
    });
}
