#include "client/app/framework/PgEventNode.h"

#include "platform/os/ByteReader.h"

#include <vector>

PgEventNode::PgEventNode(PgEventNode* pkParent)
{
    PgEventNode& kParent = pkParent != nullptr ? *pkParent : GetEventTreeRoot();
    kParent.AttachChild(this);
}

PgEventNode::PgEventNode(RootTag)
{
}

PgEventNode::~PgEventNode()
{
    // Children outliving this node through their own references must not name a dead parent.
    for (NiRefPtr<PgEventNode>& rspChild : m_kChildren)
        if (rspChild)
            rspChild->m_pkParent = nullptr;
    m_kChildren.clear();
}

bool PgEventNode::OnPacket(int, int, const ByteReader&)
{
    return false;
}

void PgEventNode::BroadcastDown(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    // Each child is held across the calls, which may attach or remove nodes.
    const std::vector<NiRefPtr<PgEventNode>> kChildren(m_kChildren.begin(), m_kChildren.end());
    for (const NiRefPtr<PgEventNode>& rspChild : kChildren)
    {
        rspChild->SendEvent(iKind, uiData, pkSender);
        rspChild->BroadcastDown(iKind, uiData, pkSender);
    }
}

void PgEventNode::BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    for (PgEventNode* pkNode = m_pkParent; pkNode != nullptr; pkNode = pkNode->m_pkParent)
        pkNode->SendEvent(iKind, uiData, pkSender);
}

void PgEventNode::AttachChild(PgEventNode* pkChild)
{
    if (pkChild == nullptr || pkChild == this)
        return;
    NiRefPtr<PgEventNode> spHold = pkChild;
    pkChild->SetParent(this);
    m_kChildren.push_back(spHold);
}

NiRefPtr<PgEventNode> PgEventNode::RemoveChild(PgEventNode* pkChild)
{
    for (auto kIt = m_kChildren.begin(); kIt != m_kChildren.end(); ++kIt)
    {
        if (kIt->get() != pkChild)
            continue;
        NiRefPtr<PgEventNode> spChild = *kIt;
        m_kChildren.erase(kIt);
        pkChild->m_pkParent = nullptr;
        return spChild;
    }
    return nullptr;
}

void PgEventNode::SetParent(PgEventNode* pkParent)
{
    if (m_pkParent != nullptr)
    {
        // The caller holds a reference, so the node survives leaving the old list.
        NiRefPtr<PgEventNode> spOld = m_pkParent->RemoveChild(this);
    }
    m_pkParent = pkParent;
}

bool PgEventNode::OfferPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    bool bTaken = false;
    // The children as they stand now, each held while it is asked (a listener may attach or
    // detach nodes from inside its OnPacket).
    const std::vector<NiRefPtr<PgEventNode>> kChildren(m_kChildren.begin(), m_kChildren.end());
    for (const NiRefPtr<PgEventNode>& rspChild : kChildren)
    {
        const bool bSelf = rspChild->OnPacket(iDepartment, iCommand, rkPayload);
        const bool bBelow = rspChild->OfferPacket(iDepartment, iCommand, rkPayload);
        bTaken = bTaken || bSelf || bBelow;
    }
    return bTaken;
}

void PgEventNode::UpdateChildren(float fTime)
{
    const std::vector<NiRefPtr<PgEventNode>> kChildren(m_kChildren.begin(), m_kChildren.end());
    for (const NiRefPtr<PgEventNode>& rspChild : kChildren)
    {
        // A node that an earlier step moved elsewhere is stepped by its new parent.
        if (rspChild->m_pkParent != this)
            continue;
        rspChild->UpdateChildren(fTime);
        if (rspChild->m_iState == kCreated)
        {
            rspChild->m_iState = kStarted;
            rspChild->OnStart();
        }
        rspChild->Update(fTime);
        if (rspChild->m_iState == kFinished && rspChild->m_kChildren.empty() && rspChild->m_pkParent == this)
        {
            rspChild->OnFinish();
            NiRefPtr<PgEventNode> spGone = RemoveChild(rspChild.get());
        }
    }
}

void PgEventNode::MarkSubtreeFinished()
{
    for (NiRefPtr<PgEventNode>& rspChild : m_kChildren)
        rspChild->MarkSubtreeFinished();
    m_iState = kFinished;
}

namespace
{
// A plain pointer, not a static reference holder: nodes held by other statics may still name the
// root while the program's statics are destroyed, after the program let it go.
PgEventNode*& RootSlot()
{
    static PgEventNode* s_pkRoot = nullptr;
    return s_pkRoot;
}
}  // namespace

PgEventNode& GetEventTreeRoot()
{
    PgEventNode*& rpkRoot = RootSlot();
    if (rpkRoot == nullptr)
    {
        rpkRoot = new PgEventNode(PgEventNode::RootTag{});
        // One reference of its own, given back by ReleaseEventTree.
        rpkRoot->IncRefCount();
    }
    return *rpkRoot;
}

void ReleaseEventTree()
{
    PgEventNode*& rpkRoot = RootSlot();
    if (rpkRoot == nullptr)
        return;
    FinishEventTree();
    PgEventNode* pkRoot = rpkRoot;
    rpkRoot = nullptr;
    pkRoot->DecRefCount();
}

bool OfferPacketToTree(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    return GetEventTreeRoot().OfferPacket(iDepartment, iCommand, rkPayload);
}

void UpdateEventTree(float fTime)
{
    GetEventTreeRoot().UpdateChildren(fTime);
}

void FinishEventTree()
{
    PgEventNode& kRoot = GetEventTreeRoot();
    kRoot.MarkSubtreeFinished();
    kRoot.UpdateChildren(0.0f);
    kRoot.SetState(PgEventNode::kCreated);
}

void BroadcastRootEvent(int iKind, uintptr_t uiData)
{
    PgEventNode& kRoot = GetEventTreeRoot();
    kRoot.BroadcastDown(iKind, uiData, &kRoot);
}
