#pragma once
// NiRefPtr: the reference-counting pointer of every owning link between engine objects.
//
// Holding a non-null pointer means holding one reference on the object. T is any class with
// IncRefCount() and DecRefCount() (DecRefCount destroys the object when the count reaches 0):
// every NiRefObject, and the pooled renderer objects that count with a plain counter
// (NiPlainRefCounted below). Raw pointers convert to NiRefPtr implicitly; the other direction
// only through get().
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

template <class T>
class NiRefPtr
{
public:
    NiRefPtr() = default;
    NiRefPtr(std::nullptr_t) {}
    // Takes a reference when the pointer is non-null.
    NiRefPtr(T* pkObject) : m_pkObject(pkObject)
    {
        if (m_pkObject)
            m_pkObject->IncRefCount();
    }
    NiRefPtr(const NiRefPtr& kOther) : NiRefPtr(kOther.m_pkObject) {}
    // Moves the held reference; the source becomes null and no count changes.
    NiRefPtr(NiRefPtr&& kOther) noexcept : m_pkObject(kOther.m_pkObject) { kOther.m_pkObject = nullptr; }
    // From a pointer to a derived class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    NiRefPtr(const NiRefPtr<U>& kOther) : NiRefPtr(kOther.get())
    {
    }
    // Releases the held object (which may destroy it).
    ~NiRefPtr()
    {
        if (m_pkObject)
            m_pkObject->DecRefCount();
    }

    // Takes over a reference that the caller already holds (no count change).
    static NiRefPtr Adopt(T* pkObject)
    {
        NiRefPtr kResult;
        kResult.m_pkObject = pkObject;
        return kResult;
    }

    // Nothing when the pointer is the one held; otherwise the new object gets its reference first
    // and the old one is released afterwards (so an object reachable only through the old one
    // stays alive until the new reference is taken).
    void Assign(T* pkObject)
    {
        if (pkObject == m_pkObject)
            return;
        if (pkObject)
            pkObject->IncRefCount();
        T* pkOld = m_pkObject;
        m_pkObject = pkObject;
        if (pkOld)
            pkOld->DecRefCount();
    }

    NiRefPtr& operator=(T* pkObject)
    {
        Assign(pkObject);
        return *this;
    }
    NiRefPtr& operator=(std::nullptr_t)
    {
        Assign(nullptr);
        return *this;
    }
    NiRefPtr& operator=(const NiRefPtr& kOther)
    {
        Assign(kOther.m_pkObject);
        return *this;
    }
    NiRefPtr& operator=(NiRefPtr&& kOther) noexcept
    {
        if (this != &kOther)
        {
            T* pkOld = m_pkObject;
            m_pkObject = kOther.m_pkObject;
            kOther.m_pkObject = nullptr;
            if (pkOld)
                pkOld->DecRefCount();
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    NiRefPtr& operator=(const NiRefPtr<U>& kOther)
    {
        Assign(kOther.get());
        return *this;
    }

    T* get() const { return m_pkObject; }
    T* operator->() const { return m_pkObject; }
    T& operator*() const { return *m_pkObject; }
    explicit operator bool() const { return m_pkObject != nullptr; }

    // Hands the held reference to the caller, who releases it later; the pointer becomes null.
    T* Detach()
    {
        T* pkObject = m_pkObject;
        m_pkObject = nullptr;
        return pkObject;
    }

    friend bool operator==(const NiRefPtr& kA, const NiRefPtr& kB) { return kA.m_pkObject == kB.m_pkObject; }
    friend bool operator==(const NiRefPtr& kA, const T* pkB) { return kA.m_pkObject == pkB; }
    friend bool operator==(const NiRefPtr& kA, std::nullptr_t) { return kA.m_pkObject == nullptr; }

private:
    T* m_pkObject = nullptr;
};

// The same assignment on a plain pointer member that holds a reference: nothing when the slot
// already holds the object; otherwise the new object gets a reference, the old one is released
// (which may destroy it) and the slot is set.
template <class T>
void AssignRef(T*& rpkSlot, T* pkObject)
{
    if (rpkSlot == pkObject)
        return;
    if (pkObject)
        pkObject->IncRefCount();
    T* pkOld = rpkSlot;
    rpkSlot = pkObject;
    if (pkOld)
        pkOld->DecRefCount();
}

// Another name of AssignRef used by some callers.
template <class T>
void NiPointerAssign(T*& rpkSlot, T* pkObject)
{
    AssignRef(rpkSlot, pkObject);
}

// Releases one reference through a raw pointer (nothing for null).
template <class T>
void ReleaseRef(T* pkObject)
{
    if (pkObject)
        pkObject->DecRefCount();
}

// Array and scalar release of NiRefPtr storage. Bit 1 of uiFlags: pkArray is a block made with
// new[]; every element is released, last to first, and the block is freed. Otherwise pkArray is
// one NiRefPtr: it is released, and freed too when bit 0 is set (it was made with new).
template <class T>
void RefPtrArrayDelete(NiRefPtr<T>* pkArray, uint32_t uiFlags)
{
    if (pkArray == nullptr)
        return;
    if (uiFlags & 2)
        delete[] pkArray;
    else if (uiFlags & 1)
        delete pkArray;
    else
        pkArray->~NiRefPtr<T>();
}

// Base of pooled objects whose reference count is a plain (not atomic) 32-bit counter used on
// one thread, such as render passes and texture stages. When a release brings the count to 0,
// TDerived::Release(TDerived*) runs, which destroys the object or returns it to its pool.
// NiRefPtr<TDerived> and NiRefPtrArray<TDerived> count such objects this way.
template <class TDerived>
class NiPlainRefCounted
{
public:
    void IncRefCount() { ++m_uiRefCount; }
    uint32_t DecRefCount()
    {
        const uint32_t uiCount = --m_uiRefCount;
        if (uiCount == 0)
            TDerived::Release(static_cast<TDerived*>(this));
        return uiCount;
    }
    uint32_t GetRefCount() const { return m_uiRefCount; }

protected:
    uint32_t m_uiRefCount = 0;
};
