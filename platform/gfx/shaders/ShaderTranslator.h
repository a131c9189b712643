#pragma once
// ShaderTranslator: Direct3D 9 shader code (the token stream of vs_1_1 to vs_3_0 and ps_1_1 to
// ps_3_0) turned into the body of a GLSL 1.30 shader for the OpenGL device's compatibility
// profile. The code is outside input: it is read through a bounded token reader, every register
// number is checked against the limits of its register file, and anything the translator does not
// carry out (an instruction, a register kind, a modifier) fails with a text naming it and its
// token offset, never with a shader that computes something else.
//
// Registers become GLSL names: temporaries r<n>, float constants dx_vc[n] / dx_pc[n] (vertex and
// pixel stage), integer constants dx_vi[n] / dx_pi[n], boolean constants dx_vb[n] / dx_pb[n],
// vertex inputs dx_in<n> (bound by usage and index), samplers dx_s<n> (texture unit n). The
// vertex shader's outputs go to the built-in varyings (position, colours, texture coordinates,
// fog, point size) and, for other vs_3_0 semantics, to generic varyings; the pixel shader reads
// them the same way, so either one links with the other or with the fixed-function stage.
// Pure computation; any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
struct TranslatedShader
{
    bool bPixel = false;
    uint32_t uiMajor = 0;
    uint32_t uiMinor = 0;
    // The whole GLSL source (version line, declarations and main). The viewport adjustment the
    // device gives a vertex shader is the uniform dx_vfix (x, y: offsets per unit of w; z 1 turns
    // the image over, 0 leaves it); a pixel shader reading its position gets the target height in
    // dx_pfix.x.
    std::string strSource;

    // A vertex input: the attribute of that name (dx_in<register> for translated code) takes
    // the declaration's element of this usage and usage index.
    struct Input
    {
        uint8_t ucUsage = 0;
        uint8_t ucUsageIndex = 0;
        uint32_t uiRegister = 0;
        std::string strName;
    };
    std::vector<Input> kInputs;

    // Registers the shader defines itself; they replace the device's values of those registers.
    struct FloatDef
    {
        uint32_t uiRegister = 0;
        std::array<float, 4> afValue{};
    };
    struct IntDef
    {
        uint32_t uiRegister = 0;
        std::array<int32_t, 4> aiValue{};
    };
    struct BoolDef
    {
        uint32_t uiRegister = 0;
        int32_t iValue = 0;
    };
    std::vector<FloatDef> kFloatDefs;
    std::vector<IntDef> kIntDefs;
    std::vector<BoolDef> kBoolDefs;

    // Sizes of the constant arrays the source declares (0: not declared).
    uint32_t uiFloatConstants = 0;
    uint32_t uiIntConstants = 0;
    uint32_t uiBoolConstants = 0;
    // Bit n: sampler n is read.
    uint32_t uiSamplerMask = 0;
    // The sampler uniforms and the texture unit (sampler register) each reads.
    struct SamplerUniform
    {
        std::string strName;
        uint32_t uiUnit = 0;
    };
    std::vector<SamplerUniform> kSamplerUniforms;
    // Generic varyings (vs_3_0 / ps_3_0 semantics other than colour and texture coordinate) the
    // shader writes (vertex) or reads (pixel), as GLSL names.
    std::vector<std::string> kGenericVaryings;
};

// Register limits of the device; constants past them fail translation.
constexpr uint32_t kShaderVertexFloatConstants = 256;
constexpr uint32_t kShaderPixelFloatConstants = 224;
constexpr uint32_t kShaderIntConstants = 16;
constexpr uint32_t kShaderBoolConstants = 16;
constexpr uint32_t kShaderSamplers = 16;
constexpr uint32_t kShaderTemporaries = 32;

// Translates the tokens (uiTokenCount 32-bit words, read no further). True with rkOut filled, or
// false with a message in rstrError ("<what> at token <offset>").
bool TranslateShader(const uint32_t* puiTokens, size_t uiTokenCount, TranslatedShader& rkOut,
                     std::string& rstrError);

// The parameter words an instruction of a 1.x shader has (their instruction words carry no
// length), or -1 for an opcode 1.x shaders do not have.
int ShaderVersion1ParameterCount(uint32_t uiOpcode, bool bPixel, uint32_t uiMinor);

// The number of tokens up to and including the end token, or 0 when none lies within the count.
size_t ShaderTokenLength(const uint32_t* puiTokens, size_t uiTokenCount);

// The payload words of the first comment block of the code whose first word is the four-character
// code, or empty. Used for the blocks the HLSL compiler embeds (constant table, GLSL text).
std::vector<uint32_t> FindShaderComment(const uint32_t* puiTokens, size_t uiTokenCount, uint32_t uiFourCC);
} // namespace d3d9
