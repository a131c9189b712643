// The index buffer manager over the recording device: geometry index buffers, the shared
// point-quad and line-list buffers, reuse rules and failures.
#include "engine/render/geometry/NiDX9IndexBufferManager.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "platform/gfx/d3d/D3DBufferBase.h"

#include <cstring>

using namespace d3d9;

namespace
{
// Reads back what the manager wrote, by casting to the recording device's own buffer class. It
// therefore works only on buffers from that device.
std::vector<uint16_t> IndicesOf(IDirect3DIndexBuffer9* pkBuffer, uint32_t uiCount)
{
    const auto& kBytes = dynamic_cast<D3DIndexBufferBase*>(pkBuffer)->GetBytes();
    std::vector<uint16_t> kIndices(uiCount);
    // With no indices the vector's data pointer may be null, so the copy is skipped. Each index
    // takes 2 bytes.
    if (uiCount)
        std::memcpy(kIndices.data(), kBytes.data(), uiCount * 2);
    return kIndices;
}
} // namespace

class IndexBufferManagerTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        m_spManager = std::make_unique<NiDX9IndexBufferManager>(Device());
    }
    // The manager's destructor still calls the device to unbind the indices, so it has to run
    // before the base teardown.
    void TearDown() override
    {
        m_spManager.reset();
        RendererTestBase::TearDown();
    }
    std::unique_ptr<NiDX9IndexBufferManager> m_spManager;
};

TEST_F(IndexBufferManagerTest, PointQuadsAreTwoTrianglesPerPointAndReusedUntilOutgrown)
{
    IDirect3DIndexBuffer9* pkThree = m_spManager->ResizeTempPointConnectivity(3, false, 0, D3DPOOL_MANAGED);
    ASSERT_NE(pkThree, nullptr);
    // Point n has the corners 4n to 4n + 3 and the triangles (4n, 4n+1, 4n+2) and (4n, 4n+2,
    // 4n+3). For n = 2 that gives 8, 9, 10 and 8, 10, 11; three points need 3 x 6 = 18 indices.
    EXPECT_EQ(IndicesOf(pkThree, 18),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));

    // Growing may replace the shared buffer, so pkThree is not used after this call.
    IDirect3DIndexBuffer9* pkTwenty = m_spManager->ResizeTempPointConnectivity(20, false, 0, D3DPOOL_MANAGED);
    ASSERT_NE(pkTwenty, nullptr);
    // Filling needs a lock, so the lock count shows a refill that the unchanged pointer would
    // hide.
    const size_t uiLocks = m_spMachine->CountCalls("Lock(");
    EXPECT_EQ(m_spManager->ResizeTempPointConnectivity(10, false, 0, D3DPOOL_MANAGED), pkTwenty);
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), uiLocks) << "a large enough buffer is not touched";
    EXPECT_EQ(m_spManager->ResizeTempPointConnectivity(10, true, 0, D3DPOOL_MANAGED), pkTwenty);
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), uiLocks + 1) << "unless a refill is asked";

    const size_t uiCreates = m_spMachine->CountCalls("CreateIndexBuffer(");
    // Each of the three calls differs from the one before in one respect only, and each must
    // create a buffer even though the last two ask for no more points.
    EXPECT_NE(m_spManager->ResizeTempPointConnectivity(30, false, 0, D3DPOOL_MANAGED), nullptr);
    EXPECT_NE(m_spManager->ResizeTempPointConnectivity(30, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED), nullptr);
    EXPECT_NE(m_spManager->ResizeTempPointConnectivity(30, false, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT), nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateIndexBuffer("), uiCreates + 3) << "larger, other usage, other pool";

    EXPECT_EQ(m_spManager->ResizeTempPointConnectivity(0, false, 0, D3DPOOL_MANAGED), nullptr);
    // 16385 points have 65540 corners, but 16-bit indices reach only 65535. 16384 points would
    // just fit, with 65535 as the last corner.
    EXPECT_EQ(m_spManager->ResizeTempPointConnectivity(16385, false, 0, D3DPOOL_MANAGED), nullptr)
        << "corners past 16-bit indices";
}

TEST_F(IndexBufferManagerTest, LineStripsBecomeLineListsByTheirFlags)
{
    struct Case
    {
        std::vector<uint8_t> kFlags;
        std::vector<uint16_t> kIndices;
    };
    // Flag i joins vertex i to the next one, and the last flag joins the last vertex to the first.
    // {1, 0, 1, 1} gives 0-1, nothing for vertex 1, then 2-3 and the closing 3-0. A single vertex
    // with its flag set is joined to itself.
    const Case akCases[] = {
        {{1, 0, 1, 1}, {0, 1, 2, 3, 3, 0}},
        {{1, 1, 1, 0}, {0, 1, 1, 2, 2, 3}},  // last flag clear: not closed
        {{0, 0, 0}, {}},
        {{1}, {0, 0}},
    };
    for (const Case& kCase : akCases)
    {
        // Starts at a value no case produces, so the check also proves that the count is written
        // when it is 0.
        uint32_t uiCount = 99;
        IDirect3DIndexBuffer9* pkBuffer = m_spManager->ResizeTempLineConnectivity(
            static_cast<uint32_t>(kCase.kFlags.size()), kCase.kFlags.data(), uiCount, 0, D3DPOOL_MANAGED);
        // Even with all flags clear a buffer comes back; the caller sees from the count of 0 that
        // there is nothing to draw.
        ASSERT_NE(pkBuffer, nullptr);
        EXPECT_EQ(uiCount, kCase.kIndices.size());
        EXPECT_EQ(IndicesOf(pkBuffer, uiCount), kCase.kIndices);
    }
    uint32_t uiCount = 0;
    EXPECT_EQ(m_spManager->ResizeTempLineConnectivity(4, nullptr, uiCount, 0, D3DPOOL_MANAGED), nullptr);
}

TEST_F(IndexBufferManagerTest, PackBufferReusesAFittingBufferAndChecksItsCounts)
{
    const uint16_t ausIndices[6] = {0, 1, 2, 2, 1, 3};
    uint32_t uiSize = 0;
    IDirect3DIndexBuffer9* pkBuffer =
        m_spManager->PackBuffer(ausIndices, 6, 12, nullptr, uiSize, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY);
    ASSERT_NE(pkBuffer, nullptr);
    // The size follows the capacity, not the indices given: 12 x 2 = 24 bytes. The lock below
    // covers just the 6 given, 12 bytes.
    EXPECT_EQ(uiSize, 24u);
    EXPECT_EQ(IndicesOf(pkBuffer, 6), std::vector<uint16_t>(ausIndices, ausIndices + 6));
    EXPECT_NE(m_spMachine->CallsStartingWith("Lock(").back().find(",0,12,0x0)"), std::string::npos)
        << "only the indices given are locked";

    uiSize = 0;
    EXPECT_EQ(m_spManager->PackBuffer(ausIndices, 3, 12, pkBuffer, uiSize, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY),
              pkBuffer);
    EXPECT_EQ(uiSize, 0u) << "the size is told only for a new buffer";
    // A capacity of 13 needs 26 bytes and the old buffer has 24, so a new one is made. The old one
    // is not released by the call: it is used again below.
    IDirect3DIndexBuffer9* pkLarger =
        m_spManager->PackBuffer(ausIndices, 6, 13, pkBuffer, uiSize, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY);
    ASSERT_NE(pkLarger, nullptr);
    EXPECT_NE(pkLarger, pkBuffer);
    EXPECT_EQ(uiSize, 26u);
    // A new buffer belongs to the caller, who must release it.
    pkLarger->Release();

    EXPECT_EQ(m_spManager->PackBuffer(nullptr, 6, 12, nullptr, uiSize, D3DPOOL_MANAGED, 0), nullptr);
    // The array holds only 6 entries, so this count must be refused before anything is copied.
    EXPECT_EQ(m_spManager->PackBuffer(ausIndices, 13, 12, pkBuffer, uiSize, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY),
              nullptr)
        << "more indices than the capacity";

    // A failed lock of the caller's buffer leaves it alive and the caller's.
    m_spMachine->FailCall("IndexBuffer::Lock", D3DERR_INVALIDCALL);
    EXPECT_EQ(m_spManager->PackBuffer(ausIndices, 6, 12, pkBuffer, uiSize, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY),
              nullptr);
    EXPECT_TRUE(DebugContains("NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer"));
    // A count of 0 after this release shows that the caller's reference was the only one left and
    // that the failed call had not given it up.
    EXPECT_EQ(pkBuffer->Release(), 0u);

    m_spMachine->FailCall("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_spManager->PackBuffer(ausIndices, 6, 12, nullptr, uiSize, D3DPOOL_MANAGED, 0), nullptr);
    EXPECT_TRUE(DebugContains("NiDX9IndexBufferManager::CreateIndexBuffer FAILED"));
    // Both levels report the failure: first the creation itself, then PackBuffer, which needed the
    // buffer.
    EXPECT_TRUE(DebugContains("NiDX9IndexBufferManager::PackBuffer> Failed to create index buffer"));
}

TEST_F(IndexBufferManagerTest, DestructionUnbindsIndicesAndPurgeLetsGoOfSharedBuffers)
{
    const uint32_t uiLive = Device()->GetRegistry().GetLiveCount();
    // Buffers in the default pool must be released before a device can be reset, which is what
    // Purge makes possible.
    ASSERT_NE(m_spManager->ResizeTempPointConnectivity(4, false, 0, D3DPOOL_DEFAULT), nullptr);
    uint32_t uiCount = 0;
    const uint8_t aucFlags[2] = {1, 1};
    ASSERT_NE(m_spManager->ResizeTempLineConnectivity(2, aucFlags, uiCount, 0, D3DPOOL_DEFAULT), nullptr);
    // One shared buffer for the points and one for the lines.
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive + 2);
    m_spManager->Purge();
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive);
    m_spManager.reset();
    // Unbinding is the last call of the destructor, so the device is not left with an index buffer
    // bound by this manager.
    EXPECT_EQ(m_spMachine->GetCalls().back(), "SetIndices(null)");
}
