/*
 * Hands out reusable records from blocks that the pool owns, with one lock around every public
 * operation. A record remembers its pool, so GiveBack finds the right one even after Free has
 * removed it as the current pool. The taken count decides when a freed pool can be deleted: by
 * Free itself at 0, otherwise by the GiveBack that brings it to 0.
 */
#include "engine/core/screen/ScreenGeometryElementPool.h"

#include "engine/core/screen/ScreenGeometryElement.h"

#include <algorithm>
#include <mutex>

namespace
{
std::mutex& ScreenElementPoolLock()
{
    // The lock lives outside the pool, so a pool can be deleted while the lock is held.
    static std::mutex s_kLock;
    return s_kLock;
}
ScreenGeometryElementPool* g_pkScreenElementPool = nullptr;
} // namespace

ScreenGeometryElementPool::ScreenGeometryElementPool() = default;
ScreenGeometryElementPool::~ScreenGeometryElementPool() = default;

void ScreenGeometryElementPool::Create()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    if (g_pkScreenElementPool == nullptr)
        g_pkScreenElementPool = new ScreenGeometryElementPool;
}

void ScreenGeometryElementPool::Free()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    ScreenGeometryElementPool* pkPool = g_pkScreenElementPool;
    g_pkScreenElementPool = nullptr;
    if (pkPool == nullptr)
        return;
    if (pkPool->m_uiTaken == 0)
        delete pkPool;
    else
        pkPool->m_bFreed = true; // deleted when its last record comes back
}

bool ScreenGeometryElementPool::Exists()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool != nullptr;
}

ScreenGeometryElement* ScreenGeometryElementPool::Take()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool ? g_pkScreenElementPool->TakeRecord() : nullptr;
}

void ScreenGeometryElementPool::GiveBack(ScreenGeometryElement* pkElement)
{
    if (pkElement == nullptr)
        return;
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    // Uses the record's own pool, not the current one, which may be null or a newer pool by now.
    ScreenGeometryElementPool* pkPool = pkElement->m_pkPool;
    if (pkPool != nullptr && pkPool->ReturnRecord(pkElement))
        delete pkPool;
}

ScreenGeometryElement* ScreenGeometryElementPool::TakeRecord()
{
    if (m_kFree.empty())
    {
        auto spBlock = std::make_unique<ScreenGeometryElement[]>(m_uiGrowStep);
        for (uint32_t i = 0; i < m_uiGrowStep; ++i)
        {
            spBlock[i].m_pkPool = this;
            // The addresses stay valid when spBlock moves into m_kBlocks, because only the owning
            // pointer moves.
            m_kFree.push_back(&spBlock[i]);
        }
        m_kBlocks.push_back(std::move(spBlock));
        // Growths add 8, 16, then 32 records, so three of them make 56.
        m_uiGrowStep *= 2;
    }
    ScreenGeometryElement* pkElement = m_kFree.back();
    m_kFree.pop_back();
    pkElement->FreeArrays();
    ++m_uiTaken;
    return pkElement;
}

bool ScreenGeometryElementPool::ReturnRecord(ScreenGeometryElement* pkElement)
{
    pkElement->FreeArrays();
    // A second return of the same record stops here. Listing it twice would hand it to two users,
    // and the taken count would drop once too often.
    if (std::find(m_kFree.begin(), m_kFree.end(), pkElement) != m_kFree.end())
        return false;
    m_kFree.push_back(pkElement);
    --m_uiTaken;
    return m_bFreed && m_uiTaken == 0;
}

uint32_t ScreenGeometryElementPool::GetFreeCount()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool ? uint32_t(g_pkScreenElementPool->m_kFree.size()) : 0;
}

uint32_t ScreenGeometryElementPool::GetBlockCount()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool ? uint32_t(g_pkScreenElementPool->m_kBlocks.size()) : 0;
}

uint32_t ScreenGeometryElementPool::GetGrowStep()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool ? g_pkScreenElementPool->m_uiGrowStep : 0;
}

uint32_t ScreenGeometryElementPool::GetTakenCount()
{
    std::lock_guard<std::mutex> kLock(ScreenElementPoolLock());
    return g_pkScreenElementPool ? g_pkScreenElementPool->m_uiTaken : 0;
}
