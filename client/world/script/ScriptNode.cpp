/*
 * Stores the children of script nodes and walks a tree recursively, passing each visited node's
 * depth to a callback.
 */
#include "client/world/script/ScriptNode.h"

namespace
{
// Shared by all walks: one started inside a callback at depth 2 gives its start node depth 3.
int g_iScriptWalkDepth = 0;

// Restores the walk depth when a walk call returns, whichever way it returns.
class ScriptWalkDepthScope
{
public:
    ScriptWalkDepthScope() { ++g_iScriptWalkDepth; }
    ~ScriptWalkDepthScope() { --g_iScriptWalkDepth; }
    ScriptWalkDepthScope(const ScriptWalkDepthScope&) = delete;
    ScriptWalkDepthScope& operator=(const ScriptWalkDepthScope&) = delete;
};
}

void ScriptNode::AddChild(ScriptNode* pkChild)
{
    if (pkChild)
        m_kChildren.emplace_back(pkChild);
}

ScriptNode* ScriptNode::GetChild(uint32_t uiIndex) const
{
    return uiIndex < m_kChildren.size() ? m_kChildren[uiIndex].get() : nullptr;
}

bool WalkScriptTree(ScriptNode* pkNode, ScriptWalkFunction pfnFunction, void* pvContext)
{
    const ScriptWalkDepthScope kScope;
    if (pkNode == nullptr)
        return true;
    if (pfnFunction == nullptr)
        return false;
    if (!pfnFunction(pkNode, pvContext, g_iScriptWalkDepth))
        return false;
    // The count is read afresh on each pass, so children added to this node during the walk are
    // visited too.
    for (uint32_t i = 0; i < pkNode->GetChildCount(); ++i)
        WalkScriptTree(pkNode->GetChild(i), pfnFunction, pvContext);
    return true;
}
