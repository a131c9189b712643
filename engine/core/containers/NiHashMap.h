#pragma once
// Chained hash maps with a fixed bucket count.
//
// Fields: bucket count (fixed at construction, never rehashed), bucket array (one head node per
// bucket) and item count. A node is {next, key, value}, three pointer-sized words from the shared
// ListNodePool; keys and values are one machine word each. A new key's node becomes the head of
// its bucket, so iteration yields the items bucket by bucket, newest first within a bucket.
//
// Key kinds:
// - NiHashMap<TKEY, TVAL>: pointer or integer keys; bucket = the key as an unsigned 32-bit value
//   modulo the bucket count (the low 32 bits of a pointer); equality is identity.
// - NiStringHashMap<TVAL>: text keys; bucket = NiTextKeyHash modulo the bucket count; equality is
//   byte-wise up to the terminator (letter case matters). With copy-keys set, a stored key is a
//   heap copy freed with its node.
// - NiRefPtrHashMap<TKEY, T>: either key kind (text for const char*), values held with one
//   reference each.
// Bucket counts in use: 37 for most maps, 59 for the scene-file loader registry.
// Not synchronised: one thread at a time, or under the owner's lock.
#include "engine/core/containers/ListNodePool.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

// h = h * 33 + c over the bytes of the text, each byte taken as a signed 8-bit value, from h = 0
// with 32-bit wrap-around; 0 for a null text.
uint32_t NiTextKeyHash(const char* pcKey);
// True when both texts are equal byte for byte up to the terminator (both null counts as equal).
bool NiTextKeysEqual(const char* pcA, const char* pcB);
// A heap copy of the text (null for null), freed with NiTextKeyFree.
char* NiTextKeyCopy(const char* pcKey);
void NiTextKeyFree(const char* pcKey);

template <class TKEY, class TVAL>
struct NiHashMapNode
{
    NiHashMapNode* m_pkNext;
    TKEY m_key;
    TVAL m_val;
};

template <class TKEY, class TVAL>
class NiHashMap
{
public:
    using Node = NiHashMapNode<TKEY, TVAL>;
    static_assert(std::is_trivially_copyable_v<TKEY> && std::is_trivially_copyable_v<TVAL>,
                  "hash-map keys and values are plain words");
    static_assert(sizeof(Node) <= 3 * sizeof(void*) && alignof(Node) <= alignof(void*),
                  "a hash-map node must fit a pool node");

    // All buckets empty; a bucket count of 0 is taken as 1.
    explicit NiHashMap(uint32_t uiBucketCount = 37)
        : m_uiBucketCount(uiBucketCount ? uiBucketCount : 1), m_spBuckets(new Node*[m_uiBucketCount]())
    {
    }
    // Removes every item and frees the bucket array. A derived map whose ClearNodeEntry does more
    // than nothing calls RemoveAll in its own destructor.
    virtual ~NiHashMap()
    {
        RemoveAll();
    }
    NiHashMap(const NiHashMap&) = delete;
    NiHashMap& operator=(const NiHashMap&) = delete;

    uint32_t GetBucketCount() const { return m_uiBucketCount; }
    uint32_t GetCount() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }

    // Bucket index of a key.
    virtual uint32_t KeyToBucket(TKEY key) const { return KeyAsWord(key) % m_uiBucketCount; }
    virtual bool KeysEqual(TKEY key1, TKEY key2) const { return key1 == key2; }

    // Writes the key's value and answers true when the key is present; false and the out value
    // untouched otherwise.
    bool GetAt(TKEY key, TVAL& rVal) const
    {
        const Node* pkNode = FindNode(key);
        if (pkNode == nullptr)
            return false;
        rVal = pkNode->m_val;
        return true;
    }

    // A present key's node is refilled with the given key and value (the new entry is stored
    // before the old one is cleared, so re-setting the held value or key is safe); otherwise a
    // new node becomes the head of the key's bucket and the count goes up.
    void SetAt(TKEY key, TVAL val)
    {
        const uint32_t uiBucket = KeyToBucket(key);
        for (Node* pkNode = m_spBuckets[uiBucket]; pkNode; pkNode = pkNode->m_pkNext)
        {
            if (KeysEqual(pkNode->m_key, key))
            {
                Node kOld = *pkNode;
                SetNodeEntry(pkNode, key, val);
                ClearNodeEntry(&kOld);
                return;
            }
        }
        Node* pkNode = NewNode();
        SetNodeEntry(pkNode, key, val);
        pkNode->m_pkNext = m_spBuckets[uiBucket];
        m_spBuckets[uiBucket] = pkNode;
        ++m_uiCount;
    }

    // Unlinks the key's node, clears and frees it and answers true; false when absent.
    bool RemoveAt(TKEY key)
    {
        const uint32_t uiBucket = KeyToBucket(key);
        Node* pkPrev = nullptr;
        for (Node* pkNode = m_spBuckets[uiBucket]; pkNode; pkPrev = pkNode, pkNode = pkNode->m_pkNext)
        {
            if (KeysEqual(pkNode->m_key, key))
            {
                if (pkPrev)
                    pkPrev->m_pkNext = pkNode->m_pkNext;
                else
                    m_spBuckets[uiBucket] = pkNode->m_pkNext;
                --m_uiCount;
                ClearNodeEntry(pkNode);
                DeleteNode(pkNode);
                return true;
            }
        }
        return false;
    }

    // Bucket by bucket, unlinks the head node, clears and frees it, until every bucket is empty;
    // the count becomes 0 and the bucket array stays.
    void RemoveAll()
    {
        for (uint32_t i = 0; i < m_uiBucketCount; ++i)
        {
            while (Node* pkNode = m_spBuckets[i])
            {
                m_spBuckets[i] = pkNode->m_pkNext;
                --m_uiCount;
                ClearNodeEntry(pkNode);
                DeleteNode(pkNode);
            }
        }
        m_uiCount = 0;
    }

    // The head of the first non-empty bucket; null for an empty map.
    NiPosition GetFirstPos() const { return NextNonEmptyFrom(0); }

    // Answers the node's key and value and moves the position to the node's successor in its
    // chain or, at the chain's end, to the head of the next non-empty bucket after the node's own
    // bucket, else null.
    void GetNext(NiPosition& rkPos, TKEY& rKey, TVAL& rVal) const
    {
        const Node* pkNode = static_cast<const Node*>(rkPos);
        if (pkNode == nullptr)
            return;
        rKey = pkNode->m_key;
        rVal = pkNode->m_val;
        if (pkNode->m_pkNext)
            rkPos = pkNode->m_pkNext;
        else
            rkPos = NextNonEmptyFrom(KeyToBucket(pkNode->m_key) + 1);
    }

protected:
    // Stores key and value into a node.
    virtual void SetNodeEntry(Node* pkNode, TKEY key, TVAL val)
    {
        pkNode->m_key = key;
        pkNode->m_val = val;
    }
    // Releases what the node holds (nothing for plain maps).
    virtual void ClearNodeEntry(Node* pkNode) {}
    // A node from the shared pool.
    virtual Node* NewNode() { return ::new (ListNodePool::TakeNode()) Node{}; }
    // Returns a node to the shared pool.
    virtual void DeleteNode(Node* pkNode) { ListNodePool::ReturnNode(pkNode); }

    Node* FindNode(TKEY key) const
    {
        for (Node* pkNode = m_spBuckets[KeyToBucket(key)]; pkNode; pkNode = pkNode->m_pkNext)
        {
            if (KeysEqual(pkNode->m_key, key))
                return pkNode;
        }
        return nullptr;
    }

    static uint32_t KeyAsWord(TKEY key)
    {
        if constexpr (std::is_pointer_v<TKEY>)
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
        else
            return static_cast<uint32_t>(key);
    }

private:
    NiPosition NextNonEmptyFrom(uint32_t uiBucket) const
    {
        for (uint32_t i = uiBucket; i < m_uiBucketCount; ++i)
        {
            if (m_spBuckets[i])
                return m_spBuckets[i];
        }
        return nullptr;
    }

    uint32_t m_uiBucketCount;
    std::unique_ptr<Node*[]> m_spBuckets;
    uint32_t m_uiCount = 0;
};

template <class TVAL>
class NiStringHashMap : public NiHashMap<const char*, TVAL>
{
    using Base = NiHashMap<const char*, TVAL>;

public:
    using typename Base::Node;

    explicit NiStringHashMap(uint32_t uiBucketCount = 37, bool bCopyKeys = false)
        : Base(uiBucketCount), m_bCopyKeys(bCopyKeys)
    {
    }
    ~NiStringHashMap() override { this->RemoveAll(); }

    bool GetCopyKeys() const { return m_bCopyKeys; }

    uint32_t KeyToBucket(const char* pcKey) const override { return NiTextKeyHash(pcKey) % this->GetBucketCount(); }
    bool KeysEqual(const char* pcKey1, const char* pcKey2) const override { return NiTextKeysEqual(pcKey1, pcKey2); }

protected:
    // Stores a heap copy of the key when the map copies keys.
    void SetNodeEntry(Node* pkNode, const char* pcKey, TVAL val) override
    {
        pkNode->m_key = m_bCopyKeys ? NiTextKeyCopy(pcKey) : pcKey;
        pkNode->m_val = val;
    }
    // Frees the key copy when the map copies keys.
    void ClearNodeEntry(Node* pkNode) override
    {
        if (m_bCopyKeys)
            NiTextKeyFree(pkNode->m_key);
        pkNode->m_key = nullptr;
    }

private:
    bool m_bCopyKeys;
};

// Values are held with one reference each (taken by SetAt, released when replaced or removed).
// Text keys (const char*) follow NiStringHashMap, including its copy-keys switch.
template <class TKEY, class T>
class NiRefPtrHashMap
    : public std::conditional_t<std::is_same_v<TKEY, const char*>, NiStringHashMap<T*>, NiHashMap<TKEY, T*>>
{
    using Base = std::conditional_t<std::is_same_v<TKEY, const char*>, NiStringHashMap<T*>, NiHashMap<TKEY, T*>>;

public:
    using typename Base::Node;
    using Base::Base;
    ~NiRefPtrHashMap() override { this->RemoveAll(); }

    using Base::GetAt;
    using Base::GetNext;

    // The value of the key copied into the caller's pointer (a reference taken); null and false
    // when the key is absent.
    bool GetAt(TKEY key, NiRefPtr<T>& rspVal) const
    {
        T* pkVal = nullptr;
        const bool bFound = Base::GetAt(key, pkVal);
        rspVal = pkVal;
        return bFound;
    }

    // Iteration with the value copied into the caller's pointer.
    void GetNext(NiPosition& rkPos, TKEY& rKey, NiRefPtr<T>& rspVal) const
    {
        T* pkVal = nullptr;
        Base::GetNext(rkPos, rKey, pkVal);
        rspVal = pkVal;
    }

protected:
    void SetNodeEntry(Node* pkNode, TKEY key, T* pkVal) override
    {
        Base::SetNodeEntry(pkNode, key, pkVal);
        if (pkVal)
            pkVal->IncRefCount();
    }
    void ClearNodeEntry(Node* pkNode) override
    {
        T* pkVal = pkNode->m_val;
        pkNode->m_val = nullptr;
        Base::ClearNodeEntry(pkNode);
        if (pkVal)
            pkVal->DecRefCount();
    }
};
