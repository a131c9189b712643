#pragma once
// A node of a keyword script tree: the keyword that created it ("#", "{", ":" or the root's empty
// text), its value (a name, a value, or "}" on a closed block) and its children in reading order.
// Reference-counted; a node holds a reference on each child. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptNode : public NiRefObject
{
public:
    // Empty keyword and value, no children.
    ScriptNode() = default;
    ~ScriptNode() override = default;

    // Null gives an empty text.
    void SetKeyword(const char* pcKeyword) { m_kKeyword = pcKeyword ? pcKeyword : ""; }
    void SetValue(const char* pcValue) { m_kValue = pcValue ? pcValue : ""; }
    void SetValue(std::string kValue) { m_kValue = std::move(kValue); }
    const std::string& GetKeyword() const { return m_kKeyword; }
    const std::string& GetValue() const { return m_kValue; }

    // Appends the child (a reference is taken); null is ignored.
    void AddChild(ScriptNode* pkChild);
    uint32_t GetChildCount() const { return static_cast<uint32_t>(m_kChildren.size()); }
    // The child at the index, or null past the end.
    ScriptNode* GetChild(uint32_t uiIndex) const;

private:
    std::string m_kKeyword;
    std::string m_kValue;
    std::vector<NiRefPtr<ScriptNode>> m_kChildren;
};

// Called for each node of a walk with the caller's context and the walk depth; false stops the
// walk below that node.
using ScriptWalkFunction = bool (*)(ScriptNode* pkNode, void* pvContext, int iDepth);

// Depth-first walk. A process-wide depth counter is raised on entry and restored on return, so
// a walk started at depth 0 gives its start node depth 1 and each child one more than its parent.
// A null node answers true. The function is called with the node; when it answers false the
// node's children are not walked and the answer is false; otherwise each child is walked in
// order (their answers do not matter) and the answer is true. A null function answers false.
// Main thread only.
bool WalkScriptTree(ScriptNode* pkNode, ScriptWalkFunction pfnFunction, void* pvContext);
