// The effect library on the recording device (shader model 2.0): parameter classification,
// technique records, technique choice and the software-vertex-processing switch, device resets
// forwarded once per reset count, and the library's walk with its refusals.
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/render/images/DdsImageWriter.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/shaderlib/EffectParameter.h"
#include "engine/shaderlib/NiD3DXEffectFile.h"
#include "engine/shaderlib/NiD3DXEffectParser.h"
#include "engine/shaderlib/NiD3DXEffectShader.h"
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace d3d9;

namespace fx_lib_test
{
// The error callback is a plain function with no place for user data, so its messages go to a
// namespace variable. SetUp empties it, so a test reads only what was reported since its own
// set-up.
std::vector<std::string> g_kReports;
int CaptureReport(const char* pcText, uint32_t, bool)
{
    // The text is copied into a string, so it stays readable after the caller's buffer is gone.
    g_kReports.push_back(pcText);
    return 0;
}

// The declaration order matters: the test parses parameters by index and its table names them by
// position, A being 0 and Pairs 15. A parameter inserted in the middle shifts every later case.
// Each declaration stands for one branch of the classification.
const char* const kClassified = R"(float4x4 A : WorldViewProjection;
float4x4 B : ViewInverse;
float4x4 C : worldviewprojIT;
float3 LightA : Position < string Object = "PointLight"; >;
float3 LightB : Position < string Object = "PointLight"; >;
float3 LightC : Position < string Object = "PointLight"; int ObjectIndex = 5; string Space = "Model"; >;
float4 Wrong : Diffuse < string Object = "ProjectedLightMap"; >;
float TooMany[21];
float4 Tint : ATTRIBUTE < string UIWidget = "Color"; float4 UIMin = {0, 0, 0, 0}; float4 UIMax = {1, 1, 1, 1}; > = {0.5, 0.25, 1, 1};
float Gain < float UIMin = 0.0; float UIMax = 4.0; bool hidden = true; > = 2.0;
float Shared : GLOBAL = 3.0;
float Skip : StandardsGlobal;
float Clock : Time;
int Count = 7;
bool Flag = true;
float2 Pairs[3] = {1, 2, 3, 4, 5, 6};

float4 MainPS() : COLOR { return Tint * Gain; }

technique T < string shadername = "Shade"; int implementation = 2; string NBTMethod = "ati"; int bonesperpartition = 20; string desc = "plain"; >
{
    pass P0 { PixelShader = compile ps_2_0 MainPS(); }
}
)";

// Four techniques under three shader names: High and Low share "Choice" as implementations 0 and 1
// and differ only in shader model, while Soft and Fallback differ from Low in their software
// processing annotations. No shader reads Unused. Several tests rely on these names, numbers and
// counts.
const char* const kChoice = R"(float4 Tint : ATTRIBUTE = {1, 0, 0, 1};
float Unused = 2.0;
float4 VS(float4 kPosition : POSITION) : POSITION { return kPosition; }
float4 PS() : COLOR { return Tint; }

technique High < string shadername = "Choice"; int implementation = 0; >
{
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique Low < string shadername = "Choice"; int implementation = 1; >
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique Soft < string shadername = "Soft"; bool SoftwareVPRequired = true; >
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique Fallback < string shadername = "Fallback"; bool SoftwareVPFallback = true; >
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";
} // namespace fx_lib_test

// SetUp prepares the libraries, the factory and a temporary folder but creates no renderer. A test
// first calls CreateWindowed, with the device type it needs, then puts effect files in the folder
// with Write, builds the library with Load and asks for shaders with Shader.
class NiD3DXEffectLibTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // Remembered so that TearDown shuts the renderer library down only if this set-up started
        // it.
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        // The instance has to be in place first, because the callback on the next line is set on
        // that instance.
        ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
        ShaderFactory::GetInstance()->SetErrorCallback(&fx_lib_test::CaptureReport);
        fx_lib_test::g_kReports.clear();
        m_kFolder = os::CreateTempDirectory("fxlib");
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the folder name again before removing the tree.
        ASSERT_FALSE(m_kFolder.empty());
    }
    void TearDown() override
    {
        // The library is released first, while the effect system and the renderer it was built on
        // still exist. Then the effect system goes, and the base class's tear-down comes after
        // both.
        m_spLibrary = nullptr;
        ShutdownD3DXEffectSystem();
        // Detached only after the shutdown above, so a message reported during it still reaches
        // CaptureReport.
        ShaderFactory::GetInstance()->SetErrorCallback(nullptr);
        RendererTestBase::TearDown();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
        if (!m_kFolder.empty())
            os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    // Stores a text file in the test's folder. The name may contain a subfolder: "deeper/d.fx"
    // first creates "deeper" and then writes the file into it.
    void Write(const std::string& kName, const char* pcText)
    {
        const std::string kPath = os::ResolvePath(m_kFolder.c_str()) + "/" + kName;
        // A slash is always found, since the line above puts one between folder and name.
        // Everything before the last one is the directory to create.
        const size_t uiSlash = kPath.rfind('/');
        os::CreateDirectories(kPath.substr(0, uiSlash).c_str());
        // The length comes from strlen, so the terminating zero is not written. A failed assertion
        // leaves only this helper; the calling test goes on.
        ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), pcText, std::strlen(pcText)));
    }
    // Builds a library over the test's folder and keeps it in m_spLibrary. The returned pointer is
    // only borrowed from that reference, and it is null when no library was made. The new library
    // is created before the assignment lets go of the previous one.
    NiD3DXEffectShaderLib* Load(bool bRecurse = false)
    {
        // The folder is passed on as CreateTempDirectory returned it, while Write reaches the same
        // folder through os::ResolvePath.
        const char* apcFolders[1] = {m_kFolder.c_str()};
        m_spLibrary = CreateD3DXEffectLibrary(m_spRenderer.get(), 1, apcFolders, bRecurse);
        return m_spLibrary.get();
    }
    // Call this only after Load has succeeded, since m_spLibrary is used directly. The cast keeps
    // null as null, so a refused request can be compared with nullptr.
    NiD3DXEffectShader* Shader(const char* pcName, uint32_t uiImplementation)
    {
        return static_cast<NiD3DXEffectShader*>(m_spLibrary->GetShader(m_spRenderer.get(), pcName, uiImplementation));
    }

    bool m_bStartedLibrary = false;
    // An empty string means that no folder was created and none has to be removed.
    std::string m_kFolder;
    NiRefPtr<NiD3DXEffectShaderLib> m_spLibrary;
};

// Compiles the effect directly with D3DX, without a library, and runs the parser over every
// parameter. The table covers the kind and mapping of each record; the checks after it look at the
// values, ranges and flags of single records.
TEST_F(NiD3DXEffectLibTest, ParametersAreClassifiedBySemanticAnnotationsAndShape)
{
    using PR = ParameterParseRecord;
    ASSERT_NE(CreateWindowed(), nullptr);
    D3DRef<ID3DXEffect> kEffect;
    D3DRef<ID3DXBuffer> kErrors;
    // The source is passed with its length and no include handler or macros. The compiler's error
    // text is added to the message only if the assertion fails.
    ASSERT_EQ(D3DXCreateEffect(m_spRenderer->GetD3DDevice(), fx_lib_test::kClassified,
                               static_cast<UINT>(std::strlen(fx_lib_test::kClassified)), nullptr, nullptr, 0, nullptr,
                               kEffect.Out(), kErrors.Out(), "classified.fx"),
              D3D_OK)
        << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
    // The parser's counters belong to the class and outlive a single effect. Without the reset,
    // the light numbers checked below would depend on what was parsed earlier.
    NiD3DXEffectParser::ResetCounters();
    // An entry without a value means that the parser gave no record for that parameter.
    std::vector<std::optional<PR>> kRecords;
    D3DXEFFECT_DESC kDesc;
    ASSERT_EQ(kEffect->GetDesc(&kDesc), D3D_OK);
    for (uint32_t i = 0; i < kDesc.Parameters; ++i)
        kRecords.push_back(NiD3DXEffectParser::ParseParameter(kEffect.Get(), i));
    // The table below indexes up to 15, so a wrong count has to stop the test here.
    ASSERT_EQ(kRecords.size(), 16u);

    struct Case
    {
        uint32_t uiIndex;
        // When this is false the parameter must have no record, and the kind and mapping id of the
        // case are not compared.
        bool bRecord;
        PR::Kind eKind;
        // Compared only for predefined and object parameters; the 0 given for the other kinds is a
        // filler.
        uint32_t uiMappingId;
    };
    const Case kaCases[] = {
        {0, true, PR::PREDEFINED, 11},  // found as written, whatever the storage
        {1, true, PR::PREDEFINED, 16},  // ViewInverse, column-stored: InvViewTranspose
        {2, true, PR::PREDEFINED, 12},  // ...IT, column-stored: InvWorldViewProj
        {3, true, PR::OBJECT, 8},       // light position
        {4, true, PR::OBJECT, 8},
        {5, true, PR::OBJECT, 9},       // refined by Space = Model
        {6, false, PR::OBJECT, 0},      // diffuse of a light map: refused
        {7, false, PR::FLOAT_ARRAY, 0}, // 21 elements
        {8, true, PR::VECTOR, 0},
        {9, true, PR::FLOAT, 0},
        {10, true, PR::FLOAT, 0},
        {11, false, PR::FLOAT, 0},      // StandardsGlobal
        {12, true, PR::PREDEFINED, 82}, // time
        {13, true, PR::INTEGER, 0},
        {14, true, PR::BOOL, 0},
        {15, true, PR::FLOAT_ARRAY, 0},
    };
    for (const Case& kCase : kaCases)
    {
        SCOPED_TRACE(kCase.uiIndex);
        const std::optional<PR>& kRecord = kRecords[kCase.uiIndex];
        ASSERT_EQ(kRecord.has_value(), kCase.bRecord);
        // Nothing more can be checked without a record, and reading an empty optional is
        // undefined.
        if (!kRecord)
            continue;
        EXPECT_EQ(kRecord->eKind, kCase.eKind);
        if (kCase.eKind == PR::PREDEFINED || kCase.eKind == PR::OBJECT)
            EXPECT_EQ(kRecord->uiMappingId, kCase.uiMappingId);
    }
    // Objects numbered by their kind's counter unless they name an index.
    EXPECT_EQ(kRecords[3]->uiObjectKind, 2u);
    // The counter starts at 0 after the reset, so LightA gets 0 and LightB gets 1. LightC states
    // ObjectIndex = 5 and keeps that number.
    EXPECT_EQ(kRecords[3]->uiObjectIndex, 0u);
    EXPECT_EQ(kRecords[4]->uiObjectIndex, 1u);
    EXPECT_EQ(kRecords[5]->uiObjectIndex, 5u);
    // Three parameters have no record, but only "Wrong" is reported. The array of 21 elements and
    // the StandardsGlobal parameter are passed over silently.
    ASSERT_EQ(fx_lib_test::g_kReports.size(), 1u);
    EXPECT_NE(fx_lib_test::g_kReports[0].find("incompatible object type on \"Wrong\""), std::string::npos);
    // The colour vector with its range; the hidden float with its bounds; the global flag.
    EXPECT_TRUE(kRecords[8]->bColor);
    // Tint defaults to {0.5, 0.25, 1, 1}, so slot 1 holds 0.25. Slot 2 of the upper bound comes
    // from UIMax.
    EXPECT_EQ(kRecords[8]->afValue[1], 0.25f);
    EXPECT_EQ(kRecords[8]->afHigh[2], 1.0f);
    EXPECT_TRUE(kRecords[9]->bHidden);
    // A single float uses slot 0 of the same arrays: UIMax = 4.0 goes to afHigh[0] and the default
    // 2.0 to afValue[0].
    EXPECT_EQ(kRecords[9]->afHigh[0], 4.0f);
    EXPECT_EQ(kRecords[9]->afValue[0], 2.0f);
    EXPECT_TRUE(kRecords[10]->bGlobal);
    // Integers and booleans are also kept as floats: Count = 7 becomes 7.0 and Flag = true becomes
    // 1.0.
    EXPECT_EQ(kRecords[13]->afValue[0], 7.0f);
    EXPECT_EQ(kRecords[14]->afValue[0], 1.0f);
    // The two-column array: three elements packed two floats each, format 1.
    EXPECT_EQ(kRecords[15]->uiElements, 3u);
    EXPECT_EQ(kRecords[15]->uiElementFormat, 1u);
    // With two floats per element, the second float of element 2 is at 2 * 2 + 1 = 5, the last of
    // the six defaults.
    EXPECT_EQ(kRecords[15]->afValue[5], 6.0f);

    const TechniqueParseRecord kTechnique = NiD3DXEffectParser::ParseTechnique(kEffect.Get(), 0);
    EXPECT_EQ(kTechnique.kTechniqueName, "T");
    EXPECT_EQ(kTechnique.kShaderName, "Shade");
    EXPECT_EQ(kTechnique.kDescription, "plain");
    EXPECT_EQ(kTechnique.uiImplementation, 2u);
    // The text "ati" selects this method value; the next test sees 0x1000 for "MAX".
    EXPECT_EQ(kTechnique.uiBinormalTangentMethod, 0x3000u);
    EXPECT_EQ(kTechnique.uiBonesPerPartition, 20u);
    // This is the Direct3D version token of ps_2_0: 0xFFFF marks a pixel shader, followed by major
    // version 2 and minor version 0.
    EXPECT_EQ(kTechnique.uiPixelShaderVersion, 0xFFFF0200u);
    // The pass has no vertex shader, so the version stays 0 instead of holding a token.
    EXPECT_EQ(kTechnique.uiVertexShaderVersion, 0u);
}

// Covers what the first test leaves out: how textures are given a map, an index or a file, how row
// storage changes the mapping of a matrix, and the warning for a deprecated technique annotation.
TEST_F(NiD3DXEffectLibTest, TexturesRowStoredMatricesAndTechniqueMethodsAreParsedAsAnnotated)
{
    using PR = ParameterParseRecord;
    ASSERT_NE(CreateWindowed(), nullptr);
    // A readable texture file for the file texture; the other names do not exist.
    const std::string kImage = os::ResolvePath(m_kFolder.c_str()) + "/stone.dds";
    // Four bytes are no complete image, but they are enough here: the parser keeps the name of
    // this file and drops the names of files that do not exist.
    ASSERT_TRUE(os::WriteWholeFile(kImage.c_str(), "DDS ", 4));
    // The text is put together at run time because the annotation of FromFile needs the path of
    // the file just written. As above, the declaration order gives the indices, from MapA = 0 to
    // Surface = 12.
    const std::string kText = std::string(R"(texture MapA < string NTM = "shader"; >;
texture MapB;
texture FromFile < string name = ")") + kImage + R"("; >;
texture Missing < string name = "no_such_file.dds"; string NTM = "decal"; int NTMIndex = 2; >;
texture Cube < string name = "no_such_file.dds"; string type = "cube"; >;
texture Odd < string type = "sphere"; >;
texture Env < string Object = "EnvironmentMap"; >;
row_major float4x4 B : ViewInverse;
row_major float4x4 C : WorldViewProjIT;
float4x4 D : WorldViewI;
float4 E : time_sin_cos_tan_1;
float4x4 Single[1];
sampler2D Surface = sampler_state { Texture = <MapA>; MinFilter = Linear; AddressU = Wrap; };

float4 MainPS(float2 kUv : TEXCOORD0) : COLOR { return tex2D(Surface, kUv) + B[0] + C[0] + D[0] + E; }

technique Old < string NBTMethod = "MAX"; >
{
    pass P0 { PixelShader = compile ps_2_0 MainPS(); }
}
)";
    D3DRef<ID3DXEffect> kEffect;
    D3DRef<ID3DXBuffer> kErrors;
    ASSERT_EQ(D3DXCreateEffect(m_spRenderer->GetD3DDevice(), kText.c_str(), static_cast<UINT>(kText.size()), nullptr,
                               nullptr, 0, nullptr, kEffect.Out(), kErrors.Out(), "textures.fx"),
              D3D_OK)
        << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
    // Starts the numbering of shader maps at 0, which the expected map indices below depend on.
    NiD3DXEffectParser::ResetCounters();
    std::vector<std::optional<PR>> kRecords;
    D3DXEFFECT_DESC kDesc;
    ASSERT_EQ(kEffect->GetDesc(&kDesc), D3D_OK);
    for (uint32_t i = 0; i < kDesc.Parameters; ++i)
        kRecords.push_back(NiD3DXEffectParser::ParseParameter(kEffect.Get(), i));
    // Textures and samplers compile; a sampler yields no record.
    ASSERT_EQ(kRecords.size(), 13u);
    // The checks below read these twelve records without testing them again.
    for (uint32_t i = 0; i < 12; ++i)
        ASSERT_TRUE(kRecords[i].has_value()) << i;
    EXPECT_FALSE(kRecords[12].has_value());

    struct TextureCase
    {
        uint32_t uiIndex;
        const char* pcMapName;
        // The value is -1 when the texture is tied to no map.
        int32_t iMapIndex;
        bool bFile;
        uint32_t uiType;
        uint32_t uiObjectKind;
    };
    // The shader map counter can be followed through the table: MapA takes 0 and MapB takes 1.
    // FromFile takes none, and Missing brings its own name and index, so the counter stays at 2.
    // Cube then gets 2 and Odd gets 3.
    const TextureCase kaTextures[] = {
        {0, "shader", 0, false, 1, 0},  // the first shader map of the file
        {1, "shader", 1, false, 1, 0},  // no annotation at all: the next shader map
        {2, "", -1, true, 1, 0},        // a readable file: no map, no index
        {3, "decal", 2, false, 1, 0},   // an unreadable file is dropped; the named map stays
        {4, "shader", 2, false, 3, 0},  // unreadable cube file: a shader map after all
        {5, "shader", 3, false, 0, 0},  // an unknown type text
        {6, "", -1, false, 1, 5},       // an environment map object takes no map
    };
    for (const TextureCase& kCase : kaTextures)
    {
        SCOPED_TRACE(kCase.uiIndex);
        const PR& kRecord = *kRecords[kCase.uiIndex];
        EXPECT_EQ(kRecord.eKind, PR::TEXTURE);
        EXPECT_EQ(kRecord.kMapName, kCase.pcMapName);
        EXPECT_EQ(kRecord.iMapIndex, kCase.iMapIndex);
        // Both sides are negated: the record must have an empty file name exactly when the case
        // expects no file.
        EXPECT_EQ(kRecord.kFileName.empty(), !kCase.bFile);
        EXPECT_EQ(kRecord.uiTextureType, kCase.uiType);
        EXPECT_EQ(kRecord.uiObjectKind, kCase.uiObjectKind);
    }
    // Row-stored: ViewInverse is InvView, ...IT is the inverse transpose; a column-stored ...I is
    // the inverse transpose.
    EXPECT_EQ(kRecords[7]->uiMappingId, 4u);
    // The storage decides the mapping. Column-stored in the first test, ViewInverse gave 16 and
    // the IT semantic gave 12; row-stored here they give 4 and 24.
    EXPECT_EQ(kRecords[8]->uiMappingId, 24u);
    EXPECT_EQ(kRecords[9]->uiMappingId, 20u);
    // A semantic with an underscore and one digit at its end is found without them.
    EXPECT_EQ(kRecords[10]->eKind, PR::PREDEFINED);
    EXPECT_EQ(kRecords[10]->uiMappingId, 86u);
    // A matrix array of one element counts as a scalar and is read as a float.
    EXPECT_EQ(kRecords[11]->eKind, PR::FLOAT);

    // Messages from the parameters above must not count, since the check below expects exactly one
    // report from the technique.
    fx_lib_test::g_kReports.clear();
    const TechniqueParseRecord kTechnique = NiD3DXEffectParser::ParseTechnique(kEffect.Get(), 0);
    // The deprecated text is still accepted: it yields a method value and a warning, not a
    // refusal.
    EXPECT_EQ(kTechnique.uiBinormalTangentMethod, 0x1000u);
    ASSERT_EQ(fx_lib_test::g_kReports.size(), 1u);
    EXPECT_EQ(fx_lib_test::g_kReports[0], "NiD3DXEffectParser Warning: deprecated \"MAX\" value assigned to the "
                                          "\"NBTMethod\" annotation specified on \"Old\" technique");
}

// A request for an implementation that the set contains is answered by that one or by nothing. A
// number the set lacks is answered by the best usable technique. The test uses "Choice", whose
// implementation 0 cannot run on this shader model 2.0 device.
TEST_F(NiD3DXEffectLibTest, TheRequestedImplementationHasNoFallbackWhileAnyOtherFindsTheBestAndKeepsIt)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    Write("choice.fx", fx_lib_test::kChoice);
    ASSERT_NE(Load(), nullptr);
    // Implementation 0 needs model 3.0: no shader, and no fallback to 1.
    EXPECT_EQ(Shader("Choice", 0), nullptr);
    // The pointer is kept to show by identity that later requests return the same shader object.
    NiD3DXEffectShader* pkLow = Shader("Choice", 1);
    ASSERT_NE(pkLow, nullptr);
    // This has to be checked before the request for 7, because that request changes the number the
    // same object reports.
    EXPECT_EQ(pkLow->GetImplementation(), 1u);
    // Past the set: the best technique, remembered and marked as the default implementation.
    EXPECT_EQ(Shader("Choice", 7), pkLow);
    EXPECT_EQ(pkLow->GetImplementation(), 0xFFFFFFFFu);
    // A second unknown number finds the remembered technique again.
    EXPECT_EQ(Shader("Choice", 9), pkLow);
    // The fallback works within one name only; an unknown name finds no shader.
    EXPECT_EQ(Shader("Nothing", 0), nullptr);
    // The unused parameter was not kept; the tint was.
    NiD3DXEffectFile* pkFile = m_spLibrary->GetFileAt(0);
    ASSERT_NE(pkFile, nullptr);
    // The effect declares two parameters. The count is asserted first because the next line reads
    // element 0.
    ASSERT_EQ(pkFile->GetParameters().size(), 1u);
    EXPECT_STREQ(pkFile->GetParameters()[0]->GetName(), "Tint");
    // The library's description holds one shader description per set.
    ASSERT_NE(m_spLibrary->GetDescription(), nullptr);
    // The file has four techniques, but High and Low belong to one set, which leaves three
    // descriptions.
    EXPECT_EQ(m_spLibrary->GetDescription()->GetShaderCount(), 3u) << "Choice, Soft, Fallback";
}

// Effect files are shared between libraries and counted by their holders. The test follows one
// file from two holders to one and then to none.
TEST_F(NiD3DXEffectLibTest, TwoLibrariesOverOneFolderShareTheFilesAndTheLastOneDeletesThem)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    Write("choice.fx", fx_lib_test::kChoice);
    ASSERT_NE(Load(), nullptr);
    // This extra reference keeps the first library alive when Load replaces m_spLibrary.
    NiRefPtr<NiD3DXEffectShaderLib> spFirst = m_spLibrary;
    // The second library is given the file the first holds.
    ASSERT_NE(Load(), nullptr);
    // The libraries must be two different objects; otherwise the shared file below would prove
    // nothing.
    ASSERT_NE(m_spLibrary, spFirst);
    NiD3DXEffectFile* pkFile = m_spLibrary->GetFileAt(0);
    ASSERT_EQ(pkFile, spFirst->GetFileAt(0));
    EXPECT_EQ(pkFile->GetHolderCount(), 2u);
    // The first one goes: the second still serves the file's shaders (a freed file would be
    // caught by the address checker here and at the second one's release).
    spFirst = nullptr;
    // Releasing the first library gives up its hold, so the count falls from 2 to 1 and the file
    // lives on.
    EXPECT_EQ(pkFile->GetHolderCount(), 1u);
    NiD3DXEffectShader* pkLow = Shader("Choice", 1);
    ASSERT_NE(pkLow, nullptr);
    EXPECT_EQ(pkLow->GetImplementation(), 1u);
    // While a holder is left, the effect system finds the file under its name.
    EXPECT_EQ(D3DXEffectSystem::GetFactory(false)->FindEffectFile(pkFile->GetName().c_str()), pkFile);
    // The last holder deletes it: the effect system no longer finds it.
    const std::string kName = pkFile->GetName();
    // The name was copied beforehand because pkFile must not be read once its last holder is gone.
    m_spLibrary = nullptr;
    // The effect system may have no factory at this point, and then there is nothing to look up.
    if (D3DXEffectFactory* pkFactory = D3DXEffectSystem::GetFactory(false))
        EXPECT_EQ(pkFactory->FindEffectFile(kName.c_str()), nullptr);
}

// Shows which techniques a file lists when two claim one slot and when a number is out of range.
// The later claim wins, and the highest number accepted is 1023.
TEST_F(NiD3DXEffectLibTest, ATechniqueTakingAnotherOnesSlotOrBeyondTheSetIsNotListedByTheFile)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // "One" and "Two" both take slot 0 of "Dup" (no implementation number is 0); "Far" names a
    // number no set holds.
    Write("dup.fx", R"(float4 Tint : ATTRIBUTE = {1, 0, 0, 1};
float4 PS() : COLOR { return Tint; }
technique One < string shadername = "Dup"; > { pass P0 { PixelShader = compile ps_2_0 PS(); } }
technique Two < string shadername = "Dup"; int implementation = 0; > { pass P0 { PixelShader = compile ps_2_0 PS(); } }
technique Far < string shadername = "Far"; int implementation = 1024; > { pass P0 { PixelShader = compile ps_2_0 PS(); } }
technique Last < string shadername = "Far"; int implementation = 1023; > { pass P0 { PixelShader = compile ps_2_0 PS(); } }
)");
    ASSERT_NE(Load(), nullptr);
    NiD3DXEffectFile* pkFile = m_spLibrary->GetFileAt(0);
    ASSERT_NE(pkFile, nullptr);
    std::vector<std::string> kListed;
    for (const auto& spTechnique : pkFile->GetTechniques())
        kListed.push_back(spTechnique->GetTechniqueName());
    // The list follows the order in the file. One was replaced by Two in slot 0, and Far was
    // refused with 1024, so only Two and Last remain.
    EXPECT_EQ(kListed, (std::vector<std::string>{"Two", "Last"}));
    NiD3DXEffectTechniqueSet* pkSet = pkFile->FindTechniqueSet("Dup");
    ASSERT_NE(pkSet, nullptr);
    ASSERT_NE(pkSet->GetAt(0), nullptr);
    EXPECT_EQ(pkSet->GetAt(0)->GetTechniqueName(), "Two");
    // The reports are searched and not counted, so other messages do not disturb the check.
    bool bRefused = false;
    for (const std::string& kReport : fx_lib_test::g_kReports)
        bRefused = bRefused || kReport.find("technique Far has implementation 1024 (at most 1023)") != std::string::npos;
    EXPECT_TRUE(bRefused);
    // Each use refreshes the handles of every listed technique; the release and the destruction
    // walk them again.
    EXPECT_NE(Shader("Dup", 0), nullptr);
    // The highest permitted number works as an ordinary implementation.
    EXPECT_NE(Shader("Far", 1023), nullptr);
    // One and Two shared slot 0, so the set did not grow to two entries.
    EXPECT_EQ(pkSet->GetSize(), 1u);
    // The effect system is shut down while m_spLibrary still holds the library. TearDown then
    // releases the library and calls the shutdown a second time.
    ShutdownD3DXEffectSystem();
}

// Each case creates its own renderer, sets the processing mode, requests the "Soft" technique and
// checks that the mode was restored afterwards. The fallback technique is then tried on a device
// without software processing.
TEST_F(NiD3DXEffectLibTest, SoftwareVertexProcessingIsSwitchedOnlyWhereTheDeviceCan)
{
    struct Case
    {
        const char* pcName;
        uint32_t uiDeviceType;
        bool bSoftwareOn; // the render state's processing before the request
        bool bShader;
        // Compared only when a shader was returned.
        bool bShaderSoftware;
    };
    const Case kaCases[] = {
        {"pure hardware device, software required", NiDX9Renderer::HAL_PURE_HWVP, false, false, false},
        {"mixed device, software required", NiDX9Renderer::HAL_MIXEDVP, false, true, true},
        {"mixed device already in software, required", NiDX9Renderer::HAL_MIXEDVP, true, true, true},
    };
    for (const Case& kCase : kaCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ASSERT_NE(CreateWindowed(640, 480, 0, kCase.uiDeviceType), nullptr);
        DX9RenderState* pkState = m_spRenderer->GetRenderState();
        // Set before the request, so that the check after it can tell whether the mode was put
        // back.
        pkState->SetSoftwareVertexProcessing(kCase.bSoftwareOn);
        Write("choice.fx", fx_lib_test::kChoice);
        ASSERT_NE(Load(), nullptr);
        NiD3DXEffectShader* pkShader = Shader("Soft", 0);
        EXPECT_EQ(pkShader != nullptr, kCase.bShader);
        if (pkShader)
            EXPECT_EQ(pkShader->GetSoftwareVertexProcessing(), kCase.bShaderSoftware);
        // The device's processing is put back as it was.
        EXPECT_EQ(pkState->GetSoftwareVertexProcessing(), kCase.bSoftwareOn && m_spRenderer->GetMixedVertexCapable());
        // The library goes first, then the effect system, the renderer and Direct3D itself, so
        // that the next round starts with a new device of another type.
        m_spLibrary = nullptr;
        ShutdownD3DXEffectSystem();
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    // A fallback technique on a device in software processing that cannot switch: none.
    ASSERT_NE(CreateWindowed(640, 480, 0, NiDX9Renderer::HAL_PURE_HWVP), nullptr);
    // The temporary folder outlives the rounds, so the same file is simply written again.
    Write("choice.fx", fx_lib_test::kChoice);
    ASSERT_NE(Load(), nullptr);
    ASSERT_NE(Shader("Fallback", 0), nullptr) << "hardware processing: validated as it is";
    // The fallback annotation alone does not mark the shader as software; hardware processing was
    // enough here.
    EXPECT_FALSE(Shader("Fallback", 0)->GetSoftwareVertexProcessing());
}

// Several shaders can report the same reset, but the effects must be told only once. The test
// makes this visible by counting the vertex shaders an effect has to create again after it was
// told.
TEST_F(NiD3DXEffectLibTest, ADeviceResetIsForwardedOncePerResetCount)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    Write("choice.fx", fx_lib_test::kChoice);
    ASSERT_NE(Load(), nullptr);
    NiD3DXEffectShader* pkShader = Shader("Choice", 1);
    ASSERT_NE(pkShader, nullptr);
    ID3DXEffect* pkEffect = m_spLibrary->GetFileAt(0)->GetEffect();
    ASSERT_NE(pkEffect, nullptr);
    D3DXEffectFactory* pkFactory = D3DXEffectSystem::GetFactory(false);
    ASSERT_NE(pkFactory, nullptr);
    // A value of -1 means that no loss has been forwarded yet. The count is compared as a signed
    // 64-bit number, so no reset count equals it.
    EXPECT_EQ(pkFactory->GetLastLostCount(), -1);
    // A lost device drops the effect's device shaders; they are made again on the next validation.
    auto Recreated = [&] {
        // The recorded calls are cleared first, so the result counts only this validation. Low has
        // one vertex shader: 1 means that it had been dropped, 0 that it was still there.
        m_spMachine->ClearCalls();
        EXPECT_EQ(pkEffect->ValidateTechnique(pkEffect->GetTechniqueByName("Low")), D3D_OK);
        return m_spMachine->CountCalls("CreateVertexShader(");
    };
    pkShader->HandleDeviceLost();
    EXPECT_EQ(pkFactory->GetLastLostCount(), static_cast<int64_t>(m_spRenderer->GetResetCount()));
    EXPECT_EQ(Recreated(), 1u);
    // A second shader reporting the same reset: not forwarded again.
    pkShader->HandleDeviceLost();
    EXPECT_EQ(Recreated(), 0u);
    // A count one higher stands for the next reset, so the loss is forwarded and the shader is
    // dropped again.
    pkFactory->OnLostDevice(m_spRenderer->GetResetCount() + 1);
    EXPECT_EQ(Recreated(), 1u);
    // Losses and resets are remembered separately: the last lost count is already one ahead, while
    // the reset is recorded with the renderer's own count.
    pkShader->HandleDeviceReset();
    EXPECT_EQ(pkFactory->GetLastResetCount(), static_cast<int64_t>(m_spRenderer->GetResetCount()));
}

// The folder holds two good files, one with another extension, three that do not compile and one
// in a subfolder. It is walked without and then with subfolders, followed by the cases in which no
// library is made.
TEST_F(NiD3DXEffectLibTest, TheWalkFindsEffectFilesByExtensionAndRefusesWhatDoesNotCompile)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    Write("a.FX", fx_lib_test::kChoice);
    // This technique names no shader, so it is looked up below by its technique name "B".
    Write("b.Fx", "float4 PS() : COLOR { return 1; }\ntechnique B { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    Write("c.fxo", fx_lib_test::kChoice);
    // The pass compiles a function that is not defined anywhere in the file.
    Write("broken.fx", "technique X { pass P { PixelShader = compile ps_2_0 Missing(); } }\n");
    // Functions the HLSL front end can not read (a parameter without a name, an array bracket
    // left open): refused like any file that does not compile.
    Write("stop.fx", "float4 PS(float4 : COLOR0) : COLOR { return 1; }\n"
                     "technique S { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    Write("open.fx", "float4 PS(float4 c[2 : COLOR0) : COLOR { return c; }\n"
                     "technique O { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    Write("deeper/d.fx", "float4 PS() : COLOR { return 0; }\ntechnique D { pass P { PixelShader = compile ps_2_0 PS(); } }\n");
    // One good file is enough for a library; the files that are refused do not make the load fail.
    ASSERT_NE(Load(false), nullptr);
    EXPECT_EQ(m_spLibrary->GetFileCount(), 2u) << "a.FX and b.Fx; not fxo, not the broken ones, not the subfolder";
    bool bCompileError = false;
    // A result of 0 means that the report begins with this text.
    for (const std::string& kReport : fx_lib_test::g_kReports)
        bCompileError = bCompileError || kReport.find("Failed to compile D3D Effect using Temp Device:\n") == 0;
    EXPECT_TRUE(bCompileError);
    EXPECT_NE(Shader("B", 0), nullptr) << "a technique without a shader name is its own set";
    EXPECT_EQ(Shader("D", 0), nullptr);
    // The second walk begins with the effect system shut down. The first library is still held
    // until Load replaces it.
    ShutdownD3DXEffectSystem();
    ASSERT_NE(Load(true), nullptr);
    // The two files from before and deeper/d.fx.
    EXPECT_EQ(m_spLibrary->GetFileCount(), 3u);
    EXPECT_NE(Shader("D", 0), nullptr);

    // Without a renderer, or without any effect file, no library.
    const char* apcFolders[1] = {m_kFolder.c_str()};
    EXPECT_EQ(CreateD3DXEffectLibrary(nullptr, 1, apcFolders, true), nullptr);
    // The name is appended without a separator, so this relies on m_kFolder ending in one.
    const std::string kEmpty = m_kFolder + "empty\\";
    os::CreateDirectories(os::ResolvePath(kEmpty.c_str()).c_str());
    const char* apcEmpty[1] = {kEmpty.c_str()};
    // The pointer starts with a value that is not null, so the last check can tell that the failed
    // load wrote null. It is never dereferenced.
    ShaderLibrary* pkLibrary = reinterpret_cast<ShaderLibrary*>(1);
    EXPECT_FALSE(LoadD3DXEffectLibrary(m_spRenderer.get(), 1, apcEmpty, true, &pkLibrary));
    EXPECT_EQ(pkLibrary, nullptr);
}

// A pass with a vertex shader blends a skinned partition by its weights per vertex, as the
// renderer's own skinned draw does, not by the partition's bone count: four bones with two
// weights a vertex blend one weight (two matrices); without a partition nothing is blended.
TEST_F(NiD3DXEffectLibTest, AVertexShaderPassBlendsAPartitionByItsWeightsPerVertex)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    Write("choice.fx", fx_lib_test::kChoice);
    ASSERT_NE(Load(), nullptr);
    NiD3DXEffectShader* pkShader = Shader("Choice", 1);
    ASSERT_NE(pkShader, nullptr);
    // The shader is initialized before its transformations are set up.
    ASSERT_TRUE(pkShader->Initialize(m_spRenderer.get()));
    SkinPartitionRecord kPartition;
    // Bones and weights differ on purpose. Blending by weights sets 2 - 1 = 1, while blending by
    // bones would set 4 - 1 = 3, so the recorded call shows which number was used.
    kPartition.m_usBones = 4;
    kPartition.m_usBonesPerVertex = 2;
    NiTransform3D kWorld;
    NiD3DDrawCall kCall;
    kCall.pkPartition = &kPartition;
    kCall.pkWorld = &kWorld;
    // Clears the calls made by loading and initialization, so that the counts belong to this
    // set-up alone.
    m_spMachine->ClearCalls();
    EXPECT_EQ(pkShader->SetupTransformations(kCall), 0u);
    // State 151 is D3DRS_VERTEXBLEND, and the value is the number of weights that are blended.
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(151,1)"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(151,3)"), 0u);
    kCall.pkPartition = nullptr;
    m_spMachine->ClearCalls();
    EXPECT_EQ(pkShader->SetupTransformations(kCall), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(151,0)"), 1u);
}

// Writes real image files, parses textures that name them and lets each parameter set its value on
// the effect. The effect is then asked which texture it holds.
TEST_F(NiD3DXEffectLibTest, FileTexturesAreMadePlainOrAsCubeMapsAndVolumesAreRefused)
{
    ASSERT_NE(CreateWindowed(), nullptr);
    // The reference keeps the previous converter alive while another one is current; it is put
    // back at the end.
    NiRefPtr<ImageConverterBase> spPrevious = ImageConverterBase::GetCurrent();
    ImageConverterBase::SetCurrent(new ImageConverter());
    std::string kHost = os::ResolvePath(m_kFolder.c_str());
    // The file names below add their own slash, so trailing ones are removed first.
    while (!kHost.empty() && kHost.back() == '/')
        kHost.pop_back();
    // Six faces of 4 x 4 pixels, stored one after another, 96 in all.
    std::vector<uint32_t> kFaces(4 * 4 * 6);
    // Sixteen pixels form one face, so i / 16 is the face number. The low byte steps by 40 from 0
    // on face 0 to 200 on face 5, and alpha is full.
    for (size_t i = 0; i < kFaces.size(); ++i)
        kFaces[i] = 0xFF000000u | static_cast<uint32_t>(i / 16 * 40);
    ASSERT_TRUE(WriteDdsCube32((kHost + "/sky.dds").c_str(), 4, kFaces));
    // The first 16 pixels, face 0, serve as the plain image.
    ASSERT_TRUE(WriteDds32((kHost + "/flat.dds").c_str(), 4, 4, std::span<const uint32_t>(kFaces).first(16)));

    // The textures are declared in the order of the cases below, since both are walked with one
    // index.
    const std::string kText = "texture Plain < string name = \"" + kHost + "/flat.dds\"; >;\n"
                              "textureCUBE Sky < string name = \"" + kHost + "/sky.dds\"; string type = \"cube\"; >;\n"
                              "textureCUBE FlatSky < string name = \"" + kHost + "/flat.dds\"; string type = \"cube\"; >;\n"
                              "texture3D Fog < string name = \"" + kHost + "/sky.dds\"; string type = \"volume\"; >;\n"
                              "textureCUBE Lost < string name = \"" + kHost + "/none.dds\"; string type = \"cube\"; >;\n"
                              "technique T { pass P0 { } }\n";
    D3DRef<ID3DXEffect> kEffect;
    D3DRef<ID3DXBuffer> kErrors;
    ASSERT_EQ(D3DXCreateEffect(m_spRenderer->GetD3DDevice(), kText.c_str(), static_cast<UINT>(kText.size()), nullptr,
                               nullptr, 0, nullptr, kEffect.Out(), kErrors.Out(), "textures.fx"),
              D3D_OK)
        << (kErrors ? static_cast<const char*>(kErrors->GetBufferPointer()) : "");
    NiD3DXEffectParser::ResetCounters();
    struct Case
    {
        const char* pcName;
        uint32_t uiResult;
        // Compared only when the value was set; in the refused cases it is a filler.
        D3DRESOURCETYPE eType;
    };
    const Case akCases[] = {
        {"Plain", 0, D3DRTYPE_TEXTURE},
        {"Sky", 0, D3DRTYPE_CUBETEXTURE},
        {"FlatSky", EffectParameter::kNoSource, D3DRTYPE_TEXTURE},  // one face is no cube map
        {"Fog", EffectParameter::kNoSource, D3DRTYPE_TEXTURE},      // volume textures are not read
        {"Lost", EffectParameter::kNoSource, D3DRTYPE_TEXTURE},
    };
    D3DXEFFECT_DESC kDesc;
    ASSERT_EQ(kEffect->GetDesc(&kDesc), D3D_OK);
    // Exactly one parameter for each case, so the index below stays inside the table.
    ASSERT_EQ(kDesc.Parameters, 5u);
    EffectAttributeTable kTable;
    NiD3DDrawCall kCall{};
    for (uint32_t i = 0; i < kDesc.Parameters; ++i)
    {
        const Case& kCase = akCases[i];
        SCOPED_TRACE(kCase.pcName);
        const std::optional<ParameterParseRecord> kRecord = NiD3DXEffectParser::ParseParameter(kEffect.Get(), i);
        ASSERT_TRUE(kRecord.has_value());
        EffectParameter kParameter;
        ASSERT_TRUE(kParameter.Initialize(*kRecord, kTable));
        // The value is set through this handle, so it has to be assigned before SetValue.
        kParameter.SetHandle(kEffect->GetParameter(nullptr, i));
        EXPECT_EQ(kParameter.SetValue(kEffect.Get(), m_spRenderer.get(), kCall), kCase.uiResult);
        IDirect3DBaseTexture9* pkTexture = nullptr;
        // On success GetTexture adds a reference, which is released at the end of the round. A
        // refused texture leaves null, with nothing to release.
        ASSERT_EQ(kEffect->GetTexture(kParameter.GetHandle(), &pkTexture), D3D_OK);
        if (kCase.uiResult != 0)
        {
            EXPECT_EQ(pkTexture, nullptr);
            continue;
        }
        ASSERT_NE(pkTexture, nullptr);
        EXPECT_EQ(pkTexture->GetType(), kCase.eType);
        pkTexture->Release();
    }
    ImageConverterBase::SetCurrent(spPrevious.get());
}
