/*
 * Builds three small shaders in memory, keeps the same shaders as shader-file text, and writes
 * both forms to a folder with the assembly programs they name. The builder functions fill an
 * NSBShader through getters that create what is missing; Make gathers the results, and Write saves
 * each one as binary before it writes the text table. Neither form is derived from the other, so a
 * change to a builder has to be repeated by hand in the text of the same name. Program file names
 * tie the passes to the program table in the same way.
 */
#include "engine/shaderlib/NSBSampleShaders.h"

#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NSBStateTables.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
// Our own program texts.
const char* const kapcPrograms[][2] = {
    {"SampleTransform.vsh", "vs_1_1\ndcl_position v0\ndcl_texcoord v1\nm4x4 oPos, v0, c0\nmov oT0, v1\n"},
    {"SampleTint.psh", "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nmov oC0, r0\n"},
    {"SampleGlow.psh", "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c1\nmov oC0, r0\n"},
    {"SampleHigh.psh", "ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\ntexld r0, v0, s0\nmov oC0, r0\n"},
};

// Direct3D version tokens: the high half marks the program kind (FFFF pixel, FFFE vertex), the low
// two bytes hold major and minor, so 0xFFFE0101 is vertex 1.1. Within one kind a later version is
// a larger number, which lets NSBShader compare them with plain < and >.
const uint32_t kPS20 = 0xFFFF0200;
const uint32_t kPS30 = 0xFFFF0300;
const uint32_t kVS11 = 0xFFFE0101;
const uint32_t kVS30 = 0xFFFE0300;

// A render state and value by their names in shader files.
void SetNamedState(NSBStateGroup& kGroup, const char* pcState, const char* pcValue)
{
    const uint32_t uiState = NSBStateTables::RenderStateIndexFromName(pcState);
    // Booleans are written as TRUE and FALSE; other values by their names.
    uint32_t uiValue = std::strcmp(pcValue, "TRUE") == 0 ? 1 : 0;
    // FALSE needs no branch of its own, as uiValue already starts at 0 for it. Any other word,
    // such as ONE, is looked up together with the state index, because value names belong to a
    // state.
    if (std::strcmp(pcValue, "TRUE") != 0 && std::strcmp(pcValue, "FALSE") != 0)
        NSBStateTables::RenderStateValueFromName(uiState, pcValue, uiValue);
    kGroup.SetState(uiState, uiValue, false);
}

// Positions and one texture set, as the sample vertex program reads them.
void AddPositionTexture(NSBShader& kShader, NSBImplementation& kImplementation)
{
    // Asking with create set returns the layout already stored under this name, so several
    // implementations of one shader can share it. The entry count then keeps a second call from
    // adding the same two entries again.
    NSBPackingDef* pkDef = kShader.GetPackingDef("PositionTexture", true);
    if (pkDef->GetEntryCount() == 0)
    {
        pkDef->AddPackingEntry(0, 0, 0, 2, 0, 0, 0); // position, three floats
        pkDef->AddPackingEntry(0, 7, 5, 1, 0, 5, 0); // texture set 0, two floats
    }
    // The implementation refers to its layout by name alone, so this string must match the one
    // given to GetPackingDef.
    kImplementation.kPackingDefName = "PositionTexture";
}

// Shows selection by device. The first implementation asks for 3.0 programs and the second for
// pixel 2.0 and vertex 1.1. On a pixel 2.0 device the first is refused, since 0xFFFF0300 is above
// 0xFFFF0200, and the second is taken.
NiRefPtr<NSBShader> MakeChoice()
{
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName("SampleChoice");
    spShader->SetDescription("two implementations; the device runs the second");
    NSBImplementation* pkHigh = spShader->GetImplementation("ShaderModel3", true, 0);
    pkHigh->GetRequirements()->uiPSVersion = kPS30;
    pkHigh->GetRequirements()->uiVSVersion = kVS30;
    pkHigh->GetRequirements()->uiPlatform = NSBHardwareRequirements::kPlatformDX9;
    NSBPassDesc* pkPass = pkHigh->GetPass(0, true);
    // The one file name fills both kFile and kXenonFile, followed by entry point and target. This
    // pass names no vertex program, and its text form does not either.
    pkPass->kPixelProgram = {"SampleHigh.psh", "SampleHigh.psh", "main", "ps_3_0"};
    // Called for its side effect: the stage now exists and is saved with the pass, though nothing
    // in it is changed.
    pkPass->GetStage(0, true);

    // Index 1 puts this behind ShaderModel3. Order is preference, because FindBestImplementation
    // returns the first implementation that fits.
    NSBImplementation* pkLow = spShader->GetImplementation("ShaderModel2", true, 1);
    pkLow->GetRequirements()->uiPSVersion = kPS20;
    pkLow->GetRequirements()->uiVSVersion = kVS11;
    AddPositionTexture(*spShader, *pkLow);
    NSBPassDesc* pkLowPass = pkLow->GetPass(0, true);
    pkLowPass->kVertexProgram = {"SampleTransform.vsh", "SampleTransform.vsh", "main", "vs_1_1"};
    pkLowPass->kPixelProgram = {"SampleTint.psh", "SampleTint.psh", "main", "ps_2_0"};
    // The matrix starts at register 0, where m4x4 in SampleTransform.vsh reads c0 to c3. That
    // instruction takes the dot product of the position with each register, so the matrix has to
    // arrive transposed.
    pkLowPass->GetVertexConstantMap()->AddEntry("WorldViewProjTranspose", 0x20000000, 0, 0, 0, nullptr, 0, 0, nullptr, false);
    const float afWhite[4] = {1, 1, 1, 1};
    // Register 0, one register, 16 bytes for four floats. SampleTint.psh multiplies the texel by
    // c0, so white leaves the texture colour unchanged.
    pkLowPass->GetPixelConstantMap()->AddEntry("Tint", 0x10000000, 0, 0, 1, nullptr, 16, 4, afWhite, true);
    pkLowPass->GetStage(0, true);
    return spShader;
}

// Draws the texture twice with the same vertex program, so both passes cover the same pixels. The
// base pass writes texel times TintColour and the glow pass adds texel times 0.25. With the
// default tint, a red texel value of 0.8 gives 0.8 * 0.6 + 0.8 * 0.25 = 0.68.
NiRefPtr<NSBShader> MakeTwoPass()
{
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName("SampleTwoPass");
    spShader->SetDescription("a base pass and an added glow pass");
    const float afTint[3] = {0.6f, 0.4f, 0.2f};
    spShader->GetAttributeList().AddAttribDesc_Color("TintColour", nullptr, false, afTint);
    // The three numbers are the default, the lower limit and the upper limit, written as 0.5 [0.0
    // 2.0] in the text form.
    spShader->GetAttributeList().AddAttribDesc_Float("GlowGain", nullptr, false, 0.5f, 0.0f, 2.0f);
    NSBImplementation* pkImpl = spShader->GetImplementation("Default", true, 0);
    pkImpl->GetRequirements()->uiPSVersion = kPS20;
    pkImpl->GetRequirements()->uiVSVersion = kVS11;
    pkImpl->GetRequirements()->bUsesNiRenderState = true;
    AddPositionTexture(*spShader, *pkImpl);
    // Set on the implementation instead of on a pass, as both passes run SampleTransform.vsh and
    // read the matrix from c0.
    pkImpl->GetVertexConstantMap()->AddEntry("WorldViewProjTranspose", 0x20000000, 0, 0, 0, nullptr, 0, 0, nullptr, false);

    NSBPassDesc* pkBase = pkImpl->GetPass(0, true);
    pkBase->kVertexProgram = {"SampleTransform.vsh", "SampleTransform.vsh", "main", "vs_1_1"};
    pkBase->kPixelProgram = {"SampleTint.psh", "SampleTint.psh", "main", "ps_2_0"};
    // No data is passed, because the value belongs to the attribute added above. The entry finds
    // it by name, so both spellings must stay alike.
    pkBase->GetPixelConstantMap()->AddEntry("TintColour", 0x3000000A, 0, 0, 1, nullptr, 0, 0, nullptr, false);
    NSBStageDesc* pkBaseStage = pkBase->GetStage(0, true);
    pkBaseStage->uiTextureFlags = 0x00200000; // the base map
    // Stated outright so that the base pass replaces what is in the target, whatever blend state
    // was set before it.
    SetNamedState(*pkBase->GetRenderStateGroup(), "ALPHABLENDENABLE", "FALSE");

    NSBPassDesc* pkGlow = pkImpl->GetPass(1, true);
    pkGlow->kVertexProgram = {"SampleTransform.vsh", "SampleTransform.vsh", "main", "vs_1_1"};
    pkGlow->kPixelProgram = {"SampleGlow.psh", "SampleGlow.psh", "main", "ps_2_0"};
    const float afGlow[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    // Register 1 and not 0: SampleGlow.psh multiplies by c1, while SampleTint.psh uses c0.
    pkGlow->GetPixelConstantMap()->AddEntry("Glow", 0x10000000, 0, 1, 1, nullptr, 16, 4, afGlow, true);
    // Added on top of the base pass.
    NSBStateGroup* pkStates = pkGlow->GetRenderStateGroup();
    // The two factors below have an effect only while blending is enabled. ONE and ONE make the
    // result source plus destination, which keeps the base pass visible under the glow.
    SetNamedState(*pkStates, "ALPHABLENDENABLE", "TRUE");
    SetNamedState(*pkStates, "SRCBLEND", "ONE");
    SetNamedState(*pkStates, "DESTBLEND", "ONE");
    NSBStageDesc* pkGlowStage = pkGlow->GetStage(0, true);
    pkGlowStage->uiTextureFlags = 0x00200000;
    return spShader;
}

// Puts five vertex elements into stream 0. SampleTransform.vsh declares only the position and the
// first texture set, so the normal, the colour and the second set are carried without being read.
NiRefPtr<NSBShader> MakePacked()
{
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName("SamplePacked");
    spShader->SetDescription("positions, normals, colours and two texture sets in one stream");
    NSBPackingDef* pkDef = spShader->GetPackingDef("PackedLayout", true);
    // Stream, register, input, data type, tessellation, usage, usage index.
    pkDef->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);  // position, three floats
    // Register and input are numbered separately: they agree for the normal (3 and 3) but not for
    // the colour (5 and 4) or the texture sets (7 and 5, 8 and 6).
    pkDef->AddPackingEntry(0, 3, 3, 2, 0, 3, 0);  // normal
    pkDef->AddPackingEntry(0, 5, 4, 4, 0, 10, 0); // colour
    pkDef->AddPackingEntry(0, 7, 5, 1, 0, 5, 0);  // texture set 0, two floats
    // Both texture sets have usage 5, and only the usage index at the end tells them apart.
    pkDef->AddPackingEntry(0, 8, 6, 1, 0, 5, 1);  // texture set 1
    NSBImplementation* pkImpl = spShader->GetImplementation("Default", true, 0);
    pkImpl->kPackingDefName = "PackedLayout";
    pkImpl->GetRequirements()->uiPSVersion = kPS20;
    pkImpl->GetRequirements()->uiVSVersion = kVS11;
    NSBPassDesc* pkPass = pkImpl->GetPass(0, true);
    pkPass->kVertexProgram = {"SampleTransform.vsh", "SampleTransform.vsh", "main", "vs_1_1"};
    pkPass->kPixelProgram = {"SampleTint.psh", "SampleTint.psh", "main", "ps_2_0"};
    pkPass->GetVertexConstantMap()->AddEntry("WorldViewProjTranspose", 0x20000000, 0, 0, 0, nullptr, 0, 0, nullptr, false);
    pkPass->GetStage(0, true);
    return spShader;
}
// The same shaders as text shader files.
const char* const kapcTexts[][2] = {
    {"SampleChoice", R"(// Two implementations: pixel model 3 first, then a model 2 one.
NSFShader SampleChoice
{
    "two implementations; "
    "the device runs the second"
    PackingDef PositionTexture
    {
        PDP_Position 0 PDT_Float3 PDTess_Default PDU_Position 0
        PDP_TexCoord0 7 PDT_Float2 PDTess_Default PDU_TexCoord 0
    }
    Implementation ShaderModel3
    {
        Requirements
        {
            PSVersion = v3.0
            VSVersion = v3.0
            Platform = DX9
        }
        Pass Main
        {
            PSProgram SampleHigh.psh main ps_3_0
            Stage 0 Base
            {
            }
        }
    }
    Implementation ShaderModel2
    {
        Requirements
        {
            PSVersion = v2.0
            VSVersion = v1.1
        }
        PackingDef PositionTexture
        Pass Main
        {
            VSProgram SampleTransform.vsh main vs_1_1
            PSProgram SampleTint.psh main ps_2_0
            VS_ConstantMap
            {
                CM_Defined WorldViewProjTranspose 0 0
            }
            PS_ConstantMap
            {
                CM_Constant Tint 0 1 1.0, 1.0, 1.0, 1.0
            }
            Stage 0 Base
            {
            }
        }
    }
}
)"},
    {"SampleTwoPass", R"(/* A base pass tinted by an attribute and an added glow pass. */
NSFShader SampleTwoPass
{
    "a base pass and an added glow pass"
    Attributes
    {
        Attrib_Color TintColour Artist 0.6, 0.4, 0.2
        Attrib_Float GlowGain Artist 0.5 [0.0 2.0]
    }
    PackingDef PositionTexture
    {
        PDP_Position 0 PDT_Float3 PDTess_Default PDU_Position 0
        PDP_TexCoord0 7 PDT_Float2 PDTess_Default PDU_TexCoord 0
    }
    Implementation Default
    {
        Requirements
        {
            PSVersion = v2.0
            VSVersion = v1.1
            UsesNiRenderState = true
        }
        PackingDef PositionTexture
        VS_ConstantMap
        {
            CM_Defined WorldViewProjTranspose 0 0
        }
        Pass Base
        {
            VSProgram SampleTransform.vsh main vs_1_1
            PSProgram SampleTint.psh main ps_2_0
            PS_ConstantMap
            {
                CM_Attribute TintColour 0 1 0
            }
            RenderStates
            {
                AlphaBlendEnable = false
            }
            Stage 0 Base
            {
                TSS_Texture = NTM_Base
            }
        }
        Pass Glow
        {
            VSProgram SampleTransform.vsh main vs_1_1
            PSProgram SampleGlow.psh main ps_2_0
            PS_ConstantMap
            {
                CM_Constant Glow 1 1 0.25, 0.25, 0.25, 1.0
            }
            RenderStates
            {
                AlphaBlendEnable = true
                SrcBlend = One
                DestBlend = One
            }
            Stage 0 Base
            {
                TSS_Texture = NTM_Base
            }
        }
    }
}
)"},
    {"SamplePacked", R"(NSFShader SamplePacked
{
    "positions, normals, colours and two texture sets in one stream"
    PackingDef PackedLayout
    {
        PD_Stream 0
        PDP_Position 0 PDT_Float3 PDTess_Default PDU_Position 0
        PDP_Normal 3 PDT_Float3 PDTess_Default PDU_Normal 0
        PDP_Color 5 PDT_UByteColor PDTess_Default PDU_Color 0
        PDP_TexCoord0 7 PDT_Float2 PDTess_Default PDU_TexCoord 0
        PDP_TexCoord1 8 PDT_Float2 PDTess_Default PDU_TexCoord 1
    }
    Implementation Default
    {
        PackingDef PackedLayout
        Requirements
        {
            PSVersion = v2.0
            VSVersion = v1.1
        }
        Pass Main
        {
            VSProgram SampleTransform.vsh main vs_1_1
            PSProgram SampleTint.psh main ps_2_0
            VS_ConstantMap
            {
                CM_Defined WorldViewProjTranspose 0 0
            }
            Stage 0 Base
            {
            }
        }
    }
}
)"},
};
} // namespace

namespace NSBSampleShaders
{
// Returns copies as strings, so a caller may change its list without touching the table.
std::vector<std::pair<std::string, std::string>> Texts()
{
    std::vector<std::pair<std::string, std::string>> kTexts;
    for (const auto& kText : kapcTexts)
        kTexts.emplace_back(kText[0], kText[1]);
    return kTexts;
}

// Builds new shaders on each call. Their order is that of the text table, so entry i here and
// entry i of Texts describe the same shader.
std::vector<NiRefPtr<NSBShader>> Make()
{
    return {MakeChoice(), MakeTwoPass(), MakePacked()};
}

// Stops at the first failure and leaves the files already written in place, so a false result can
// mean a partly filled folder.
bool Write(const std::string& kFolder)
{
    std::string kRoot = kFolder;
    // "out" becomes "out/", while an empty name stays empty, since a lone slash would point at the
    // root directory.
    if (!kRoot.empty() && kRoot.back() != '/')
        kRoot += '/';
    if (!os::CreateDirectories(kRoot.c_str()))
        return false;
    for (const auto& kProgram : kapcPrograms)
    {
        const std::string kPath = kRoot + kProgram[0];
        // strlen leaves out the closing zero, so the file holds the text alone.
        if (!os::WriteWholeFile(kPath.c_str(), kProgram[1], std::strlen(kProgram[1])))
            return false;
    }
    for (const NiRefPtr<NSBShader>& spShader : Make())
    {
        // This name comes from SetName and the .NSF name from the text table. They must match for
        // the two forms of a shader to lie side by side.
        const std::string kPath = kRoot + spShader->GetName() + ".NSB";
        if (!spShader->SaveBinary(kPath.c_str(), false))
            return false;
    }
    for (const auto& kText : kapcTexts)
    {
        const std::string kPath = kRoot + kText[0] + ".NSF";
        if (!os::WriteWholeFile(kPath.c_str(), kText[1], std::strlen(kText[1])))
            return false;
    }
    return true;
}
} // namespace NSBSampleShaders
