#pragma once
// PgEventNode: a node of the packet-listener tree. The in-game state offers every zone message to
// every node of the tree before its own dispatcher handles it, steps every node once per frame and
// sends game events along the tree. Feature managers (guild, guild tournament, academy, dice game,
// item use) and short-lived request nodes derive from it: a request node waits for its answer,
// acts on it, reports to its owner and sets its state to finished, after which the tree drops it.
//
// One root node exists for the run (GetEventTreeRoot): never attached, started, stepped or offered
// messages itself. A node built without a parent hangs under the root. A node stands in at most one
// child list, which holds the one reference that keeps it alive; it leaves a list only through the
// update pass or by being attached elsewhere. Main thread only; no error results.
#include "client/app/framework/PgEventSink.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <list>

class ByteReader;

class PgEventNode : public NiRefObject, public PgEventSink
{
public:
    enum State : int32_t
    {
        kCreated = 0,
        kStarted = 1,
        kFinished = 2,
    };

    // State created, no children; attached under pkParent, or under the root when null.
    explicit PgEventNode(PgEventNode* pkParent = nullptr);
    // Empties the child list (releasing its references).
    ~PgEventNode() override;
    PgEventNode(const PgEventNode&) = delete;
    PgEventNode& operator=(const PgEventNode&) = delete;

    // Called once, by the first update pass that reaches the node.
    virtual void OnStart() {}
    // Called once, just before the node leaves the tree.
    virtual void OnFinish() {}
    // Every update pass after the start (and one last pass when the tree is emptied).
    virtual void Update(float fTime) {}
    // One received message; the reader spans exactly its payload (copy it to read). True: taken.
    virtual bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload);

    // For each child in list order: its SendEvent, then its own BroadcastDown.
    void BroadcastDown(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // SendEvent on the parent, the parent's parent, ... up to and including the root.
    void BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // Moves pkChild under this node: it leaves its old parent's list and stands at the tail of
    // this one, held by exactly one list reference.
    void AttachChild(PgEventNode* pkChild);
    // Unlinks the first entry holding pkChild and hands its reference over (null when absent).
    NiRefPtr<PgEventNode> RemoveChild(PgEventNode* pkChild);

    // Offers the message to every node below, depth first, parent before children; every node is
    // asked whatever earlier ones answered. True when at least one took it.
    bool OfferPacket(int iDepartment, int iCommand, const ByteReader& rkPayload);
    // Steps the nodes below (children before their parent); starts created nodes, drops finished
    // nodes without children after their OnFinish.
    void UpdateChildren(float fTime);
    // This node's subtree, leaves first, then the node itself set finished.
    void MarkSubtreeFinished();

    int32_t GetState() const { return m_iState; }
    void SetState(int32_t iState) { m_iState = iState; }
    void Finish() { m_iState = kFinished; }
    PgEventNode* GetParent() const { return m_pkParent; }
    const std::list<NiRefPtr<PgEventNode>>& GetChildren() const { return m_kChildren; }

private:
    struct RootTag
    {
    };
    explicit PgEventNode(RootTag);
    friend PgEventNode& GetEventTreeRoot();

    void SetParent(PgEventNode* pkParent);

    int32_t m_iState = kCreated;
    PgEventNode* m_pkParent = nullptr;
    std::list<NiRefPtr<PgEventNode>> m_kChildren;
};

// The root of the run's tree (made on first use; freed by ReleaseEventTree only).
PgEventNode& GetEventTreeRoot();
// The program's end: every node finished as by FinishEventTree, then the root freed (nodes still
// held elsewhere are left without a parent). A later GetEventTreeRoot makes a new root.
void ReleaseEventTree();
// OfferPacket on the root.
bool OfferPacketToTree(int iDepartment, int iCommand, const ByteReader& rkPayload);
// UpdateChildren on the root.
void UpdateEventTree(float fTime);
// Every node finished, one last Update (0.0) and OnFinish each, leaves first; the root is left
// without children (its state is set back to created so the next entry's nodes are stepped).
void FinishEventTree();
// BroadcastDown from the root with the root as the sender.
void BroadcastRootEvent(int iKind, uintptr_t uiData);
