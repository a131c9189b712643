// Every text key the program's sources look up must have a row in the text table the sample set
// writes: a key without one shows the player an empty line or box instead of words.
//
// The program's sources are read as tokens. A key is what reaches a text lookup's key argument:
// a number written there, a named constant (`constexpr uint32_t kTextX = 0x...;`), either side of
// a choice (`b ? kA : kB`), a local variable or array the same function fills with such constants,
// or the element of a table of constants a loop walks. A function of the program that hands one of
// its integer parameters on to a lookup (a printing or formatting helper) counts as a lookup of
// that parameter in turn, so a constant handed to the helper counts as a key of the table the
// helper reads. Constants that reach no lookup (colours, flags, masks, other hashes) are no keys,
// nor are small numbers (0 for "no text", counts). A key one call hands to lookups of both tables
// (the index choosing the table) may stand in either; every other key must be in its own table.
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace sample_text_keys
{
enum TokenKind : uint8_t
{
    kIdent,
    kNumber,
    kPunct,
    kInclude,  // the quoted path of an #include line
};

struct Token
{
    TokenKind eKind;
    std::string kText;
    uint32_t uiLine;
};

// How a token moves the bracket depth: +1 for an opening bracket of any kind, -1 for a closing
// one, 0 for anything else.
int BracketStep(const Token& kToken)
{
    if (kToken.eKind != kPunct)
        return 0;
    const std::string& kText = kToken.kText;
    if (kText == "(" || kText == "[" || kText == "{")
        return 1;
    if (kText == ")" || kText == "]" || kText == "}")
        return -1;
    return 0;
}

// Splits a C++ source into identifiers, numbers and punctuation; comments, strings, character
// literals and preprocessor lines are dropped (an #include's path is kept as one token).
std::vector<Token> Tokenize(const std::string& kSource)
{
    std::vector<Token> kTokens;
    uint32_t uiLine = 1;
    size_t i = 0;
    const size_t uiSize = kSource.size();
    bool bLineStart = true;
    while (i < uiSize)
    {
        const char c = kSource[i];
        if (c == '\n')
        {
            ++uiLine;
            ++i;
            bLineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        if (c == '#' && bLineStart)
        {
            size_t uiEnd = i;
            while (uiEnd < uiSize && !(kSource[uiEnd] == '\n' && kSource[uiEnd - 1] != '\\'))
                ++uiEnd;
            const std::string kDirective = kSource.substr(i, uiEnd - i);
            const size_t uiOpen = kDirective.find('"');
            if (kDirective.find("include") != std::string::npos && uiOpen != std::string::npos)
            {
                const size_t uiClose = kDirective.find('"', uiOpen + 1);
                if (uiClose != std::string::npos)
                    kTokens.push_back({kInclude, kDirective.substr(uiOpen + 1, uiClose - uiOpen - 1), uiLine});
            }
            uiLine += static_cast<uint32_t>(std::count(kDirective.begin(), kDirective.end(), '\n'));
            i = uiEnd;
            continue;
        }
        bLineStart = false;
        if (c == '/' && i + 1 < uiSize && kSource[i + 1] == '/')
        {
            while (i < uiSize && kSource[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < uiSize && kSource[i + 1] == '*')
        {
            const size_t uiEnd = kSource.find("*/", i + 2);
            const size_t uiStop = uiEnd == std::string::npos ? uiSize : uiEnd + 2;
            uiLine += static_cast<uint32_t>(std::count(kSource.begin() + static_cast<std::ptrdiff_t>(i),
                                                       kSource.begin() + static_cast<std::ptrdiff_t>(uiStop), '\n'));
            i = uiStop;
            continue;
        }
        if (c == 'R' && i + 2 < uiSize && kSource[i + 1] == '"')
        {
            // A raw string: R"delim( ... )delim"
            const size_t uiParen = kSource.find('(', i + 2);
            const std::string kClose = ")" + kSource.substr(i + 2, uiParen - i - 2) + "\"";
            const size_t uiEnd = kSource.find(kClose, uiParen);
            const size_t uiStop = uiEnd == std::string::npos ? uiSize : uiEnd + kClose.size();
            uiLine += static_cast<uint32_t>(std::count(kSource.begin() + static_cast<std::ptrdiff_t>(i),
                                                       kSource.begin() + static_cast<std::ptrdiff_t>(uiStop), '\n'));
            i = uiStop;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            size_t j = i + 1;
            while (j < uiSize && kSource[j] != c && kSource[j] != '\n')
                j += kSource[j] == '\\' ? 2 : 1;
            kTokens.push_back({kPunct, c == '"' ? "\"\"" : "''", uiLine});
            i = j + 1;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            size_t j = i;
            while (j < uiSize && (std::isalnum(static_cast<unsigned char>(kSource[j])) || kSource[j] == '_'))
                ++j;
            kTokens.push_back({kIdent, kSource.substr(i, j - i), uiLine});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)))
        {
            size_t j = i;
            while (j < uiSize && (std::isalnum(static_cast<unsigned char>(kSource[j])) || kSource[j] == '\'' ||
                                  kSource[j] == '.'))
                ++j;
            kTokens.push_back({kNumber, kSource.substr(i, j - i), uiLine});
            i = j;
            continue;
        }
        static const char* const apcTwo[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "|=", "&="};
        bool bTwo = false;
        for (const char* pcTwo : apcTwo)
        {
            if (i + 1 < uiSize && kSource[i] == pcTwo[0] && kSource[i + 1] == pcTwo[1])
            {
                kTokens.push_back({kPunct, pcTwo, uiLine});
                i += 2;
                bTwo = true;
                break;
            }
        }
        if (!bTwo)
        {
            kTokens.push_back({kPunct, std::string(1, c), uiLine});
            ++i;
        }
    }
    return kTokens;
}

// Keys are 32-bit hashes: a small number handed to a lookup stands for "no text" or is a count.
bool IsKeyNumber(uint32_t uiValue)
{
    return uiValue > 0xFFFF;
}

// The value of an integer literal ("0x1A2B", "1331644831u"); false for anything else.
bool ParseNumber(const std::string& kText, uint64_t& ruiValue)
{
    std::string kDigits;
    for (char c : kText)
        if (c != '\'')
            kDigits += c;
    while (!kDigits.empty() && (kDigits.back() == 'u' || kDigits.back() == 'U' || kDigits.back() == 'l' ||
                                kDigits.back() == 'L'))
        kDigits.pop_back();
    if (kDigits.empty() || kDigits.find('.') != std::string::npos)
        return false;
    const bool bHex = kDigits.size() > 2 && kDigits[0] == '0' && (kDigits[1] == 'x' || kDigits[1] == 'X');
    ruiValue = 0;
    for (size_t i = bHex ? 2 : 0; i < kDigits.size(); ++i)
    {
        const char c = kDigits[i];
        int iDigit = -1;
        if (c >= '0' && c <= '9')
            iDigit = c - '0';
        else if (bHex && c >= 'a' && c <= 'f')
            iDigit = c - 'a' + 10;
        else if (bHex && c >= 'A' && c <= 'F')
            iDigit = c - 'A' + 10;
        if (iDigit < 0)
            return false;
        ruiValue = ruiValue * (bHex ? 16 : 10) + static_cast<uint64_t>(iDigit);
        if (ruiValue > 0xFFFFFFFFull)
            return false;
    }
    return true;
}

struct SourceFile
{
    std::string kPath;  // relative to the source root
    std::string kStem;  // the path without extension and without a "_part" suffix
    std::vector<Token> kTokens;
    std::set<std::string> kIncludes;
};

// A function of the program (or a named lambda) and which of its parameters are 32-bit integers.
struct FunctionDef
{
    size_t uiFile;
    std::string kName;
    std::vector<std::string> kParams;  // empty names for parameters of other types
    size_t uiBodyBegin;                // token index of '{'
    size_t uiBodyEnd;                  // token index of the matching '}'
};

// A lookup: the function, the index of the key parameter and the tables it reads (1, 2 or both).
struct Lookup
{
    const FunctionDef* pkDef;  // null for the two table lookups themselves
    size_t uiParam;
    std::set<int> kTables;
};

struct NamedConstant
{
    size_t uiFile;
    uint32_t uiLine;
    uint32_t uiValue;
};

struct AskedKey
{
    uint32_t uiKey;
    std::set<int> kTables;
    std::string kWhere;  // "path:line" of the lookup
};

class SourceScan
{
public:
    void Add(const std::string& kPath, const std::string& kSource)
    {
        SourceFile kFile;
        kFile.kPath = kPath;
        std::string kStem = kPath.substr(0, kPath.rfind('.'));
        const size_t uiSlash = kStem.rfind('/');
        const size_t uiUnderscore = kStem.find('_', uiSlash == std::string::npos ? 0 : uiSlash);
        if (uiUnderscore != std::string::npos)
            kStem.resize(uiUnderscore);
        kFile.kStem = kStem;
        kFile.kTokens = Tokenize(kSource);
        for (const Token& rkToken : kFile.kTokens)
            if (rkToken.eKind == kInclude)
                kFile.kIncludes.insert(rkToken.kText);
        m_kFiles.push_back(std::move(kFile));
    }

    std::vector<AskedKey> Run()
    {
        CollectStems();
        for (size_t f = 0; f < m_kFiles.size(); ++f)
        {
            CollectConstants(f);
            CollectFunctions(f);
        }
        m_kLookups["GetTextByHash"].push_back({nullptr, 0, {1}});
        m_kLookups["GetText2ByHash"].push_back({nullptr, 0, {2}});
        // Helpers handing a parameter on to a lookup are lookups themselves (to a fixed point).
        for (bool bChanged = true; bChanged;)
        {
            bChanged = false;
            for (const FunctionDef& rkDef : m_kDefs)
                bChanged |= FindHelperLookups(rkDef);
        }
        std::vector<AskedKey> kFound;
        for (size_t f = 0; f < m_kFiles.size(); ++f)
            CollectKeys(f, kFound);
        // A key one call hands to lookups of both tables (a table of keys read by either lookup as
        // the index decides) may stand in either table.
        std::map<std::pair<uint32_t, std::string>, std::set<int>> kTablesByPlace;
        for (const AskedKey& rkKey : kFound)
            kTablesByPlace[{rkKey.uiKey, rkKey.kWhere}].insert(rkKey.kTables.begin(), rkKey.kTables.end());
        std::vector<AskedKey> kAsked;
        for (const auto& [kPlace, kTables] : kTablesByPlace)
            kAsked.push_back({kPlace.first, kTables, kPlace.second});
        return kAsked;
    }

private:
    using Range = std::pair<size_t, size_t>;

    void CollectStems()
    {
        for (SourceFile& rkFile : m_kFiles)
            m_kStemsByPath[rkFile.kPath] = rkFile.kStem;
        for (size_t f = 0; f < m_kFiles.size(); ++f)
        {
            std::set<std::string>& rkSeen = m_kVisibleStems.emplace_back();
            rkSeen.insert(m_kFiles[f].kStem);
            for (const std::string& kInclude : m_kFiles[f].kIncludes)
            {
                const auto it = m_kStemsByPath.find(kInclude);
                if (it != m_kStemsByPath.end())
                    rkSeen.insert(it->second);
            }
        }
        // A file also sees what the other files of its stem include (a class's header and sources).
        std::map<std::string, std::set<std::string>> kByStem;
        for (size_t f = 0; f < m_kFiles.size(); ++f)
            kByStem[m_kFiles[f].kStem].insert(m_kVisibleStems[f].begin(), m_kVisibleStems[f].end());
        for (size_t f = 0; f < m_kFiles.size(); ++f)
            m_kVisibleStems[f] = kByStem[m_kFiles[f].kStem];
    }

    bool Sees(size_t uiUser, size_t uiDefiner) const
    {
        return m_kVisibleStems[uiUser].count(m_kFiles[uiDefiner].kStem) != 0;
    }

    static bool IsKeyType(const std::vector<Token>& rkTokens, size_t& ri, size_t uiEnd)
    {
        // [const] (uint32_t | std::uint32_t | unsigned [int] | DWORD)
        if (ri < uiEnd && rkTokens[ri].kText == "const")
            ++ri;
        if (ri + 2 < uiEnd && rkTokens[ri].kText == "std" && rkTokens[ri + 1].kText == "::")
            ri += 2;
        if (ri >= uiEnd)
            return false;
        const std::string& kType = rkTokens[ri].kText;
        if (kType == "uint32_t" || kType == "DWORD")
        {
            ++ri;
            return true;
        }
        if (kType == "unsigned")
        {
            ++ri;
            if (ri < uiEnd && rkTokens[ri].kText == "int")
                ++ri;
            return true;
        }
        return false;
    }

    void CollectConstants(size_t f)
    {
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = 0; i + 4 < rkTokens.size(); ++i)
        {
            if (rkTokens[i].kText != "constexpr" && rkTokens[i].kText != "const")
                continue;
            size_t j = i + 1;
            if (rkTokens[i].kText == "constexpr" && rkTokens[j].kText == "const")
                continue;  // handled from "const"
            if (!IsKeyType(rkTokens, j, rkTokens.size()))
                continue;
            if (j + 3 >= rkTokens.size() || rkTokens[j].eKind != kIdent || rkTokens[j + 1].kText != "=" ||
                rkTokens[j + 2].eKind != kNumber || rkTokens[j + 3].kText != ";")
                continue;
            uint64_t uiValue = 0;
            if (ParseNumber(rkTokens[j + 2].kText, uiValue))
                m_kConstants[rkTokens[j].kText].push_back({f, rkTokens[j].uiLine, static_cast<uint32_t>(uiValue)});
        }
    }

    // The index of the token closing the bracket opened at uiOpen (or the end).
    static size_t Match(const std::vector<Token>& rkTokens, size_t uiOpen)
    {
        int iDepth = 0;
        for (size_t i = uiOpen; i < rkTokens.size(); ++i)
        {
            const int iStep = BracketStep(rkTokens[i]);
            iDepth += iStep;
            if (iStep < 0 && iDepth == 0)
                return i;
        }
        return rkTokens.size();
    }

    // The top-level comma-separated parts between the bracket at uiOpen and its match.
    static std::vector<Range> SplitArgs(const std::vector<Token>& rkTokens, size_t uiOpen, size_t uiClose)
    {
        std::vector<Range> kArgs;
        size_t uiStart = uiOpen + 1;
        int iDepth = 0;
        for (size_t i = uiOpen + 1; i < uiClose; ++i)
        {
            const std::string& kText = rkTokens[i].kText;
            const int iStep = BracketStep(rkTokens[i]);
            iDepth += iStep;
            if (iStep == 0 && rkTokens[i].eKind == kPunct && kText == "," && iDepth == 0)
            {
                kArgs.push_back({uiStart, i});
                uiStart = i + 1;
            }
        }
        if (uiStart < uiClose)
            kArgs.push_back({uiStart, uiClose});
        return kArgs;
    }

    void CollectFunctions(size_t f)
    {
        static const std::set<std::string> kNotFunctions = {"if", "for", "while", "switch", "catch", "return",
                                                            "sizeof", "decltype", "alignof", "static_assert"};
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = 0; i + 1 < rkTokens.size(); ++i)
        {
            if (rkTokens[i].eKind != kIdent || kNotFunctions.count(rkTokens[i].kText))
                continue;
            size_t uiOpen = i + 1;
            // A named lambda: name = [captures](params) ...
            if (rkTokens[uiOpen].kText == "=" && uiOpen + 1 < rkTokens.size() && rkTokens[uiOpen + 1].kText == "[")
            {
                uiOpen = Match(rkTokens, uiOpen + 1) + 1;
                if (uiOpen >= rkTokens.size())
                    continue;
            }
            if (rkTokens[uiOpen].kText != "(")
                continue;
            const size_t uiClose = Match(rkTokens, uiOpen);
            // After the parameters: qualifiers, a trailing return type or a constructor's
            // initialisers, then the body.
            size_t k = uiClose + 1;
            while (k < rkTokens.size() && (rkTokens[k].kText == "const" || rkTokens[k].kText == "noexcept" ||
                                           rkTokens[k].kText == "override" || rkTokens[k].kText == "final" ||
                                           rkTokens[k].kText == "mutable"))
                ++k;
            if (k < rkTokens.size() && (rkTokens[k].kText == "->" || rkTokens[k].kText == ":"))
            {
                while (k < rkTokens.size() && rkTokens[k].kText != "{" && rkTokens[k].kText != ";")
                {
                    if (rkTokens[k].kText == "(")
                        k = Match(rkTokens, k);
                    ++k;
                    // A constructor's initialiser in braces: member{value}
                    if (k + 1 < rkTokens.size() && rkTokens[k].eKind == kIdent && rkTokens[k + 1].kText == "{" &&
                        rkTokens[k - 1].kText != "->")
                        k = Match(rkTokens, k + 1) + 1;
                }
            }
            if (k >= rkTokens.size() || rkTokens[k].kText != "{")
                continue;
            FunctionDef kDef{f, rkTokens[i].kText, {}, k, Match(rkTokens, k)};
            bool bAny = false;
            for (const Range& rkParam : SplitArgs(rkTokens, uiOpen, uiClose))
            {
                size_t j = rkParam.first;
                std::string kName;
                if (IsKeyType(rkTokens, j, rkParam.second) && j < rkParam.second && rkTokens[j].eKind == kIdent &&
                    (j + 1 == rkParam.second || rkTokens[j + 1].kText == "="))
                {
                    kName = rkTokens[j].kText;
                    bAny = true;
                }
                kDef.kParams.push_back(kName);
            }
            if (bAny)
                m_kDefs.push_back(std::move(kDef));
        }
    }

    // The lookups a call of kName in file f can reach: the definitions of that name its file sees
    // (or, for the table lookups, the tables themselves).
    std::vector<const Lookup*> Resolve(const std::string& kName, size_t f) const
    {
        std::vector<const Lookup*> kFound;
        const auto it = m_kLookups.find(kName);
        if (it == m_kLookups.end())
            return kFound;
        for (const Lookup& rkLookup : it->second)
            if (rkLookup.pkDef == nullptr || Sees(f, rkLookup.pkDef->uiFile))
                kFound.push_back(&rkLookup);
        return kFound;
    }

    struct Call
    {
        std::vector<const Lookup*> kLookups;
        std::vector<Range> kArgs;
        uint32_t uiLine;
    };

    std::vector<Call> CallsIn(size_t f, size_t uiBegin, size_t uiEnd) const
    {
        std::vector<Call> kCalls;
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = uiBegin; i + 1 < uiEnd; ++i)
        {
            if (rkTokens[i].eKind != kIdent || rkTokens[i + 1].kText != "(")
                continue;
            std::vector<const Lookup*> kLookups = Resolve(rkTokens[i].kText, f);
            if (kLookups.empty())
                continue;
            const size_t uiClose = Match(rkTokens, i + 1);
            kCalls.push_back({std::move(kLookups), SplitArgs(rkTokens, i + 1, uiClose), rkTokens[i].uiLine});
        }
        return kCalls;
    }

    // The values an argument can carry: a literal, a named constant, the sides of a choice; or the
    // name of a variable (whose values are found where it is filled).
    struct ArgValue
    {
        enum Kind
        {
            kLiteral,
            kName,
            kVariable,    // a plain local name or an array element
            kElementOf,   // a member of a loop variable: var.member
        } eKind;
        std::string kText;
        uint32_t uiValue = 0;
    };

    static void ArgValues(const std::vector<Token>& rkTokens, Range kArg, std::vector<ArgValue>& rkOut)
    {
        // Strip surrounding parentheses.
        while (kArg.second - kArg.first >= 2 && rkTokens[kArg.first].kText == "(" &&
               Match(rkTokens, kArg.first) == kArg.second - 1)
            kArg = {kArg.first + 1, kArg.second - 1};
        // A choice: cond ? a : b
        int iDepth = 0;
        size_t uiQuestion = 0;
        for (size_t i = kArg.first; i < kArg.second; ++i)
        {
            const std::string& kText = rkTokens[i].kText;
            const int iStep = BracketStep(rkTokens[i]);
            iDepth += iStep;
            if (iStep != 0 || rkTokens[i].eKind != kPunct)
                continue;
            if (iDepth == 0 && kText == "?" && uiQuestion == 0)
                uiQuestion = i;
            else if (iDepth == 0 && kText == ":" && uiQuestion != 0)
            {
                ArgValues(rkTokens, {uiQuestion + 1, i}, rkOut);
                ArgValues(rkTokens, {i + 1, kArg.second}, rkOut);
                return;
            }
        }
        const size_t uiCount = kArg.second - kArg.first;
        if (uiCount == 1 && rkTokens[kArg.first].eKind == kNumber)
        {
            uint64_t uiValue = 0;
            if (ParseNumber(rkTokens[kArg.first].kText, uiValue))
                rkOut.push_back({ArgValue::kLiteral, rkTokens[kArg.first].kText, static_cast<uint32_t>(uiValue)});
            return;
        }
        // name, Class::name, ::name
        bool bQualified = uiCount >= 1 && rkTokens[kArg.second - 1].eKind == kIdent;
        for (size_t i = kArg.first; bQualified && i + 1 < kArg.second; ++i)
            bQualified = (rkTokens[i].eKind == kIdent) != (rkTokens[i].kText == "::") &&
                         ((i - kArg.first) % 2 == 0) == (rkTokens[i].eKind == kIdent);
        if (bQualified)
        {
            rkOut.push_back({uiCount == 1 ? ArgValue::kVariable : ArgValue::kName, rkTokens[kArg.second - 1].kText});
            return;
        }
        // name[index]
        if (uiCount >= 3 && rkTokens[kArg.first].eKind == kIdent && rkTokens[kArg.first + 1].kText == "[" &&
            Match(rkTokens, kArg.first + 1) == kArg.second - 1)
        {
            rkOut.push_back({ArgValue::kVariable, rkTokens[kArg.first].kText});
            return;
        }
        // var.member, var->member, var[i].member
        if (uiCount >= 3 && rkTokens[kArg.second - 1].eKind == kIdent &&
            (rkTokens[kArg.second - 2].kText == "." || rkTokens[kArg.second - 2].kText == "->") &&
            rkTokens[kArg.first].eKind == kIdent)
            rkOut.push_back({ArgValue::kElementOf, rkTokens[kArg.first].kText});
    }

    bool FindHelperLookups(const FunctionDef& rkDef)
    {
        bool bChanged = false;
        const std::vector<Token>& rkTokens = m_kFiles[rkDef.uiFile].kTokens;
        for (const Call& rkCall : CallsIn(rkDef.uiFile, rkDef.uiBodyBegin, rkDef.uiBodyEnd))
        {
            for (const Lookup* pkLookup : rkCall.kLookups)
            {
                if (pkLookup->pkDef == &rkDef || pkLookup->uiParam >= rkCall.kArgs.size())
                    continue;
                std::vector<ArgValue> kValues;
                ArgValues(rkTokens, rkCall.kArgs[pkLookup->uiParam], kValues);
                for (const ArgValue& rkValue : kValues)
                {
                    if (rkValue.eKind != ArgValue::kVariable)
                        continue;
                    const auto itParam = std::find(rkDef.kParams.begin(), rkDef.kParams.end(), rkValue.kText);
                    if (itParam == rkDef.kParams.end())
                        continue;
                    const size_t uiParam = static_cast<size_t>(itParam - rkDef.kParams.begin());
                    std::deque<Lookup>& rkOwn = m_kLookups[rkDef.kName];
                    auto itOwn = std::find_if(rkOwn.begin(), rkOwn.end(), [&](const Lookup& rkOther) {
                        return rkOther.pkDef == &rkDef && rkOther.uiParam == uiParam;
                    });
                    const std::set<int> kTables = pkLookup->kTables;  // rkOwn may grow below
                    if (itOwn == rkOwn.end())
                    {
                        rkOwn.push_back({&rkDef, uiParam, kTables});
                        bChanged = true;
                    }
                    else if (!std::includes(itOwn->kTables.begin(), itOwn->kTables.end(), kTables.begin(),
                                            kTables.end()))
                    {
                        itOwn->kTables.insert(kTables.begin(), kTables.end());
                        bChanged = true;
                    }
                }
            }
        }
        return bChanged;
    }

    // The innermost function body around token i of file f (the whole file outside functions).
    Range EnclosingBody(size_t f, size_t i) const
    {
        Range kBest{0, m_kFiles[f].kTokens.size()};
        const auto it = m_kBodies.find(f);
        for (const Range& rkBody : it == m_kBodies.end() ? std::vector<Range>() : it->second)
            if (rkBody.first <= i && i <= rkBody.second && rkBody.second - rkBody.first < kBest.second - kBest.first)
                kBest = rkBody;
        return kBest;
    }

    void AddConstant(const std::string& kName, size_t f, const std::set<int>& rkTables, const std::string& kWhere,
                     std::vector<AskedKey>& rkAsked) const
    {
        const auto it = m_kConstants.find(kName);
        if (it == m_kConstants.end())
            return;
        for (const NamedConstant& rkConstant : it->second)
            if (Sees(f, rkConstant.uiFile))
                rkAsked.push_back({rkConstant.uiValue, rkTables, kWhere});
    }

    // The keys a fill gives: an expression's values (a choice gives both sides, its condition none),
    // or each element of a braced list; an element of a table walked by a loop gives its named
    // constants alone (its numbers are counts, ids and the like).
    void AddFill(size_t f, Range kFill, bool bElement, const std::set<int>& rkTables, const std::string& kWhere,
                 std::vector<AskedKey>& rkAsked) const
    {
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        if (kFill.second > kFill.first && rkTokens[kFill.first].kText == "{" &&
            Match(rkTokens, kFill.first) == kFill.second - 1)
        {
            for (const Range& rkElement : SplitArgs(rkTokens, kFill.first, kFill.second - 1))
                AddFill(f, rkElement, bElement, rkTables, kWhere, rkAsked);
            return;
        }
        std::vector<ArgValue> kValues;
        ArgValues(rkTokens, kFill, kValues);
        for (const ArgValue& rkValue : kValues)
        {
            if (rkValue.eKind == ArgValue::kLiteral && !bElement && IsKeyNumber(rkValue.uiValue))
                rkAsked.push_back({rkValue.uiValue, rkTables, kWhere});
            else if (rkValue.eKind == ArgValue::kName || rkValue.eKind == ArgValue::kVariable)
                AddConstant(rkValue.kText, f, rkTables, kWhere, rkAsked);
        }
    }

    // Names the code gives to statics and constants of a file ("s_auiKeys", "kTabTexts").
    static bool IsFileScopeName(const std::string& kName)
    {
        return kName.rfind("s_", 0) == 0 || kName.rfind("g_", 0) == 0 ||
               (kName.size() > 1 && kName[0] == 'k' && std::isupper(static_cast<unsigned char>(kName[1])));
    }

    // Whether the name at i is declared by a range loop: for (const auto& name : ...
    static bool IsLoopVariable(const std::vector<Token>& rkTokens, size_t i)
    {
        for (size_t uiBack = 1; uiBack <= 6 && uiBack <= i; ++uiBack)
        {
            const Token& rkBefore = rkTokens[i - uiBack];
            if (rkBefore.kText == "(")
                return uiBack < i && rkTokens[i - uiBack - 1].kText == "for";
            if (rkBefore.eKind == kPunct && rkBefore.kText != "&" && rkBefore.kText != "*" && rkBefore.kText != "::")
                return false;
        }
        return false;
    }

    // Where a local variable or array is filled in the body: `name = ...;`, `name[...] = ...;`,
    // `name{...}`; a loop variable `for (... name : table)` takes the table's fill.
    void AddVariable(size_t f, Range kBody, const std::string& kName, bool bElement, const std::set<int>& rkTables,
                     const std::string& kWhere, std::vector<AskedKey>& rkAsked, int iDepth = 0) const
    {
        if (iDepth > 2)
            return;
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = kBody.first; i + 1 < kBody.second; ++i)
        {
            if (rkTokens[i].eKind != kIdent || rkTokens[i].kText != kName || (i > 0 && (rkTokens[i - 1].kText == "." ||
                                                                                   rkTokens[i - 1].kText == "->")))
                continue;
            size_t j = i + 1;
            while (j < kBody.second && rkTokens[j].kText == "[")
                j = Match(rkTokens, j) + 1;
            if (j >= kBody.second)
                continue;
            if (rkTokens[j].kText == "=" || rkTokens[j].kText == "{")
            {
                size_t uiEnd = j;
                while (uiEnd < kBody.second && rkTokens[uiEnd].kText != ";")
                {
                    if (rkTokens[uiEnd].kText == "(" || rkTokens[uiEnd].kText == "{" || rkTokens[uiEnd].kText == "[")
                        uiEnd = Match(rkTokens, uiEnd);
                    ++uiEnd;
                }
                AddFill(f, {rkTokens[j].kText == "=" ? j + 1 : j, uiEnd}, bElement, rkTables, kWhere, rkAsked);
            }
            else if (rkTokens[j].kText == ":" && j + 1 < kBody.second && rkTokens[j + 1].eKind == kIdent &&
                     IsLoopVariable(rkTokens, i))
            {
                // for (const auto& name : table)
                AddVariable(f, kBody, rkTokens[j + 1].kText, true, rkTables, kWhere, rkAsked, iDepth + 1);
                if (kBody.first != 0)
                    AddVariable(f, {0, m_kFiles[f].kTokens.size()}, rkTokens[j + 1].kText, true, rkTables, kWhere,
                                rkAsked, iDepth + 1);
            }
        }
    }

    void CollectKeys(size_t f, std::vector<AskedKey>& rkAsked)
    {
        CollectBodies(f);
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = 0; i + 1 < rkTokens.size(); ++i)
        {
            if (rkTokens[i].eKind != kIdent || rkTokens[i + 1].kText != "(")
                continue;
            const std::vector<const Lookup*> kLookups = Resolve(rkTokens[i].kText, f);
            if (kLookups.empty())
                continue;
            const std::vector<Range> kArgs = SplitArgs(rkTokens, i + 1, Match(rkTokens, i + 1));
            const std::string kWhere = m_kFiles[f].kPath + ":" + std::to_string(rkTokens[i].uiLine);
            for (const Lookup* pkLookup : kLookups)
            {
                if (pkLookup->uiParam >= kArgs.size())
                    continue;
                std::vector<ArgValue> kValues;
                ArgValues(rkTokens, kArgs[pkLookup->uiParam], kValues);
                for (const ArgValue& rkValue : kValues)
                {
                    if (rkValue.eKind == ArgValue::kLiteral && IsKeyNumber(rkValue.uiValue))
                        rkAsked.push_back({rkValue.uiValue, pkLookup->kTables, kWhere});
                    else if (rkValue.eKind == ArgValue::kName)
                        AddConstant(rkValue.kText, f, pkLookup->kTables, kWhere, rkAsked);
                    else if (rkValue.eKind == ArgValue::kVariable && m_kConstants.count(rkValue.kText))
                        AddConstant(rkValue.kText, f, pkLookup->kTables, kWhere, rkAsked);
                    else
                    {
                        const Range kBody = EnclosingBody(f, i);
                        const bool bElement = rkValue.eKind == ArgValue::kElementOf;
                        AddVariable(f, kBody, rkValue.kText, bElement, pkLookup->kTables, kWhere, rkAsked);
                        // A table of the file (a static or constant array) is filled outside the function.
                        if (kBody.first != 0 && IsFileScopeName(rkValue.kText))
                            AddVariable(f, {0, rkTokens.size()}, rkValue.kText, bElement, pkLookup->kTables, kWhere,
                                        rkAsked);
                    }
                }
            }
        }
    }

    // Every function body (of any parameters), to tell a lookup's surrounding function.
    void CollectBodies(size_t f)
    {
        const std::vector<Token>& rkTokens = m_kFiles[f].kTokens;
        for (size_t i = 0; i + 2 < rkTokens.size(); ++i)
        {
            if (rkTokens[i].kText != ")")
                continue;
            size_t k = i + 1;
            while (k < rkTokens.size() && (rkTokens[k].kText == "const" || rkTokens[k].kText == "noexcept" ||
                                           rkTokens[k].kText == "override" || rkTokens[k].kText == "mutable"))
                ++k;
            if (k < rkTokens.size() && rkTokens[k].kText == "{")
            {
                const size_t uiOpen = k;
                // Not a control statement's block: those keep their variables in the function.
                size_t uiParen = i;
                int iDepth = 0;
                for (; uiParen > 0; --uiParen)
                {
                    if (rkTokens[uiParen].kText == ")")
                        ++iDepth;
                    else if (rkTokens[uiParen].kText == "(" && --iDepth == 0)
                        break;
                }
                const std::string& kBefore = uiParen > 0 ? rkTokens[uiParen - 1].kText : std::string();
                if (kBefore == "if" || kBefore == "for" || kBefore == "while" || kBefore == "switch" ||
                    kBefore == "catch")
                    continue;
                m_kBodies[f].push_back({uiOpen, Match(rkTokens, uiOpen)});
            }
        }
    }

    std::vector<SourceFile> m_kFiles;
    std::map<std::string, std::string> m_kStemsByPath;
    std::vector<std::set<std::string>> m_kVisibleStems;
    std::map<std::string, std::vector<NamedConstant>> m_kConstants;
    std::vector<FunctionDef> m_kDefs;
    std::map<size_t, std::vector<Range>> m_kBodies;  // every function body of a file
    std::map<std::string, std::deque<Lookup>> m_kLookups;  // a deque keeps its elements in place
};

// The program's sources under client/ (tests and the sample texts themselves left out).
std::vector<AskedKey> ScanProgramSources(const std::string& kRoot)
{
    namespace fs = std::filesystem;
    SourceScan kScan;
    std::vector<fs::path> kPaths;
    for (const fs::directory_entry& rkEntry : fs::recursive_directory_iterator(fs::path(kRoot) / "client"))
    {
        const fs::path& rkPath = rkEntry.path();
        const std::string kExt = rkPath.extension().string();
        if (!rkEntry.is_regular_file() || (kExt != ".cpp" && kExt != ".h"))
            continue;
        const std::string kRelative = fs::relative(rkPath, kRoot).generic_string();
        if (kRelative.find("/tests/") != std::string::npos)
            continue;
        kPaths.push_back(rkPath);
    }
    std::sort(kPaths.begin(), kPaths.end());
    for (const fs::path& rkPath : kPaths)
    {
        std::ifstream kIn(rkPath, std::ios::binary);
        std::stringstream kText;
        kText << kIn.rdbuf();
        kScan.Add(fs::relative(rkPath, kRoot).generic_string(), kText.str());
    }
    return kScan.Run();
}

std::vector<AskedKey> ScanSnippets(const std::vector<std::pair<std::string, std::string>>& rkFiles)
{
    SourceScan kScan;
    for (const auto& [kPath, kText] : rkFiles)
        kScan.Add(kPath, kText);
    return kScan.Run();
}

std::set<uint32_t> KeysOfTable(const std::vector<AskedKey>& rkAsked, int iTable)
{
    std::set<uint32_t> kKeys;
    for (const AskedKey& rkKey : rkAsked)
        if (rkKey.kTables.count(iTable))
            kKeys.insert(rkKey.uiKey);
    return kKeys;
}
}  // namespace sample_text_keys

// The scan follows keys through the ways the program hands them on and takes nothing else.
TEST(SampleTextKeysScanTest, FindsTheKeysThatReachALookupAndNoOtherNumbers)
{
    using namespace sample_text_keys;
    const std::vector<AskedKey> kAsked = ScanSnippets({
        {"client/a/Win.h", R"src(#pragma once
struct Win {
    static constexpr uint32_t kTitleKey = 0x11110001;    // looked up in Win.cpp
    static constexpr uint32_t kUnusedKey = 0x11110002;   // never looked up
    static constexpr uint32_t kFrameColour = 0xFF223344; // a colour
};
)src"},
        {"client/a/Win.cpp", R"src(#include "client/a/Win.h"
namespace {
constexpr uint32_t kTextBusy = 0x22220001;
constexpr uint32_t kTextLeft = 0x22220002;
constexpr uint32_t kTextRight = 0x22220003;
constexpr uint32_t kTextLost = 0x22220004;
constexpr uint32_t kTextGone = 0x22220005;
constexpr uint32_t kTextGem = 0x22220006;
constexpr unsigned kMask = 0x00FF00FF; constexpr uint32_t kHeaderKeys[2] = {0x99990001, 0x99990002};
void Print(int iColour, uint32_t uiKey) { Show(GetText2ByHash(uiKey), iColour); }
// "Say" hands its key on to "Print", so it reads the second table as well.
void Say(uint32_t uiKey) { Print(3, uiKey); }
}
void Win::Open(bool b) {
    SetTitle(GetTextByHash(kTitleKey));
    Print(0x33330001, kTextBusy);     // the colour argument is no key
    Say(b ? kTextLeft : kTextRight);
    uint32_t uiText = kTextLost;
    if (b)
        uiText = kTextGone;
    Show(GetTextByHash(uiText) /* 0x44440001 */, kMask);
    const struct { uint32_t uiCount; uint32_t uiKey; } akParts[] = {{100000u, kTextGem}};
    for (const auto& rkPart : akParts)
        Show(GetTextByHash(rkPart.uiKey));
    Show(GetText2ByHash(0x55550001), "GetTextByHash(0x66660001)");
    Hash(0x77770001);
    for (uint32_t i = 0; i < 2; ++i)
        Show(i == 1 ? GetTextByHash(kHeaderKeys[i]) : GetText2ByHash(kHeaderKeys[i]));
}
)src"},
        {"client/b/Other.cpp", R"src(
// Another file's helper of the same name hands no key on; its calls are not lookups.
constexpr uint32_t kOtherKey = 0x88880001;
void Print(uint32_t uiColour) { Paint(uiColour); }
void Other() { Print(kOtherKey); Show(GetTextByHash(kTitleKey)); }
)src"},
    });
    // A table of keys read by either lookup as the index decides: each key may stand in either table.
    EXPECT_EQ(KeysOfTable(kAsked, 1),
              (std::set<uint32_t>{0x11110001, 0x22220004, 0x22220005, 0x22220006, 0x99990001, 0x99990002}));
    EXPECT_EQ(KeysOfTable(kAsked, 2),
              (std::set<uint32_t>{0x22220001, 0x22220002, 0x22220003, 0x55550001, 0x99990001, 0x99990002}));
    for (const AskedKey& rkKey : kAsked)
    {
        if (rkKey.uiKey == 0x55550001)
            EXPECT_EQ(rkKey.kWhere, "client/a/Win.cpp:25");
        if (rkKey.uiKey == 0x99990001 || rkKey.uiKey == 0x99990002)
            EXPECT_EQ(rkKey.kTables, (std::set<int>{1, 2})) << rkKey.uiKey;  // one entry, either table
    }
}

class SampleTextKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kFolder = os::CreateTempDirectory("marova_text_keys_test");
        ASSERT_FALSE(m_kFolder.empty());
        ASSERT_TRUE(WriteSampleDataSet(m_kFolder));
    }
    void TearDown() override { os::RemoveDirectoryTree(m_kFolder.c_str()); }

    std::set<uint32_t> KeysOf(const char* pcFile) const
    {
        std::set<uint32_t> kKeys;
        TextTableFile kTable;
        EXPECT_TRUE(kTable.LoadTable((m_kFolder + pcFile).c_str(), TextTableFile::kLayoutId, TextTableFile::GetRowRule()))
            << pcFile;
        for (uint32_t i = 0; i < kTable.GetRowCount(); ++i)
        {
            ByteReader kRow = kTable.GetRowReader(i);
            const uint32_t uiKey = kRow.U32();
            if (reinterpret_cast<const char*>(kTable.GetRow(i))[TextTableFile::kTextOffset] != '\0')
                kKeys.insert(uiKey);
        }
        return kKeys;
    }

    std::string m_kFolder;
};

TEST_F(SampleTextKeysTest, TheSampleTextTablesHoldEveryKeyTheProgramLooksUp)
{
    using namespace sample_text_keys;
    const std::vector<AskedKey> kAsked = ScanProgramSources(MAROVA_SOURCE_ROOT);
    ASSERT_GT(kAsked.size(), 500u);  // the scan read the program
    const std::set<uint32_t> akTables[2] = {KeysOf("TextData.qzt"), KeysOf("TextData2.qzt")};
    ASSERT_FALSE(akTables[0].empty());
    ASSERT_FALSE(akTables[1].empty());
    std::map<std::pair<uint32_t, std::set<int>>, std::string> kMissing;  // key and tables -> first place
    for (const AskedKey& rkKey : kAsked)
    {
        bool bHeld = false;
        for (int iTable : rkKey.kTables)
            bHeld |= akTables[iTable - 1].count(rkKey.uiKey) != 0;
        if (!bHeld)
            kMissing.emplace(std::make_pair(rkKey.uiKey, rkKey.kTables), rkKey.kWhere);
    }
    for (const auto& [kKey, kWhere] : kMissing)
    {
        std::string kTables;
        for (int iTable : kKey.second)
            kTables += std::string(kTables.empty() ? "" : " or ") + (iTable == 1 ? "TextData.qzt" : "TextData2.qzt");
        char acKey[16];
        std::snprintf(acKey, sizeof(acKey), "0x%08X", kKey.first);
        ADD_FAILURE() << acKey << " is missing from " << kTables << ", looked up at " << kWhere;
    }
    EXPECT_EQ(kMissing.size(), 0u);
}
