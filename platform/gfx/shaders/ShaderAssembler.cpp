// Shader assembly to tokens. Each statement is split into a mnemonic (with its "_" suffixes) and
// comma-separated operands; the mnemonic table gives the opcode and how many operands it takes,
// operands become destination or source parameter words as the published layout has them.
#include "platform/gfx/shaders/ShaderAssembler.h"

#include "platform/gfx/shaders/ShaderTranslator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace d3d9
{
namespace shader_assemble
{
// Turns shader assembly text into a token stream that starts with a version word and ends with
// 0x0000FFFF. AssembleShader builds an Assembler over the caller's token vector and error string;
// Run strips comments and hands each line to Statement, which appends that line's words. The first
// non-empty line has to be the version line, because the stage and model it stores decide operand
// counts, allowed suffixes, and whether length fields and address words are written. Dest and
// Source both read their register through Register and then pack mask, swizzle and modifiers
// around it. The first failure stops the run, leaving one message and no tokens.
enum : uint32_t
{
    // kAddr and kTexture share the value 3, so a0 and t0 give the same type bits; only the stage
    // in the version word tells them apart. Likewise both oT and o registers use kOutput.
    kTemp = 0, kInput = 1, kConst = 2, kAddr = 3, kTexture = 3, kRastOut = 4, kAttrOut = 5, kOutput = 6,
    kConstInt = 7, kColorOut = 8, kDepthOut = 9, kSampler = 10, kConstBool = 14, kLoop = 15, kMisc = 17,
    kLabel = 18, kPredicate = 19,
};

struct Mnemonic
{
    // Lower case and without underscores, since Statement lowers the word and looks up only the
    // part before the first "_".
    const char* pcName;
    uint32_t uiOpcode;
    // The destination is included in the count, so add is 3: one destination and two sources.
    int iOperands; // -1: any count (2.0 and later carry the count in the instruction word)
    // When true, the first operand goes through Dest and gets a write mask; the others go through
    // Source. When false, every operand is read as a source.
    bool bDest;
};

// Only plain mnemonics are listed. Statement handles dcl, the def family, phase, the tex/texld and
// texcoord/texcrd names and the comparing forms of if and break itself, because their opcode,
// control bits or operand count depend on suffixes or on the version.
const Mnemonic kakMnemonics[] = {
    {"nop", 0, 0, false},     {"mov", 1, 2, true},       {"add", 2, 3, true},      {"sub", 3, 3, true},
    {"mad", 4, 4, true},      {"mul", 5, 3, true},       {"rcp", 6, 2, true},      {"rsq", 7, 2, true},
    {"dp3", 8, 3, true},      {"dp4", 9, 3, true},       {"min", 10, 3, true},     {"max", 11, 3, true},
    {"slt", 12, 3, true},     {"sge", 13, 3, true},      {"exp", 14, 2, true},     {"log", 15, 2, true},
    {"lit", 16, 2, true},     {"dst", 17, 3, true},      {"lrp", 18, 4, true},     {"frc", 19, 2, true},
    {"m4x4", 20, 3, true},    {"m4x3", 21, 3, true},     {"m3x4", 22, 3, true},    {"m3x3", 23, 3, true},
    {"m3x2", 24, 3, true},    {"call", 25, 1, false},    {"callnz", 26, 2, false}, {"loop", 27, 2, false},
    {"ret", 28, 0, false},    {"endloop", 29, 0, false}, {"label", 30, 1, false},  {"pow", 32, 3, true},
    {"crs", 33, 3, true},     {"sgn", 34, 4, true},      {"abs", 35, 2, true},     {"nrm", 36, 2, true},
    {"sincos", 37, -1, true}, {"rep", 38, 1, false},     {"endrep", 39, 0, false}, {"if", 40, 1, false},
    {"else", 42, 0, false},   {"endif", 43, 0, false},   {"break", 44, 0, false},  {"mova", 46, 2, true},
    {"texkill", 65, 1, true}, {"expp", 78, 2, true},     {"logp", 79, 2, true},    {"cnd", 80, 4, true},
    {"cmp", 88, 4, true},     {"bem", 89, 3, true},      {"dp2add", 90, 4, true},  {"dsx", 91, 2, true},
    {"dsy", 92, 2, true},     {"texldd", 93, 5, true},   {"texldl", 95, 3, true},  {"texbem", 67, 2, true},
    {"texbeml", 68, 2, true}, {"texreg2ar", 69, 2, true}, {"texreg2gb", 70, 2, true},
    {"texm3x2pad", 71, 2, true}, {"texm3x2tex", 72, 2, true}, {"texm3x3pad", 73, 2, true},
    {"texm3x3tex", 74, 2, true}, {"texm3x3spec", 76, 3, true}, {"texm3x3vspec", 77, 2, true},
    {"texreg2rgb", 82, 2, true}, {"texdp3tex", 83, 2, true}, {"texm3x2depth", 84, 2, true},
    {"texdp3", 85, 2, true},  {"texm3x3", 86, 2, true},  {"texdepth", 87, 1, true},
};

// The position in this array is the usage code written to the dcl token, so the order is fixed:
// texcoord is 5 and color is 10. The search in Statement runs over exactly 14 entries and has to
// change with the array.
const char* const kapcUsages[] = {"position", "blendweight", "blendindices", "normal",  "psize",
                                  "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                  "color",    "fog",         "depth",        "sample"};

// Made for a single Run: m_bVersion is not reset there, so a second Run on the same object would
// not ask for a version line. It holds references to the caller's token vector and error string
// and must not outlive them.
class Assembler
{
public:
    Assembler(const char* pcText, size_t uiLength, const char* pcSource, std::vector<uint32_t>& rkTokens,
              std::string& rstrErrors)
        : m_pcText(pcText), m_uiLength(uiLength), m_strSource(pcSource ? pcSource : "memory"), m_rkTokens(rkTokens),
          m_rstrErrors(rstrErrors)
    {
    }
    bool Run();

private:
    // Replaces the error text instead of adding to it, and returns false so that callers can write
    // "return Fail(...)". The line comes from m_uiLine, which therefore has to be right before any
    // call.
    bool Fail(const std::string& strText)
    {
        m_rstrErrors = m_strSource + "(" + std::to_string(m_uiLine) + "): error: " + strText + "\n";
        return false;
    }
    bool Statement(const std::string& strLine);
    bool Version(const std::string& strWord);
    bool Register(std::string strText, uint32_t& ruiType, uint32_t& ruiNumber, std::string& rstrRest,
                  bool& rbRelative, uint32_t& ruiRelToken);
    bool Dest(const std::string& strText, uint32_t uiResultMod, uint32_t uiShift, std::vector<uint32_t>& rkOut);
    bool Source(std::string strText, std::vector<uint32_t>& rkOut);
    bool Number(const std::string& strText, float& rfValue);
    bool Integer(const std::string& strText, int32_t& riValue);

    const char* m_pcText;
    size_t m_uiLength;
    std::string m_strSource;
    std::vector<uint32_t>& m_rkTokens;
    std::string& m_rstrErrors;
    // Counted from 1 by Run, which also moves it back for errors found after the last line.
    size_t m_uiLine = 0;
    bool m_bVersion = false;
    bool m_bPixel = false;
    // Major and minor stay 0 until Version accepts the first statement. Statement does not go past
    // its version check before that, so the later tests on them see real values.
    uint32_t m_uiMajor = 0;
    uint32_t m_uiMinor = 0;
};

std::string Lower(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

std::string Trim(const std::string& str)
{
    size_t b = 0, e = str.size();
    while (b < e && std::isspace(static_cast<unsigned char>(str[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(str[e - 1])))
        --e;
    return str.substr(b, e - b);
}

// The register type is split: its low three bits go to bits 28-30 and its upper two to bits 11-12.
// Bit 31 marks a parameter word. For s3 the type is 10, giving 2 at bit 28 and 8 shifted to 0x800,
// so the word is 0xA0000803.
uint32_t ParamWord(uint32_t uiType, uint32_t uiNumber)
{
    return 0x80000000u | (uiNumber & 0x7FF) | ((uiType & 7) << 28) | ((uiType & 0x18) << 8);
}

bool Assembler::Run()
{
    m_rkTokens.clear();
    m_rstrErrors.clear();
    if (m_pcText == nullptr && m_uiLength != 0)
        return Fail("no text");
    std::string strLine;
    bool bInBlock = false;
    size_t uiBlockLine = 0;
    m_uiLine = 1;
    size_t i = 0;
    // Runs one step past the text, where a made-up newline stands in for the character. That
    // flushes a last line that has no newline of its own, and makes empty text reach the
    // missing-version error.
    while (i <= m_uiLength)
    {
        const char c = i < m_uiLength ? m_pcText[i] : '\n';
        if (c == '\0' && i < m_uiLength)
        {
            // A terminator ends assembly held in memory.
            i = m_uiLength;
            continue;
        }
        if (bInBlock)
        {
            // Nothing is put in place of a block comment, so the text on either side of it on one
            // line is joined directly.
            if (c == '*' && i + 1 < m_uiLength && m_pcText[i + 1] == '/')
            {
                bInBlock = false;
                i += 2;
                continue;
            }
            // A newline inside a block comment still ends the statement begun before it, so an
            // instruction can not continue across a multi-line comment. Counting the line here
            // keeps later error positions right.
            if (c == '\n')
            {
                if (!Statement(strLine))
                    return false;
                strLine.clear();
                ++m_uiLine;
            }
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < m_uiLength && m_pcText[i + 1] == '*')
        {
            bInBlock = true;
            // Kept so that an unterminated comment is reported where it opens and not at the end
            // of the text.
            uiBlockLine = m_uiLine;
            i += 2;
            continue;
        }
        if (c == ';' || (c == '/' && i + 1 < m_uiLength && m_pcText[i + 1] == '/'))
        {
            // Stops on the newline without consuming it, so the next pass ends the statement and
            // counts the line in the usual place.
            while (i < m_uiLength && m_pcText[i] != '\n')
                ++i;
            continue;
        }
        if (c == '\n')
        {
            if (!Statement(strLine))
                return false;
            strLine.clear();
            ++m_uiLine;
            ++i;
            continue;
        }
        // Dropping carriage returns lets text with CR LF line ends give the same statements as
        // text with LF alone.
        if (c != '\r')
            strLine += c;
        if (strLine.size() > 4096)
            return Fail("line too long");
        ++i;
    }
    // The made-up newline at the end was counted as well. For "a\nb" the counter stands at 3 here
    // and goes back to 2, the real last line, for the errors below.
    --m_uiLine;
    if (bInBlock)
    {
        m_uiLine = uiBlockLine;
        return Fail("unterminated comment");
    }
    if (!m_bVersion)
        return Fail("missing version line (vs_x_y or ps_x_y)");
    // The end token is added only after every statement has passed and a version was seen.
    m_rkTokens.push_back(0x0000FFFFu);
    return true;
}

bool Assembler::Version(const std::string& strWord)
{
    const std::string str = Lower(strWord);
    // Both "ps_1_4" and "ps.1.4" are accepted; the length test comes first so that the fixed
    // positions 0 to 5 can be read.
    if (str.size() != 6 || (str[0] != 'v' && str[0] != 'p') || str[1] != 's' || (str[2] != '_' && str[2] != '.') ||
        (str[4] != '_' && str[4] != '.'))
        return false;
    m_bPixel = str[0] == 'p';
    if (!std::isdigit(static_cast<unsigned char>(str[3])))
        return false;
    m_uiMajor = static_cast<uint32_t>(str[3] - '0');
    if (std::isdigit(static_cast<unsigned char>(str[5])))
        m_uiMinor = static_cast<uint32_t>(str[5] - '0');
    else if (m_uiMajor == 2 && (str[5] == 'x' || str[5] == 'a' || str[5] == 'b'))
        m_uiMinor = 1;
    else
        return false;
    // Accepted are ps 1.1 to 1.4, vs 1.1, and for both stages 2.0, 2.1 and 3.0. Anything else
    // returns false and Statement reports it as a bad version line.
    const bool bKnown = m_bPixel ? ((m_uiMajor == 1 && m_uiMinor >= 1 && m_uiMinor <= 4) ||
                                    (m_uiMajor == 2 && m_uiMinor <= 1) || (m_uiMajor == 3 && m_uiMinor == 0))
                                 : ((m_uiMajor == 1 && m_uiMinor == 1) || (m_uiMajor == 2 && m_uiMinor <= 1) ||
                                    (m_uiMajor == 3 && m_uiMinor == 0));
    if (!bKnown)
        return false;
    m_bVersion = true;
    // The upper half names the stage, then come major and minor: vs_1_1 gives 0xFFFE0101 and
    // ps_3_0 gives 0xFFFF0300.
    m_rkTokens.push_back((m_bPixel ? 0xFFFF0000u : 0xFFFE0000u) | (m_uiMajor << 8) | m_uiMinor);
    return true;
}

bool Assembler::Number(const std::string& strText, float& rfValue)
{
    std::string str = Trim(strText);
    // Allows C-style literals such as "1.0f", whose suffix strtof would leave unread and so fail
    // the end test below.
    if (!str.empty() && (str.back() == 'f' || str.back() == 'F'))
        str.pop_back();
    // Needed because strtof on empty text stops at once on the terminator, which the end test
    // would take for a valid 0.
    if (str.empty())
        return false;
    char* pcEnd = nullptr;
    errno = 0;
    rfValue = std::strtof(str.c_str(), &pcEnd);
    // The whole text has to be consumed, so "1.0x" fails, and out-of-range values are refused.
    // rfValue is written even on failure; callers use it only after true.
    return pcEnd && *pcEnd == '\0' && errno != ERANGE;
}

bool Assembler::Integer(const std::string& strText, int32_t& riValue)
{
    const std::string str = Trim(strText);
    if (str.empty())
        return false;
    char* pcEnd = nullptr;
    errno = 0;
    // Base 0 reads the C prefixes: "0x10" is 16. The value is read as long long so that the range
    // test can refuse numbers beyond 32 bits before the cast.
    const long long llValue = std::strtoll(str.c_str(), &pcEnd, 0);
    if (!pcEnd || *pcEnd != '\0' || errno == ERANGE || llValue < INT32_MIN || llValue > INT32_MAX)
        return false;
    riValue = static_cast<int32_t>(llValue);
    return true;
}

// Parses a register name with an optional relative index; the rest (mask, swizzle, suffixes)
// goes back in rstrRest.
bool Assembler::Register(std::string strText, uint32_t& ruiType, uint32_t& ruiNumber, std::string& rstrRest,
                         bool& rbRelative, uint32_t& ruiRelToken)
{
    rbRelative = false;
    ruiRelToken = 0;
    strText = Trim(strText);
    // Matching is done on the lowered copy while strText keeps the caller's spelling for messages.
    // Both have the same length, so positions found in one are valid in the other.
    std::string strLower = Lower(strText);
    struct Named
    {
        const char* pcName;
        uint32_t uiType;
        uint32_t uiNumber;
    };
    static const Named kakNamed[] = {{"opos", kRastOut, 0}, {"ofog", kRastOut, 1}, {"opts", kRastOut, 2},
                                     {"odepth", kDepthOut, 0}, {"vpos", kMisc, 0}, {"vface", kMisc, 1},
                                     {"al", kLoop, 0}};
    for (const Named& kNamed : kakNamed)
    {
        const size_t uiLen = std::strlen(kNamed.pcName);
        // The name must not be followed by a letter or digit: "oPos.xy" matches and leaves ".xy"
        // as the rest, while "oPos1" does not match.
        if (strLower.compare(0, uiLen, kNamed.pcName) == 0 &&
            (strLower.size() == uiLen || !std::isalnum(static_cast<unsigned char>(strLower[uiLen]))))
        {
            ruiType = kNamed.uiType;
            ruiNumber = kNamed.uiNumber;
            rstrRest = strText.substr(uiLen);
            return true;
        }
    }
    // Prefix, then digits or a bracketed index.
    static const struct
    {
        const char* pcPrefix;
        uint32_t uiType;
        // Exclusive upper bound: with 32 for r, r31 is the last register accepted.
        uint32_t uiLimit;
    } kakPrefixes[] = {{"od", kAttrOut, 2},   {"ot", kOutput, 8},   {"oc", kColorOut, 4}, {"o", kOutput, 12},
                       {"r", kTemp, 32},     {"v", kInput, 16},    {"c", kConst, 8192},  {"a", kAddr, 1},
                       {"t", kTexture, 8},   {"s", kSampler, 16},  {"i", kConstInt, 16}, {"b", kConstBool, 16},
                       {"p", kPredicate, 1},   {"l", kLabel, 2048}};
    for (const auto& kPrefix : kakPrefixes)
    {
        const size_t uiLen = std::strlen(kPrefix.pcPrefix);
        // The size test also guarantees a character after the prefix, which the code below reads.
        // A prefix followed by neither a digit nor "[" is skipped, so "oC0" does not end the
        // search at "o".
        if (strLower.compare(0, uiLen, kPrefix.pcPrefix) != 0 || strLower.size() <= uiLen)
            continue;
        size_t uiPos = uiLen;
        if (strLower[uiPos] == '[')
        {
            // c[a0.x + n], c[n + a0.x], c[aL + n], c[n]
            const size_t uiClose = strLower.find(']', uiPos);
            if (uiClose == std::string::npos)
                return Fail("missing ']' in '" + strText + "'");
            // All spaces are removed from the index, so "c[ a0.x + 12 ]" is handled as "a0.x+12".
            std::string strInside = strLower.substr(uiPos + 1, uiClose - uiPos - 1);
            strInside.erase(std::remove_if(strInside.begin(), strInside.end(),
                                           [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                            strInside.end());
            int32_t iOffset = 0;
            std::string strAddress;
            const size_t uiPlus = strInside.find('+');
            std::string strA = uiPlus == std::string::npos ? strInside : strInside.substr(0, uiPlus);
            std::string strB = uiPlus == std::string::npos ? std::string() : strInside.substr(uiPlus + 1);
            // The two parts may come in either order: one that starts with a digit is the constant
            // offset, anything else is the address register. For "a0.x+12" the offset is 12 and
            // the address "a0.x"; with no "+" the second part is empty and skipped.
            for (const std::string& strPart : {strA, strB})
            {
                if (strPart.empty())
                    continue;
                if (std::isdigit(static_cast<unsigned char>(strPart[0])))
                {
                    if (!Integer(strPart, iOffset) || iOffset < 0)
                        return Fail("invalid register index in '" + strText + "'");
                }
                else
                {
                    strAddress = strPart;
                }
            }
            if (!strAddress.empty())
            {
                rbRelative = true;
                if (strAddress == "al")
                    ruiRelToken = ParamWord(kLoop, 0);
                else if (strAddress.size() >= 2 && strAddress[0] == 'a' && strAddress[1] == '0')
                {
                    uint32_t uiComponent = 0;
                    if (strAddress.size() == 4 && strAddress[2] == '.')
                    {
                        const char* pcAt = std::strchr("xyzw", strAddress[3]);
                        if (pcAt == nullptr || strAddress[3] == '\0')
                            return Fail("invalid address component in '" + strText + "'");
                        // Index 0 to 3 for x to w; a bare "a0" keeps 0 and so means a0.x.
                        uiComponent = static_cast<uint32_t>(pcAt - "xyzw");
                    }
                    else if (strAddress.size() != 2)
                    {
                        return Fail("invalid address register in '" + strText + "'");
                    }
                    // Multiplying by 0x55 copies the two-bit component into all four swizzle
                    // fields. For a0.w that is 3 * 0x55 = 0xFF, so the word becomes 0xB0FF0000.
                    ruiRelToken = ParamWord(kAddr, 0) | (uiComponent * 0x55u) << 16;
                }
                else
                {
                    return Fail("invalid address register in '" + strText + "'");
                }
            }
            // Only the constant offset can be checked here, as the address register has its value
            // at run time. An index without an offset is checked as 0.
            if (static_cast<uint32_t>(iOffset) >= kPrefix.uiLimit)
                return Fail("register index out of range in '" + strText + "'");
            ruiType = kPrefix.uiType;
            ruiNumber = static_cast<uint32_t>(iOffset);
            rstrRest = strText.substr(uiClose + 1);
            return true;
        }
        if (!std::isdigit(static_cast<unsigned char>(strLower[uiPos])))
            continue;
        size_t uiEnd = uiPos;
        while (uiEnd < strLower.size() && std::isdigit(static_cast<unsigned char>(strLower[uiEnd])))
            ++uiEnd;
        // At most five digits reach stoul, so it can not throw for an overflowing number; the
        // limit test below then does the real range check.
        if (uiEnd - uiPos > 5)
            return Fail("register index out of range in '" + strText + "'");
        const uint32_t uiNumber = static_cast<uint32_t>(std::stoul(strLower.substr(uiPos, uiEnd - uiPos)));
        if (uiNumber >= kPrefix.uiLimit)
            return Fail("register index out of range in '" + strText + "'");
        ruiType = kPrefix.uiType;
        // 1.x and 2.x vertex shaders name their texture-coordinate outputs oT; 3.0 uses o.
        ruiNumber = uiNumber;
        rstrRest = strText.substr(uiEnd);
        return true;
    }
    return Fail("invalid register '" + strText + "'");
}

bool Assembler::Dest(const std::string& strText, uint32_t uiResultMod, uint32_t uiShift, std::vector<uint32_t>& rkOut)
{
    uint32_t uiType = 0, uiNumber = 0, uiRel = 0;
    bool bRelative = false;
    std::string strRest;
    if (!Register(strText, uiType, uiNumber, strRest, bRelative, uiRel))
        return false;
    // Source can write an extra word for a relative index, but a destination here is exactly one
    // word, so an address would be lost.
    if (bRelative)
        return Fail("relative destination not supported in '" + strText + "'");
    // Without a written mask all four components are written.
    uint32_t uiMask = 0xF;
    strRest = Lower(Trim(strRest));
    if (!strRest.empty())
    {
        if (strRest[0] != '.' || strRest.size() < 2 || strRest.size() > 5)
            return Fail("invalid write mask in '" + strText + "'");
        uiMask = 0;
        int iLast = -1;
        for (size_t i = 1; i < strRest.size(); ++i)
        {
            const char* pcSet = std::strchr("xyzw", strRest[i]);
            const char* pcRgba = std::strchr("rgba", strRest[i]);
            int iIndex = pcSet ? static_cast<int>(pcSet - "xyzw") : (pcRgba ? static_cast<int>(pcRgba - "rgba") : -1);
            // Components have to rise strictly, which refuses both repeats and swapped order:
            // ".xz" gives mask 5, while ".zx" and ".xx" fail. The rgba letters stand for the same
            // bits as xyzw.
            if (iIndex < 0 || iIndex <= iLast)
                return Fail("invalid write mask in '" + strText + "'");
            iLast = iIndex;
            uiMask |= 1u << iIndex;
        }
    }
    // Mask at bit 16, result modifier at bit 20, shift at bit 24. For r0.xz with _sat that is
    // 0x80000000 + 0x50000 + 0x100000 = 0x80150000.
    rkOut.push_back(ParamWord(uiType, uiNumber) | (uiMask << 16) | (uiResultMod << 20) | (uiShift << 24));
    return true;
}

bool Assembler::Source(std::string strText, std::vector<uint32_t>& rkOut)
{
    strText = Trim(strText);
    uint32_t uiModifier = 0;
    bool bNegate = false, bComplement = false, bNot = false;
    if (!strText.empty() && strText[0] == '-')
    {
        bNegate = true;
        strText = Trim(strText.substr(1));
    }
    else if (!strText.empty() && strText[0] == '!')
    {
        bNot = true;
        strText = Trim(strText.substr(1));
    }
    else if (strText.size() > 2 && strText[0] == '1' && Trim(strText.substr(1))[0] == '-')
    {
        bComplement = true;
        strText = Trim(Trim(strText.substr(1)).substr(1));
    }
    uint32_t uiType = 0, uiNumber = 0, uiRel = 0;
    bool bRelative = false;
    std::string strRest;
    if (!Register(strText, uiType, uiNumber, strRest, bRelative, uiRel))
        return false;
    strRest = Lower(Trim(strRest));
    // Suffix modifiers (before or after the swizzle).
    std::string strSwizzle;
    std::string strSuffix;
    // Takes one piece per pass, so "r0_bias.x" and "r0.x_bias" give the same suffix and swizzle.
    // Each pass removes at least the leading "_" or ".", which makes the loop end.
    while (!strRest.empty())
    {
        if (strRest[0] == '_')
        {
            size_t uiEnd = strRest.find('.', 1);
            strSuffix = strRest.substr(0, uiEnd);
            strRest = uiEnd == std::string::npos ? std::string() : strRest.substr(uiEnd);
            continue;
        }
        if (strRest[0] == '.')
        {
            size_t uiEnd = strRest.find('_', 1);
            strSwizzle = strRest.substr(1, uiEnd == std::string::npos ? std::string::npos : uiEnd - 1);
            strRest = uiEnd == std::string::npos ? std::string() : strRest.substr(uiEnd);
            continue;
        }
        return Fail("invalid source '" + strText + "'");
    }
    if (!strSuffix.empty())
    {
        // bias, bx2, x2 and abs each have a plain code and a negated one right after it, so
        // "-r0_bx2" gives 5 where "r0_bx2" gives 4. The divide forms have no negated code and are
        // refused with a minus sign below.
        if (strSuffix == "_bias")
            uiModifier = bNegate ? 3 : 2;
        else if (strSuffix == "_bx2")
            uiModifier = bNegate ? 5 : 4;
        else if (strSuffix == "_x2")
            uiModifier = bNegate ? 8 : 7;
        else if (strSuffix == "_dz" || strSuffix == "_db")
            uiModifier = 9;
        else if (strSuffix == "_dw" || strSuffix == "_da")
            uiModifier = 10;
        else if (strSuffix == "_abs")
            uiModifier = bNegate ? 12 : 11;
        else
            return Fail("unknown source modifier '" + strSuffix + "'");
        if ((uiModifier == 9 || uiModifier == 10) && bNegate)
            return Fail("invalid source modifier combination in '" + strText + "'");
    }
    else if (bNegate)
        uiModifier = 1;
    if (bComplement)
    {
        // The complement has a single code, 6, with no room for a suffix, so "1-r0_bias" is
        // refused.
        if (uiModifier != 0)
            return Fail("invalid source modifier combination in '" + strText + "'");
        uiModifier = 6;
    }
    if (bNot)
        uiModifier = 13;
    // 0xE4 is the identity swizzle: two bits per component, 0, 1, 2, 3 from the lowest up.
    uint32_t uiSwizzle = 0xE4;
    if (!strSwizzle.empty())
    {
        if (strSwizzle.size() > 4)
            return Fail("invalid swizzle in '" + strText + "'");
        uint32_t auiComponent[4] = {};
        for (size_t i = 0; i < 4; ++i)
        {
            // A short swizzle repeats its last letter: ".xy" is read as x, y, y, y and packs to
            // 0x54, and ".w" fills all four fields to 0xFF.
            const char c = strSwizzle[std::min(i, strSwizzle.size() - 1)];
            const char* pcSet = std::strchr("xyzw", c);
            const char* pcRgba = std::strchr("rgba", c);
            if (c == '\0' || (!pcSet && !pcRgba))
                return Fail("invalid swizzle in '" + strText + "'");
            auiComponent[i] = static_cast<uint32_t>(pcSet ? pcSet - "xyzw" : pcRgba - "rgba");
        }
        uiSwizzle = auiComponent[0] | auiComponent[1] << 2 | auiComponent[2] << 4 | auiComponent[3] << 6;
    }
    // Bit 13 (0x2000) marks a relative index. For c[a0.x + 12] the word is 0xA0E4200C: constant
    // type, identity swizzle, the mark and offset 12.
    rkOut.push_back(ParamWord(uiType, uiNumber) | (uiSwizzle << 16) | (uiModifier << 24) | (bRelative ? 0x2000u : 0u));
    // From 2.0 on the address register follows as a word of its own, so such an operand takes two
    // words and the instruction length counts both. In 1.x the mark bit is all there is, and each
    // operand stays one word.
    if (bRelative && m_uiMajor >= 2)
        rkOut.push_back(uiRel);
    return true;
}

bool Assembler::Statement(const std::string& strRaw)
{
    std::string strLine = Trim(strRaw);
    if (strLine.empty())
        return true;
    bool bCoissue = false;
    // A leading "+" asks for co-issue. It is only remembered here and checked against the version
    // near the end, where the instruction word is put together.
    if (strLine[0] == '+')
    {
        bCoissue = true;
        strLine = Trim(strLine.substr(1));
    }
    size_t uiSpace = 0;
    while (uiSpace < strLine.size() && !std::isspace(static_cast<unsigned char>(strLine[uiSpace])))
        ++uiSpace;
    const std::string strWord = Lower(strLine.substr(0, uiSpace));
    const std::string strOperands = Trim(strLine.substr(uiSpace));
    // The first non-empty statement must be the version alone on its line. Later statements never
    // get here, so a second version line ends as an unknown instruction.
    if (!m_bVersion)
    {
        if (!strOperands.empty() || !Version(strWord))
            return Fail("expected a version line (vs_x_y or ps_x_y), found '" + strLine + "'");
        return true;
    }
    std::vector<std::string> kOperands;
    if (!strOperands.empty())
    {
        size_t uiStart = 0;
        int iDepth = 0;
        // Goes one past the end so that the last operand is stored too. A trailing or doubled
        // comma therefore leaves an empty operand, which is an error.
        for (size_t i = 0; i <= strOperands.size(); ++i)
        {
            if (i < strOperands.size() && strOperands[i] == '[')
                ++iDepth;
            if (i < strOperands.size() && strOperands[i] == ']')
                --iDepth;
            // Commas inside brackets do not split, as the bracket depth is not 0 there.
            if (i == strOperands.size() || (strOperands[i] == ',' && iDepth == 0))
            {
                kOperands.push_back(Trim(strOperands.substr(uiStart, i - uiStart)));
                if (kOperands.back().empty())
                    return Fail("empty operand");
                uiStart = i + 1;
            }
        }
    }
    if (kOperands.size() > 8)
        return Fail("too many operands");

    // Split the mnemonic at its suffixes.
    std::vector<std::string> kParts;
    {
        size_t uiStart = 0;
        // The end of the word counts as a separator, so kParts has at least one entry and
        // kParts[0] can be used below. "mul_x2_sat" gives "mul", "x2" and "sat".
        for (size_t i = 0; i <= strWord.size(); ++i)
            if (i == strWord.size() || strWord[i] == '_')
            {
                kParts.push_back(strWord.substr(uiStart, i - uiStart));
                uiStart = i + 1;
            }
    }
    const std::string& strBase = kParts[0];
    std::vector<uint32_t> kParams;
    uint32_t uiOpcode = 0, uiControl = 0;

    if (strBase == "phase")
    {
        m_rkTokens.push_back(0x0000FFFDu);
        return true;
    }
    if (strBase == "dcl")
    {
        if (kOperands.size() != 1)
            return Fail("dcl takes one register");
        uint32_t uiUsageToken = 0x80000000u;
        // Skips "dcl_" and keeps the rest whole, unlike the split in kParts.
        const std::string strKind = kParts.size() > 1 ? strWord.substr(4) : std::string();
        if (strKind == "2d" || strKind == "cube" || strKind == "volume")
        {
            // Sampler kinds go in from bit 27 as 2, 3 or 4: dcl_2d gives 0x90000000 and dcl_cube
            // gives 0x98000000.
            uiUsageToken |= (strKind == "2d" ? 2u : (strKind == "cube" ? 3u : 4u)) << 27;
        }
        else if (!strKind.empty())
        {
            bool bFound = false;
            for (uint32_t u = 0; u < 14 && !bFound; ++u)
            {
                const size_t uiLen = std::strlen(kapcUsages[u]);
                if (strKind.compare(0, uiLen, kapcUsages[u]) != 0)
                    continue;
                const std::string strIndex = strKind.substr(uiLen);
                int32_t iIndex = 0;
                // What follows the name has to be an index from 0 to 15, or the search goes on.
                // This is how "positiont" gets past "position": the left-over "t" is no number,
                // and the later entry matches in full.
                if (!strIndex.empty() && (!Integer(strIndex, iIndex) || iIndex < 0 || iIndex > 15))
                    continue;
                // Usage in the low bits and index from bit 16: dcl_texcoord3 gives 0x80030005.
                uiUsageToken |= u | (static_cast<uint32_t>(iIndex) << 16);
                bFound = true;
            }
            if (!bFound)
                return Fail("unknown declaration usage '" + strKind + "'");
        }
        // Opcode 31, with a length of 2 from model 2.0 on: the usage word and the register word.
        m_rkTokens.push_back(31u | (m_uiMajor >= 2 ? (2u << 24) : 0u));
        m_rkTokens.push_back(uiUsageToken);
        std::vector<uint32_t> kDest;
        if (!Dest(kOperands[0], 0, 0, kDest))
            return false;
        m_rkTokens.push_back(kDest[0]);
        return true;
    }
    if (strBase == "def" || strBase == "defi" || strBase == "defb")
    {
        if (kParts.size() != 1)
            return Fail("unexpected suffix on '" + strWord + "'");
        if (m_uiMajor < 2 && strBase != "def")
            return Fail("'" + strBase + "' needs shader model 2.0 or later");
        const size_t uiValues = strBase == "defb" ? 1 : 4;
        if (kOperands.size() != uiValues + 1)
            return Fail(strBase + " takes a register and " + std::to_string(uiValues) + " value(s)");
        std::vector<uint32_t> kDest;
        if (!Dest(kOperands[0], 0, 0, kDest))
            return false;
        // Puts the register type back together from the two places ParamWord split it into. For c5
        // the word is 0xA00F0005, which gives 2, kConst; for a b register 6 and 8 join to 14,
        // kConstBool.
        const uint32_t uiType = ((kDest[0] >> 28) & 7) | ((kDest[0] >> 8) & 0x18);
        const uint32_t uiWanted = strBase == "def" ? kConst : (strBase == "defi" ? kConstInt : kConstBool);
        if (uiType != uiWanted)
            return Fail(strBase + " needs a " + (strBase == "def" ? "c" : (strBase == "defi" ? "i" : "b")) + " register");
        const uint32_t uiOp = strBase == "def" ? 81 : (strBase == "defi" ? 48 : 47);
        // The length counts the register and its values: def in 2.0 starts with 0x05000051, and
        // defb has length 2.
        m_rkTokens.push_back(uiOp | (m_uiMajor >= 2 ? (static_cast<uint32_t>(uiValues + 1) << 24) : 0u));
        m_rkTokens.push_back(kDest[0]);
        for (size_t i = 1; i <= uiValues; ++i)
        {
            uint32_t uiWord = 0;
            if (strBase == "def")
            {
                float f = 0.0f;
                if (!Number(kOperands[i], f))
                    return Fail("invalid number '" + kOperands[i] + "'");
                // The float's bits are stored unchanged, so 1.0 becomes 0x3F800000.
                std::memcpy(&uiWord, &f, 4);
            }
            else if (strBase == "defb")
            {
                const std::string strValue = Lower(kOperands[i]);
                if (strValue != "true" && strValue != "false")
                    return Fail("invalid boolean '" + kOperands[i] + "'");
                uiWord = strValue == "true" ? 1u : 0u;
            }
            else
            {
                int32_t iValue = 0;
                if (!Integer(kOperands[i], iValue))
                    return Fail("invalid integer '" + kOperands[i] + "'");
                uiWord = static_cast<uint32_t>(iValue);
            }
            m_rkTokens.push_back(uiWord);
        }
        return true;
    }

    static const char* const kapcCompare[] = {"", "gt", "eq", "ge", "lt", "ne", "le"};
    // Gives 1 to 6 for gt, eq, ge, lt, ne and le, and 0 for anything else, which callers take as
    // "not a comparison".
    const auto CompareCode = [&](const std::string& str) -> uint32_t {
        for (uint32_t i = 1; i < 7; ++i)
            if (str == kapcCompare[i])
                return i;
        return 0;
    };
    // Suffixes are read from part 1, or from part 2 when part 1 was already used as the
    // comparison.
    size_t uiSuffixStart = 1;
    int iOperands = 0;
    bool bDest = true;
    if (strBase == "tex" || strBase == "texld" || strBase == "texldp" || strBase == "texldb")
    {
        uiOpcode = 66;
        if (strBase == "texldp")
            uiControl = 1;
        else if (strBase == "texldb")
            uiControl = 2;
        // The operand count depends on the version: ps_1_1 to ps_1_3 name just the destination,
        // ps_1_4 adds a coordinate source, and other versions also name the sampler.
        iOperands = (m_bPixel && m_uiMajor == 1) ? (m_uiMinor <= 3 ? 1 : 2) : 3;
    }
    else if (strBase == "texcoord" || strBase == "texcrd")
    {
        uiOpcode = 64;
        iOperands = m_uiMajor == 1 && m_uiMinor <= 3 ? 1 : 2;
    }
    else if ((strBase == "if" || strBase == "break") && kParts.size() > 1 && CompareCode(kParts[1]) != 0)
    {
        uiOpcode = strBase == "if" ? 41 : 45;
        uiControl = CompareCode(kParts[1]);
        iOperands = 2;
        bDest = false;
        uiSuffixStart = 2;
    }
    else
    {
        const Mnemonic* pkFound = nullptr;
        for (const Mnemonic& kMnemonic : kakMnemonics)
            if (strBase == kMnemonic.pcName)
                pkFound = &kMnemonic;
        if (pkFound == nullptr)
            return Fail("unknown instruction '" + strWord + "'");
        uiOpcode = pkFound->uiOpcode;
        iOperands = pkFound->iOperands;
        bDest = pkFound->bDest;
    }
    uint32_t uiResultMod = 0, uiShift = 0;
    // Suffixes may be combined: sat, pp and centroid are separate bits and add up, so "_sat_pp"
    // gives 3. A shift is one value, and the last one written counts.
    for (size_t i = uiSuffixStart; i < kParts.size(); ++i)
    {
        const std::string& strSuffix = kParts[i];
        if (strSuffix == "sat")
            uiResultMod |= 1;
        else if (strSuffix == "pp")
            uiResultMod |= 2;
        else if (strSuffix == "centroid")
            uiResultMod |= 4;
        else if (strSuffix == "x2")
            uiShift = 1;
        else if (strSuffix == "x4")
            uiShift = 2;
        else if (strSuffix == "x8")
            uiShift = 3;
        else if (strSuffix == "d2")
            uiShift = 15;
        else if (strSuffix == "d4")
            uiShift = 14;
        else if (strSuffix == "d8")
            uiShift = 13;
        else
            return Fail("unknown instruction modifier '_" + strSuffix + "'");
    }
    if (uiShift != 0 && !(m_bPixel && m_uiMajor == 1))
        return Fail("result shift '" + strWord + "' needs ps_1_x");
    if (iOperands >= 0 && kOperands.size() != static_cast<size_t>(iOperands))
        return Fail("'" + strWord + "' takes " + std::to_string(iOperands) + " operand(s), found " +
                    std::to_string(kOperands.size()));
    if (iOperands < 0 && kOperands.size() < 2)
        return Fail("'" + strWord + "' takes at least 2 operands");
    if (iOperands < 0 && m_uiMajor < 2)
        return Fail("'" + strWord + "' needs shader model 2.0 or later");
    for (size_t i = 0; i < kOperands.size(); ++i)
    {
        // Result modifier and shift belong to the destination word, so they go to Dest and not
        // into the instruction word.
        if (i == 0 && bDest)
        {
            if (!Dest(kOperands[0], uiResultMod, uiShift, kParams))
                return false;
        }
        else if (!Source(kOperands[i], kParams))
        {
            return false;
        }
    }
    // The length is stored from bit 24 up in four bits, so 15 is the largest count that fits.
    if (kParams.size() > 15)
        return Fail("too many parameter words");
    // 1.x code carries no instruction lengths: only its own instructions, with their own
    // parameter counts, can be read back.
    if (m_uiMajor < 2 &&
        ShaderVersion1ParameterCount(uiOpcode, m_bPixel, m_uiMinor) != static_cast<int>(kParams.size()))
        return Fail("'" + strWord + "' is not an instruction of " + (m_bPixel ? "ps_1_" : "vs_1_") +
                    std::to_string(m_uiMinor));
    uint32_t uiInstruction = uiOpcode | (uiControl << 16);
    // Counts words, not operands: "add r0, c[a0.x + 1], r1" in 2.0 has four parameter words
    // because of the address word, so it starts with 0x04000002.
    if (m_uiMajor >= 2)
        uiInstruction |= static_cast<uint32_t>(kParams.size()) << 24;
    if (bCoissue)
    {
        if (!(m_bPixel && m_uiMajor == 1))
            return Fail("co-issue '+' needs ps_1_x");
        uiInstruction |= 0x40000000u;
    }
    // Written only after all operands were read, since the length in the instruction word has to
    // be known before the parameters can follow it.
    m_rkTokens.push_back(uiInstruction);
    m_rkTokens.insert(m_rkTokens.end(), kParams.begin(), kParams.end());
    return true;
}
} // namespace shader_assemble
using namespace shader_assemble;

bool AssembleShader(const char* pcText, size_t uiLength, const char* pcSourceName, std::vector<uint32_t>& rkTokens,
                    std::string& rstrErrors)
{
    Assembler kAssembler(pcText, uiLength, pcSourceName, rkTokens, rstrErrors);
    if (kAssembler.Run())
        return true;
    // Statements append as they go, so a failed run can leave the version and earlier instructions
    // behind. Clearing them means the caller gets either a complete stream or nothing, and the
    // error text stays.
    rkTokens.clear();
    return false;
}
} // namespace d3d9
