// Binary-shader constant maps: adding entries per platform, the conversion into the renderer's
// pixel and vertex maps (globals, attribute defaults from the shader description, the XENON list
// left out), and the pixel map's values written into a pixel program's registers on the
// recording device: Taylor rows, time and material values, operators and their reports.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPixelConstantMap.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace nsb_map_test
{
// Fills constant maps entry by entry, converts them into renderer maps and checks entry counts,
// error reports and pixel registers. The usual path is AddEntry, then Evaluate, which converts the
// map, sets its values for the shape and commits them, then Register, which reads the device.
// Errors take a second path: the shader factory's callback appends each text to this list. The
// list is global, so a test clears it before a step whose reports it counts from zero.
std::vector<std::string> g_kMapReports;
// Registered as the factory's error callback in SetUp. The text is copied into a std::string, so
// the list does not depend on the caller's buffer.
int CaptureMapReport(const char* pcText, uint32_t, bool)
{
    g_kMapReports.push_back(pcText);
    return 0;
}
const char kPixelAsm[] = "ps_3_0\nmov oC0, c0\n";
// Short names for the entry kinds. AddEntry takes the kind and a VT_ value type combined with | in
// one word.
constexpr uint32_t kConstant = ShaderConstantEntry::SCM_MAP_CONSTANT;
constexpr uint32_t kDefined = ShaderConstantEntry::SCM_MAP_DEFINED;
constexpr uint32_t kAttribute = ShaderConstantEntry::SCM_MAP_ATTRIBUTE;
constexpr uint32_t kGlobal = ShaderConstantEntry::SCM_MAP_GLOBAL;
constexpr uint32_t kOperator = ShaderConstantEntry::SCM_MAP_OPERATOR;
} // namespace nsb_map_test

// Holds one pixel map, one pixel program and one single-triangle shape for the tests. SetUp runs
// in a fixed order: library, factory, error callback, shader versions, renderer, program. TearDown
// lets go of the objects before the renderer and, last, the library.
class NSBConstantMapTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // Remembers whether this fixture is the one starting the library, so that TearDown does
        // not shut down a library that was already running.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        ShaderFactory::GetInstance()->SetErrorCallback(&nsb_map_test::CaptureMapReport);
        // The list outlives a test, so reports of an earlier one would spoil the counts.
        nsb_map_test::g_kMapReports.clear();
        // The adapters have to offer shader version 3.0 before the renderer is created on them,
        // because the program is a ps_3_0 one.
        for (d3d9::RecordingAdapter& kAdapter : m_spMachine->m_kAdapters)
        {
            kAdapter.kHalCaps.VertexShaderVersion = d3d9::D3DVS_VERSION(3, 0);
            kAdapter.kHalCaps.PixelShaderVersion = d3d9::D3DPS_VERSION(3, 0);
        }
        ASSERT_NE(CreateWindowed(), nullptr);
        // The length leaves out the terminating zero that sizeof counts.
        m_spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
            nsb_map_test::kPixelAsm, sizeof(nsb_map_test::kPixelAsm) - 1, "NsbPixel", nullptr, nullptr);
        ASSERT_NE(m_spPixel, nullptr);
        m_spMap = new NSBConstantMap;
        m_spMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
        m_spShape = new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
        // The call gets plain pointers; the fixture's NiRefPtr fields keep the three objects alive
        // while it is used.
        m_kCall.pkGeometry = m_spShape.get();
        m_kCall.pkProperties = m_spProperties.get();
        m_kCall.pkEffects = m_spEffects.get();
    }
    void TearDown() override
    {
        // Taken off first, so nothing reported during the teardown lands in the list.
        ShaderFactory::GetInstance()->SetErrorCallback(nullptr);
        // The references are dropped while the renderer and the library still exist.
        m_spRendererMap = nullptr;
        m_spMap = nullptr;
        m_spPixel = nullptr;
        m_spShape = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        RendererTestBase::TearDown();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // Converts the map and evaluates it for the shape with the pixel program.
    bool Evaluate()
    {
        // Converts again on every call, so entries added since the last Evaluate are included; the
        // previous renderer map is let go.
        m_spRendererMap = m_spMap->GetD3DSCM_Pixel(m_spRenderer.get(), nullptr);
        if (m_spRendererMap == nullptr)
            return false;
        const bool bAll = m_spRendererMap->SetShaderConstants(m_spPixel.get(), m_kCall);
        // Runs even when an entry failed, so values that were set can still be read from the
        // device by Register.
        m_spRenderer->GetRenderState()->CommitShaderConstants();
        return bAll;
    }
    // Copies the four floats of one pixel register. The vector is empty if the device has no value
    // to point to, so callers check the size before indexing.
    std::vector<float> Register(uint32_t uiRegister) const
    {
        const float* pfValue = Device()->GetPixelConstantF(uiRegister);
        return pfValue ? std::vector<float>(pfValue, pfValue + 4) : std::vector<float>();
    }

    // True only if SetUp started the library.
    bool m_bStartedLibrary = false;
    NiRefPtr<NiD3DPixelShader> m_spPixel;
    NiRefPtr<NSBConstantMap> m_spMap;
    // The result of the latest conversion; null until a test converts the map.
    NiRefPtr<NiD3DShaderConstantMap> m_spRendererMap;
    NiRefPtr<NiTriShape> m_spShape;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiD3DDrawCall m_kCall;
};

TEST_F(NSBConstantMapTest, EntriesPerPlatformAndDuplicates)
{
    const float afValue[4] = {1, 2, 3, 4};
    // After the name come the kind word, the extra word, the first register and the number of
    // registers; the 16 is the data size in bytes, four floats.
    EXPECT_TRUE(m_spMap->AddEntry("Tint", nsb_map_test::kConstant, 0, 0, 1, nullptr, 16, 4, afValue, true));
    // Only the register differs from the first call, so the name alone makes it a duplicate.
    EXPECT_FALSE(m_spMap->AddEntry("Tint", nsb_map_test::kConstant, 0, 1, 1, nullptr, 16, 4, afValue, true));
    ASSERT_EQ(nsb_map_test::g_kMapReports.size(), 1u);
    EXPECT_EQ(nsb_map_test::g_kMapReports[0],
              "* ERROR: NSBConstantMap::AddEntry\n    Failed to add entry Tint\n    It already exists!\n");
    EXPECT_TRUE(m_spMap->AddEntry("tint", nsb_map_test::kConstant, 0, 1, 1, nullptr, 16, 4, afValue, true))
        << "names are compared exactly";
    // Index 1 shows that the refused duplicate took no place: "Tint" is 0, "tint" is 1.
    EXPECT_EQ(m_spMap->GetEntryIndex("tint"), 1);
    EXPECT_EQ(m_spMap->GetEntryIndex("None"), -1);

    // The platform argument is a bit mask; one call puts the entry into both the 0x2 and the 0x8
    // list.
    EXPECT_TRUE(m_spMap->AddPlatformSpecificEntry(0x2 | 0x8, "Both", nsb_map_test::kConstant, 0, 2, 1, nullptr, 16, 4,
                                                  afValue, true));
    EXPECT_FALSE(m_spMap->AddPlatformSpecificEntry(0x8, "Both", nsb_map_test::kConstant, 0, 2, 1, nullptr, 16, 4,
                                                   afValue, true))
        << "the XENON list holds it";
    EXPECT_FALSE(m_spMap->AddPlatformSpecificEntry(0x2, "Both", nsb_map_test::kConstant, 0, 2, 1, nullptr, 16, 4,
                                                   afValue, true));
    EXPECT_TRUE(m_spMap->AddPlatformSpecificEntry(0x8, "XenonOnly", nsb_map_test::kConstant, 0, 3, 1, nullptr, 16, 4,
                                                  afValue, true));
    EXPECT_NE(m_spMap->FindPlatformEntry(0x2, "Both"), nullptr);
    // A lookup reads only the list of the platform asked for, and this entry went into the 0x8
    // list alone.
    EXPECT_EQ(m_spMap->FindPlatformEntry(0x2, "XenonOnly"), nullptr);
    EXPECT_EQ(m_spMap->FindPlatformEntry(0x4, "Both"), nullptr);
    // The one report is still that of the second "Tint" above.
    EXPECT_EQ(nsb_map_test::g_kMapReports.size(), 1u) << "platform duplicates are silent";
}

TEST_F(NSBConstantMapTest, ConversionMakesTheRenderersMaps)
{
    // Only XENON entries: a map is made, with no entries.
    const float afValue[4] = {1, 2, 3, 4};
    ASSERT_TRUE(m_spMap->AddPlatformSpecificEntry(0x8, "X", nsb_map_test::kConstant, 0, 0, 1, nullptr, 16, 4, afValue,
                                                  true));
    NiRefPtr<NiD3DShaderConstantMap> spPixel = m_spMap->GetD3DSCM_Pixel(m_spRenderer.get(), nullptr);
    ASSERT_NE(spPixel, nullptr);
    EXPECT_EQ(spPixel->GetEntryCount(), 0u);
    EXPECT_EQ(m_spMap->GetD3DSCM_Vertex(m_spRenderer.get(), nullptr), nullptr) << "a pixel map";
    // Without a renderer there is no conversion, even for a map of the right type.
    EXPECT_EQ(m_spMap->GetD3DSCM_Pixel(nullptr, nullptr), nullptr);
    NiRefPtr<NSBConstantMap> spEmpty(new NSBConstantMap);
    spEmpty->SetProgramType(NSBConstantMap::NSB_VERTEX_SHADER);
    // No entry on any platform gives null, whereas the map above with only a XENON entry gives an
    // empty renderer map.
    EXPECT_EQ(spEmpty->GetD3DSCM_Vertex(m_spRenderer.get(), nullptr), nullptr);

    // A vertex map: the global is registered, the attribute takes the description's default and
    // keeps its extra word, an unknown defined name fails and is reported.
    NiRefPtr<NSBConstantMap> spVertex(new NSBConstantMap);
    spVertex->SetProgramType(NSBConstantMap::NSB_VERTEX_SHADER);
    ASSERT_TRUE(spVertex->AddEntry("NsbMapTestGlobal", nsb_map_test::kGlobal | ShaderConstantEntry::VT_POINT4, 0, 0, 1,
                                   nullptr, 16, 4, afValue, true));
    // Comes without data, so its value has to be found by name in the shader description; the 7 is
    // the extra word checked below.
    ASSERT_TRUE(spVertex->AddEntry("Shine", nsb_map_test::kAttribute | ShaderConstantEntry::VT_FLOAT, 7, 1, 1, nullptr,
                                   0, 0, nullptr, false));
    ASSERT_TRUE(spVertex->AddEntry("NoSuchValue", nsb_map_test::kDefined, 0, 2, 1, nullptr, 0, 0, nullptr, false));
    // An entry in the 0x2 platform list is converted along with the common entries.
    ASSERT_TRUE(spVertex->AddPlatformSpecificEntry(0x2, "Dx9Tint", nsb_map_test::kConstant, 0, 3, 1, nullptr, 16, 4,
                                                   afValue, true));
    NiRefPtr<NiShaderDescription> spDescription(new NiShaderDescription);
    NiRefPtr<NiAttributeDescription> spShine(new NiAttributeDescription);
    spShine->SetName("Shine");
    spShine->SetFloat(0.75f);
    spDescription->AddAttribute(spShine.get());
    // Leaves only the conversion's own reports to count.
    nsb_map_test::g_kMapReports.clear();
    NiRefPtr<NiD3DShaderConstantMap> spRendererMap = spVertex->GetD3DSCM_Vertex(m_spRenderer.get(), spDescription.get());
    ASSERT_NE(spRendererMap, nullptr);
    // Four entries went in and NoSuchValue was left out. One failure does not stop the rest:
    // Dx9Tint was added after it and is still found below.
    EXPECT_EQ(spRendererMap->GetEntryCount(), 3u);
    ASSERT_EQ(nsb_map_test::g_kMapReports.size(), 1u);
    EXPECT_EQ(nsb_map_test::g_kMapReports[0],
              "* ERROR: NSBConstantMap::GetD3DSCM_Vertex\n    Failed processing of entry NoSuchValue\n");
    GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant("NsbMapTestGlobal");
    ASSERT_NE(pkGlobal, nullptr);
    EXPECT_EQ(pkGlobal->GetRefCount(), 1u) << "the renderer map's reference; the conversion's own was dropped";
    const ShaderConstantEntry* pkShine = spRendererMap->GetEntry("Shine");
    ASSERT_NE(pkShine, nullptr);
    EXPECT_EQ(pkShine->GetExtra(), 7u);
    // One float of four bytes, as the entry's VT_FLOAT type asks.
    ASSERT_EQ(pkShine->GetDataSize(), 4u);
    EXPECT_EQ(*static_cast<const float*>(pkShine->GetDataSource()), 0.75f);
    EXPECT_NE(spRendererMap->GetEntry("Dx9Tint"), nullptr);
    // Lets go of the last reference to the global, after which the factory no longer finds it by
    // name. pkGlobal and pkShine must not be used from here on.
    spRendererMap = nullptr;
    EXPECT_EQ(NiD3DShaderFactory::FindGlobalShaderConstant("NsbMapTestGlobal"), nullptr);
}

TEST_F(NSBConstantMapTest, PixelMapsSetTaylorTimeAndMaterialValues)
{
    // Defined entries bring no data; the name says which value is worked out. The six entries ask
    // for registers 0 to 5, one each.
    ASSERT_TRUE(m_spMap->AddEntry("TaylorSin", nsb_map_test::kDefined, 0, 0, 1, nullptr, 0, 0, nullptr, false));
    ASSERT_TRUE(m_spMap->AddEntry("TaylorCos", nsb_map_test::kDefined, 0, 1, 1, nullptr, 0, 0, nullptr, false));
    ASSERT_TRUE(m_spMap->AddEntry("sin_time", nsb_map_test::kDefined, 0, 2, 1, nullptr, 0, 0, nullptr, false));
    ASSERT_TRUE(m_spMap->AddEntry("time_sin_cos_tan", nsb_map_test::kDefined, 0, 3, 1, nullptr, 0, 0, nullptr, false));
    ASSERT_TRUE(m_spMap->AddEntry("Diffuse", nsb_map_test::kDefined, 0, 4, 1, nullptr, 0, 0, nullptr, false));
    ASSERT_TRUE(m_spMap->AddEntry("MaterialDiffuse_1", nsb_map_test::kDefined, 0, 5, 1, nullptr, 0, 0, nullptr,
                                  false));
    // Without the time the time entries fail; the exact-name lookup refuses the suffixed name.
    EXPECT_FALSE(Evaluate());
    // Five of six: only MaterialDiffuse_1 is dropped by the conversion. The two time entries are
    // converted and fail later, when the values are set.
    EXPECT_EQ(m_spRendererMap->GetEntryCount(), 5u);
    // The conversion's report is the last one, so the time entries that fail after it add none to
    // the list.
    EXPECT_EQ(nsb_map_test::g_kMapReports.back(),
              "* ERROR: NSBConstantMap::GetD3DSCM_Pixel\n    Failed processing of entry MaterialDiffuse_1\n");
    // This lookup ignores the "_1" and finds an id, while the exact one below answers 0, meaning
    // not found.
    EXPECT_EQ(NSBPixelConstantMap::GetPredefinedIdWithoutSuffix("MaterialDiffuse_1"), 8u);
    EXPECT_EQ(NSBPixelConstantMap::GetPredefinedId("MaterialDiffuse_1"), 0u);

    NiRefPtr<NiFloatExtraData> spTime(new NiFloatExtraData);
    spTime->SetValue(0.25f);
    // The time entries read their time from the shape's extra data of this name.
    ASSERT_TRUE(m_spShape->AddExtraDataWithName("ZVB_UpdateTime", spTime.get()));
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetDiffuseColor(NiColorRGB(0.5f, 0.25f, 1.0f));
    spMaterial->SetAlpha(0.75f);
    m_spProperties->Store(spMaterial.get());
    // Now true although MaterialDiffuse_1 is still refused: the result covers only the five
    // entries that reached the renderer map.
    EXPECT_TRUE(Evaluate());
    const std::vector<float> kSin = Register(0);
    const std::vector<float> kCos = Register(1);
    ASSERT_EQ(kSin.size(), 4u);
    // Expected bit patterns of the two rows, one word per component; a difference in the last bit
    // already fails.
    const uint32_t auiSin[4] = {0x3F800000, 0xBE257EB5, 0x3C088865, 0xB9500C47};
    const uint32_t auiCos[4] = {0xBF000000, 0xBD2AAAAA, 0xBAB60B61, 0x37D00D01};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(std::bit_cast<uint32_t>(kSin[i]), auiSin[i]) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(kCos[i]), auiCos[i]) << i;
    }
    const float s = std::sin(0.25f);
    // A single time value is spread over all four components.
    EXPECT_EQ(Register(2), (std::vector<float>{s, s, s, s}));
    // The components are the time, its sine, its cosine and its tangent, in that order.
    EXPECT_EQ(Register(3), (std::vector<float>{0.25f, s, std::cos(0.25f), std::tan(0.25f)}));
    // The material's alpha fills the fourth component after the three diffuse colours.
    EXPECT_EQ(Register(4), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
}

// The extra word of an operator entry packs the first operand's index from bit 0, the second's
// from bit 12, the result bits from bit 24 and the operator from bit 28. Sum's word, 2 | 3 << 12 |
// 3 << 28, therefore applies operator 3, the addition, to entries 2 and 3: 3 + 4 = 7.
TEST_F(NSBConstantMapTest, PixelMapOperatorsAndTheirReports)
{
    const float afVector[4] = {1, 2, 3, 4};
    float afMatrix[16] = {};
    // Twice the identity, so V x M doubles each component: (1, 2, 3, 4) becomes (2, 4, 6, 8). The
    // matrix is symmetric, so this does not tell rows from columns.
    afMatrix[0] = afMatrix[5] = afMatrix[10] = afMatrix[15] = 2.0f;
    const float fThree = 3.0f;
    const float fFour = 4.0f;
    using nsb_map_test::kConstant;
    using nsb_map_test::kOperator;
    // Operators name their operands by position in the map, so the order of these four calls
    // matters: an entry added earlier would shift the indices. Their registers start at 10 to
    // leave 0 to 2 for the results.
    ASSERT_TRUE(m_spMap->AddEntry("V", kConstant | ShaderConstantEntry::VT_POINT4, 0, 10, 1, nullptr, 16, 4, afVector,
                                  true));                                                              // 0
    // A 4x4 matrix takes 64 bytes and four registers, 11 to 14, which is why the next entry starts
    // at 15.
    ASSERT_TRUE(m_spMap->AddEntry("M", kConstant | ShaderConstantEntry::VT_MATRIX4, 0, 11, 4, nullptr, 64, 4, afMatrix,
                                  true));                                                              // 1
    ASSERT_TRUE(m_spMap->AddEntry("Three", kConstant | ShaderConstantEntry::VT_FLOAT, 0, 15, 1, nullptr, 4, 4, &fThree,
                                  true));                                                              // 2
    ASSERT_TRUE(m_spMap->AddEntry("Four", kConstant | ShaderConstantEntry::VT_FLOAT, 0, 16, 1, nullptr, 4, 4, &fFour,
                                  true));                                                              // 3
    // V x M with both result bits: the vector result, the bits ignored.
    ASSERT_TRUE(m_spMap->AddEntry("VM", kOperator | ShaderConstantEntry::VT_POINT4, 0 | 1u << 12 | 3u << 24 | 1u << 28,
                                  0, 1, nullptr, 0, 0, nullptr, false));
    // Three + Four: the sum in the first component.
    ASSERT_TRUE(m_spMap->AddEntry("Sum", kOperator | ShaderConstantEntry::VT_POINT4, 2 | 3u << 12 | 3u << 28, 1, 1,
                                  nullptr, 0, 0, nullptr, false));
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(0), (std::vector<float>{2, 4, 6, 8}));
    const std::vector<float> kSum = Register(1);
    ASSERT_EQ(kSum.size(), 4u);
    // Only the first component is checked, since the sum of two single floats is expected there.
    EXPECT_EQ(kSum[0], 7.0f);

    // An operand beyond the renderer map's entries is reported.
    ASSERT_TRUE(m_spMap->AddEntry("Past", kOperator | ShaderConstantEntry::VT_POINT4, 0 | 40u << 12 | 1u << 28, 2, 1,
                                  nullptr, 0, 0, nullptr, false));
    nsb_map_test::g_kMapReports.clear();
    // The map has seven entries by now, indices 0 to 6, so operand 40 points at none. The entry
    // gets through the conversion and fails when the values are set, hence the single report.
    EXPECT_FALSE(Evaluate());
    ASSERT_EQ(nsb_map_test::g_kMapReports.size(), 1u);
    EXPECT_EQ(nsb_map_test::g_kMapReports[0], "Invalid entries in OperatorConstant\n");
}

TEST_F(NSBConstantMapTest, PixelAttributesNeedTheGeometrysShaderConstantData)
{
    ASSERT_TRUE(m_spMap->AddEntry("Gloss", nsb_map_test::kAttribute | ShaderConstantEntry::VT_FLOAT, 0, 6, 1, nullptr,
                                  0, 0, nullptr, false));
    // Converted once by hand, not through Evaluate, because SetupAttributeCache and the later
    // calls have to work on the same renderer map.
    m_spRendererMap = m_spMap->GetD3DSCM_Pixel(m_spRenderer.get(), nullptr);
    ASSERT_NE(m_spRendererMap, nullptr);
    const NiD3DShaderConstantMap* apkPixel[1] = {m_spRendererMap.get()};
    // The second half of Evaluate, setting and committing, without a new conversion.
    auto Set = [&]() {
        const bool bAll = m_spRendererMap->SetShaderConstants(m_spPixel.get(), m_kCall);
        m_spRenderer->GetRenderState()->CommitShaderConstants();
        return bAll;
    };

    struct Case
    {
        const char* pcName;
        // Whether SetupAttributeCache is run on the shape for this case.
        bool bRecord;
        // Whether the shape carries a float named like the entry.
        bool bItem;
        // The expected answer of SetShaderConstants.
        bool bSet;
        // The expected first component of register 6 afterwards.
        float fValue;
    };
    // In this order: the register holds 0 until a case sends a value.
    const Case akCases[] = {
        // No record on the geometry: the entry fails and its default is not sent.
        {"no shader-constant data", false, false, false, 0.0f},
        {"no shader-constant data, item by name", false, true, false, 0.0f},
        // With the record: the item by name; without it the entry's default, which a map made
        // without the shader's description does not have.
        {"record, no item, no default", true, false, false, 0.0f},
        {"record and item", true, true, true, 0.75f},
    };
    for (const Case& kCase : akCases)
    {
        // All cases share one shape, so what the previous case attached is taken off first.
        m_spShape->RemoveExtraData("__ZAZ_SCMData");
        m_spShape->RemoveExtraData("Gloss");
        if (kCase.bItem)
        {
            NiRefPtr<NiFloatExtraData> spGloss(new NiFloatExtraData);
            spGloss->SetValue(0.75f);
            // Attached before SetupAttributeCache runs, so the item is already on the shape when
            // the record is made.
            ASSERT_TRUE(m_spShape->AddExtraDataWithName("Gloss", spGloss.get()));
        }
        if (kCase.bRecord)
            NiD3DShaderConstantMap::SetupAttributeCache(m_spShape.get(), 1, nullptr, nullptr, nullptr, apkPixel);
        EXPECT_EQ(Set(), kCase.bSet) << kCase.pcName;
        const std::vector<float> kRegister = Register(6);
        ASSERT_EQ(kRegister.size(), 4u) << kCase.pcName;
        // Stays 0 for the failed cases, as nothing was sent; only the last case brings the item's
        // 0.75.
        EXPECT_EQ(kRegister[0], kCase.fValue) << kCase.pcName;
    }
}
