// The renderer shader made from a binary shader, on the recording device: building it from the
// chosen implementation (passes renumbered, the packing-definition rule, user data, globals of
// the stages, the description), program file names, the alpha property and the time controller
// it adds to a geometry, the texture it picks per stage and the sampler values it fills.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/lights/NiTextureEffect.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/shaders/NiD3DTimeSyncController.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaderlib/NSBAttributeList.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NSBStateTables.h"
#include "engine/shaderlib/NiBinaryShader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace nsb_binary_test
{
// A global because the error callback is a plain function and has no object to write to. SetUp
// empties it, so a test can count the reports it caused itself.
std::vector<std::string> g_kReports;
// Copies the text into a string of its own, so later comparisons do not depend on how long the
// caller keeps its buffer. The other two arguments are ignored.
int CaptureReport(const char* pcText, uint32_t, bool)
{
    g_kReports.push_back(pcText);
    return 0;
}

// Makes a texture of one texel, whose four bytes are copied straight from the given word. Where
// several are made, the tests compare them by pointer, so the colours only need to make sense as
// pixel data.
NiRefPtr<NiSourceTexture> MakeTexture(uint32_t uiTexel)
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(1, 1, PixelFormatDesc::BGRA32, 1, 1);
    std::memcpy(spPixels->GetPixels(), &uiTexel, 4);
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiSourceTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs));
}
} // namespace nsb_binary_test

// Fixture that adds a shader factory, an empty binary shader and a single triangle to the windowed
// renderer of the base class. A test fills implementations through Implementation(), turns them
// into a renderer shader with Build(), and then inspects the result or the calls recorded by the
// device.
class NiBinaryShaderTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // Has to be read before Startup, which would make the answer true in every case. TearDown
        // uses it to shut down the library only if this fixture was the one to start it.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        // Set on the instance installed just above; in the opposite order the callback would go to
        // whichever factory was there before.
        ShaderFactory::GetInstance()->SetErrorCallback(&nsb_binary_test::CaptureReport);
        nsb_binary_test::g_kReports.clear();
        // The capabilities are written before CreateWindowed, so the renderer is created on an
        // adapter that already reports shader model 2.0. The tests on rejected implementations
        // count on 3.0 and above being out of reach.
        for (d3d9::RecordingAdapter& kAdapter : m_spMachine->m_kAdapters)
        {
            kAdapter.kHalCaps.VertexShaderVersion = d3d9::D3DVS_VERSION(2, 0);
            kAdapter.kHalCaps.PixelShaderVersion = d3d9::D3DPS_VERSION(2, 0);
        }
        // A fatal failure here leaves SetUp at once and the test body is not run, but TearDown
        // still is, with both smart pointers still null.
        ASSERT_NE(CreateWindowed(), nullptr);
        m_spNsb = new NSBShader;
        m_spNsb->SetName("Tested");
        m_spShape = new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
    }
    void TearDown() override
    {
        // The callback goes first, so nothing released below can still add to the report list. The
        // shape and the shader are then dropped while the renderer still exists, and the library
        // is shut down only after the base class has finished.
        ShaderFactory::GetInstance()->SetErrorCallback(nullptr);
        m_spShape = nullptr;
        m_spNsb = nullptr;
        RendererTestBase::TearDown();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // An implementation every device here runs (pixel 2.0, vertex 1.1).
    NSBImplementation* Implementation(uint32_t uiIndex = 0)
    {
        // Asks for the implementation by name and index, creating it if needed: index 2 gives
        // "Impl2". Gaps between the indices are allowed, and some tests leave them on purpose.
        NSBImplementation* pkImpl = m_spNsb->GetImplementation(("Impl" + std::to_string(uiIndex)).c_str(), true, uiIndex);
        // Direct3D version words: the low word holds major and minor, so 0xFFFF0200 is pixel 2.0
        // and 0xFFFE0101 is vertex 1.1. Each call writes them again, so a test that wants an
        // implementation refused must change them after this call.
        pkImpl->GetRequirements()->uiPSVersion = 0xFFFF0200;
        pkImpl->GetRequirements()->uiVSVersion = 0xFFFE0101;
        return pkImpl;
    }
    // Builds from the current state of m_spNsb, so changes made to the implementation afterwards
    // show only in a new build. The result is null when no implementation fits or the build fails.
    NiRefPtr<NiBinaryShader> Build(uint32_t uiImplementation = NSBShader::kAnyImplementation)
    {
        return NiRefPtr<NiBinaryShader>(m_spNsb->GetD3DShader(m_spRenderer.get(), uiImplementation));
    }

    bool m_bStartedLibrary = false;
    // Tests that loop over cases replace this with a fresh shader. Implementation() and Build()
    // work on whichever one is held at the time.
    NiRefPtr<NSBShader> m_spNsb;
    NiRefPtr<NiTriShape> m_spShape;
};

TEST_F(NiBinaryShaderTest, ProgramFileNamesResolveToBaseNameAndExtension)
{
    struct Case
    {
        const char* pcWritten;
        const char* pcExtension;
        const char* pcEntry;
        const char* pcFile;
        const char* pcName;
    };
    // The file name loses its directories, with either kind of slash, and takes the default
    // extension only if none was written: "Shaders\\Skin\\Lit" gives "Lit.vsh", while "Lit.hlsl"
    // is kept. The program name keeps the whole path and gains "##" and the entry point, unless
    // the entry is empty or null.
    const Case akCases[] = {
        {"Shaders\\Skin\\Lit.hlsl", ".vsh", "VSMain", "Lit.hlsl", "Shaders\\Skin\\Lit.hlsl##VSMain"},
        {"Shaders\\Skin\\Lit", ".vsh", "", "Lit.vsh", "Shaders\\Skin\\Lit"},
        {"c:/fx/Glow", ".psh", "main", "Glow.psh", "c:/fx/Glow##main"},
        {"Plain.psh", ".psh", nullptr, "Plain.psh", "Plain.psh"},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(NiBinaryShader::ResolveProgramFileName(kCase.pcWritten, kCase.pcExtension), kCase.pcFile);
        EXPECT_EQ(NiBinaryShader::MakeProgramName(kCase.pcWritten, kCase.pcEntry), kCase.pcName);
    }
    // A name that is too long is cut to 259 characters rather than refused. Only the length is
    // checked, not whether the extension survives the cut.
    EXPECT_EQ(NiBinaryShader::ResolveProgramFileName(std::string(400, 'a').c_str(), ".vsh").size(), 259u);
}

TEST_F(NiBinaryShaderTest, PassesAreRenumberedAndCarryTheirParts)
{
    NSBImplementation* pkImpl = Implementation();
    const float afOne[4] = {1, 1, 1, 1};
    pkImpl->GetPixelConstantMap()->AddEntry("Shared", 0x10000004, 0, 0, 1, nullptr, 16, 16, afOne, true);
    // States are set by their index in the name table, not by the Direct3D number. The check
    // further down reads the state back by its D3DRS value, so it covers the translation as well.
    pkImpl->GetRenderStateGroup()->SetState(NSBStateTables::RenderStateIndexFromName("ALPHATESTENABLE"), 1, false);
    NSBPassDesc* pkFirst = pkImpl->GetPass(0, true);
    pkFirst->kPixelProgram = {"First.psh", "", "main", "ps_2_0"};
    pkFirst->GetPixelConstantMap()->AddEntry("Own", 0x10000004, 0, 1, 1, nullptr, 16, 16, afOne, true);
    // Only stage 1 is described. The renderer's pass is indexed by stage number, so stage 0 has to
    // be made too, with empty texture flags.
    NSBStageDesc* pkStage = pkFirst->GetStage(1, true);
    pkStage->uiTextureFlags = 0x00300000;
    pkStage->usObjectTextureFlags = 0x0501;
    // Element 12 of the 16 is row 3, column 0 (3 * 4 + 0), which is where the renderer's matrix is
    // read below as m[3][0]. A transposed copy would put the value at m[0][3].
    pkStage->afTextureTransform[12] = 0.5f;
    // Index 0 comes out as D3DTSS_COLOROP, whose Direct3D number is 1, so the index is translated
    // and not passed through.
    pkStage->GetStageStateGroup()->SetState(0, 3, true);
    // Position 1 is left empty. The built shader closes the gap: positions 0 and 2 become passes 0
    // and 1, and GetPass(2) is null.
    NSBPassDesc* pkThird = pkImpl->GetPass(2, true);
    pkThird->kPixelProgram = {"Third", "", "", ""};
    NiRefPtr<NSBUserDefinedDataSet> spPassData(new NSBUserDefinedDataSet);
    pkThird->SetUserData(spPassData.get());
    NiRefPtr<NSBUserDefinedDataSet> spShaderData(new NSBUserDefinedDataSet);
    m_spNsb->SetUserData(spShaderData.get());
    pkImpl->GetRequirements()->uiBonesPerPartition = 30;
    pkImpl->GetRequirements()->uiBoneMatrixRegisters = 3;
    pkImpl->GetRequirements()->bUsesNiLightState = true;

    NiRefPtr<NiBinaryShader> spShader = Build(0);
    ASSERT_NE(spShader, nullptr);
    EXPECT_STREQ(spShader->GetName(), "Tested");
    EXPECT_EQ(spShader->GetImplementation(), 0u);
    EXPECT_EQ(spShader->GetPassCount(), 2u);
    ASSERT_NE(spShader->GetPass(0), nullptr);
    ASSERT_NE(spShader->GetPass(1), nullptr);
    EXPECT_EQ(spShader->GetPass(2), nullptr);
    EXPECT_EQ(spShader->GetPass(0)->GetPixelProgramFileName(), "First.psh");
    EXPECT_EQ(spShader->GetPass(1)->GetPixelProgramFileName(), "Third");
    EXPECT_EQ(spShader->GetBonesPerPartition(), 30u);
    EXPECT_EQ(spShader->GetBoneMatrixRegisters(), 3u);
    EXPECT_TRUE(spShader->GetUsesEngineLights());
    EXPECT_FALSE(spShader->GetUsesEngineRenderState());
    // User data follow the implementation's pass positions.
    EXPECT_EQ(spShader->GetShaderUserData(), spShaderData.get());
    EXPECT_EQ(spShader->GetPassUserData(2), spPassData.get());
    EXPECT_EQ(spShader->GetPassUserData(0), nullptr);
    // Maps and states reach the renderer's objects.
    ASSERT_NE(spShader->GetPixelConstantMap(), nullptr);
    EXPECT_NE(spShader->GetPixelConstantMap()->GetEntry("Shared"), nullptr);
    ASSERT_NE(spShader->GetPass(0)->GetPixelConstantMap(), nullptr);
    // The entry was added as "Own", so finding it as "own" shows that lookup in the map ignores
    // case.
    EXPECT_NE(spShader->GetPass(0)->GetPixelConstantMap()->GetEntry("own"), nullptr);
    // A pass whose constant map was never asked for gets no map at all, not an empty one, so
    // callers have to expect null.
    EXPECT_EQ(spShader->GetPass(1)->GetPixelConstantMap(), nullptr);
    d3d9::DWORD uiValue = 0;
    bool bSaved = false;
    ASSERT_NE(spShader->GetRenderStateGroup(), nullptr);
    EXPECT_TRUE(spShader->GetRenderStateGroup()->GetRenderState(d3d9::D3DRS_ALPHATESTENABLE, uiValue, bSaved));
    EXPECT_EQ(uiValue, 1u);
    const NiD3DTextureStage* pkRendererStage = spShader->GetPass(0)->GetStage(1);
    ASSERT_NE(pkRendererStage, nullptr);
    ASSERT_NE(spShader->GetPass(0)->GetStage(0), nullptr) << "stages up to the last one are made";
    EXPECT_EQ(spShader->GetPass(0)->GetStage(0)->GetTextureFlags(), 0u);
    EXPECT_EQ(pkRendererStage->GetTextureFlags(), 0x00300000u);
    EXPECT_EQ(pkRendererStage->GetObjectTextureFlags(), 0x0501u);
    // The cast is needed because GetTextureMatrix is called here through a non-const stage.
    EXPECT_FLOAT_EQ(const_cast<NiD3DTextureStage*>(pkRendererStage)->GetTextureMatrix().m[3][0], 0.5f);
    ASSERT_NE(pkRendererStage->GetStageGroup(), nullptr);
    EXPECT_TRUE(pkRendererStage->GetStageGroup()->GetState(d3d9::D3DTSS_COLOROP, uiValue, bSaved));
}

TEST_F(NiBinaryShaderTest, VertexProgramsNeedAPackingDefinition)
{
    NSBImplementation* pkImpl = Implementation();
    pkImpl->GetPass(0, true)->kPixelProgram = {"OnlyPixel.psh", "", "", ""};
    EXPECT_NE(Build(), nullptr) << "a pixel program alone needs no layout";

    // The first of the two file names is empty and only the second is given. That still counts as
    // using a vertex program, so the build is refused while no packing definition is named.
    pkImpl->GetPass(1, true)->kVertexProgram = {"", "Xenon.vsh", "", ""};
    EXPECT_EQ(Build(), nullptr);
    // Exactly one report after two builds also shows that the earlier build, with a pixel program
    // alone, reported nothing.
    ASSERT_EQ(nsb_binary_test::g_kReports.size(), 1u);
    // The whole text is compared, with the shader and implementation names filled in, so any
    // change to the wording of the message has to be repeated here.
    EXPECT_EQ(nsb_binary_test::g_kReports[0], "* ERROR: NSBImplementation::SetupNiBinaryShader\n"
                                                "    Failed to find packing definition for implementation that uses "
                                                "vertex shaders.\n"
                                                "    Shader Tested, implementation Impl0\n");

    // A named layout that the shader lacks fails too; one it has makes the declaration.
    pkImpl->kPackingDefName = "Layout";
    EXPECT_EQ(Build(), nullptr);
    EXPECT_TRUE(DebugContains("Failed to find packing definition for implementation"));
    // Passing true creates the definition. From then on the name set above resolves, and a single
    // entry is enough to produce a declaration.
    m_spNsb->GetPackingDef("Layout", true)->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    NiRefPtr<NiBinaryShader> spShader = Build();
    ASSERT_NE(spShader, nullptr);
    EXPECT_NE(spShader->GetShaderDeclaration(), nullptr);
}

TEST_F(NiBinaryShaderTest, RequestedImplementationIsRecordedAndAnInvalidOneFallsBack)
{
    Implementation(0)->GetPass(0, true);
    NSBImplementation* pkHigh = Implementation(1);
    // This is pixel 3.0, against the 2.0 that SetUp gives the adapters. Implementations 0 and 2
    // remain usable, so there is something to fall back to.
    pkHigh->GetRequirements()->uiPSVersion = 0xFFFF0300; // beyond the device
    Implementation(2)->GetPass(0, true);
    NiRefPtr<NiBinaryShader> spShader = Build(1);
    ASSERT_NE(spShader, nullptr);
    // The shader records the index that was asked for, not that of the implementation it was
    // really built from. Code that reads GetImplementation() cannot tell from it that a fallback
    // took place.
    EXPECT_EQ(spShader->GetImplementation(), 1u);
    EXPECT_TRUE(DebugContains("Requested implementation (1) invalid on operating hardware"));
    // The used indices are 0 to 2, so 3 names nothing. The build still succeeds and again records
    // the requested number.
    spShader = Build(3);
    ASSERT_NE(spShader, nullptr) << "past the used size: the best one";
    EXPECT_EQ(spShader->GetImplementation(), 3u);

    // The roles are swapped: implementation 1 now fits, while 0 and 2 ask for pixel 4.0. The build
    // succeeds although implementation 1 has no passes, so a shader without passes is not an
    // error.
    pkHigh->GetRequirements()->uiPSVersion = 0xFFFF0200;
    for (uint32_t i : {0u, 2u})
        m_spNsb->GetImplementationAt(i)->GetRequirements()->uiPSVersion = 0xFFFF0400;
    EXPECT_NE(Build(), nullptr);
    // Now none of the three fits, and with nothing left to fall back to the build gives null.
    pkHigh->GetRequirements()->uiPSVersion = 0xFFFF0400;
    EXPECT_EQ(Build(), nullptr);
    EXPECT_TRUE(DebugContains("Unable to find valid implementation for hardware"));
}

TEST_F(NiBinaryShaderTest, GlobalStageTransformsAreRegisteredByName)
{
    float afMatrix[16] = {};
    // A diagonal of 2 cannot be mistaken for an identity matrix that was filled in as a default.
    afMatrix[0] = afMatrix[5] = afMatrix[10] = afMatrix[15] = 2.0f;
    ASSERT_TRUE(m_spNsb->GetGlobalAttributeList().AddAttribDesc_Matrix4("ProjectorMatrix", nullptr, false, afMatrix));
    NSBImplementation* pkImpl = Implementation();
    NSBStageDesc* pkStage = pkImpl->GetPass(0, true)->GetStage(0, true);
    // The global marker is combined with another value in the same word, so the code that looks
    // for it has to test the bit and not compare the whole word.
    pkStage->uiTransformFlags = NSBStageDesc::kTransformGlobal | 2;
    pkStage->kGlobalTransformName = "projectormatrix"; // attribute names ignore case

    // Registration is called directly, not through Build, because a build leaves nothing
    // registered behind and the constant could not be looked at afterwards.
    ASSERT_TRUE(m_spNsb->RegisterGlobalStageVariables(*pkImpl));
    uint32_t uiSize = 0;
    const void* pvData = nullptr;
    ASSERT_TRUE(NiD3DShaderFactory::GetGlobalShaderConstant("ProjectorMatrix", uiSize, pvData));
    // Sixteen floats of four bytes each.
    ASSERT_EQ(uiSize, 64u);
    EXPECT_EQ(std::memcmp(pvData, afMatrix, 64), 0);
    EXPECT_TRUE(m_spNsb->ReleaseGlobalStageVariables(*pkImpl));
    EXPECT_FALSE(NiD3DShaderFactory::GetGlobalShaderConstant("ProjectorMatrix", uiSize, pvData));

    // A missing global makes the walk answer false; the shader is still built.
    pkImpl->GetPass(0, false)->GetStage(1, true)->uiTransformFlags = NSBStageDesc::kTransformGlobal;
    pkImpl->GetPass(0, false)->GetStage(1, false)->kGlobalTransformName = "Missing";
    EXPECT_FALSE(m_spNsb->RegisterGlobalStageVariables(*pkImpl));
    // The walk that failed may already have registered the matrix of stage 0, so it is released
    // even though the call answered false. Otherwise the lookup after the build could find this
    // leftover.
    m_spNsb->ReleaseGlobalStageVariables(*pkImpl);
    EXPECT_NE(Build(), nullptr);
    EXPECT_TRUE(DebugContains("Failed to register global texture stage variables"));
    EXPECT_FALSE(NiD3DShaderFactory::GetGlobalShaderConstant("ProjectorMatrix", uiSize, pvData))
        << "nothing is left registered once built";
}

// A stage whose transform comes from a global attribute loads the attribute's matrix when its
// pass is applied, the stage naming the attribute in any case.
TEST_F(NiBinaryShaderTest, AGlobalStageTransformLoadsTheAttributesMatrixWhenThePassIsApplied)
{
    float afMatrix[16] = {};
    afMatrix[0] = afMatrix[5] = afMatrix[10] = afMatrix[15] = 1.0f;
    // Elements 12 and 13 lie in the fourth row, so the matrix is an identity with a translation of
    // 0.25 and -0.5, and a transposed load would not match it.
    afMatrix[12] = 0.25f;
    afMatrix[13] = -0.5f;
    ASSERT_TRUE(m_spNsb->GetGlobalAttributeList().AddAttribDesc_Matrix4("ProjectorMatrix", nullptr, false, afMatrix));
    NSBImplementation* pkImpl = Implementation();
    NSBStageDesc* pkStage = pkImpl->GetPass(0, true)->GetStage(0, true);
    pkStage->uiTransformFlags = NSBStageDesc::kTransformGlobal;
    pkStage->kGlobalTransformName = "projectormatrix";
    NiRefPtr<NiBinaryShader> spShader = Build();
    ASSERT_NE(spShader, nullptr);
    NiD3DTextureStage* pkRendererStage = spShader->GetPass(0)->GetStage(0);
    ASSERT_NE(pkRendererStage, nullptr);
    NiRefPtr<NiSourceTexture> spTexture = nsb_binary_test::MakeTexture(0xFFFFFFFF);
    // The texture is set by hand because this test applies the pass without PreparePasses, which
    // is what would otherwise choose one.
    pkRendererStage->SetTexture(spTexture.get());
    NiD3DDrawCall kCall;
    kCall.pkGeometry = m_spShape.get();
    // Cleared right before ApplyStates, so the count below covers this one application and not the
    // calls made while the renderer was set up.
    m_spMachine->ClearCalls();
    spShader->GetPass(0)->ApplyStates(kCall);
    // 16 is the value of D3DTS_TEXTURE0, the transform slot of stage 0.
    ASSERT_EQ(m_spMachine->CountCalls("SetTransform(16)"), 1u);
    d3d9::D3DMATRIX kLoaded = {};
    ASSERT_EQ(m_spRenderer->GetD3DDevice()->GetTransform(d3d9::D3DTS_TEXTURE0, &kLoaded), d3d9::D3D_OK);
    EXPECT_EQ(std::memcmp(&kLoaded.m[0][0], afMatrix, sizeof(afMatrix)), 0);
    // The stage's hold goes with the shader: nothing stays registered.
    pkRendererStage->SetTexture(nullptr);
    spShader = nullptr;
    uint32_t uiSize = 0;
    const void* pvData = nullptr;
    EXPECT_FALSE(NiD3DShaderFactory::GetGlobalShaderConstant("ProjectorMatrix", uiSize, pvData));
}

TEST_F(NiBinaryShaderTest, DescriptionListsAttributesAndImplementations)
{
    const float afTint[3] = {0.5f, 0.25f, 1.0f};
    // Only three components are given. The description answers with four, and the missing alpha
    // reads as 1.
    m_spNsb->GetAttributeList().AddAttribDesc_Color("Tint", nullptr, false, afTint);
    m_spNsb->GetAttributeList().AddAttribDesc_Float("Gain", nullptr, true, 0.5f, 0.0f, 2.0f);
    auto pkLabel = std::make_unique<NSBAttributeEntry>();
    pkLabel->SetName("Label");
    pkLabel->SetValue_String("caption");
    // For a string attribute the range is stored as unsigned integers, here 0 to 32.
    ASSERT_TRUE(pkLabel->SetRange_UnsignedInt(0, 32));
    pkLabel->SetRanged(true);
    // Add takes ownership, so pkLabel is empty from here on and the entry can no longer be changed
    // through it.
    ASSERT_TRUE(m_spNsb->GetAttributeList().Add(std::move(pkLabel)));
    Implementation(0)->GetRequirements()->uiBonesPerPartition = 20;
    Implementation(2)->kDescription = "second";
    NiShaderDescription* pkDescription = m_spNsb->GetShaderDescription();
    ASSERT_NE(pkDescription, nullptr);
    EXPECT_EQ(m_spNsb->GetShaderDescription(), pkDescription) << "built once";
    EXPECT_STREQ(pkDescription->GetName(), "Tested");
    // Two implementations are counted, yet they keep their own indices: 0 and 2 are found and 1 is
    // null. Unlike passes, they are not renumbered, so a loop up to the count would miss the last
    // one.
    EXPECT_EQ(pkDescription->GetImplementationCount(), 2u);
    EXPECT_EQ(pkDescription->GetBonesPerPartition(), 20u);
    ASSERT_NE(pkDescription->GetImplementation(2), nullptr);
    EXPECT_STREQ(pkDescription->GetImplementation(2)->GetDescription(), "second");
    EXPECT_EQ(pkDescription->GetImplementation(1), nullptr);
    ASSERT_EQ(pkDescription->GetAttributeCount(), 3u);
    float afColour[4] = {};
    ASSERT_TRUE(pkDescription->FindAttribute("Tint")->GetColor(afColour));
    EXPECT_FLOAT_EQ(afColour[1], 0.25f);
    EXPECT_FLOAT_EQ(afColour[3], 1.0f);
    const NiAttributeDescription* pkGain = pkDescription->FindAttribute("Gain");
    EXPECT_TRUE(pkGain->IsHidden());
    EXPECT_FLOAT_EQ(pkGain->GetRangeMax()[0], 2.0f);
    // A ranged string hands its range word on.
    const NiAttributeDescription* pkLabelDescription = pkDescription->FindAttribute("Label");
    ASSERT_NE(pkLabelDescription, nullptr);
    uint32_t uiMax = 0;
    // The range word is copied as raw bytes because its bits are an integer. Read as a float, the
    // bits of 32 would be a number very close to zero.
    std::memcpy(&uiMax, pkLabelDescription->GetRangeMax(), 4);
    EXPECT_EQ(uiMax, 32u);
}

TEST_F(NiBinaryShaderTest, AlphaPropertyFollowsTheBlendAndTestStates)
{
    struct Case
    {
        const char* pcName;
        const char* pcState;     // render state set to 1 on the first pass
        int iExistingFlags;      // -1: the geometry has no alpha property
        bool bKeepsOwn;
        // Zero doubles as the marker for "no property at all", so a row cannot describe a property
        // that has neither bit set.
        uint16_t usExpectedBits; // of the property the geometry ends with
    };
    // An existing property is kept as it is once it has the blend bit 0x0001 or the test bit
    // 0x0200, even if the pass sets the other state: 0x0001 with ALPHATESTENABLE stays 0x0001. One
    // with 0x0010 has neither bit and is replaced by a new property.
    const Case akCases[] = {
        {"blend, none before", "ALPHABLENDENABLE", -1, false, 0x0001},
        {"test, none before", "ALPHATESTENABLE", -1, false, 0x0200},
        {"blend replaces one that does neither", "ALPHABLENDENABLE", 0x0010, false, 0x0001},
        {"an own blending property stays", "ALPHATESTENABLE", 0x0001, true, 0x0001},
        {"an own testing property stays", "ALPHABLENDENABLE", 0x0200, true, 0x0200},
        {"no alpha state: nothing added", "ZENABLE", -1, false, 0},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        // States set on a pass and properties attached to a geometry both persist, so every case
        // starts with a new shader and a new shape.
        m_spNsb = new NSBShader;
        m_spNsb->SetName("Tested");
        Implementation()->GetPass(0, true)->GetRenderStateGroup()->SetState(
            NSBStateTables::RenderStateIndexFromName(kCase.pcState), 1, false);
        NiRefPtr<NiTriShape> spShape(
            new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
        NiRefPtr<NiAlphaProperty> spOwn;
        if (kCase.iExistingFlags >= 0)
        {
            spOwn = new NiAlphaProperty;
            spOwn->SetFlags(static_cast<uint16_t>(kCase.iExistingFlags));
            spShape->AttachProperty(spOwn.get());
        }
        NiRefPtr<NiBinaryShader> spShader = Build();
        ASSERT_NE(spShader, nullptr);
        ASSERT_TRUE(spShader->SetupGeometry(spShape.get()));
        auto* pkAlpha = static_cast<NiAlphaProperty*>(spShape->GetProperty(NiProperty::ALPHA));
        if (kCase.usExpectedBits == 0)
        {
            EXPECT_EQ(pkAlpha, nullptr);
            continue;
        }
        ASSERT_NE(pkAlpha, nullptr);
        // With no property before, spOwn is null and pkAlpha is not, so the comparison is false,
        // as those rows expect.
        EXPECT_EQ(pkAlpha == spOwn.get(), kCase.bKeepsOwn);
        // The mask leaves only the blend and test bits, so other flags of the property do not
        // affect the result.
        EXPECT_EQ(pkAlpha->GetFlags() & 0x0201, kCase.usExpectedBits);
    }
}

TEST_F(NiBinaryShaderTest, TimeConstantsGiveTheGeometryATimeController)
{
    NSBImplementation* pkImpl = Implementation();
    NSBPassDesc* pkPass = pkImpl->GetPass(0, true);
    // This entry has another kind, 0x30000000, than the time entry added later, 0x20000000. It
    // must not bring in a controller, even though it is a constant supplied by the engine side of
    // the map.
    pkPass->GetPixelConstantMap()->AddEntry("Ambient", 0x30000000, 0, 0, 1, nullptr, 0, 0, nullptr, false);
    NiRefPtr<NiNode> spRoot(new NiNode);
    NiRefPtr<NiNode> spParent(new NiNode);
    spRoot->AttachChild(spParent.get());
    spParent->AttachChild(m_spShape.get());
    NiRefPtr<NiBinaryShader> spShader = Build();
    ASSERT_NE(spShader, nullptr);
    ASSERT_TRUE(spShader->SetupGeometry(m_spShape.get()));
    EXPECT_EQ(m_spShape->GetControllerHead(), nullptr) << "no time entry";
    EXPECT_EQ(spRoot->GetFlags() & 0x2, 0);

    // The time entry sits in the second pass and in the vertex map, so the search has to cover
    // more than the first pass and its pixel constants.
    pkImpl->GetPass(1, true)->GetVertexConstantMap()->AddEntry("Sin_Time", 0x20000000, 0, 4, 1, nullptr, 0, 0,
                                                                 nullptr, false);
    pkImpl->kPackingDefName = "Layout";
    m_spNsb->GetPackingDef("Layout", true)->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    // The shader built before does not see the new entry; only this second build does.
    spShader = Build();
    ASSERT_NE(spShader, nullptr);
    ASSERT_TRUE(spShader->SetupGeometry(m_spShape.get()));
    NiTimeController* pkController = m_spShape->GetControllerHead();
    ASSERT_NE(pkController, nullptr);
    EXPECT_TRUE(IsKindOf(&NiD3DTimeSyncController::ms_kTypeRecord, pkController));
    EXPECT_NE(m_spShape->GetExtraData(NiD3DTimeSyncController::kTimeName), nullptr);
    // Bit 0x2 has to be set on the shape and on each ancestor up to the root, where it was still
    // clear before the controller was added. Marking the shape alone would fail this loop.
    for (NiAVObject* pkObject : {static_cast<NiAVObject*>(m_spShape.get()), static_cast<NiAVObject*>(spParent.get()),
                                 static_cast<NiAVObject*>(spRoot.get())})
        EXPECT_NE(pkObject->GetFlags() & 0x2, 0);
}

TEST_F(NiBinaryShaderTest, StagesTakeTheirTextureFromMapsOrEffects)
{
    NiRefPtr<NiSourceTexture> spBase = nsb_binary_test::MakeTexture(0xFF0000FF);
    NiRefPtr<NiSourceTexture> spGlow = nsb_binary_test::MakeTexture(0xFF00FF00);
    NiRefPtr<NiSourceTexture> spDecal = nsb_binary_test::MakeTexture(0xFFFF0000);
    NiRefPtr<NiSourceTexture> spShaderMap = nsb_binary_test::MakeTexture(0xFFFFFFFF);
    NiRefPtr<NiSourceTexture> spShadow0 = nsb_binary_test::MakeTexture(0xFF101010);
    NiRefPtr<NiSourceTexture> spShadow1 = nsb_binary_test::MakeTexture(0xFF202020);
    // Put into the stage before each case. When the requested map or effect does not exist, the
    // stage is expected to keep it and not to be cleared.
    NiRefPtr<NiSourceTexture> spOld = nsb_binary_test::MakeTexture(0xFF303030);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty);
    // Texture set 3, clamping in one direction only and trilinear filtering are chosen to be
    // recognisable in the sampler checks at the end.
    spTexturing->SetMap(NiTexturingProperty::BASE_INDEX,
                        std::make_unique<NiTexturingMap>(spBase.get(), 3, NiTexturingMap::CLAMP_S_WRAP_T,
                                                         NiTexturingMap::FILTER_TRILERP));
    spTexturing->SetMap(NiTexturingProperty::GLOW_INDEX, std::make_unique<NiTexturingMap>(spGlow.get(), 1));
    spTexturing->SetDecalMap(0, std::make_unique<NiTexturingMap>(spDecal.get(), 0));
    spTexturing->SetShaderMap(1, std::make_unique<NiTexturingShaderMap>(spShaderMap.get(), 0));
    NiRefPtr<NiInheritedProperties> spProperties(new NiInheritedProperties);
    spProperties->Store(spTexturing.get());
    NiRefPtr<NiInheritedEffects> spEffects(new NiInheritedEffects);
    NiRefPtr<NiTextureEffect> aspShadows[2] = {new NiTextureEffect, new NiTextureEffect};
    for (NiRefPtr<NiTextureEffect>& spShadow : aspShadows)
    {
        // The type is set before Add, so the effect is listed among the projected shadows, which
        // the size check below confirms.
        spShadow->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
        spEffects->Add(spShadow.get());
    }
    ASSERT_EQ(spEffects->GetProjectedShadows().size(), 2u);
    // The textures are assigned by position in the sorted list and not through aspShadows, because
    // a stage picks its shadow by that position and the list need not keep the order of adding.
    auto* pkSecond = static_cast<NiTextureEffect*>(spEffects->GetProjectedShadows()[1]);
    static_cast<NiTextureEffect*>(spEffects->GetProjectedShadows()[0])->SetEffectTexture(spShadow0.get());
    pkSecond->SetEffectTexture(spShadow1.get());
    pkSecond->SetTextureFilter(NiTexturingMap::FILTER_NEAREST);

    struct Case
    {
        const char* pcName;
        uint32_t uiTextureFlags;
        uint16_t usObjectFlags;
        NiTexture* pkExpected;
    };
    // In the upper bits 0x01000000 selects a decal map and 0x02000000 a shader map, with the index
    // in the low bits, so 0x02000001 is shader map 1. Object flags work alike: 0x0601 is projected
    // shadow 1, the second. That row names the base map too, which shows that the object flags
    // win.
    const Case akCases[] = {
        {"base map", 0x00200000, 0, spBase.get()},
        {"glow map", 0x00600000, 0, spGlow.get()},
        {"decal map 0", 0x01000000, 0, spDecal.get()},
        {"decal map 1 is absent", 0x01000001, 0, spOld.get()},
        {"shader map 1", 0x02000001, 0, spShaderMap.get()},
        {"shader map 5 is past the count", 0x02000005, 0, spOld.get()},
        {"dark map is empty", 0x00300000, 0, spOld.get()},
        {"unknown map", 0x00900000, 0, spOld.get()},
        {"second projected shadow", 0x00200000, 0x0601, spShadow1.get()},
        {"third projected shadow is absent", 0, 0x0602, spOld.get()},
        {"no environment map", 0, 0x0500, spOld.get()},
    };
    NSBImplementation* pkImpl = Implementation();
    NSBStageDesc* pkStage = pkImpl->GetPass(0, true)->GetStage(0, true);
    // The minification filter and U address follow the chosen map.
    pkStage->GetSamplerStateGroup()->SetState(5, 0x7FFFFFFF, false, true);
    pkStage->GetSamplerStateGroup()->SetState(0, 0x7FFFFFFF, true, true);
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        pkStage->uiTextureFlags = kCase.uiTextureFlags;
        pkStage->usObjectTextureFlags = kCase.usObjectFlags;
        // Built again for every case, because the stage flags are copied into the renderer's stage
        // at build time.
        NiRefPtr<NiBinaryShader> spShader = Build();
        ASSERT_NE(spShader, nullptr);
        NiD3DTextureStage* pkRendererStage = spShader->GetPass(0)->GetStage(0);
        pkRendererStage->SetTexture(spOld.get());
        NiD3DDrawCall kCall;
        kCall.pkGeometry = m_spShape.get();
        kCall.pkProperties = spProperties.get();
        kCall.pkEffects = spEffects.get();
        // Zero is expected in the rows with an absent map as well: a missing texture is not
        // reported as a failure.
        EXPECT_EQ(spShader->PreparePasses(kCall), 0u);
        EXPECT_EQ(pkRendererStage->GetTexture(), kCase.pkExpected);
    }

    // Sampler values from the base map: trilinear, clamp in U; from the shadow: point.
    pkStage->usObjectTextureFlags = 0;
    pkStage->uiTextureFlags = 0x10200000; // base map, its texture set
    NiRefPtr<NiBinaryShader> spShader = Build();
    NiD3DTextureStage* pkRendererStage = spShader->GetPass(0)->GetStage(0);
    // The high word selects how coordinates are generated and the low word the texture set. With
    // the base map's set 3, 0x00030000 becomes 0x00030003, so the fill may replace only the low
    // word.
    pkRendererStage->SetStageState(d3d9::D3DTSS_TEXCOORDINDEX, 0x00030000, false);
    NiD3DDrawCall kCall;
    kCall.pkProperties = spProperties.get();
    kCall.pkEffects = spEffects.get();
    spShader->PreparePasses(kCall);
    d3d9::DWORD uiValue = 0;
    bool bSaved = false;
    bool bMapValue = false;
    NiD3DTextureStageGroup* pkGroup = pkRendererStage->GetStageGroup();
    ASSERT_TRUE(pkGroup->GetSamplerState(5, uiValue, bSaved, bMapValue));
    EXPECT_EQ(uiValue, d3d9::D3DTEXF_LINEAR);
    EXPECT_FALSE(bSaved);
    // The mark survives the fill, so the value can be taken from the map again on a later draw.
    EXPECT_TRUE(bMapValue);
    ASSERT_TRUE(pkGroup->GetSamplerState(0, uiValue, bSaved, bMapValue));
    EXPECT_EQ(uiValue, d3d9::D3DTADDRESS_CLAMP);
    EXPECT_TRUE(bSaved);
    ASSERT_TRUE(pkGroup->GetState(d3d9::D3DTSS_TEXCOORDINDEX, uiValue, bSaved));
    EXPECT_EQ(uiValue, 0x00030003u) << "generation bits kept, the map's set";

    pkStage->uiTextureFlags = 0;
    pkStage->usObjectTextureFlags = 0x0601;
    // Replacing the shader may free the old one, so the stage and its group are fetched anew and
    // the earlier pointers are not used again.
    spShader = Build();
    spShader->PreparePasses(kCall);
    ASSERT_TRUE(spShader->GetPass(0)->GetStage(0)->GetStageGroup()->GetSamplerState(5, uiValue, bSaved, bMapValue));
    // The base map would give linear, so point can only come from the filter of the second shadow.
    EXPECT_EQ(uiValue, d3d9::D3DTEXF_POINT);
}

TEST_F(NiBinaryShaderTest, LargePartitionsAndSkinningPassesTakeTheShadersOwnBonePath)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiBones;
        bool bPartition;
        bool bSkinningPass;
        bool bWorldSet; // the shader's path sets the world transform for a partition
    };
    // Either condition is enough for the own path: more than four bones per partition or a pass
    // marked for skinning. The first two rows, 4 and 5 bones, pin down the limit.
    const Case akCases[] = {
        {"four bones: the base path, which leaves partitions to the renderer", 4, true, false, false},
        {"more than four bones: the own path", 5, true, false, true},
        {"four bones in a pass marked for skinning", 4, true, true, true},
        {"a pass marked for skinning without a partition", 4, false, true, true},
    };
    // Each case gets another translation, 1 to 4, so the matrix never equals the one the renderer
    // was given in the case before.
    float fOffset = 1.0f;
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        m_spNsb = new NSBShader;
        m_spNsb->SetName("Tested");
        NSBImplementation* pkImpl = Implementation();
        pkImpl->GetRequirements()->uiBonesPerPartition = kCase.uiBones;
        pkImpl->GetPass(0, true);
        NiRefPtr<NiBinaryShader> spShader = Build();
        ASSERT_NE(spShader, nullptr);
        ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
        // The mark is set on the built pass, not on the implementation, so it has to follow Build
        // and come before the transforms are set up.
        spShader->GetPass(0)->SetSkinning(kCase.bSkinningPass);
        // Makes the marked pass the current one before SetupTransformations is called.
        spShader->FirstPass();
        SkinPartitionRecord kPartition;
        kPartition.m_usBonesPerVertex = 2;
        NiTransform3D kWorld;
        kWorld.m_kTranslate = NiPoint3(fOffset, 0, 0);
        fOffset += 1.0f;
        NiD3DDrawCall kCall;
        kCall.pkGeometry = m_spShape.get();
        kCall.pkPartition = kCase.bPartition ? &kPartition : nullptr;
        kCall.pkWorld = &kWorld;
        m_spMachine->ClearCalls();
        EXPECT_EQ(spShader->SetupTransformations(kCall), 0u);
        // 256 is the value of D3DTS_WORLD. The list is empty exactly when no world transform was
        // set, hence the negated flag.
        EXPECT_EQ(m_spMachine->CallsStartingWith("SetTransform(256)").empty(), !kCase.bWorldSet);
    }
}
