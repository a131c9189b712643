// The shader assembler and the code reader: tokens of the published layout, line-numbered errors,
// and refusals of code that is cut, unbalanced or not carried out.
#include "platform/gfx/shaders/ShaderAssembler.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace d3d9;

namespace shader_asm_test
{
// Feeds shader text to the assembler and token words to the translator, and compares the resulting
// tokens, error texts and shader description. This helper hands over a string with its length and
// an optional source name, which stands in for "memory" at the start of an error. Most tests walk
// a table of cases; the last one chains both stages, translating the words that the assembler has
// just written.
bool Assemble(const std::string& str, std::vector<uint32_t>& rkTokens, std::string& rstrErrors,
              const char* pcSource = nullptr)
{
    return AssembleShader(str.data(), str.size(), pcSource, rkTokens, rstrErrors);
}
} // namespace shader_asm_test

using namespace shader_asm_test;

TEST(ShaderAssemblerTest, WritesRelativeAddressingModifiersAndMasksAsThePublishedLayout)
{
    struct Case
    {
        const char* pcName;
        const char* pcText;
        std::vector<uint32_t> kTokens;
    };
    // Each row opens with the version word, 0xFFFE for vertex and 0xFFFF for pixel shaders above
    // the version number, and closes with 0x0000FFFF. From 2.0 on, an instruction word also holds
    // the number of words that follow it: the relative mov is 0x03000001 in vs_2_0, for
    // destination, source and address register, but plain 0x00000001 in vs_1_1. In 0x0206002D the
    // 2 is that length and the 6 is the "le" comparison.
    const Case akCases[] = {
        // 1.1: a relative constant is one word (a0.x implied).
        {"vs_1_1 relative", "vs_1_1\ndcl_position v0\nmov a0.x, v0.x\nmov oPos, c[a0.x+2]\n",
         {0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000001, 0xB0010000, 0x90000000, 0x00000001, 0xC00F0000,
          0xA0E42002, 0x0000FFFF}},
        // 2.0: lengths in the instruction words, the address register word after the source.
        {"vs_2_0 relative", "vs_2_0\ndcl_position v0\nmova a0.x, v0.x\nmov oPos, c[2 + a0.x]\n",
         {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000, 0x0200002E, 0xB0010000, 0x90000000, 0x03000001, 0xC00F0000,
          0xA0E42002, 0xB0000000, 0x0000FFFF}},
        // Saturate, negated sign-scaled source with a replicated swizzle, a two-letter swizzle.
        {"ps_1_4 modifiers", "ps.1.4\ntexld r0, t0\nmov_sat r0, -r0_bx2.x\nmul r1.rg, r0.xy, c0\n",
         {0xFFFF0104, 0x00000042, 0x800F0000, 0xB0E40000, 0x00000001, 0x801F0000, 0x85000000, 0x00000005, 0x80030001,
          0x80540000, 0xA0E40000, 0x0000FFFF}},
        // Definitions carry their values; defb takes true and false.
        {"definitions", "ps_3_0\ndef c1, 1.5, -2, 0, 1e1\ndefi i2, 3, -1, 0, 7\ndefb b0, true\n",
         {0xFFFF0300, 0x05000051, 0xA00F0001, 0x3FC00000, 0xC0000000, 0x00000000, 0x41200000, 0x05000030,
          0xF00F0002, 0x00000003, 0xFFFFFFFF, 0x00000000, 0x00000007, 0x0200002F, 0xE00F0800, 0x00000001,
          0x0000FFFF}},
        // Comparisons of if and break travel in the control bits.
        {"comparisons", "ps_2_x\nrep i0\nbreak_le r0.x, c0.x\nendrep\n",
         {0xFFFF0201, 0x01000026, 0xF0E40000, 0x0206002D, 0x80000000, 0xA0000000, 0x00000027, 0x0000FFFF}},
    };
    for (const Case& kCase : akCases)
    {
        // Adds the case's name to a failure message, as the rows share the same checks.
        SCOPED_TRACE(kCase.pcName);
        std::vector<uint32_t> kTokens;
        std::string strErrors;
        // A failed ASSERT leaves the whole test, so the rows after it are not run.
        ASSERT_TRUE(Assemble(kCase.pcText, kTokens, strErrors)) << strErrors;
        EXPECT_EQ(kTokens, kCase.kTokens);
        // The reader has to arrive at the same length, version and end words included. For the 1.x
        // rows it cannot rely on lengths in the instruction words.
        EXPECT_EQ(ShaderTokenLength(kTokens.data(), kTokens.size()), kTokens.size());
    }
}

TEST(ShaderAssemblerTest, ErrorsNameTheLineAndStopAssembly)
{
    struct Case
    {
        const char* pcText;
        const char* pcSource;
        const char* pcError;
    };
    const Case akCases[] = {
        {"vs_1_1\nmov r0, v0\nfoo r0\n", nullptr, "memory(3): error: unknown instruction 'foo'\n"},
        {"mov r0, r1\n", "a.vsh", "a.vsh(1): error: expected a version line (vs_x_y or ps_x_y), found 'mov r0, r1'\n"},
        {"ps_2_0\r\nadd r0, r1\r\n", "b.psh", "b.psh(2): error: 'add' takes 3 operand(s), found 2\n"},
        {"vs_2_0\nmov r32, v0\n", nullptr, "memory(2): error: register index out of range in 'r32'\n"},
        // Comments (of every kind) keep the line count.
        {"vs_1_1 // x\n; c\n/* a\n b */ mov r0, v0\nmov r0, q0\n", nullptr, "memory(5): error: invalid register 'q0'\n"},
        {"ps_2_0\nmul_x2 r0, r0, r0\n", nullptr, "memory(2): error: result shift 'mul_x2' needs ps_1_x\n"},
        {"vs_3_0\nmov r0.xx, v0\n", nullptr, "memory(2): error: invalid write mask in 'r0.xx'\n"},
        {"ps_1_1\ndef c0, 1, 2, x, 4\n", nullptr, "memory(2): error: invalid number 'x'\n"},
        {"ps_1_1\ntex t0\n/* open\n", nullptr, "memory(3): error: unterminated comment\n"},
        {"vs_4_0\n", nullptr, "memory(1): error: expected a version line (vs_x_y or ps_x_y), found 'vs_4_0'\n"},
        {"", nullptr, "memory(1): error: missing version line (vs_x_y or ps_x_y)\n"},
        // 1.x code has no instruction lengths: only 1.x instructions can be read back (fuzz finding).
        {"vs_1_1\nendloop\n", nullptr, "memory(2): error: 'endloop' is not an instruction of vs_1_1\n"},
        {"ps_1_4\ndefi i0, 1, 2, 3, 4\n", nullptr, "memory(2): error: 'defi' needs shader model 2.0 or later\n"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcText);
        // Filled beforehand, so the check for an empty list below proves that a failed assembly
        // clears what the caller passed in.
        std::vector<uint32_t> kTokens{1, 2, 3};
        std::string strErrors;
        EXPECT_FALSE(Assemble(kCase.pcText, kTokens, strErrors, kCase.pcSource));
        // Compares the entire text, so a second message after the first error would fail the case.
        EXPECT_EQ(strErrors, kCase.pcError);
        EXPECT_TRUE(kTokens.empty());
    }
}

TEST(ShaderAssemblerTest, TextIsReadOnlyWithinItsLength)
{
    // The length ends the text even without a terminator; a terminator ends it earlier.
    const char acText[] = "ps_2_0\nmov oC0, c0\nBROKEN";
    std::vector<uint32_t> kTokens;
    std::string strErrors;
    // The length covers the first two lines only. Reading further would meet BROKEN, which is no
    // instruction, and the assembly would fail.
    EXPECT_TRUE(AssembleShader(acText, std::strlen("ps_2_0\nmov oC0, c0\n"), nullptr, kTokens, strErrors)) << strErrors;
    const char acTerminated[] = "ps_2_0\nmov oC0, c0\n\0BROKEN";
    // Subtracting 1 leaves out just the literal's own terminator, so the given length still takes
    // in BROKEN. Only the zero embedded before it can end the text in time.
    EXPECT_TRUE(AssembleShader(acTerminated, sizeof(acTerminated) - 1, nullptr, kTokens, strErrors)) << strErrors;
}

TEST(ShaderTranslatorTest, RefusesCutUnbalancedAndUnsupportedCode)
{
    struct Case
    {
        const char* pcName;
        std::vector<uint32_t> kTokens;
        const char* pcError;
    };
    // The number in the first message is a word position counted from 0: four words occupy 0 to 3,
    // so the end token is missed at 4. The next two rows declare more words than are left: the
    // instruction asks for 3 and the comment for 5, with 2 remaining in each.
    const Case akCases[] = {
        {"no end token", {0xFFFF0200, 0x02000001, 0x800F0800, 0xA0E40000}, "Missing end token at token 4"},
        {"instruction past the end", {0xFFFF0200, 0x03000001, 0x800F0800, 0xA0E40000}, "Instruction past the end"},
        {"comment past the end", {0xFFFE0200, 0x0005FFFE, 0x1, 0x0000FFFF}, "Comment block past the end"},
        {"unknown version", {0xFFFE0400, 0x0000FFFF}, "Unsupported shader version vs_4_0"},
        {"not a shader", {0x12345678, 0x0000FFFF}, "Invalid shader version token"},
        {"open if", {0xFFFF0201, 0x01000028, 0xE0E40800, 0x0000FFFF}, "Unclosed flow-control block"},
        {"parameter word for an instruction", {0xFFFF0200, 0x800F0000, 0x0000FFFF}, "Parameter word"},
        {"endif without if", {0xFFFF0200, 0x0000002B, 0x0000FFFF}, "Unbalanced end of block"},
        {"unclosed rep", {0xFFFF0201, 0x01000026, 0xF0E40000, 0x0000FFFF}, "Unclosed flow-control block"},
        {"predicated", {0xFFFF0201, 0x12000001, 0x800F0800, 0xA0E40000, 0x0000FFFF}, "Unsupported predicated"},
        {"relative destination", {0xFFFE0300, 0x02000001, 0x800F2000, 0xA0E40000, 0x0000FFFF},
         "Unsupported relative destination"},
        {"sampler not declared", {0xFFFF0200, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x0000FFFF},
         "Sampler s0 read without a declaration"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        TranslatedShader kShader;
        // Put there to show that a refused translation empties the source, so a caller cannot go
        // on using the text of an earlier shader.
        kShader.strSource = "stale";
        std::string strError;
        EXPECT_FALSE(TranslateShader(kCase.kTokens.data(), kCase.kTokens.size(), kShader, strError));
        // Looks for a part of the message only, as the translator may add details such as the
        // token position.
        EXPECT_NE(strError.find(kCase.pcError), std::string::npos) << strError;
        EXPECT_TRUE(kShader.strSource.empty());
    }
}

TEST(ShaderTranslatorTest, RecordsInputsDefinitionsAndTheConstantFileItReads)
{
    std::vector<uint32_t> kTokens;
    std::string strErrors;
    // The declarations are deliberately out of register order (v2, v5, v0), and c7 gets its value
    // from a definition in the shader itself.
    ASSERT_TRUE(Assemble("vs_2_0\ndef c7, 1, 2, 3, 4\ndcl_normal v2\ndcl_texcoord3 v5\ndcl_position v0\n"
                         "mov oPos, v0\nadd oT0, v2, c7\nmov oT1, v5\n",
                         kTokens, strErrors))
        << strErrors;
    TranslatedShader kShader;
    std::string strError;
    ASSERT_TRUE(TranslateShader(kTokens.data(), kTokens.size(), kShader, strError)) << strError;
    ASSERT_EQ(kShader.kInputs.size(), 3u);
    // Inputs keep the order of declaration, not of register: the normal in v2 comes first (usage
    // 3), then texcoord3 in v5 (usage 5, index 3).
    EXPECT_EQ(kShader.kInputs[0].ucUsage, 3);
    EXPECT_EQ(kShader.kInputs[0].uiRegister, 2u);
    EXPECT_EQ(kShader.kInputs[1].ucUsage, 5);
    EXPECT_EQ(kShader.kInputs[1].ucUsageIndex, 3);
    // The count is the highest constant read plus one, 7 + 1 = 8, even though only c7 is used and
    // its value comes from the shader.
    EXPECT_EQ(kShader.uiFloatConstants, 8u);
    ASSERT_EQ(kShader.kFloatDefs.size(), 1u);
    EXPECT_EQ(kShader.kFloatDefs[0].uiRegister, 7u);
    EXPECT_EQ(kShader.kFloatDefs[0].afValue[3], 4.0f);

    // A relative read makes the whole file readable.
    ASSERT_TRUE(Assemble("vs_1_1\ndcl_position v0\nmov a0.x, v0.x\nmov oPos, c[a0.x + 3]\n", kTokens, strErrors));
    ASSERT_TRUE(TranslateShader(kTokens.data(), kTokens.size(), kShader, strError)) << strError;
    // The value of a0.x is known only when the shader runs, so the offset 3 sets no upper limit
    // and the count has to cover the full file.
    EXPECT_EQ(kShader.uiFloatConstants, kShaderVertexFloatConstants);
}
