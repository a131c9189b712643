// Shader declarations on the recording device: element lists, offsets and strides, when the device
// declaration is rebuilt, entry mapping, the stream limit, and stream packing into vertex buffers
// (bytes read back, kept buffers, software vertex processing).
#include "engine/core/geometry/NiTriShape.h"
#include "engine/render/geometry/GeometryBufferData.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/geometry/NiDX9BufferGroup.h"
#include "engine/render/geometry/NiDX9BufferGroupManager.h"
#include "engine/render/geometry/VertexPackTable.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <cstring>

using namespace d3d9;

namespace
{
// These are D3DDECLTYPE values, as the device declaration stores them. A float2 takes 8 bytes, a
// float3 12, a float4 16 and a colour 4, which is what the strides and offsets expected below are
// added up from. Type 17 marks an entry that holds nothing.
constexpr uint32_t kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kColor = 4, kUnused = 17;

// Three vertices with positions, normals, colours and one texture set.
NiRefPtr<NiTriShape> MakeTriangle()
{
    // The nine position floats run from 1 to 9, so a value read back from a buffer tells which
    // vertex and component it came from. The half alpha of the third colour shows how a fraction
    // is rounded when it is packed into a byte.
    return NiRefPtr<NiTriShape>(new NiTriShape(
        3, new NiPoint3[3]{NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9)},
        new NiPoint3[3]{NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0)},
        new NiColorRGBA[3]{NiColorRGBA(1, 0, 0, 1), NiColorRGBA(0, 1, 0, 1), NiColorRGBA(0, 0, 1, 0.5f)},
        new NiFloatPair[3]{NiFloatPair(0.25f, 0.5f), NiFloatPair(0.75f, 1), NiFloatPair(0, 0)}, 1, 0, 1,
        new uint16_t[3]{0, 1, 2}));
}

float FloatAt(const std::vector<uint8_t>& kBytes, size_t uiOffset)
{
    // Copying the bytes avoids an unaligned or wrongly typed read. The offset is not checked here,
    // so the vector must hold at least four bytes from it on.
    float fValue = 0;
    std::memcpy(&fValue, kBytes.data() + uiOffset, 4);
    return fValue;
}

uint32_t WordAt(const std::vector<uint8_t>& kBytes, size_t uiOffset)
{
    uint32_t uiValue = 0;
    std::memcpy(&uiValue, kBytes.data() + uiOffset, 4);
    return uiValue;
}
} // namespace

class ShaderDeclarationTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        // The pack table is made after the base fixture is up, and TearDown undoes this in
        // reverse: first the objects a test made, then the table, then the base.
        RendererTestBase::SetUp();
        VertexPackTable::Create();
    }
    void TearDown() override
    {
        m_spDeclaration = nullptr;
        m_spShape = nullptr;
        VertexPackTable::Destroy();
        RendererTestBase::TearDown();
    }

    NiD3DShaderDeclaration* Make(uint32_t uiEntries, uint32_t uiStreams)
    {
        // The fixture keeps the reference and the tests work with the raw pointer, so a second
        // call lets go of the declaration from the first. A refused creation comes back as null.
        m_spDeclaration = NiD3DShaderDeclaration::Create(m_spRenderer.get(), uiEntries, uiStreams);
        return m_spDeclaration.get();
    }

    // The triangle's data with a record in the private group.
    GeometryBufferData* AttachTriangle()
    {
        // The shape stays in the fixture because the tests go on using its model data after this
        // returns. The record is what AddGeometry leaves as the data's renderer data; the tests
        // assert that it is there before they use it.
        m_spShape = MakeTriangle();
        NiGeometryData* pkData = m_spShape->GetModelData();
        NiDX9BufferGroupManager* pkManager = m_spRenderer->GetBufferGroupManager();
        pkManager->AddGeometry(pkManager->CreateGroup(NiDX9BufferGroup::KIND_PRIVATE), pkData, nullptr);
        return static_cast<GeometryBufferData*>(pkData->GetRendererData());
    }

    // The bytes of the stream's range.
    static std::vector<uint8_t> ReadRange(const VertexBufferRange* pkRange)
    {
        // An empty vector stands for a null range, a range without a buffer or a failed lock. A
        // test that reads at fixed offsets needs the size to be large enough first.
        std::vector<uint8_t> kBytes;
        void* pvData = nullptr;
        if (!pkRange || !pkRange->pkVertexBuffer ||
            Failed(pkRange->pkVertexBuffer->Lock(pkRange->uiOffset, pkRange->uiSize, &pvData, D3DLOCK_READONLY)))
            return kBytes;
        // The bytes are copied out before Unlock, since the locked pointer is not valid
        // afterwards.
        kBytes.assign(static_cast<uint8_t*>(pvData), static_cast<uint8_t*>(pvData) + pkRange->uiSize);
        pkRange->pkVertexBuffer->Unlock();
        return kBytes;
    }

    NiRefPtr<NiD3DShaderDeclaration> m_spDeclaration;
    NiRefPtr<NiTriShape> m_spShape;
};

TEST_F(ShaderDeclarationTest, PositionAndTextureCoordinateGiveStride20AndOffsets0And12)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // Four entries are made, but just 0 and 2 get used, so the unused ones between and after them
    // must add neither an element nor any bytes.
    NiD3DShaderDeclaration* pkDeclaration = Make(4, 1);
    ASSERT_NE(pkDeclaration, nullptr);
    EXPECT_EQ(pkDeclaration->GetD3DDeclaration(), nullptr) << "no used entry: no device declaration";
    // Either state is accepted for a declaration with nothing in it: still marked as changed, or
    // without any element storage.
    EXPECT_TRUE(pkDeclaration->IsChanged() || pkDeclaration->GetElementCapacity() == 0);

    ASSERT_TRUE(pkDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, kFloat3, 0));
    ASSERT_TRUE(pkDeclaration->SetEntry(2, 0, NiGenericShaderDeclaration::SHADERPARAM_TEXCOORD0, kFloat2, 0));
    // The position takes 12 bytes and the coordinate pair 8, which gives 20. The skipped entry 1
    // adds nothing.
    EXPECT_EQ(pkDeclaration->GetStreamStride(0), 20u);
    ASSERT_NE(pkDeclaration->GetD3DDeclaration(), nullptr);
    EXPECT_FALSE(pkDeclaration->IsChanged());
    // The count leaves out the end marker, yet the marker must follow the elements in the array.
    // That is why the loop below compares three elements and not two.
    ASSERT_EQ(pkDeclaration->GetElementCount(), 2u);
    const D3DVERTEXELEMENT9* pkElements = pkDeclaration->GetElements();
    // The fields are stream, offset, type, method, usage and usage index. Usage 5 is a texture
    // coordinate, and its offset of 12 is the size of the position before it.
    const D3DVERTEXELEMENT9 akWant[] = {{0, 0, kFloat3, 0, 0, 0}, {0, 12, kFloat2, 0, 5, 0}, D3DDECL_END()};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pkElements[i].Stream, akWant[i].Stream);
        EXPECT_EQ(pkElements[i].Offset, akWant[i].Offset);
        EXPECT_EQ(pkElements[i].Type, akWant[i].Type);
        EXPECT_EQ(pkElements[i].Method, akWant[i].Method);
        EXPECT_EQ(pkElements[i].Usage, akWant[i].Usage);
        EXPECT_EQ(pkElements[i].UsageIndex, akWant[i].UsageIndex);
    }
    // GetEntry takes the stream first and the entry second, while SetEntry and ClearEntry take the
    // entry first. This is the entry set above as (2, 0).
    EXPECT_EQ(pkDeclaration->GetEntry(0, 2)->uiOffset, 12u);
    EXPECT_EQ(pkDeclaration->GetStreamStride(1), 0u) << "a bad stream";
}

TEST_F(ShaderDeclarationTest, TheDeviceDeclarationIsKeptUntilAnEntryReallyChanges)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    NiD3DShaderDeclaration* pkDeclaration = Make(2, 1);
    ASSERT_TRUE(pkDeclaration->SetEntryD3D(0, 0, 0, 0, kFloat3, 0, 0, 0));
    // The count starts here, so the first query below is the one creation that the later checks
    // expect.
    m_spMachine->ClearCalls();
    IDirect3DVertexDeclaration9* pkFirst = pkDeclaration->GetD3DDeclaration();
    ASSERT_NE(pkFirst, nullptr);
    // Writing the values an entry already has must not mark the declaration as changed. The same
    // pointer and an unchanged creation count show that nothing was rebuilt.
    ASSERT_TRUE(pkDeclaration->SetEntryD3D(0, 0, 0, 0, kFloat3, 0, 0, 0));
    EXPECT_EQ(pkDeclaration->GetD3DDeclaration(), pkFirst);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexDeclaration("), 1u);

    // A different type rebuilds; clearing an entry rebuilds again.
    ASSERT_TRUE(pkDeclaration->SetEntryD3D(0, 0, 0, 0, kFloat4, 0, 0, 0));
    EXPECT_TRUE(pkDeclaration->IsChanged());
    // Asking for the stride is enough to rebuild: the count goes to 2 with no call to
    // GetD3DDeclaration in between. The stride is now that of one float4.
    EXPECT_EQ(pkDeclaration->GetStreamStride(0), 16u);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexDeclaration("), 2u);
    ASSERT_TRUE(pkDeclaration->SetEntry(1, 0, NiGenericShaderDeclaration::SHADERPARAM_COLOR, kColor, 0));
    EXPECT_EQ(pkDeclaration->GetStreamStride(0), 20u);
    // Before this the float4 lies at 0 and the colour at 16, 20 bytes in all. With entry 0 cleared
    // the colour moves down to offset 0 and the stride shrinks to 4, though the colour stays in
    // entry 1.
    ASSERT_TRUE(pkDeclaration->ClearEntry(0, 0));
    // A cleared entry is known by input -1 together with the unused type.
    EXPECT_EQ(pkDeclaration->GetEntry(0, 0)->iInput, -1);
    EXPECT_EQ(pkDeclaration->GetEntry(0, 0)->uiType, kUnused);
    EXPECT_EQ(pkDeclaration->GetStreamStride(0), 4u);
    EXPECT_EQ(pkDeclaration->GetEntry(0, 1)->uiOffset, 0u) << "offsets follow the used entries only";
    // Clearing the stream takes out the colour, the last used entry, so there is nothing left to
    // build a device declaration from. Stream 1 is refused because this declaration has just
    // stream 0.
    ASSERT_TRUE(pkDeclaration->ClearStream(0));
    EXPECT_EQ(pkDeclaration->GetD3DDeclaration(), nullptr);
    EXPECT_FALSE(pkDeclaration->ClearStream(1));
}

TEST_F(ShaderDeclarationTest, AFailedDeviceDeclarationIsTriedAgainOnTheNextQuery)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    NiD3DShaderDeclaration* pkDeclaration = Make(1, 1);
    ASSERT_TRUE(pkDeclaration->SetEntryD3D(0, 0, 0, 0, kFloat3, 0, 0, 0));
    // The failure stays armed until ClearFailure, so each creation tried in between fails as well.
    m_spMachine->FailCall("CreateVertexDeclaration", D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DVertexDeclaration9* pkDevice = nullptr;
    uint32_t uiStreams = 0;
    EXPECT_FALSE(pkDeclaration->GetDeclarationAndStreamCount(pkDevice, uiStreams));
    EXPECT_EQ(pkDevice, nullptr);
    // The stream count is filled in even when the call returns false, so a caller has to go by the
    // result and not by this output.
    EXPECT_EQ(uiStreams, 1u);
    // The changed mark survives a failed build. Without it the next query would take the missing
    // device declaration as up to date and not try again.
    EXPECT_TRUE(pkDeclaration->IsChanged());
    m_spMachine->ClearFailure("CreateVertexDeclaration");
    EXPECT_TRUE(pkDeclaration->GetDeclarationAndStreamCount(pkDevice, uiStreams));
    EXPECT_NE(pkDevice, nullptr);
    EXPECT_FALSE(pkDeclaration->IsChanged());
}

TEST_F(ShaderDeclarationTest, EntriesOutOfRangeAndUnknownInputsAreRefused)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    NiD3DShaderDeclaration* pkDeclaration = Make(2, 2);
    ASSERT_NE(pkDeclaration, nullptr);
    // Blend weights are always three floats.
    ASSERT_TRUE(pkDeclaration->SetEntryD3D(0, 0, 0, NiGenericShaderDeclaration::SHADERPARAM_BLEND_WEIGHTS, kFloat4, 1,
                                           0, 0));
    // The entry was set as a float4 but is kept as a float3, so the caller's type is overridden
    // for this input without the call failing.
    EXPECT_EQ(pkDeclaration->GetEntry(0, 0)->uiType, kFloat3);
    // With two entries and two streams the valid indices are 0 and 1, so 2 is the first one out of
    // range for either.
    EXPECT_FALSE(pkDeclaration->SetEntryD3D(2, 0, 0, 0, kFloat3, 0, 0, 0));
    EXPECT_FALSE(pkDeclaration->SetEntryD3D(0, 2, 0, 0, kFloat3, 0, 0, 0));
    EXPECT_FALSE(pkDeclaration->SetEntryD3D(0, 1, 0, 0, 18, 0, 0, 0)) << "no such declaration type";
    // Inputs 15 and -1 lie on either side of the range the mapping test covers, 0 to 14. The value
    // -1 is also what a cleared entry holds, so it cannot be used to set one.
    EXPECT_FALSE(pkDeclaration->SetEntry(1, 0, 15, kFloat3, 0));
    EXPECT_FALSE(pkDeclaration->SetEntry(1, 0, -1, kFloat3, 0));
    // Entry, stream, input and type are all good here; it is the last argument of 2 that is
    // refused, where the other tests pass 0.
    EXPECT_FALSE(pkDeclaration->SetEntry(0, 0, 0, kFloat3, 2));
    EXPECT_FALSE(pkDeclaration->ClearEntry(2, 0));
    EXPECT_FALSE(pkDeclaration->ClearEntry(0, 2));
    EXPECT_TRUE(pkDeclaration->AcceptsConstantMapping(0, 0, 0));
}

TEST_F(ShaderDeclarationTest, EngineInputsMapToTheirUsagesAndBack)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    struct Case
    {
        // One row gives the engine input, the device usage and usage index it must map to, and the
        // type that the way back proposes for it.
        int32_t iParameter;
        uint32_t uiUsage, uiIndex, uiDefaultType;
    };
    // For the texture coordinate rows the usage index is the input minus 5: input 9 gives index 4
    // and input 12 gives index 7.
    const Case akCases[] = {{0, 0, 0, kFloat3},  {1, 1, 0, kFloat3},  {2, 2, 0, kColor},  {3, 3, 0, kFloat3},
                            {4, 10, 0, kColor},  {5, 5, 0, kFloat2},  {9, 5, 4, kFloat2}, {12, 5, 7, kFloat2},
                            {13, 6, 0, kFloat3}, {14, 7, 0, kFloat3}};
    NiD3DShaderDeclaration* pkDeclaration = Make(1, 1);
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.iParameter);
        // The same entry is overwritten for each row, so the checks also show that nothing of the
        // row before is left in it. The type is float2 throughout and is not compared.
        ASSERT_TRUE(pkDeclaration->SetEntry(0, 0, kCase.iParameter, kFloat2, 0));
        const NiGenericShaderDeclaration::Entry* pkEntry = pkDeclaration->GetEntry(0, 0);
        EXPECT_EQ(pkEntry->iInput, kCase.iParameter);
        EXPECT_EQ(pkEntry->uiUsage, kCase.uiUsage);
        EXPECT_EQ(pkEntry->uiUsageIndex, kCase.uiIndex);
        EXPECT_EQ(pkEntry->uiMethod, 0u);

        int32_t iParameter = -1;
        // The outputs start at values no row expects, so one that the call left untouched would
        // fail the checks.
        uint32_t uiType = 0, uiUsage = 99, uiIndex = 99;
        ASSERT_TRUE(
            NiD3DShaderDeclaration::ParameterForUsage(kCase.uiUsage, kCase.uiIndex, iParameter, uiType, uiUsage, uiIndex));
        EXPECT_EQ(iParameter, kCase.iParameter);
        EXPECT_EQ(uiType, kCase.uiDefaultType);
        EXPECT_EQ(uiUsage, kCase.uiUsage);
        // The returned index is 0 even for rows asked with index 4 or 7, because the texture set
        // is already told by the input number.
        EXPECT_EQ(uiIndex, 0u);
    }
    int32_t iParameter = 0;
    uint32_t uiType = 0, uiUsage = 0, uiIndex = 0;
    EXPECT_FALSE(NiD3DShaderDeclaration::ParameterForUsage(4, 0, iParameter, uiType, uiUsage, uiIndex)) << "point size";
    // Index 7 is the last texture coordinate with an engine input, so 8 has nothing to map to.
    EXPECT_FALSE(NiD3DShaderDeclaration::ParameterForUsage(5, 8, iParameter, uiType, uiUsage, uiIndex));
}

TEST_F(ShaderDeclarationTest, CreateRefusesMoreStreamsThanTheDeviceHas)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // The limit is read from the renderer and not written as a number, so the test holds whatever
    // the device offers. The limit itself is allowed and one more is refused.
    const uint32_t uiMax = m_spRenderer->GetMaxStreams();
    ASSERT_GT(uiMax, 0u);
    EXPECT_EQ(NiD3DShaderDeclaration::Create(m_spRenderer.get(), 4, uiMax + 1), nullptr);
    NiRefPtr<NiD3DShaderDeclaration> spMost = NiD3DShaderDeclaration::Create(m_spRenderer.get(), 4, uiMax);
    ASSERT_NE(spMost, nullptr);
    EXPECT_EQ(spMost->GetStreamCount(), uiMax);
    EXPECT_EQ(spMost->GetEntriesPerStream(), 4u);
    EXPECT_EQ(NiD3DShaderDeclaration::Create(nullptr, 4, 1), nullptr);
}

TEST_F(ShaderDeclarationTest, PackStreamWritesTheElementsInTheDeclarationsOrderAndKeepsTheBuffer)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // The layout this gives is the colour at 0, the position at 4 and the coordinates at 16, with
    // a stride of 24. Three vertices therefore need 72 bytes.
    NiD3DShaderDeclaration* pkDeclaration = Make(3, 1);
    // Colour first, then position, then the texture set: not the fixed-function order.
    ASSERT_TRUE(pkDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_COLOR, kColor, 0));
    ASSERT_TRUE(pkDeclaration->SetEntry(1, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, kFloat3, 0));
    ASSERT_TRUE(pkDeclaration->SetEntry(2, 0, NiGenericShaderDeclaration::SHADERPARAM_TEXCOORD0, kFloat2, 0));
    GeometryBufferData* pkRecord = AttachTriangle();
    ASSERT_NE(pkRecord, nullptr);
    NiGeometryData* pkData = m_spShape->GetModelData();

    // There is no range to keep here, so a new buffer is made and packed whole although the flags
    // are 0.
    VertexBufferRange* pkRange = pkDeclaration->PackStream(pkData, nullptr, nullptr, 0, nullptr, 0, nullptr);
    ASSERT_NE(pkRange, nullptr);
    EXPECT_EQ(pkRecord->GetStreamCount(), 1u);
    EXPECT_EQ(pkRecord->GetStride(0), 24u);
    // The vertex format code is 0 because the layout comes from the declaration and not from a
    // fixed-function format.
    EXPECT_EQ(pkRecord->m_uiFVF, 0u);
    std::vector<uint8_t> kBytes = ReadRange(pkRange);
    ASSERT_GE(kBytes.size(), 72u);
    // A packed colour is a word of alpha, red, green and blue from the top byte down. Opaque red
    // gives FFFF0000, and blue with an alpha of 0.5 gives 800000FF, as 127.5 is rounded up to 128.
    EXPECT_EQ(WordAt(kBytes, 0), 0xFFFF0000u);
    EXPECT_EQ(WordAt(kBytes, 24), 0xFF00FF00u);
    EXPECT_EQ(WordAt(kBytes, 48), 0x800000FFu);
    // Vertex 1 starts at 24, so 28 is its x and 36 its z. Offset 16 is the first u of vertex 0,
    // and 44 is the v of vertex 1.
    EXPECT_FLOAT_EQ(FloatAt(kBytes, 24 + 4), 4.0f);
    EXPECT_FLOAT_EQ(FloatAt(kBytes, 24 + 12), 6.0f);
    EXPECT_FLOAT_EQ(FloatAt(kBytes, 16), 0.25f);
    EXPECT_FLOAT_EQ(FloatAt(kBytes, 24 + 20), 1.0f);

    // A kept buffer gets only the parts the flags name: new positions without the flag stay old.
    pkData->GetVertices()[0] = NiPoint3(-1, -2, -3);
    pkData->GetColors()[0] = NiColorRGBA(0, 0, 0, 1);
    // Flag 0x4 names the colours and 0x1 the positions. After the first call the colour is the new
    // black but x is still 1; the second call brings in the -1. The same range coming back shows
    // that the buffer was kept.
    ASSERT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0x4, pkRange, 0, nullptr), pkRange);
    kBytes = ReadRange(pkRange);
    EXPECT_EQ(WordAt(kBytes, 0), 0xFF000000u);
    EXPECT_FLOAT_EQ(FloatAt(kBytes, 4), 1.0f);
    ASSERT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0x1, pkRange, 0, nullptr), pkRange);
    EXPECT_FLOAT_EQ(FloatAt(ReadRange(pkRange), 4), -1.0f);

    // Volatile data always gets a new buffer, packed whole.
    pkData->SetConsistency(NiGeometryData::VOLATILE);
    pkData->GetVertices()[0] = NiPoint3(5, 5, 5);
    // The old range and flags of 0 are passed on purpose: a kept buffer would still show the -1
    // written before, so reading 5 proves a full pack.
    VertexBufferRange* pkNew = pkDeclaration->PackStream(pkData, nullptr, nullptr, 0, pkRange, 0, nullptr);
    ASSERT_NE(pkNew, nullptr);
    EXPECT_FLOAT_EQ(FloatAt(ReadRange(pkNew), 4), 5.0f);
}

TEST_F(ShaderDeclarationTest, PackStreamFailsWithoutADeclarationOrRendererData)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    NiD3DShaderDeclaration* pkDeclaration = Make(1, 1);
    GeometryBufferData* pkRecord = AttachTriangle();
    ASSERT_NE(pkRecord, nullptr);
    NiGeometryData* pkData = m_spShape->GetModelData();
    EXPECT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0, nullptr, 0, nullptr), nullptr)
        << "no used entry";
    // With a used entry in place, the next two failures can come only from the stream index and
    // from the buffer creation.
    ASSERT_TRUE(pkDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, kFloat3, 0));
    EXPECT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0, nullptr, 1, nullptr), nullptr) << "bad stream";
    m_spMachine->FailCall("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0, nullptr, 0, nullptr), nullptr);
    m_spMachine->ClearFailure("CreateVertexBuffer");

    // Into memory the caller locked: the stride apart, nothing locked here.
    std::vector<uint8_t> kOut(36, 0xEE);
    // Null is not a failure in this case: the range passed in is null and is handed back, while
    // the data goes to the caller's memory. Offset 12 is the x of vertex 1 and offset 32 the z of
    // vertex 2.
    EXPECT_EQ(pkDeclaration->PackStream(pkData, nullptr, nullptr, 0xFFF, nullptr, 0, kOut.data()), nullptr)
        << "the given range comes back";
    EXPECT_FLOAT_EQ(FloatAt(kOut, 12), 4.0f);
    EXPECT_FLOAT_EQ(FloatAt(kOut, 32), 9.0f);
}

TEST_F(ShaderDeclarationTest, SoftwareVertexProcessingIsCopiedOnlyOnASoftwareRenderer)
{
    for (const uint32_t uiType : {uint32_t{NiDX9Renderer::HAL_SWVP}, uint32_t{NiDX9Renderer::HAL_HWVP}})
    {
        SCOPED_TRACE(uiType);
        ASSERT_NE(CreateWindowed(640, 480, 0, uiType), nullptr);
        const bool bSoftware = m_spRenderer->GetSWVertexCapable();
        EXPECT_EQ(bSoftware, uiType == NiDX9Renderer::HAL_SWVP);
        NiD3DShaderDeclaration* pkDeclaration = Make(1, 1);
        EXPECT_FALSE(pkDeclaration->GetSoftwareVertexProcessing());
        // The declaration keeps the setting on either renderer. What differs is the record, which
        // takes it over in PackStream only where the renderer can process vertices in software.
        pkDeclaration->SetSoftwareVertexProcessing(true);
        EXPECT_TRUE(pkDeclaration->GetSoftwareVertexProcessing());
        ASSERT_TRUE(pkDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, kFloat3, 0));
        GeometryBufferData* pkRecord = AttachTriangle();
        ASSERT_NE(pkRecord, nullptr);
        EXPECT_NE(pkDeclaration->PackStream(m_spShape->GetModelData(), nullptr, nullptr, 0, nullptr, 0, nullptr),
                  nullptr);
        EXPECT_EQ(pkRecord->m_bSoftwareVP, bSoftware);
        // The declaration and the shape are let go before the renderer they were used with, and
        // Direct3D is shut down last, so the second pass starts from a new renderer of the other
        // type.
        m_spDeclaration = nullptr;
        m_spShape = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
}
