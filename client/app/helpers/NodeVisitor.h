#pragma once
// NodeVisitor: the base of the game's depth-first searches of a scene subtree for objects of one
// engine class. A concrete visitor overrides Visit; Traverse walks a node's subtree and calls
// Visit on every descendant whose class is, or derives from, the requested class.
//
// A visitor is a plain object, usually on the caller's stack; it is not deleted through this
// base (the destructor is protected and not virtual). Main thread only.
//
// Visit answers how the search goes on:
//   kSkip (-1)  the object's subtree is not entered; the search continues with its siblings;
//   kStop (0)   the whole search ends at once and Traverse answers false;
//   any other   the search continues, into the object's children when it is a node.
// A visitor may detach objects from the tree while the search runs: each visited child is held
// by a counted reference for the time of its visit, and slots at or beyond a node's current
// used size are skipped.
#include <cstdint>

class NiAVObject;
class NiNode;
class NiTypeRecord;

class NodeVisitor
{
public:
    static constexpr int32_t kSkip = -1;
    static constexpr int32_t kStop = 0;
    static constexpr int32_t kContinue = 1;

    NodeVisitor() = default;
    NodeVisitor(const NodeVisitor&) = default;
    NodeVisitor& operator=(const NodeVisitor&) = default;

    // Called for each matching object with the context given to Traverse.
    virtual int32_t Visit(NiAVObject* pkObject, void* pvContext) = 0;

    // Searches the children of the node (not the node itself) depth-first, in slot order, for
    // objects of the type record's class or a subclass, calling Visit on each (see above). Raises
    // the depth on entry to each node's children and lowers it again on every return. False for
    // a null node, a null type record, and when a visitor stopped the search; true otherwise.
    bool Traverse(NiNode* pkNode, const NiTypeRecord* pkType, void* pvContext);

    // The nesting level of the node whose children are being searched: 0 for the node given to
    // Traverse, 1 for its child nodes and so on; -1 while no search runs.
    int32_t GetDepth() const { return m_iDepth; }

protected:
    ~NodeVisitor() = default;

private:
    int32_t m_iDepth = -1;
};

// The name the search goes by at its call sites: SceneSearch::Traverse.
using SceneSearch = NodeVisitor;
