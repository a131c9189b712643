#include "client/app/helpers/NodeVisitor.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

namespace
{
// Lowers the visitor's depth on every way out of one level, the early stop included, so that a
// visitor used again starts idle.
class VisitorDepthScope
{
public:
    explicit VisitorDepthScope(int32_t& riDepth) : m_riDepth(riDepth) { ++m_riDepth; }
    ~VisitorDepthScope() { --m_riDepth; }
    VisitorDepthScope(const VisitorDepthScope&) = delete;
    VisitorDepthScope& operator=(const VisitorDepthScope&) = delete;

private:
    int32_t& m_riDepth;
};
}

bool NodeVisitor::Traverse(NiNode* pkNode, const NiTypeRecord* pkType, void* pvContext)
{
    if (pkNode == nullptr || pkType == nullptr)
        return false;
    VisitorDepthScope kDepth(m_iDepth);

    const uint32_t uiCountAtEntry = pkNode->GetArrayCount();
    for (uint32_t i = 0; i < uiCountAtEntry; ++i)
    {
        // The visitor may have detached children: slots past the current used size are gone.
        if (i >= pkNode->GetArrayCount())
            continue;
        // Held for the visit, so that a child the visitor detaches stays alive until we are done.
        NiRefPtr<NiAVObject> spChild = pkNode->GetAt(i);
        if (!spChild)
            continue;

        if (IsKindOf(pkType, spChild.get()))
        {
            const int32_t iResult = Visit(spChild.get(), pvContext);
            if (iResult == kSkip)
                continue;
            if (iResult == kStop)
                return false;
        }

        if (IsKindOf(&NiNode::ms_kTypeRecord, spChild.get()))
        {
            if (!Traverse(static_cast<NiNode*>(spChild.get()), pkType, pvContext))
                return false;
        }
    }
    return true;
}
