#pragma once
// The small scene-graph visitors of the character code, driven by NodeVisitor::Traverse:
// - CallbackVisitor: calls a stored function of (object, context); without one it writes
//   "Is not CallBack Function" to the debugger output and stops the walk.
// - NodeNameCollector: collects the objects whose names contain a text (their subtrees are not
//   searched further).
// - LodPinVisitor: pins every range level-of-detail node to the level that starts at distance 0
//   (that level's range becomes 0 to 1e8, every other one 1 to 0, which never holds).
// Plain objects on the caller's stack; they hold counted references to what they found while
// they live. Main thread only.
#include "client/app/helpers/NodeVisitor.h"
#include "engine/core/object/NiRefPtr.h"

#include <functional>
#include <string>
#include <vector>

class CallbackVisitor : public NodeVisitor
{
public:
    using Callback = std::function<int32_t(NiAVObject* pkObject, void* pvContext)>;

    CallbackVisitor() = default;
    explicit CallbackVisitor(Callback kCallback, int32_t iIndex = -1)
        : m_kCallback(std::move(kCallback)), m_iIndex(iIndex)
    {
    }
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;
    int32_t GetIndex() const { return m_iIndex; }

private:
    Callback m_kCallback;
    int32_t m_iIndex = -1;
};

class NodeNameCollector final : public CallbackVisitor
{
public:
    // Walks the root's subtree for objects whose names contain the text; true when at least one
    // was found. A new walk forgets the last one's objects.
    bool Collect(NiNode* pkRoot, const char* pcText);
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;
    uint32_t GetCount() const { return uint32_t(m_kFound.size()); }
    // The object at the index, or null out of range.
    NiAVObject* GetFound(uint32_t uiIndex) const;

private:
    std::string m_kText;
    std::vector<NiRefPtr<NiAVObject>> m_kFound;
};

class LodPinVisitor final : public CallbackVisitor
{
public:
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;
    // Runs the visitor over the root's subtree.
    static void PinAll(NiNode* pkRoot);
};
