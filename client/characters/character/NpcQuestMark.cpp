/*
 * Asks the quest book for the NPC's best quest, copies the answer into the members and swaps the
 * mark model under one lasting holder node.
 */
#include "client/characters/character/NpcQuestMark.h"

#include "client/characters/model/CharResourceCache.h"
#include "client/data/records/QuestBook.h"
#include "engine/core/scene/nodes/NiNode.h"

NpcQuestMark::NpcQuestMark() : m_spHolder(new NiNode) {}

NpcQuestMark::~NpcQuestMark() = default;

void NpcQuestMark::Update(QuestBook& kBook, uint16_t usNpcId)
{
    kBook.RefreshAllStates();
    QuestNpcQuery kQuery;
    kQuery.uiNpcId = usNpcId;
    kBook.FindBestQuestForNpc(kQuery, kPreferredKind);
    m_usNpcId = kQuery.uiNpcId;
    m_pkQuest = kQuery.pkRecord;
    m_iMarkKind = kQuery.iState;
    m_iOrderValue = kQuery.iMinLevel;
    NiRefPtr<NiNode> spMark = CharResourceCache::Get().GetQuestMark(uint32_t(m_iMarkKind));
    // Emptied before the null check, so a kind without a model leaves no stale mark.
    m_spHolder->RemoveAllChildren();
    if (spMark)
        m_spHolder->AttachChild(spMark.get());
}
