/*
 * Cuts the bytes of a shader text into tokens, one per call of Next, after SetInput has set the
 * text and reset position, line, token text and open-comment flag. At each position every rule
 * reports how many bytes it could take, the longest wins, and the winner's branch converts the
 * text into the token's value. Blanks, comments and bytes that start no token are passed over
 * inside the same loop, so the caller sees tokens only. The input is not copied: the caller's
 * bytes have to stay alive and unchanged while scanning goes on.
 */
#include "engine/shaderlib/NsfScanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool NsfIsDigit(int c) { return c >= '0' && c <= '9'; }
bool NsfIsHexDigit(int c) { return NsfIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool NsfIsWordChar(int c) { return NsfIsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Serves as test and as mapping: Undefined tells Next that the single-character rule does not
// match here.
NsfToken NsfSingleCharToken(int c)
{
    switch (c)
    {
    case '{': return NsfToken::L_ACCOLADE;
    case '}': return NsfToken::R_ACCOLADE;
    case '(': return NsfToken::L_PARENTHESE;
    case ')': return NsfToken::R_PARENTHESE;
    case '[': return NsfToken::L_BRACKET;
    case ']': return NsfToken::R_BRACKET;
    case '<': return NsfToken::L_ANGLEBRACKET;
    case '>': return NsfToken::R_ANGLEBRACKET;
    case '|': return NsfToken::OR;
    case '=': return NsfToken::ASSIGN;
    case ',': return NsfToken::COMMA;
    case '_': return NsfToken::UNDERSCORE;
    case '*': return NsfToken::ASTERIK;
    case '/': return NsfToken::FORWARDSLASH;
    case '+': return NsfToken::PLUS;
    case '-': return NsfToken::MINUS;
    default: return NsfToken::Undefined;
    }
}

// Folds only pcText, so pcWord has to be given in capitals; a lower-case letter in it would never
// match.
bool NsfEqualsNoCase(const char* pcText, size_t uiLength, const char* pcWord)
{
    if (std::strlen(pcWord) != uiLength)
        return false;
    for (size_t i = 0; i < uiLength; ++i)
    {
        char c = pcText[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != pcWord[i])
            return false;
    }
    return true;
}

// The rules in their order; among equally long matches the lower one wins.
enum Rule
{
    // The order decides ties. "12" fits the integer and the string rule with two bytes and becomes
    // N_INT, while "12ab" is longer as a string and becomes N_STRING. Likewise "1.5" is a float
    // before it is a path, and "true" a boolean before it is a string.
    RULE_INT,
    RULE_FLOAT,
    RULE_HEX,
    RULE_VERSION,
    RULE_LINE_COMMENT,
    RULE_BLOCK_COMMENT,
    RULE_SINGLE,
    RULE_KEYWORD,
    RULE_BOOL,
    RULE_STRING,
    RULE_PATH,
    RULE_QUOTE,
    RULE_COUNT
};
} // namespace

void NsfScanner::SetInput(const char* pcBytes, size_t uiSize)
{
    m_pcBytes = pcBytes;
    // A null pointer counts as empty input, whatever size came with it.
    m_uiSize = pcBytes ? uiSize : 0;
    // A 0xFF byte ends the input.
    if (const void* pvStop = m_uiSize ? std::memchr(pcBytes, 0xFF, m_uiSize) : nullptr)
        m_uiSize = static_cast<size_t>(static_cast<const char*>(pvStop) - pcBytes);
    m_uiPos = 0;
    m_uiLine = 1;
    m_kTokenText.clear();
    m_bOpenComment = false;
}

int NsfScanner::Peek(size_t uiOffset) const
{
    const size_t uiAt = m_uiPos + uiOffset;
    // The cast to unsigned keeps bytes from 0x80 up positive, so -1 can only mean the end of the
    // input.
    return uiAt < m_uiSize ? static_cast<unsigned char>(m_pcBytes[uiAt]) : -1;
}

size_t NsfScanner::MatchWord(size_t uiAt) const
{
    size_t uiEnd = uiAt;
    while (uiEnd < m_uiSize && NsfIsWordChar(static_cast<unsigned char>(m_pcBytes[uiEnd])))
        ++uiEnd;
    return uiEnd - uiAt;
}

// Answers the matched length, or 0 for no match. A sign is part of the number, so "1-2" scans as
// the integers 1 and -2 without a MINUS between them. A float needs a digit before the point but
// none behind it: "5." matches, ".5" does not.
size_t NsfScanner::MatchNumber(size_t uiAt, bool bFloat) const
{
    size_t i = uiAt;
    const auto At = [this](size_t uiIndex) {
        return uiIndex < m_uiSize ? static_cast<unsigned char>(m_pcBytes[uiIndex]) : -1;
    };
    if (At(i) == '+' || At(i) == '-')
        ++i;
    const size_t uiDigits = i;
    while (NsfIsDigit(At(i)))
        ++i;
    if (i == uiDigits)
        return 0;
    if (!bFloat)
        return i - uiAt;
    if (At(i) != '.')
        return 0;
    ++i;
    while (NsfIsDigit(At(i)))
        ++i;
    if (At(i) == 'e' || At(i) == 'E')
    {
        // The exponent is tried with a separate index and taken only if it has a digit. In
        // "-2.5e+" the match therefore stays at the four bytes of "-2.5".
        size_t j = i + 1;
        if (At(j) == '+' || At(j) == '-')
            ++j;
        const size_t uiExponent = j;
        while (NsfIsDigit(At(j)))
            ++j;
        if (j > uiExponent)
            i = j;
    }
    return i - uiAt;
}

// Matches words joined by slashes, then at most one point with a possibly empty word behind it:
// "a/b.c" is taken whole, "a.b.c" only up to "a.b". A plain word without slash or point answers 0
// and is left to the string rule.
size_t NsfScanner::MatchPath(size_t uiAt) const
{
    size_t i = uiAt + MatchWord(uiAt);
    if (i == uiAt)
        return 0;
    bool bSeparator = false;
    // The slash must have a word character behind it, so a comment opener directly after a name,
    // as in "a//x", is not drawn into the path.
    while (i + 1 < m_uiSize && m_pcBytes[i] == '/' && NsfIsWordChar(static_cast<unsigned char>(m_pcBytes[i + 1])))
    {
        i += 1 + MatchWord(i + 1);
        bSeparator = true;
    }
    if (i < m_uiSize && m_pcBytes[i] == '.')
    {
        i += 1 + MatchWord(i + 1);
        bSeparator = true;
    }
    return bSeparator ? i - uiAt : 0;
}

NsfToken NsfScanner::Next(NsfTokenValue& rkValue)
{
    rkValue = NsfTokenValue();
    while (m_uiPos < m_uiSize)
    {
        const int c = Peek(0);
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++m_uiPos;
            continue;
        }
        if (c == '\n')
        {
            ++m_uiLine;
            ++m_uiPos;
            continue;
        }
        // Zero means that a rule does not match; the choice below ignores such rules.
        size_t auiLength[RULE_COUNT] = {};
        auiLength[RULE_INT] = MatchNumber(m_uiPos, false);
        auiLength[RULE_FLOAT] = MatchNumber(m_uiPos, true);
        // At least one hex digit is required, so a bare "0x" falls to the string rule.
        if (c == '0' && (Peek(1) == 'x' || Peek(1) == 'X') && NsfIsHexDigit(Peek(2)))
        {
            size_t n = 2;
            while (NsfIsHexDigit(Peek(n)))
                ++n;
            auiLength[RULE_HEX] = n;
        }
        if ((c == 'v' || c == 'V') && NsfIsDigit(Peek(1)))
        {
            size_t n = 1;
            while (NsfIsDigit(Peek(n)))
                ++n;
            if (Peek(n) == '.' && NsfIsDigit(Peek(n + 1)))
            {
                ++n;
                while (NsfIsDigit(Peek(n)))
                    ++n;
                auiLength[RULE_VERSION] = n;
            }
        }
        // Only the two opening bytes are matched, enough to beat the single slash; the body is
        // skipped once the rule has won.
        if (c == '/' && Peek(1) == '/')
            auiLength[RULE_LINE_COMMENT] = 2;
        if (c == '/' && Peek(1) == '*')
            auiLength[RULE_BLOCK_COMMENT] = 2;
        if (NsfSingleCharToken(c) != NsfToken::Undefined)
            auiLength[RULE_SINGLE] = 1;
        const size_t uiWord = MatchWord(m_uiPos);
        const char* pcHere = m_pcBytes + m_uiPos;
        if (uiWord && NsfKeyword(pcHere, static_cast<uint32_t>(uiWord)) != NsfToken::Undefined)
            auiLength[RULE_KEYWORD] = uiWord;
        if (uiWord && (NsfEqualsNoCase(pcHere, uiWord, "TRUE") || NsfEqualsNoCase(pcHere, uiWord, "FALSE")))
            auiLength[RULE_BOOL] = uiWord;
        auiLength[RULE_STRING] = uiWord;
        auiLength[RULE_PATH] = MatchPath(m_uiPos);
        if (c == '"')
        {
            // A quote without a closing one starts no token: it is echoed and skipped like any
            // other stray byte, and the text behind it is scanned as usual.
            if (const void* pvClose = std::memchr(pcHere + 1, '"', m_uiSize - m_uiPos - 1))
                auiLength[RULE_QUOTE] = static_cast<size_t>(static_cast<const char*>(pvClose) - pcHere) + 1;
        }
        int iRule = -1;
        size_t uiBest = 0;
        // The strict comparison keeps the earlier rule when lengths are equal, which is what gives
        // the enum order its meaning.
        for (int r = 0; r < RULE_COUNT; ++r)
            if (auiLength[r] > uiBest)
            {
                uiBest = auiLength[r];
                iRule = r;
            }
        if (iRule < 0)
        {
            // No rule starts here: the byte is echoed and skipped.
            std::fputc(c, stdout);
            ++m_uiPos;
            continue;
        }
        const std::string kText(pcHere, uiBest);
        // Only the remembered token text is cut at the limit; the values below are made from the
        // full kText.
        m_kTokenText.assign(pcHere, std::min(uiBest, kTokenTextLimit));
        m_uiPos += uiBest;
        switch (iRule)
        {
        case RULE_INT:
            // Keeps the low 32 bits of the parsed number, so 4294967295 becomes -1.
            rkValue.iInt = static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(kText.c_str(), nullptr, 10)));
            return NsfToken::N_INT;
        case RULE_FLOAT: rkValue.fFloat = static_cast<float>(std::strtod(kText.c_str(), nullptr)); return NsfToken::N_FLOAT;
        case RULE_HEX:
        {
            uint32_t uiValue = 0;
            for (size_t i = 2; i < kText.size(); ++i)
            {
                const char d = kText[i];
                // Setting bit 0x20 turns a capital into its small letter, so 'F' and 'f' both give
                // 15. "0x1F" runs through 1 to 1 * 16 + 15 = 31; beyond eight digits the upper
                // ones are shifted out.
                const uint32_t uiDigit = NsfIsDigit(d) ? uint32_t(d - '0') : uint32_t((d | 0x20) - 'a' + 10);
                uiValue = uiValue * 16 + uiDigit;
            }
            rkValue.iInt = static_cast<int32_t>(uiValue);
            return NsfToken::N_HEX;
        }
        case RULE_VERSION:
        {
            const size_t uiDot = kText.find('.');
            const uint32_t uiMajor = static_cast<uint32_t>(std::strtoull(kText.substr(1, uiDot - 1).c_str(), nullptr, 10));
            const uint32_t uiMinor = static_cast<uint32_t>(std::strtoull(kText.c_str() + uiDot + 1, nullptr, 10));
            // The minor number goes into the low byte with the major above it, under fixed high
            // bits: "v2.0" gives 0xFFFE0200 and "v1.1" gives 0xFFFE0101.
            rkValue.iInt = static_cast<int32_t>(((uiMajor | 0xFFFFFE00u) << 8) | uiMinor);
            return NsfToken::N_VERSION;
        }
        case RULE_LINE_COMMENT:
        {
            const void* pvEnd = std::memchr(m_pcBytes + m_uiPos, '\n', m_uiSize - m_uiPos);
            m_uiPos = pvEnd ? static_cast<size_t>(static_cast<const char*>(pvEnd) - m_pcBytes) + 1 : m_uiSize;
            // The jump above also passes the newline, which the main loop then never sees, so the
            // line is counted here.
            ++m_uiLine;
            continue;
        }
        case RULE_BLOCK_COMMENT:
        {
            while (m_uiPos < m_uiSize && !(m_pcBytes[m_uiPos] == '*' && Peek(1) == '/'))
            {
                if (m_pcBytes[m_uiPos] == '\n')
                    ++m_uiLine;
                ++m_uiPos;
            }
            if (m_uiPos >= m_uiSize)
            {
                // The scanner's own text for this; the parse then fails instead of the process
                // ending, so one bad shader file does not stop the program.
                std::fputs("err: EOF in comment!\n", stdout);
                // The position is already at the end here, so a further call answers End; the flag
                // stays set until the next SetInput.
                m_bOpenComment = true;
                m_kTokenText = "/*";
                return kUnterminated;
            }
            m_uiPos += 2;
            continue;
        }
        case RULE_SINGLE: return NsfSingleCharToken(c);
        case RULE_KEYWORD: return NsfKeyword(kText.c_str(), static_cast<uint32_t>(kText.size()));
        case RULE_BOOL: rkValue.iInt = NsfEqualsNoCase(kText.c_str(), kText.size(), "TRUE") ? 1 : 0; return NsfToken::N_BOOL;
        case RULE_STRING: rkValue.kText = kText; return NsfToken::N_STRING;
        case RULE_PATH: rkValue.kText = kText; return NsfToken::PATH;
        // Drops the two quotes and keeps everything between them as it stands, without escape
        // handling; "" gives an empty text.
        case RULE_QUOTE: rkValue.kText = kText.substr(1, kText.size() - 2); return NsfToken::N_QUOTE;
        default: break;
        }
    }
    // The position stays at the end, so repeated calls keep answering End.
    m_kTokenText.clear();
    return NsfToken::End;
}
