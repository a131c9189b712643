#pragma once
// Doubly linked list of reference-counting pointers: an NiPtrList whose every node holds one
// reference on its element. Adding takes a reference; freeing a node releases it; removals hand
// the node's reference to the caller as an NiRefPtr. Not synchronised.
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefPtr.h"

template <class T>
class NiRefPtrList : public NiPtrListBase
{
public:
    NiRefPtrList() = default;
    // Releases every element.
    ~NiRefPtrList() override { RemoveAll(); }

    // Appends (prepends) the element with a reference; answers the new count.
    uint32_t AddTail(T* pkElement)
    {
        if (pkElement)
            pkElement->IncRefCount();
        return AddTailRaw(ToVoid(pkElement));
    }
    uint32_t AddHead(T* pkElement)
    {
        if (pkElement)
            pkElement->IncRefCount();
        return AddHeadRaw(ToVoid(pkElement));
    }

    // Unlinks and frees the node at the position, advances the position to the following node
    // (null after the tail) and answers the element with the node's reference.
    NiRefPtr<T> RemoveAtPos(NiPosition& rkPos)
    {
        NiListNode* pkNode = static_cast<NiListNode*>(rkPos);
        if (pkNode == nullptr)
            return NiRefPtr<T>();
        T* pkElement = static_cast<T*>(pkNode->m_pvElement);
        pkNode->m_pvElement = nullptr; // the reference moves to the caller, not to FreeNode
        RemoveAtPosRaw(rkPos);
        return NiRefPtr<T>::Adopt(pkElement);
    }
    NiRefPtr<T> RemovePos(NiPosition& rkPos) { return RemoveAtPos(rkPos); }

    // Removes the first node holding the element (identity) and answers the element, counted;
    // when no node holds it, answers the element passed in.
    NiRefPtr<T> Remove(T* pkElement)
    {
        NiPosition kPos = FindNode(pkElement);
        if (kPos == nullptr)
            return NiRefPtr<T>(pkElement);
        return RemoveAtPos(kPos);
    }

    // Walks from the head to the first node holding that very pointer, unlinks and frees it and
    // answers the element with a reference for the caller; null and no change when absent.
    NiRefPtr<T> RemoveElement(T* pkElement)
    {
        NiPosition kPos = FindNode(pkElement);
        if (kPos == nullptr)
            return NiRefPtr<T>();
        return RemoveAtPos(kPos);
    }

    // Unlink and free the head (tail) node; answer its element counted (null when empty).
    NiRefPtr<T> RemoveHead()
    {
        NiPosition kPos = GetHeadNode();
        return RemoveAtPos(kPos);
    }
    NiRefPtr<T> RemoveTail()
    {
        NiPosition kPos = GetTailNode();
        return RemoveAtPos(kPos);
    }

    // The head (tail) element without a reference; null for an empty list.
    T* GetHead() const { return static_cast<T*>(GetHeadRaw()); }
    T* GetTail() const { return static_cast<T*>(GetTailRaw()); }

    // Answers the element at the position (no reference taken) and moves to the next node.
    T* GetNext(NiPosition& rkPos) const { return static_cast<T*>(GetNextRaw(rkPos)); }

protected:
    // Releases the node's element, then returns the node to the pool.
    void FreeNode(NiListNode* pkNode) override
    {
        T* pkElement = static_cast<T*>(pkNode->m_pvElement);
        pkNode->m_pvElement = nullptr;
        NiPtrListBase::FreeNode(pkNode);
        if (pkElement)
            pkElement->DecRefCount();
    }

private:
    static void* ToVoid(T* pkElement) { return const_cast<void*>(static_cast<const void*>(pkElement)); }
};
