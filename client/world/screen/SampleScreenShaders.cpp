/*
 * Builds the sample shader set for the glow as text and writes it into a folder: one vertex
 * program, four pixel programs and four shader descriptions that tie them to maps, constants and
 * render states. ShaderText assembles each description from a fixed frame and the parts that
 * differ, SampleScreenShaderFiles pairs the texts with file names, and WriteSampleScreenShaders
 * saves them. Program registers, constant entries and file names refer to one another only as
 * text, so they must be changed together.
 */
#include "client/world/screen/SampleScreenShaders.h"

#include "platform/os/File.h"
#include "platform/os/OsServices.h"

namespace
{
// The m4x4 instruction reads four registers, c0 to c3, and takes one dot product with each. That
// is why the constant map places the transposed matrix at register 0.
constexpr const char* kQuadProgram = "vs_1_1\n"
                                     "dcl_position v0\n"
                                     "dcl_texcoord v1\n"
                                     "m4x4 oPos, v0, c0\n"
                                     "mov oT0, v1\n";

// Map 0 as it is: the bilinear read of the smaller target averages the scene.
constexpr const char* kDownScaleProgram = "ps_2_0\n"
                                          "dcl t0.xy\n"
                                          "dcl_2d s0\n"
                                          "texld r0, t0, s0\n"
                                          "mov oC0, r0\n";

// The mean of map 0 at the point and one shift either side of it (c0: the shift).
constexpr const char* kBlurProgram = "ps_2_0\n"
                                     "def c2, 0.33333334, 0.33333334, 0.33333334, 0.33333334\n"
                                     "dcl t0.xy\n"
                                     "dcl_2d s0\n"
                                     "add r1.xy, t0, c0\n"
                                     "add r2.xy, t0, -c0\n"
                                     "texld r0, t0, s0\n"
                                     "texld r1, r1, s0\n"
                                     "texld r2, r2, s0\n"
                                     "add r0, r0, r1\n"
                                     "add r0, r0, r2\n"
                                     "mul r0, r0, c2\n"
                                     "mov oC0, r0\n";

// The same mean, times the glowness (c1.x).
constexpr const char* kGlownessProgram = "ps_2_0\n"
                                         "def c2, 0.33333334, 0.33333334, 0.33333334, 0.33333334\n"
                                         "dcl t0.xy\n"
                                         "dcl_2d s0\n"
                                         "add r1.xy, t0, c0\n"
                                         "add r2.xy, t0, -c0\n"
                                         "texld r0, t0, s0\n"
                                         "texld r1, r1, s0\n"
                                         "texld r2, r2, s0\n"
                                         "add r0, r0, r1\n"
                                         "add r0, r0, r2\n"
                                         "mul r0, r0, c2\n"
                                         "mul r0, r0, c1.x\n"
                                         "mov oC0, r0\n";

// The scene (map 0) plus the blurred glow (map 1) times the blend factor (c0.x).
constexpr const char* kGlowProgram = "ps_2_0\n"
                                     "dcl t0.xy\n"
                                     "dcl_2d s0\n"
                                     "dcl_2d s1\n"
                                     "texld r0, t0, s0\n"
                                     "texld r1, t0, s1\n"
                                     "mad r0, r1, c0.x, r0\n"
                                     "mov oC0, r0\n";

// Maps are read clamped and filtered, so that a smaller map spreads smoothly over the screen.
std::string Sampler(int iStage)
{
    // Clamping matters at the border: a blur read shifted past 0 or 1 repeats the edge texel,
    // where wrapping would bring in colour from the opposite side of the screen.
    return "            Sampler " + std::to_string(iStage) + " Filtered\n"
           "            {\n"
           "                TSAMP_AddressU = TADDR_Clamp\n"
           "                TSAMP_AddressV = TADDR_Clamp\n"
           "                TSAMP_MagFilter = TEXF_Linear\n"
           "                TSAMP_MinFilter = TEXF_Linear\n"
           "                TSAMP_MipFilter = TEXF_None\n"
           "            }\n";
}

// One screen pass: the quad's positions and map coordinates, no depth, no culling, no blending.
std::string ShaderText(const std::string& kName, const std::string& kProgram, const std::string& kGlobals,
                       const std::string& kConstants, bool bSecondMap)
{
    // The globals and constants are pasted in as they come, so each must consist of whole lines,
    // indented and ended with a line break. The quotes around the first entry belong to the text.
    std::string kText = "// A screen pass of the glow.\n"
                        "NSFShader " + kName + "\n"
                        "{\n"
                        "    \"screen pass\"\n"
                        "    Attributes\n"
                        "    {\n"
                        "        Attrib_Texture SourceMap Hidden 0\n";
    // Slot 1 is where CGlowScreenEffect::LinkTextures puts the blurred texture. The same flag adds
    // the matching stage further down; one without the other would leave the map unnamed or
    // unread.
    if (bSecondMap)
        kText += "        Attrib_Texture GlowMap Hidden 1\n";
    // The versions required here are the ones the glow effect asks of the device before it counts
    // as supported.
    kText += "    }\n"
             "    Global_Attributes\n"
             "    {\n" + kGlobals +
             "    }\n"
             "    PackingDef ScreenQuad\n"
             "    {\n"
             "        PDP_Position 0 PDT_Float3 PDTess_Default PDU_Position 0\n"
             "        PDP_TexCoord0 7 PDT_Float2 PDTess_Default PDU_TexCoord 0\n"
             "    }\n"
             "    Implementation Default\n"
             "    {\n"
             "        Requirements\n"
             "        {\n"
             "            PSVersion = v2.0\n"
             "            VSVersion = v1.1\n"
             "        }\n"
             "        PackingDef ScreenQuad\n"
             "        VS_ConstantMap\n"
             "        {\n"
             "            CM_Defined WorldViewProjTranspose 0 0\n"
             "        }\n"
             "        Pass Main\n"
             "        {\n"
             "            VSProgram ScreenQuad.vsh main vs_1_1\n"
             "            PSProgram " + kProgram + " main ps_2_0\n";
    // With no constants the whole block is left out, as for the down-scale program, which reads
    // none.
    if (!kConstants.empty())
        kText += "            PS_ConstantMap\n"
                 "            {\n" + kConstants +
                 "            }\n";
    // With blending off each pass replaces what its target held. The scene and the glow are added
    // inside the glow's pixel program, which reads both as maps.
    kText += "            RenderStates\n"
             "            {\n"
             "                ZEnable = false\n"
             "                ZWriteEnable = false\n"
             "                CullMode = None\n"
             "                AlphaBlendEnable = false\n"
             "            }\n"
             "            Stage 0 Source\n"
             "            {\n"
             "                TSS_Texture = <SourceMap>\n"
             "            }\n" +
             Sampler(0);
    if (bSecondMap)
        kText += "            Stage 1 Glow\n"
                 "            {\n"
                 "                TSS_Texture = <GlowMap>\n"
                 "            }\n" +
                 Sampler(1);
    kText += "        }\n"
             "    }\n"
             "}\n";
    return kText;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> SampleScreenShaderFiles()
{
    // The first number of a constant entry is the register the program reads: the shift goes to c0
    // and the glowness to c1. Register c2 is taken by the blur programs' own one-third constant,
    // so no entry may use it there.
    const std::string kShift = "        Attrib_Point2 g_ScreenSift Hidden 0.0, 0.0\n";
    const std::string kShiftEntry = "                CM_Global g_ScreenSift 0 1\n";
    // Each description carries the shader name CGlowScreenEffect uses for its filters or quad, and
    // names a pixel program from this same list. The defaults 0.6 and 0.5 repeat the effect's
    // settings. With them, a lone bright value of 0.9 among three blur reads averages to 0.3,
    // becomes 0.18 after the glowness and adds 0.09 to the scene.
    return {
        {"ScreenQuad.vsh", kQuadProgram},
        {"ScreenDownScale.psh", kDownScaleProgram},
        {"ScreenBlur.psh", kBlurProgram},
        {"ScreenGlowness.psh", kGlownessProgram},
        {"ScreenGlow.psh", kGlowProgram},
        {"FxDownScale4x4Filter.NSF", ShaderText("FxDownScale4x4Filter", "ScreenDownScale.psh", kShift, "", false)},
        {"FxBlurringFilter.NSF", ShaderText("FxBlurringFilter", "ScreenBlur.psh", kShift, kShiftEntry, false)},
        {"FxGlownessBlurringFilter.NSF",
         ShaderText("FxGlownessBlurringFilter", "ScreenGlowness.psh",
                    kShift + "        Attrib_Float g_fGlowness Hidden 0.6\n",
                    kShiftEntry + "                CM_Global g_fGlowness 1 1\n", false)},
        {"FxGlowScreenEffect.NSF",
         ShaderText("FxGlowScreenEffect", "ScreenGlow.psh", "        Attrib_Float g_fBlendFactor Hidden 0.5\n",
                    "                CM_Global g_fBlendFactor 0 1\n", true)},
    };
}

bool WriteSampleScreenShaders(const std::string& kFolder)
{
    const std::string kRoot = os::WithTrailingSeparator(kFolder);
    // The folder has to exist before the first file is written.
    if (!os::CreateDirectories(kRoot.c_str()))
        return false;
    for (const auto& [kName, kText] : SampleScreenShaderFiles())
    {
        const std::string kPath = kRoot + kName;
        // Stops at the first file that fails; those written before it stay, so false can mean a
        // partly filled folder.
        if (!os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size()))
            return false;
    }
    return true;
}
