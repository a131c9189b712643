// The effect files' outer syntax: parameters with their shapes, semantics, annotations and values,
// techniques and passes with states and compiled shaders, and the errors of broken texts.
#include "platform/gfx/shaders/EffectFileSyntax.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3d9;

namespace
{
// The length comes from strlen, so the text must end in a NUL and can't hold one inside. The fixed
// name "t.fx" is the prefix that the expected error texts start with.
bool ParseText(const char* pcText, EffectFileSyntax& rkSyntax, std::string& rkError)
{
    return ParseEffectSyntax(pcText, std::strlen(pcText), "t.fx", rkSyntax, rkError);
}

constexpr const char* kSampleEffect = R"(// two techniques over one parameter set
#define UNUSED 1
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Tint : ATTRIBUTE < string UIWidget = "Color"; float UIMin = -1.5; bool hidden = false; > = {1, 0.5, 0, 1};
float Speed = 2.0f;
float3 LightPos : Position < string Object = "PointLight"; >;
float4 Palette[3] : GLOBAL;
static float kHalf = 0.5;
texture BaseTex < string NTM = "base"; >;
sampler2D BaseSampler = sampler_state { Texture = <BaseTex>; MinFilter = Linear; AddressU[0] = Wrap; };
struct VsOut { float4 pos : POSITION; };
VsOut MainVS(float4 p : POSITION, uniform float scale) { VsOut o; o.pos = mul(p, WorldViewProj) * scale; return o; }
float4 MainPS() : COLOR { return Tint; }
/* block
   comment */
technique Fancy < string shadername = "Glow"; int implementation = 1; bool SoftwareVPFallback = true; >
{
    pass P0 { VertexShader = compile vs_2_0 MainVS(1.0); PixelShader = compile ps_2_0 MainPS(); ZEnable = false; }
    pass { AlphaBlendEnable = TRUE; SrcBlend = SrcAlpha; }
}
technique Plain { pass { PixelShader = null; } }
)";

TEST(EffectFileSyntaxTest, SampleFileGivesParametersTechniquesAndPasses)
{
    EffectFileSyntax kSyntax;
    std::string kError;
    ASSERT_TRUE(ParseText(kSampleEffect, kSyntax, kError)) << kError;

    // Static globals and functions are not parameters.
    ASSERT_EQ(kSyntax.kParameters.size(), 7u);
    // The expected parameters in the order the text declares them, since they are compared by
    // index. A scalar is 1 x 1, a float3 is one row of three columns, and uiElements is 0 for a
    // parameter that isn't an array, against 3 for Palette[3].
    struct Shape
    {
        const char* pcName;
        const char* pcType;
        uint32_t uiRows, uiColumns, uiElements;
        bool bMatrix;
        const char* pcSemantic;
    };
    const Shape akShapes[] = {
        {"WorldViewProj", "float", 4, 4, 0, true, "WORLDVIEWPROJECTION"},
        {"Tint", "float", 1, 4, 0, false, "ATTRIBUTE"},
        {"Speed", "float", 1, 1, 0, false, ""},
        {"LightPos", "float", 1, 3, 0, false, "Position"},
        {"Palette", "float", 1, 4, 3, false, "GLOBAL"},
        {"BaseTex", "texture", 1, 1, 0, false, ""},
        {"BaseSampler", "sampler2D", 1, 1, 0, false, ""},
    };
    for (size_t i = 0; i < std::size(akShapes); ++i)
    {
        // The size was asserted as 7 above, which ends the test on a mismatch, so this index stays
        // in range.
        const EffectParameterSyntax& kParameter = kSyntax.kParameters[i];
        SCOPED_TRACE(akShapes[i].pcName);
        EXPECT_EQ(kParameter.kName, akShapes[i].pcName);
        EXPECT_EQ(kParameter.kType, akShapes[i].pcType);
        EXPECT_EQ(kParameter.uiRows, akShapes[i].uiRows);
        EXPECT_EQ(kParameter.uiColumns, akShapes[i].uiColumns);
        EXPECT_EQ(kParameter.uiElements, akShapes[i].uiElements);
        EXPECT_EQ(kParameter.bMatrix, akShapes[i].bMatrix);
        EXPECT_EQ(kParameter.kSemantic, akShapes[i].pcSemantic);
    }
    const EffectParameterSyntax& kTint = kSyntax.kParameters[1];
    ASSERT_EQ(kTint.kAnnotations.size(), 3u);
    EXPECT_EQ(kTint.kAnnotations[0].kName, "UIWidget");
    EXPECT_EQ(kTint.kAnnotations[0].kString, "Color");
    // The minus sign belongs to the number, and the bool after it arrives as a number as well:
    // false as 0.0 here, while string annotations are read from kString.
    EXPECT_EQ(kTint.kAnnotations[1].kNumbers, std::vector<float>({-1.5f}));
    EXPECT_EQ(kTint.kAnnotations[2].kNumbers, std::vector<float>({0.0f}));
    EXPECT_EQ(kTint.kValues, std::vector<float>({1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(kSyntax.kParameters[2].kValues, std::vector<float>({2.0f}));
    EXPECT_EQ(kSyntax.kParameters[2].uiLine, 5u);
    const auto& kSampler = kSyntax.kParameters[6].kSamplerStates;
    ASSERT_EQ(kSampler.size(), 3u);
    // Sampler states stay raw text: the value keeps its angle brackets, and the index in
    // AddressU[0] remains part of the state's name.
    EXPECT_EQ(kSampler[0], std::make_pair(std::string("Texture"), std::string("<BaseTex>")));
    EXPECT_EQ(kSampler[2].first, "AddressU[0]");

    ASSERT_EQ(kSyntax.kTechniques.size(), 2u);
    const EffectTechniqueSyntax& kFancy = kSyntax.kTechniques[0];
    EXPECT_EQ(kFancy.kName, "Fancy");
    ASSERT_EQ(kFancy.kAnnotations.size(), 3u);
    EXPECT_EQ(kFancy.kAnnotations[0].kString, "Glow");
    EXPECT_EQ(kFancy.kAnnotations[1].kNumbers, std::vector<float>({1.0f}));
    ASSERT_EQ(kFancy.kPasses.size(), 2u);
    const EffectPassSyntax& kFirst = kFancy.kPasses[0];
    EXPECT_EQ(kFirst.kName, "P0");
    EXPECT_EQ(kFirst.kVertexShader.kProfile, "vs_2_0");
    EXPECT_EQ(kFirst.kVertexShader.kFunction, "MainVS");
    // Shader arguments are kept as text, "1.0" and not a float, in contrast to the parameter
    // values checked above.
    EXPECT_EQ(kFirst.kVertexShader.kArguments, std::vector<std::string>({"1.0"}));
    EXPECT_EQ(kFirst.kPixelShader.kProfile, "ps_2_0");
    EXPECT_TRUE(kFirst.kPixelShader.kArguments.empty());
    // P0 has three assignments, but the two compile ones went to kVertexShader and kPixelShader,
    // which leaves ZEnable as the single state.
    ASSERT_EQ(kFirst.kStates.size(), 1u);
    EXPECT_EQ(kFirst.kStates[0], std::make_pair(std::string("ZEnable"), std::string("false")));
    EXPECT_TRUE(kFancy.kPasses[1].kVertexShader.kProfile.empty());
    EXPECT_EQ(kFancy.kPasses[1].kStates.size(), 2u);
    // A pass that sets no shader function keeps the assignment as a state.
    const EffectPassSyntax& kPlain = kSyntax.kTechniques[1].kPasses.at(0);
    EXPECT_TRUE(kPlain.kPixelShader.kProfile.empty());
    ASSERT_EQ(kPlain.kStates.size(), 1u);
    EXPECT_EQ(kPlain.kStates[0].second, "null");
}

TEST(EffectFileSyntaxTest, BrokenTextsGiveTheLineAndNoPartialResult)
{
    struct Case
    {
        const char* pcText;
        const char* pcError;
    };
    const Case akCases[] = {
        {"float a\n= 1", "t.fx(2): error: ';' expected at the end of the file"},
        {"float a;\n/* open", "t.fx(2): error: comment not closed"},
        {"string s = \"open\n;", "t.fx(1): error: string not closed"},
        {"technique T { pass { ZEnable = true; }", "t.fx(1): error: '}' expected at the end of the file"},
        {"technique T {\n fish { } }", "t.fx(2): error: 'pass' expected before 'fish'"},
        {"float a[0];", "t.fx(1): error: array size expected before '0'"},
        {"float a < string n = \"x\" >;", "t.fx(1): error: ';' expected before '>'"},
        {"technique T { pass { VertexShader = compile vs_2_0 F(; } }", "t.fx(1): error: ')' expected before ';'"},
        {"float4 F() { return 1; ", "t.fx(1): error: '}' expected at the end of the file"},
        {"float a = 1e;", "t.fx(1): error: bad number '1e'"},
        {"= 3;", "t.fx(1): error: declaration expected before '='"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcText);
        EffectFileSyntax kSyntax;
        // Two parameters are put in beforehand, so the empty checks below prove that a failed
        // parse clears what the result held and doesn't just leave it alone.
        kSyntax.kParameters.resize(2);
        std::string kError;
        EXPECT_FALSE(ParseText(kCase.pcText, kSyntax, kError));
        EXPECT_EQ(kError, kCase.pcError);
        EXPECT_TRUE(kSyntax.kParameters.empty());
        EXPECT_TRUE(kSyntax.kTechniques.empty());
    }
}

TEST(EffectFileSyntaxTest, SizeAndNestingAreBounded)
{
    EffectFileSyntax kSyntax;
    std::string kError;
    const std::string kHuge(kEffectMaxSourceBytes + 1, ' ');
    EXPECT_FALSE(ParseEffectSyntax(kHuge.data(), kHuge.size(), "t.fx", kSyntax, kError));
    EXPECT_EQ(kError, "t.fx(0): error: file too large");

    std::string kDeep = "float4 F() ";
    // The loop runs to kEffectMaxNesting inclusive, which opens one brace more than allowed. The
    // braces are also left open, so the expected text shows that the depth is reported before the
    // missing '}'.
    for (uint32_t i = 0; i <= kEffectMaxNesting; ++i)
        kDeep += "{";
    EXPECT_FALSE(ParseText(kDeep.c_str(), kSyntax, kError));
    EXPECT_EQ(kError, "t.fx(1): error: nested too deeply");

    std::string kMany;
    // Again one more than the limit, by the inclusive bound. The check then searches for a part of
    // the message, because the line it names depends on kEffectMaxItems.
    for (size_t i = 0; i <= kEffectMaxItems; ++i)
        kMany += "float p" + std::to_string(i) + ";\n";
    EXPECT_FALSE(ParseText(kMany.c_str(), kSyntax, kError));
    EXPECT_NE(kError.find("too many parameters"), std::string::npos);

    // A text with no declarations at all is a valid, empty effect.
    EXPECT_TRUE(ParseEffectSyntax(nullptr, 0, "t.fx", kSyntax, kError));
    // kSyntax went through three refused parses before this one, so this also shows that nothing
    // of them is carried over.
    EXPECT_TRUE(kSyntax.kParameters.empty());
}
} // namespace
