/*
 * Each visitor answers the traversal with a code per object: go on, skip what lies below it, or
 * stop the walk. The callback visitor leaves that choice to its stored function, the name
 * collector gathers matches to be read by index afterwards, and the level-of-detail visitor
 * rewrites ranges in place and keeps nothing.
 */
#include "client/characters/character/CharVisitors.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "platform/os/OsServices.h"

#include <cstring>

int32_t CallbackVisitor::Visit(NiAVObject* pkObject, void* pvContext)
{
    if (!m_kCallback)
    {
        os::OutputDebugStringA("Is not CallBack Function");
        return kStop;
    }
    return m_kCallback(pkObject, pvContext);
}

bool NodeNameCollector::Collect(NiNode* pkRoot, const char* pcText)
{
    m_kText = pcText != nullptr ? pcText : "";
    m_kFound.clear();
    Traverse(pkRoot, &NiAVObject::ms_kTypeRecord, nullptr);
    return !m_kFound.empty();
}

int32_t NodeNameCollector::Visit(NiAVObject* pkObject, void*)
{
    const char* pcName = pkObject != nullptr ? pkObject->GetName() : nullptr;
    // The empty text is ruled out before strstr, which would find it in every name; a null or
    // empty search text therefore collects nothing.
    if (pcName != nullptr && !m_kText.empty() && std::strstr(pcName, m_kText.c_str()) != nullptr)
    {
        m_kFound.emplace_back(pkObject);
        return kSkip;
    }
    return kContinue;
}

NiAVObject* NodeNameCollector::GetFound(uint32_t uiIndex) const
{
    return uiIndex < m_kFound.size() ? m_kFound[uiIndex].get() : nullptr;
}

int32_t LodPinVisitor::Visit(NiAVObject* pkObject, void*)
{
    if (pkObject == nullptr)
        return kSkip;
    if (!IsKindOf(&NiLODNode::ms_kTypeRecord, pkObject))
        return kContinue;
    NiLODData* pkData = static_cast<NiLODNode*>(pkObject)->GetLODData();
    if (pkData == nullptr || !IsKindOf(&NiRangeLODData::ms_kTypeRecord, pkData))
        return kContinue;
    NiRangeLODData* pkRanges = static_cast<NiRangeLODData*>(pkData);
    for (uint32_t i = 0; i < pkRanges->GetRangeCount(); ++i)
    {
        float fNear = 0.0f, fFar = 0.0f;
        if (!pkRanges->GetRange(i, fNear, fFar))
            continue;
        // With ranges 0 to 50 and 50 to 200, the first becomes 0 to 1e8 and the second 1 to 0. A
        // second run changes nothing, since near distances of 0 and 1 take the same branches
        // again.
        if (fNear != 0.0f)
            pkRanges->SetRange(i, 1.0f, 0.0f);
        else
            pkRanges->SetRange(i, 0.0f, 1.0e8f);
    }
    return kContinue;
}

void LodPinVisitor::PinAll(NiNode* pkRoot)
{
    LodPinVisitor kVisitor;
    kVisitor.Traverse(pkRoot, &NiAVObject::ms_kTypeRecord, nullptr);
}
