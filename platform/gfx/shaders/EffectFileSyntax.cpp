/*
 * Turns the text of an effect file into an EffectFileSyntax: the techniques with their passes, and
 * the top-level parameters that are not static. ParseEffectSyntax runs two steps: EffectScanner
 * splits the whole text into tokens, then EffectReader walks them with one forward cursor and a
 * method for each construct. Function bodies, structs and typedefs are passed over by counting
 * brackets, so shader code is not checked here. A failure returns false through the callers while
 * the reader keeps its first message and line, which ParseEffectSyntax formats as
 * "<source>(<line>): error: <what>".
 */
#include "platform/gfx/shaders/EffectFileSyntax.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace d3d9
{
namespace
{
// Keywords, type names, true and false are all plain Word tokens; the reader tells them apart by
// their text. Punct is one character at a time, so "==" arrives as two tokens.
enum class TokenKind
{
    End,
    Word,
    Number,
    String,
    Punct,
};

// uiLine is the line the token starts on, and the reader takes its error lines from it. A String
// holds its contents without the quotes, so the string ";" has the same text as the punctuation;
// compare eKind as well as kText, as IsPunct and IsWord do.
struct Token
{
    TokenKind eKind = TokenKind::End;
    std::string kText; // word, number text, string contents or the punctuation character
    uint32_t uiLine = 1;
};

// The sizes are compared first so that the loop's index is valid in both texts. The casts to
// unsigned char are needed because tolower is undefined for negative char values.
bool EqualsNoCase(const std::string& kA, const char* pcB)
{
    const size_t uiLength = std::strlen(pcB);
    if (kA.size() != uiLength)
        return false;
    for (size_t i = 0; i < uiLength; ++i)
        if (std::tolower(static_cast<unsigned char>(kA[i])) != std::tolower(static_cast<unsigned char>(pcB[i])))
            return false;
    return true;
}

// Splits the text into tokens; comments and preprocessor lines are dropped.
class EffectScanner
{
public:
    EffectScanner(const char* pcText, size_t uiLength) : m_pcText(pcText), m_uiLength(uiLength) {}

    // One pass from m_uiPos to the end; the position is not reset, so a scanner object serves one
    // scan. On success the list ends with an End token. On failure rkTokens may hold the tokens
    // read so far and has no End token, so it must not be given to the reader.
    bool Scan(std::vector<Token>& rkTokens, std::string& rkError, uint32_t& ruiErrorLine)
    {
        // Stays true across blanks, so an indented '#' still opens a preprocessor line. After a
        // token or a comment on the same line, '#' is ordinary punctuation.
        bool bLineStart = true;
        while (m_uiPos < m_uiLength)
        {
            const char c = m_pcText[m_uiPos];
            if (c == '\n')
            {
                ++m_uiLine;
                ++m_uiPos;
                bLineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
            {
                ++m_uiPos;
                continue;
            }
            if (c == '#' && bLineStart)
            {
                // Preprocessor lines (with their continuations) carry no outer syntax.
                while (m_uiPos < m_uiLength && m_pcText[m_uiPos] != '\n')
                {
                    // A backslash before the newline continues the line. The step here lands on
                    // the newline and the common step below passes it, so the loop does not stop
                    // there; the line must be counted here because the newline branch above never
                    // sees this one.
                    if (m_pcText[m_uiPos] == '\\' && m_uiPos + 1 < m_uiLength && m_pcText[m_uiPos + 1] == '\n')
                    {
                        ++m_uiLine;
                        ++m_uiPos;
                    }
                    ++m_uiPos;
                }
                continue;
            }
            bLineStart = false;
            if (c == '/' && m_uiPos + 1 < m_uiLength && m_pcText[m_uiPos + 1] == '/')
            {
                // The newline itself is left for the main loop, which counts the line and sets
                // bLineStart again.
                while (m_uiPos < m_uiLength && m_pcText[m_uiPos] != '\n')
                    ++m_uiPos;
                continue;
            }
            if (c == '/' && m_uiPos + 1 < m_uiLength && m_pcText[m_uiPos + 1] == '*')
            {
                // An unclosed comment runs to the end of the text, so the error names the line
                // where it was opened.
                const uint32_t uiStart = m_uiLine;
                m_uiPos += 2;
                bool bClosed = false;
                while (m_uiPos < m_uiLength)
                {
                    if (m_pcText[m_uiPos] == '*' && m_uiPos + 1 < m_uiLength && m_pcText[m_uiPos + 1] == '/')
                    {
                        m_uiPos += 2;
                        bClosed = true;
                        break;
                    }
                    if (m_pcText[m_uiPos] == '\n')
                        ++m_uiLine;
                    ++m_uiPos;
                }
                if (!bClosed)
                {
                    rkError = "comment not closed";
                    ruiErrorLine = uiStart;
                    return false;
                }
                continue;
            }
            Token kToken;
            kToken.uiLine = m_uiLine;
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            {
                kToken.eKind = TokenKind::Word;
                while (m_uiPos < m_uiLength && (std::isalnum(static_cast<unsigned char>(m_pcText[m_uiPos])) ||
                                                m_pcText[m_uiPos] == '_'))
                    kToken.kText.push_back(m_pcText[m_uiPos++]);
            }
            else if (std::isdigit(static_cast<unsigned char>(c)) ||
                     (c == '.' && m_uiPos + 1 < m_uiLength && std::isdigit(static_cast<unsigned char>(m_pcText[m_uiPos + 1]))))
            {
                kToken.eKind = TokenKind::Number;
                while (m_uiPos < m_uiLength)
                {
                    const char d = m_pcText[m_uiPos];
                    // A sign belongs to the number only right after an exponent letter: "1e-5" is
                    // one token. In a hexadecimal number 'E' is a digit, so "0x1E-2" becomes
                    // "0x1E", "-" and "2". A leading minus is a Punct token of its own, which the
                    // value readers apply.
                    const bool bExponentSign = (d == '+' || d == '-') && !kToken.kText.empty() &&
                                               (kToken.kText.back() == 'e' || kToken.kText.back() == 'E') &&
                                               kToken.kText.find_first_of("xX") == std::string::npos;
                    if (!std::isalnum(static_cast<unsigned char>(d)) && d != '.' && !bExponentSign)
                        break;
                    kToken.kText.push_back(d);
                    ++m_uiPos;
                }
            }
            else if (c == '"')
            {
                kToken.eKind = TokenKind::String;
                ++m_uiPos;
                bool bClosed = false;
                while (m_uiPos < m_uiLength)
                {
                    const char d = m_pcText[m_uiPos++];
                    if (d == '"')
                    {
                        bClosed = true;
                        break;
                    }
                    // A string may not span lines; leaving the loop with bClosed false gives the
                    // error below.
                    if (d == '\n')
                        break;
                    if (d == '\\' && m_uiPos < m_uiLength && m_pcText[m_uiPos] != '\n')
                    {
                        kToken.kText.push_back(m_pcText[m_uiPos++]);
                        continue;
                    }
                    kToken.kText.push_back(d);
                }
                if (!bClosed)
                {
                    rkError = "string not closed";
                    ruiErrorLine = kToken.uiLine;
                    return false;
                }
            }
            else
            {
                kToken.eKind = TokenKind::Punct;
                kToken.kText.assign(1, c);
                ++m_uiPos;
            }
            // The limit holds for words and numbers; strings are exempt here.
            if (kToken.kText.size() > kEffectMaxWord && kToken.eKind != TokenKind::String)
            {
                rkError = "word too long";
                ruiErrorLine = kToken.uiLine;
                return false;
            }
            rkTokens.push_back(std::move(kToken));
        }
        // EffectReader::Peek falls back on this last token, so it must be present even for an
        // empty text. Its line is the last line, which errors at the end of the file report.
        Token kEnd;
        kEnd.uiLine = m_uiLine;
        rkTokens.push_back(kEnd);
        return true;
    }

private:
    const char* m_pcText;
    size_t m_uiLength;
    size_t m_uiPos = 0;
    uint32_t m_uiLine = 1;
};

// Turns a number text into a float (suffixes f, h, l, u and hexadecimal integers accepted).
bool ReadNumber(const std::string& kText, float& rfValue)
{
    std::string kCopy = kText;
    // Suffixes are stripped only without an 'x', since 'f' is also a hexadecimal digit: "1.5f"
    // becomes "1.5", but "0xFF" must stay whole.
    while (!kCopy.empty() && std::strchr("fFhHlLuU", kCopy.back()) && kCopy.find_first_of("xX") == std::string::npos)
        kCopy.pop_back();
    if (kCopy.empty())
        return false;
    char* pcEnd = nullptr;
    if (kCopy.size() > 2 && kCopy[0] == '0' && (kCopy[1] == 'x' || kCopy[1] == 'X'))
    {
        const unsigned long long uiValue = std::strtoull(kCopy.c_str() + 2, &pcEnd, 16);
        rfValue = static_cast<float>(uiValue);
    }
    else
        rfValue = std::strtof(kCopy.c_str(), &pcEnd);
    // The conversion must use up the whole text. For "1.2.3", strtof stops at the second point, so
    // the number is refused instead of being read as 1.2.
    return pcEnd && *pcEnd == '\0';
}

// Owns the tokens and reads them once. The Read methods advance the shared cursor past what they
// accept, with one exception: ReadValue stops on the ';' and leaves it to the caller's Expect.
class EffectReader
{
public:
    EffectReader(std::vector<Token>&& kTokens) : m_kTokens(std::move(kTokens)) {}

    // The first word chooses the construct, and whatever is not a technique, struct or typedef is
    // taken as a declaration. On failure rkSyntax keeps the items already read; ParseEffectSyntax
    // clears it.
    bool Read(EffectFileSyntax& rkSyntax)
    {
        while (!AtEnd())
        {
            if (IsPunct(";"))
            {
                ++m_uiPos;
                continue;
            }
            if (IsWord("technique") || IsWord("technique9"))
            {
                if (rkSyntax.kTechniques.size() >= kEffectMaxItems)
                    return Fail("too many techniques");
                ++m_uiPos;
                EffectTechniqueSyntax kTechnique;
                if (!ReadTechnique(kTechnique))
                    return false;
                rkSyntax.kTechniques.push_back(std::move(kTechnique));
                continue;
            }
            if (IsWord("struct"))
            {
                ++m_uiPos;
                // The struct's name is optional. Its members are skipped, not recorded, because
                // only top-level declarations become parameters.
                if (Peek().eKind == TokenKind::Word)
                    ++m_uiPos;
                if (!SkipBalanced("{", "}"))
                    return false;
                if (!Expect(";"))
                    return false;
                continue;
            }
            if (IsWord("typedef"))
            {
                // SkipTo stops on the ';' itself, hence the extra step after it.
                if (!SkipTo(";"))
                    return false;
                ++m_uiPos;
                continue;
            }
            if (!ReadDeclaration(rkSyntax))
                return false;
        }
        return true;
    }

    const std::string& GetError() const { return m_kError; }
    uint32_t GetErrorLine() const { return m_uiErrorLine; }

private:
    // An index past the list answers the End token, so callers may look ahead without a bounds
    // check. The list must not be empty.
    const Token& Peek(size_t uiAhead = 0) const
    {
        const size_t uiIndex = m_uiPos + uiAhead;
        return uiIndex < m_kTokens.size() ? m_kTokens[uiIndex] : m_kTokens.back();
    }
    bool AtEnd() const { return Peek().eKind == TokenKind::End; }
    bool IsPunct(const char* pcText, size_t uiAhead = 0) const
    {
        return Peek(uiAhead).eKind == TokenKind::Punct && Peek(uiAhead).kText == pcText;
    }
    bool IsWord(const char* pcText) const { return Peek().eKind == TokenKind::Word && Peek().kText == pcText; }
    // Returns false in every case so that callers can write "return Fail(...)". The first message
    // is kept, and the line comes from the token under the cursor, so call it before moving on.
    bool Fail(const std::string& kWhat)
    {
        if (m_kError.empty())
        {
            m_kError = kWhat;
            m_uiErrorLine = Peek().uiLine;
        }
        return false;
    }
    bool Expect(const char* pcPunct)
    {
        if (!IsPunct(pcPunct))
            return Fail(std::string("'") + pcPunct + "' expected" + Near());
        ++m_uiPos;
        return true;
    }
    // The quoted token is cut to 32 characters, as a string token can be long.
    std::string Near() const
    {
        if (AtEnd())
            return " at the end of the file";
        return " before '" + Peek().kText.substr(0, 32) + "'";
    }
    bool ReadWord(std::string& rkWord, const char* pcWhat)
    {
        if (Peek().eKind != TokenKind::Word)
            return Fail(std::string(pcWhat) + " expected" + Near());
        rkWord = Peek().kText;
        ++m_uiPos;
        return true;
    }
    // Skips from the opening token to its matching closer, nesting bounded.
    bool SkipBalanced(const char* pcOpen, const char* pcClose)
    {
        if (!Expect(pcOpen))
            return false;
        // Only this one pair of brackets is counted: "{ a { b } c }" goes 1, 2, 1, 0. Brackets
        // inside strings and comments do not disturb the count, since the scanner has made the
        // former String tokens and dropped the latter. The cursor ends past the closer.
        uint32_t uiDepth = 1;
        while (uiDepth > 0)
        {
            if (AtEnd())
                return Fail(std::string("'") + pcClose + "' expected at the end of the file");
            if (IsPunct(pcOpen))
            {
                if (++uiDepth > kEffectMaxNesting)
                    return Fail("nested too deeply");
            }
            else if (IsPunct(pcClose))
                --uiDepth;
            ++m_uiPos;
        }
        return true;
    }
    // Moves to the next punctuation at depth 0 (not past it).
    bool SkipTo(const char* pcPunct)
    {
        // The depth lets inner separators pass: in "typedef struct { float a; } S;" the first ';'
        // is at depth 1 and the second, at depth 0, is the one found.
        uint32_t uiDepth = 0;
        while (!AtEnd())
        {
            if (uiDepth == 0 && IsPunct(pcPunct))
                return true;
            if (IsPunct("{") || IsPunct("("))
            {
                if (++uiDepth > kEffectMaxNesting)
                    return Fail("nested too deeply");
            }
            else if (IsPunct("}") || IsPunct(")"))
            {
                if (uiDepth == 0)
                    return Fail(std::string("'") + pcPunct + "' expected" + Near());
                --uiDepth;
            }
            ++m_uiPos;
        }
        return Fail(std::string("'") + pcPunct + "' expected at the end of the file");
    }

    // The numbers, bools and quoted text of a value that runs to the next ';' (or '>' ends an
    // annotation list early).
    bool ReadValue(std::vector<float>& rkNumbers, std::string& rkString, std::string* pkText)
    {
        // Collects numbers and strings in order and ignores other words, so "float4(1, 0.5, 0,
        // -1)" gives 1, 0.5, 0 and -1. Adjacent strings are joined. With pkText the value is also
        // rebuilt as text, and '<' and '>' then count as brackets, which a state such as "Texture
        // = <tex>;" needs; parameter values pass null.
        uint32_t uiDepth = 0;
        bool bNegative = false;
        while (!AtEnd())
        {
            const Token& kToken = Peek();
            if (uiDepth == 0 && IsPunct(";"))
                return true;
            if (IsPunct("{") || IsPunct("(") || (IsPunct("<") && pkText))
            {
                if (++uiDepth > kEffectMaxNesting)
                    return Fail("nested too deeply");
            }
            else if (IsPunct("}") || IsPunct(")") || (IsPunct(">") && pkText))
            {
                if (uiDepth == 0)
                    return Fail("';' expected" + Near());
                --uiDepth;
            }
            if (pkText)
            {
                if (pkText->size() + kToken.kText.size() > 4096)
                    return Fail("value too long");
                // The scanner dropped the blanks, so a space is put back only where two words
                // would run together: "a b" stays "a b", while "A | B" becomes "A|B". String
                // tokens are added without their quotes.
                if (!pkText->empty() && kToken.eKind != TokenKind::Punct &&
                    (std::isalnum(static_cast<unsigned char>(pkText->back())) || pkText->back() == '_'))
                    pkText->push_back(' ');
                *pkText += kToken.kText;
            }
            if (kToken.eKind == TokenKind::Number)
            {
                float fValue = 0.0f;
                if (!ReadNumber(kToken.kText, fValue))
                    return Fail("bad number '" + kToken.kText + "'");
                if (rkNumbers.size() >= kEffectMaxValues)
                    return Fail("too many values");
                rkNumbers.push_back(bNegative ? -fValue : fValue);
            }
            else if (kToken.eKind == TokenKind::Word && (kToken.kText == "true" || kToken.kText == "false" ||
                                                         kToken.kText == "TRUE" || kToken.kText == "FALSE"))
            {
                if (rkNumbers.size() >= kEffectMaxValues)
                    return Fail("too many values");
                rkNumbers.push_back(EqualsNoCase(kToken.kText, "true") ? 1.0f : 0.0f);
            }
            else if (kToken.eKind == TokenKind::String)
                rkString += kToken.kText;
            // The sign lasts for the next token only, so "-1, 2" gives -1 and 2. It is set before
            // the cursor moves, while the current token is still the one looked at.
            bNegative = IsPunct("-");
            ++m_uiPos;
        }
        return Fail("';' expected at the end of the file");
    }

    bool ReadAnnotations(std::vector<EffectAnnotationSyntax>& rkAnnotations)
    {
        // The list is optional, so callers ask for it without a test; without '<' nothing is
        // consumed.
        if (!IsPunct("<"))
            return true;
        ++m_uiPos;
        while (!IsPunct(">"))
        {
            if (AtEnd())
                return Fail("'>' expected at the end of the file");
            if (rkAnnotations.size() >= kEffectMaxItems)
                return Fail("too many annotations");
            // The type is kept as the word in the file, so "float3" is not split into type and
            // columns as it is for parameters.
            EffectAnnotationSyntax kAnnotation;
            if (!ReadWord(kAnnotation.kType, "annotation type") || !ReadWord(kAnnotation.kName, "annotation name") ||
                !Expect("="))
                return false;
            // An annotation value ends at ';' (values hold no '<' or '>').
            uint32_t uiDepth = 0;
            bool bNegative = false;
            while (!(uiDepth == 0 && IsPunct(";")))
            {
                // Refusing '>' here catches a missing ';' on the spot: "< float a = 1 >" fails
                // with "';' expected before '>'" instead of running on into the declarations that
                // follow.
                if (AtEnd() || IsPunct(">") || IsPunct("<"))
                    return Fail("';' expected" + Near());
                const Token& kToken = Peek();
                if (IsPunct("{") || IsPunct("("))
                {
                    if (++uiDepth > kEffectMaxNesting)
                        return Fail("nested too deeply");
                }
                else if (IsPunct("}") || IsPunct(")"))
                {
                    if (uiDepth == 0)
                        return Fail("';' expected" + Near());
                    --uiDepth;
                }
                else if (kToken.eKind == TokenKind::String)
                    kAnnotation.kString += kToken.kText;
                else if (kToken.eKind == TokenKind::Number)
                {
                    float fValue = 0.0f;
                    if (!ReadNumber(kToken.kText, fValue))
                        return Fail("bad number '" + kToken.kText + "'");
                    if (kAnnotation.kNumbers.size() >= kEffectMaxValues)
                        return Fail("too many values");
                    kAnnotation.kNumbers.push_back(bNegative ? -fValue : fValue);
                }
                else if (kToken.eKind == TokenKind::Word && (EqualsNoCase(kToken.kText, "true") ||
                                                             EqualsNoCase(kToken.kText, "false")))
                {
                    if (kAnnotation.kNumbers.size() >= kEffectMaxValues)
                        return Fail("too many values");
                    kAnnotation.kNumbers.push_back(EqualsNoCase(kToken.kText, "true") ? 1.0f : 0.0f);
                }
                bNegative = IsPunct("-");
                ++m_uiPos;
            }
            // Passes the ';', so the outer loop sees either '>' or the type of the next
            // annotation.
            ++m_uiPos;
            rkAnnotations.push_back(std::move(kAnnotation));
        }
        ++m_uiPos;
        return true;
    }

    // "float4x4" -> float, 4 rows, 4 columns; "float3" -> 1 row, 3 columns.
    static void SplitType(const std::string& kWord, EffectParameterSyntax& rkParameter)
    {
        // None of these names is the beginning of another, so at most one of them fits a word. A
        // word whose tail is not a shape, as in "floatX", drops through to the end and is kept
        // whole. Fields not set here keep the defaults of EffectParameterSyntax.
        static const char* const apcNumeric[] = {"float", "half", "double", "int", "uint", "bool", "dword"};
        for (const char* pcBase : apcNumeric)
        {
            const size_t uiLength = std::strlen(pcBase);
            if (kWord.compare(0, uiLength, pcBase) != 0)
                continue;
            const std::string kRest = kWord.substr(uiLength);
            if (kRest.empty())
            {
                rkParameter.kType = pcBase;
                return;
            }
            if (kRest.size() == 1 && kRest[0] >= '1' && kRest[0] <= '4')
            {
                rkParameter.kType = pcBase;
                rkParameter.uiColumns = static_cast<uint32_t>(kRest[0] - '0');
                return;
            }
            // For "float3x4" the rest is "3x4": the first digit gives 3 rows and the last gives 4
            // columns.
            if (kRest.size() == 3 && kRest[0] >= '1' && kRest[0] <= '4' && kRest[1] == 'x' && kRest[2] >= '1' &&
                kRest[2] <= '4')
            {
                rkParameter.kType = pcBase;
                rkParameter.uiRows = static_cast<uint32_t>(kRest[0] - '0');
                rkParameter.uiColumns = static_cast<uint32_t>(kRest[2] - '0');
                rkParameter.bMatrix = true;
                return;
            }
        }
        if (kWord == "matrix")
        {
            rkParameter.kType = "float";
            rkParameter.uiRows = rkParameter.uiColumns = 4;
            rkParameter.bMatrix = true;
            return;
        }
        if (kWord == "vector")
        {
            rkParameter.kType = "float";
            rkParameter.uiColumns = 4;
            return;
        }
        // Samplers, textures, struct names and void arrive here and keep their own name as the
        // type.
        rkParameter.kType = kWord;
    }

    // Reads in the order of the language: modifiers, type, name, then either a function or the
    // array size, semantics, annotations and value. A function is consumed without adding a
    // parameter. One name is taken per declaration, so a ',' after it fails at the Expect for ';'.
    bool ReadDeclaration(EffectFileSyntax& rkSyntax)
    {
        static const char* const apcModifiers[] = {"static", "uniform", "shared", "const", "extern", "volatile",
                                                   "row_major", "column_major", "inline"};
        bool bStatic = false;
        EffectParameterSyntax kParameter;
        kParameter.uiLine = Peek().uiLine;
        std::string kTypeWord;
        // Reads words until one is not a modifier; that word is the type. In "static const float4
        // kA" the loop takes three words and leaves "float4" in kTypeWord.
        for (;;)
        {
            if (!ReadWord(kTypeWord, "declaration"))
                return false;
            bool bModifier = false;
            for (const char* pcModifier : apcModifiers)
                if (kTypeWord == pcModifier)
                    bModifier = true;
            if (!bModifier)
                break;
            // Of the modifiers only static and row_major have an effect here; the others are
            // accepted and dropped.
            bStatic = bStatic || kTypeWord == "static";
            kParameter.bRowMajor = kParameter.bRowMajor || kTypeWord == "row_major";
        }
        SplitType(kTypeWord, kParameter);
        if (IsPunct("<"))
        {
            // Template form of a type (matrix<float, 4, 4>): the numbers give its shape.
            std::vector<float> kShape;
            std::string kIgnored;
            ++m_uiPos;
            if (Peek().eKind == TokenKind::Word)
                kParameter.kType = Peek().kText;
            while (!IsPunct(">"))
            {
                if (AtEnd() || IsPunct(";"))
                    return Fail("'>' expected" + Near());
                float fValue = 0.0f;
                if (Peek().eKind == TokenKind::Number && ReadNumber(Peek().kText, fValue) && kShape.size() < 2)
                    kShape.push_back(fValue);
                ++m_uiPos;
            }
            ++m_uiPos;
            // Two numbers are rows and columns: "matrix<float, 3, 4>" gives 3 rows and 4 columns
            // in place of the 4 by 4 set by SplitType. A single number is a column count, as in
            // "vector<float, 3>". A shape outside 1 to 4 leaves SplitType's values as they are.
            if (kShape.size() == 2 && kShape[0] >= 1 && kShape[0] <= 4 && kShape[1] >= 1 && kShape[1] <= 4)
            {
                kParameter.uiRows = static_cast<uint32_t>(kShape[0]);
                kParameter.uiColumns = static_cast<uint32_t>(kShape[1]);
            }
            else if (kShape.size() == 1 && kShape[0] >= 1 && kShape[0] <= 4)
                kParameter.uiColumns = static_cast<uint32_t>(kShape[0]);
        }
        if (!ReadWord(kParameter.kName, "name"))
            return false;
        if (IsPunct("("))
        {
            // A function: its parameters, an optional return semantic, then its body.
            if (!SkipBalanced("(", ")"))
                return false;
            if (IsPunct(":"))
            {
                ++m_uiPos;
                std::string kSemantic;
                if (!ReadWord(kSemantic, "semantic"))
                    return false;
            }
            // A prototype ends at its ';', while a definition ends at the closing brace and needs
            // none.
            if (IsPunct(";"))
            {
                ++m_uiPos;
                return true;
            }
            return SkipBalanced("{", "}");
        }
        if (IsPunct("["))
        {
            ++m_uiPos;
            float fCount = 0.0f;
            // The size must be a literal number. A name from a #define cannot be resolved, as the
            // scanner drops preprocessor lines. The range is checked before the cast to an
            // integer, and a fraction is cut off.
            if (Peek().eKind != TokenKind::Number || !ReadNumber(Peek().kText, fCount) || fCount < 1.0f ||
                fCount > 65536.0f)
                return Fail("array size expected" + Near());
            kParameter.uiElements = static_cast<uint32_t>(fCount);
            ++m_uiPos;
            if (!Expect("]"))
                return false;
        }
        // Semantic and register may come in either order, as in "x : COLOR : register(c0)". The
        // binding is skipped, and if several semantics are given the last one stays.
        while (IsPunct(":"))
        {
            ++m_uiPos;
            std::string kWord;
            if (!ReadWord(kWord, "semantic"))
                return false;
            if (kWord == "register" || kWord == "packoffset")
            {
                if (!SkipBalanced("(", ")"))
                    return false;
            }
            else
                kParameter.kSemantic = kWord;
        }
        if (!ReadAnnotations(kParameter.kAnnotations))
            return false;
        if (IsPunct("="))
        {
            ++m_uiPos;
            // A sampler's block is kept as name and text pairs; other values go through ReadValue
            // as numbers and strings.
            if (IsWord("sampler_state"))
            {
                ++m_uiPos;
                if (!ReadStateBlock(kParameter.kSamplerStates))
                    return false;
            }
            else if (!ReadValue(kParameter.kValues, kParameter.kString, nullptr))
                return false;
        }
        if (!Expect(";"))
            return false;
        // Tested only now because the cursor must be past the whole declaration. Static variables
        // are not parameters, and they do not count against the limit below.
        if (bStatic)
            return true;
        if (rkSyntax.kParameters.size() >= kEffectMaxItems)
            return Fail("too many parameters");
        rkSyntax.kParameters.push_back(std::move(kParameter));
        return true;
    }

    // "{ Name = value; Name[1] = value; }" of sampler states.
    bool ReadStateBlock(std::vector<std::pair<std::string, std::string>>& rkStates)
    {
        if (!Expect("{"))
            return false;
        while (!IsPunct("}"))
        {
            if (AtEnd())
                return Fail("'}' expected at the end of the file");
            std::string kName;
            if (!ReadStateName(kName) || !Expect("="))
                return false;
            std::vector<float> kNumbers;
            std::string kString, kText;
            // Only the rebuilt text is kept; the numbers and the string are read because ReadValue
            // needs somewhere to put them. States stay in file order, and a repeated name is
            // stored again instead of replacing the first.
            if (!ReadValue(kNumbers, kString, &kText) || !Expect(";"))
                return false;
            if (rkStates.size() >= kEffectMaxItems)
                return Fail("too many states");
            rkStates.emplace_back(std::move(kName), std::move(kText));
        }
        ++m_uiPos;
        return true;
    }

    // An index becomes part of the name, so "MinFilter[1]" is stored as that one word. It must be
    // a literal number.
    bool ReadStateName(std::string& rkName)
    {
        if (!ReadWord(rkName, "state name"))
            return false;
        if (IsPunct("["))
        {
            ++m_uiPos;
            if (Peek().eKind != TokenKind::Number)
                return Fail("state index expected" + Near());
            rkName += "[" + Peek().kText + "]";
            ++m_uiPos;
            if (!Expect("]"))
                return false;
        }
        return true;
    }

    // The name is optional and stays empty when '{' or '<' follows directly. The body may hold
    // passes only, and a technique with none is accepted.
    bool ReadTechnique(EffectTechniqueSyntax& rkTechnique)
    {
        if (Peek().eKind == TokenKind::Word)
        {
            rkTechnique.kName = Peek().kText;
            ++m_uiPos;
        }
        if (!ReadAnnotations(rkTechnique.kAnnotations) || !Expect("{"))
            return false;
        while (!IsPunct("}"))
        {
            if (AtEnd())
                return Fail("'}' expected at the end of the file");
            if (!IsWord("pass"))
                return Fail("'pass' expected" + Near());
            ++m_uiPos;
            if (rkTechnique.kPasses.size() >= kEffectMaxItems)
                return Fail("too many passes");
            EffectPassSyntax kPass;
            if (Peek().eKind == TokenKind::Word)
            {
                kPass.kName = Peek().kText;
                ++m_uiPos;
            }
            if (!ReadAnnotations(kPass.kAnnotations) || !ReadPass(kPass))
                return false;
            rkTechnique.kPasses.push_back(std::move(kPass));
        }
        ++m_uiPos;
        return true;
    }

    // Splits a pass into its compiled shaders and its other states. A shader assignment keeps
    // profile, function and arguments apart, while everything else becomes a name and a value text
    // for a later stage to interpret.
    bool ReadPass(EffectPassSyntax& rkPass)
    {
        if (!Expect("{"))
            return false;
        while (!IsPunct("}"))
        {
            if (AtEnd())
                return Fail("'}' expected at the end of the file");
            std::string kName;
            if (!ReadStateName(kName) || !Expect("="))
                return false;
            const bool bVertex = EqualsNoCase(kName, "VertexShader");
            const bool bPixel = EqualsNoCase(kName, "PixelShader");
            // State names match without regard to case, but "compile" must be in lower case. A
            // shader assignment without it, such as "PixelShader = NULL;", falls through and is
            // stored as an ordinary state.
            if ((bVertex || bPixel) && IsWord("compile"))
            {
                ++m_uiPos;
                EffectShaderAssignment& rkShader = bVertex ? rkPass.kVertexShader : rkPass.kPixelShader;
                // For "compile vs_2_0 VS(2, true)" the profile is "vs_2_0", the function "VS" and
                // the arguments "2" and "true".
                if (!ReadWord(rkShader.kProfile, "shader profile") || !ReadWord(rkShader.kFunction, "function name") ||
                    !Expect("("))
                    return false;
                while (!IsPunct(")"))
                {
                    std::vector<float> kNumbers;
                    std::string kString, kText;
                    // One argument runs to ',' or ')' at depth 0.
                    uint32_t uiDepth = 0;
                    // A comma inside parentheses does not split: "float4(1, 0), b" gives
                    // "float4(1,0)" and "b". The tokens are joined without spaces.
                    while (uiDepth > 0 || !(IsPunct(",") || IsPunct(")")))
                    {
                        // Stopping at ';' reports a missing ')' near the assignment, not at the
                        // end of the file.
                        if (AtEnd() || IsPunct(";"))
                            return Fail("')' expected" + Near());
                        if (IsPunct("("))
                        {
                            if (++uiDepth > kEffectMaxNesting)
                                return Fail("nested too deeply");
                        }
                        else if (IsPunct(")"))
                            --uiDepth;
                        if (kText.size() > 4096)
                            return Fail("argument too long");
                        kText += Peek().kText;
                        ++m_uiPos;
                    }
                    if (rkShader.kArguments.size() >= 64)
                        return Fail("too many arguments");
                    rkShader.kArguments.push_back(kText);
                    // Only the comma is consumed here; a ')' must stay under the cursor because it
                    // is what ends the outer loop.
                    if (IsPunct(","))
                        ++m_uiPos;
                }
                ++m_uiPos;
                if (!Expect(";"))
                    return false;
                continue;
            }
            std::vector<float> kNumbers;
            std::string kString, kText;
            if (!ReadValue(kNumbers, kString, &kText) || !Expect(";"))
                return false;
            if (rkPass.kStates.size() >= kEffectMaxItems)
                return Fail("too many states");
            rkPass.kStates.emplace_back(std::move(kName), std::move(kText));
        }
        ++m_uiPos;
        return true;
    }

    std::vector<Token> m_kTokens;
    size_t m_uiPos = 0;
    // Empty as long as nothing has failed; Fail relies on this to keep the first error.
    std::string m_kError;
    uint32_t m_uiErrorLine = 0;
};
} // namespace

// The entry point. rstrError is written only on failure, so judge by the result and not by the
// text.
bool ParseEffectSyntax(const char* pcText, size_t uiLength, const char* pcSourceName, EffectFileSyntax& rkSyntax,
                       std::string& rstrError)
{
    // Cleared before any check, so each early failure leaves an empty syntax and nothing remains
    // from an earlier call.
    rkSyntax = EffectFileSyntax();
    const std::string kSource = pcSourceName ? pcSourceName : "effect";
    if (!pcText && uiLength)
    {
        rstrError = kSource + "(0): error: no text";
        return false;
    }
    if (uiLength > kEffectMaxSourceBytes)
    {
        rstrError = kSource + "(0): error: file too large";
        return false;
    }
    std::vector<Token> kTokens;
    std::string kError;
    uint32_t uiLine = 0;
    EffectScanner kScanner(pcText, uiLength);
    if (!kScanner.Scan(kTokens, kError, uiLine))
    {
        rstrError = kSource + "(" + std::to_string(uiLine) + "): error: " + kError;
        return false;
    }
    EffectReader kReader(std::move(kTokens));
    if (!kReader.Read(rkSyntax))
    {
        rstrError = kSource + "(" + std::to_string(kReader.GetErrorLine()) + "): error: " + kReader.GetError();
        // The reader may have stored parameters and techniques before it failed; they are dropped
        // so that the caller gets a complete result or an empty one.
        rkSyntax = EffectFileSyntax();
        return false;
    }
    return true;
}
} // namespace d3d9
