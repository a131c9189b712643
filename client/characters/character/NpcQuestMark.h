#pragma once
// NpcQuestMark: the quest mark shown above an NPC: the node that holds the mark model and the
// best quest last found for the NPC (NPC id, quest record, mark kind, order value). Every
// character has one; only NPCs use it. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiNode;
class QuestBook;
struct QuestRecord;

class NpcQuestMark
{
public:
    // The preferred mark kind of the best-quest search.
    static constexpr int kPreferredKind = 6;

    NpcQuestMark();
    ~NpcQuestMark();
    NpcQuestMark(const NpcQuestMark&) = delete;
    NpcQuestMark& operator=(const NpcQuestMark&) = delete;

    // Refreshes the book's quest states, finds the NPC's best quest and shows the cache's mark
    // of its kind (none: the holder is emptied).
    void Update(QuestBook& kBook, uint16_t usNpcId);

    NiNode* GetHolder() const { return m_spHolder.get(); }
    uint16_t GetNpcId() const { return m_usNpcId; }
    const QuestRecord* GetQuest() const { return m_pkQuest; }
    int32_t GetMarkKind() const { return m_iMarkKind; }
    int32_t GetOrderValue() const { return m_iOrderValue; }

private:
    NiRefPtr<NiNode> m_spHolder;
    uint16_t m_usNpcId = 0;
    const QuestRecord* m_pkQuest = nullptr;
    int32_t m_iMarkKind = 0;
    int32_t m_iOrderValue = 0;
};
