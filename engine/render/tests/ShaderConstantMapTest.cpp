// Constant maps on a renderer over the recording device: adding entries (kinds, duplicates, the
// defined and object name tables), evaluating them into the vertex program's registers (constant,
// attribute, global, operator, defined and object values and their result codes), the refusal of
// values that do not fit their registers, and the register values read back from the device.
#include "engine/core/extradata/NiFloatExtraData.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingBumpMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiSCMExtraData.h"
#include "engine/render/shaders/ShaderMatrix4.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace scm_test
{
// Evaluates shader constant maps without drawing and checks the registers, result codes and
// messages they leave behind. The fixture joins a map, a vertex program and a draw call that
// points at a shape, its properties and its effects. A test adds entries, calls Evaluate, which
// sets the constants and commits them to the recording device, and reads them back with Register.
// Errors show up in three places: the returned codes, the renderer's debug lines and the reports
// gathered in this vector. Since one failing entry makes the whole evaluation false, the tests
// take failing entries out or use another map before the next check.
std::vector<std::string> g_kScmReports;
// Stores a copy of each text as a std::string, so a report can still be compared after the
// caller's buffer is gone.
int CaptureScmReport(const char* pcText, uint32_t, bool)
{
    g_kScmReports.push_back(pcText);
    return 0;
}
// A vs_3_0 program that passes the position through and reads no constants. The tests look at what
// arrives in the registers, so the program is there just to be the target of the map.
const char kScmVertexAsm[] = "vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n";

// The kind of an entry shares one flag word with its value type: AddEntry takes both joined by OR,
// while AddConstantEntry takes the value type alone.
constexpr uint32_t kConstant = ShaderConstantEntry::SCM_MAP_CONSTANT;
constexpr uint32_t kAttribute = ShaderConstantEntry::SCM_MAP_ATTRIBUTE;
constexpr uint32_t kGlobal = ShaderConstantEntry::SCM_MAP_GLOBAL;
constexpr uint32_t kOperator = ShaderConstantEntry::SCM_MAP_OPERATOR;

// Packs an operator entry: the first operand's index in bits 0 to 11, the second's in bits 12 to
// 23, invert in bit 24, transpose in bit 25 and the operation in the top four bits. Operands 0 and
// 1, multiplied, inverted and transposed, give 0x13001000. Indices must stay below 4096, or they
// spill into the neighbouring field.
uint32_t OperatorWord(uint32_t uiA, uint32_t uiB, uint32_t uiOperation, bool bInvert = false, bool bTranspose = false)
{
    return uiA | uiB << 12 | (bInvert ? 0x01000000u : 0) | (bTranspose ? 0x02000000u : 0) | uiOperation << 28;
}
} // namespace scm_test

using namespace scm_test;

class ShaderConstantMapTest : public RendererTestBase
{
protected:
    bool m_bStartedLibrary = false;
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // The library is left as found (other tests start it through the engine).
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        // Reports from the shader code go to the capturing function from here on. TearDown takes
        // it out again, so later tests do not write into this file's vector.
        ShaderFactory::GetInstance()->SetErrorCallback(&CaptureScmReport);
        g_kScmReports.clear();
        // The shader versions have to be raised before CreateWindowed makes the renderer, which
        // takes its capabilities from the adapter. The test program needs vertex shader 3.0.
        for (d3d9::RecordingAdapter& kAdapter : m_spMachine->m_kAdapters)
        {
            kAdapter.kHalCaps.VertexShaderVersion = d3d9::D3DVS_VERSION(3, 0);
            kAdapter.kHalCaps.PixelShaderVersion = d3d9::D3DPS_VERSION(3, 0);
        }
        ASSERT_NE(CreateWindowed(), nullptr);
        m_spProgram = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
            kScmVertexAsm, sizeof(kScmVertexAsm) - 1, "V", nullptr, nullptr, nullptr, 0, false);
        ASSERT_NE(m_spProgram, nullptr);
        m_spMap = new NiD3DShaderConstantMap(m_spRenderer.get());
        m_spShape = new NiTriShape(3, new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)},
                                   nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        m_spProperties = new NiInheritedProperties();
        m_spEffects = new NiInheritedEffects();
        // The draw call holds plain pointers. The fixture's counted pointers keep the three
        // objects alive, so a test that replaced one of them would have to update m_kCall too.
        m_kCall.pkGeometry = m_spShape.get();
        m_kCall.pkProperties = m_spProperties.get();
        m_kCall.pkEffects = m_spEffects.get();
    }
    // The map, the program and the scene objects go before the base class tears down the renderer
    // they were made with, and the library goes last.
    void TearDown() override
    {
        ShaderFactory::GetInstance()->SetErrorCallback(nullptr);
        m_spMap = nullptr;
        m_spProgram = nullptr;
        m_spShape = nullptr;
        m_spProperties = nullptr;
        m_spEffects = nullptr;
        RendererTestBase::TearDown();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // Runs the map and then commits, because the device sees the values only after the commit. The
    // commit happens even when the map reports failure, which lets tests check the defaults
    // written by entries that could not find their source.
    bool Evaluate()
    {
        const bool bAll = m_spMap->SetShaderConstants(m_spProgram.get(), m_kCall);
        m_spRenderer->GetRenderState()->CommitShaderConstants();
        return bAll;
    }
    std::vector<float> Register(uint32_t uiRegister, uint32_t uiCount = 1) const
    {
        std::vector<float> kValues;
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // The device returns null for a register it has no value for. The empty vector then
            // makes the comparison fail cleanly instead of reading through a null pointer.
            const float* pfValue = Device()->GetVertexConstantF(uiRegister + i);
            if (pfValue == nullptr)
                return {};
            kValues.insert(kValues.end(), pfValue, pfValue + 4);
        }
        return kValues;
    }
    // Lets a braced list be used inside EXPECT_EQ: the parentheses of the call protect the commas,
    // which the macro would otherwise take as argument separators.
    static std::vector<float> Floats(std::initializer_list<float> kList) { return std::vector<float>(kList); }

    NiRefPtr<NiD3DVertexShader> m_spProgram;
    NiRefPtr<NiD3DShaderConstantMap> m_spMap;
    NiRefPtr<NiTriShape> m_spShape;
    NiRefPtr<NiInheritedProperties> m_spProperties;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    NiD3DDrawCall m_kCall;
};

TEST_F(ShaderConstantMapTest, AddingEntriesChecksKeysKindsAndNames)
{
    EXPECT_EQ(m_spMap->AddEntry("WorldViewProj", ShaderConstantEntry::SCM_MAP_DEFINED, 0, 0, 0, nullptr), 0u);
    // Keys are compared without regard to case, so this is a duplicate even though it asks for
    // another register. The same code stays available through GetLastResult, and the count shows
    // that nothing was added.
    EXPECT_EQ(m_spMap->AddEntry("worldviewproj", ShaderConstantEntry::SCM_MAP_DEFINED, 0, 4, 0, nullptr), 0x80000020u);
    EXPECT_EQ(m_spMap->GetLastResult(), 0x80000020u);
    EXPECT_EQ(m_spMap->GetEntryCount(), 1u);
    // Four ways to be refused with the same code: a kind that does not exist, an unknown defined
    // name, an object name without the "@@" part, and an object name whose part before "@@" is
    // unknown.
    EXPECT_EQ(m_spMap->AddEntry("Bad", 0x70000000, 0, 0, 1, nullptr), 0x80000040u);
    EXPECT_EQ(m_spMap->AddPredefinedEntry("NoSuchName", 0, 4, nullptr), 0x80000040u);
    EXPECT_EQ(m_spMap->AddObjectEntry("WorldPosition", 8, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT),
              0x80000040u);
    EXPECT_EQ(m_spMap->AddObjectEntry("Nonsense@@Light", 8, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT),
              0x80000040u);
    EXPECT_EQ(m_spMap->GetEntryCount(), 1u) << "failed set-ups drop the entry";

    // The register-count suffix: "_3" makes a three-register matrix3.
    ASSERT_EQ(m_spMap->AddPredefinedEntry("WorldViewProj_3", 0, 8, nullptr), 0u);
    const ShaderConstantEntry* pkThree = m_spMap->GetEntry("WorldViewProj_3");
    ASSERT_NE(pkThree, nullptr);
    EXPECT_EQ(pkThree->GetValueType(), ShaderConstantEntry::VT_MATRIX3);
    EXPECT_EQ(pkThree->GetRegisterCount(), 3u);
    EXPECT_EQ(pkThree->GetInternal(), 11u);
    EXPECT_EQ(m_spMap->GetEntry("WorldViewProj")->GetValueType(), ShaderConstantEntry::VT_MATRIX4);
    // Bone matrices take the bones per partition from the upper half of the extra word.
    ASSERT_EQ(m_spMap->AddPredefinedEntry("BoneMatrix3", 20u << 16, 10, nullptr), 0u);
    EXPECT_EQ(m_spMap->GetEntry("BoneMatrix3")->GetRegisterCount(), 60u);

    // The key is the constant's name, "@@" and a label. The index 1 selects the second spot light
    // and is stored as the entry's extra value; a transform takes four registers.
    ASSERT_EQ(m_spMap->AddObjectEntry("WorldTransform@@Lamp", 12, nullptr, 1, ShaderConstantEntry::SCM_OBJ_SPOTLIGHT),
              0u);
    const ShaderConstantEntry* pkObject = m_spMap->GetEntry("worldtransform@@lamp");
    ASSERT_NE(pkObject, nullptr);
    EXPECT_EQ(pkObject->GetRegisterCount(), 4u);
    EXPECT_EQ(pkObject->GetObjectType(), ShaderConstantEntry::SCM_OBJ_SPOTLIGHT);
    EXPECT_EQ(pkObject->GetExtra(), 1u);

    // A 12-byte constant becomes a point3; 36 bytes a matrix3; 48 bytes a matrix4; 20 keeps its type.
    const float afData[16] = {};
    EXPECT_EQ(m_spMap->AddEntry("P3", kConstant | ShaderConstantEntry::VT_FLOAT, 0, 1, 1, nullptr, 12, 4, afData, true),
              0u);
    // The type passed in is VT_FLOAT for all of these, and the byte count overrides it where it
    // matches a known shape: 36 bytes are nine floats. The entries M3, M4 and Odd name the same
    // first register, which adding them does not object to; nothing is evaluated in this test.
    EXPECT_EQ(m_spMap->AddConstantEntry("M3", ShaderConstantEntry::VT_FLOAT, 0, 2, 3, nullptr, 36, 4, afData, true), 0u);
    EXPECT_EQ(m_spMap->AddConstantEntry("M4", ShaderConstantEntry::VT_FLOAT, 0, 2, 3, nullptr, 48, 4, afData, true), 0u);
    EXPECT_EQ(m_spMap->AddConstantEntry("Odd", ShaderConstantEntry::VT_FLOAT, 0, 2, 3, nullptr, 20, 4, afData, true),
              0u);
    EXPECT_EQ(m_spMap->GetEntry("P3")->GetValueType(), ShaderConstantEntry::VT_POINT3);
    EXPECT_EQ(m_spMap->GetEntry("M3")->GetValueType(), ShaderConstantEntry::VT_MATRIX3);
    EXPECT_EQ(m_spMap->GetEntry("M4")->GetValueType(), ShaderConstantEntry::VT_MATRIX4);
    EXPECT_EQ(m_spMap->GetEntry("Odd")->GetValueType(), ShaderConstantEntry::VT_FLOAT);
    // The last argument asked for a copy, so the entry owns its data and does not depend on the
    // local array.
    EXPECT_TRUE(m_spMap->GetEntry("P3")->IsDataOwned());

    EXPECT_EQ(m_spMap->RemoveEntry("p3"), 0u);
    EXPECT_EQ(m_spMap->GetEntry("P3"), nullptr);
    // Removing a key that is no longer there gives a code of its own, different from the one for a
    // duplicate.
    EXPECT_EQ(m_spMap->RemoveEntry("P3"), 0x80000010u);
}

TEST_F(ShaderConstantMapTest, ConstantValuesAreLaidOutByTheirElementCount)
{
    const float afPoint3[3] = {1, 2, 3};
    const float afPoint2[2] = {5, 6};
    const float fOne = 7.0f;
    const float afMatrix3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint32_t auiCounts[3] = {10, 20, 30};
    ASSERT_EQ(m_spMap->AddConstantEntry("P3", 0, 0, 1, 1, nullptr, 12, 4, afPoint3, true), 0u);
    ASSERT_EQ(m_spMap->AddConstantEntry("P2", 0, 0, 2, 1, nullptr, 8, 4, afPoint2, true), 0u);
    ASSERT_EQ(m_spMap->AddConstantEntry("F", ShaderConstantEntry::VT_FLOAT, 0, 3, 1, nullptr, 4, 4, &fOne, true), 0u);
    ASSERT_EQ(m_spMap->AddConstantEntry("M3", 0, 0, 4, 3, nullptr, 36, 4, afMatrix3, true), 0u);
    // Register reads float constants, so this entry is not read back. It takes part through the
    // result of Evaluate, which would be false if it could not be set.
    ASSERT_EQ(m_spMap->AddConstantEntry("U3", ShaderConstantEntry::VT_UINT, 0, 0, 1, nullptr, 12, 4, auiCounts, true),
              0u);
    // Registers 0 (integer) hold the unsigned value as an integer register, elsewhere floats.
    EXPECT_TRUE(Evaluate());
    // A register always has four floats, so shorter values are filled up, each shape in its own
    // way: a point3 gets 1 as its fourth value, a point2 is repeated, a single float goes into all
    // four, and each matrix3 row ends in 0. The nine matrix floats thus become twelve.
    EXPECT_EQ(Register(1), Floats({1, 2, 3, 1.0f}));
    EXPECT_EQ(Register(2), Floats({5, 6, 5, 6}));
    EXPECT_EQ(Register(3), Floats({7, 7, 7, 7}));
    EXPECT_EQ(Register(4, 3), Floats({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}));
}

TEST_F(ShaderConstantMapTest, AttributeEntriesReadTheGeometryElseTheirDefault)
{
    const float afDefault[4] = {9, 8, 7, 6};
    ASSERT_EQ(m_spMap->AddAttributeEntry("Tint", ShaderConstantEntry::VT_POINT4, 0, 5, 1, nullptr, 16, 4, afDefault,
                                         true),
              0u);
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(5), Floats({9, 8, 7, 6}));

    NiRefPtr<NiFloatsExtraData> spTint(new NiFloatsExtraData);
    const float afTint[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    spTint->SetArray(4, afTint);
    // Extra data of the same name on the shape wins over the entry's default from the next
    // evaluation on, with no change to the map.
    ASSERT_TRUE(m_spShape->AddExtraDataWithName("Tint", spTint.get()));
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(5), Floats({0.5f, 0.25f, 0.125f, 1.0f}));

    // A floats extra data too short for a point4 is refused, not read past.
    NiRefPtr<NiFloatsExtraData> spShort(new NiFloatsExtraData);
    // Two floats are 8 bytes, while a point4 needs 16. "Tint" can still be set, so the false
    // result shows that a single refused entry is enough to fail the map.
    spShort->SetArray(2, afTint);
    ASSERT_TRUE(m_spShape->AddExtraDataWithName("Short", spShort.get()));
    ASSERT_EQ(m_spMap->AddAttributeEntry("Short", ShaderConstantEntry::VT_POINT4, 0, 6, 1, nullptr, 0, 0, nullptr,
                                         false),
              0u);
    EXPECT_FALSE(Evaluate());

    // Neither extra data nor default: the map's result is false.
    NiRefPtr<NiD3DShaderConstantMap> spOther(new NiD3DShaderConstantMap(m_spRenderer.get()));
    ASSERT_EQ(spOther->AddAttributeEntry("Missing", ShaderConstantEntry::VT_POINT4, 0, 7, 1, nullptr, 0, 0, nullptr,
                                         false),
              0u);
    EXPECT_FALSE(spOther->SetShaderConstants(m_spProgram.get(), m_kCall));
    EXPECT_TRUE(DebugContains("Constant Missing has unknown entry"));
}

TEST_F(ShaderConstantMapTest, GlobalEntriesShareTheFactorysValue)
{
    const float afValue[4] = {1, 2, 3, 4};
    ASSERT_EQ(m_spMap->AddGlobalEntry("scm_test_glow", ShaderConstantEntry::VT_POINT4, 0, 9, 1, nullptr, 16, 4, afValue,
                                      true),
              0u);
    GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant("scm_test_glow");
    ASSERT_NE(pkGlobal, nullptr);
    // The map's entry is the one holder of the value, and looking it up does not add a reference.
    // That count is what lets the global vanish when the entry is removed at the end of the test.
    EXPECT_EQ(pkGlobal->GetRefCount(), 1u);
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(9), Floats({1, 2, 3, 4}));
    // The game sets the global each frame; the map sends the new value.
    const float afNext[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    // The size is given in bytes, 16 for four floats, the same as when the entry was added.
    ASSERT_TRUE(NiD3DShaderFactory::SetGlobalShaderConstant("scm_test_glow", 16, afNext));
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(9), Floats({0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(m_spMap->RemoveEntry("scm_test_glow"), 0u);
    EXPECT_EQ(NiD3DShaderFactory::FindGlobalShaderConstant("scm_test_glow"), nullptr);
}

TEST_F(ShaderConstantMapTest, OperatorEntriesGiveThePartsResultsAndCodes)
{
    const float afVector[4] = {1, 2, 3, 4};
    const float fScale = 2.0f;
    const float fOther = 5.0f;
    // Operator words refer to entries by their position in the map, so the order of these three
    // additions matters: Vec is 0, Scale is 1 and the global is 2. An entry added before them
    // would shift all the words below.
    ASSERT_EQ(m_spMap->AddConstantEntry("Vec", 0, 0, 20, 1, nullptr, 16, 4, afVector, true), 0u);          // 0
    ASSERT_EQ(m_spMap->AddConstantEntry("Scale", ShaderConstantEntry::VT_FLOAT, 0, 21, 1, nullptr, 4, 4, &fScale,
                                        true),
              0u);                                                                                          // 1
    ASSERT_EQ(m_spMap->AddGlobalEntry("scm_test_five", ShaderConstantEntry::VT_FLOAT, 0, 22, 1, nullptr, 4, 4, &fOther,
                                      true),
              0u);                                                                                          // 2
    struct Case
    {
        const char* pcName;
        uint32_t uiWord;
        std::vector<float> kExpected;
    };
    // Operations 1 to 4 multiply, divide, add and subtract. A float as the second operand applies
    // to each component, so Vec over Scale gives 1/2, 2/2, 3/2, 4/2. For the sum the float may
    // also come first: 5 + 1 = 6 up to 5 + 4 = 9.
    const Case akCases[] = {
        {"VecTimesScale", OperatorWord(0, 1, 1), {2, 4, 6, 8}},
        {"VecTimesVec", OperatorWord(0, 0, 1), {1, 4, 9, 16}},
        {"VecOverScale", OperatorWord(0, 1, 2), {0.5f, 1, 1.5f, 2}},
        {"VecPlusScale", OperatorWord(0, 1, 3), {3, 4, 5, 6}},
        {"FivePlusVec", OperatorWord(2, 0, 3), {6, 7, 8, 9}},
        // Two scalars: the slots hold one value each, so only the first component carries it.
        {"FiveMinusScale", OperatorWord(2, 1, 4), {3, 0, 0, 0}},
    };
    uint32_t uiRegister = 30;
    // The increment inside the macro is fine because ASSERT_EQ evaluates its arguments once. The
    // cases take registers 30 to 35, and the checking loop has to start again at 30 and keep the
    // same order.
    for (const Case& kCase : akCases)
        ASSERT_EQ(m_spMap->AddOperatorEntry(kCase.pcName, ShaderConstantEntry::VT_POINT4, kCase.uiWord, uiRegister++, 1,
                                            nullptr),
                  0u);
    EXPECT_TRUE(Evaluate());
    uiRegister = 30;
    for (const Case& kCase : akCases)
        EXPECT_EQ(Register(uiRegister++), kCase.kExpected) << kCase.pcName;

    // A float first and a vector second cannot be multiplied: result 1, the map false.
    ASSERT_EQ(m_spMap->AddOperatorEntry("ScaleTimesVec", ShaderConstantEntry::VT_POINT4, OperatorWord(1, 0, 1), 40, 1,
                                        nullptr),
              0u);
    // Clears earlier lines so that the message found afterwards comes from this evaluation.
    m_kDebugLines.clear();
    EXPECT_FALSE(Evaluate());
    EXPECT_TRUE(DebugContains("Constant ScaleTimesVec failed to be set with unknown error"));
    // Must go before the next step, since it would keep the map failing and the false result could
    // no longer be put down to the bad index.
    ASSERT_EQ(m_spMap->RemoveEntry("ScaleTimesVec"), 0u);

    // An operand index past the entries is reported.
    ASSERT_EQ(m_spMap->AddOperatorEntry("Past", ShaderConstantEntry::VT_POINT4, OperatorWord(4095, 0, 1), 41, 1,
                                        nullptr),
              0u);
    g_kScmReports.clear();
    EXPECT_FALSE(Evaluate());
    ASSERT_EQ(g_kScmReports.size(), 1u);
    EXPECT_EQ(g_kScmReports[0], "Invalid entries in OperatorConstant\n");
    m_spMap = nullptr;
}

TEST_F(ShaderConstantMapTest, MatrixOperatorsMultiplyInvertAndTranspose)
{
    float afA[16], afB[16];
    shader_matrix::Identity(afA);
    shader_matrix::Identity(afB);
    // Element 12 is row 3, column 0: matrices here act on row vectors, so the translation sits in
    // the last row.
    afA[12] = 3.0f; // translation x
    afB[0] = 2.0f;  // scale x
    ASSERT_EQ(m_spMap->AddConstantEntry("A", 0, 0, 50, 4, nullptr, 64, 4, afA, true), 0u);
    ASSERT_EQ(m_spMap->AddConstantEntry("B", 0, 0, 54, 4, nullptr, 64, 4, afB, true), 0u);
    ASSERT_EQ(m_spMap->AddOperatorEntry("AB", ShaderConstantEntry::VT_MATRIX4, OperatorWord(0, 1, 1), 60, 4, nullptr), 0u);
    // The inverse is taken of the product, not of the first operand. A x B sends x to 2x + 6, so
    // its inverse sends x to 0.5x - 3, which gives the 0.5 and -3 checked below. Inverting A alone
    // before multiplying would give 2 and -6.
    ASSERT_EQ(m_spMap->AddOperatorEntry("InvAB", ShaderConstantEntry::VT_MATRIX4, OperatorWord(0, 1, 1, true), 64, 4,
                                        nullptr),
              0u);
    ASSERT_EQ(m_spMap->AddOperatorEntry("InvABT", ShaderConstantEntry::VT_MATRIX4, OperatorWord(0, 1, 1, true, true), 68,
                                        4, nullptr),
              0u);
    EXPECT_TRUE(Evaluate());
    // A x B: a translation of 3 then a scale of 2 in x: the row (3, 0, 0, 1) becomes (6, 0, 0, 1).
    const std::vector<float> kAB = Register(60, 4);
    ASSERT_EQ(kAB.size(), 16u);
    EXPECT_EQ(kAB[0], 2.0f);
    EXPECT_EQ(kAB[12], 6.0f);
    const std::vector<float> kInverse = Register(64, 4);
    EXPECT_FLOAT_EQ(kInverse[0], 0.5f);
    EXPECT_FLOAT_EQ(kInverse[12], -3.0f);
    // Transposing moves the -3 from element 12, row 3 and column 0, to element 3, row 0 and column
    // 3, and leaves 0 behind.
    const std::vector<float> kInverseTransposed = Register(68, 4);
    EXPECT_FLOAT_EQ(kInverseTransposed[3], -3.0f);
    EXPECT_FLOAT_EQ(kInverseTransposed[12], 0.0f);
}

TEST_F(ShaderConstantMapTest, DefinedTransformsFollowTheRenderersMatrices)
{
    NiTransform3D kWorld;
    kWorld.m_kTranslate = NiPoint3(1, 2, 3);
    kWorld.m_fScale = 2.0f;
    // The defined entries read the renderer's current matrices when they are evaluated, so the
    // model transform has to be set before Evaluate, though not before the entries are added.
    m_spRenderer->SetModelTransform(kWorld, false);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("WorldViewProj", 0, 0, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("WorldViewProjTranspose", 0, 4, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("InvWorldViewProjTranspose", 0, 8, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("World_3", 0, 12, nullptr), 0u);
    EXPECT_TRUE(Evaluate());
    float afWorld[16], afView[16], afProj[16], afTemp[16], afWVP[16];
    // Each copy is 64 bytes, the sixteen floats of a matrix. The expected products are computed
    // from the renderer's own matrices, so the test does not depend on its camera settings.
    std::memcpy(afWorld, &m_spRenderer->GetD3DWorld().m[0][0], 64);
    std::memcpy(afView, &m_spRenderer->GetD3DView().m[0][0], 64);
    std::memcpy(afProj, &m_spRenderer->GetD3DProj().m[0][0], 64);
    ASSERT_EQ(afWorld[12], 1.0f) << "the world matrix carries the translation in its last row";
    // The order is world, then view, then projection, as row vectors require; swapping the factors
    // would give another matrix.
    shader_matrix::Multiply(afWorld, afView, afTemp);
    shader_matrix::Multiply(afTemp, afProj, afWVP);
    const std::vector<float> kWVP = Register(0, 4);
    const std::vector<float> kTransposed = Register(4, 4);
    const std::vector<float> kInvTransposed = Register(8, 4);
    ASSERT_EQ(kWVP.size(), 16u);
    float afInverse[16];
    shader_matrix::Invert(afWVP, afInverse);
    for (int iRow = 0; iRow < 4; ++iRow)
        for (int iColumn = 0; iColumn < 4; ++iColumn)
        {
            EXPECT_FLOAT_EQ(kWVP[iRow * 4 + iColumn], afWVP[iRow * 4 + iColumn]);
            // Swapping row and column in the index checks the transposed layout. The inverse is
            // compared with a tolerance, since its rounding depends on the order of the
            // arithmetic.
            EXPECT_FLOAT_EQ(kTransposed[iColumn * 4 + iRow], afWVP[iRow * 4 + iColumn]);
            EXPECT_NEAR(kInvTransposed[iColumn * 4 + iRow], afInverse[iRow * 4 + iColumn], 1e-5f);
        }
    // A three-register world: rows 0-2 only.
    EXPECT_EQ(Register(12, 3), Floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0}));
}

TEST_F(ShaderConstantMapTest, TaylorTimeMaterialAndLightPositionValues)
{
    ASSERT_EQ(m_spMap->AddPredefinedEntry("TaylorSin", 0, 0, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("TaylorCos", 0, 1, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("MaterialDiffuse", 0, 2, nullptr), 0u);
    // No light has been added to the effects, yet this entry does not fail the map: the evaluation
    // below is expected to succeed. Its register value is not checked.
    ASSERT_EQ(m_spMap->AddPredefinedEntry("LightPosWS", 0, 3, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("SpecularPower", 0, 4, nullptr), 0u);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty);
    spMaterial->SetDiffuseColor(NiColorRGB(0.25f, 0.5f, 0.75f));
    spMaterial->SetAlpha(0.5f);
    spMaterial->SetShineness(12.0f);
    m_spProperties->Store(spMaterial.get());
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(0), Floats({1.0f, -0.161616161f, 0.00833330024f, -0.000198409994f}));
    EXPECT_EQ(Register(1), Floats({-0.5f, -0.0416666642f, -0.00138888892f, 0.0000248015876f}));
    // The material's alpha becomes the fourth component of the diffuse colour, and the shininess
    // of 12 is spread over all four components of its register.
    EXPECT_EQ(Register(2), Floats({0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ(Register(4), Floats({12, 12, 12, 12}));

    // Time values need the geometry's time; without it the entry fails with 0x80000010.
    ASSERT_EQ(m_spMap->AddPredefinedEntry("sin_time", 0, 5, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("time_sin_cos_tan", 0, 6, nullptr), 0u);
    m_kDebugLines.clear();
    // The shape has no time value yet, so both new entries lack their source, while the entries
    // from before still find theirs.
    EXPECT_FALSE(Evaluate());
    EXPECT_TRUE(DebugContains("Constant sin_time has unknown entry"));
    NiRefPtr<NiFloatExtraData> spTime(new NiFloatExtraData);
    spTime->SetValue(0.5f);
    // The time is ordinary extra data on the geometry under the name that NiD3DTimeSyncController
    // defines. Once it is attached, the same map succeeds.
    ASSERT_TRUE(m_spShape->AddExtraDataWithName(NiD3DTimeSyncController::kTimeName, spTime.get()));
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(Register(5), Floats({std::sin(0.5f), std::sin(0.5f), std::sin(0.5f), std::sin(0.5f)}));
    // The combined entry holds the time itself, then its sine, cosine and tangent, in that order.
    EXPECT_EQ(Register(6), Floats({0.5f, std::sin(0.5f), std::cos(0.5f), std::tan(0.5f)}));
}

TEST_F(ShaderConstantMapTest, ObjectEntriesReadTheirLightOrSetTheDefaults)
{
    NiRefPtr<NiPointLight> spPoint(new NiPointLight);
    spPoint->SetDiffuseColor(NiColorRGB(1.0f, 0.5f, 0.25f));
    spPoint->SetDimmer(0.5f);
    spPoint->SetConstantAttenuation(1.0f);
    spPoint->SetLinearAttenuation(0.25f);
    spPoint->SetQuadraticAttenuation(0.125f);
    spPoint->SetTranslate(NiPoint3(4, 5, 6));
    // The world position entry reads the world transform, so the translation counts only after
    // Update has been called.
    spPoint->Update(0.0f);
    NiRefPtr<NiSpotLight> spSpot(new NiSpotLight);
    spSpot->SetSpotAngle(60.0f);
    spSpot->SetSpotExponent(3.0f);
    spSpot->Update(0.0f);
    // Object entries pick lights by index, so the order in which lights are added to the effects
    // can matter to the entries below.
    m_spEffects->Add(spPoint.get());
    m_spEffects->Add(spSpot.get());
    ASSERT_EQ(m_spMap->AddObjectEntry("Diffuse@@Lamp", 0, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT), 0u);
    ASSERT_EQ(m_spMap->AddObjectEntry("WorldPosition@@Lamp", 1, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT),
              0u);
    ASSERT_EQ(m_spMap->AddObjectEntry("Attenuation@@Lamp", 2, nullptr, 0, ShaderConstantEntry::SCM_OBJ_POINTLIGHT), 0u);
    ASSERT_EQ(m_spMap->AddObjectEntry("SpotAttenuation@@Spot", 3, nullptr, 0, ShaderConstantEntry::SCM_OBJ_SPOTLIGHT),
              0u);
    // The spot light is also a point light for "Attenuation", and a general light.
    ASSERT_EQ(m_spMap->AddObjectEntry("UndimmedDiffuse@@Any", 4, nullptr, 0, ShaderConstantEntry::SCM_OBJ_GENERALLIGHT),
              0u);
    EXPECT_TRUE(Evaluate());
    // The diffuse colour is multiplied by the dimmer: 1, 0.5 and 0.25 times 0.5 give 0.5, 0.25 and
    // 0.125, with 1 as the fourth value.
    EXPECT_EQ(Register(0), Floats({0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(Register(1), Floats({4, 5, 6, 1}));
    // Constant, linear and quadratic attenuation in that order; the fourth component stays 0.
    EXPECT_EQ(Register(2), Floats({1.0f, 0.25f, 0.125f, 0}));
    const std::vector<float> kSpot = Register(3);
    ASSERT_EQ(kSpot.size(), 4u);
    EXPECT_EQ(kSpot[0], 1.0f);
    // The second value is the cosine of the spot angle, cos 60 degrees = 0.5, compared with a
    // tolerance because the cosine is rounded. The third is the spot exponent.
    EXPECT_NEAR(kSpot[1], 0.5f, 1e-6f);
    EXPECT_EQ(kSpot[2], 3.0f);

    // The second point light does not exist: the defaults and a false map.
    ASSERT_EQ(m_spMap->AddObjectEntry("WorldPosition@@Second", 5, nullptr, 1, ShaderConstantEntry::SCM_OBJ_POINTLIGHT),
              0u);
    ASSERT_EQ(m_spMap->AddObjectEntry("WorldDirection@@Second", 6, nullptr, 1, ShaderConstantEntry::SCM_OBJ_POINTLIGHT),
              0u);
    EXPECT_FALSE(Evaluate());
    // Defaults are written even though the map reports false, so a program does not run on
    // leftovers: the origin for a position and the x axis for a direction, both with 1 as the
    // fourth value.
    EXPECT_EQ(Register(5), Floats({0, 0, 0, 1}));
    EXPECT_EQ(Register(6), Floats({1, 0, 0, 1}));
    // A switched-off light does not count.
    spPoint->SetSwitch(false);
    EXPECT_FALSE(Evaluate());
    EXPECT_EQ(Register(1), Floats({0, 0, 0, 1}));
}

TEST_F(ShaderConstantMapTest, ValuesThatDoNotFitTheirRegistersAreRefused)
{
    const float afData[16] = {1, 1, 1, 1};
    // Eight registers of a one-block value would read past the value.
    ASSERT_EQ(m_spMap->AddConstantEntry("Wide", 0, 0, 0, 8, nullptr, 16, 4, afData, true), 0u);
    m_kDebugLines.clear();
    EXPECT_FALSE(Evaluate());
    EXPECT_TRUE(DebugContains("Constant Wide failed to be set"));
    // Taken out before the next case so that "Far" alone can be the reason for the next failure.
    EXPECT_EQ(m_spMap->RemoveEntry("Wide"), 0u);
    // A first register past the register file.
    ASSERT_EQ(m_spMap->AddConstantEntry("Far", 0, 0, 100000, 1, nullptr, 16, 4, afData, true), 0u);
    m_kDebugLines.clear();
    EXPECT_FALSE(Evaluate());
    EXPECT_TRUE(DebugContains("Constant Far failed to be set"));
    // Entries with neither register nor variable name are skipped.
    EXPECT_EQ(m_spMap->RemoveEntry("Far"), 0u);
    // A skipped entry is not a failed one: the map still reports true. Operands of operator
    // entries rely on this, as they may have no register of their own.
    ASSERT_EQ(m_spMap->AddConstantEntry("Nowhere", 0, 0, ShaderConstantEntry::kNoRegister, 1, nullptr, 16, 4, afData,
                                        true),
              0u);
    EXPECT_TRUE(Evaluate());
}

TEST_F(ShaderConstantMapTest, ObjectConstantsSuitTheirObjectTypes)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiType;
        bool bValid;
    };
    // The same constant can suit one object type and not another: a dimmer belongs to a light but
    // not to an environment map, and generated texture coordinates belong to a projected map but
    // not to a general light.
    const Case akCases[] = {
        {"WorldPosition", ShaderConstantEntry::SCM_OBJ_FOGMAP, true},
        {"ModelTransform", ShaderConstantEntry::SCM_OBJ_POINTLIGHT, true},
        {"Dimmer", ShaderConstantEntry::SCM_OBJ_SPOTLIGHT, true},
        {"Dimmer", ShaderConstantEntry::SCM_OBJ_ENVIRONMENTMAP, false},
        {"TexCoordGen", ShaderConstantEntry::SCM_OBJ_PROJECTEDLIGHTMAP, true},
        {"TexCoordGen", ShaderConstantEntry::SCM_OBJ_GENERALLIGHT, false},
        {"WorldClippingPlane", ShaderConstantEntry::SCM_OBJ_FOGMAP, true},
        {"Attenuation", 9, false},
    };
    // The name is first turned into its id, and the id is then checked against the type. No map,
    // renderer or light is involved, as both functions are static.
    for (const Case& kCase : akCases)
        EXPECT_EQ(NiD3DShaderConstantMap::IsObjectConstantValidForType(
                      NiD3DShaderConstantMap::GetObjectConstantId(kCase.pcName), kCase.uiType),
                  kCase.bValid)
            << kCase.pcName << " " << kCase.uiType;
    EXPECT_FALSE(NiD3DShaderConstantMap::IsObjectConstantValidForType(23, 1));
}

TEST_F(ShaderConstantMapTest, TheAttributeCacheHoldsEveryPassesEntriesInOrder)
{
    NiRefPtr<NiFloatsExtraData> spTint(new NiFloatsExtraData);
    const float afTint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    spTint->SetArray(4, afTint);
    ASSERT_TRUE(m_spShape->AddExtraDataWithName("Tint", spTint.get()));
    NiRefPtr<NiD3DShaderConstantMap> spShaderVertex(new NiD3DShaderConstantMap(m_spRenderer.get()));
    NiRefPtr<NiD3DShaderConstantMap> spPassVertex(new NiD3DShaderConstantMap(m_spRenderer.get()));
    ASSERT_EQ(spShaderVertex->AddAttributeEntry("Tint", ShaderConstantEntry::VT_POINT4, 0, 3, 1, nullptr, 0, 0, nullptr,
                                                false),
              0u);
    ASSERT_EQ(spPassVertex->AddAttributeEntry("Gone", ShaderConstantEntry::VT_POINT4, 0, 5, 1, nullptr, 0, 0, nullptr,
                                              false),
              0u);
    // One pointer per pass. A pass without a map of its own is given as null, and the shader-level
    // map still counts for it.
    const NiD3DShaderConstantMap* apkPassVertex[2] = {spPassVertex.get(), nullptr};
    // Looks up the attribute entries' extra data once for all passes and stores the results on the
    // shape, in the order in which the passes will ask for them.
    NiD3DShaderConstantMap::SetupAttributeCache(m_spShape.get(), 2, spShaderVertex.get(), nullptr, apkPassVertex,
                                                nullptr);
    auto* pkRecord = static_cast<NiSCMExtraData*>(m_spShape->GetExtraData("__ZAZ_SCMData"));
    ASSERT_NE(pkRecord, nullptr);
    ASSERT_TRUE(IsKindOf(&NiSCMExtraData::ms_kTypeRecord, static_cast<NiExtraData*>(pkRecord)));
    // The shader's one entry is stored for both passes and the first pass adds one: 1 * 2 + 1 = 3.
    EXPECT_EQ(pkRecord->GetVertexCapacity(), 3u) << "the shader's entry per pass and the first pass's";
    EXPECT_EQ(pkRecord->GetPixelCapacity(), 0u);
    const NiSCMExtraData::Entry* pkEntries = pkRecord->GetVertexEntries();
    // A key holds the pass in its upper half and the register in its lower half. Pass 0 comes
    // first with the shader's register 3 and then the pass's register 5; pass 1 follows with 1 <<
    // 16 | 3 = 65539.
    EXPECT_EQ(pkEntries[0].uiKey, 3u);
    EXPECT_EQ(pkEntries[0].spData.get(), spTint.get());
    EXPECT_EQ(pkEntries[1].uiKey, 5u);
    // An attribute the shape lacks still takes its place, with null data. Leaving it out would
    // shift the entries behind it against the cursor that walks through them.
    EXPECT_EQ(pkEntries[1].spData.get(), nullptr);
    EXPECT_EQ(pkEntries[2].uiKey, 1u << 16 | 3u);

    // Evaluating pass 0 of the shader-level map reads the cached extra data.
    pkRecord->ResetCursors();
    EXPECT_TRUE(spShaderVertex->SetShaderConstants(m_spProgram.get(), m_kCall, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    EXPECT_EQ(Register(3), Floats({0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(pkRecord->GetVertexCursor(), 1u);

    // An extra data taken off the geometry after the cache was built stays readable through it
    // until the next set-up (the cache holds its own reference).
    ASSERT_TRUE(m_spShape->RemoveExtraData("Tint"));
    // With the test's own pointer cleared too, the cache holds the last reference. The entry has
    // no default, so the true result below shows that the value came from the cache; register 3
    // held the same numbers already.
    spTint = nullptr;
    pkRecord->ResetCursors();
    EXPECT_TRUE(spShaderVertex->SetShaderConstants(m_spProgram.get(), m_kCall, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    EXPECT_EQ(Register(3), Floats({0.25f, 0.5f, 0.75f, 1.0f}));

    // Maps without attribute entries leave no record.
    NiD3DShaderConstantMap::SetupAttributeCache(m_spShape.get(), 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_spShape->GetExtraData("__ZAZ_SCMData"), nullptr);
}

// Texture transforms read the map of their slot (the dark map for "TexTransformDark", the bump
// map for "TexTransformBump"): the 3 x 3 (u, v, 1) matrix placed in a 4 x 4 one, the identity
// without a transform; "AmbientLight" sums the ambient lights' colours times their dimmers.
TEST_F(ShaderConstantMapTest, TextureTransformsReadTheirMapsSlotAndAmbientLightSumsAmbientLights)
{
    ASSERT_EQ(m_spMap->AddPredefinedEntry("TexTransformDark", 0, 0, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("TexTransformBumpTranspose", 0, 4, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("TexTransformBase", 0, 8, nullptr), 0u);
    ASSERT_EQ(m_spMap->AddPredefinedEntry("AmbientLight", 0, 12, nullptr), 0u);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty);
    // Takes the map as a pointer to the base class, so the plain and the bump map go through the
    // same code; ownership passes in and back out, and the transform moves into the map.
    auto MapWith = [](std::unique_ptr<NiTexturingMap> spMap, float fU, float fV) {
        auto spTransform = std::make_unique<NiTextureTransform>();
        spTransform->StoreTranslation(fU, fV);
        spMap->SetTextureTransform(std::move(spTransform));
        return spMap;
    };
    // The map built here is a temporary that is destroyed at the end of this statement, so the
    // matrix is copied into kDark rather than kept by reference.
    const NiMatrix3x3 kDark = MapWith(std::make_unique<NiTexturingMap>(), 0.25f, 0.5f)->GetTextureTransform()->GetMatrix();
    ASSERT_TRUE(spTexturing->SetMap(NiTexturingProperty::DARK_INDEX,
                                    MapWith(std::make_unique<NiTexturingMap>(), 0.25f, 0.5f)));
    ASSERT_TRUE(spTexturing->SetMap(NiTexturingProperty::BUMP_INDEX,
                                    MapWith(std::make_unique<NiTexturingBumpMap>(), -0.125f, 0.75f)));
    // The base map is present but has no transform, which makes its entry use the identity.
    ASSERT_TRUE(spTexturing->SetMap(NiTexturingProperty::BASE_INDEX, std::make_unique<NiTexturingMap>()));
    m_spProperties->Store(spTexturing.get());
    NiRefPtr<NiAmbientLight> spAmbientA(new NiAmbientLight);
    spAmbientA->SetAmbientColor(NiColorRGB(0.5f, 0.25f, 1.0f));
    spAmbientA->SetDimmer(0.5f);
    NiRefPtr<NiAmbientLight> spAmbientB(new NiAmbientLight);
    spAmbientB->SetAmbientColor(NiColorRGB(0.25f, 0.25f, 0.0f));
    NiRefPtr<NiPointLight> spPoint(new NiPointLight);
    spPoint->SetAmbientColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spEffects->Add(spAmbientA.get());
    m_spEffects->Add(spAmbientB.get());
    m_spEffects->Add(spPoint.get());
    EXPECT_TRUE(Evaluate());

    // The 3 x 3 matrix holds its offsets in column 2, while the registers expect them in the last
    // row, so the first two rows are written as columns. The u offset goes from [0][2] to element
    // 12 and the v offset from [1][2] to element 13.
    const float afPlaced[16] = {kDark.m_afEntry[0][0], kDark.m_afEntry[1][0], 0, 0,
                                kDark.m_afEntry[0][1], kDark.m_afEntry[1][1], 0, 0,
                                0, 0, 0, 0,
                                kDark.m_afEntry[0][2], kDark.m_afEntry[1][2], 0, 0};
    EXPECT_EQ(Register(0, 4), std::vector<float>(afPlaced, afPlaced + 16));
    EXPECT_FLOAT_EQ(Register(0, 4)[12], 0.25f) << "the dark map's u offset";
    // The bump map's own transform, transposed: its v offset lands in row 1, column 3.
    const std::vector<float> kBump = Register(4, 4);
    ASSERT_EQ(kBump.size(), 16u);
    EXPECT_FLOAT_EQ(kBump[0 * 4 + 3], -0.125f);
    EXPECT_FLOAT_EQ(kBump[1 * 4 + 3], 0.75f);
    // The identity has 1 in elements 10 and 15, whereas a placed transform has 0 there, so the two
    // cases differ even where the 2 x 2 part is the same.
    EXPECT_EQ(Register(8, 4), Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})) << "no transform: identity";
    // The first light gives (0.5, 0.25, 1) * 0.5 = (0.25, 0.125, 0.5) and the second adds (0.25,
    // 0.25, 0) at its default dimmer, in total (0.5, 0.375, 0.5). Had the point light's white
    // ambient colour been counted, each component would be above 1.
    EXPECT_EQ(Register(12), Floats({0.5f, 0.375f, 0.5f, 1.0f})) << "ambient lights only, times their dimmers";
}
