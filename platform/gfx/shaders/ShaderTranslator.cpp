// Direct3D 9 shader tokens to GLSL 1.30. The layout of the tokens (version word, instruction
// words with their parameter words, comment blocks, end word) is the published one; each
// instruction becomes one or a few GLSL statements on vec4 values, written through the
// destination's mask, result modifier and (ps_1_x) shift.
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace d3d9
{
namespace shader_translate
{
// Register kinds of parameter words.
enum RegisterType : uint32_t
{
    // The enumerator values are the raw five-bit numbers that TypeOf rebuilds from a parameter
    // word, so they must keep matching the token format and cannot be renumbered.
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    // One number serves both stages: in a vertex shader it is the address register a0, in a pixel
    // shader a texture register t<n>. Code that tests for this kind therefore also has to look at
    // m_bPixel.
    kAddrOrTexture = 3,
    // The register number selects the output: 0 is position, 1 is fog and 2 is point size, as
    // DestName maps them.
    kRastOut = 4,
    kAttrOut = 5,
    kOutput = 6, // texture-coordinate output before vs_3_0
    kConstInt = 7,
    kColorOut = 8,
    kDepthOut = 9,
    kSampler = 10,
    // The register number has 11 bits and reaches 2047, so higher float constants use further
    // kinds. ConstIndex turns each back into a flat index, for example kConst2 with number 3
    // becomes 2051.
    kConst2 = 11,
    kConst3 = 12,
    kConst4 = 13,
    kConstBool = 14,
    kLoop = 15,
    kTempFloat16 = 16,
    kMiscType = 17,
    kLabel = 18,
    kPredicate = 19,
};

// Values are the low 16 bits of an instruction word. Run compares and dispatches on them directly,
// so the numbers are fixed by the token format.
enum Opcode : uint32_t
{
    kNop = 0, kMov = 1, kAdd = 2, kSub = 3, kMad = 4, kMul = 5, kRcp = 6, kRsq = 7, kDp3 = 8, kDp4 = 9,
    kMin = 10, kMax = 11, kSlt = 12, kSge = 13, kExp = 14, kLog = 15, kLit = 16, kDst = 17, kLrp = 18,
    kFrc = 19, kM4x4 = 20, kM4x3 = 21, kM3x4 = 22, kM3x3 = 23, kM3x2 = 24, kCall = 25, kCallNz = 26,
    kLoopOp = 27, kRet = 28, kEndLoop = 29, kLabelOp = 30, kDcl = 31, kPow = 32, kCrs = 33, kSgn = 34,
    kAbs = 35, kNrm = 36, kSinCos = 37, kRep = 38, kEndRep = 39, kIf = 40, kIfc = 41, kElse = 42,
    kEndIf = 43, kBreak = 44, kBreakC = 45, kMova = 46, kDefB = 47, kDefI = 48,
    kTexCoord = 64, kTexKill = 65, kTex = 66, kTexBem = 67, kTexBemL = 68, kTexReg2Ar = 69,
    kTexReg2Gb = 70, kTexM3x2Pad = 71, kTexM3x2Tex = 72, kTexM3x3Pad = 73, kTexM3x3Tex = 74,
    kTexM3x3Spec = 76, kTexM3x3VSpec = 77, kExpP = 78, kLogP = 79, kCnd = 80, kDef = 81,
    kTexReg2Rgb = 82, kTexDp3Tex = 83, kTexM3x2Depth = 84, kTexDp3 = 85, kTexM3x3 = 86, kTexDepth = 87,
    kCmp = 88, kBem = 89, kDp2Add = 90, kDsx = 91, kDsy = 92, kTexLdd = 93, kSetP = 94, kTexLdl = 95,
    kBreakP = 96, kPhase = 0xFFFD, kComment = 0xFFFE, kEnd = 0xFFFF,
};

// The end word is compared as a whole 32-bit value, not through the opcode field, so a word with
// opcode 0xFFFF and other bits set does not end the shader.
constexpr uint32_t kEndToken = 0x0000FFFFu;

// Returns a name just for the instructions the translator refuses, and null for the rest.
// ReadInstruction uses a non-null result as the refusal itself, so adding a case here switches
// that instruction off, and supporting one means removing its case as well as writing its
// translation.
const char* OpcodeName(uint32_t uiOpcode)
{
    switch (uiOpcode)
    {
    case kCall: return "call";
    case kCallNz: return "callnz";
    case kRet: return "ret";
    case kLabelOp: return "label";
    case kTexBem: return "texbem";
    case kTexBemL: return "texbeml";
    case kTexReg2Ar: return "texreg2ar";
    case kTexReg2Gb: return "texreg2gb";
    case kTexM3x2Pad: return "texm3x2pad";
    case kTexM3x2Tex: return "texm3x2tex";
    case kTexM3x3Pad: return "texm3x3pad";
    case kTexM3x3Tex: return "texm3x3tex";
    case kTexM3x3Spec: return "texm3x3spec";
    case kTexM3x3VSpec: return "texm3x3vspec";
    case kTexReg2Rgb: return "texreg2rgb";
    case kTexDp3Tex: return "texdp3tex";
    case kTexM3x2Depth: return "texm3x2depth";
    case kTexDp3: return "texdp3";
    case kTexM3x3: return "texm3x3";
    case kTexDepth: return "texdepth";
    case kBem: return "bem";
    case kSetP: return "setp";
    case kBreakP: return "breakp";
    }
    return nullptr;
}

// Parameter words of an instruction of a 1.x shader (their instruction words carry no length).
int Version1ParameterCount(uint32_t uiOpcode, bool bPixel, uint32_t uiMinor)
{
    // The count includes the destination and is the step by which a 1.x token stream is walked, so
    // a wrong entry would make the following parameter words be read as instructions. Instructions
    // that the translator refuses are listed too, which lets ShaderTokenLength step over them.
    switch (uiOpcode)
    {
    case kNop: case kPhase: return 0;
    case kMov: case kRcp: case kRsq: case kExp: case kLog: case kLit: case kFrc: case kExpP: case kLogP:
    case kDcl: case kMova: case kAbs: case kNrm:
        return 2;
    case kAdd: case kSub: case kMul: case kDp3: case kDp4: case kMin: case kMax: case kSlt: case kSge:
    case kDst: case kM4x4: case kM4x3: case kM3x4: case kM3x3: case kM3x2: case kPow: case kCrs: case kBem:
        return 3;
    case kMad: case kLrp: case kCnd: case kCmp: case kDp2Add:
        return 4;
    // The destination register followed by four raw value words.
    case kDef: return 5;
    // Up to ps_1_3 the one register is destination, coordinate set and sampler together. From
    // ps_1_4 on a separate source word follows the destination.
    case kTexCoord: case kTex: return bPixel && uiMinor >= 4 ? 2 : 1;
    case kTexKill: case kTexDepth: return 1;
    case kTexBem: case kTexBemL: case kTexReg2Ar: case kTexReg2Gb: case kTexM3x2Pad: case kTexM3x2Tex:
    case kTexM3x3Pad: case kTexM3x3Tex: case kTexM3x3VSpec: case kTexReg2Rgb: case kTexDp3Tex:
    case kTexM3x2Depth: case kTexDp3: case kTexM3x3:
        return 2;
    case kTexM3x3Spec: return 3;
    }
    // Negative marks an opcode without a known length. Callers must stop there, since the start of
    // the next instruction can't be found.
    return -1;
}

// One register operand after decoding. An operand may take two words of the stream, so the number
// of Param entries can be smaller than the number of parameter words.
struct Param
{
    // The full word is kept because the swizzle and source modifier, or the mask, result modifier
    // and shift, are decoded from it later by Src or Write.
    uint32_t uiToken = 0;
    uint32_t uiType = 0;
    uint32_t uiNumber = 0;
    bool bRelative = false;
    uint32_t uiRelToken = 0; // the address word of a relative source (2.0 and later)
    bool bRelToken = false;
};

// The register kind is split over two fields: bits 28-30 hold its low three bits and bits 11-12
// its high two. For 0xA0000800 the first part gives 2 and the second 8, together 10, which is
// kSampler.
uint32_t TypeOf(uint32_t uiToken) { return ((uiToken >> 28) & 0x7) | ((uiToken >> 8) & 0x18); }

// Indexed by a two-bit swizzle selector or by the bit position in a write mask; both count x, y,
// z, w from 0.
const char kComponents[] = "xyzw";

// Translates one shader per object. Run walks the tokens once; ReadInstruction appends statements
// to m_strBody and the register helpers note which registers were touched. Compose then writes
// declarations for just those registers, puts the body after them and adds the stage's output
// code. The flags are never reset, so a second Run on the same object would mix two shaders.
class Translator
{
public:
    Translator(const uint32_t* puiTokens, size_t uiCount, TranslatedShader& rkOut, std::string& rstrError)
        : m_puiTokens(puiTokens), m_uiCount(uiCount), m_rkOut(rkOut), m_rstrError(rstrError)
    {
    }

    bool Run();

private:
    // Returns false so that callers can fail in one statement. The first message wins: an outer
    // call that wraps a failed helper in its own Fail doesn't replace the more exact text. This
    // relies on the error string being empty when Run starts.
    bool Fail(const std::string& strWhat)
    {
        if (m_rstrError.empty())
            m_rstrError = strWhat + " at token " + std::to_string(m_uiAt);
        return false;
    }
    bool ReadInstruction(uint32_t uiOpcode, const uint32_t* puiParams, uint32_t uiParamCount, uint32_t uiControl,
                         uint32_t uiInstruction);
    // Splits the parameter words into parameters (a relative source of 2.0 and later takes the
    // following word with it).
    bool SplitParams(const uint32_t* puiParams, uint32_t uiCount, bool bHasDest, std::vector<Param>& rkOut);

    // A source as a vec4 expression: register (with a row offset for the matrix instructions),
    // swizzle, modifier.
    bool Src(const Param& kParam, std::string& rstr, uint32_t uiRowOffset = 0);
    bool RegisterValue(const Param& kParam, uint32_t uiRowOffset, std::string& rstr);
    // Writes a vec4 expression to the destination (mask, shift, saturate).
    bool Write(const Param& kDest, const std::string& strValue);
    bool DestName(const Param& kDest, std::string& rstr);
    bool ConstIndex(const Param& kParam, uint32_t uiRowOffset, std::string& rstr);
    bool Compare(uint32_t uiControl, const std::string& strA, const std::string& strB, std::string& rstr);
    bool Sample(uint32_t uiSampler, const std::string& strCoord, uint32_t uiMode, const std::string& strExtra1,
                const std::string& strExtra2, std::string& rstr);
    // Appends one statement, indented two spaces per open block plus two for main. Statements must
    // be added in execution order, since the body is never rearranged.
    void Line(const std::string& str) { m_strBody += std::string(2 * (m_iIndent + 1), ' ') + str + "\n"; }
    // Keeps the highest temporary used plus one. Compose declares r0 up to that number without
    // gaps, so a shader that touches just r5 gets six temporaries.
    void UseTemp(uint32_t uiNumber) { m_uiTemps = std::max(m_uiTemps, uiNumber + 1); }
    std::string Compose();

    const uint32_t* m_puiTokens;
    size_t m_uiCount;
    // Word index of the instruction being translated, used by Fail to give the place of an error.
    // It names the instruction word, not the parameter at fault.
    size_t m_uiAt = 0;
    TranslatedShader& m_rkOut;
    std::string& m_rstrError;

    bool m_bPixel = false;
    uint32_t m_uiMajor = 0;
    uint32_t m_uiMinor = 0;
    std::string m_strBody;
    int m_iIndent = 0;
    // Number of rep and loop blocks now open. It limits the nesting, tells whether a break is
    // allowed and numbers the saved aL variables.
    int m_iLoopDepth = 0;
    // Counts loops over the whole shader and never goes down, so each loop gets a counter variable
    // of its own, nested or not.
    int m_iLoopCounter = 0;
    std::vector<int> m_kBlocks; // open blocks: 0 if, 1 rep, 2 loop
    uint32_t m_uiTemps = 0;
    uint32_t m_uiFloatMax = 0; // highest float constant + 1
    // Set once a float constant is indexed at run time. The highest index is then unknown here,
    // and Compose declares the constant array at its full size instead of m_uiFloatMax.
    bool m_bFloatRelative = false;
    uint32_t m_uiIntMax = 0;
    uint32_t m_uiBoolMax = 0;
    bool m_bAddress = false;
    bool m_bLoopRegister = false;
    bool m_bVPos = false;
    uint32_t m_auiSamplerType[kShaderSamplers] = {}; // 0 unknown, 2 2D, 3 cube, 4 volume
    uint32_t m_uiVertexInputs = 0;                    // bit n: v<n> declared (vertex)
    // Written outputs.
    bool m_bPos = false, m_bFog = false, m_bPts = false;
    uint32_t m_uiColors = 0, m_uiTexCoords = 0, m_uiPixelColors = 0;
    bool m_bDepth = false;
    uint32_t m_uiTextureTemps = 0; // ps_1_1-1_3 t registers written
    // vs_3_0 output and ps_3_0 input semantics per register (usage, index; 0xFF undeclared).
    uint8_t m_aucSemUsage[16];
    uint8_t m_aucSemIndex[16];
    // Bit n stands for o<n> of a vs_3_0 shader. Compose declares and forwards an output by this
    // mask, so one that is declared but never written leaves no trace in the text.
    uint32_t m_uiOutputsWritten = 0;
};

bool Translator::Run()
{
    // 0xFF can stand for "undeclared" because a usage taken from a declaration has five bits and
    // is at most 31.
    std::memset(m_aucSemUsage, 0xFF, sizeof(m_aucSemUsage));
    std::memset(m_aucSemIndex, 0, sizeof(m_aucSemIndex));
    // The smallest stream is a version word and an end word.
    if (m_puiTokens == nullptr || m_uiCount < 2)
        return Fail("Shader code too short");
    const uint32_t uiVersion = m_puiTokens[0];
    const uint32_t uiKind = uiVersion >> 16;
    if (uiKind != 0xFFFE && uiKind != 0xFFFF)
        return Fail("Invalid shader version token");
    // The high half of the version word selects the stage and the low half holds major and minor:
    // 0xFFFF0200 is ps_2_0 and 0xFFFE0101 is vs_1_1.
    m_bPixel = uiKind == 0xFFFF;
    m_uiMajor = (uiVersion >> 8) & 0xFF;
    m_uiMinor = uiVersion & 0xFF;
    const bool bKnown = m_bPixel ? ((m_uiMajor == 1 && m_uiMinor >= 1 && m_uiMinor <= 4) ||
                                    (m_uiMajor == 2 && (m_uiMinor == 0 || m_uiMinor == 1)) ||
                                    (m_uiMajor == 3 && m_uiMinor == 0))
                                 : ((m_uiMajor == 1 && m_uiMinor == 1) ||
                                    (m_uiMajor == 2 && (m_uiMinor == 0 || m_uiMinor == 1)) ||
                                    (m_uiMajor == 3 && m_uiMinor == 0));
    if (!bKnown)
        return Fail(std::string("Unsupported shader version ") + (m_bPixel ? "ps_" : "vs_") +
                    std::to_string(m_uiMajor) + "_" + std::to_string(m_uiMinor));
    // Results of an earlier translation in the same object are dropped before anything is appended
    // to its lists.
    m_rkOut = TranslatedShader();
    m_rkOut.bPixel = m_bPixel;
    m_rkOut.uiMajor = m_uiMajor;
    m_rkOut.uiMinor = m_uiMinor;

    size_t uiPos = 1;
    bool bEnded = false;
    while (uiPos < m_uiCount)
    {
        m_uiAt = uiPos;
        const uint32_t uiToken = m_puiTokens[uiPos];
        // Tested before the opcode is taken out, and before the parameter-word test further down,
        // so the end word never reaches the length lookup.
        if (uiToken == kEndToken)
        {
            bEnded = true;
            break;
        }
        const uint32_t uiOpcode = uiToken & 0xFFFF;
        if (uiOpcode == kComment)
        {
            // A comment holds its length in 15 bits from bit 16, in every shader version, unlike
            // the length of an instruction. That is why it is handled before the version split.
            const size_t uiLength = (uiToken >> 16) & 0x7FFF;
            // uiPos is below m_uiCount here, so the subtraction can't wrap; adding uiLength to
            // uiPos first would need its own overflow check.
            if (uiLength > m_uiCount - uiPos - 1)
                return Fail("Comment block past the end of the code");
            uiPos += 1 + uiLength;
            continue;
        }
        // Parameter words have the top bit set and instruction words don't. Finding one here means
        // the walk has lost step with the stream.
        if (uiToken & 0x80000000u)
            return Fail("Parameter word where an instruction was expected");
        uint32_t uiLength = 0;
        if (m_uiMajor >= 2)
        {
            // From 2.0 on the instruction word states how many words follow. The number counts
            // words, so an address word of a relative source is included.
            uiLength = (uiToken >> 24) & 0xF;
        }
        else
        {
            const int iCount = Version1ParameterCount(uiOpcode, m_bPixel, m_uiMinor);
            if (iCount < 0)
                return Fail("Unknown instruction " + std::to_string(uiOpcode));
            uiLength = static_cast<uint32_t>(iCount);
        }
        // ReadInstruction and SplitParams index the parameters without knowing the end of the
        // stream, so the whole instruction has to fit before they are called.
        if (uiLength > m_uiCount - uiPos - 1)
            return Fail("Instruction past the end of the code");
        if (uiToken & 0x10000000u)
            return Fail("Unsupported predicated instruction");
        // Bits 16-23 are the control field: the comparison for ifc and break_comp, or the
        // projected and biased forms of a texture read.
        if (!ReadInstruction(uiOpcode, m_puiTokens + uiPos + 1, uiLength, (uiToken >> 16) & 0xFF, uiToken))
            return false;
        uiPos += 1 + uiLength;
    }
    // Running off the end of the words is an error even if each instruction was fine, because a
    // cut-off shader would otherwise be accepted. The position is moved first so that the message
    // points at the end.
    if (!bEnded)
    {
        m_uiAt = uiPos;
        return Fail("Missing end token");
    }
    // An open block would leave the braces of the generated text unbalanced.
    if (!m_kBlocks.empty())
        return Fail("Unclosed flow-control block");
    // Compose has to run last: the declarations depend on the registers, samplers and semantics
    // that the whole body used. It also fills the sampler, varying and constant counts of the
    // result.
    m_rkOut.strSource = Compose();
    return true;
}

bool Translator::SplitParams(const uint32_t* puiParams, uint32_t uiCount, bool bHasDest, std::vector<Param>& rkOut)
{
    rkOut.clear();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        Param kParam;
        kParam.uiToken = puiParams[i];
        if ((kParam.uiToken & 0x80000000u) == 0)
            return Fail("Invalid parameter word");
        kParam.uiType = TypeOf(kParam.uiToken);
        kParam.uiNumber = kParam.uiToken & 0x7FF;
        kParam.bRelative = (kParam.uiToken & 0x2000u) != 0;
        // The destination is the first parameter stored, if the instruction has one. Testing
        // rkOut.empty() rather than the word index keeps this right when a parameter takes two
        // words.
        const bool bIsDest = bHasDest && rkOut.empty();
        if (kParam.bRelative && bIsDest)
            return Fail("Unsupported relative destination");
        // From 2.0 on a relative source is followed by a word naming its address register. For
        // "mov r0, c[a0.x + 5]" three words come in and two parameters go out. In 1.x no word
        // follows, and ConstIndex supplies a0.x itself.
        if (kParam.bRelative && m_uiMajor >= 2)
        {
            // The flagged register was the last word of this instruction; taking one more would
            // read into the next instruction.
            if (i + 1 >= uiCount)
                return Fail("Missing relative address word");
            kParam.uiRelToken = puiParams[++i];
            kParam.bRelToken = true;
        }
        rkOut.push_back(kParam);
    }
    return true;
}

// Produces the array element for a float constant and records how large the array must be. A fixed
// index is checked now; one computed at run time is clamped in the generated text.
bool Translator::ConstIndex(const Param& kParam, uint32_t uiRowOffset, std::string& rstr)
{
    uint32_t uiBase = kParam.uiNumber;
    if (kParam.uiType == kConst2)
        uiBase += 2048;
    else if (kParam.uiType == kConst3)
        uiBase += 4096;
    else if (kParam.uiType == kConst4)
        uiBase += 6144;
    // The row offset is added before the range check, so a matrix whose first row fits but whose
    // last row doesn't is refused.
    uiBase += uiRowOffset;
    const uint32_t uiLimit = m_bPixel ? kShaderPixelFloatConstants : kShaderVertexFloatConstants;
    if (uiBase >= uiLimit)
        return Fail("Constant register c" + std::to_string(uiBase) + " out of range");
    if (!kParam.bRelative)
    {
        m_uiFloatMax = std::max(m_uiFloatMax, uiBase + 1);
        rstr = "dx_c[" + std::to_string(uiBase) + "]";
        return true;
    }
    std::string strAddress;
    // A 1.x vertex shader has a single address component, so the flag alone means a0.x.
    if (!kParam.bRelToken)
    {
        if (m_bPixel)
            return Fail("Unsupported relative addressing");
        m_bAddress = true;
        strAddress = "a0.x";
    }
    else
    {
        const uint32_t uiRelType = TypeOf(kParam.uiRelToken);
        // The first selector of the address word's swizzle names the component; with .wwww (0xFF)
        // the low two bits are 3, giving a0.w.
        const char cComponent = kComponents[(kParam.uiRelToken >> 16) & 3];
        // The same kind is a texture register in a pixel shader and can't be an index there. aL is
        // accepted in both stages.
        if (uiRelType == kAddrOrTexture && !m_bPixel)
        {
            m_bAddress = true;
            strAddress = std::string("a0.") + cComponent;
        }
        else if (uiRelType == kLoop)
        {
            m_bLoopRegister = true;
            strAddress = "aL";
        }
        else
        {
            return Fail("Unsupported relative address register");
        }
    }
    // The index is clamped to the declared array, so an address outside it reads the first or last
    // constant rather than beyond the uniform. With base 4 and a0.x = -10 the sum is -6 and
    // element 0 is read.
    m_bFloatRelative = true;
    rstr = "dx_c[clamp(" + strAddress + " + " + std::to_string(uiBase) + ", 0, " + std::to_string(uiLimit - 1) + ")]";
    return true;
}

bool Translator::RegisterValue(const Param& kParam, uint32_t uiRowOffset, std::string& rstr)
{
    // The offset is nonzero just for the rows of a matrix instruction, which take consecutive
    // registers from the one named.
    const uint32_t n = kParam.uiNumber + uiRowOffset;
    if (kParam.bRelative && kParam.uiType != kConst && kParam.uiType != kConst2 && kParam.uiType != kConst3 &&
        kParam.uiType != kConst4)
        return Fail("Unsupported relative addressing");
    switch (kParam.uiType)
    {
    case kTemp:
        if (n >= kShaderTemporaries)
            return Fail("Temporary register r" + std::to_string(n) + " out of range");
        // Reading counts as use, so a temporary that is read but never written still gets its
        // zeroed declaration.
        UseTemp(n);
        rstr = "r" + std::to_string(n);
        return true;
    case kInput:
        if (!m_bPixel)
        {
            // The range test must come first, since the next test shifts by n and the mask has 32
            // bits.
            if (n >= 16)
                return Fail("Input register out of range");
            if ((m_uiVertexInputs & (1u << n)) == 0)
                return Fail("Input register v" + std::to_string(n) + " read without a declaration");
            rstr = "dx_in" + std::to_string(n);
            return true;
        }
        // Before ps_3_0 the two colour inputs are fixed: v0 and v1 map straight to the built-in
        // colours and need no declaration.
        if (m_uiMajor < 3)
        {
            if (n > 1)
                return Fail("Input register out of range");
            rstr = n == 0 ? "gl_Color" : "gl_SecondaryColor";
            return true;
        }
        // ps_3_0 inputs have no fixed meaning; without a declared semantic there is nothing to
        // connect v<n> to. Compose copies the matching varying into dx_v<n> at the start of main.
        if (n >= 10 || m_aucSemUsage[n] == 0xFF)
            return Fail("Input register v" + std::to_string(n) + " read without a declaration");
        rstr = "dx_v" + std::to_string(n);
        return true;
    case kConst: case kConst2: case kConst3: case kConst4:
        return ConstIndex(kParam, uiRowOffset, rstr);
    case kAddrOrTexture:
        if (!m_bPixel)
        {
            // a0 is an ivec4 in the generated text, while the callers combine vec4 values, hence
            // the conversion.
            m_bAddress = true;
            rstr = "vec4(a0)";
            return true;
        }
        if (n >= 8)
            return Fail("Texture register out of range");
        // Up to ps_1_3 a t register is a variable that tex and texcoord write and later
        // instructions read. Later versions just read the interpolated coordinate, so the varying
        // itself is used.
        if (m_uiMajor == 1 && m_uiMinor <= 3)
        {
            m_uiTextureTemps |= 1u << n;
            rstr = "dx_t" + std::to_string(n);
        }
        else
        {
            rstr = "gl_TexCoord[" + std::to_string(n) + "]";
        }
        return true;
    case kConstInt:
        if (n >= kShaderIntConstants)
            return Fail("Integer constant out of range");
        // The integer constant is widened to vec4 so that it fits into the same expressions as
        // other sources. The counted loops don't come through here; they read the ivec4 directly.
        m_uiIntMax = std::max(m_uiIntMax, n + 1);
        rstr = "vec4(dx_i[" + std::to_string(n) + "])";
        return true;
    case kConstBool:
        if (n >= kShaderBoolConstants)
            return Fail("Boolean constant out of range");
        m_uiBoolMax = std::max(m_uiBoolMax, n + 1);
        // A boolean becomes 1.0 or 0.0 in all four components. The test against 0 makes a stored 5
        // count as 1.0.
        rstr = "vec4(float(dx_b[" + std::to_string(n) + "] != 0))";
        return true;
    case kLoop:
        m_bLoopRegister = true;
        rstr = "vec4(float(aL))";
        return true;
    case kMiscType:
        if (!m_bPixel || m_uiMajor < 3 || n > 1)
            return Fail("Unsupported misc register");
        if (n == 0)
        {
            // The flag makes Compose declare both dx_vpos and the uniform it is computed from.
            m_bVPos = true;
            rstr = "dx_vpos";
        }
        else
        {
            rstr = "vec4(gl_FrontFacing ? 1.0 : -1.0)";
        }
        return true;
    }
    return Fail("Unsupported source register type " + std::to_string(kParam.uiType));
}

bool Translator::Src(const Param& kParam, std::string& rstr, uint32_t uiRowOffset)
{
    std::string strValue;
    if (!RegisterValue(kParam, uiRowOffset, strValue))
        return false;
    const uint32_t uiSwizzle = (kParam.uiToken >> 16) & 0xFF;
    // 0xE4 selects x, y, z, w in order and is left out. Others are read two bits at a time from
    // the low end: 0x1B gives 3, 2, 1, 0 and so ".wzyx".
    if (uiSwizzle != 0xE4)
    {
        strValue += ".";
        for (int i = 0; i < 4; ++i)
            strValue += kComponents[(uiSwizzle >> (2 * i)) & 3];
    }
    const uint32_t uiModifier = (kParam.uiToken >> 24) & 0xF;
    // Each result is a bare register value, a bracketed expression or a call to abs. Callers can
    // therefore join sources with operators without adding brackets of their own.
    switch (uiModifier)
    {
    case 0: rstr = strValue; return true;
    case 1: rstr = "(-" + strValue + ")"; return true;
    case 2: rstr = "(" + strValue + " - 0.5)"; return true;
    case 3: rstr = "(0.5 - " + strValue + ")"; return true;
    case 4: rstr = "(2.0 * " + strValue + " - 1.0)"; return true;
    case 5: rstr = "(1.0 - 2.0 * " + strValue + ")"; return true;
    case 6: rstr = "(1.0 - " + strValue + ")"; return true;
    case 7: rstr = "(2.0 * " + strValue + ")"; return true;
    case 8: rstr = "(-2.0 * " + strValue + ")"; return true;
    // The divisor is taken from the swizzled value, not from the register: with swizzle .xyww the
    // added ".z" yields the register's w.
    case 9: rstr = "(" + strValue + " / " + strValue + ".z)"; return true;
    case 10: rstr = "(" + strValue + " / " + strValue + ".w)"; return true;
    case 11: rstr = "abs(" + strValue + ")"; return true;
    case 12: rstr = "(-abs(" + strValue + "))"; return true;
    case 13: rstr = "(1.0 - " + strValue + ")"; return true; // not: only on booleans
    }
    return Fail("Unsupported source modifier " + std::to_string(uiModifier));
}

// Besides giving the name, this marks the register as written. Compose declares and forwards
// outputs from those marks, so a destination must pass through here and not be named by hand.
bool Translator::DestName(const Param& kDest, std::string& rstr)
{
    const uint32_t n = kDest.uiNumber;
    switch (kDest.uiType)
    {
    case kTemp:
        if (n >= kShaderTemporaries)
            return Fail("Temporary register r" + std::to_string(n) + " out of range");
        UseTemp(n);
        rstr = "r" + std::to_string(n);
        return true;
    case kAddrOrTexture:
        if (!m_bPixel)
        {
            m_bAddress = true;
            rstr = "a0";
            return true;
        }
        // A t register of 8 or above, or of ps_1_4 and later, falls through to the error below.
        if (m_uiMajor == 1 && m_uiMinor <= 3 && n < 8)
        {
            m_uiTextureTemps |= 1u << n;
            rstr = "dx_t" + std::to_string(n);
            return true;
        }
        return Fail("Texture register written");
    case kRastOut:
        if (m_bPixel || m_uiMajor >= 3 || n > 2)
            return Fail("Invalid rasteriser output");
        if (n == 0)
            m_bPos = true;
        else if (n == 1)
            m_bFog = true;
        else
            m_bPts = true;
        rstr = n == 0 ? "dx_oPos" : (n == 1 ? "dx_oFog" : "dx_oPts");
        return true;
    case kAttrOut:
        if (m_bPixel || m_uiMajor >= 3 || n > 1)
            return Fail("Invalid colour output");
        m_uiColors |= 1u << n;
        rstr = "dx_oD" + std::to_string(n);
        return true;
    case kOutput:
        if (m_bPixel)
            return Fail("Invalid pixel destination");
        // The same kind means two things: o<n> with a declared semantic in vs_3_0, and texture
        // coordinate oT<n> before it. They use separate masks, so the two sets of output code in
        // Compose don't mix.
        if (m_uiMajor >= 3)
        {
            if (n >= 12 || m_aucSemUsage[n] == 0xFF)
                return Fail("Output register o" + std::to_string(n) + " written without a declaration");
            m_uiOutputsWritten |= 1u << n;
            rstr = "dx_o" + std::to_string(n);
            return true;
        }
        if (n >= 8)
            return Fail("Texture-coordinate output out of range");
        m_uiTexCoords |= 1u << n;
        rstr = "dx_oT" + std::to_string(n);
        return true;
    case kColorOut:
        if (!m_bPixel || n >= 4)
            return Fail("Invalid colour output");
        m_uiPixelColors |= 1u << n;
        rstr = "dx_oC" + std::to_string(n);
        return true;
    case kDepthOut:
        if (!m_bPixel || n != 0)
            return Fail("Invalid depth output");
        m_bDepth = true;
        rstr = "dx_oDepth";
        return true;
    }
    return Fail("Unsupported destination register type " + std::to_string(kDest.uiType));
}

bool Translator::Write(const Param& kDest, const std::string& strValue)
{
    std::string strName;
    if (!DestName(kDest, strName))
        return false;
    // The three fields lie next to each other: write mask in bits 16-19, result modifier in 20-23,
    // shift in 24-27.
    const uint32_t uiMask = (kDest.uiToken >> 16) & 0xF;
    const uint32_t uiResult = (kDest.uiToken >> 20) & 0xF;
    const uint32_t uiShift = (kDest.uiToken >> 24) & 0xF;
    std::string strExpr = strValue;
    // The shift is a signed four-bit power of two: 1 to 3 multiply by 2, 4 and 8, while 15, 14 and
    // 13 stand for -1, -2 and -3 and multiply by 0.5, 0.25 and 0.125. The null entries are
    // refused.
    static const char* const kapcShift[16] = {nullptr, "2.0", "4.0", "8.0", nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, "0.125", "0.25", "0.5"};
    if (uiShift != 0)
    {
        if (kapcShift[uiShift] == nullptr)
            return Fail("Unsupported result shift");
        strExpr = "(" + strExpr + ") * " + kapcShift[uiShift];
    }
    // Saturation comes after the shift: 0.4 with a shift of 2 becomes 1.6 and then 1.0, whereas
    // clamping first would leave 1.6. The other bits of the modifier don't change the text.
    if (uiResult & 1)
        strExpr = "clamp(" + strExpr + ", 0.0, 1.0)";
    std::string strMask;
    for (int i = 0; i < 4; ++i)
        if (uiMask & (1u << i))
            strMask += kComponents[i];
    // Without components the assignment would end in a bare dot, which is not valid GLSL.
    if (strMask.empty())
        return Fail("Empty write mask");
    // a0 is an integer vector, so the value is converted as a whole and then masked. A value of
    // 2.7 gives 2 in vs_1_1 and 3 from 2.0 on.
    if (strName == "a0")
    {
        // vs_1_1 takes the floor of a mov to the address register; mova rounds.
        const char* pcRound = m_uiMajor >= 2 ? "floor(dx_r + 0.5)" : "floor(dx_r)";
        Line("dx_r = " + strExpr + ";");
        Line("a0." + strMask + " = ivec4(" + pcRound + ")." + strMask + ";");
        return true;
    }
    // The value goes through dx_r because the mask must apply to all of it: appending ".xy" to "r1
    // + r2" would select from r2 alone. It also means the expression is evaluated in full before
    // the destination changes.
    Line("dx_r = " + strExpr + ";");
    if (strMask == "xyzw")
        Line(strName + " = dx_r;");
    else
        Line(strName + "." + strMask + " = dx_r." + strMask + ";");
    return true;
}

bool Translator::Compare(uint32_t uiControl, const std::string& strA, const std::string& strB, std::string& rstr)
{
    // Indexed by the low three control bits; 0 and 7 name no comparison. Just the x component of
    // each swizzled source is compared, so "r0.y" is read through its replicated swizzle.
    static const char* const kapcOps[8] = {nullptr, ">", "==", ">=", "<", "!=", "<=", nullptr};
    const char* pcOp = kapcOps[uiControl & 7];
    if (pcOp == nullptr)
        return Fail("Invalid comparison");
    rstr = "(" + strA + ".x " + pcOp + " " + strB + ".x)";
    return true;
}

// Builds a lookup expression for a sampler. uiMode is 0 plain, 1 projected, 2 with the level bias
// in the coordinate's w, 3 with the level itself in w, and 4 with gradients in strExtra1 and
// strExtra2. The extra strings are read in mode 4 alone.
bool Translator::Sample(uint32_t uiSampler, const std::string& strCoord, uint32_t uiMode, const std::string& strExtra1,
                        const std::string& strExtra2, std::string& rstr)
{
    if (uiSampler >= kShaderSamplers)
        return Fail("Sampler out of range");
    if (!m_bPixel)
        return Fail("Unsupported vertex texture read");
    // 1.x pixel shaders have no sampler declarations, so an unknown sampler is taken as 2D there.
    // From 2.0 on the type must have been declared earlier in the stream.
    if (m_auiSamplerType[uiSampler] == 0)
    {
        if (m_uiMajor >= 2)
            return Fail("Sampler s" + std::to_string(uiSampler) + " read without a declaration");
        m_auiSamplerType[uiSampler] = 2;
    }
    // Marks the sampler as really read. Compose declares uniforms from this mask, so a sampler
    // that is declared but not used gets none.
    m_rkOut.uiSamplerMask |= 1u << uiSampler;
    const std::string strSampler = "dx_s" + std::to_string(uiSampler);
    const uint32_t uiType = m_auiSamplerType[uiSampler];
    const std::string strC = "(" + strCoord + ")";
    // A 2D lookup takes two coordinates; cube and volume lookups take three.
    const std::string strSwz = uiType == 2 ? ".xy" : ".xyz";
    switch (uiMode)
    {
    case 0: rstr = "texture(" + strSampler + ", " + strC + strSwz + ")"; return true;
    case 1: // projected
        // GLSL has no projected cube lookup. A cube map is addressed by direction, which a
        // division by a positive w wouldn't change, so the plain form is used. textureProj divides
        // the other kinds by w itself.
        rstr = uiType == 3 ? "texture(" + strSampler + ", " + strC + ".xyz)"
                           : "textureProj(" + strSampler + ", " + strC + ")";
        return true;
    case 2: rstr = "texture(" + strSampler + ", " + strC + strSwz + ", " + strC + ".w)"; return true;
    case 3: rstr = "textureLod(" + strSampler + ", " + strC + strSwz + ", " + strC + ".w)"; return true;
    case 4:
        rstr = "textureGrad(" + strSampler + ", " + strC + strSwz + ", (" + strExtra1 + ")" + strSwz + ", (" +
               strExtra2 + ")" + strSwz + ")";
        return true;
    }
    return Fail("Invalid texture read");
}

bool Translator::ReadInstruction(uint32_t uiOpcode, const uint32_t* puiParams, uint32_t uiParamCount,
                                 uint32_t uiControl, uint32_t uiInstruction)
{
    (void)uiInstruction;
    // Refused instructions are caught before their parameters are looked at, so their layout
    // doesn't matter.
    if (const char* pcName = OpcodeName(uiOpcode))
        return Fail(std::string("Unsupported instruction ") + pcName);

    // Declarations and definitions carry words that are not register parameters.
    if (uiOpcode == kDcl)
    {
        if (uiParamCount != 2)
            return Fail("Invalid declaration");
        // A declaration starts with a word of usage bits, not a register, which is why it is
        // handled before SplitParams. The register comes second.
        const uint32_t uiUsageToken = puiParams[0];
        const uint32_t uiDest = puiParams[1];
        const uint32_t uiType = TypeOf(uiDest);
        const uint32_t n = uiDest & 0x7FF;
        if (uiType == kSampler)
        {
            // The texture type sits in bits 27-30: 0x90000000 gives 2, a 2D texture. These numbers
            // are stored as they are and tested again in Sample and Compose.
            const uint32_t uiTextureType = (uiUsageToken >> 27) & 0xF;
            if (n >= kShaderSamplers || uiTextureType < 2 || uiTextureType > 4)
                return Fail("Invalid sampler declaration");
            if (!m_bPixel)
                return Fail("Unsupported vertex texture sampler");
            m_auiSamplerType[n] = uiTextureType;
            return true;
        }
        const uint8_t ucUsage = static_cast<uint8_t>(uiUsageToken & 0x1F);
        const uint8_t ucIndex = static_cast<uint8_t>((uiUsageToken >> 16) & 0xF);
        if (!m_bPixel && uiType == kInput)
        {
            if (n >= 16)
                return Fail("Input register out of range");
            // A repeated declaration of the same input keeps the first semantic and adds no second
            // entry to the input list, so the attribute is declared once in the text.
            if ((m_uiVertexInputs & (1u << n)) == 0)
            {
                m_uiVertexInputs |= 1u << n;
                m_rkOut.kInputs.push_back({ucUsage, ucIndex, n, "dx_in" + std::to_string(n)});
            }
            return true;
        }
        if (!m_bPixel && uiType == kOutput && m_uiMajor >= 3)
        {
            if (n >= 12)
                return Fail("Output register out of range");
            // Usage and index are just remembered. Whether they become a built-in or a named
            // varying is decided in Compose, once it is known which outputs were written.
            m_aucSemUsage[n] = ucUsage;
            m_aucSemIndex[n] = ucIndex;
            return true;
        }
        if (m_bPixel && uiType == kInput && m_uiMajor >= 3)
        {
            if (n >= 10)
                return Fail("Input register out of range");
            m_aucSemUsage[n] = ucUsage;
            m_aucSemIndex[n] = ucIndex;
            return true;
        }
        if (m_bPixel && (uiType == kInput || uiType == kAddrOrTexture || uiType == kMiscType))
            return true; // ps_2_x declarations of colour and texture inputs: nothing to bind
        return Fail("Invalid declaration");
    }
    if (uiOpcode == kDef || uiOpcode == kDefI || uiOpcode == kDefB)
    {
        // One register word plus four value words for float and integer constants, or one for a
        // boolean.
        const uint32_t uiNeeded = uiOpcode == kDefB ? 2 : 5;
        if (uiParamCount != uiNeeded)
            return Fail("Invalid definition");
        const uint32_t uiType = TypeOf(puiParams[0]);
        const uint32_t n = puiParams[0] & 0x7FF;
        if (uiOpcode == kDef)
        {
            const uint32_t uiLimit = m_bPixel ? kShaderPixelFloatConstants : kShaderVertexFloatConstants;
            if (uiType != kConst || n >= uiLimit)
                return Fail("Invalid constant definition");
            TranslatedShader::FloatDef kDef;
            kDef.uiRegister = n;
            // The four words already hold the bits of the floats, so they are copied and not
            // converted.
            std::memcpy(kDef.afValue.data(), puiParams + 1, 16);
            m_rkOut.kFloatDefs.push_back(kDef);
            // A defined register counts as used, so the uniform array reaches it: defining c30 in
            // a shader that otherwise reads up to c4 declares 31 elements. The value itself is
            // handed over in kFloatDefs and does not appear in the text.
            m_uiFloatMax = std::max(m_uiFloatMax, n + 1);
        }
        else if (uiOpcode == kDefI)
        {
            if (uiType != kConstInt || n >= kShaderIntConstants)
                return Fail("Invalid integer definition");
            TranslatedShader::IntDef kDef;
            kDef.uiRegister = n;
            std::memcpy(kDef.aiValue.data(), puiParams + 1, 16);
            m_rkOut.kIntDefs.push_back(kDef);
            m_uiIntMax = std::max(m_uiIntMax, n + 1);
        }
        else
        {
            if (uiType != kConstBool || n >= kShaderBoolConstants)
                return Fail("Invalid boolean definition");
            // Nonzero words of whatever value are stored as 1.
            m_rkOut.kBoolDefs.push_back({n, puiParams[1] != 0 ? 1 : 0});
            m_uiBoolMax = std::max(m_uiBoolMax, n + 1);
        }
        return true;
    }

    std::vector<Param> kP;
    // These instructions start with a source or have no operands. A relative first operand is
    // refused as a destination for the rest, texkill included, so a new instruction without a
    // destination has to be added here.
    const bool bHasDest = !(uiOpcode == kIf || uiOpcode == kIfc || uiOpcode == kRep || uiOpcode == kLoopOp ||
                            uiOpcode == kBreakC || uiOpcode == kElse || uiOpcode == kEndIf || uiOpcode == kEndRep ||
                            uiOpcode == kEndLoop || uiOpcode == kBreak || uiOpcode == kNop || uiOpcode == kPhase);
    if (!SplitParams(puiParams, uiParamCount, bHasDest, kP))
        return false;
    // Checks a minimum number of parameters, counted after address words have been merged. It must
    // come before kP is indexed, and the conditions below rely on || stopping at its failure.
    const auto Need = [&](size_t uiCount) {
        if (kP.size() < uiCount)
            return Fail("Missing parameters");
        return true;
    };
    std::string a, b, c;
    // Indexes kP without a check of its own. Parameter 0 is the destination, where there is one,
    // so sources start at 1.
    const auto S = [&](size_t i, std::string& rstr) { return Src(kP[i], rstr); };

    switch (uiOpcode)
    {
    // phase needs no code: the temporaries are plain variables and keep their values into the
    // second part.
    case kNop:
    case kPhase:
        return true;
    case kMov:
        if (!Need(2) || !S(1, a))
            return false;
        return Write(kP[0], "vec4(" + a + ")");
    case kMova:
        if (!Need(2) || !S(1, a))
            return false;
        if (kP[0].uiType != kAddrOrTexture || m_bPixel)
            return Fail("Invalid mova destination");
        return Write(kP[0], "vec4(" + a + ")");
    case kAdd: case kSub: case kMul: case kMin: case kMax: case kSlt: case kSge: case kDp3: case kDp4:
    case kPow: case kCrs: case kDst:
    {
        if (!Need(3) || !S(1, a) || !S(2, b))
            return false;
        std::string strValue;
        switch (uiOpcode)
        {
        case kAdd: strValue = a + " + " + b; break;
        case kSub: strValue = a + " - " + b; break;
        case kMul: strValue = a + " * " + b; break;
        case kMin: strValue = "min(" + a + ", " + b + ")"; break;
        case kMax: strValue = "max(" + a + ", " + b + ")"; break;
        // The comparison yields four booleans, and the conversion turns them into 1.0 or 0.0 per
        // component.
        case kSlt: strValue = "vec4(lessThan(" + a + ", " + b + "))"; break;
        case kSge: strValue = "vec4(greaterThanEqual(" + a + ", " + b + "))"; break;
        case kDp3: strValue = "vec4(dot((" + a + ").xyz, (" + b + ").xyz))"; break;
        case kDp4: strValue = "vec4(dot(" + a + ", " + b + "))"; break;
        // Scalar inputs are taken from w. An assembly operand such as "r1.x" arrives with the
        // swizzle .xxxx, so its w is the wanted x. The base is made positive because pow is
        // undefined for negative values.
        case kPow: strValue = "vec4(pow(abs((" + a + ").w), (" + b + ").w))"; break;
        case kCrs: strValue = "vec4(cross((" + a + ").xyz, (" + b + ").xyz), 0.0)"; break;
        case kDst:
            strValue = "vec4(1.0, (" + a + ").y * (" + b + ").y, (" + a + ").z, (" + b + ").w)";
            break;
        }
        return Write(kP[0], strValue);
    }
    case kMad: case kLrp: case kCmp: case kCnd: case kDp2Add:
    {
        if (!Need(4) || !S(1, a) || !S(2, b) || !S(3, c))
            return false;
        std::string strValue;
        switch (uiOpcode)
        {
        case kMad: strValue = a + " * " + b + " + " + c; break;
        // mix(c, b, a) is c * (1 - a) + b * a, hence the reversed order of the operands. With a =
        // 0.25, b = 8 and c = 4 the result is 5.
        case kLrp: strValue = "mix(" + c + ", " + b + ", " + a + ")"; break;
        // The boolean form of mix picks per component: the second operand where the first is zero
        // or more, else the third. cnd below works alike but needs the first operand to be above
        // 0.5, so exactly 0.5 picks the third.
        case kCmp: strValue = "mix(" + c + ", " + b + ", greaterThanEqual(" + a + ", vec4(0.0)))"; break;
        case kCnd: strValue = "mix(" + c + ", " + b + ", greaterThan(" + a + ", vec4(0.5)))"; break;
        case kDp2Add: strValue = "vec4(dot((" + a + ").xy, (" + b + ").xy) + (" + c + ").w)"; break;
        }
        return Write(kP[0], strValue);
    }
    case kRcp: case kRsq: case kExp: case kLog: case kLogP: case kFrc: case kAbs: case kNrm: case kLit:
    case kExpP: case kSgn: case kSinCos:
    {
        if (!Need(2) || !S(1, a))
            return false;
        // These scalar functions read w, which equals whichever component a replicated swizzle
        // named, and spread the result over the whole vector. The mask in Write then picks where
        // it goes.
        const std::string w = "(" + a + ").w";
        std::string strValue;
        switch (uiOpcode)
        {
        case kRcp: strValue = "vec4(1.0 / " + w + ")"; break;
        case kRsq: strValue = "vec4(inversesqrt(abs(" + w + ")))"; break;
        case kExp: strValue = "vec4(exp2(" + w + "))"; break;
        case kLog: case kLogP: strValue = "vec4(log2(abs(" + w + ")))"; break;
        case kFrc: strValue = "fract(" + a + ")"; break;
        case kAbs: strValue = "abs(" + a + ")"; break;
        case kSgn: strValue = "sign(" + a + ")"; break;
        // The length is taken from xyz, but w is scaled too: (3, 0, 4, 1) has length 5 and becomes
        // (0.6, 0, 0.8, 0.2).
        case kNrm: strValue = "(" + a + ") * inversesqrt(dot((" + a + ").xyz, (" + a + ").xyz))"; break;
        // Cosine goes to x and sine to y. Need checks a minimum, so parameters after the first
        // source are ignored.
        case kSinCos: strValue = "vec4(cos(" + w + "), sin(" + w + "), 0.0, 0.0)"; break;
        // Takes the diffuse term from x, the specular base from y and the power from w. For (0.5,
        // 0.5, 0, 2) the result is (1, 0.5, 0.25, 1). The specular part is zero unless both x and
        // y are positive, which also keeps pow away from a base of zero or less.
        case kLit:
            strValue = "vec4(1.0, max((" + a + ").x, 0.0), ((" + a + ").x > 0.0 && (" + a + ").y > 0.0) ? pow((" + a +
                       ").y, clamp((" + a + ").w, -128.0, 128.0)) : 0.0, 1.0)";
            break;
        case kExpP:
            // Before 2.0 the result has separate parts: w = 2.5 gives (4, 0.5, about 5.66, 1).
            // From 2.0 on the full power fills all components.
            strValue = m_uiMajor < 2 ? "vec4(exp2(floor(" + w + ")), fract(" + w + "), exp2(" + w + "), 1.0)"
                                     : "vec4(exp2(" + w + "))";
            break;
        }
        return Write(kP[0], strValue);
    }
    case kM4x4: case kM4x3: case kM3x4: case kM3x3: case kM3x2:
    {
        if (!Need(3) || !S(1, a))
            return false;
        const bool bFour = uiOpcode == kM4x4 || uiOpcode == kM4x3;
        // The first digit of the name is the vector size and the second the number of rows, so
        // m3x4 makes four three-component products.
        const uint32_t uiRows = uiOpcode == kM4x4 || uiOpcode == kM3x4 ? 4 : (uiOpcode == kM3x2 ? 2 : 3);
        std::string strValue = "vec4(";
        for (uint32_t r = 0; r < 4; ++r)
        {
            if (r)
                strValue += ", ";
            // Components without a row are filled with zero to complete the vec4; a fitting write
            // mask leaves them out.
            if (r >= uiRows)
            {
                strValue += "0.0";
                continue;
            }
            // Each row is fetched as a source of its own, so it is range-checked and counted like
            // a register named directly. "m4x3 r0.xyz, v0, c4" reads c4, c5 and c6, all with the
            // swizzle and modifier of the one matrix operand.
            if (!Src(kP[2], b, r))
                return false;
            strValue += bFour ? "dot(" + a + ", " + b + ")" : "dot((" + a + ").xyz, (" + b + ").xyz)";
        }
        strValue += ")";
        return Write(kP[0], strValue);
    }
    case kTexCoord:
        // Up to ps_1_3 the instruction loads the coordinate set of the destination's own number
        // into the t register, limited to 0..1. The later form takes a source and doesn't clamp.
        if (m_uiMajor == 1 && m_uiMinor <= 3)
        {
            if (!Need(1) || kP[0].uiType != kAddrOrTexture || kP[0].uiNumber >= 8)
                return Fail("Invalid texcoord");
            return Write(kP[0], "clamp(vec4(gl_TexCoord[" + std::to_string(kP[0].uiNumber) + "].xyz, 1.0), 0.0, 1.0)");
        }
        if (!Need(2) || !S(1, a))
            return false;
        return Write(kP[0], "vec4((" + a + ").xyz, 1.0)");
    case kTex:
    {
        std::string strSample;
        // One number names the sampler, the coordinate set and the destination: "tex t1" reads
        // sampler 1 at coordinate 1 and stores the colour in dx_t1, where later reads of t1 find
        // it.
        if (m_bPixel && m_uiMajor == 1 && m_uiMinor <= 3)
        {
            if (!Need(1) || kP[0].uiType != kAddrOrTexture || kP[0].uiNumber >= 8)
                return Fail("Invalid tex");
            const std::string n = std::to_string(kP[0].uiNumber);
            if (!Sample(kP[0].uiNumber, "gl_TexCoord[" + n + "]", 0, "", "", strSample))
                return false;
            return Write(kP[0], strSample);
        }
        // In ps_1_4 the destination number still chooses the sampler, but the coordinate is a
        // source: "texld r2, t0" reads sampler 2 at coordinate 0.
        if (m_bPixel && m_uiMajor == 1)
        {
            if (!Need(2) || !S(1, a) || !Sample(kP[0].uiNumber, a, 0, "", "", strSample))
                return false;
            return Write(kP[0], strSample);
        }
        if (!Need(3) || !S(1, a))
            return false;
        if (kP[2].uiType != kSampler)
            return Fail("Invalid texld sampler");
        // Control 1 is the projected form and 2 the biased one. Other values are treated as a
        // plain read.
        const uint32_t uiMode = uiControl == 1 ? 1 : (uiControl == 2 ? 2 : 0);
        if (!Sample(kP[2].uiNumber, a, uiMode, "", "", strSample))
            return false;
        return Write(kP[0], strSample);
    }
    case kTexLdl: case kTexLdd:
    {
        std::string strSample, d1, d2;
        if (!Need(uiOpcode == kTexLdd ? 5 : 3) || !S(1, a))
            return false;
        if (kP[2].uiType != kSampler)
            return Fail("Invalid texture sampler");
        // Parameters 3 and 4 exist for the gradient form alone, and Need has confirmed them just
        // for that case.
        if (uiOpcode == kTexLdd && (!S(3, d1) || !S(4, d2)))
            return false;
        if (uiOpcode == kTexLdd)
            d2 = "(-" + d2 + ")"; // Direct3D's y runs down the target
        if (!Sample(kP[2].uiNumber, a, uiOpcode == kTexLdl ? 3 : 4, d1, d2, strSample))
            return false;
        return Write(kP[0], strSample);
    }
    // The vertical derivative is negated because GL counts rows upwards. A dsy result passed on to
    // the gradient lookup is negated there again, so the lookup receives dFdy unchanged.
    case kDsx: case kDsy:
        if (!m_bPixel || !Need(2) || !S(1, a))
            return Fail("Invalid derivative");
        return Write(kP[0], uiOpcode == kDsx ? "dFdx(" + a + ")" : "(-dFdy(" + a + "))");
    case kTexKill:
    {
        if (!Need(1))
            return false;
        std::string strValue;
        // The old form tests the interpolated coordinate itself, not the value that dx_t<n> may
        // hold by now.
        if (m_uiMajor == 1 && m_uiMinor <= 3)
        {
            if (kP[0].uiType != kAddrOrTexture || kP[0].uiNumber >= 8)
                return Fail("Invalid texkill");
            strValue = "gl_TexCoord[" + std::to_string(kP[0].uiNumber) + "]";
        }
        else
        {
            Param kAsSource = kP[0];
            // The operand is encoded like a destination, with a mask where a source has its
            // swizzle. A full mask 0xF would be read as the swizzle .wwxx, so bits 16-27 are
            // cleared and the identity swizzle 0xE4 is put in.
            kAsSource.uiToken = (kAsSource.uiToken & ~0x0FFF0000u) | 0x00E40000u;
            if (!Src(kAsSource, strValue))
                return false;
        }
        // 1.x shaders test three components and later ones four. One negative component is enough
        // to discard the pixel.
        const bool bXyz = m_uiMajor == 1;
        Line(std::string("if (any(lessThan((") + strValue + ")" + (bXyz ? ".xyz, vec3(0.0)" : ", vec4(0.0)") +
             "))) discard;");
        return true;
    }
    case kIf:
        if (!Need(1))
            return false;
        if (kP[0].uiType != kConstBool || kP[0].uiNumber >= kShaderBoolConstants)
            return Fail("Unsupported if condition");
        // The condition is written directly and not through RegisterValue, so the array size has
        // to be raised here.
        m_uiBoolMax = std::max(m_uiBoolMax, kP[0].uiNumber + 1);
        Line(std::string("if (") + (((kP[0].uiToken >> 24) & 0xF) == 13 ? "dx_b[" : "dx_b[") +
             std::to_string(kP[0].uiNumber) + (((kP[0].uiToken >> 24) & 0xF) == 13 ? "] == 0) {" : "] != 0) {"));
        m_kBlocks.push_back(0);
        ++m_iIndent;
        return true;
    case kIfc:
    {
        std::string strTest;
        if (!Need(2) || !S(0, a) || !S(1, b) || !Compare(uiControl, a, b, strTest))
            return false;
        Line("if " + strTest + " {");
        m_kBlocks.push_back(0);
        ++m_iIndent;
        return true;
    }
    case kElse:
        // The block stays on the stack as an if, so the endif that follows still finds its kind.
        if (m_kBlocks.empty() || m_kBlocks.back() != 0)
            return Fail("else without if");
        --m_iIndent;
        Line("} else {");
        ++m_iIndent;
        return true;
    case kEndIf: case kEndRep: case kEndLoop:
    {
        const int iKind = uiOpcode == kEndIf ? 0 : (uiOpcode == kEndRep ? 1 : 2);
        // The kind must match, not just the count, since all three ends write the same brace and
        // GLSL would accept an endif that closes a loop.
        if (m_kBlocks.empty() || m_kBlocks.back() != iKind)
            return Fail("Unbalanced end of block");
        m_kBlocks.pop_back();
        --m_iIndent;
        Line("}");
        if (iKind == 2)
        {
            // The depth is lowered first so that the number in the name is the one used when the
            // loop was opened. Restoring aL gives an enclosing loop its own value back.
            --m_iLoopDepth;
            Line("aL = dx_aLsave" + std::to_string(m_iLoopDepth) + ";");
        }
        else if (iKind == 1)
        {
            --m_iLoopDepth;
        }
        return true;
    }
    case kRep: case kLoopOp:
    {
        // loop names aL as its first parameter and the integer constant second; rep has just the
        // constant.
        const size_t uiIntParam = uiOpcode == kRep ? 0 : 1;
        if (!Need(uiIntParam + 1))
            return false;
        const Param& kInt = kP[uiIntParam];
        if (kInt.uiType != kConstInt || kInt.uiNumber >= kShaderIntConstants)
            return Fail("Invalid loop count register");
        // rep and loop share this depth limit.
        if (m_iLoopDepth >= 4)
            return Fail("Loops nested too deep");
        m_uiIntMax = std::max(m_uiIntMax, kInt.uiNumber + 1);
        const std::string i = "dx_i[" + std::to_string(kInt.uiNumber) + "]";
        const std::string k = "dx_k" + std::to_string(m_iLoopCounter++);
        if (uiOpcode == kLoopOp)
        {
            // The integer constant holds count, start and step in x, y and z. With (4, 2, 3) the
            // body runs four times with aL at 2, 5, 8 and 11.
            m_bLoopRegister = true;
            Line("int dx_aLsave" + std::to_string(m_iLoopDepth) + " = aL;");
            Line("aL = " + i + ".y;");
            // The device caps loops at 255 iterations.
            Line("for (int " + k + " = 0; " + k + " < min(" + i + ".x, 255); ++" + k + ", aL += " + i + ".z) {");
        }
        else
        {
            Line("for (int " + k + " = 0; " + k + " < min(" + i + ".x, 255); ++" + k + ") {");
        }
        // Depth, block stack and indent change together here and must be undone together at the
        // end of the block, otherwise break checks and saved names go wrong.
        ++m_iLoopDepth;
        m_kBlocks.push_back(uiOpcode == kRep ? 1 : 2);
        ++m_iIndent;
        return true;
    }
    case kBreak:
        // Tests the loop depth and not the innermost block, so a break inside an if within a loop
        // is accepted.
        if (m_iLoopDepth == 0)
            return Fail("break outside a loop");
        Line("break;");
        return true;
    case kBreakC:
    {
        std::string strTest;
        if (m_iLoopDepth == 0)
            return Fail("break outside a loop");
        if (!Need(2) || !S(0, a) || !S(1, b) || !Compare(uiControl, a, b, strTest))
            return false;
        Line("if " + strTest + " break;");
        return true;
    }
    }
    return Fail("Unsupported instruction " + std::to_string(uiOpcode));
}

// Assembles the text in the order GLSL needs: version, globals, locals of main, translated body,
// output code. Appends to the lists in m_rkOut, so it is meant to be called once.
std::string Translator::Compose()
{
    std::string s = "#version 130\n";
    // Both stages build the name from usage and index alone, so a vertex output and a pixel input
    // with the same semantic link by name whatever their register numbers. Usage 5 with index 9
    // gives dx_vary_5_9.
    const auto SemanticName = [](uint8_t ucUsage, uint8_t ucIndex) {
        return "dx_vary_" + std::to_string(ucUsage) + "_" + std::to_string(ucIndex);
    };
    // Where a vs_3_0 output or ps_3_0 input of a semantic lives: a built-in varying or a generic one.
    const auto Builtin = [](uint8_t ucUsage, uint8_t ucIndex, bool bOut) -> std::string {
        // Usage 5 is a texture coordinate and 10 a colour. Colours need the direction because GL
        // names the written and the read side differently; an empty result means a named varying
        // is used.
        if (ucUsage == 5 && ucIndex < 8)
            return "gl_TexCoord[" + std::to_string(ucIndex) + "]";
        if (ucUsage == 10 && ucIndex < 2)
            return bOut ? (ucIndex == 0 ? "gl_FrontColor" : "gl_FrontSecondaryColor")
                        : (ucIndex == 0 ? "gl_Color" : "gl_SecondaryColor");
        return std::string();
    };

    if (!m_bPixel)
    {
        for (const TranslatedShader::Input& kInput : m_rkOut.kInputs)
            s += "in vec4 dx_in" + std::to_string(kInput.uiRegister) + ";\n";
        s += "uniform vec4 dx_fix;\n";
    }
    else if (m_bVPos)
    {
        // A pixel shader needs this uniform just to turn the row over. For a back buffer 480 high
        // it holds 479 and -1, so GL row 0 becomes 479 and row 479 becomes 0.
        s += "uniform vec4 dx_fix;\n";
    }
    // Full size if an index is computed at run time, matching the upper bound of the clamp in
    // ConstIndex; otherwise just up to the highest constant used.
    const uint32_t uiFloat = m_bFloatRelative ? (m_bPixel ? kShaderPixelFloatConstants : kShaderVertexFloatConstants)
                                              : m_uiFloatMax;
    if (uiFloat)
        s += "uniform vec4 dx_c[" + std::to_string(uiFloat) + "];\n";
    if (m_uiIntMax)
        s += "uniform ivec4 dx_i[" + std::to_string(m_uiIntMax) + "];\n";
    if (m_uiBoolMax)
        s += "uniform int dx_b[" + std::to_string(m_uiBoolMax) + "];\n";
    for (uint32_t i = 0; i < kShaderSamplers; ++i)
    {
        if ((m_rkOut.uiSamplerMask & (1u << i)) == 0)
            continue;
        const char* pcType = m_auiSamplerType[i] == 3 ? "samplerCube" : (m_auiSamplerType[i] == 4 ? "sampler3D" : "sampler2D");
        s += std::string("uniform ") + pcType + " dx_s" + std::to_string(i) + ";\n";
        // The list tells the caller which sampler register each uniform stands for.
        m_rkOut.kSamplerUniforms.push_back({"dx_s" + std::to_string(i), i});
    }
    // Generic varyings of vs_3_0 / ps_3_0.
    for (uint32_t n = 0; n < 16; ++n)
    {
        // In a vertex shader these entries describe outputs and in a pixel shader inputs. They
        // stay undeclared for versions before 3.0, so the loop adds nothing there.
        if (m_aucSemUsage[n] == 0xFF)
            continue;
        const bool bOut = !m_bPixel;
        if (bOut && ((m_uiOutputsWritten & (1u << n)) == 0))
            continue;
        const uint8_t ucUsage = m_aucSemUsage[n], ucIndex = m_aucSemIndex[n];
        if (bOut && (ucUsage == 0 || ucUsage == 4 || ucUsage == 11))
            continue; // position, point size and fog have their built-ins
        if (!bOut && ucUsage == 11)
            continue;
        if (!Builtin(ucUsage, ucIndex, bOut).empty())
            continue;
        const std::string strName = SemanticName(ucUsage, ucIndex);
        // Two registers may carry the same semantic, and declaring the varying twice would not
        // compile.
        if (std::find(m_rkOut.kGenericVaryings.begin(), m_rkOut.kGenericVaryings.end(), strName) !=
            m_rkOut.kGenericVaryings.end())
            continue;
        m_rkOut.kGenericVaryings.push_back(strName);
        s += std::string(bOut ? "out" : "in") + " vec4 " + strName + ";\n";
    }

    // Has to come before the temporaries are declared: a shader that never touches r0 would
    // otherwise end by reading an undeclared variable.
    if (m_bPixel && m_uiMajor == 1)
        UseTemp(0); // r0 is the colour a 1.x pixel shader outputs
    s += "void main()\n{\n  vec4 dx_r = vec4(0.0);\n";
    // Locals start at zero because GLSL leaves them undefined, and a masked write may set just
    // some components before the register is read.
    for (uint32_t i = 0; i < m_uiTemps; ++i)
        s += "  vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
    if (m_bAddress)
        s += "  ivec4 a0 = ivec4(0);\n";
    if (m_bLoopRegister)
        s += "  int aL = 0;\n";
    if (!m_bPixel)
    {
        s += "  vec4 dx_oPos = vec4(0.0, 0.0, 0.0, 1.0);\n";
        if (m_bFog)
            s += "  vec4 dx_oFog = vec4(0.0);\n";
        if (m_bPts)
            s += "  vec4 dx_oPts = vec4(1.0);\n";
        // The first colour starts as white and the second as black, so components that the shader
        // doesn't write keep those values.
        for (uint32_t i = 0; i < 2; ++i)
            if (m_uiColors & (1u << i))
                s += "  vec4 dx_oD" + std::to_string(i) + " = vec4(" + (i == 0 ? "1.0" : "0.0") + ");\n";
        for (uint32_t i = 0; i < 8; ++i)
            if (m_uiTexCoords & (1u << i))
                s += "  vec4 dx_oT" + std::to_string(i) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
        for (uint32_t n = 0; n < 12; ++n)
            if (m_uiOutputsWritten & (1u << n))
                s += "  vec4 dx_o" + std::to_string(n) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    }
    else
    {
        for (uint32_t i = 0; i < 8; ++i)
            if (m_uiTextureTemps & (1u << i))
                s += "  vec4 dx_t" + std::to_string(i) + " = vec4(0.0);\n";
        for (uint32_t i = 0; i < 4; ++i)
            if (m_uiPixelColors & (1u << i))
                s += "  vec4 dx_oC" + std::to_string(i) + " = vec4(0.0);\n";
        // Starting from the pixel's own depth keeps it on paths that never reach the depth write,
        // since gl_FragDepth is then assigned for all pixels.
        if (m_bDepth)
            s += "  vec4 dx_oDepth = vec4(gl_FragCoord.z);\n";
        // The pixel's row from the top: dx_fix.x + dx_fix.y * GL's row (the device gives a back
        // buffer height - 1 and -1, a texture target, stored top down, 0 and 1).
        if (m_bVPos)
            s += "  vec4 dx_vpos = vec4(floor(gl_FragCoord.x), dx_fix.x + dx_fix.y * floor(gl_FragCoord.y), 0.0, 0.0);\n";
        if (m_uiMajor >= 3)
        {
            // Inputs are copied into locals of the register's name, so the body can refer to
            // dx_v<n> without knowing which varying feeds it. Fog is a scalar in GL and is spread
            // over the vector.
            for (uint32_t n = 0; n < 10; ++n)
            {
                if (m_aucSemUsage[n] == 0xFF)
                    continue;
                std::string strFrom = Builtin(m_aucSemUsage[n], m_aucSemIndex[n], false);
                if (m_aucSemUsage[n] == 11)
                    strFrom = "vec4(gl_FogFragCoord)";
                if (strFrom.empty())
                    strFrom = SemanticName(m_aucSemUsage[n], m_aucSemIndex[n]);
                s += "  vec4 dx_v" + std::to_string(n) + " = " + strFrom + ";\n";
            }
        }
    }
    s += m_strBody;
    if (!m_bPixel)
    {
        // Before 3.0 the position is in its own variable. In vs_3_0 it is whichever register was
        // declared with usage 0, index 0, and the default is kept if none was written.
        std::string strPosition = "dx_oPos";
        std::string strEpilogue;
        for (uint32_t n = 0; n < 12; ++n)
        {
            if ((m_uiOutputsWritten & (1u << n)) == 0)
                continue;
            const uint8_t ucUsage = m_aucSemUsage[n], ucIndex = m_aucSemIndex[n];
            const std::string strReg = "dx_o" + std::to_string(n);
            if (ucUsage == 0 && ucIndex == 0)
                strPosition = strReg;
            else if (ucUsage == 4)
                strEpilogue += "  gl_PointSize = " + strReg + ".x;\n";
            else if (ucUsage == 11)
                strEpilogue += "  gl_FogFragCoord = " + strReg + ".x;\n";
            else if (ucUsage == 10 && ucIndex < 2)
                strEpilogue += "  " + Builtin(ucUsage, ucIndex, true) + " = clamp(" + strReg + ", 0.0, 1.0);\n";
            else if (!Builtin(ucUsage, ucIndex, true).empty())
                strEpilogue += "  " + Builtin(ucUsage, ucIndex, true) + " = " + strReg + ";\n";
            else
                strEpilogue += "  " + SemanticName(ucUsage, ucIndex) + " = " + strReg + ";\n";
        }
        // Direct3D's clip depth 0..w becomes GL's -w..w; the half-pixel and edge rule offsets of
        // the device are in dx_fix (x, y: offsets per unit of w); dx_fix.z 1 turns the image over
        // (a texture target drawn without a movable clip origin).
        s += "  gl_Position = vec4(" + strPosition + ".x + " + strPosition + ".w * dx_fix.x, (" + strPosition + ".y + " +
             strPosition + ".w * dx_fix.y) * (1.0 - 2.0 * dx_fix.z), 2.0 * " + strPosition + ".z - " + strPosition +
             ".w, " + strPosition + ".w);\n";
        // Both colours are assigned even if the shader didn't write them, so that the next stage
        // reads defined values. Texture coordinates, fog and point size are forwarded just when
        // written.
        if (m_uiMajor < 3)
        {
            s += std::string("  gl_FrontColor = ") + ((m_uiColors & 1) ? "clamp(dx_oD0, 0.0, 1.0)" : "vec4(1.0)") + ";\n";
            s += std::string("  gl_FrontSecondaryColor = ") + ((m_uiColors & 2) ? "clamp(dx_oD1, 0.0, 1.0)" : "vec4(0.0)") +
                 ";\n";
            for (uint32_t i = 0; i < 8; ++i)
                if (m_uiTexCoords & (1u << i))
                    s += "  gl_TexCoord[" + std::to_string(i) + "] = dx_oT" + std::to_string(i) + ";\n";
            if (m_bFog)
                s += "  gl_FogFragCoord = dx_oFog.x;\n";
            if (m_bPts)
                s += "  gl_PointSize = dx_oPts.x;\n";
        }
        // Holds statements for vs_3_0 alone, because earlier versions never set a bit in
        // m_uiOutputsWritten.
        s += strEpilogue;
    }
    else if (m_uiMajor == 1)
    {
        s += "  gl_FragData[0] = r0;\n";
    }
    else
    {
        // Colour n goes to draw buffer n, and unwritten ones are left out.
        for (uint32_t i = 0; i < 4; ++i)
            if (m_uiPixelColors & (1u << i))
                s += "  gl_FragData[" + std::to_string(i) + "] = dx_oC" + std::to_string(i) + ";\n";
        if (m_bDepth)
            s += "  gl_FragDepth = clamp(dx_oDepth.x, 0.0, 1.0);\n";
    }
    s += "}\n";
    // The vertex and pixel stage of one program keep separate register files.
    const char* pcStage = m_bPixel ? "dx_p" : "dx_v";
    // The bracket is part of the name so that "dx_i[" doesn't match the attributes "dx_in0" and so
    // on. In a vertex shader "dx_c[4]" becomes "dx_vc[4]", in a pixel shader "dx_pc[4]". The
    // search continues after the inserted text, and the pass must come after the last append or
    // later uses would keep the old name.
    for (const char* pcName : {"c[", "i[", "b[", "fix"})
    {
        const std::string strFrom = std::string("dx_") + pcName;
        const std::string strTo = pcStage + std::string(pcName);
        for (size_t uiAt = s.find(strFrom); uiAt != std::string::npos; uiAt = s.find(strFrom, uiAt + strTo.size()))
            s.replace(uiAt, strFrom.size(), strTo);
    }
    // These are the declared array sizes, so with run-time indexing the float count is the full
    // limit and not the highest register named.
    m_rkOut.uiFloatConstants = uiFloat;
    m_rkOut.uiIntConstants = m_uiIntMax;
    m_rkOut.uiBoolConstants = m_uiBoolMax;
    return s;
}
} // namespace shader_translate
using namespace shader_translate;

bool TranslateShader(const uint32_t* puiTokens, size_t uiTokenCount, TranslatedShader& rkOut, std::string& rstrError)
{
    // Must be emptied before translating, because Fail writes just into an empty string and an old
    // message would be kept.
    rstrError.clear();
    Translator kTranslator(puiTokens, uiTokenCount, rkOut, rstrError);
    if (kTranslator.Run())
        return true;
    // Declarations and definitions read before the error are thrown away, so a failed call leaves
    // an empty result and not half of one.
    rkOut = TranslatedShader();
    return false;
}

int ShaderVersion1ParameterCount(uint32_t uiOpcode, bool bPixel, uint32_t uiMinor)
{
    return Version1ParameterCount(uiOpcode, bPixel, uiMinor);
}

// Measures a shader whose end is not known, walking it by the same length rules as Translator::Run
// but without translating. Returns the number of words including the end word, or 0 if the end
// isn't found within uiTokenCount. A version word followed by the end word gives 2.
size_t ShaderTokenLength(const uint32_t* puiTokens, size_t uiTokenCount)
{
    if (puiTokens == nullptr || uiTokenCount == 0)
        return 0;
    const uint32_t uiMajor = (puiTokens[0] >> 8) & 0xFF;
    const bool bPixel = (puiTokens[0] >> 16) == 0xFFFF;
    const uint32_t uiMinor = puiTokens[0] & 0xFF;
    size_t uiPos = 1;
    while (uiPos < uiTokenCount)
    {
        const uint32_t uiToken = puiTokens[uiPos];
        if (uiToken == kEndToken)
            return uiPos + 1;
        const uint32_t uiOpcode = uiToken & 0xFFFF;
        size_t uiLength = 0;
        // Comments carry their length in another field than instructions, so they are told apart
        // first, for old and new versions alike.
        if (uiOpcode == kComment)
            uiLength = (uiToken >> 16) & 0x7FFF;
        else if (uiMajor >= 2)
            uiLength = (uiToken >> 24) & 0xF;
        else
        {
            const int iCount = Version1ParameterCount(uiOpcode, bPixel, uiMinor);
            // An unknown 1.x opcode has no length, so the walk can't go on.
            if (iCount < 0)
                return 0;
            uiLength = static_cast<size_t>(iCount);
        }
        // Keeps uiPos at or below uiTokenCount, so the loop condition and this subtraction stay
        // valid on the next turn.
        if (uiLength > uiTokenCount - uiPos - 1)
            return 0;
        uiPos += 1 + uiLength;
    }
    return 0;
}

// Looks for a comment block whose first word is uiFourCC and returns a copy of the words after it.
// An empty result means either that no such block was found or that it held nothing but its tag.
std::vector<uint32_t> FindShaderComment(const uint32_t* puiTokens, size_t uiTokenCount, uint32_t uiFourCC)
{
    if (puiTokens == nullptr || uiTokenCount < 2)
        return {};
    size_t uiPos = 1;
    while (uiPos < uiTokenCount)
    {
        const uint32_t uiToken = puiTokens[uiPos];
        // The walk stops at the first word that is not a comment, so it needs no instruction
        // lengths and works the same for all versions.
        if ((uiToken & 0xFFFF) != kComment)
            break; // comment blocks of interest lead the code
        const size_t uiLength = (uiToken >> 16) & 0x7FFF;
        if (uiLength > uiTokenCount - uiPos - 1)
            break;
        // The block's length includes the tag, so a length of 5 returns four words. A comment of
        // length 0 has no tag, and the first test keeps its neighbour from being taken for one.
        if (uiLength >= 1 && puiTokens[uiPos + 1] == uiFourCC)
            return std::vector<uint32_t>(puiTokens + uiPos + 2, puiTokens + uiPos + 1 + uiLength);
        uiPos += 1 + uiLength;
    }
    return {};
}
} // namespace d3d9
