#pragma once
// The outer syntax of effect files: parameters (type, name, array size, semantic, annotations,
// initial values, sampler states), techniques with their annotations and passes, and each pass's
// state assignments and "compile <profile> <function>(<arguments>)" shader assignments. Function
// bodies and structures are skipped here (their text stays in the source and goes to the HLSL
// compiler whole). The text is outside input: its size, nesting, counts and lengths are bounded
// and a text that breaks the syntax gives a line-numbered error instead of a partial result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d9
{
struct EffectAnnotationSyntax
{
    std::string kType;   // "string", "bool", "int", "float", "float4", ...
    std::string kName;
    std::string kString; // a quoted value, without its quotes
    std::vector<float> kNumbers; // numeric or bool values (true 1, false 0)
};

struct EffectParameterSyntax
{
    std::string kType;     // the base type word: "float", "bool", "int", "texture", "sampler2D", ...
    uint32_t uiRows = 1;
    uint32_t uiColumns = 1;
    bool bMatrix = false;  // declared NxM
    bool bRowMajor = false; // declared row_major (stored by rows)
    uint32_t uiElements = 0; // array size, 0 when not an array
    std::string kName;
    std::string kSemantic;
    std::vector<EffectAnnotationSyntax> kAnnotations;
    std::vector<float> kValues;           // numeric initial values in order
    std::string kString;                  // a quoted initial value
    std::vector<std::pair<std::string, std::string>> kSamplerStates; // name, value text
    uint32_t uiLine = 0;
};

struct EffectShaderAssignment
{
    std::string kProfile;  // "vs_2_0", "ps_2_0", ...; empty when the pass sets none
    std::string kFunction;
    std::vector<std::string> kArguments; // argument texts as written
};

struct EffectPassSyntax
{
    std::string kName;
    std::vector<EffectAnnotationSyntax> kAnnotations;
    std::vector<std::pair<std::string, std::string>> kStates; // state name (index kept), value text
    EffectShaderAssignment kVertexShader;
    EffectShaderAssignment kPixelShader;
};

struct EffectTechniqueSyntax
{
    std::string kName;
    std::vector<EffectAnnotationSyntax> kAnnotations;
    std::vector<EffectPassSyntax> kPasses;
};

struct EffectFileSyntax
{
    std::vector<EffectParameterSyntax> kParameters;
    std::vector<EffectTechniqueSyntax> kTechniques;
};

// Bounds of one file.
constexpr size_t kEffectMaxSourceBytes = 1u << 20;
constexpr size_t kEffectMaxItems = 1024; // parameters, techniques, passes per technique, annotations, states
constexpr size_t kEffectMaxValues = 1024; // numbers in one initial value
constexpr uint32_t kEffectMaxNesting = 64;
constexpr size_t kEffectMaxWord = 256;

// True with the syntax; false with rstrError as "<source>(<line>): error: <what>".
bool ParseEffectSyntax(const char* pcText, size_t uiLength, const char* pcSourceName, EffectFileSyntax& rkSyntax,
                       std::string& rstrError);
} // namespace d3d9
