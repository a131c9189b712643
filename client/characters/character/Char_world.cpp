// What the world map's per-frame placement reads and writes on a character: the culled flag, the
// name tag's anchor and point, and the mark node hidden under a projected shadow.
#include "client/characters/character/Char.h"
#include "client/characters/character/NpcQuestMark.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"

namespace
{
// Without an anchor the name tag stands this far above the look-at point.
constexpr float kCharNameTagRise = 10.0f;
}  // namespace

void Char::SetCulled(bool bCulled)
{
    if (m_bRangeHidden)
        return;
    m_bPrevFarHidden = m_bFarHidden;
    m_bFarHidden = bCulled;
}

void Char::MarkShownWithoutWorld()
{
    m_bFarHidden = false;
    m_bPrevFarHidden = false;
    m_bRangeHidden = false;
}

NiAVObject* Char::GetNameTagAnchor() const
{
    if (IsHouseMode())
        return m_spHouseNode ? m_spHouseNode->FindObjectByName("Name") : nullptr;
    if (IsRiding())
    {
        NiAVObject* pkMount = m_kRide.spMount->GetSceneRoot();
        return pkMount != nullptr ? pkMount->FindObjectByName("#Name") : nullptr;
    }
    return nullptr;
}

NiPoint3 Char::GetNameTagPoint() const
{
    if (const NiAVObject* pkAnchor = GetNameTagAnchor())
        return pkAnchor->GetWorldTranslate();
    return GetLookAtCameraPoint().Add(NiPoint3(0.0f, 0.0f, kCharNameTagRise));
}

NiNode* Char::GetMarkNode() const
{
    return m_spQuestMark ? m_spQuestMark->GetHolder() : nullptr;
}
