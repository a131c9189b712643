#pragma once
// The ring queue of the framework manager's commands and of each game state's messages.
//
// An array of entries with a capacity, a read index (-1 when empty) and a write index.
// Appending to a full ring first doubles the capacity, copying the entries oldest first, so
// steady use does not allocate and the ring never shrinks. Take returns the oldest entry.
#include <cstdint>
#include <memory>

template <class T>
class FrameWorkRing
{
public:
    explicit FrameWorkRing(int32_t iInitialCapacity)
        : m_iCapacity(iInitialCapacity > 0 ? iInitialCapacity : 1), m_pkEntries(std::make_unique<T[]>(static_cast<size_t>(m_iCapacity)))
    {
    }

    // Appends one entry (growing the ring when it is full).
    void Append(const T& kEntry)
    {
        if (m_iRead < 0)
        {
            m_pkEntries[0] = kEntry;
            m_iRead = 0;
            m_iWrite = m_iCapacity > 1 ? 1 : 0;
            return;
        }
        if (m_iWrite == m_iRead)
            Grow();
        m_pkEntries[static_cast<size_t>(m_iWrite)] = kEntry;
        m_iWrite = (m_iWrite + 1) % m_iCapacity;
    }

    // Takes the oldest entry into *pkOut; false when the ring is empty.
    bool Take(T* pkOut)
    {
        if (m_iRead < 0)
            return false;
        *pkOut = m_pkEntries[static_cast<size_t>(m_iRead)];
        m_iRead = (m_iRead + 1) % m_iCapacity;
        if (m_iRead == m_iWrite)
        {
            m_iRead = -1;
            m_iWrite = 0;
        }
        return true;
    }

    int32_t GetPendingCount() const
    {
        if (m_iRead < 0)
            return 0;
        if (m_iRead < m_iWrite)
            return m_iWrite - m_iRead;
        return m_iWrite + m_iCapacity - m_iRead;
    }
    int32_t GetCapacity() const { return m_iCapacity; }
    bool IsEmpty() const { return m_iRead < 0; }
    void Clear()
    {
        m_iRead = -1;
        m_iWrite = 0;
    }

private:
    void Grow()
    {
        const int32_t iNewCapacity = m_iCapacity * 2;
        auto pkNew = std::make_unique<T[]>(static_cast<size_t>(iNewCapacity));
        int32_t iCount = 0;
        for (int32_t i = m_iRead; i < m_iCapacity; ++i)
            pkNew[static_cast<size_t>(iCount++)] = m_pkEntries[static_cast<size_t>(i)];
        for (int32_t i = 0; i < m_iWrite; ++i)
            pkNew[static_cast<size_t>(iCount++)] = m_pkEntries[static_cast<size_t>(i)];
        m_pkEntries = std::move(pkNew);
        m_iCapacity = iNewCapacity;
        m_iRead = 0;
        m_iWrite = iCount;
    }

    int32_t m_iCapacity;
    std::unique_ptr<T[]> m_pkEntries;
    int32_t m_iRead = -1;
    int32_t m_iWrite = 0;
};
