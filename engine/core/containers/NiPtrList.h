#pragma once
// Doubly linked lists of pointers.
//
// Fields: head node, tail node, count. A node is three pointer-sized words {next, previous,
// element} taken from the shared ListNodePool through the list's NewNode and returned through
// its FreeNode. A position is a node; iteration starts at GetHeadPos and each GetNext answers the
// element and moves to the next node (null after the tail). NiPtrList does not own what its
// elements point to; NiRefPtrList (NiRefPtrList.h) holds a reference per element.
// Not synchronised: one thread at a time, or under the owner's lock.
#include "engine/core/containers/ListNodePool.h"

#include <cstdint>

struct NiListNode
{
    NiListNode* m_pkNext;
    NiListNode* m_pkPrev;
    void* m_pvElement;
};

// The untyped body shared by the typed lists.
class NiPtrListBase
{
public:
    uint32_t GetCount() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }
    NiPosition GetHeadPos() const { return m_pkHead; }

    // Frees every node (through FreeNode, so a reference list releases its elements); head, tail
    // and count become null and 0.
    void RemoveAll();

protected:
    NiPtrListBase() = default;
    // A derived list whose FreeNode does more than return the node calls RemoveAll in its own
    // destructor; by the time this one runs only the base FreeNode is reachable.
    virtual ~NiPtrListBase();
    NiPtrListBase(const NiPtrListBase&) = delete;
    NiPtrListBase& operator=(const NiPtrListBase&) = delete;

    // A node from the shared pool, all words cleared.
    virtual NiListNode* NewNode();
    // Returns the node to the shared pool.
    virtual void FreeNode(NiListNode* pkNode);

    uint32_t AddTailRaw(void* pvElement);
    uint32_t AddHeadRaw(void* pvElement);
    // Unlinks the node at the position, advances the position to the following node (null after
    // the tail), frees the node and answers its element. A null position answers null.
    void* RemoveAtPosRaw(NiPosition& rkPos);
    NiListNode* FindNode(const void* pvElement) const;
    void* GetNextRaw(NiPosition& rkPos) const;
    void* GetHeadRaw() const { return m_pkHead ? m_pkHead->m_pvElement : nullptr; }
    void* GetTailRaw() const { return m_pkTail ? m_pkTail->m_pvElement : nullptr; }
    NiListNode* GetHeadNode() const { return m_pkHead; }
    NiListNode* GetTailNode() const { return m_pkTail; }

private:
    NiListNode* m_pkHead = nullptr;
    NiListNode* m_pkTail = nullptr;
    uint32_t m_uiCount = 0;
};

template <class T>
class NiPtrList : public NiPtrListBase
{
public:
    NiPtrList() = default;

    // Appends the element; answers the new count.
    uint32_t AddTail(T* pkElement) { return AddTailRaw(ToVoid(pkElement)); }
    // Puts the element in front; answers the new count.
    uint32_t AddHead(T* pkElement) { return AddHeadRaw(ToVoid(pkElement)); }

    // Unlinks and frees the node at the position, advances the position to the following node
    // (null after the tail) and answers the node's element.
    T* RemoveAtPos(NiPosition& rkPos) { return static_cast<T*>(RemoveAtPosRaw(rkPos)); }
    T* RemovePos(NiPosition& rkPos) { return RemoveAtPos(rkPos); }

    // Removes the first node holding the element (identity); answers the element, which is the
    // element passed in whether or not it was found.
    T* Remove(T* pkElement)
    {
        NiPosition kPos = FindNode(pkElement);
        if (kPos == nullptr)
            return pkElement;
        return RemoveAtPos(kPos);
    }
    T* RemoveValue(T* pkElement) { return Remove(pkElement); }

    // Unlink and free the head (tail) node and answer its element; null for an empty list.
    T* RemoveHead()
    {
        NiPosition kPos = GetHeadNode();
        return RemoveAtPos(kPos);
    }
    T* RemoveTail()
    {
        NiPosition kPos = GetTailNode();
        return RemoveAtPos(kPos);
    }

    // The head (tail) element without removing it; null for an empty list.
    T* GetHead() const { return static_cast<T*>(GetHeadRaw()); }
    T* GetTail() const { return static_cast<T*>(GetTailRaw()); }

    // Answers the element at the position and moves the position to the next node.
    T* GetNext(NiPosition& rkPos) const { return static_cast<T*>(GetNextRaw(rkPos)); }

private:
    static void* ToVoid(T* pkElement) { return const_cast<void*>(static_cast<const void*>(pkElement)); }
};

// Another name of NiPtrList used by some callers.
template <class T>
using NiPointerList = NiPtrList<T>;
