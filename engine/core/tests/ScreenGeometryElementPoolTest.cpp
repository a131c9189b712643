/*
 * Tests the process-wide pool that hands out screen geometry records from blocks of doubling size.
 * Create must come before Take, and GiveBack returns a record to the free ones and frees its
 * arrays. Free shuts the pool down, but records still taken keep their storage until they are
 * given back. Each test ends by freeing its pool, because the first one expects that none exists
 * when it starts.
 */
#include "engine/core/screen/ScreenGeometryElement.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ScreenGeometryElementPoolTest, RecordsComeInDoublingBlocks)
{
    EXPECT_EQ(ScreenGeometryElementPool::Take(), nullptr) << "no pool before start-up";
    ScreenGeometryElementPool::Create();
    ASSERT_TRUE(ScreenGeometryElementPool::Exists());
    EXPECT_EQ(ScreenGeometryElementPool::GetGrowStep(), 8u);

    std::vector<ScreenGeometryElement*> kTaken;
    kTaken.push_back(ScreenGeometryElementPool::Take());
    ASSERT_NE(kTaken[0], nullptr);
    // Create makes no block; the first Take does. It allocates 8 records, hands out one and leaves
    // 7, and the next step doubles to 16.
    EXPECT_EQ(ScreenGeometryElementPool::GetBlockCount(), 1u);
    EXPECT_EQ(ScreenGeometryElementPool::GetFreeCount(), 7u);
    EXPECT_EQ(ScreenGeometryElementPool::GetGrowStep(), 16u);
    // Seven of these eight takes empty the first block, and the last opens a block of 16, leaving
    // 15 free. In all 8 + 16 = 24 records, 9 of them taken.
    for (int i = 1; i < 9; ++i)
        kTaken.push_back(ScreenGeometryElementPool::Take());
    EXPECT_EQ(ScreenGeometryElementPool::GetBlockCount(), 2u);
    EXPECT_EQ(ScreenGeometryElementPool::GetFreeCount(), 15u);
    EXPECT_EQ(ScreenGeometryElementPool::GetGrowStep(), 32u);
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 9u);

    // A record given back has its arrays freed and joins the free records once.
    kTaken[0]->m_usVertices = 4;
    kTaken[0]->m_pkVertex = std::make_unique<NiFloatPair[]>(4);
    ScreenGeometryElementPool::GiveBack(kTaken[0]);
    EXPECT_EQ(kTaken[0]->m_pkVertex, nullptr);
    EXPECT_EQ(kTaken[0]->m_usVertices, 0);
    // Giving the same record back twice counts once: 15 + 1 = 16 free, not 17.
    ScreenGeometryElementPool::GiveBack(kTaken[0]);
    EXPECT_EQ(ScreenGeometryElementPool::GetFreeCount(), 16u);
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 8u);
    ScreenGeometryElementPool::GiveBack(nullptr);

    // A record taken again comes without arrays.
    ScreenGeometryElement* pkAgain = ScreenGeometryElementPool::Take();
    EXPECT_EQ(pkAgain->m_pkColor, nullptr);
    // The old pointer in this slot was already given back, so the new record takes its place. The
    // loop then returns nine records that are all taken.
    kTaken[0] = pkAgain;
    for (ScreenGeometryElement* pkElement : kTaken)
        ScreenGeometryElementPool::GiveBack(pkElement);
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 0u);
    ScreenGeometryElementPool::Free();
    EXPECT_FALSE(ScreenGeometryElementPool::Exists());
}

TEST(ScreenGeometryElementPoolTest, RecordsOutlivingTheShutDownStayValid)
{
    ScreenGeometryElementPool::Create();
    // This record is still out when the pool is freed, which is what keeps its block alive.
    ScreenGeometryElement* pkElement = ScreenGeometryElementPool::Take();
    pkElement->m_pkColor = std::make_unique<NiColorRGBA[]>(2);
    ScreenGeometryElementPool::Free();
    EXPECT_FALSE(ScreenGeometryElementPool::Exists());
    // Still usable, and giving it back frees the old pool (checked by the address sanitizer).
    pkElement->m_pkColor[1].r = 1.0f;
    ScreenGeometryElementPool::GiveBack(pkElement);
    // A new pool starts afresh.
    ScreenGeometryElementPool::Create();
    // The counts belong to the new pool alone, and nothing is allocated until the first Take.
    EXPECT_EQ(ScreenGeometryElementPool::GetTakenCount(), 0u);
    EXPECT_EQ(ScreenGeometryElementPool::GetBlockCount(), 0u);
    ScreenGeometryElementPool::Free();
}

