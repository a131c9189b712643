/*
 * Links pool nodes into a doubly linked chain and keeps head, tail and count in step with each
 * insertion and removal. Nodes come and go through the virtual NewNode and FreeNode, which lets a
 * derived list attach extra work to them. A position is simply a node pointer, so it is valid only
 * while its node remains in the list.
 */
#include "engine/core/containers/NiPtrList.h"

NiPtrListBase::~NiPtrListBase()
{
    RemoveAll();
}

NiListNode* NiPtrListBase::NewNode()
{
    return static_cast<NiListNode*>(ListNodePool::TakeNode());
}

void NiPtrListBase::FreeNode(NiListNode* pkNode)
{
    ListNodePool::ReturnNode(pkNode);
}

uint32_t NiPtrListBase::AddTailRaw(void* pvElement)
{
    NiListNode* pkNode = NewNode();
    pkNode->m_pvElement = pvElement;
    pkNode->m_pkNext = nullptr;
    pkNode->m_pkPrev = m_pkTail;
    if (m_pkTail)
        m_pkTail->m_pkNext = pkNode;
    else
        m_pkHead = pkNode;
    m_pkTail = pkNode;
    return ++m_uiCount;
}

uint32_t NiPtrListBase::AddHeadRaw(void* pvElement)
{
    NiListNode* pkNode = NewNode();
    pkNode->m_pvElement = pvElement;
    pkNode->m_pkPrev = nullptr;
    pkNode->m_pkNext = m_pkHead;
    if (m_pkHead)
        m_pkHead->m_pkPrev = pkNode;
    else
        m_pkTail = pkNode;
    m_pkHead = pkNode;
    return ++m_uiCount;
}

void* NiPtrListBase::RemoveAtPosRaw(NiPosition& rkPos)
{
    NiListNode* pkNode = static_cast<NiListNode*>(rkPos);
    if (pkNode == nullptr)
        return nullptr;
    // Advanced while the node is still linked, as its words can't be relied on once it is back in
    // the pool. Other positions held on this node become stale.
    rkPos = pkNode->m_pkNext;
    if (pkNode->m_pkPrev)
        pkNode->m_pkPrev->m_pkNext = pkNode->m_pkNext;
    else
        m_pkHead = pkNode->m_pkNext;
    if (pkNode->m_pkNext)
        pkNode->m_pkNext->m_pkPrev = pkNode->m_pkPrev;
    else
        m_pkTail = pkNode->m_pkPrev;
    --m_uiCount;
    void* pvElement = pkNode->m_pvElement;
    FreeNode(pkNode);
    return pvElement;
}

NiListNode* NiPtrListBase::FindNode(const void* pvElement) const
{
    for (NiListNode* pkNode = m_pkHead; pkNode; pkNode = pkNode->m_pkNext)
    {
        if (pkNode->m_pvElement == pvElement)
            return pkNode;
    }
    return nullptr;
}

void* NiPtrListBase::GetNextRaw(NiPosition& rkPos) const
{
    NiListNode* pkNode = static_cast<NiListNode*>(rkPos);
    if (pkNode == nullptr)
        return nullptr;
    // The position leaves the node before its element is answered, so a caller may remove that
    // element without breaking the walk. A null element looks like the end of the list, so loops
    // should test the position.
    rkPos = pkNode->m_pkNext;
    return pkNode->m_pvElement;
}

void NiPtrListBase::RemoveAll()
{
    // Detach the chain first: freeing a node of a reference list may destroy an element whose
    // destructor reaches this list again.
    NiListNode* pkNode = m_pkHead;
    m_pkHead = nullptr;
    m_pkTail = nullptr;
    m_uiCount = 0;
    while (pkNode)
    {
        // Read before FreeNode, which gives the node away.
        NiListNode* pkNext = pkNode->m_pkNext;
        FreeNode(pkNode);
        pkNode = pkNext;
    }
}
