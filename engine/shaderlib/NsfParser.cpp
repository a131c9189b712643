// The text-shader language, read by recursive descent over the scanner's tokens, with the actions
// that build the binary-shader objects. A syntax error is reported once and ends the run (the
// language's recovery rules never complete), so everything after it is discarded.
#include "engine/shaderlib/NsfParser.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/ShaderConstantEntry.h"
#include "engine/shaderlib/NSBAttributeList.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NSBStateTables.h"
#include "engine/shaderlib/NsfScanner.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace
{
// ParseDescription cuts a joined description to this many characters.
constexpr size_t kDescriptionLimit = 6143;
// The deepest nesting that Enter accepts. Platform blocks in constant maps are the one construct
// that nests without a limit of its own.
constexpr uint32_t kNestingLimit = 200;
// Marks a value that was not given: a packing entry without a type, or a sampler word that no
// longer has a value.
constexpr uint32_t kNoValue = 0x7FFFFFFF;
// The register passed for a constant that is bound through a variable name instead of a number.
constexpr uint32_t kNoRegister = 0xFFFFFFFF;
// 16 shifted left by 20 is 16777216 bytes, or 16 MiB.
constexpr uint64_t kNsfFileLimit = 16u << 20;

// Up to 63 floats per collection; more are dropped.
struct NsfValueCollector
{
    // Add stops at 63 entries, so the last slot keeps its zero. The longest list in the grammar
    // has 16 floats, so the limit matters only when lists pile up without a Clear between them.
    float afValues[64] = {};
    float afLow[64] = {};
    float afHigh[64] = {};
    uint32_t uiValues = 0;
    uint32_t uiLow = 0;
    uint32_t uiHigh = 0;
    // True only after a range was read up to its closing bracket. ParseRange clears it at its
    // start; Clear does not.
    bool bRange = false;

    static void Add(float* pfSlots, uint32_t& ruiCount, float fValue)
    {
        if (ruiCount < 63)
            pfSlots[ruiCount++] = fValue;
    }
    // Only the counts go back to zero. Old floats remain in the slots, so a reader has to rely on
    // the counts or on a list that has just been read in full.
    void Clear() { uiValues = uiLow = uiHigh = 0; }
};

// The parse state: the objects the actions build into. Only the begin of a shader resets it.
struct NsfParseState
{
    // The plain pointers in this struct borrow objects that belong to the shader being built. Null
    // means that no such block is open, and the actions then read the text without storing
    // anything.
    NSBShader* pkShader = nullptr;
    NSBAttributeList* pkAttributes = nullptr;
    // Tells which attribute list is open. Ranges written in a global list are parsed but not
    // passed on.
    bool bGlobalAttributes = false;
    NSBObjectList* pkObjects = nullptr;
    NSBPackingDef* pkPackingDef = nullptr;
    // The stream for the packing entries that follow. It holds until the next stream statement or
    // the next shader, not just until the end of one packing definition.
    uint32_t uiStream = 0;
    bool bFixedFunction = false;
    NSBImplementation* pkImplementation = nullptr;
    // The index offered to the next new implementation of the current shader.
    uint32_t uiNextImplementation = 0;
    NSBHardwareRequirements* pkRequirements = nullptr;
    NSBStateGroup* pkRenderStates = nullptr;
    NSBConstantMap* pkConstantMap = nullptr;
    // 0 for a vertex map and 1 for a pixel map. OperandType needs it to give a type to a defined
    // constant.
    uint32_t uiMapKind = 0;
    // While this is set, AddMapEntry stores entries for the platforms in uiPlatforms only.
    bool bInPlatformBlock = false;
    // Shared by platform blocks in programs and in constant maps; each sets it before its contents
    // are read.
    uint32_t uiPlatforms = 0;
    NSBPassDesc* pkPass = nullptr;
    // Passes are numbered by their order in the implementation, not by name. The number moves on
    // only when a pass has been closed.
    uint32_t uiNextPass = 0;
    NSBStageDesc* pkStage = nullptr;
    // The entry parsers put one state here and the enclosing block applies it, because an optional
    // SAVE after the entry must be read first. False means that the entry gave nothing to store.
    bool bPendingValid = false;
    uint32_t uiPendingState = 0;
    uint32_t uiPendingValue = 0;
    // Set by a sampler value of USEMAPVALUE and cleared again after that entry.
    bool bUseMapValue = false;
    // A counted reference, so that a new set stays alive even when there is no pass,
    // implementation or shader to give it to.
    NiRefPtr<NSBUserDefinedDataSet> spUserSet;
    NSBUserDefinedDataBlock* pkUserBlock = nullptr;
    // Counts what goes through NsfReportError. Messages sent straight to
    // ShaderFactory::ReportError are not counted, so they do not change the result of the parse.
    uint32_t uiErrors = 0;
    NsfValueCollector kValues;
};

// One state for the whole process. Together with the input pointer below it means that only one
// parse can run at a time.
NsfParseState& State()
{
    static NsfParseState s_kState;
    return s_kState;
}

// The shaders of the last parse. Callers reach the same vector through GetNsfShaderList, and the
// next parse empties it.
std::vector<NsfShaderEntry>& ShaderList()
{
    static std::vector<NsfShaderEntry> s_kList;
    return s_kList;
}

// The input of the parse under way.
struct NsfInput
{
    // The name is used for messages only; the scanner reads from memory given to it, not from this
    // path.
    std::string kName;
    NsfScanner kScanner;
};
// Points to a local of ParseNsfText, so it is null outside a parse; the message helpers then use
// placeholders.
NsfInput* g_pkInput = nullptr;
// The line of the last token the parser consumed: the actions run once their last token is read.
uint32_t g_uiActionLine = 0;

// Used by messages that can also be raised when no parse is running.
const char* FileName() { return g_pkInput ? g_pkInput->kName.c_str() : "*** Unknown File ***"; }
// The line for the actions' messages.
int Line() { return static_cast<int>(g_uiActionLine); }
// The line of the scanner's current token (the last one the parser read), for counted errors.
int ScannerLine() { return g_pkInput ? static_cast<int>(g_pkInput->kScanner.GetLine()) : 0; }

// Render and stage states are stored as 32-bit integers, so a float is kept by its bit pattern and
// not converted: 1.0 becomes 0x3F800000. Copying the bytes avoids reading a float through an
// integer pointer.
uint32_t FloatBits(float fValue)
{
    uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fValue, 4);
    return uiBits;
}

// The format must take the file name, a text and the line, in that order.
void Warn(const char* pcFormat, const char* pcText)
{
    ShaderFactory::ReportError(1, true, pcFormat, FileName(), pcText, Line());
}

// Each Parse method starts with its leading keyword still unread, consumes its whole construct and
// returns at the first failure. The failure flag is never cleared, so once it is set each Expect
// call answers false and each loop ends, which unwinds the recursion without exceptions. Actions
// test the state's pointers for null, so text is checked even where there is nothing to build
// into.
class NsfParser
{
public:
    explicit NsfParser(NsfScanner& kScanner) : m_kScanner(kScanner) {}
    void Run() { ParseFile(); }

private:
    NsfParseState& S() { return State(); }

    // ---- Tokens ---------------------------------------------------------------------------------

    // Tokens are read only when the parser looks at them, so an action that runs once its last
    // token is consumed sees that token as the scanner's current one (its text and line go into
    // counted errors); only a decision that needs the next token reads it first.
    void Advance()
    {
        // Reads the token if nobody has looked at it yet, then marks it as used. The next token is
        // not read here, so the scanner still stands on the consumed one.
        Fetch();
        g_uiActionLine = m_kScanner.GetLine();
        m_bConsumed = true;
    }
    void Fetch()
    {
        // A token that was read but not consumed is kept, so any number of looks return the same
        // one.
        if (!m_bConsumed)
            return;
        m_bConsumed = false;
        m_eTokenRead = m_kScanner.Next(m_kValueRead);
    }
    // Looking at the token may move the scanner on, which changes the text and line that a counted
    // error would show.
    NsfToken Token()
    {
        Fetch();
        return m_eTokenRead;
    }
    // The value belongs to the token now in view. It must be copied before Advance, because the
    // next look replaces it.
    const NsfTokenValue& Value()
    {
        Fetch();
        return m_kValueRead;
    }
    bool At(NsfToken eToken) { return Token() == eToken; }
    bool Failed() const { return m_bFailed; }
    // Reports "syntax error, unexpected X[, expecting A or B ...]" (the list only when it holds
    // fewer than five tokens) and ends the run.
    void SyntaxError(std::initializer_list<NsfToken> kExpected)
    {
        // Only the first syntax error is reported; those that follow from it while the recursion
        // unwinds are dropped.
        if (m_bFailed)
            return;
        m_bFailed = true;
        std::string kMessage = std::string("syntax error, unexpected ") + NsfTokenName(Token());
        if (kExpected.size() > 0 && kExpected.size() < 5)
        {
            // The joining words change after the first name, so two expected tokens read ",
            // expecting A or B".
            const char* pcJoin = ", expecting ";
            for (NsfToken eToken : kExpected)
            {
                kMessage += pcJoin;
                kMessage += NsfTokenName(eToken);
                pcJoin = " or ";
            }
        }
        NsfReportError(kMessage.c_str());
    }
    // Consumes the token if it is the one asked for; otherwise it reports the error and answers
    // false. After an earlier failure it answers false silently, so callers can chain several
    // calls and return on the first false.
    bool Expect(NsfToken eToken)
    {
        if (m_bFailed)
            return false;
        if (!At(eToken))
        {
            SyntaxError({eToken});
            return false;
        }
        Advance();
        return true;
    }
    bool ExpectText(NsfToken eToken, std::string& rkText)
    {
        // A wrong token goes to Expect, which reports it and answers false. The output is then
        // left as it was.
        if (m_bFailed || !At(eToken))
            return Expect(eToken);
        rkText = Value().kText;
        Advance();
        return true;
    }
    // The token kind is a parameter because numbers, booleans, hex values and versions all carry
    // their value in the same integer field.
    bool ExpectInt(NsfToken eToken, int32_t& riValue)
    {
        if (m_bFailed || !At(eToken))
            return Expect(eToken);
        riValue = Value().iInt;
        Advance();
        return true;
    }
    bool ExpectFloat(float& rfValue)
    {
        // Only a float token is accepted; an integer token is a syntax error here and is not
        // converted.
        if (m_bFailed || !At(NsfToken::N_FLOAT))
            return Expect(NsfToken::N_FLOAT);
        rfValue = Value().fFloat;
        Advance();
        return true;
    }
    // N_STRING or N_QUOTE.
    bool ExpectStringOrQuote(std::string& rkText)
    {
        // Names may be written bare or in quotes, and the caller does not learn which form was
        // used.
        if (m_bFailed)
            return false;
        if (!At(NsfToken::N_STRING) && !At(NsfToken::N_QUOTE))
        {
            SyntaxError({NsfToken::N_STRING, NsfToken::N_QUOTE});
            return false;
        }
        rkText = Value().kText;
        Advance();
        return true;
    }
    // Takes a bare string if one comes next and otherwise leaves the token unread. The answer is
    // empty when there was none.
    std::string OptionalString()
    {
        std::string kText;
        if (!m_bFailed && At(NsfToken::N_STRING))
        {
            kText = Value().kText;
            Advance();
        }
        return kText;
    }
    bool Enter()
    {
        // The 200th level is accepted and the 201st ends the run. A caller that gets false returns
        // without Leave; the depth no longer matters then, since nothing more is parsed.
        if (++m_uiDepth > kNestingLimit)
        {
            if (!m_bFailed)
            {
                m_bFailed = true;
                NsfReportError("parser stack overflow");
            }
            return false;
        }
        return true;
    }
    void Leave() { --m_uiDepth; }

    // ---- File, shader, implementation, pass -----------------------------------------------------

    void ParseFile()
    {
        // At least one shader is required, so an empty text is a syntax error.
        if (!At(NsfToken::NSFSHADER))
        {
            SyntaxError({NsfToken::NSFSHADER});
            return;
        }
        while (!m_bFailed && At(NsfToken::NSFSHADER))
            ParseShader();
        // After the last shader the text must end; anything else is reported with both
        // possibilities.
        if (!m_bFailed && !At(NsfToken::End))
            SyntaxError({NsfToken::End, NsfToken::NSFSHADER});
    }

    // Joins consecutive quoted strings without a separator, so "ab" followed by "cd" gives "abcd".
    // Strings beyond the limit are still consumed, so a long description shortens the text but
    // does not break the parse.
    std::string ParseDescription()
    {
        std::string kText;
        while (!m_bFailed && At(NsfToken::N_QUOTE))
        {
            kText += Value().kText;
            if (kText.size() > kDescriptionLimit)
                kText.resize(kDescriptionLimit);
            Advance();
        }
        return kText;
    }

    void ParseShader()
    {
        Advance();
        std::string kName;
        // Nothing is built until the name and the opening brace are there, so a broken header adds
        // no shader to the list.
        if (!ExpectText(NsfToken::N_STRING, kName) || !Expect(NsfToken::L_ACCOLADE))
            return;
        // This must come before the sections, which store into the shader that it opens.
        BeginShader(kName);
        const std::string kDescription = ParseDescription();
        if (S().pkShader)
            S().pkShader->SetDescription(kDescription.c_str());
        // Sections may come in any order and more than once. What refers to another section by
        // name, such as a constant map naming an object, needs that section to come earlier.
        while (!m_bFailed)
        {
            if (At(NsfToken::ATTRIBUTES) || At(NsfToken::GLOBALATTRIBUTES))
                ParseAttributes();
            else if (At(NsfToken::OBJECTS))
                ParseObjects();
            else if (At(NsfToken::PACKINGDEF))
                ParsePackingDefinition();
            else if (At(NsfToken::IMPLEMENTATION))
                ParseImplementation();
            else if (At(NsfToken::USERDEFINEDDATA))
                ParseUserData();
            else
                break;
        }
        // Seven tokens would be valid here, so the message names only the unexpected one;
        // SyntaxError lists alternatives when there are fewer than five.
        if (!m_bFailed && !At(NsfToken::R_ACCOLADE))
            SyntaxError({NsfToken::ATTRIBUTES, NsfToken::OBJECTS, NsfToken::GLOBALATTRIBUTES, NsfToken::PACKINGDEF,
                         NsfToken::IMPLEMENTATION, NsfToken::USERDEFINEDDATA, NsfToken::R_ACCOLADE});
        if (!Expect(NsfToken::R_ACCOLADE))
            return;
        S().pkShader = nullptr;
    }

    // Opens a new shader in the list and forgets the blocks of the previous one, so that no entry
    // can end up in an earlier shader. Implementation, pass and stream numbering start again at 0.
    void BeginShader(const std::string& kName)
    {
        NsfParseState& kState = S();
        kState.pkAttributes = nullptr;
        kState.bGlobalAttributes = false;
        kState.pkObjects = nullptr;
        kState.uiStream = 0;
        kState.bFixedFunction = false;
        kState.pkPackingDef = nullptr;
        kState.pkRequirements = nullptr;
        kState.uiNextImplementation = 0;
        kState.pkImplementation = nullptr;
        kState.pkRenderStates = nullptr;
        kState.pkConstantMap = nullptr;
        kState.uiNextPass = 0;
        kState.pkPass = nullptr;
        kState.pkStage = nullptr;
        // The shader joins the list before its body is read. If the body fails, the list still
        // holds the partly built shader, so callers must look at the error count as well as at the
        // list.
        ShaderList().emplace_back();
        // The entry creates the shader on the heap and holds it through a smart pointer. This
        // pointer therefore stays good when the list grows and moves its entries.
        kState.pkShader = ShaderList().back().GetShader();
        kState.pkShader->SetName(kName.c_str());
    }

    void ParseImplementation()
    {
        Advance();
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName) || !Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        if (kState.pkShader)
        {
            // The name selects the implementation, and the number is offered as the index for a
            // new one. The result is tested because it may be null.
            kState.pkImplementation =
                kState.pkShader->GetImplementation(kName.c_str(), true, kState.uiNextImplementation);
            // The number moves on only when the implementation really has it. An implementation
            // with another index, such as one found under a name used before, does not use it up.
            if (kState.pkImplementation &&
                static_cast<uint32_t>(kState.pkImplementation->iIndex) == kState.uiNextImplementation)
                ++kState.uiNextImplementation;
            // Passes are numbered within each implementation, so the first pass below is number 0
            // again.
            kState.uiNextPass = 0;
        }
        const std::string kDescription = ParseDescription();
        if (kState.pkImplementation)
            kState.pkImplementation->kDescription = kDescription;
        // The packing keyword means something else here than at shader level: it refers to a
        // definition by name and does not open one.
        while (!m_bFailed)
        {
            if (At(NsfToken::RENDERSTATES))
                ParseRenderStates();
            else if (At(NsfToken::PACKINGDEF))
                ParsePackingDeclaration();
            else if (At(NsfToken::PASS))
                ParsePass();
            else if (At(NsfToken::REQUIREMENTS))
                ParseRequirements();
            else if (At(NsfToken::VSCONSTANTMAP) || At(NsfToken::PSCONSTANTMAP))
                ParseConstantMap();
            else if (At(NsfToken::CLASSNAME))
                ParseClassName();
            else if (At(NsfToken::USERDEFINEDDATA))
                ParseUserData();
            else
                break;
        }
        if (!m_bFailed && !At(NsfToken::R_ACCOLADE))
            SyntaxError({NsfToken::RENDERSTATES, NsfToken::PACKINGDEF, NsfToken::PASS, NsfToken::REQUIREMENTS,
                         NsfToken::VSCONSTANTMAP, NsfToken::PSCONSTANTMAP, NsfToken::CLASSNAME,
                         NsfToken::USERDEFINEDDATA, NsfToken::R_ACCOLADE});
        if (!Expect(NsfToken::R_ACCOLADE))
            return;
        // From here on, user data at shader level goes to the shader again and not to this
        // implementation.
        kState.pkImplementation = nullptr;
    }

    void ParseClassName()
    {
        Advance();
        std::string kName;
        if (!Expect(NsfToken::ASSIGN) || !ExpectStringOrQuote(kName))
            return;
        // Without an implementation the name is read and dropped.
        if (S().pkImplementation)
            S().pkImplementation->kClassName = kName;
    }

    void ParsePass()
    {
        Advance();
        // A pass may have a name, but it is not kept; the number alone identifies the pass.
        OptionalString();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // Asks for the pass of the next number and lets it be created. Until it is closed, render
        // states, constant maps and user data go to this pass and no longer to the implementation.
        if (kState.pkImplementation)
            kState.pkPass = kState.pkImplementation->GetPass(kState.uiNextPass, true);
        // Counts the sections, since a pass without any is a syntax error.
        uint32_t uiComponents = 0;
        while (!m_bFailed)
        {
            if (At(NsfToken::RENDERSTATES))
                ParseRenderStates();
            else if (At(NsfToken::VSPROGRAM) || At(NsfToken::PSPROGRAM))
                ParseProgram();
            else if (At(NsfToken::VSCONSTANTMAP) || At(NsfToken::PSCONSTANTMAP))
                ParseConstantMap();
            else if (At(NsfToken::STAGE) || At(NsfToken::SAMPLER))
                ParseStage();
            else if (At(NsfToken::USERDEFINEDDATA))
                ParseUserData();
            else
                break;
            ++uiComponents;
        }
        if (!m_bFailed && (uiComponents == 0 || !At(NsfToken::R_ACCOLADE)))
        {
            SyntaxError({});
            return;
        }
        if (!Expect(NsfToken::R_ACCOLADE))
            return;
        // Clearing the pass hands later sections back to the implementation.
        kState.pkPass = nullptr;
        // Done only after the closing brace, so the number equals the count of complete passes.
        ++kState.uiNextPass;
    }

    // ---- Requirements ----------------------------------------------------------------------------

    uint32_t ParsePlatformList()
    {
        // Combines up to four names joined by OR: DX9 and XENON together give both platform bits.
        // A name that is not known adds no bit and raises no error, so a mask of 0 is possible. A
        // fifth name is left unread and fails in the caller.
        uint32_t uiMask = 0;
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName))
            return 0;
        uiMask |= NsfPlatformFromName(kName.c_str());
        for (int i = 1; i < 4 && !m_bFailed && At(NsfToken::OR); ++i)
        {
            Advance();
            if (!ExpectText(NsfToken::N_STRING, kName))
                return 0;
            uiMask |= NsfPlatformFromName(kName.c_str());
        }
        return uiMask;
    }

    void ParseRequirements()
    {
        Advance();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // The entries write straight into the implementation's own requirements, so there is
        // nothing to copy back when the block closes.
        if (kState.pkImplementation)
            kState.pkRequirements = kState.pkImplementation->GetRequirements();
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            ParseRequirement();
            ++uiEntries;
        }
        // An empty block is refused; at least one requirement is needed.
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (!Expect(NsfToken::R_ACCOLADE))
            return;
        // The shader's ranges are widened once, after the last entry, so they take in the final
        // values and not defaults that a later entry replaces.
        if (kState.pkShader && kState.pkRequirements)
        {
            NSBHardwareRequirements& kReq = *kState.pkRequirements;
            kState.pkShader->WidenRequirementRanges(kReq);
        }
        kState.pkRequirements = nullptr;
    }

    void ParseRequirement()
    {
        NSBHardwareRequirements* pkReq = S().pkRequirements;
        // Kept in a local because the current token changes as soon as the keyword is consumed.
        const NsfToken eKey = Token();
        int32_t iValue = 0;
        switch (eKey)
        {
        case NsfToken::VSVERSION:
        case NsfToken::PSVERSION:
        case NsfToken::USERVERSION:
            Advance();
            if (!Expect(NsfToken::ASSIGN) || !ExpectInt(NsfToken::N_VERSION, iValue))
                return;
            // The vertex and user versions are stored as read. For the pixel version the upper
            // half is forced to 0xFFFF, the mark of Direct3D pixel shader version tokens, so a low
            // half of 0x0200 gives 0xFFFF0200.
            if (pkReq && eKey == NsfToken::VSVERSION)
                pkReq->uiVSVersion = static_cast<uint32_t>(iValue);
            else if (pkReq && eKey == NsfToken::PSVERSION)
                pkReq->uiPSVersion = 0xFFFF0000u | (static_cast<uint32_t>(iValue) & 0xFFFF);
            else if (pkReq)
                pkReq->uiUserVersion = static_cast<uint32_t>(iValue);
            return;
        case NsfToken::PLATFORM:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            const uint32_t uiMask = ParsePlatformList();
            // A mask from a list that broke off is not stored.
            if (!m_bFailed && pkReq)
                pkReq->uiPlatform = uiMask;
            return;
        }
        case NsfToken::BONESPERPARTITION:
            Advance();
            if (!Expect(NsfToken::ASSIGN) || !ExpectInt(NsfToken::N_INT, iValue))
                return;
            if (pkReq)
                pkReq->uiBonesPerPartition = static_cast<uint32_t>(iValue);
            return;
        case NsfToken::BINORMALTANGENTMETHOD:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // Each spelling maps to a fixed number. The token stays unread until the number is
            // chosen, and the shared Advance below then consumes it.
            uint32_t uiMethod = 0;
            if (At(NsfToken::NBTMETHOD_NONE))
                uiMethod = 0;
            else if (At(NsfToken::NBTMETHOD_NI))
                uiMethod = 0x1000;
            else if (At(NsfToken::NBTMETHOD_ATI))
                uiMethod = 0x3000;
            else if (At(NsfToken::NBTMETHOD_MAX))
            {
                // The old spelling is still accepted and stored like NBTMETHOD_NI. The message
                // below is not counted as an error.
                uiMethod = 0x1000;
                ShaderFactory::ReportError(1, true,
                                           "* PARSE WARNING: %s\n    Deprecated value for BinormalTangentMethod "
                                           "Requirement\n    at line %d\n",
                                           FileName(), Line());
            }
            else
            {
                SyntaxError({NsfToken::NBTMETHOD_NONE, NsfToken::NBTMETHOD_NI, NsfToken::NBTMETHOD_MAX,
                             NsfToken::NBTMETHOD_ATI});
                return;
            }
            Advance();
            if (pkReq)
                pkReq->uiBinormalTangentMethod = uiMethod;
            return;
        }
        case NsfToken::N_STRING:
        {
            // Flags that have no keyword of their own arrive as plain strings. They must be
            // followed by a boolean.
            const std::string kName = Value().kText;
            Advance();
            if (!Expect(NsfToken::ASSIGN) || !ExpectInt(NsfToken::N_BOOL, iValue))
                return;
            // The syntax has been checked by now, so a missing requirements object only means that
            // the value is dropped.
            if (pkReq == nullptr)
                return;
            const bool bOn = iValue != 0;
            // The comparison ignores case, and a name that matches none of the four is passed over
            // silently.
            if (CompareNoCase(kName.c_str(), "USESNIRENDERSTATE") == 0)
                pkReq->bUsesNiRenderState = bOn;
            else if (CompareNoCase(kName.c_str(), "USESNILIGHTSTATE") == 0)
                pkReq->bUsesNiLightState = bOn;
            else if (CompareNoCase(kName.c_str(), "SOFTWAREVPREQUIRED") == 0)
                pkReq->bSoftwareVPRequired = bOn;
            else if (CompareNoCase(kName.c_str(), "SOFTWAREVPFALLBACK") == 0)
                pkReq->bSoftwareVPFallback = bOn;
            return;
        }
        default: SyntaxError({}); return;
        }
    }

    // ---- Value lists ----------------------------------------------------------------------------

    // n floats separated by commas, each added to the value collection.
    bool ParseFloats(uint32_t uiCount)
    {
        // The floats are appended to whatever the collection already holds. The caller clears it
        // first if it wants to find them from slot 0 on.
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // A comma is required between values but not after the last, so three floats need
            // exactly two commas.
            if (i > 0 && !Expect(NsfToken::COMMA))
                return false;
            float fValue = 0.0f;
            if (!ExpectFloat(fValue))
                return false;
            NsfValueCollector::Add(S().kValues.afValues, S().kValues.uiValues, fValue);
        }
        return true;
    }
    // A list of 1, 2, 3, 4, 8, 9, 12 or 16 floats; answers the count (0 on failure).
    uint32_t ParseFloatList(std::initializer_list<uint32_t> kCounts)
    {
        // Reads as many floats as commas connect and accepts the list only if its length is one of
        // the allowed counts. With 1, 2, 3, 4, 8, 9, 12 and 16 allowed, five floats are a syntax
        // error that expects another comma. Like ParseFloats it appends, so the collection must be
        // cleared beforehand.
        uint32_t uiCount = 0;
        uint32_t uiLargest = 0;
        for (uint32_t uiAllowed : kCounts)
            uiLargest = std::max(uiLargest, uiAllowed);
        while (!m_bFailed)
        {
            float fValue = 0.0f;
            if (!ExpectFloat(fValue))
                return 0;
            NsfValueCollector::Add(S().kValues.afValues, S().kValues.uiValues, fValue);
            ++uiCount;
            // At the largest allowed count the list ends even if a comma follows. That comma stays
            // unread and fails in the caller.
            if (!At(NsfToken::COMMA) || uiCount == uiLargest)
                break;
            Advance();
        }
        for (uint32_t uiAllowed : kCounts)
            if (uiAllowed == uiCount)
                return uiCount;
        SyntaxError({NsfToken::COMMA});
        return 0;
    }
    // "( f, f, ... )" into a range collection.
    bool ParseRangeGroup(uint32_t uiCount, float* pfSlots, uint32_t& ruiCollected)
    {
        if (!Expect(NsfToken::L_PARENTHESE))
            return false;
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            if (i > 0 && !Expect(NsfToken::COMMA))
                return false;
            float fValue = 0.0f;
            if (!ExpectFloat(fValue))
                return false;
            // Low and high ends go into separate arrays, chosen by the caller, so a group cannot
            // mix with the default values of the attribute.
            NsfValueCollector::Add(pfSlots, ruiCollected, fValue);
        }
        return Expect(NsfToken::R_PARENTHESE);
    }
    // An optional range: [ a b ] of ints or floats (uiCount 0) or [ (..) (..) ] of uiCount floats;
    // for colours 3 or 4 (uiCount 34).
    void ParseRange(uint32_t uiCount)
    {
        NsfValueCollector& kValues = S().kValues;
        // Cleared before anything else, so that an attribute without a range does not inherit the
        // range of the one before.
        kValues.bRange = false;
        // The range is optional, so a missing bracket is no error and simply leaves the flag
        // false.
        if (m_bFailed || !At(NsfToken::L_BRACKET))
            return;
        Advance();
        if (uiCount == 0)
        {
            // The first number decides for both: after an integer the second must be an integer
            // too, and after a float a float. The two stand side by side without a comma.
            const bool bInts = At(NsfToken::N_INT);
            for (int i = 0; i < 2; ++i)
            {
                float fValue = 0.0f;
                if (bInts)
                {
                    int32_t iValue = 0;
                    if (!ExpectInt(NsfToken::N_INT, iValue))
                        return;
                    // Both kinds are kept as floats. Integers up to 16777216 pass through a float
                    // exactly.
                    fValue = static_cast<float>(iValue);
                }
                else if (!ExpectFloat(fValue))
                {
                    return;
                }
                if (i == 0)
                    NsfValueCollector::Add(kValues.afLow, kValues.uiLow, fValue);
                else
                    NsfValueCollector::Add(kValues.afHigh, kValues.uiHigh, fValue);
            }
        }
        else
        {
            uint32_t uiGroup = uiCount;
            // 34 is no count but a mark for "three or four". The first group is read until its
            // commas end, and its length then sets the length that the second must have.
            if (uiCount == 34)
            {
                // Three or four floats per group: count the first group.
                uiGroup = 0;
                if (!Expect(NsfToken::L_PARENTHESE))
                    return;
                while (!m_bFailed)
                {
                    float fValue = 0.0f;
                    if (!ExpectFloat(fValue))
                        return;
                    NsfValueCollector::Add(kValues.afLow, kValues.uiLow, fValue);
                    ++uiGroup;
                    // Stops at four without consuming a further comma, which then fails at the
                    // closing parenthesis.
                    if (uiGroup == 4 || !At(NsfToken::COMMA))
                        break;
                    Advance();
                }
                if (uiGroup < 3)
                {
                    SyntaxError({NsfToken::COMMA});
                    return;
                }
                if (!Expect(NsfToken::R_PARENTHESE))
                    return;
            }
            else if (!ParseRangeGroup(uiGroup, kValues.afLow, kValues.uiLow))
            {
                return;
            }
            // Both groups must have the same length: after a first group of three, a second group
            // of four is a syntax error.
            if (!ParseRangeGroup(uiGroup, kValues.afHigh, kValues.uiHigh))
                return;
        }
        // The flag is set only here, so a range that broke off is never used.
        if (Expect(NsfToken::R_BRACKET))
            kValues.bRange = true;
    }

    // ---- Attributes and objects -------------------------------------------------------------------

    void ParseAttributes()
    {
        // Read before the keyword is consumed, since it is the only thing that tells the two lists
        // apart.
        const bool bGlobal = At(NsfToken::GLOBALATTRIBUTES);
        Advance();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        kState.pkAttributes = nullptr;
        if (kState.pkShader)
        {
            // The shader keeps two lists: global attributes go to one and its own attributes to
            // the other. A second block of the same kind adds to the same list.
            kState.pkAttributes =
                bGlobal ? &kState.pkShader->GetGlobalAttributeList() : &kState.pkShader->GetAttributeList();
            kState.bGlobalAttributes = bGlobal;
        }
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            ParseAttribute();
            ++uiEntries;
        }
        // A block without attributes is a syntax error.
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkAttributes = nullptr;
    }

    // Each attribute must say whether it is shown to artists or hidden; there is no default.
    bool ParseArtist(bool& rbHidden)
    {
        if (At(NsfToken::ARTIST) || At(NsfToken::HIDDEN))
        {
            rbHidden = At(NsfToken::HIDDEN);
            Advance();
            return true;
        }
        SyntaxError({NsfToken::ARTIST, NsfToken::HIDDEN});
        return false;
    }

    // Reports an attribute that the list refused. The message is not counted as an error, so the
    // attribute is missing but the parse can still answer 0.
    void ReportAttribute(const char* pcOperation, const std::string& kName)
    {
        ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    %s at line %d\n    Desc name = %s\n", FileName(),
                                   pcOperation, Line(), kName.c_str());
    }

    void ParseAttribute()
    {
        NsfParseState& kState = S();
        NsfValueCollector& kValues = kState.kValues;
        const NsfToken eKind = Token();
        // Booleans and textures gather no floats, so the collection is left alone for them.
        const bool bCollects = eKind != NsfToken::ATTRIB_BOOL && eKind != NsfToken::ATTRIB_TEXTURE;
        // The kind is checked before it is consumed, so that the error message names the wrong
        // token and not the one after it.
        switch (eKind)
        {
        case NsfToken::ATTRIB_BOOL:
        case NsfToken::ATTRIB_UINT:
        case NsfToken::ATTRIB_FLOAT:
        case NsfToken::ATTRIB_POINT2:
        case NsfToken::ATTRIB_POINT3:
        case NsfToken::ATTRIB_POINT4:
        case NsfToken::ATTRIB_MATRIX3:
        case NsfToken::ATTRIB_TRANSFORM:
        case NsfToken::ATTRIB_COLOR:
        case NsfToken::ATTRIB_TEXTURE: break;
        default: SyntaxError({}); return;
        }
        Advance();
        // Also drops the counts of the last range, which Low and High test below.
        if (bCollects)
            kValues.Clear();
        std::string kName;
        bool bHidden = false;
        if (!ExpectText(NsfToken::N_STRING, kName) || !ParseArtist(bHidden))
            return;
        NSBAttributeList* pkTable = kState.pkAttributes;
        // A range on a global attribute must still be well formed, but it is ignored.
        const bool bRangeAllowed = !kState.bGlobalAttributes;
        // Answers the low end only if a complete range was read and it has enough floats;
        // otherwise null, which stands for no limits.
        const auto Low = [&](uint32_t uiCount) -> const float* {
            return bRangeAllowed && kValues.bRange && kValues.uiLow >= uiCount ? kValues.afLow : nullptr;
        };
        const auto High = [&](uint32_t uiCount) -> const float* {
            return bRangeAllowed && kValues.bRange && kValues.uiHigh >= uiCount ? kValues.afHigh : nullptr;
        };
        int32_t iValue = 0;
        float fValue = 0.0f;
        switch (eKind)
        {
        case NsfToken::ATTRIB_BOOL:
            if (!ExpectInt(NsfToken::N_BOOL, iValue))
                return;
            if (pkTable && !pkTable->AddAttribDesc_Bool(kName.c_str(), nullptr, bHidden, iValue != 0))
                ReportAttribute("AddAttribDesc_Bool", kName);
            return;
        case NsfToken::ATTRIB_UINT:
        {
            if (!ExpectInt(NsfToken::N_INT, iValue))
                return;
            ParseRange(0);
            if (m_bFailed)
                return;
            // Both ends are needed. Without a range 0 and 0 are passed.
            const bool bRange = Low(1) && High(1);
            const uint32_t uiLow = bRange ? static_cast<uint32_t>(kValues.afLow[0]) : 0;
            const uint32_t uiHigh = bRange ? static_cast<uint32_t>(kValues.afHigh[0]) : 0;
            if (pkTable && !pkTable->AddAttribDesc_UnsignedInt(kName.c_str(), nullptr, bHidden,
                                                                static_cast<uint32_t>(iValue), uiLow, uiHigh))
                ReportAttribute("AddAttribDesc_UnsignedInt", kName);
            return;
        }
        case NsfToken::ATTRIB_FLOAT:
        {
            if (!ExpectFloat(fValue))
                return;
            ParseRange(0);
            if (m_bFailed)
                return;
            const bool bRange = Low(1) && High(1);
            if (pkTable && !pkTable->AddAttribDesc_Float(kName.c_str(), nullptr, bHidden, fValue,
                                                          bRange ? kValues.afLow[0] : 0.0f,
                                                          bRange ? kValues.afHigh[0] : 0.0f))
                ReportAttribute("AddAttribDesc_Float", kName);
            return;
        }
        case NsfToken::ATTRIB_POINT2:
        case NsfToken::ATTRIB_POINT3:
        case NsfToken::ATTRIB_POINT4:
        {
            // The three point kinds differ only in their number of floats, which also selects the
            // add call and the name in the message.
            const uint32_t uiCount = eKind == NsfToken::ATTRIB_POINT2 ? 2 : eKind == NsfToken::ATTRIB_POINT3 ? 3 : 4;
            if (!ParseFloats(uiCount))
                return;
            ParseRange(uiCount);
            if (m_bFailed || pkTable == nullptr)
                return;
            const float* pfLow = Low(uiCount);
            const float* pfHigh = High(uiCount);
            // Either both limits are passed or neither, so the list never sees a range with one
            // open end.
            if (!pfLow || !pfHigh)
                pfLow = pfHigh = nullptr;
            bool bAdded = false;
            if (uiCount == 2)
                bAdded = pkTable->AddAttribDesc_Point2(kName.c_str(), nullptr, bHidden, kValues.afValues, pfLow, pfHigh);
            else if (uiCount == 3)
                bAdded = pkTable->AddAttribDesc_Point3(kName.c_str(), nullptr, bHidden, kValues.afValues, pfLow, pfHigh);
            else
                bAdded = pkTable->AddAttribDesc_Point4(kName.c_str(), nullptr, bHidden, kValues.afValues, pfLow, pfHigh);
            if (!bAdded)
                ReportAttribute(uiCount == 2   ? "AddAttribDesc_Point2"
                                : uiCount == 3 ? "AddAttribDesc_Point3"
                                               : "AddAttribDesc_Point4",
                                kName);
            return;
        }
        case NsfToken::ATTRIB_MATRIX3:
            // Matrices take their values in a row and no range. A bracket after the last value is
            // left unread and is refused as the start of the next attribute.
            if (!ParseFloats(9))
                return;
            if (pkTable && !pkTable->AddAttribDesc_Matrix3(kName.c_str(), nullptr, bHidden, kValues.afValues))
                ReportAttribute("AddAttribDesc_Matrix3", kName);
            return;
        case NsfToken::ATTRIB_TRANSFORM:
            if (!ParseFloats(16))
                return;
            if (pkTable && !pkTable->AddAttribDesc_Matrix4(kName.c_str(), nullptr, bHidden, kValues.afValues))
                ReportAttribute("AddAttribDesc_Matrix4", kName);
            return;
        case NsfToken::ATTRIB_COLOR:
        {
            // A colour is written with three or four floats, and that length decides between the
            // two colour kinds.
            const uint32_t uiCount = ParseFloatList({3, 4});
            if (uiCount == 0)
                return;
            // The length of the range groups is read on its own and need not match the colour. For
            // a colour of four floats with groups of three, Low and High answer null and the
            // colour is added without limits. For a colour of three with groups of four, the first
            // three floats of each group are available.
            ParseRange(34);
            if (m_bFailed || pkTable == nullptr)
                return;
            const float* pfLow = Low(uiCount);
            const float* pfHigh = High(uiCount);
            if (!pfLow || !pfHigh)
                pfLow = pfHigh = nullptr;
            const bool bAdded =
                uiCount == 3
                    ? pkTable->AddAttribDesc_Color(kName.c_str(), nullptr, bHidden, kValues.afValues, pfLow, pfHigh)
                    : pkTable->AddAttribDesc_ColorA(kName.c_str(), nullptr, bHidden, kValues.afValues, pfLow, pfHigh);
            if (!bAdded)
                ReportAttribute(uiCount == 3 ? "AddAttribDesc_Color" : "AddAttribDesc_ColorA", kName);
            return;
        }
        case NsfToken::ATTRIB_TEXTURE:
        {
            if (!ExpectInt(NsfToken::N_INT, iValue))
                return;
            std::string kFile;
            // The file is optional; without one an empty name is passed.
            if (At(NsfToken::N_QUOTE) || At(NsfToken::PATH))
            {
                kFile = Value().kText;
                Advance();
            }
            if (pkTable && !pkTable->AddAttribDesc_Texture(kName.c_str(), nullptr, bHidden,
                                                            static_cast<uint32_t>(iValue), kFile.c_str()))
                ReportAttribute("AddAttribDesc_Texture", kName);
            return;
        }
        // Not reached for other kinds, since the first switch has already turned them away.
        default: return;
        }
    }

    void ParseObjects()
    {
        Advance();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // Objects are stored per shader and are later found by name from constant maps and from
        // stage textures.
        kState.pkObjects = kState.pkShader ? &kState.pkShader->GetObjectList() : nullptr;
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            // Numbers 1 to 4 are lights and 5 to 8 are kinds that carry a texture.
            // ParseStageTexture relies on this split when it accepts 5 to 8 only, and
            // ParseConstantEntry puts the number into an entry's flags.
            uint32_t uiKind = 0;
            switch (Token())
            {
            case NsfToken::EFFECT_GENERALLIGHT: uiKind = 1; break;
            case NsfToken::EFFECT_POINTLIGHT: uiKind = 2; break;
            case NsfToken::EFFECT_DIRECTIONALLIGHT: uiKind = 3; break;
            case NsfToken::EFFECT_SPOTLIGHT: uiKind = 4; break;
            case NsfToken::EFFECT_ENVIRONMENTMAP: uiKind = 5; break;
            case NsfToken::EFFECT_PROJECTEDSHADOWMAP: uiKind = 6; break;
            case NsfToken::EFFECT_PROJECTEDLIGHTMAP: uiKind = 7; break;
            case NsfToken::EFFECT_FOGMAP: uiKind = 8; break;
            default: SyntaxError({}); return;
            }
            Advance();
            int32_t iIndex = 0;
            std::string kName;
            // An object is its kind, an index and the local name under which the rest of the
            // shader refers to it.
            if (!ExpectInt(NsfToken::N_INT, iIndex) || !ExpectText(NsfToken::N_STRING, kName))
                return;
            // A refused object is reported and left out, and reading goes on with the next one. A
            // later reference to its name may then fail as well.
            if (kState.pkObjects && !kState.pkObjects->Add(kName.c_str(), uiKind, static_cast<uint32_t>(iIndex)))
                ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    AddObject at line %d\n    Object name = %s\n",
                                           FileName(), Line(), kName.c_str());
            ++uiEntries;
        }
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkObjects = nullptr;
    }

    // ---- Packing definitions ----------------------------------------------------------------------

    void ParsePackingDeclaration()
    {
        Advance();
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName))
            return;
        NsfParseState& kState = S();
        if (kState.pkShader == nullptr)
            return;
        // The definition must already exist in this shader, so it has to stand before the
        // implementation that names it. The lookup does not create one, and an unknown name is
        // reported without storing it.
        if (kState.pkShader->GetPackingDef(kName.c_str(), false) == nullptr)
        {
            ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    PackingDefinition %s\n    at line %d\n    NOT FOUND!\n",
                                       FileName(), kName.c_str(), Line());
            return;
        }
        if (kState.pkImplementation)
            kState.pkImplementation->kPackingDefName = kName;
    }

    // Turns an input keyword into its number, or -1 for a token that is no input. The eight
    // texture coordinates run from 5 to 12.
    static int32_t PackingInput(NsfToken eToken)
    {
        switch (eToken)
        {
        // These five inputs share the number 0, so their entries can be told apart only by their
        // other fields.
        case NsfToken::PDP_POSITION:
        case NsfToken::PDP_POINTSIZE:
        case NsfToken::PDP_COLOR2:
        case NsfToken::PDP_POSITION2:
        case NsfToken::PDP_NORMAL2: return 0;
        case NsfToken::PDP_BLENDWEIGHTS: return 1;
        case NsfToken::PDP_BLENDINDICES: return 2;
        case NsfToken::PDP_NORMAL: return 3;
        case NsfToken::PDP_COLOR: return 4;
        case NsfToken::PDP_TEXCOORD0: return 5;
        case NsfToken::PDP_TEXCOORD1: return 6;
        case NsfToken::PDP_TEXCOORD2: return 7;
        case NsfToken::PDP_TEXCOORD3: return 8;
        case NsfToken::PDP_TEXCOORD4: return 9;
        case NsfToken::PDP_TEXCOORD5: return 10;
        case NsfToken::PDP_TEXCOORD6: return 11;
        case NsfToken::PDP_TEXCOORD7: return 12;
        case NsfToken::PDP_TANGENT: return 13;
        case NsfToken::PDP_BINORMAL: return 14;
        default: return -1;
        }
    }

    // The position of a token within a run of tokens, or -1 outside it. It works only while the
    // tokens of each run stand next to each other in the enumeration, in the order of the numbers
    // they stand for; a token inserted into a run would shift the values after it.
    static int32_t RangeIndex(NsfToken eToken, NsfToken eFirst, NsfToken eLast)
    {
        const int32_t i = static_cast<int32_t>(eToken) - static_cast<int32_t>(eFirst);
        return eToken >= eFirst && eToken <= eLast ? i : -1;
    }

    void ParsePackingDefinition()
    {
        Advance();
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName) || !Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // The definition is looked up by name and created if needed. The stream number is not
        // reset here, so a definition without a stream statement goes on with the stream last set
        // in this shader.
        kState.pkPackingDef = kState.pkShader ? kState.pkShader->GetPackingDef(kName.c_str(), true) : nullptr;
        kState.bFixedFunction = false;
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            // Stream and fixed-function statements count as entries too, so a block that holds
            // only one of them is not empty.
            ParsePackingEntry();
            ++uiEntries;
        }
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkPackingDef = nullptr;
    }

    void ParsePackingEntry()
    {
        NsfParseState& kState = S();
        int32_t iValue = 0;
        // Changes the stream for all entries that follow and adds no entry itself.
        if (At(NsfToken::PD_STREAM))
        {
            Advance();
            if (ExpectInt(NsfToken::N_INT, iValue))
                kState.uiStream = static_cast<uint32_t>(iValue);
            return;
        }
        if (At(NsfToken::PD_FIXEDFUNCTION))
        {
            Advance();
            if (!ExpectInt(NsfToken::N_BOOL, iValue))
                return;
            // The flag belongs to the definition as a whole and not to the entries after it.
            kState.bFixedFunction = iValue != 0;
            if (kState.pkPackingDef)
                kState.pkPackingDef->SetFixedFunction(kState.bFixedFunction);
            return;
        }
        uint32_t uiInput = 0;
        int32_t iRegister = 0;
        if (At(NsfToken::PDP_EXTRADATA))
        {
            Advance();
            int32_t iExtra = 0;
            if (!ExpectInt(NsfToken::N_INT, iExtra))
                return;
            // The top bit marks extra data, which keeps its numbers apart from the named inputs:
            // extra data 2 becomes 0x80000002, while 2 alone is the blend indices.
            uiInput = static_cast<uint32_t>(iExtra) | 0x80000000u;
        }
        else
        {
            const int32_t iInput = PackingInput(Token());
            if (iInput < 0)
            {
                SyntaxError({});
                return;
            }
            uiInput = static_cast<uint32_t>(iInput);
            Advance();
        }
        if (!ExpectInt(NsfToken::N_INT, iRegister))
            return;
        // The type may be left out; the marker value then goes to AddPackingEntry in its place.
        uint32_t uiType = kNoValue;
        const int32_t iType = RangeIndex(Token(), NsfToken::PDT_FLOAT1, NsfToken::PDT_FLOAT16_4);
        if (iType >= 0)
        {
            // The tokens stand in a slightly different order from the type numbers: the token at
            // offset 5 has type 6 and the one at offset 9 has type 5, while from offset 10 on both
            // agree. The table needs one row for each token from PDT_FLOAT1 to PDT_FLOAT16_4.
            static const uint32_t kauiTypes[] = {0,  1,  2,  3,  4,  6,  7,  8,  9,  5,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
            uiType = kauiTypes[iType];
            Advance();
        }
        // These defaults are used when the entry ends after its register or type.
        uint32_t uiTessellator = 0, uiUsage = 14;
        int32_t iUsageIndex = 0;
        const int32_t iTess = RangeIndex(Token(), NsfToken::PDTESS_DEFAULT, NsfToken::PDTESS_LOOKUPPRESAMPLED);
        // A tessellator keyword is optional, but once it is given a usage and a usage index must
        // follow.
        if (iTess >= 0)
        {
            Advance();
            const int32_t iUsage = RangeIndex(Token(), NsfToken::PDU_POSITION, NsfToken::PDU_SAMPLE);
            if (iUsage < 0)
            {
                SyntaxError({});
                return;
            }
            Advance();
            if (!ExpectInt(NsfToken::N_INT, iUsageIndex))
                return;
            uiTessellator = static_cast<uint32_t>(iTess);
            uiUsage = static_cast<uint32_t>(iUsage);
        }
        // The entry is added only after all of its parts were read, so a syntax error leaves no
        // half entry.
        if (kState.pkPackingDef &&
            !kState.pkPackingDef->AddPackingEntry(kState.uiStream, static_cast<uint32_t>(iRegister), uiInput, uiType,
                                                  uiTessellator, uiUsage, static_cast<uint32_t>(iUsageIndex)))
            ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    PackingDefinition failed AddPackingEntry\n    at line %d\n",
                                       FileName(), Line());
    }

    // ---- User-defined data ------------------------------------------------------------------------

    void ParseUserData()
    {
        Advance();
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName) || !Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // ParseFloatList appends, so leftovers from an attribute would otherwise stand before the
        // first value of this block.
        kState.kValues.Clear();
        NSBUserDefinedDataSet* pkSet = nullptr;
        // The data belongs to the innermost open block: the pass, else the implementation, else
        // the shader. This is why those pointers have to be cleared as soon as their block closes.
        if (kState.pkPass)
            pkSet = kState.pkPass->GetUserData();
        else if (kState.pkImplementation)
            pkSet = kState.pkImplementation->GetUserData();
        else if (kState.pkShader)
            pkSet = kState.pkShader->GetUserData();
        kState.spUserSet = pkSet;
        if (!kState.spUserSet)
        {
            // An owner gets its set with its first user data block, and later blocks of the same
            // owner join that set.
            kState.spUserSet = new NSBUserDefinedDataSet;
            if (kState.pkPass)
                kState.pkPass->SetUserData(kState.spUserSet.get());
            else if (kState.pkImplementation)
                kState.pkImplementation->SetUserData(kState.spUserSet.get());
            else if (kState.pkShader)
                kState.pkShader->SetUserData(kState.spUserSet.get());
        }
        // The first lookup does not create, so that a name used twice can be noticed. A repeated
        // name is reported, and its entries are then added to the block that already exists.
        kState.pkUserBlock = kState.spUserSet->GetBlock(kName.c_str(), false);
        if (kState.pkUserBlock)
            ShaderFactory::ReportError(1, true,
                                       "* PARSE ERROR: %s\n    UserDefinedDataBlock at line %d\n    Name = %s\n\t ALREADY EXISTS!\n",
                                       FileName(), Line(), kName.c_str());
        else
            kState.pkUserBlock = kState.spUserSet->GetBlock(kName.c_str(), true);
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            ParseUserDataEntry();
            ++uiEntries;
        }
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (Expect(NsfToken::R_ACCOLADE))
        {
            // Gives up the extra reference; the owner keeps the set.
            kState.spUserSet = nullptr;
            kState.pkUserBlock = nullptr;
        }
    }

    // Reads a name, the assignment and one value, whose token kind decides the type of the entry.
    // Integers take four bytes, booleans one byte, floats four bytes each and strings their
    // length.
    void ParseUserDataEntry()
    {
        NsfParseState& kState = S();
        std::string kName;
        if (!ExpectStringOrQuote(kName) || !Expect(NsfToken::ASSIGN))
            return;
        NSBUserDefinedDataBlock* pkBlock = kState.pkUserBlock;
        bool bAdded = true;
        if (At(NsfToken::N_INT))
        {
            // Copied before Advance, because the next look at a token replaces the value.
            const int32_t iValue = Value().iInt;
            Advance();
            if (pkBlock)
                bAdded = pkBlock->AddEntry(kName.c_str(), 0x30000003, 4, 4, &iValue, true);
        }
        else if (At(NsfToken::N_BOOL))
        {
            // Brought to exactly 0 or 1, so that the single byte does not depend on how the
            // scanner represents true.
            const uint8_t ucValue = Value().iInt ? 1 : 0;
            Advance();
            if (pkBlock)
                bAdded = pkBlock->AddEntry(kName.c_str(), 0x30000001, 1, 1, &ucValue, true);
        }
        else if (At(NsfToken::N_FLOAT))
        {
            const uint32_t uiCount = ParseFloatList({1, 2, 3, 4, 8, 9, 12, 16});
            if (uiCount == 0)
                return;
            uint32_t uiType = 0;
            // The number of floats decides the type. Counts 1 to 4 give types 4 to 7, 9 gives 8
            // and 16 gives 9, the numbers that AddGlobalAttributeToConstantMap uses for float,
            // points and matrices. Counts 8 and 12 give 12 and 13. The size is four bytes per
            // float, so nine floats take 36 bytes.
            switch (uiCount)
            {
            case 1: uiType = 4; break;
            case 2: uiType = 5; break;
            case 3: uiType = 6; break;
            case 4: uiType = 7; break;
            case 8: uiType = 12; break;
            case 9: uiType = 8; break;
            case 12: uiType = 13; break;
            default: uiType = 9; break;
            }
            if (pkBlock)
                bAdded = pkBlock->AddEntry(kName.c_str(), 0x30000000 | uiType, uiCount * 4, 4, kState.kValues.afValues,
                                           true);
            // The next list would otherwise be appended after this one, while the entry would
            // still be read from slot 0 and get these old values.
            kState.kValues.Clear();
        }
        else if (At(NsfToken::N_STRING) || At(NsfToken::N_QUOTE))
        {
            const std::string kText = Value().kText;
            Advance();
            // The length does not include a terminating zero, so a reader has to use the stored
            // size.
            const uint32_t uiLength = static_cast<uint32_t>(kText.size());
            if (pkBlock)
                bAdded = pkBlock->AddEntry(kName.c_str(), 0x30000002, uiLength, uiLength, kText.data(), true);
        }
        else
        {
            SyntaxError({});
            return;
        }
        // A refused entry is reported but not counted, and reading goes on with the next one.
        if (!bAdded)
            ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    UserDefinedData at line %d\n    Name = %s\n\t Failed to add!\n",
                                       FileName(), Line(), kName.c_str());
    }

    // ---- Render states ------------------------------------------------------------------------------

    void ParseRenderStates()
    {
        Advance();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // Inside a pass the states belong to the pass, otherwise to the implementation.
        kState.pkRenderStates = kState.pkPass             ? kState.pkPass->GetRenderStateGroup()
                                : kState.pkImplementation ? kState.pkImplementation->GetRenderStateGroup()
                                                          : nullptr;
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            // The entry only prepares the state; it is stored below, once it is known whether SAVE
            // follows.
            ParseRenderState();
            if (m_bFailed)
                return;
            const bool bSave = At(NsfToken::SAVE);
            if (bSave)
                Advance();
            // Nothing is stored for an unknown or deprecated name, a bad value or a value given as
            // an attribute. A SAVE after such an entry has still been consumed, so the next entry
            // starts at the right token.
            if (kState.bPendingValid && kState.pkRenderStates)
                kState.pkRenderStates->SetState(kState.uiPendingState, kState.uiPendingValue, bSave, false);
            ++uiEntries;
        }
        if (!m_bFailed && uiEntries == 0)
        {
            SyntaxError({});
            return;
        }
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkRenderStates = nullptr;
    }

    // attribute_name: < N_STRING >.
    bool ParseAttributeName(std::string& rkName)
    {
        return Expect(NsfToken::L_ANGLEBRACKET) && ExpectText(NsfToken::N_STRING, rkName) &&
               Expect(NsfToken::R_ANGLEBRACKET);
    }

    void ParseRenderState()
    {
        NsfParseState& kState = S();
        std::string kName;
        if (!ExpectText(NsfToken::N_STRING, kName) || !Expect(NsfToken::ASSIGN))
            return;
        // Looked up now but judged by CheckName only when the value has been read, so a bad name
        // does not stop the parse in the middle of an entry.
        const uint32_t uiState = NSBStateTables::RenderStateIndexFromName(kName.c_str());
        // Answers false for names without a usable state and reports which case it is. Neither
        // message counts as an error, so a text with an unknown render state can still parse with
        // the result 0.
        const auto CheckName = [&]() {
            if (uiState == NSBStateTables::kInvalid)
            {
                Warn("* PARSE ERROR: %s\n    InvalidRenderState (%s)\n    at line %d\n", kName.c_str());
                return false;
            }
            if (uiState == NSBStateTables::kUnsupported)
            {
                Warn("* PARSE WARNING: %s\n    DeprecatedRenderState (%s)\n    at line %d\n", kName.c_str());
                return false;
            }
            return true;
        };
        // Cleared before the value is read, so that the state of the previous entry cannot be
        // applied a second time.
        kState.bPendingValid = false;
        // An attribute in angle brackets is valid syntax, and the state name is still checked, but
        // no state is prepared from it.
        if (At(NsfToken::L_ANGLEBRACKET))
        {
            std::string kAttribute;
            if (ParseAttributeName(kAttribute))
                CheckName();
            return;
        }
        uint32_t uiValue = 0;
        // Booleans, hex values and integers carry the same integer field. A float is stored by its
        // bits.
        if (At(NsfToken::N_BOOL) || At(NsfToken::N_HEX) || At(NsfToken::N_INT))
            uiValue = static_cast<uint32_t>(Value().iInt);
        else if (At(NsfToken::N_FLOAT))
            uiValue = FloatBits(Value().fFloat);
        else if (!At(NsfToken::N_STRING))
        {
            SyntaxError({});
            return;
        }
        // Both the kind and the text are taken before the token is consumed.
        const bool bNamedValue = At(NsfToken::N_STRING);
        const std::string kValueText = Value().kText;
        Advance();
        if (!CheckName())
            return;
        // A named value is translated for this particular state, since the same word may stand for
        // different numbers in different states.
        if (bNamedValue && !NSBStateTables::RenderStateValueFromName(uiState, kValueText.c_str(), uiValue))
        {
            Warn("* PARSE ERROR: %s\n    Invalid RenderStateValue (%s)\n    at line %d\n", kValueText.c_str());
            return;
        }
        kState.uiPendingState = uiState;
        kState.uiPendingValue = uiValue;
        // Set last, so it stands only for an entry whose name and value were both accepted.
        kState.bPendingValid = true;
    }

    // ---- Programs -----------------------------------------------------------------------------------

    void ParseProgram()
    {
        const bool bVertex = At(NsfToken::VSPROGRAM);
        Advance();
        NsfParseState& kState = S();
        NSBProgramDesc* pkProgram = nullptr;
        // Without an open pass the program stays null; the text below is then checked and nothing
        // is stored.
        if (kState.pkPass)
            pkProgram = bVertex ? &kState.pkPass->kVertexProgram : &kState.pkPass->kPixelProgram;
        // The short form is a file, then optionally an entry point, then optionally a target. It
        // names no platform.
        if (At(NsfToken::PATH) || At(NsfToken::N_STRING) || At(NsfToken::N_QUOTE))
        {
            const std::string kFile = Value().kText;
            Advance();
            std::string kEntry, kTarget;
            bool bEntry = false, bTarget = false;
            // Only bare strings are taken here. A second one is looked for only after a first, so
            // a target cannot be given without an entry point.
            if (At(NsfToken::N_STRING))
            {
                kEntry = Value().kText;
                bEntry = true;
                Advance();
                if (At(NsfToken::N_STRING))
                {
                    kTarget = Value().kText;
                    bTarget = true;
                    Advance();
                }
            }
            if (pkProgram)
            {
                // Both platforms get the same file. The entry point and the target are replaced
                // only when given, so values set before stay otherwise.
                pkProgram->kFile = kFile;
                pkProgram->kXenonFile = kFile;
                if (bEntry)
                    pkProgram->kEntryPoint = kEntry;
                if (bTarget)
                    pkProgram->kTarget = kTarget;
            }
            return;
        }
        if (!At(NsfToken::L_ACCOLADE))
        {
            SyntaxError({NsfToken::L_ACCOLADE, NsfToken::N_STRING, NsfToken::N_QUOTE, NsfToken::PATH});
            return;
        }
        Advance();
        if (!Expect(NsfToken::PLATFORM) || !Expect(NsfToken::ASSIGN))
            return;
        // The platform line must come first, because the file entries below are sorted by this
        // mask.
        kState.uiPlatforms = ParsePlatformList();
        uint32_t uiContents = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            std::string kText;
            int32_t iValue = 0;
            if (At(NsfToken::PROGRAM))
            {
                Advance();
                if (!Expect(NsfToken::ASSIGN))
                    return;
                if (!At(NsfToken::PATH) && !At(NsfToken::N_STRING) && !At(NsfToken::N_QUOTE))
                {
                    SyntaxError({NsfToken::N_STRING, NsfToken::N_QUOTE, NsfToken::PATH});
                    return;
                }
                // Each platform in the mask gets the file. With both bits set one line serves
                // both, and with a mask of 0 the file goes to neither.
                kText = Value().kText;
                Advance();
                if (pkProgram && (kState.uiPlatforms & NSBHardwareRequirements::kPlatformDX9))
                    pkProgram->kFile = kText;
                if (pkProgram && (kState.uiPlatforms & NSBHardwareRequirements::kPlatformXenon))
                    pkProgram->kXenonFile = kText;
            }
            else if (At(NsfToken::ENTRYPOINT) || At(NsfToken::SHADERTARGET))
            {
                const bool bEntry = At(NsfToken::ENTRYPOINT);
                Advance();
                if (!Expect(NsfToken::ASSIGN) || !ExpectText(NsfToken::N_STRING, kText))
                    return;
                // Entry point and target are kept once per program and not per platform, so with
                // several blocks the last one read counts.
                if (pkProgram)
                    (bEntry ? pkProgram->kEntryPoint : pkProgram->kTarget) = kText;
            }
            else if (bVertex && At(NsfToken::SOFTWAREVP))
            {
                // Accepted in vertex programs only; in a pixel program the keyword falls through
                // to the syntax error. The value is stored on the pass, not on the program.
                Advance();
                if (!Expect(NsfToken::ASSIGN) || !ExpectInt(NsfToken::N_BOOL, iValue))
                    return;
                if (kState.pkPass)
                    kState.pkPass->bSoftwareVP = iValue != 0;
            }
            else
            {
                SyntaxError({});
                return;
            }
            ++uiContents;
        }
        // The platform line alone is not enough; at least one further line is required.
        if (!m_bFailed && uiContents == 0)
        {
            SyntaxError({});
            return;
        }
        Expect(NsfToken::R_ACCOLADE);
    }

    // ---- Constant maps ------------------------------------------------------------------------------

    void ParseConstantMap()
    {
        const bool bVertex = At(NsfToken::VSCONSTANTMAP);
        Advance();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // Set before the entries are read, because the types of operator operands depend on it.
        kState.uiMapKind = bVertex ? 0 : 1;
        // Inside a pass the map belongs to the pass, otherwise to the implementation. With
        // neither, the entries are read but AddMapEntry stores nothing.
        if (kState.pkPass)
            kState.pkConstantMap =
                bVertex ? kState.pkPass->GetVertexConstantMap() : kState.pkPass->GetPixelConstantMap();
        else if (kState.pkImplementation)
            kState.pkConstantMap = bVertex ? kState.pkImplementation->GetVertexConstantMap()
                                           : kState.pkImplementation->GetPixelConstantMap();
        else
            kState.pkConstantMap = nullptr;
        ParseConstantEntries();
        // Nothing may be added to the map once it is closed, so the pointer goes with the brace.
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkConstantMap = nullptr;
    }

    // Serves both a whole map and a platform block inside one. It stops in front of the closing
    // brace, which the caller consumes, and refuses an empty list.
    void ParseConstantEntries()
    {
        uint32_t uiEntries = 0;
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            ParseConstantEntry();
            ++uiEntries;
        }
        if (!m_bFailed && uiEntries == 0)
            SyntaxError({});
    }

    bool AddMapEntry(const char* pcKey, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister, uint32_t uiCount,
                     const char* pcVariable, uint32_t uiSize = 0, uint32_t uiStride = 0, const void* pvData = nullptr,
                     bool bCopy = false)
    {
        NsfParseState& kState = S();
        // False without an open map. Most callers ignore the result, but the global and operator
        // entries turn it into a counted error.
        if (kState.pkConstantMap == nullptr)
            return false;
        // Inside a platform block the same entry is stored with the platform mask; outside it
        // counts for all platforms.
        if (kState.bInPlatformBlock)
            return kState.pkConstantMap->AddPlatformSpecificEntry(kState.uiPlatforms, pcKey, uiFlags, uiExtra,
                                                                  uiRegister, uiCount, pcVariable, uiSize, uiStride,
                                                                  pvData, bCopy);
        return kState.pkConstantMap->AddEntry(pcKey, uiFlags, uiExtra, uiRegister, uiCount, pcVariable, uiSize,
                                              uiStride, pvData, bCopy);
    }

    // Reads one entry of a constant map, or a platform block that holds more of them. Each kind of
    // entry marks itself in the top four bits of its flags: 1 for a constant, 2 for defined, 3 for
    // an attribute, 4 for a global attribute, 5 for an operator and 6 for an object.
    // SetupOperatorEntry and OperandType read those bits again.
    void ParseConstantEntry()
    {
        NsfParseState& kState = S();
        int32_t iRegister = 0, iCount = 0, iExtra = 0;
        std::string kKey, kVariable;
        switch (Token())
        {
        case NsfToken::CMDEFINED:
        {
            Advance();
            // The four bone matrix names are keywords of their own and take one more number than
            // other defined constants.
            const NsfToken eBone = Token();
            if (eBone == NsfToken::BONEMATRIX3 || eBone == NsfToken::BONEMATRIX4 ||
                eBone == NsfToken::SKINBONEMATRIX3 || eBone == NsfToken::SKINBONEMATRIX4)
            {
                Advance();
                bool bVariable = false;
                // The target is a register number or the name of a variable. If it is neither, the
                // failure flag is set and the next ExpectInt returns, so no entry is made.
                if (At(NsfToken::N_INT))
                {
                    iRegister = Value().iInt;
                    Advance();
                }
                else if (ExpectStringOrQuote(kVariable))
                {
                    bVariable = true;
                }
                if (!ExpectInt(NsfToken::N_INT, iExtra) || !ExpectInt(NsfToken::N_INT, iCount))
                    return;
                const bool bThree = eBone == NsfToken::BONEMATRIX3 || eBone == NsfToken::SKINBONEMATRIX3;
                const char* pcKey = eBone == NsfToken::BONEMATRIX3   ? "BoneMatrix3"
                                    : eBone == NsfToken::BONEMATRIX4 ? "BoneMatrix4"
                                    : bThree                         ? "SkinBoneMatrix3"
                                                                     : "SkinBoneMatrix4";
                const uint32_t uiBones = static_cast<uint32_t>(iCount);
                // The two numbers share one field, with the count in the upper half. Three-row
                // matrices starting at 0 with a count of 20 give 0x00140000 and take 60 registers;
                // with four rows the same count takes 80.
                AddMapEntry(pcKey, 0x20000000, static_cast<uint32_t>(iExtra) | (uiBones << 16),
                            bVariable ? kNoRegister : static_cast<uint32_t>(iRegister), uiBones * (bThree ? 3 : 4),
                            bVariable ? kVariable.c_str() : nullptr);
                if (kState.pkImplementation)
                {
                    // The implementation has to know how its bones are laid out, so the entry
                    // writes this into the requirements directly. With several bone entries in one
                    // implementation the last one decides.
                    NSBHardwareRequirements* pkReq = kState.pkImplementation->GetRequirements();
                    pkReq->uiBoneMatrixRegisters = bThree ? 3 : 4;
                    pkReq->uiBoneCalcMethod =
                        (eBone == NsfToken::BONEMATRIX3 || eBone == NsfToken::BONEMATRIX4) ? 1 : 0;
                }
                return;
            }
            if (!ExpectStringOrQuote(kKey))
                return;
            bool bVariable = false;
            if (At(NsfToken::N_INT))
            {
                iRegister = Value().iInt;
                Advance();
            }
            else if (ExpectStringOrQuote(kVariable))
            {
                bVariable = true;
            }
            if (!ExpectInt(NsfToken::N_INT, iExtra))
                return;
            // The register count is passed as 0 here, since the text gives none for this kind of
            // entry.
            AddMapEntry(kKey.c_str(), 0x20000000, static_cast<uint32_t>(iExtra),
                        bVariable ? kNoRegister : static_cast<uint32_t>(iRegister), 0,
                        bVariable ? kVariable.c_str() : nullptr);
            return;
        }
        case NsfToken::CMOBJECT:
        {
            Advance();
            std::string kLocal, kMapping;
            // The first name is the local name of an object and the second names the property of
            // it that is wanted.
            if (!ExpectText(NsfToken::N_STRING, kLocal) || !ExpectText(NsfToken::N_STRING, kMapping))
                return;
            bool bVariable = false;
            if (At(NsfToken::N_INT))
                iRegister = Value().iInt;
            else if (At(NsfToken::N_STRING))
            {
                kVariable = Value().kText;
                bVariable = true;
            }
            else
            {
                SyntaxError({NsfToken::N_INT, NsfToken::N_STRING});
                return;
            }
            Advance();
            // The object must have been declared in an object block of this shader before this
            // point.
            const NSBObjectList::Object* pkObject =
                kState.pkShader ? kState.pkShader->GetObjectList().Find(kLocal.c_str()) : nullptr;
            // An unknown object is reported and its entry left out, but the error is not counted
            // and the map goes on.
            if (pkObject == nullptr)
            {
                ShaderFactory::ReportError(1, false, "* PARSE ERROR: %s\n    GetObjectByName at line %d\n    Local name = %s\n",
                                           FileName(), Line(), kLocal.c_str());
                return;
            }
            // An id of 0 means that the property name is not known. A known property must also
            // suit the kind of the object.
            const uint32_t uiId = NiD3DShaderConstantMap::GetObjectConstantId(kMapping.c_str());
            if (uiId == 0 || !NiD3DShaderConstantMap::IsObjectConstantValidForType(uiId, pkObject->uiType))
            {
                ShaderFactory::ReportError(1, false,
                                           bVariable ? "* PARSE ERROR: %s\n    IsObjectMappingValidForType at line %d\n"
                                                       "    Local name = %s\n    Object mapping = %s\n"
                                                     : "* PARSE ERROR: %s\n    IsObjectMappingValidForType at line %d\n"
                                                       "    Object name = %s\n    Object mapping = %s\n",
                                           FileName(), Line(), kLocal.c_str(), kMapping.c_str());
                return;
            }
            // Property and object together form the key, as in "Property@@Local". The same
            // property of two objects therefore gives two different entries.
            const std::string kObjectKey = kMapping + "@@" + kLocal;
            // The object kind goes into the second byte of the flags: a spot light, kind 4, gives
            // 0x60000400. The object's index takes the place of the extra value.
            AddMapEntry(kObjectKey.c_str(), 0x60000000 + pkObject->uiType * 256, pkObject->uiIndex,
                        bVariable ? kNoRegister : static_cast<uint32_t>(iRegister), 0,
                        bVariable ? kVariable.c_str() : nullptr);
            return;
        }
        case NsfToken::CMATTRIBUTE:
        {
            Advance();
            if (!ExpectStringOrQuote(kKey) || !ExpectInt(NsfToken::N_INT, iRegister) ||
                !ExpectInt(NsfToken::N_INT, iCount) || !ExpectInt(NsfToken::N_INT, iExtra))
                return;
            uint32_t uiType = 0;
            if (kState.pkShader)
            {
                // The shader's own attributes are searched first, so one of them hides a global
                // attribute of the same name.
                const NSBAttributeEntry* pkAttribute = kState.pkShader->GetAttributeList().Find(kKey.c_str());
                if (pkAttribute == nullptr)
                    pkAttribute = kState.pkShader->GetGlobalAttributeList().Find(kKey.c_str());
                if (pkAttribute)
                    uiType = pkAttribute->GetType();
            }
            // An attribute that is in neither list still gets its entry, with type 0 in the low
            // byte.
            AddMapEntry(kKey.c_str(), 0x30000000 | uiType, static_cast<uint32_t>(iExtra),
                        static_cast<uint32_t>(iRegister), static_cast<uint32_t>(iCount), nullptr);
            return;
        }
        case NsfToken::CMCONSTANT:
        {
            Advance();
            // The floats below must begin at slot 0, because the entry reads them from the start
            // of the array.
            kState.kValues.Clear();
            if (!ExpectStringOrQuote(kKey) || !ExpectInt(NsfToken::N_INT, iRegister) ||
                !ExpectInt(NsfToken::N_INT, iCount))
                return;
            const uint32_t uiFloats = ParseFloatList({1, 2, 3, 4, 8, 9, 12, 16});
            if (uiFloats == 0)
                return;
            // No type is stored with these values, only their size: four floats give 16 bytes.
            // OperandType derives the type from that size later. The copy flag is set because the
            // collection is reused by the next list.
            AddMapEntry(kKey.c_str(), 0x10000000, 0, static_cast<uint32_t>(iRegister), static_cast<uint32_t>(iCount),
                        nullptr, uiFloats * 4, 4, kState.kValues.afValues, true);
            return;
        }
        case NsfToken::CMGLOBAL:
        {
            Advance();
            kState.kValues.Clear();
            if (!ExpectStringOrQuote(kKey) || !ExpectInt(NsfToken::N_INT, iRegister) ||
                !ExpectInt(NsfToken::N_INT, iCount))
                return;
            // A global attribute that is not declared is no failure; only a missing map, a texture
            // or a refused entry is, and that is counted.
            if (!AddGlobalAttributeToConstantMap(kKey.c_str(), static_cast<uint32_t>(iRegister),
                                                 static_cast<uint32_t>(iCount)))
                NsfReportError("Syntax Error: AddGlobalAttributeToConstantMap!");
            return;
        }
        case NsfToken::CMOPERATOR:
        {
            Advance();
            std::string kFirst, kSecond;
            if (!ExpectText(NsfToken::N_STRING, kKey) || !ExpectInt(NsfToken::N_INT, iRegister) ||
                !ExpectInt(NsfToken::N_INT, iCount) || !ExpectText(NsfToken::N_STRING, kFirst))
                return;
            // The operator occupies the top four bits, so it can be added to the operand indexes
            // in one number without touching them.
            uint32_t uiOperator = 0;
            switch (Token())
            {
            case NsfToken::ASTERIK: uiOperator = 0x10000000; break;
            case NsfToken::FORWARDSLASH: uiOperator = 0x20000000; break;
            case NsfToken::PLUS: uiOperator = 0x30000000; break;
            case NsfToken::MINUS: uiOperator = 0x40000000; break;
            default:
                SyntaxError({NsfToken::ASTERIK, NsfToken::FORWARDSLASH, NsfToken::PLUS, NsfToken::MINUS});
                return;
            }
            Advance();
            if (!ExpectText(NsfToken::N_STRING, kSecond))
                return;
            bool bInverse = false, bTranspose = false;
            // Both marks are optional, but inverse has to come before transpose.
            if (At(NsfToken::INVERSE))
            {
                bInverse = true;
                Advance();
            }
            if (At(NsfToken::TRANSPOSE))
            {
                bTranspose = true;
                Advance();
            }
            // The operands are looked up in the map as it stands now, so they must be entered
            // before the operator that uses them.
            if (!SetupOperatorEntry(kKey.c_str(), static_cast<uint32_t>(iRegister), static_cast<uint32_t>(iCount),
                                    kFirst.c_str(), uiOperator, kSecond.c_str(), bInverse, bTranspose))
                NsfReportError("Syntax Error: SetupOperatorEntry!");
            return;
        }
        case NsfToken::L_ACCOLADE:
        {
            // Such a block can hold a further block, so the depth is checked here to keep a deeply
            // nested text from exhausting the stack.
            if (!Enter())
                return;
            Advance();
            // A block within a block counts as an error, but reading goes on, so later errors are
            // found in the same run.
            if (kState.bInPlatformBlock)
                NsfReportError("Syntax Error: Embedded ConstantMap Platform-block");
            kState.bInPlatformBlock = true;
            if (Expect(NsfToken::PLATFORM) && Expect(NsfToken::ASSIGN))
            {
                const uint32_t uiMask = ParsePlatformList();
                if (!m_bFailed)
                {
                    // The mask has to be in place before the entries are read, since AddMapEntry
                    // passes it on with each of them.
                    kState.uiPlatforms = uiMask;
                    ParseConstantEntries();
                    // Left set if the block does not close properly; ParseNsfText clears it before
                    // the next text.
                    if (Expect(NsfToken::R_ACCOLADE))
                        kState.bInPlatformBlock = false;
                }
            }
            Leave();
            return;
        }
        default: SyntaxError({}); return;
        }
    }

    bool AddGlobalAttributeToConstantMap(const char* pcKey, uint32_t uiRegister, uint32_t uiCount)
    {
        NsfParseState& kState = S();
        if (kState.pkConstantMap == nullptr || kState.pkShader == nullptr)
            return false;
        const NSBAttributeEntry* pkAttribute = kState.pkShader->GetGlobalAttributeList().Find(pcKey);
        // An attribute that was not declared adds nothing and still answers true, so the caller
        // raises no error.
        if (pkAttribute == nullptr)
            return true;
        // 64 bytes hold the largest value, a matrix of sixteen floats. The alignment is needed
        // because the getters below write floats into it.
        alignas(float) uint8_t aucValue[64] = {};
        uint32_t uiFlags = 0, uiSize = 0;
        // The low part of the flags is the type number: 1 for a boolean, 3 for an integer, 4 for a
        // float, 5 to 7 for points, 8 and 9 for matrices and 10 for a colour. OperandType and
        // OperatorResult work with these same numbers.
        switch (pkAttribute->GetType())
        {
        case NSBAttributeEntry::ATTRIB_BOOL:
        {
            bool bValue = false;
            pkAttribute->GetValue_Bool(bValue);
            aucValue[0] = bValue ? 1 : 0;
            uiFlags = 0x40000001, uiSize = 1;
            break;
        }
        case NSBAttributeEntry::ATTRIB_UNSIGNEDINT:
        {
            uint32_t uiValue = 0;
            pkAttribute->GetValue_UnsignedInt(uiValue);
            std::memcpy(aucValue, &uiValue, 4);
            uiFlags = 0x40000003, uiSize = 4;
            break;
        }
        case NSBAttributeEntry::ATTRIB_FLOAT:
            pkAttribute->GetValue_Float(*reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000004, uiSize = 4;
            break;
        case NSBAttributeEntry::ATTRIB_POINT2:
            pkAttribute->GetValue_Point2(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000005, uiSize = 8;
            break;
        case NSBAttributeEntry::ATTRIB_POINT3:
            pkAttribute->GetValue_Point3(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000006, uiSize = 12;
            break;
        case NSBAttributeEntry::ATTRIB_POINT4:
            pkAttribute->GetValue_Point4(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000007, uiSize = 16;
            break;
        case NSBAttributeEntry::ATTRIB_MATRIX3:
            pkAttribute->GetValue_Matrix3(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000008, uiSize = 36;
            break;
        case NSBAttributeEntry::ATTRIB_MATRIX4:
            pkAttribute->GetValue_Matrix4(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x40000009, uiSize = 64;
            break;
        case NSBAttributeEntry::ATTRIB_COLOR:
            pkAttribute->GetValue_Color(reinterpret_cast<float*>(aucValue));
            uiFlags = 0x4000000A, uiSize = 16;
            break;
        // Kinds without a plain value, such as textures, cannot go into a register this way, and
        // the caller counts this as an error.
        default: return false;
        }
        // The copy flag is set because the buffer is a local. What is passed is the value the
        // attribute has at this point of the text.
        return AddMapEntry(pcKey, uiFlags, 0, uiRegister, uiCount, nullptr, uiSize, uiSize, aucValue, true);
    }

    // The type that an operator gives for two operand types, or 0 if the pair is not allowed. The
    // numbers are 3 for an integer, 4 for a float, 5 to 7 for points of two to four floats, 8 and
    // 9 for matrices and 10 for a colour. The order of the operands matters.
    static uint32_t OperatorResult(uint32_t uiOperator, uint32_t uiLeft, uint32_t uiRight)
    {
        const auto In = [](uint32_t v, std::initializer_list<uint32_t> k) {
            for (uint32_t x : k)
                if (x == v)
                    return true;
            return false;
        };
        switch (uiOperator)
        {
        case 0x10000000: // multiply
            switch (uiLeft)
            {
            // A scalar on the left scales whatever stands on the right, so the result has the
            // right-hand type. An integer times a float gives a float.
            case 3: return In(uiRight, {3, 4, 5, 6, 7, 8, 9, 10}) ? uiRight : 0;
            case 4: return uiRight == 3 ? 4 : In(uiRight, {4, 5, 6, 7, 8, 9, 10}) ? uiRight : 0;
            case 5: return In(uiRight, {3, 4, 5}) ? 5 : 0;
            case 6: return In(uiRight, {3, 4, 6, 8}) ? 6 : 0;
            case 7: return In(uiRight, {3, 4, 7, 9}) ? 7 : 0;
            // A matrix times a matrix stays a matrix, while a matrix times a point gives the
            // point: 8 with 6 gives 6. For the larger matrix, a point of four floats or a colour
            // keeps its own type in the same way.
            case 8: return In(uiRight, {3, 4, 8}) ? 8 : uiRight == 6 ? 6 : 0;
            case 9: return In(uiRight, {3, 4, 9}) ? 9 : uiRight == 7 ? 7 : uiRight == 10 ? 10 : 0;
            case 10: return In(uiRight, {3, 4, 7, 9, 10}) ? 10 : 0;
            default: return 0;
            }
        case 0x20000000: // divide
            switch (uiLeft)
            {
            // Dividing two scalars gives a float, even when both are integers.
            case 3:
            case 4: return In(uiRight, {3, 4}) ? 4 : 0;
            case 5: return In(uiRight, {3, 4, 5}) ? 5 : 0;
            case 6: return In(uiRight, {3, 4, 6}) ? 6 : 0;
            case 7: return In(uiRight, {3, 4, 7}) ? 7 : 0;
            case 10: return In(uiRight, {3, 4, 10}) ? 10 : 0;
            // Matrices cannot be divided, and no other type accepts a matrix as divisor.
            default: return 0;
            }
        default: // add, subtract
            // Adding and subtracting need equal types, except that integers and floats may be
            // mixed, which gives a float. Matrices are allowed here.
            if (uiLeft == 3)
                return uiRight == 3 ? 3 : uiRight == 4 ? 4 : 0;
            if (uiLeft == 4)
                return In(uiRight, {3, 4}) ? 4 : 0;
            if (uiLeft >= 5 && uiLeft <= 10)
                return uiRight == uiLeft ? uiLeft : 0;
            return 0;
        }
    }

    // Finds the value type of a map entry that is used as an operand. Attributes and global
    // attributes carry it in the low byte of their flags; constants written in the text and
    // defined constants do not, so theirs has to be derived. An answer of 0 makes the operator
    // fail.
    uint32_t OperandType(const NSBConstantEntry& kEntry) const
    {
        const uint32_t uiKind = kEntry.GetFlags() & 0xF0000000;
        if (uiKind == 0x10000000 && (kEntry.GetFlags() & 0xFF) == 0)
        {
            // Constants written in text carry no type: it follows from their size, as in the
            // renderer's map.
            switch (kEntry.GetDataSize())
            {
            // Sizes are in bytes, so 12 bytes are three floats and give type 6. Twelve and sixteen
            // floats both count as the larger matrix. A list of eight floats, 32 bytes, has no
            // type here and cannot be an operand.
            case 4: return 4;
            case 8: return 5;
            case 12: return 6;
            case 16: return 7;
            case 36: return 8;
            case 48:
            case 64: return 9;
            default: return 0;
            }
        }
        if (uiKind != 0x20000000)
            return kEntry.GetFlags() & 0xFF;
        // In a pixel map a defined constant counts as four floats, whatever its key is.
        if (State().uiMapKind == 1)
            return 7;
        // A defined constant: the value type its key gives.
        NiRefPtr<NiD3DShaderConstantMap> spProbe(new NiD3DShaderConstantMap(nullptr));
        // A temporary map is asked to add the key, only to learn what type it would give it. Any
        // answer other than 0 means that the key is not usable.
        if (spProbe->AddPredefinedEntry(kEntry.GetKey(), kEntry.GetExtra(), 0, nullptr) != 0)
            return 0;
        // The entry belongs to the temporary map, which ends with this function, so only the type
        // is taken from it.
        const ShaderConstantEntry* pkProbe = spProbe->GetEntry(kEntry.GetKey());
        return pkProbe ? pkProbe->GetValueType() : 0;
    }

    bool SetupOperatorEntry(const char* pcKey, uint32_t uiRegister, uint32_t uiCount, const char* pcFirst,
                            uint32_t uiOperator, const char* pcSecond, bool bInverse, bool bTranspose)
    {
        NSBConstantMap* pkMap = S().pkConstantMap;
        // Silent here, since the caller reports an error for any false answer. The more specific
        // failures below therefore count twice, once for their own message and once for the
        // caller's.
        if (pkMap == nullptr)
            return false;
        const NSBConstantEntry* pkFirst = pkMap->FindEntry(pcFirst);
        const NSBConstantEntry* pkSecond = pkMap->FindEntry(pcSecond);
        if (!pkFirst || !pkSecond)
        {
            NsfReportError("CM_Operator operand not found\n");
            return false;
        }
        // Constants, defined constants, attributes and global attributes may be operands. The
        // results of other operators and object entries may not, so operators cannot be chained.
        const auto Usable = [](const NSBConstantEntry& kEntry) {
            const uint32_t uiKind = kEntry.GetFlags() & 0xF0000000;
            return uiKind == 0x10000000 || uiKind == 0x20000000 || uiKind == 0x30000000 || uiKind == 0x40000000;
        };
        if (!Usable(*pkFirst) || !Usable(*pkSecond))
        {
            NsfReportError("CM_Operator operand INVALID TYPE\n");
            return false;
        }
        // The entry refers to its operands by their position in the map, so the positions must
        // stay as they are afterwards.
        const int32_t iFirst = pkMap->GetEntryIndex(pcFirst);
        const int32_t iSecond = pkMap->GetEntryIndex(pcSecond);
        if (iFirst < 0 || iSecond < 0)
        {
            NsfReportError("CM_Operator operand INVALID INDEX\n");
            return false;
        }
        const uint32_t uiLeft = OperandType(*pkFirst);
        const uint32_t uiRight = OperandType(*pkSecond);
        // Types without arithmetic: 0 stands for unknown, 1 is a boolean and 2 is used for text.
        // 11 is refused as well.
        const auto Invalid = [](uint32_t uiType) { return uiType == 0 || uiType == 1 || uiType == 2 || uiType == 11; };
        if (Invalid(uiLeft) || Invalid(uiRight))
        {
            NsfReportError("Invalid Operator Type");
            return false;
        }
        const uint32_t uiResult = OperatorResult(uiOperator, uiLeft, uiRight);
        if (uiResult == 0)
        {
            NsfReportError("Invalid Operator - Result was invalid");
            return false;
        }
        // Packs everything into one number: the first index in the low 12 bits, the second in the
        // next 12, inverse in bit 24, transpose in bit 25 and the operator in the top four bits.
        // Multiplying entry 2 by entry 5 with transpose gives 0x12005002. The fields stay apart
        // only for indexes below 4096.
        uint32_t uiExtra = static_cast<uint32_t>(iFirst) + static_cast<uint32_t>(iSecond) * 4096 + uiOperator;
        if (bTranspose)
            uiExtra += 0x2000000;
        if (bInverse)
            uiExtra += 0x1000000;
        // The result type goes into the low part of the flags next to the operator mark, so the
        // type of the value is known without looking at the operands.
        return AddMapEntry(pcKey, 0x50000000 + uiResult, uiExtra, uiRegister, uiCount, nullptr);
    }

    // ---- Stages and samplers ------------------------------------------------------------------------

    void ParseStage()
    {
        const bool bSampler = At(NsfToken::SAMPLER);
        Advance();
        int32_t iIndex = 0;
        if (!ExpectInt(NsfToken::N_INT, iIndex))
            return;
        // A name after the number is allowed but not kept.
        OptionalString();
        if (!Expect(NsfToken::L_ACCOLADE))
            return;
        NsfParseState& kState = S();
        // Cleared first, so for a number outside 0 to 15 the body is read and checked but nothing
        // is stored.
        kState.pkStage = nullptr;
        // Stage numbers index the pass's stage array: bounded so that a file cannot make a huge one.
        if (kState.pkPass && iIndex >= 0 && iIndex < 16)
        {
            kState.pkStage = kState.pkPass->GetStage(static_cast<uint32_t>(iIndex), true);
            // A stage block starts without a texture transform, and an entry in its body can turn
            // it on. A sampler block leaves the setting as it was.
            if (!bSampler)
                kState.pkStage->bUseTextureTransform = false;
        }
        while (!m_bFailed && !At(NsfToken::R_ACCOLADE))
        {
            // The texture and the transform are written to the stage directly, so the loop goes on
            // at once. Falling through would apply the pending state of an earlier entry again.
            if (At(NsfToken::TSS_TEXTURE))
            {
                ParseStageTexture();
                continue;
            }
            if (!bSampler && At(NsfToken::TSS_TEXTRANSMATRIX))
            {
                ParseTextureTransform();
                continue;
            }
            if (bSampler)
                ParseSamplerEntry();
            else
                ParseStageEntry();
            if (m_bFailed)
                return;
            // Read after the entry and before it is stored, as for render states.
            const bool bSave = At(NsfToken::SAVE);
            if (bSave)
                Advance();
            if (kState.bPendingValid && kState.pkStage)
            {
                // Sampler states and stage states are numbered separately and kept in separate
                // groups, so a number is only meaningful together with the kind of block.
                NSBStateGroup* pkGroup =
                    bSampler ? kState.pkStage->GetSamplerStateGroup() : kState.pkStage->GetStageStateGroup();
                pkGroup->SetState(kState.uiPendingState, kState.uiPendingValue, bSave, bSampler && kState.bUseMapValue);
            }
            // Applies to a single entry; left set, it would mark the next sampler state as taken
            // from the map too.
            if (bSampler)
                kState.bUseMapValue = false;
        }
        // Unlike most blocks, a stage or sampler with no entries is accepted.
        if (Expect(NsfToken::R_ACCOLADE))
            kState.pkStage = nullptr;
    }

    void SetPending(uint32_t uiState, uint32_t uiValue)
    {
        S().uiPendingState = uiState;
        S().uiPendingValue = uiValue;
        S().bPendingValid = true;
    }

    bool ParseArgument(uint32_t& ruiValue)
    {
        // The argument is the position of its keyword within the run, counted from 0.
        const int32_t iArgument = RangeIndex(Token(), NsfToken::TA_CURRENT, NsfToken::TA_TFACTOR);
        if (iArgument < 0)
        {
            SyntaxError({});
            return false;
        }
        Advance();
        ruiValue = static_cast<uint32_t>(iArgument);
        // Up to two modifiers may follow, in either order, each setting its own high bit. The
        // second argument of the run with a complement gives 0x80000001.
        for (int i = 0; i < 2; ++i)
        {
            if (At(NsfToken::TA_ALPHAREPLICATE))
                ruiValue |= 0x40000000;
            else if (At(NsfToken::TA_COMPLEMENT))
                ruiValue |= 0x80000000;
            else
                break;
            Advance();
        }
        return true;
    }

    void ParseStageEntry()
    {
        NsfParseState& kState = S();
        // Entries that return early, such as deprecated ones, leave this false, and ParseStage
        // then stores nothing for them.
        kState.bPendingValid = false;
        const NsfToken eEntry = Token();
        uint32_t uiValue = 0;
        switch (eEntry)
        {
        case NsfToken::TSS_COLOROP:
        case NsfToken::TSS_ALPHAOP:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            uint32_t uiOperation = 0;
            // This operation stands outside the run of the others in the token list, so its number
            // is given directly. Around it, offset 12 keeps the number 12 while offset 13 becomes
            // 14.
            if (At(NsfToken::TOP_BLENDFACTORALPHA))
                uiOperation = 13;
            else
            {
                const int32_t iOp = RangeIndex(Token(), NsfToken::TOP_DISABLE, NsfToken::TOP_LERP);
                if (iOp < 0)
                {
                    SyntaxError({});
                    return;
                }
                // The list order skips BLENDFACTORALPHA (13), which has no spelling of its own.
                uiOperation = static_cast<uint32_t>(iOp) >= 13 ? static_cast<uint32_t>(iOp) + 1 : static_cast<uint32_t>(iOp);
            }
            Advance();
            // Colour and alpha use the same list of operations and differ only in the number of
            // the state.
            SetPending(eEntry == NsfToken::TSS_COLOROP ? 0 : 4, uiOperation);
            return;
        }
        case NsfToken::TSS_COLORARG0:
        case NsfToken::TSS_COLORARG1:
        case NsfToken::TSS_COLORARG2:
        case NsfToken::TSS_ALPHAARG0:
        case NsfToken::TSS_ALPHAARG1:
        case NsfToken::TSS_ALPHAARG2:
        case NsfToken::TSS_RESULTARG:
        {
            // The argument states are not numbered without gaps, because 4 is the alpha operation,
            // so a table is used and not the token's position.
            static const struct
            {
                NsfToken eToken;
                uint32_t uiState;
            } akStates[] = {{NsfToken::TSS_COLORARG0, 1}, {NsfToken::TSS_COLORARG1, 2}, {NsfToken::TSS_COLORARG2, 3},
                            {NsfToken::TSS_ALPHAARG0, 5}, {NsfToken::TSS_ALPHAARG1, 6}, {NsfToken::TSS_ALPHAARG2, 7},
                            {NsfToken::TSS_RESULTARG, 8}};
            uint32_t uiState = 0;
            for (const auto& kRow : akStates)
                if (kRow.eToken == eEntry)
                    uiState = kRow.uiState;
            Advance();
            if (!Expect(NsfToken::ASSIGN) || !ParseArgument(uiValue))
                return;
            SetPending(uiState, uiValue);
            return;
        }
        // The old constant is still read, as a hex number, so that older texts parse. It gives a
        // warning and sets nothing.
        case NsfToken::TSS_CONSTANT_DEPRECATED:
        {
            Advance();
            int32_t iValue = 0;
            if (!Expect(NsfToken::ASSIGN) || !ExpectInt(NsfToken::N_HEX, iValue))
                return;
            ShaderFactory::ReportError(1, true, "* PARSE WARNING: %s\n    DeprecatedTextureStageState (TSS_CONSTANT)\n    at line %d\n",
                                       FileName(), Line());
            return;
        }
        case NsfToken::TSS_BUMPENVMAT00:
        case NsfToken::TSS_BUMPENVMAT01:
        case NsfToken::TSS_BUMPENVMAT10:
        case NsfToken::TSS_BUMPENVMAT11:
        case NsfToken::TSS_BUMPENVLSCALE:
        case NsfToken::TSS_BUMPENVLOFFSET:
        {
            // These six states are numbered 9 to 14 in token order. The case labels admit only
            // tokens of this run, so the position cannot be -1.
            const uint32_t uiState = 9 + static_cast<uint32_t>(RangeIndex(eEntry, NsfToken::TSS_BUMPENVMAT00,
                                                                          NsfToken::TSS_BUMPENVLOFFSET));
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // An attribute name is valid syntax here, but no state is stored for it.
            if (At(NsfToken::L_ANGLEBRACKET))
            {
                std::string kName;
                ParseAttributeName(kName);
                return;
            }
            float fValue = 0.0f;
            if (!ExpectFloat(fValue))
                return;
            SetPending(uiState, FloatBits(fValue));
            return;
        }
        case NsfToken::TSS_TEXCOORDINDEX:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // The mode keyword may be left out, which means the same as passing the coordinates
            // through. The all-ones value marks that case, so that a token which is no mode stays
            // unread for the index below.
            uint32_t uiFlags = 0;
            switch (Token())
            {
            case NsfToken::TCI_PASSTHRU: uiFlags = 0; break;
            case NsfToken::TCI_CAMERASPACENORMAL: uiFlags = 0x10000000; break;
            case NsfToken::TCI_CAMERASPACEPOSITION: uiFlags = 0x20000000; break;
            case NsfToken::TCI_CAMERASPACEREFLECT: uiFlags = 0x30000000; break;
            case NsfToken::TCI_SPHEREMAP: uiFlags = 0x40000000; break;
            default: uiFlags = 0xFFFFFFFF; break;
            }
            if (uiFlags != 0xFFFFFFFF)
                Advance();
            else
                uiFlags = 0;
            // The index is to come from the texture map in use, so the stage gets a flag and the
            // stored state has only the mode with index 0.
            if (At(NsfToken::USEMAPINDEX))
            {
                Advance();
                if (kState.pkStage)
                    kState.pkStage->uiTextureFlags |= 0x10000000;
                SetPending(15, uiFlags);
                return;
            }
            int32_t iIndex = 0;
            if (!At(NsfToken::N_INT))
            {
                SyntaxError({NsfToken::N_INT, NsfToken::USEMAPINDEX});
                return;
            }
            iIndex = Value().iInt;
            Advance();
            // The mode sits in the high bits and the index in the low ones: a sphere map with
            // index 1 gives 0x40000001.
            SetPending(15, uiFlags | static_cast<uint32_t>(iIndex));
            return;
        }
        case NsfToken::TSS_TEXTURETRANSFORMFLAGS:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            uint32_t uiFlags = 0;
            // The count keywords give 1 to 4, and PROJECTED adds 0x100, so a count of 3 with
            // projection is 0x103. PROJECTED alone is allowed, and DISABLE gives 0.
            const int32_t iCount = RangeIndex(Token(), NsfToken::TTFF_COUNT1, NsfToken::TTFF_COUNT4);
            if (iCount >= 0)
            {
                uiFlags = static_cast<uint32_t>(iCount) + 1;
                Advance();
                if (At(NsfToken::TTFF_PROJECTED))
                {
                    uiFlags |= 0x100;
                    Advance();
                }
            }
            else if (At(NsfToken::TTFF_PROJECTED))
            {
                uiFlags = 0x100;
                Advance();
            }
            else if (At(NsfToken::TTFF_DISABLE))
            {
                Advance();
            }
            else
            {
                SyntaxError({});
                return;
            }
            // Any value, including DISABLE, marks the transform as used again, which ParseStage
            // had switched off at the start of the block.
            if (kState.pkStage)
                kState.pkStage->bUseTextureTransform = true;
            SetPending(16, uiFlags);
            return;
        }
        default: SyntaxError({}); return;
        }
    }

    void ParseStageTexture()
    {
        Advance();
        if (!Expect(NsfToken::ASSIGN))
            return;
        NsfParseState& kState = S();
        NSBStageDesc* pkStage = kState.pkStage;
        const int32_t iMap = RangeIndex(Token(), NsfToken::NTM_BASE, NsfToken::NTM_BUMP);
        if (iMap >= 0)
        {
            Advance();
            if (pkStage)
                pkStage->uiTextureFlags = (pkStage->uiTextureFlags & 0xF0FFFFFF) | ((static_cast<uint32_t>(iMap) + 2) << 20);
            return;
        }
        // A decal carries its number in the low bits and a mark of its own: decal 3 on empty flags
        // gives 0x01000003.
        if (At(NsfToken::NTM_DECAL))
        {
            Advance();
            int32_t iDecal = 0;
            if (!ExpectInt(NsfToken::N_INT, iDecal))
                return;
            if (pkStage)
                pkStage->uiTextureFlags =
                    (pkStage->uiTextureFlags & 0xF00FFFFF) | static_cast<uint32_t>(iDecal) | 0x1000000;
            return;
        }
        if (!At(NsfToken::L_ANGLEBRACKET))
        {
            SyntaxError({});
            return;
        }
        std::string kName;
        // The name has been checked as syntax at this point. Without a stage or a shader there is
        // nowhere to look it up or store it.
        if (!ParseAttributeName(kName) || pkStage == nullptr || kState.pkShader == nullptr)
            return;
        // Attributes are searched before objects, so an attribute hides an object of the same
        // name. Only the shader's own attributes are considered, not the global ones.
        if (const NSBAttributeEntry* pkAttribute = kState.pkShader->GetAttributeList().Find(kName.c_str()))
        {
            uint32_t uiSlot = 0;
            const char* pcTexture = nullptr;
            // Fails for an attribute that is not a texture, which is reported without being
            // counted. On success the slot goes into the low bits, with a mark that differs from
            // the one for decals.
            if (pkAttribute->GetValue_Texture(uiSlot, pcTexture))
                pkStage->uiTextureFlags = (pkStage->uiTextureFlags & 0xF00FFFFF) | uiSlot | 0x2000000;
            else
                ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    GetValue_Texture at line %d\n    Attribute name = %s\n",
                                           FileName(), Line(), kName.c_str());
            return;
        }
        const NSBObjectList::Object* pkObject = kState.pkShader->GetObjectList().Find(kName.c_str());
        if (pkObject == nullptr)
        {
            ShaderFactory::ReportError(1, true,
                                       "* PARSE ERROR: %s\n    TextureNotFound at line %d\n    Attribute/Object name = %s\n",
                                       FileName(), Line(), kName.c_str());
            return;
        }
        // Only kinds 5 to 8 carry a texture; a light cannot be bound to a stage.
        if (pkObject->uiType < 5 || pkObject->uiType > 8)
        {
            ShaderFactory::ReportError(1, true, "* PARSE ERROR: %s\n    InvalidObjectType at line %d\n    Object name = %s\n",
                                       FileName(), Line(), kName.c_str());
            return;
        }
        // The kind goes into the upper byte and the index into the lower one, so an environment
        // map with index 1 gives 0x0501. Of larger indexes only the low eight bits are kept.
        pkStage->usObjectTextureFlags = static_cast<uint16_t>((pkObject->uiType << 8) | (pkObject->uiIndex & 0xFF));
    }

    void ParseTextureTransform()
    {
        Advance();
        if (!Expect(NsfToken::ASSIGN))
            return;
        NsfParseState& kState = S();
        // The source has to be named: a global transform is looked up by name later, while a
        // constant one is written out here.
        const bool bGlobal = At(NsfToken::TTSRC_GLOBAL);
        if (!bGlobal && !At(NsfToken::TTSRC_CONSTANT))
        {
            SyntaxError({NsfToken::TTSRC_GLOBAL, NsfToken::TTSRC_CONSTANT});
            return;
        }
        Advance();
        // A constant matrix is copied from slot 0 on, so older floats must go first.
        if (!bGlobal)
            kState.kValues.Clear();
        uint32_t uiOption = 0;
        // An optional keyword for the kind of transform, numbered from 1 so that 0 can mean that
        // none was given.
        const int32_t iOption = RangeIndex(Token(), NsfToken::TT_WORLD_PARALLEL, NsfToken::TT_DIFFUSE_CUBE_MAP);
        if (iOption >= 0)
        {
            uiOption = static_cast<uint32_t>(iOption) + 1;
            Advance();
        }
        if (bGlobal)
        {
            std::string kName;
            if (!ExpectText(NsfToken::N_STRING, kName))
                return;
            // Only the name is kept; the matrix itself is not known to the parser.
            if (kState.pkStage)
            {
                kState.pkStage->uiTransformFlags = uiOption | 0x10000000;
                kState.pkStage->kGlobalTransformName = kName;
                kState.pkStage->bUseTextureTransform = true;
            }
            return;
        }
        // The matrix must be complete, with all sixteen floats. The stage is changed only after
        // that, so a list that breaks off leaves it alone.
        if (!ParseFloats(16))
            return;
        if (kState.pkStage)
        {
            kState.pkStage->uiTransformFlags = uiOption | 0x20000000;
            std::memcpy(kState.pkStage->afTextureTransform, kState.kValues.afValues, 16 * sizeof(float));
            kState.pkStage->bUseTextureTransform = true;
        }
    }

    void ParseSamplerEntry()
    {
        NsfParseState& kState = S();
        // Cleared on entry, so a sampler entry that only gives a warning stores nothing.
        kState.bPendingValid = false;
        const NsfToken eEntry = Token();
        // The position in the run from TSAMP_ADDRESSU is also the number of the sampler state. It
        // is used only in the cases whose tokens belong to that run.
        const int32_t iIndex = RangeIndex(eEntry, NsfToken::TSAMP_ADDRESSU, NsfToken::TSAMP_DMAPOFFSET);
        const auto DeprecatedState = [&](const char* pcName) {
            ShaderFactory::ReportError(1, true, "* PARSE WARNING: %s\n    DeprecatedSamplerState (%s)\n    at line %d\n",
                                       FileName(), pcName, Line());
        };
        switch (eEntry)
        {
        case NsfToken::TSAMP_ADDRESSU:
        case NsfToken::TSAMP_ADDRESSV:
        case NsfToken::TSAMP_ADDRESSW:
        case NsfToken::TSAMP_MAGFILTER:
        case NsfToken::TSAMP_MINFILTER:
        case NsfToken::TSAMP_MIPFILTER:
        {
            // The three address states come first in the run, so positions 0 to 2 take address
            // words and the others take filter words.
            const bool bAddress = iIndex <= 2;
            const std::string kEntryName = NsfTokenName(eEntry);
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // Stays at the marker when an old word is read that has no number any more, which the
            // test below turns into a warning.
            uint32_t uiValue = kNoValue;
            if (At(NsfToken::USEMAPVALUE))
                kState.bUseMapValue = true;
            else if (bAddress)
            {
                const int32_t iAddress = RangeIndex(Token(), NsfToken::TADDR_WRAP, NsfToken::TADDR_MIRRORONCE);
                if (iAddress >= 0)
                    uiValue = static_cast<uint32_t>(iAddress);
                else if (!At(NsfToken::TADDR_CLAMPTOEDGE_DEPRECATED))
                {
                    SyntaxError({});
                    return;
                }
            }
            else
            {
                const int32_t iFilter = RangeIndex(Token(), NsfToken::TEXF_NONE, NsfToken::TEXF_PYRAMIDALQUAD);
                // The run covers most filters; the Gaussian one stands outside it and has its
                // number given directly. Four older words are accepted as syntax but leave the
                // marker in place.
                if (iFilter >= 0)
                    uiValue = static_cast<uint32_t>(iFilter);
                else if (At(NsfToken::TEXF_GAUSSIANQUAD))
                    uiValue = 5;
                else if (!At(NsfToken::TEXF_QUINCUNX_DEPRECATED) && !At(NsfToken::TEXF_FLATCUBIC_DEPRECATED) &&
                         !At(NsfToken::TEXF_GAUSSIANCUBIC_DEPRECATED) && !At(NsfToken::TEXF_MAX_DEPRECATED))
                {
                    SyntaxError({});
                    return;
                }
            }
            Advance();
            // Taking the value from the map is not possible for the third address. The entry is
            // reported and dropped; since the message is not counted, the parse can still succeed.
            if (eEntry == NsfToken::TSAMP_ADDRESSW && kState.bUseMapValue)
            {
                ShaderFactory::ReportError(1, false,
                                           "* PARSE ERROR: %s\n    UseMapValue not allowed for TSAMP_ADDRESSW SamplerState\n"
                                           "    at line %d\n",
                                           FileName(), Line());
                kState.bUseMapValue = false;
                return;
            }
            // An old word gives a warning, and the state keeps whatever it had.
            if (!kState.bUseMapValue && uiValue == kNoValue)
            {
                ShaderFactory::ReportError(1, true, "* PARSE WARNING: %s\n    Deprecated value for %s SamplerState\n    at line %d\n",
                                           FileName(), kEntryName.c_str(), Line());
                return;
            }
            // With USEMAPVALUE the number passed here is still the marker; ParseStage sets the map
            // flag next to it, and that flag is what counts.
            SetPending(static_cast<uint32_t>(iIndex), uiValue);
            return;
        }
        case NsfToken::TSAMP_BORDERCOLOR:
        case NsfToken::TSAMP_MIPMAPLODBIAS:
        case NsfToken::TSAMP_MAXMIPLEVEL:
        case NsfToken::TSAMP_MAXANISOTROPY:
        case NsfToken::TSAMP_SRGBTEXTURE:
        case NsfToken::TSAMP_ELEMENTINDEX:
        case NsfToken::TSAMP_DMAPOFFSET:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // Accepted as syntax, but nothing is stored for an attribute.
            if (At(NsfToken::L_ANGLEBRACKET))
            {
                std::string kName;
                ParseAttributeName(kName);
                return;
            }
            int32_t iValue = 0;
            // The border colour must be written in hex and the other states as plain integers; the
            // wrong form is a syntax error.
            if (!ExpectInt(eEntry == NsfToken::TSAMP_BORDERCOLOR ? NsfToken::N_HEX : NsfToken::N_INT, iValue))
                return;
            SetPending(static_cast<uint32_t>(iIndex), static_cast<uint32_t>(iValue));
            return;
        }
        // This state and the next three are no longer supported. Their values are still checked
        // and consumed, so older texts parse, and each gives a warning and stores nothing.
        case NsfToken::TSAMP_ALPHAKILL_DEPRECATED:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            if (At(NsfToken::L_ANGLEBRACKET))
            {
                std::string kName;
                if (!ParseAttributeName(kName))
                    return;
            }
            else if (At(NsfToken::TAK_DISABLE_DEPRECATED) || At(NsfToken::TAK_ENABLE_DEPRECATED))
                Advance();
            else
            {
                SyntaxError({});
                return;
            }
            DeprecatedState("TSAMP_ALPHAKILL");
            return;
        }
        case NsfToken::TSAMP_COLORKEYOP_DEPRECATED:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            // Only membership in the run is tested; the position itself is not needed.
            if (RangeIndex(Token(), NsfToken::TCKOP_DISABLE_DEPRECATED, NsfToken::TCKOP_KILL_DEPRECATED) < 0)
            {
                SyntaxError({});
                return;
            }
            Advance();
            DeprecatedState("TSAMP_COLORKEYOP");
            return;
        }
        case NsfToken::TSAMP_COLORSIGN_DEPRECATED:
        {
            Advance();
            std::string kText;
            if (!Expect(NsfToken::ASSIGN) || !ExpectText(NsfToken::N_STRING, kText))
                return;
            DeprecatedState("TSAMP_COLORSIGN");
            return;
        }
        // The colour key takes a hex number or an attribute name in angle brackets, like the
        // border colour.
        case NsfToken::TSAMP_COLORKEYCOLOR_DEPRECATED:
        {
            Advance();
            if (!Expect(NsfToken::ASSIGN))
                return;
            if (At(NsfToken::L_ANGLEBRACKET))
            {
                std::string kName;
                if (!ParseAttributeName(kName))
                    return;
            }
            else
            {
                int32_t iValue = 0;
                if (!ExpectInt(NsfToken::N_HEX, iValue))
                    return;
            }
            DeprecatedState("TSAMP_COLORKEYCOLOR");
            return;
        }
        default: SyntaxError({}); return;
        }
    }

    NsfScanner& m_kScanner;
    // Meaningful only while m_bConsumed is false; before the first look it is just a start value.
    NsfToken m_eTokenRead = NsfToken::End;
    NsfTokenValue m_kValueRead;
    // True at the start, so the first look at a token reads one. The constructor itself does not
    // touch the scanner.
    bool m_bConsumed = true;
    // Once set it stays set for the life of the parser, so one parser can serve only one run.
    bool m_bFailed = false;
    // Raised by Enter and lowered by Leave, one level for each open platform block.
    uint32_t m_uiDepth = 0;
};
} // namespace

// Defined here because NSBShader is a complete type in this file, which the smart pointer to it
// needs.
NsfShaderEntry::NsfShaderEntry() = default;
NsfShaderEntry::~NsfShaderEntry() = default;
// A copy takes over the smart pointer, so both entries refer to the same shader and a change
// through one is seen through the other.
NsfShaderEntry::NsfShaderEntry(const NsfShaderEntry&) = default;
NsfShaderEntry& NsfShaderEntry::operator=(const NsfShaderEntry&) = default;

// Creates the shader on the first call and returns the same one afterwards. The entry keeps it
// alive, so the plain pointer is good only as long as some reference to the shader remains.
NSBShader* NsfShaderEntry::GetShader()
{
    if (!m_spShader)
        m_spShader = new NSBShader;
    return m_spShader.get();
}

// Gives out the list itself, not a copy. The next parse empties it, so a caller that needs the
// shaders for longer must keep its own entries.
std::vector<NsfShaderEntry>& GetNsfShaderList() { return ShaderList(); }

void ClearNsfShaderList()
{
    ShaderList().clear();
    // The shader this pointed to may have gone with the list, and messages or actions must not
    // find it again.
    State().pkShader = nullptr;
}

// Compares without regard to case. An unknown or missing name gives 0, which adds nothing to a
// mask.
uint32_t NsfPlatformFromName(const char* pcName)
{
    if (pcName == nullptr)
        return 0;
    if (CompareNoCase(pcName, "DX9") == 0)
        return NSBHardwareRequirements::kPlatformDX9;
    if (CompareNoCase(pcName, "XENON") == 0)
        return NSBHardwareRequirements::kPlatformXenon;
    return 0;
}

// Raises the error count that ParseNsfText returns and writes the message to the console, the
// debugger and the shader factory. The token and line are those the scanner stands on, which may
// be further on than the last token the parser consumed.
void NsfReportError(const char* pcMessage)
{
    NsfParseState& kState = State();
    ++kState.uiErrors;
    const char* pcToken = g_pkInput ? g_pkInput->kScanner.GetTokenText().c_str() : "";
    char acText[1024];
    // Longer messages are cut to the buffer, including the final zero.
    std::snprintf(acText, sizeof(acText), "* ERROR: Invalid identifier '%s' at line %d (%s)\n", pcToken,
                  ScannerLine(), pcMessage ? pcMessage : "");
    std::fputs(acText, stdout);
    os::OutputDebugStringA(acText);
    ShaderFactory::ReportError(1, false, "* ERROR: %s\nInvalid identifier '%s' at line %d (%s)\n", FileName(), pcToken,
                               ScannerLine(), pcMessage ? pcMessage : "");
}

// Parses one text into the shader list and returns the number of counted errors, so 0 means
// success even if warnings were given. Shaders begun before an error remain in the list.
int ParseNsfText(const char* pcName, const char* pcBytes, size_t uiSize)
{
    // The list belongs to one text at a time, so the result of the parse before is lost here.
    ClearNsfShaderList();
    NsfInput kInput;
    kInput.kName = pcName ? pcName : "";
    kInput.kScanner.SetInput(pcBytes, uiSize);
    // From here on messages can name the file and the line. The pointer is to a local and has to
    // be cleared before this function returns.
    g_pkInput = &kInput;
    NsfParseState& kState = State();
    // The state outlives a parse, so the count has to start again for each text.
    kState.uiErrors = 0;
    // A file that failed inside a platform block of a constant map leaves no block open for the next.
    kState.bInPlatformBlock = false;
    {
        // A new parser for each text, since its failure flag and depth are never reset.
        NsfParser kParser(kInput.kScanner);
        kParser.Run();
    }
    const int iErrors = static_cast<int>(kState.uiErrors);
    if (iErrors != 0)
    {
        std::printf("*FAILURE! %d errors found.\n", iErrors);
        ShaderFactory::ReportError(1, false, "* PARSE ERROR: %s\n    FAILED - %d errors found\n", kInput.kName.c_str(),
                                   iErrors);
    }
    // Nothing of the parse may point into the shaders once the list is emptied.
    kState.pkAttributes = nullptr;
    // After a syntax error the parser leaves its blocks open, so these can still be set at this
    // point.
    kState.pkObjects = nullptr;
    kState.pkPackingDef = nullptr;
    kState.pkImplementation = nullptr;
    kState.pkRequirements = nullptr;
    kState.pkRenderStates = nullptr;
    kState.pkConstantMap = nullptr;
    kState.pkPass = nullptr;
    kState.pkStage = nullptr;
    kState.pkShader = nullptr;
    // Drops the reference to the set that an unfinished user data block left behind.
    kState.spUserSet = nullptr;
    kState.pkUserBlock = nullptr;
    g_pkInput = nullptr;
    return iErrors;
}

// Reads a file and parses it. -1 means that there was no path or the file could not be read within
// the limit; every other result is the error count of the parse.
int ParseNsfFile(const char* pcPath)
{
    if (pcPath == nullptr)
        return -1;
    // Done before reading, so a file that cannot be read leaves an empty list and not the shaders
    // of the file before. A null path returns earlier and leaves the list as it is.
    ClearNsfShaderList();
    // Text shader files are small; a larger file is refused rather than read.
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kNsfFileLimit);
    if (!kBytes)
        return -1;
    // The bytes stay alive until the call returns, which is as long as the scanner needs them.
    return ParseNsfText(pcPath, reinterpret_cast<const char*>(kBytes->data()), kBytes->size());
}

// Nothing to do in either function: the scanner is part of the input that ParseNsfText creates for
// each text, so no state of it remains between parses.
void NsfScannerRestart() {}
void NsfScannerRelease() {}
