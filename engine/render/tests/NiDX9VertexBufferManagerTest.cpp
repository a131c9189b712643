// The vertex-buffer manager over the recording device: the layout of geometry without texture
// sets, the staging copy of a lock, and when a repack keeps its vertex buffer.
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/NiDX9VertexBufferManager.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <cstring>

using namespace d3d9;

// Test fixture that puts a vertex buffer manager and a buffer group manager on one windowed test
// device. Geometry from MakeData goes through AddRecord, which attaches the renderer record that
// PackUntransformedVertices fills and whose buffer it keeps or replaces. The fixture holds the
// references to the geometry, so the raw pointers its helpers return stay valid until TearDown,
// which takes everything apart before the base class does its own cleanup.
class VertexBufferManagerTest : public RendererTestBase
{
protected:
    // The device has to exist before either manager is built, because both are constructed with
    // it. If the assertion fails, the test body is skipped but TearDown still runs; m_kData is
    // empty then, so its loop never touches the null m_spGroups.
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        m_spGroups = std::make_unique<NiDX9BufferGroupManager>(Device(), false);
        m_pkPrivate = m_spGroups->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE);
        m_spManager = std::make_unique<NiDX9VertexBufferManager>(Device());
    }
    void TearDown() override
    {
        // Records are removed while the group manager and the geometry both still exist. The loop
        // also visits data that never went through AddRecord, such as the nine-vertex shape of the
        // repack test.
        for (auto& spData : m_kData)
            m_spGroups->RemoveGeometry(spData.get(), nullptr);
        // The geometry goes first, then the two managers, and the base class last, so nothing
        // built on the device outlives the fixture's part of the cleanup.
        m_kData.clear();
        m_spManager.reset();
        m_spGroups.reset();
        RendererTestBase::TearDown();
    }
    // Triangles over n vertices (positions only: no normals, colours or texture sets).
    NiTriShapeData* MakeData(uint32_t uiVertices)
    {
        std::vector<NiPoint3> kPositions;
        std::vector<uint16_t> kIndices;
        for (uint32_t i = 0; i < uiVertices; ++i)
        {
            // The x coordinate is the vertex index, so a packed vertex can be recognised when it
            // is read back: vertex 2 is (2, 1, 2).
            kPositions.emplace_back(static_cast<float>(i), 1.0f, 2.0f);
            // The indices run 0, 1, 2 and so on, so the vertex count should be a multiple of
            // three, and the 16-bit cast limits it to 65536.
            kIndices.push_back(static_cast<uint16_t>(i));
        }
        m_kData.push_back(GeomMakeShapeData(kPositions, kIndices));
        // Static consistency is what lets the repack test expect its buffer to be kept; that test
        // switches to VOLATILE itself for the opposite case.
        m_kData.back()->SetConsistency(NiGeometryData::STATIC);
        return m_kData.back().get();
    }
    GeometryBufferData* AddRecord(NiTriShapeData* pkData)
    {
        EXPECT_TRUE(m_spGroups->AddGeometry(m_pkPrivate, pkData, nullptr));
        auto* pkRecord = static_cast<GeometryBufferData*>(pkData->GetRendererData());
        // The count is set by hand here because the tests call the manager directly. A test that
        // packs different data through the same record must update it, as the repack test does.
        pkRecord->m_uiVertexCount = pkData->GetVertexCount();
        return pkRecord;
    }

    std::unique_ptr<NiDX9BufferGroupManager> m_spGroups;
    NiDX9BufferGroup* m_pkPrivate = nullptr;
    std::unique_ptr<NiDX9VertexBufferManager> m_spManager;
    std::vector<NiRefPtr<NiTriShapeData>> m_kData;
};

TEST_F(VertexBufferManagerTest, GeometryWithoutTextureSetsStillGetsOneCoordinateSlot)
{
    NiTriShapeData* pkData = MakeData(3);
    ASSERT_EQ(pkData->GetTextureSets(), 0u);
    // The stride of 20 is 12 bytes for the three position floats plus 8 for one pair of texture
    // coordinates, which is present although the data has no texture set.
    const DX9VertexLayout kLayout = NiDX9VertexBufferManager::GetVertexLayout(*pkData, 8);
    EXPECT_EQ(kLayout.uiFVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(kLayout.uiTextureSets, 1u);
    EXPECT_EQ(kLayout.uiStride, 20u);

    // Packed: each vertex is its position and a zero coordinate pair.
    GeometryBufferData* pkRecord = AddRecord(pkData);
    VertexBufferRange* pkRange = m_spManager->PackUntransformedVertices(
        *pkData, nullptr, NiDX9VertexBufferManager::DIRTY_ALL, *pkRecord, 8);
    ASSERT_NE(pkRange, nullptr);
    EXPECT_EQ(pkRecord->m_uiFVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_TEX1));
    EXPECT_EQ(pkRecord->GetStride(0), 20u);
    void* pvBytes = nullptr;
    // 60 bytes are the three vertices of 20 bytes each, starting at the range's own offset in the
    // buffer.
    ASSERT_EQ(pkRange->pkVertexBuffer->Lock(pkRange->uiOffset, 60, &pvBytes, D3DLOCK_READONLY), D3D_OK);
    float afVertex[5];
    // Skipping 2 x 20 bytes lands on the last vertex, so a wrong stride would show up in the
    // values. The copy is made before Unlock because the locked pointer is not valid afterwards.
    std::memcpy(afVertex, static_cast<const uint8_t*>(pvBytes) + 20 * 2, sizeof(afVertex));
    pkRange->pkVertexBuffer->Unlock();
    EXPECT_EQ(afVertex[0], 2.0f);
    EXPECT_EQ(afVertex[1], 1.0f);
    EXPECT_EQ(afVertex[2], 2.0f);
    EXPECT_EQ(afVertex[3], 0.0f);
    EXPECT_EQ(afVertex[4], 0.0f);
}

TEST_F(VertexBufferManagerTest, OnlyALockWithoutDiscardReadsTheBufferIntoTheStagingCopy)
{
    D3DRef<IDirect3DVertexBuffer9> kBuffer;
    // D3DLOCK_DISCARD is meant for buffers created with D3DUSAGE_DYNAMIC, hence the usage flag for
    // a buffer of just 16 bytes.
    ASSERT_EQ(Device()->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT, kBuffer.Out(), nullptr),
              D3D_OK);
    const uint8_t aucPattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Writes the pattern straight through the device buffer, going round the manager, so that no
    // staging copy has seen it.
    const auto Fill = [&]() {
        void* pvBytes = nullptr;
        ASSERT_EQ(kBuffer->Lock(0, 16, &pvBytes, 0), D3D_OK);
        std::memcpy(pvBytes, aucPattern, 16);
        kBuffer->Unlock();
    };
    Fill();

    // A fresh manager's staging copy starts empty: a discard lock leaves it so.
    auto* pucDiscard = static_cast<uint8_t*>(m_spManager->LockVertexBuffer(kBuffer.Get(), 0, 16, D3DLOCK_DISCARD));
    ASSERT_NE(pucDiscard, nullptr);
    // The buffer holds the pattern at this moment, so equal bytes would mean the discard lock had
    // read it.
    EXPECT_NE(std::memcmp(pucDiscard, aucPattern, 16), 0);
    EXPECT_TRUE(m_spManager->UnlockVertexBuffer(kBuffer.Get()));

    // The unlock above may have written the staging bytes over the pattern, so it is put back
    // before the reading lock.
    Fill();
    // A second manager has its own staging copy, so the pattern can get there only through this
    // lock's read, not as a leftover of the earlier one.
    NiDX9VertexBufferManager kOther(Device());
    auto* pucRead = static_cast<uint8_t*>(kOther.LockVertexBuffer(kBuffer.Get(), 0, 16, 0));
    ASSERT_NE(pucRead, nullptr);
    EXPECT_EQ(std::memcmp(pucRead, aucPattern, 16), 0);
    // What the caller writes into the staging copy reaches the buffer at the unlock.
    pucRead[0] = 99;
    EXPECT_TRUE(kOther.UnlockVertexBuffer(kBuffer.Get()));
    void* pvBytes = nullptr;
    ASSERT_EQ(kBuffer->Lock(0, 16, &pvBytes, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<const uint8_t*>(pvBytes)[0], 99);
    kBuffer->Unlock();
}

TEST_F(VertexBufferManagerTest, ARepackKeepsABufferLargeEnoughAndMakesANewOneForMoreVertices)
{
    NiTriShapeData* pkData = MakeData(6);
    GeometryBufferData* pkRecord = AddRecord(pkData);
    VertexBufferRange* pkFirst =
        m_spManager->PackUntransformedVertices(*pkData, nullptr, NiDX9VertexBufferManager::DIRTY_ALL, *pkRecord, 8);
    ASSERT_NE(pkFirst, nullptr);
    IDirect3DVertexBuffer9* pkBuffer = pkFirst->pkVertexBuffer;
    // Creations are compared with this count rather than with fixed totals, so buffers made during
    // the setup and the first pack don't matter.
    const size_t uiBuffersMade = m_spMachine->CountCalls("CreateVertexBuffer(");

    // The same static data again, and a smaller active count: the buffer stays.
    ASSERT_NE(m_spManager->PackUntransformedVertices(*pkData, nullptr, NiDX9VertexBufferManager::DIRTY_VERTICES,
                                                     *pkRecord, 8),
              nullptr);
    // Four vertices need 4 x 20 = 80 bytes and the buffer was made for six, which is 120.
    pkData->SetActiveVertexCount(4);
    ASSERT_NE(m_spManager->PackUntransformedVertices(*pkData, nullptr, NiDX9VertexBufferManager::DIRTY_VERTICES,
                                                     *pkRecord, 8),
              nullptr);
    EXPECT_EQ(pkRecord->GetRange(0)->pkVertexBuffer, pkBuffer);
    // The call count backs up the pointer comparison: a buffer released and made again could come
    // back at the same address.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer("), uiBuffersMade);

    // More vertices than the buffer holds: stream 0 is made again at the new size.
    NiTriShapeData* pkLarger = MakeData(9);
    // The larger data is packed through the record of the six-vertex data, so the record's count
    // has to be raised with it. Nine vertices need 180 bytes, more than the 120 available.
    pkRecord->m_uiVertexCount = 9;
    VertexBufferRange* pkNew = m_spManager->PackUntransformedVertices(
        *pkLarger, nullptr, NiDX9VertexBufferManager::DIRTY_VERTICES, *pkRecord, 8);
    ASSERT_NE(pkNew, nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer("), uiBuffersMade + 1);
    EXPECT_EQ(pkNew->uiSize, 9u * 20u);

    // Volatile data never keeps its buffer.
    pkLarger->SetConsistency(NiGeometryData::VOLATILE);
    // The same nine vertices would fit the buffer just made, so the second creation can come only
    // from the volatile setting.
    ASSERT_NE(m_spManager->PackUntransformedVertices(*pkLarger, nullptr, NiDX9VertexBufferManager::DIRTY_VERTICES,
                                                     *pkRecord, 8),
              nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer("), uiBuffersMade + 2);
}
