// Vertex buffer groups over the recording device: block sharing and release in packed groups,
// the private and volatile groups, the volatile discard sequence and the manager's bookkeeping.
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/tests/RendererTestSupport.h"

using namespace d3d9;

class BufferGroupTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        // The tests work on a manager of their own, so group and record counts start from zero.
        m_spManager = std::make_unique<NiDX9BufferGroupManager>(Device(), false);
    }
    // Geometry is taken out while the manager still exists, and the manager goes before the base
    // tears down the device it was made with. Data whose record is already gone is no problem:
    // RemoveGeometry just returns false for it.
    void TearDown() override
    {
        for (auto& spData : m_kData)
            m_spManager->RemoveGeometry(spData.get(), nullptr);
        m_kData.clear();
        m_spManager.reset();
        RendererTestBase::TearDown();
    }
    // A record of one stream of the size in bytes (stride 10) in the group.
    GeometryBufferData* AddRecord(NiDX9BufferGroup* pkGroup, uint32_t uiBytes, uint32_t uiStreams = 1)
    {
        // The triangle only serves to get a record. Its real vertex count is replaced below, so
        // the size under test does not depend on the actual vertices.
        NiRefPtr<NiTriShapeData> spData =
            GeomMakeShapeData({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, {0, 1, 2});
        EXPECT_TRUE(m_spManager->AddGeometry(pkGroup, spData.get(), nullptr));
        // AddGeometry attaches the record to the shape data, so it can be read only after that
        // call.
        auto* pkRecord = static_cast<GeometryBufferData*>(spData->GetRendererData());
        // The range size is vertex count times stride: 1000 bytes become 100 vertices of 10 bytes.
        // Sizes that are not multiples of 10 would be rounded down.
        pkRecord->m_uiVertexCount = uiBytes / 10;
        pkRecord->SetStreamCount(uiStreams);
        for (uint32_t i = 0; i < uiStreams; ++i)
            pkRecord->m_kStrides[i] = 10;
        // Callers get only the raw record, so the fixture holds the shape data that the record
        // hangs on until TearDown.
        m_kData.push_back(spData);
        return pkRecord;
    }
    std::unique_ptr<NiDX9BufferGroupManager> m_spManager;
    std::vector<NiRefPtr<NiTriShapeData>> m_kData;
};

TEST_F(BufferGroupTest, PackedGroupsShareBlocksAndGiveThemBackWhenEmpty)
{
    auto* pkGroup = static_cast<NiDX9PackedBufferGroup*>(m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PACKED));
    GeometryBufferData* pkFirst = AddRecord(pkGroup, 1000);
    GeometryBufferData* pkSecond = AddRecord(pkGroup, 2000);
    GeometryBufferData* pkLarge = AddRecord(pkGroup, 70000);
    VertexBufferRange* pkA = pkGroup->CreateRange(*pkFirst, 0);
    VertexBufferRange* pkB = pkGroup->CreateRange(*pkSecond, 0);
    VertexBufferRange* pkC = pkGroup->CreateRange(*pkLarge, 0);
    ASSERT_TRUE(pkA && pkB && pkC);
    // 1000 and 2000 bytes fit together in one block of 65536, with the second range starting where
    // the first ends.
    EXPECT_EQ(pkA->pkBlock, pkB->pkBlock);
    EXPECT_EQ(pkA->uiOffset, 0u);
    EXPECT_EQ(pkB->uiOffset, 1000u);
    // The base vertex index is the byte offset divided by the stride: 1000 / 10 = 100.
    EXPECT_EQ(pkSecond->m_uiBaseVertexIndex, 100u);
    EXPECT_EQ(pkA->pkBlock->uiSize, 65536u);
    // 70000 bytes exceed the normal block size, so this range gets a block of exactly its own
    // size.
    EXPECT_NE(pkC->pkBlock, pkA->pkBlock);
    EXPECT_EQ(pkC->pkBlock->uiSize, 70000u);
    // Usage 0x8 is D3DUSAGE_WRITEONLY. The count of 1 confirms that the two small ranges led to a
    // single buffer.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer(65536,0x8,"), 1u);

    // The used end follows the largest live range, so later ranges never overlap live ones.
    VertexBufferBlock* pkBlock = pkA->pkBlock;
    pkGroup->ReleaseRange(*pkFirst, 0);
    // The second range still ends at 1000 + 2000 = 3000, so freeing the first one does not move
    // the used end.
    EXPECT_EQ(pkBlock->uiUsedEnd, 3000u);
    VertexBufferRange* pkAgain = pkGroup->CreateRange(*pkFirst, 0);
    // The free gap from 0 to 1000 is not filled again; new ranges go to the used end. Releasing
    // this one brings the end back from 4000 to 3000.
    EXPECT_EQ(pkAgain->uiOffset, 3000u);
    pkGroup->ReleaseRange(*pkFirst, 0);
    EXPECT_EQ(pkBlock->uiUsedEnd, 3000u);
    const uint32_t uiLive = Device()->GetRegistry().GetLiveCount();
    pkGroup->ReleaseRange(*pkSecond, 0);
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive - 1) << "an empty block releases its buffer";

    // Two streams always get new blocks.
    GeometryBufferData* pkTwo = AddRecord(pkGroup, 100, 2);
    // The streams need only 100 bytes each, yet each gets its own block, so two more buffers are
    // live from here on.
    VertexBufferRange* pkS0 = pkGroup->CreateRange(*pkTwo, 0);
    VertexBufferRange* pkS1 = pkGroup->CreateRange(*pkTwo, 1);
    ASSERT_TRUE(pkS0 && pkS1);
    EXPECT_NE(pkS0->pkBlock, pkS1->pkBlock);

    EXPECT_FALSE(m_spManager->DestroyGroup(pkGroup)) << "the group still has objects";
    // The loop runs over all records of the group, including those whose ranges were released by
    // hand before.
    for (auto& spData : m_kData)
        m_spManager->RemoveGeometry(spData.get(), nullptr);
    EXPECT_TRUE(m_spManager->IsGroupEmpty(pkGroup));
    // Counted from uiLive: the shared block went (-1), the two stream blocks came (+2), and now
    // those two and the large block are gone (-3), which leaves uiLive - 2.
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive - 2) << "removing the last object purges";
    EXPECT_TRUE(m_spManager->DestroyGroup(pkGroup));
    EXPECT_FALSE(m_spManager->DestroyGroup(nullptr));
}

TEST_F(BufferGroupTest, VolatileBuffersFillWithNoOverwriteAndRestartWithDiscard)
{
    NiDX9BufferGroup* pkGroup = m_spManager->CreateGroup(NiDX9BufferGroup::KIND_VOLATILE);
    // Asking for the volatile kind again returns the existing group, so the group count stays at
    // 1.
    EXPECT_EQ(m_spManager->CreateGroup(NiDX9BufferGroup::KIND_VOLATILE), pkGroup);
    EXPECT_EQ(m_spManager->GetGroupCount(), 1u);
    EXPECT_TRUE(pkGroup->SharesVertexBuffers());
    GeometryBufferData* pkRecord = AddRecord(pkGroup, 1000);
    EXPECT_EQ(m_kData[0]->GetConsistency(), 0x8000) << "volatile data";
    // All twelve low dirty bits are set when the geometry is added, so every part counts as
    // changed.
    EXPECT_EQ(m_kData[0]->GetDirtyFlags() & 0x0FFF, 0x0FFF);

    // The buffer holds 2048 bytes. The first range takes 0 to 1000 and the second 1000 to 2000; a
    // third would end at 3000, so it starts over at 0. Discard gives fresh memory while the device
    // may still read the old contents, and no-overwrite promises to leave the ranges already
    // written alone.
    const std::pair<uint32_t, DWORD> akExpected[3] = {
        {0, D3DLOCK_DISCARD}, {1000, D3DLOCK_NOOVERWRITE}, {0, D3DLOCK_DISCARD}};
    for (const auto& kExpected : akExpected)
    {
        VertexBufferRange* pkRange = pkGroup->CreateRange(*pkRecord, 0);
        ASSERT_NE(pkRange, nullptr);
        EXPECT_EQ(pkRange->uiOffset, kExpected.first);
        EXPECT_EQ(pkRange->uiLockFlags, kExpected.second);
        EXPECT_EQ(pkRecord->m_uiBaseVertexIndex, kExpected.first / 10);
    }
    // 0x208 is D3DUSAGE_DYNAMIC (0x200) with D3DUSAGE_WRITEONLY (0x8); the discard and
    // no-overwrite locks are allowed only on dynamic buffers. All three ranges came from this one
    // buffer.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer(2048,0x208,"), 1u);

    // Growing: 3000 bytes give 3024, 4096 exactly 4096.
    pkRecord->m_uiVertexCount = 300;
    // 300 vertices of 10 bytes need 3000 bytes, more than the 2048 there are, so restarting at 0
    // is not enough and a larger buffer is created.
    ASSERT_NE(pkGroup->CreateRange(*pkRecord, 0), nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer(3024,0x208,"), 1u);
    pkRecord->m_kStrides[0] = 16;
    pkRecord->m_uiVertexCount = 256;
    // 256 vertices of 16 bytes are 4096 bytes, again more than the 3024 now held.
    ASSERT_NE(pkGroup->CreateRange(*pkRecord, 0), nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer(4096,0x208,"), 1u);

    // A purge (before a device reset) leaves the record to be filled again.
    pkGroup->Purge();
    EXPECT_FALSE(pkRecord->IsValid());
    pkRecord->m_kStrides[0] = 0;
    EXPECT_EQ(pkGroup->CreateRange(*pkRecord, 0), nullptr) << "stride 0 is refused";
}

TEST_F(BufferGroupTest, PrivateGroupGivesEachStreamItsOwnBuffer)
{
    NiDX9BufferGroup* pkGroup = m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE);
    EXPECT_EQ(m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE), pkGroup);
    // An unknown kind yields null rather than some default group.
    EXPECT_EQ(m_spManager->CreateGroup(7), nullptr);
    GeometryBufferData* pkRecord = AddRecord(pkGroup, 120);
    EXPECT_FALSE(m_spManager->AddGeometry(pkGroup, m_kData[0].get(), nullptr)) << "already has a record";
    // 4 is D3DPT_TRIANGLELIST, the primitive type for triangle shape data.
    EXPECT_EQ(pkRecord->m_uiPrimitiveType, 4u);
    const uint32_t uiLive = Device()->GetRegistry().GetLiveCount();
    ASSERT_NE(pkGroup->CreateRange(*pkRecord, 0), nullptr);
    EXPECT_TRUE(pkRecord->IsValid());
    // The buffer is created with the range, not when the geometry was added, and RemoveGeometry
    // below releases it again.
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive + 1);
    EXPECT_TRUE(m_spManager->RemoveGeometry(m_kData[0].get(), nullptr));
    EXPECT_EQ(m_kData[0]->GetRendererData(), nullptr);
    EXPECT_EQ(Device()->GetRegistry().GetLiveCount(), uiLive);
    // The second removal finds no record and returns false, which TearDown depends on when it goes
    // over the same data.
    EXPECT_FALSE(m_spManager->RemoveGeometry(m_kData[0].get(), nullptr));
}

TEST_F(BufferGroupTest, RangeAndBlockRecordsComeFromFreeListsFilled32AtATime)
{
    auto* pkGroup = m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PACKED);
    const BufferRecordLists& kLists = m_spManager->GetRecordLists();
    EXPECT_EQ(kLists.GetRangeRecordCount(), 0u);
    std::vector<GeometryBufferData*> kRecords;
    // 33 is one more than a batch of 32, so the range records grow to 64. The block records stay
    // at one batch, because 33 ranges of 100 bytes take 3300 bytes and fit in a single block.
    for (uint32_t i = 0; i < 33; ++i)
    {
        kRecords.push_back(AddRecord(pkGroup, 100));
        ASSERT_NE(pkGroup->CreateRange(*kRecords.back(), 0), nullptr);
    }
    EXPECT_EQ(kLists.GetRangeRecordCount(), 64u) << "a 33rd range takes a second batch";
    EXPECT_EQ(kLists.GetBlockRecordCount(), 32u);
    // Released ranges are reused: making them again takes no new batch.
    for (GeometryBufferData* pkRecord : kRecords)
        pkGroup->ReleaseRange(*pkRecord, 0);
    for (GeometryBufferData* pkRecord : kRecords)
        ASSERT_NE(pkGroup->CreateRange(*pkRecord, 0), nullptr);
    EXPECT_EQ(kLists.GetRangeRecordCount(), 64u);
    // The private group's ranges come from the same list.
    GeometryBufferData* pkPrivate = AddRecord(m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE), 100);
    // CreateGroup serves here as the lookup of the existing private group. This is the 34th live
    // range, well within the 64 records.
    ASSERT_NE(m_spManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE)->CreateRange(*pkPrivate, 0), nullptr);
    EXPECT_EQ(kLists.GetRangeRecordCount(), 64u);
}
