/*
 * Supplies the callbacks the map windows use to reach the game: an NPC's handle is turned into its
 * mob id, and that id into the best quest state to mark above it.
 */
#include "client/windows/map/MapWindowHooks.h"

#include "client/characters/GameQuestBook.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MapIcon.h"

namespace
{
bool FindNpcOfHandle(uint16_t usHandle, uint16_t& rusMobId)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return false;
    const CharMobRow* pkRow = pkChar->GetMobRow();
    // A character without a mob row still counts as found; BestQuestStateOfNpc turns its 0xFFFF
    // down, so it gets no mark.
    rusMobId = pkRow != nullptr ? pkRow->usMobId : 0xFFFF;
    return true;
}

bool BestQuestStateOfNpc(uint16_t usMobId, uint32_t& ruiState)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    if (pkBook == nullptr || usMobId == 0xFFFF)
        return false;
    QuestNpcQuery kQuery;
    kQuery.uiNpcId = usMobId;
    pkBook->FindBestQuestForNpc(kQuery, 6);
    // Negative states have to go before the cast below, which would make them huge numbers.
    if (kQuery.pkRecord == nullptr || kQuery.iState < 0)
        return false;
    ruiState = static_cast<uint32_t>(kQuery.iState);
    return true;
}
}  // namespace

void InstallMapWindowHooks()
{
    NpcQuestMarkHooks kHooks;
    kHooks.m_pfnFindNpc = &FindNpcOfHandle;
    kHooks.m_pfnBestQuestState = &BestQuestStateOfNpc;
    SetNpcQuestMarkHooks(kHooks);
    // Every mini map makes its full map.
    SetFullMapFactory(&MakeFullMapOfMiniMap);
}
