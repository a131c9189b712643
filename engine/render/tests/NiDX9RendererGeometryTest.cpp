// Geometry drawn through the renderer on the recording device: the device calls for a shape and
// a strip set, packing once for static data, refused counts and a lost device.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriStrips.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/tests/support/GeometryTestSupport.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/tests/RendererTestSupport.h"

using namespace d3d9;

// The tests draw small geometry through the renderer on a recording device and check the text of
// the calls it logged. SetUp creates the renderer and clears the log, DrawInFrame runs one whole
// frame, and the checks then search the log. The log grows from frame to frame until ClearCalls,
// so a test that compares two draws must clear it between them.
class RendererGeometryTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        m_spMachine->ClearCalls();
    }
    // Draws the geometry in one frame.
    void DrawInFrame(NiGeometry* pkGeometry)
    {
        // These asserts return from this helper only; the calling test goes on with its checks.
        ASSERT_TRUE(m_spRenderer->BeginFrame());
        ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        // The cast picks the render call; geometry of neither type is skipped silently. The render
        // result is not checked here, so a refused draw shows only in the log.
        if (auto* pkShape = dynamic_cast<NiTriShape*>(pkGeometry))
            m_spRenderer->RenderShape(pkShape, nullptr, nullptr);
        else if (auto* pkStrips = dynamic_cast<NiTriStrips*>(pkGeometry))
            m_spRenderer->RenderStrips(pkStrips, nullptr, nullptr);
        ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spRenderer->EndFrame());
        ASSERT_TRUE(m_spRenderer->DisplayFrame());
    }
    // The calls are found in this order.
    void ExpectInOrder(const std::vector<std::string>& kPrefixes) const
    {
        // Starting at -1 makes the first search begin at entry 0. Each later search begins just
        // after the previous match, so other calls may lie in between.
        long iLast = -1;
        for (const std::string& kPrefix : kPrefixes)
        {
            const long iAt = m_spMachine->FindCall(kPrefix, static_cast<size_t>(iLast + 1));
            EXPECT_GT(iAt, iLast) << kPrefix;
            // A prefix that is not found leaves the position where it was, so the remaining
            // prefixes are still checked.
            iLast = std::max(iLast, iAt);
        }
    }
    static NiRefPtr<NiTriShape> MakeShape()
    {
        return NiRefPtr<NiTriShape>(new NiTriShape(
            4, GeomPoints({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(1, 1, 0)}), nullptr,
            nullptr, nullptr, 0, 0, 2, GeomIndices({0, 1, 2, 2, 1, 3})));
    }
};

TEST_F(RendererGeometryTest, AShapeIsPackedOnceAndDrawnWithItsBuffersInOrder)
{
    NiRefPtr<NiTriShape> spShape = MakeShape();
    spShape->GetModelData()->SetConsistency(0x4000);
    // The expected sizes follow from the shape: 4 vertices x 20 bytes = 80, and 6 indices x 2
    // bytes = 12.
    DrawInFrame(spShape.get());
    // Position and one texture-coordinate slot: 20 bytes per vertex, managed, write-only.
    // The shader sets the world transform, then packs the buffers and binds them.
    ExpectInOrder({"SetTransform(256", "CreateVertexBuffer(80,0x8,0x102,1)", "Lock(vertexbuffer#", "Unlock(vertexbuffer#",
                   "CreateIndexBuffer(12,0x8,101,1)", "Lock(indexbuffer#", "Unlock(indexbuffer#", "SetStreamSource(0,vertexbuffer#", "SetIndices(indexbuffer#", "SetFVF(0x102)",
                   "DrawIndexedPrimitive(4,0,0,4,0,2)"});
    m_spMachine->ClearCalls();
    DrawInFrame(spShape.get());
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u) << "static data drawn again is not packed again";
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive(4,0,0,4,0,2)"), 1u);

    // A change mark repacks the vertices into the same buffer.
    spShape->GetModelData()->MarkAsChanged(0x1);
    m_spMachine->ClearCalls();
    DrawInFrame(spShape.get());
    // Both counts are needed: no new buffer is created, and the existing one is locked exactly
    // once.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexBuffer("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock(vertexbuffer#"), 1u);
}

TEST_F(RendererGeometryTest, AStripSetDrawsOneIndexedStripAfterAnother)
{
    NiRefPtr<NiTriStripsData> spData = GeomMakeStripsData(
        {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(1, 1, 0), NiPoint3(2, 0, 0)},
        {{0, 1, 2, 3}, {1, 4, 3}});
    NiRefPtr<NiTriStrips> spStrips(new NiTriStrips(spData.get()));
    DrawInFrame(spStrips.get());
    // The strips share one index buffer: (4 + 3) indices x 2 bytes = 14. A strip of n indices has
    // n - 2 triangles, so the first draws 2 from index 0 and the second draws 1 from index 4.
    ExpectInOrder({"CreateIndexBuffer(14,", "SetIndices(indexbuffer#", "DrawIndexedPrimitive(5,0,0,5,0,2)",
                   "DrawIndexedPrimitive(5,0,0,5,4,1)"});
}

TEST_F(RendererGeometryTest, CountsThatDoNotFitTheirArraysDrawNothing)
{
    // A strip of two indices has no triangle.
    NiRefPtr<NiTriStripsData> spData =
        GeomMakeStripsData({NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, {{0, 1, 2}, {0, 1}});
    NiRefPtr<NiTriStrips> spStrips(new NiTriStrips(spData.get()));
    DrawInFrame(spStrips.get());
    // The first strip is a valid triangle, yet the short second one stops the whole set before an
    // index buffer is created.
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("CreateIndexBuffer("), 0u);
}

TEST_F(RendererGeometryTest, ALostDeviceDrawsNothingAndKeepsTheBuffersForTheReset)
{
    NiRefPtr<NiTriShape> spShape = MakeShape();
    DrawInFrame(spShape.get());
    // The first draw attached this record to the data. The raw pointer may be used only until the
    // purge below.
    auto* pkRecord = static_cast<GeometryBufferData*>(spShape->GetModelData()->GetRendererData());
    ASSERT_NE(pkRecord, nullptr);
    EXPECT_TRUE(pkRecord->IsValid());

    m_spMachine->m_hrCooperativeLevel = D3DERR_DEVICELOST;
    m_spMachine->ClearCalls();
    // Either outcome is accepted: the frame begins, or the renderer reports the loss. DrawInFrame
    // cannot be used here because it insists on a complete frame.
    ASSERT_TRUE(m_spRenderer->BeginFrame() || m_spRenderer->IsDeviceLost());
    m_spRenderer->RenderShape(spShape.get(), nullptr, nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("Lock("), 0u);
    EXPECT_TRUE(pkRecord->IsValid());

    // Purging the data releases its record and buffers.
    m_spRenderer->PurgeGeometryData(spShape->GetModelData());
    EXPECT_EQ(spShape->GetModelData()->GetRendererData(), nullptr);
}
