/*
 * Turns the text of an effect into parameters, techniques and passes, compiles the shaders of each
 * pass at creation, and later sends a pass to the device or to a state manager. The create
 * functions all end in Create, which lets Effect::Build parse, blank and compile. Setters change
 * only the effect's stored values; BeginPass and CommitChanges pack them into registers and send
 * them. Drawing needs SetTechnique, Begin, BeginPass, EndPass and End in that order, with
 * CommitChanges after values change inside a pass. Handles are addresses of records the effect
 * owns, so those records must not move.
 */
#include "platform/gfx/shaders/D3DXEffect.h"

#include "platform/gfx/d3d/D3DShaderBase.h"
#include "platform/gfx/shaders/EffectFileSyntax.h"
#include "platform/gfx/shaders/HlslCompiler.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace d3d9
{
namespace d3dx_effect
{
// Compares lengths first, so a prefix does not match. The casts matter because tolower is
// undefined for negative values, which a plain char may hold.
bool EqualNoCase(const std::string& kA, const char* pcB)
{
    const size_t uiLength = std::strlen(pcB);
    if (kA.size() != uiLength)
        return false;
    for (size_t i = 0; i < uiLength; ++i)
        if (std::tolower(static_cast<unsigned char>(kA[i])) != std::tolower(static_cast<unsigned char>(pcB[i])))
            return false;
    return true;
}

// One parameter or annotation: its shape, its values (rows x columns per element, row-major) and,
// for objects, its text, texture or sampler states.
struct Value
{
    std::string kName;
    std::string kSemantic;
    D3DXPARAMETER_CLASS eClass = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE eType = D3DXPT_FLOAT;
    uint32_t uiRows = 1;
    uint32_t uiColumns = 1;
    // 0 means the parameter is not an array, which the descriptions report as such; ElementCount
    // turns it into 1 for size calculations.
    uint32_t uiElements = 0;
    std::vector<float> kValues; // numbers; bools and ints as their numeric values
    std::string kString;
    // Set on texture parameters. A sampler does not hold its texture; it names a texture parameter
    // in its states.
    D3DRef<IDirect3DBaseTexture9> kTexture;
    // State name and value as written in the file; the value is turned into a number when the
    // sampler is sent.
    std::vector<std::pair<std::string, std::string>> kSamplerStates;
    // Held by pointer because the address of each annotation serves as its handle and has to
    // outlast growth of the vector.
    std::vector<std::unique_ptr<Value>> kAnnotations;

    uint32_t ElementFloats() const { return uiRows * uiColumns; }
    uint32_t ElementCount() const { return uiElements == 0 ? 1 : uiElements; }
    bool IsNumeric() const
    {
        return eType == D3DXPT_FLOAT || eType == D3DXPT_INT || eType == D3DXPT_BOOL;
    }
};

// One compiled shader of a pass. Empty code means that the pass assigns no shader of that kind.
struct PassProgram
{
    std::vector<uint32_t> kCode;
    std::vector<D3DXConstantRecord> kConstants;
    // The words of the entry function and of every function it calls (what it can read).
    std::unordered_set<std::string> kWords;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The top-level functions of HLSL text (comments blanked first): name -> body text.
std::vector<std::pair<std::string, std::string>> FunctionBodies(const std::string& kText)
{
    std::string kClean = kText;
    // Blanks with spaces in place of removing, so the length stays the same. Braces and
    // parentheses inside a comment would otherwise upset the scan that follows.
    for (size_t i = 0; i + 1 < kClean.size(); ++i)
    {
        if (kClean[i] == '/' && kClean[i + 1] == '/')
            while (i < kClean.size() && kClean[i] != '\n')
                kClean[i++] = ' ';
        else if (kClean[i] == '/' && kClean[i + 1] == '*')
        {
            const size_t uiEnd = kClean.find("*/", i + 2);
            const size_t uiStop = uiEnd == std::string::npos ? kClean.size() : uiEnd + 2;
            for (; i < uiStop; ++i)
                kClean[i] = ' ';
        }
    }
    std::vector<std::pair<std::string, std::string>> kBodies;
    int iDepth = 0;
    // Holds the first '(' of the current top-level statement, because that is the one behind the
    // function's name; a later one, as in a register annotation, must not replace it.
    size_t uiLastParen = std::string::npos;
    size_t uiStatementStart = 0;
    for (size_t i = 0; i < kClean.size(); ++i)
    {
        const char c = kClean[i];
        if (iDepth == 0 && c == ';')
            uiStatementStart = i + 1, uiLastParen = std::string::npos;
        else if (iDepth == 0 && c == '(' && uiLastParen == std::string::npos)
            uiLastParen = i;
        else if (c == '{')
        {
            // A top-level block is a function body if its statement had a '('. A struct or an
            // initialiser list has none and merely raises the depth until its close.
            if (iDepth == 0 && uiLastParen != std::string::npos)
            {
                // The name before the parameter list.
                size_t uiNameEnd = uiLastParen;
                // Steps back from the '(' over spaces and then over the word: "float4 Main ("
                // gives "Main". The statement's start is the lower limit of both loops.
                while (uiNameEnd > uiStatementStart && std::isspace(static_cast<unsigned char>(kClean[uiNameEnd - 1])))
                    --uiNameEnd;
                size_t uiNameStart = uiNameEnd;
                while (uiNameStart > uiStatementStart && IsWordChar(kClean[uiNameStart - 1]))
                    --uiNameStart;
                // Finds the matching close brace. The stored body begins with its '{' and stops
                // before the last '}'; if the text ends first, it reaches to the end.
                int iBody = 0;
                size_t j = i;
                for (; j < kClean.size(); ++j)
                    if (kClean[j] == '{')
                        ++iBody;
                    else if (kClean[j] == '}' && --iBody == 0)
                        break;
                kBodies.emplace_back(kClean.substr(uiNameStart, uiNameEnd - uiNameStart), kClean.substr(i, j - i));
                // Continues behind the body, so its braces never enter iDepth and its statements
                // are not taken for top-level ones.
                i = j;
                uiStatementStart = j + 1;
                uiLastParen = std::string::npos;
                continue;
            }
            ++iDepth;
        }
        else if (c == '}')
        {
            // A surplus '}' would push the depth below 0 and hide all that follows, so it is set
            // back to 0.
            if (--iDepth <= 0)
            {
                iDepth = 0;
                uiStatementStart = i + 1;
                uiLastParen = std::string::npos;
            }
        }
    }
    return kBodies;
}

// The words the entry can reach: its body's and those of the functions it names, transitively.
std::unordered_set<std::string> ReachableWords(const std::vector<std::pair<std::string, std::string>>& kBodies,
                                               const std::string& kEntry)
{
    // Works off a list of names to look up. Each new word of a body is put on it, and a word that
    // is no function's name simply matches no body. If Main names Light and Light names kSun, the
    // result holds both. Locals and type names are in it too, so the set is larger than what the
    // shader reads.
    std::unordered_set<std::string> kWords;
    std::vector<std::string> kPending{kEntry};
    std::unordered_set<std::string> kVisited;
    while (!kPending.empty())
    {
        const std::string kName = kPending.back();
        kPending.pop_back();
        // Each name is expanded once, which also ends the loop for functions that name themselves
        // or each other.
        if (!kVisited.insert(kName).second)
            continue;
        // All bodies of the name are read, so each overload of a function adds its words.
        for (const auto& kBody : kBodies)
        {
            if (kBody.first != kName)
                continue;
            const std::string& kText = kBody.second;
            for (size_t i = 0; i < kText.size();)
            {
                if (!IsWordChar(kText[i]))
                {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < kText.size() && IsWordChar(kText[j]))
                    ++j;
                const std::string kWord = kText.substr(i, j - i);
                if (kWords.insert(kWord).second)
                    kPending.push_back(kWord);
                i = j;
            }
        }
    }
    return kWords;
}

// One pass with its states in file order. The compiled code stays for the life of the effect,
// while the two shader objects are created from it when needed and may be dropped and made again.
struct Pass
{
    std::string kName;
    std::vector<std::unique_ptr<Value>> kAnnotations;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> kStates;
    PassProgram kVertex;
    PassProgram kPixel;
    D3DRef<IDirect3DVertexShader9> kVertexShader;
    D3DRef<IDirect3DPixelShader9> kPixelShader;
};

struct Technique
{
    std::string kName;
    std::vector<std::unique_ptr<Value>> kAnnotations;
    // Passes are held by pointer, since their addresses are their handles and m_pkPass refers to
    // one.
    std::vector<std::unique_ptr<Pass>> kPasses;
};

// The shape of a type word: "float" 1 x 1, "float3" 1 x 3, "float4x4" 4 x 4.
void ShapeOfWord(const std::string& kWord, Value& rkValue)
{
    // Cuts the word at its first digit from 1 to 4: "float4x3" gives base "float" and rest "4x3",
    // so 4 rows and 3 columns; "float3" gives 3 columns. A rest of another form leaves the shape
    // at 1 x 1.
    std::string kBase = kWord;
    uint32_t uiRows = 1, uiColumns = 1;
    const size_t uiDigit = kWord.find_first_of("1234");
    if (uiDigit != std::string::npos)
    {
        kBase = kWord.substr(0, uiDigit);
        const std::string kRest = kWord.substr(uiDigit);
        if (kRest.size() == 1)
            uiColumns = static_cast<uint32_t>(kRest[0] - '0');
        else if (kRest.size() == 3 && kRest[1] == 'x')
        {
            uiRows = static_cast<uint32_t>(kRest[0] - '0');
            uiColumns = static_cast<uint32_t>(kRest[2] - '0');
        }
    }
    rkValue.uiRows = uiRows;
    rkValue.uiColumns = uiColumns;
    // Base words other than bool, int and string count as float.
    rkValue.eType = EqualNoCase(kBase, "bool") ? D3DXPT_BOOL
                    : EqualNoCase(kBase, "int") ? D3DXPT_INT
                    : EqualNoCase(kBase, "string") ? D3DXPT_STRING
                                                  : D3DXPT_FLOAT;
    // Rows decide first: "float4x4" is a matrix, "float1x4" a vector like "float4". A string
    // becomes an object below whatever its shape.
    rkValue.eClass = uiRows > 1 ? D3DXPC_MATRIX_COLUMNS : uiColumns > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR;
    if (rkValue.eType == D3DXPT_STRING)
        rkValue.eClass = D3DXPC_OBJECT;
}

// Builds an annotation's record. Missing numbers stay 0 and surplus ones are dropped, so kValues
// matches the shape: a float4 given 2 numbers holds those and two zeros.
std::unique_ptr<Value> MakeAnnotation(const EffectAnnotationSyntax& kSyntax)
{
    auto spValue = std::make_unique<Value>();
    spValue->kName = kSyntax.kName;
    ShapeOfWord(kSyntax.kType, *spValue);
    spValue->kString = kSyntax.kString;
    spValue->kValues.assign(spValue->ElementFloats(), 0.0f);
    for (size_t i = 0; i < spValue->kValues.size() && i < kSyntax.kNumbers.size(); ++i)
        spValue->kValues[i] = kSyntax.kNumbers[i];
    return spValue;
}

// Builds a parameter's record from its declaration, together with its annotations. The shape from
// the syntax holds for numbers; other types are set to a 1 x 1 object.
std::unique_ptr<Value> MakeParameter(const EffectParameterSyntax& kSyntax)
{
    auto spValue = std::make_unique<Value>();
    spValue->kName = kSyntax.kName;
    spValue->kSemantic = kSyntax.kSemantic;
    spValue->uiRows = kSyntax.uiRows;
    spValue->uiColumns = kSyntax.uiColumns;
    spValue->uiElements = kSyntax.uiElements;
    const std::string& kType = kSyntax.kType;
    spValue->eClass = kSyntax.bMatrix     ? (kSyntax.bRowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS)
                      : kSyntax.uiColumns > 1 ? D3DXPC_VECTOR
                                              : D3DXPC_SCALAR;
    // Half and double share the float type, and the three integer types share the int type; the
    // values are stored as floats either way.
    if (EqualNoCase(kType, "float") || EqualNoCase(kType, "half") || EqualNoCase(kType, "double"))
        spValue->eType = D3DXPT_FLOAT;
    else if (EqualNoCase(kType, "bool"))
        spValue->eType = D3DXPT_BOOL;
    else if (EqualNoCase(kType, "int") || EqualNoCase(kType, "dword") || EqualNoCase(kType, "uint"))
        spValue->eType = D3DXPT_INT;
    else
    {
        // Replaces the class chosen above, which fits only numeric types. A type word not listed
        // here ends as D3DXPT_VOID and does not stop the effect from loading.
        spValue->eClass = D3DXPC_OBJECT;
        spValue->uiRows = spValue->uiColumns = 1;
        if (EqualNoCase(kType, "string"))
            spValue->eType = D3DXPT_STRING;
        else if (EqualNoCase(kType, "texture"))
            spValue->eType = D3DXPT_TEXTURE;
        else if (EqualNoCase(kType, "texture1D"))
            spValue->eType = D3DXPT_TEXTURE1D;
        else if (EqualNoCase(kType, "texture2D"))
            spValue->eType = D3DXPT_TEXTURE2D;
        else if (EqualNoCase(kType, "texture3D"))
            spValue->eType = D3DXPT_TEXTURE3D;
        else if (EqualNoCase(kType, "textureCUBE"))
            spValue->eType = D3DXPT_TEXTURECUBE;
        else if (EqualNoCase(kType, "sampler1D"))
            spValue->eType = D3DXPT_SAMPLER1D;
        else if (EqualNoCase(kType, "sampler2D"))
            spValue->eType = D3DXPT_SAMPLER2D;
        else if (EqualNoCase(kType, "sampler3D"))
            spValue->eType = D3DXPT_SAMPLER3D;
        else if (EqualNoCase(kType, "samplerCUBE"))
            spValue->eType = D3DXPT_SAMPLERCUBE;
        else if (EqualNoCase(kType, "sampler"))
            spValue->eType = D3DXPT_SAMPLER;
        else
            spValue->eType = D3DXPT_VOID;
    }
    // Only numeric parameters get storage; the value setters and getters test IsNumeric before
    // they touch kValues. A float4 array of 2 gets 4 * 2 = 8 floats, filled from the initialiser
    // in order, the rest 0.
    if (spValue->IsNumeric())
    {
        spValue->kValues.assign(static_cast<size_t>(spValue->ElementFloats()) * spValue->ElementCount(), 0.0f);
        for (size_t i = 0; i < spValue->kValues.size() && i < kSyntax.kValues.size(); ++i)
            spValue->kValues[i] = kSyntax.kValues[i];
    }
    spValue->kString = kSyntax.kString;
    spValue->kSamplerStates = kSyntax.kSamplerStates;
    for (const EffectAnnotationSyntax& kAnnotation : kSyntax.kAnnotations)
        spValue->kAnnotations.push_back(MakeAnnotation(kAnnotation));
    return spValue;
}

// The render states a pass may assign, by name, and the value names they take.
struct StateName
{
    const char* pcName;
    D3DRENDERSTATETYPE eState;
};
// A state whose name is not in this list makes Build fail, so a new one has to be added here
// before effect files can use it.
const StateName kaStates[] = {
    {"ZEnable", D3DRS_ZENABLE},
    {"FillMode", static_cast<D3DRENDERSTATETYPE>(8)},
    {"ZWriteEnable", static_cast<D3DRENDERSTATETYPE>(14)},
    {"AlphaTestEnable", static_cast<D3DRENDERSTATETYPE>(15)},
    {"SrcBlend", D3DRS_SRCBLEND},
    {"DestBlend", static_cast<D3DRENDERSTATETYPE>(20)},
    {"CullMode", D3DRS_CULLMODE},
    {"ZFunc", static_cast<D3DRENDERSTATETYPE>(23)},
    {"AlphaRef", static_cast<D3DRENDERSTATETYPE>(24)},
    {"AlphaFunc", static_cast<D3DRENDERSTATETYPE>(25)},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE},
    {"FogEnable", static_cast<D3DRENDERSTATETYPE>(28)},
    {"Lighting", D3DRS_LIGHTING},
};
struct ValueName
{
    const char* pcName;
    DWORD uiValue;
};
// One list serves render states and sampler states. The numbers belong to different enumerations,
// so several names share one: One, CW, Less, Linear and Mirror all give 2.
const ValueName kaValues[] = {
    {"true", 1},         {"false", 0},       {"Zero", 1},          {"One", 2},           {"SrcColor", 3},
    {"InvSrcColor", 4},  {"SrcAlpha", 5},    {"InvSrcAlpha", 6},   {"DestAlpha", 7},     {"InvDestAlpha", 8},
    {"DestColor", 9},    {"InvDestColor", 10}, {"None", 1},        {"CW", 2},            {"CCW", 3},
    {"Never", 1},        {"Less", 2},        {"Equal", 3},         {"LessEqual", 4},     {"Greater", 5},
    {"NotEqual", 6},     {"GreaterEqual", 7}, {"Always", 8},       {"Point", 1},         {"Wireframe", 2},
    {"Solid", 3},        {"Linear", 2},      {"Wrap", 1},          {"Mirror", 2},        {"Clamp", 3},
    {"Border", 4},       {"Anisotropic", 3},
};

// Tries the names first, then the whole text as a number. Base 0 accepts the prefixes of C: "16"
// and "0x10" both give 16, and "010" gives 8.
bool ValueFromText(const std::string& kText, DWORD& ruiValue)
{
    for (const ValueName& kName : kaValues)
        if (EqualNoCase(kText, kName.pcName))
        {
            ruiValue = kName.uiValue;
            return true;
        }
    // strtoul would stop at once on an empty text with pcEnd on the closing zero, which looks just
    // like a complete number.
    if (kText.empty())
        return false;
    char* pcEnd = nullptr;
    const unsigned long ulValue = std::strtoul(kText.c_str(), &pcEnd, 0);
    // All of the text must have been used, so "12abc" is refused and not read as 12.
    if (pcEnd == nullptr || *pcEnd != '\0')
        return false;
    ruiValue = static_cast<DWORD>(ulValue);
    return true;
}

// Blanks [uiFrom, uiStop) but its line breaks.
void BlankSpan(std::string& rkText, size_t uiFrom, size_t uiStop)
{
    // Line breaks and length stay as they were, so the line numbers in compiler messages still fit
    // the effect file and positions found earlier remain valid.
    for (size_t k = uiFrom; k < uiStop && k < rkText.size(); ++k)
        if (rkText[k] != '\n')
            rkText[k] = ' ';
}

// The end (one past) of the first `cStop` at the start's nesting level, stepping over strings
// and the pairs `cOpen`/`cClose`; the text's end when there is none.
size_t EndOfSpan(const std::string& kText, size_t uiFrom, char cOpen, char cClose, char cStop)
{
    int iNest = 0;
    for (size_t j = uiFrom; j < kText.size(); ++j)
    {
        const char c = kText[j];
        // Steps over a quoted string; a backslash takes the next character with it, so an escaped
        // quote does not end the string.
        if (c == '"')
        {
            ++j;
            while (j < kText.size() && kText[j] != '"')
                j += kText[j] == '\\' ? 2 : 1;
            continue;
        }
        // The close is tested before the stop because both may be '}', as for a sampler block. A
        // caller starting behind the first '{' has level 0: an inner pair goes to 1 and back, and
        // the next '}' is then the stop.
        if (c == cOpen)
            ++iNest;
        else if (c == cClose && iNest > 0)
            --iNest;
        else if (c == cStop && iNest == 0)
            return j + 1;
    }
    return kText.size();
}

// The text with every technique block blanked (line breaks kept), so that what remains is the
// HLSL the compiler reads; comments and strings are stepped over. The effect's own objects that
// the compiler does not read go too: texture declarations (with their annotations) and the
// sampler_state initialisers of samplers (the effect binds their textures and states itself).
std::string BlankTechniques(const std::string& kText)
{
    std::string kOut = kText;
    const size_t uiSize = kOut.size();
    // Only words at depth 0 are examined, so a local variable called "texture" within a function
    // body is left alone.
    int iDepth = 0;
    size_t i = 0;
    auto IsWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < uiSize)
    {
        const char c = kOut[i];
        // Comments stay in the text, as the compiler accepts them; they are merely skipped so that
        // a brace or keyword in them has no effect.
        if (c == '/' && i + 1 < uiSize && kOut[i + 1] == '/')
        {
            while (i < uiSize && kOut[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < uiSize && kOut[i + 1] == '*')
        {
            const size_t uiEnd = kOut.find("*/", i + 2);
            i = uiEnd == std::string::npos ? uiSize : uiEnd + 2;
            continue;
        }
        if (c == '"')
        {
            ++i;
            while (i < uiSize && kOut[i] != '"')
                i += kOut[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c == '{')
            ++iDepth;
        else if (c == '}')
            --iDepth;
        // Takes a whole word at once, so "texture" is not found at the front of a longer name such
        // as "textureScale".
        if (iDepth == 0 && IsWord(c) && (i == 0 || !IsWord(kOut[i - 1])))
        {
            size_t uiWordEnd = i;
            while (uiWordEnd < uiSize && IsWord(kOut[uiWordEnd]))
                ++uiWordEnd;
            const std::string kWord = kOut.substr(i, uiWordEnd - i);
            if (EqualNoCase(kWord, "texture") || EqualNoCase(kWord, "texture1D") || EqualNoCase(kWord, "texture2D") ||
                EqualNoCase(kWord, "texture3D") || EqualNoCase(kWord, "textureCUBE"))
            {
                // "texture Name < annotations > ;": up to the ';' outside the annotations.
                const size_t uiStop = EndOfSpan(kOut, uiWordEnd, '<', '>', ';');
                BlankSpan(kOut, i, uiStop);
                i = uiStop;
                continue;
            }
            if (kWord == "sampler_state")
            {
                // "= sampler_state { ... }": the '=' before it through the block's close.
                size_t uiFrom = i;
                // Removes the '=' as well: "sampler S = sampler_state { ... };" keeps "sampler S"
                // and the final ';', a plain declaration.
                while (uiFrom > 0 && std::isspace(static_cast<unsigned char>(kOut[uiFrom - 1])))
                    --uiFrom;
                if (uiFrom > 0 && kOut[uiFrom - 1] == '=')
                    --uiFrom;
                // EndOfSpan starts behind the brace and so finds its partner. Without any '{' just
                // the keyword and the '=' are blanked.
                const size_t uiOpen = kOut.find('{', uiWordEnd);
                const size_t uiStop = uiOpen == std::string::npos ? uiWordEnd : EndOfSpan(kOut, uiOpen + 1, '{', '}', '}');
                BlankSpan(kOut, uiFrom, uiStop);
                // Goes on behind the closed block, so its braces are not counted and iDepth
                // remains 0.
                i = uiStop;
                continue;
            }
            if (kWord == "technique" || kWord == "technique9" || kWord == "Technique")
            {
                // Up to the matching close brace of the block (the reader already checked it).
                size_t j = uiWordEnd;
                int iBlock = 0;
                // Set by the first '{', so the search cannot end in the technique's name or
                // annotations.
                bool bOpened = false;
                for (; j < uiSize; ++j)
                {
                    // A brace inside a quoted annotation must not count towards the block.
                    if (kOut[j] == '"')
                    {
                        ++j;
                        while (j < uiSize && kOut[j] != '"')
                            ++j;
                        continue;
                    }
                    if (kOut[j] == '{')
                    {
                        ++iBlock;
                        bOpened = true;
                    }
                    else if (kOut[j] == '}' && --iBlock == 0 && bOpened)
                        break;
                }
                // j stands on the closing brace, which is blanked too; for an unclosed block j is
                // already the text's size, and the minimum keeps the end within it.
                const size_t uiStop = std::min(j + 1, uiSize);
                for (size_t k = i; k < uiStop; ++k)
                    if (kOut[k] != '\n')
                        kOut[k] = ' ';
                i = uiStop;
                continue;
            }
            i = uiWordEnd;
            continue;
        }
        ++i;
    }
    return kOut;
}

// The effect and the effect compiler in one class: without a device, description and value calls
// work, while Begin, ValidateTechnique and shader creation fail. It is reference-counted and
// starts with the creator's reference.
class Effect final : public ID3DXEffect
{
public:
    explicit Effect(IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }
    // Lets go of the state manager first. Left to member order, it would go after the techniques
    // and parameters, and so after their shaders and textures.
    ~Effect() override { m_kManager.Reset(); }

    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override
    {
        const uint32_t uiRefs = --m_uiRefs;
        if (uiRefs == 0)
            delete this;
        return uiRefs;
    }

    // Builds the records from the syntax and compiles every pass; false with the errors.
    bool Build(const std::string& kText, const char* pcSourceName, std::string& rstrErrors)
    {
        // A zero byte would cut the text the compiler sees in the middle of a declaration (the
        // front end ends the process on some cut texts): refused with its line.
        const size_t uiZero = kText.find('\0');
        if (uiZero != std::string::npos)
        {
            const size_t uiLine = 1 + static_cast<size_t>(std::count(kText.begin(), kText.begin() + uiZero, '\n'));
            rstrErrors += std::string(pcSourceName) + "(" + std::to_string(uiLine) + "): error: the text holds a zero byte\n";
            return false;
        }
        EffectFileSyntax kSyntax;
        // The parser gets the full text, the compiler the blanked one further down. On any failure
        // the records made so far stay in the object, and Create releases it whole.
        if (!ParseEffectSyntax(kText.data(), kText.size(), pcSourceName, kSyntax, rstrErrors))
            return false;
        for (const EffectParameterSyntax& kParameter : kSyntax.kParameters)
        {
            m_kParameters.push_back(MakeParameter(kParameter));
            // Enters the parameter and its annotations in the handle set. An address missing from
            // it would later be read as a name.
            Register(*m_kParameters.back());
        }
        // The blanked text and the function bodies are needed by CompileProgram, so both have to
        // exist before the first pass is compiled.
        const std::string kSource = BlankTechniques(kText);
        m_kBodies = FunctionBodies(kSource);
        for (const EffectTechniqueSyntax& kTechniqueSyntax : kSyntax.kTechniques)
        {
            auto spTechnique = std::make_unique<Technique>();
            spTechnique->kName = kTechniqueSyntax.kName;
            for (const EffectAnnotationSyntax& kAnnotation : kTechniqueSyntax.kAnnotations)
                spTechnique->kAnnotations.push_back(MakeAnnotation(kAnnotation));
            for (const EffectPassSyntax& kPassSyntax : kTechniqueSyntax.kPasses)
            {
                auto spPass = std::make_unique<Pass>();
                spPass->kName = kPassSyntax.kName;
                for (const EffectAnnotationSyntax& kAnnotation : kPassSyntax.kAnnotations)
                    spPass->kAnnotations.push_back(MakeAnnotation(kAnnotation));
                for (const auto& kState : kPassSyntax.kStates)
                {
                    const StateName* pkState = nullptr;
                    for (const StateName& kName : kaStates)
                        if (EqualNoCase(kState.first, kName.pcName))
                            pkState = &kName;
                    DWORD uiValue = 0;
                    if (pkState == nullptr || !ValueFromText(kState.second, uiValue))
                    {
                        rstrErrors += std::string(pcSourceName) + "(1): error: pass '" + spPass->kName +
                                      "' assigns an unsupported state '" + kState.first + "'\n";
                        return false;
                    }
                    spPass->kStates.emplace_back(pkState->eState, uiValue);
                }
                // Each assigned shader is compiled from the whole source with its own entry
                // function. A pass without a shader of one kind succeeds here with empty code.
                if (!CompileProgram(kSource, pcSourceName, kPassSyntax.kVertexShader, spPass->kVertex, rstrErrors) ||
                    !CompileProgram(kSource, pcSourceName, kPassSyntax.kPixelShader, spPass->kPixel, rstrErrors))
                    return false;
                // Moving a unique_ptr into the vector does not change the address it holds, so the
                // handle may be entered before the move.
                m_kHandles.insert(spPass.get());
                for (const auto& spAnnotation : spPass->kAnnotations)
                    m_kHandles.insert(spAnnotation.get());
                spTechnique->kPasses.push_back(std::move(spPass));
            }
            m_kHandles.insert(spTechnique.get());
            for (const auto& spAnnotation : spTechnique->kAnnotations)
                m_kHandles.insert(spAnnotation.get());
            m_kTechniques.push_back(std::move(spTechnique));
        }
        return true;
    }

    // ---- Reflection ------------------------------------------------------------------------------

    HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        pDesc->Creator = "effect reader";
        pDesc->Parameters = static_cast<UINT>(m_kParameters.size());
        pDesc->Techniques = static_cast<UINT>(m_kTechniques.size());
        // Functions are not offered through handles, so none are counted.
        pDesc->Functions = 0;
        return D3D_OK;
    }
    // Also describes annotations, because FindValue accepts their handles. The text pointers
    // belong to the effect and end with it.
    HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) override
    {
        Value* pkValue = FindValue(hParameter);
        if (pkValue == nullptr || pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        pDesc->Name = pkValue->kName.c_str();
        // A parameter without a semantic reports null, not an empty text.
        pDesc->Semantic = pkValue->kSemantic.empty() ? nullptr : pkValue->kSemantic.c_str();
        pDesc->Class = pkValue->eClass;
        pDesc->Type = pkValue->eType;
        pDesc->Rows = pkValue->uiRows;
        pDesc->Columns = pkValue->uiColumns;
        pDesc->Elements = pkValue->uiElements;
        pDesc->Annotations = static_cast<UINT>(pkValue->kAnnotations.size());
        pDesc->StructMembers = 0;
        pDesc->Flags = 0;
        // Counts the stored components: a float3 array of 2 gives 4 * 3 * 2 = 24. Objects report a
        // fixed 4.
        pDesc->Bytes = pkValue->IsNumeric() ? 4 * pkValue->ElementFloats() * pkValue->ElementCount() : 4;
        return D3D_OK;
    }
    HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) override
    {
        Technique* pkTechnique = FindTechnique(hTechnique);
        if (pkTechnique == nullptr || pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        pDesc->Name = pkTechnique->kName.c_str();
        pDesc->Passes = static_cast<UINT>(pkTechnique->kPasses.size());
        pDesc->Annotations = static_cast<UINT>(pkTechnique->kAnnotations.size());
        return D3D_OK;
    }
    HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) override
    {
        Pass* pkPass = FindPass(hPass);
        if (pkPass == nullptr || pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        pDesc->Name = pkPass->kName.c_str();
        pDesc->Annotations = static_cast<UINT>(pkPass->kAnnotations.size());
        // Points straight at the stored code words, which live as long as the effect; the caller
        // gets no copy to free.
        pDesc->pVertexShaderFunction = pkPass->kVertex.kCode.empty() ? nullptr : pkPass->kVertex.kCode.data();
        pDesc->pPixelShaderFunction = pkPass->kPixel.kCode.empty() ? nullptr : pkPass->kPixel.kCode.data();
        return D3D_OK;
    }
    D3DXHANDLE GetParameter(D3DXHANDLE hParent, UINT uiIndex) override
    {
        if (hParent != nullptr || uiIndex >= m_kParameters.size())
            return nullptr;
        return Handle(m_kParameters[uiIndex].get());
    }
    D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pcName) override
    {
        if (hParent != nullptr || pcName == nullptr)
            return nullptr;
        for (const auto& spValue : m_kParameters)
            if (spValue->kName == pcName)
                return Handle(spValue.get());
        return nullptr;
    }
    // Takes the handle of a technique, pass or parameter; AnnotationsOf decides which one it is.
    D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT uiIndex) override
    {
        const std::vector<std::unique_ptr<Value>>* pkList = AnnotationsOf(hObject);
        if (pkList == nullptr || uiIndex >= pkList->size())
            return nullptr;
        return Handle((*pkList)[uiIndex].get());
    }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, const char* pcName) override
    {
        const std::vector<std::unique_ptr<Value>>* pkList = AnnotationsOf(hObject);
        if (pkList == nullptr || pcName == nullptr)
            return nullptr;
        for (const auto& spValue : *pkList)
            if (spValue->kName == pcName)
                return Handle(spValue.get());
        return nullptr;
    }
    D3DXHANDLE GetTechnique(UINT uiIndex) override
    {
        return uiIndex < m_kTechniques.size() ? Handle(m_kTechniques[uiIndex].get()) : nullptr;
    }
    D3DXHANDLE GetTechniqueByName(const char* pcName) override
    {
        if (pcName == nullptr)
            return nullptr;
        for (const auto& spTechnique : m_kTechniques)
            if (spTechnique->kName == pcName)
                return Handle(spTechnique.get());
        return nullptr;
    }
    D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT uiIndex) override
    {
        Technique* pkTechnique = FindTechnique(hTechnique);
        if (pkTechnique == nullptr || uiIndex >= pkTechnique->kPasses.size())
            return nullptr;
        return Handle(pkTechnique->kPasses[uiIndex].get());
    }

    // ---- Values ----------------------------------------------------------------------------------

    HRESULT SetBool(D3DXHANDLE h, BOOL bValue) override { return SetScalar(h, bValue ? 1.0f : 0.0f); }
    // A value is true when it is not 0, so a float of 0.5 reads as true.
    HRESULT GetBool(D3DXHANDLE h, BOOL* pbValue) override
    {
        float fValue = 0.0f;
        if (pbValue == nullptr || GetScalar(h, fValue) != D3D_OK)
            return D3DERR_INVALIDCALL;
        *pbValue = fValue != 0.0f;
        return D3D_OK;
    }
    // Integers are stored as floats, which hold whole numbers exactly up to 2^24 = 16777216;
    // beyond that they are rounded.
    HRESULT SetInt(D3DXHANDLE h, int32_t iValue) override { return SetScalar(h, static_cast<float>(iValue)); }
    // The fraction is cut towards zero: 2.9 reads as 2 and -2.9 as -2.
    HRESULT GetInt(D3DXHANDLE h, int32_t* piValue) override
    {
        float fValue = 0.0f;
        if (piValue == nullptr || GetScalar(h, fValue) != D3D_OK)
            return D3DERR_INVALIDCALL;
        *piValue = static_cast<int32_t>(fValue);
        return D3D_OK;
    }
    HRESULT SetFloat(D3DXHANDLE h, float fValue) override { return SetScalar(h, fValue); }
    HRESULT GetFloat(D3DXHANDLE h, float* pfValue) override
    {
        return pfValue ? GetScalar(h, *pfValue) : D3DERR_INVALIDCALL;
    }
    // Values are packed without gaps, so a float3 array of 2 takes 6 floats. A count above the
    // stored size is refused as a whole; a smaller one leaves the remaining values as they were.
    HRESULT SetFloatArray(D3DXHANDLE h, const float* pfValues, UINT uiCount) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || !pkValue->IsNumeric() || pfValues == nullptr || uiCount > pkValue->kValues.size())
            return D3DERR_INVALIDCALL;
        std::copy(pfValues, pfValues + uiCount, pkValue->kValues.begin());
        return D3D_OK;
    }
    HRESULT GetFloatArray(D3DXHANDLE h, float* pfValues, UINT uiCount) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || !pkValue->IsNumeric() || pfValues == nullptr || uiCount > pkValue->kValues.size())
            return D3DERR_INVALIDCALL;
        std::copy(pkValue->kValues.begin(), pkValue->kValues.begin() + uiCount, pfValues);
        return D3D_OK;
    }
    HRESULT SetVector(D3DXHANDLE h, const float* pfVector) override { return SetVectorArray(h, pfVector, 1); }
    HRESULT GetVector(D3DXHANDLE h, float* pfVector) override { return GetVectorArray(h, pfVector, 1); }
    // The caller's vectors are always four floats apart, the stored ones uiColumns apart. For a
    // float3 array, component 0 of vector 1 is read at index 4 and stored at index 3, and the
    // fourth float is ignored. Matrices are refused because they have more than one row.
    HRESULT SetVectorArray(D3DXHANDLE h, const float* pfVectors, UINT uiCount) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || pfVectors == nullptr || !pkValue->IsNumeric() || pkValue->uiRows != 1 ||
            uiCount > pkValue->ElementCount())
            return D3DERR_INVALIDCALL;
        const uint32_t uiColumns = pkValue->uiColumns;
        for (UINT e = 0; e < uiCount; ++e)
            for (uint32_t c = 0; c < uiColumns && c < 4; ++c)
                pkValue->kValues[e * uiColumns + c] = pfVectors[e * 4 + c];
        return D3D_OK;
    }
    // Undoes the spacing of SetVectorArray and fills the components the parameter lacks with 0, so
    // a float3 comes back as x, y, z, 0.
    HRESULT GetVectorArray(D3DXHANDLE h, float* pfVectors, UINT uiCount) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || pfVectors == nullptr || !pkValue->IsNumeric() || pkValue->uiRows != 1 ||
            uiCount > pkValue->ElementCount())
            return D3DERR_INVALIDCALL;
        const uint32_t uiColumns = pkValue->uiColumns;
        for (UINT e = 0; e < uiCount; ++e)
            for (uint32_t c = 0; c < 4; ++c)
                pfVectors[e * 4 + c] = c < uiColumns ? pkValue->kValues[e * uiColumns + c] : 0.0f;
        return D3D_OK;
    }
    HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* pMatrix) override { return SetMatrices(h, pMatrix, 1, false); }
    HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* pMatrix) override { return GetMatrixOf(h, pMatrix, false); }
    HRESULT SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* pMatrix) override
    {
        return SetMatrices(h, pMatrix, 1, true);
    }
    HRESULT GetMatrixTranspose(D3DXHANDLE h, D3DXMATRIX* pMatrix) override { return GetMatrixOf(h, pMatrix, true); }
    HRESULT SetMatrixTransposeArray(D3DXHANDLE h, const D3DXMATRIX* pMatrices, UINT uiCount) override
    {
        return SetMatrices(h, pMatrices, uiCount, true);
    }
    // The text belongs to the effect and no setter replaces it, so the pointer is good until the
    // effect is released.
    HRESULT GetString(D3DXHANDLE h, const char** ppcString) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || ppcString == nullptr || pkValue->eType != D3DXPT_STRING)
            return D3DERR_INVALIDCALL;
        *ppcString = pkValue->kString.c_str();
        return D3D_OK;
    }
    // Stores the texture in the parameter; the device sees it when a pass next sends a sampler
    // that names this parameter.
    HRESULT SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* pTexture) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || !IsTextureType(pkValue->eType))
            return D3DERR_INVALIDCALL;
        pkValue->kTexture.Assign(pTexture);
        return D3D_OK;
    }
    HRESULT GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** ppTexture) override
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || ppTexture == nullptr || !IsTextureType(pkValue->eType))
            return D3DERR_INVALIDCALL;
        *ppTexture = pkValue->kTexture.Get();
        // The caller receives a reference of its own and must release it.
        if (*ppTexture)
            (*ppTexture)->AddRef();
        return D3D_OK;
    }

    // ---- Run-time --------------------------------------------------------------------------------

    BOOL IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) override
    {
        Value* pkValue = FindValue(hParameter);
        Technique* pkTechnique = FindTechnique(hTechnique);
        if (pkValue == nullptr || pkTechnique == nullptr)
            return 0;
        // A parameter is used when a constant of either program has its name and the reachable
        // functions mention that name. A texture is not a constant itself, so it counts through a
        // sampler: tDiffuse is used if the shader names sDiffuse and that sampler's Texture state
        // is "<tDiffuse>".
        for (const auto& spPass : pkTechnique->kPasses)
            for (const PassProgram* pkProgram : {&spPass->kVertex, &spPass->kPixel})
                for (const D3DXConstantRecord& kConstant : pkProgram->kConstants)
                {
                    // A constant of the table counts when the program's functions name it.
                    if (pkProgram->kWords.count(kConstant.strName) == 0)
                        continue;
                    if (kConstant.strName == pkValue->kName)
                        return 1;
                    if (kConstant.eSet == D3DXRS_SAMPLER)
                        if (const Value* pkSampler = ParameterNamed(kConstant.strName))
                            if (SamplerTextureName(*pkSampler) == pkValue->kName)
                                return 1;
                }
        return 0;
    }
    HRESULT ValidateTechnique(D3DXHANDLE hTechnique) override
    {
        Technique* pkTechnique = FindTechnique(hTechnique);
        if (pkTechnique == nullptr || !m_kDevice)
            return D3DERR_INVALIDCALL;
        D3DCAPS9 kCaps;
        if (m_kDevice->GetDeviceCaps(&kCaps) != D3D_OK)
            return D3DERR_INVALIDCALL;
        for (const auto& spPass : pkTechnique->kPasses)
        {
            // The lower half of the first code word is the version. A 3.0 shader has 0x0300, which
            // is above the 0x0200 of a 2.0 device and fails. The upper half tells vertex from
            // pixel and is masked off.
            if (!spPass->kVertex.kCode.empty() &&
                (spPass->kVertex.kCode[0] & 0xFFFF) > (kCaps.VertexShaderVersion & 0xFFFF))
                return D3DERR_INVALIDCALL;
            if (!spPass->kPixel.kCode.empty() &&
                (spPass->kPixel.kCode[0] & 0xFFFF) > (kCaps.PixelShaderVersion & 0xFFFF))
                return D3DERR_INVALIDCALL;
            // Creating the shaders is the final test. They are kept, so a later BeginPass does not
            // create them again.
            if (!MakeShaders(*spPass))
                return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    }
    // Refused between Begin and End, because BeginPass takes its passes from the technique that
    // Begin reported on.
    HRESULT SetTechnique(D3DXHANDLE hTechnique) override
    {
        Technique* pkTechnique = FindTechnique(hTechnique);
        if (pkTechnique == nullptr || m_bInBegin)
            return D3DERR_INVALIDCALL;
        m_pkTechnique = pkTechnique;
        return D3D_OK;
    }
    D3DXHANDLE GetCurrentTechnique() override { return m_pkTechnique ? Handle(m_pkTechnique) : nullptr; }
    // Opens the bracket for the chosen technique and returns its pass count. A technique must have
    // been set explicitly, as none is chosen by default, and brackets do not nest. The flags are
    // not used.
    HRESULT Begin(UINT* puiPasses, DWORD) override
    {
        if (m_pkTechnique == nullptr || m_bInBegin || !m_kDevice)
            return D3DERR_INVALIDCALL;
        m_bInBegin = true;
        m_pkPass = nullptr;
        if (puiPasses)
            *puiPasses = static_cast<UINT>(m_pkTechnique->kPasses.size());
        return D3D_OK;
    }
    HRESULT BeginPass(UINT uiPass) override
    {
        // A pass still open must be ended first. The check on m_bInBegin also ensures that
        // m_pkTechnique is set before it is read.
        if (!m_bInBegin || m_pkPass != nullptr || uiPass >= m_pkTechnique->kPasses.size())
            return D3DERR_INVALIDCALL;
        Pass& kPass = *m_pkTechnique->kPasses[uiPass];
        // Done before anything is sent, so a shader that cannot be created leaves the device as it
        // was and the pass unopened.
        if (!MakeShaders(kPass))
            return D3DERR_INVALIDCALL;
        // Must be set before CommitChanges below, which works on the current pass. If that call
        // then fails, the pass still counts as open and needs EndPass.
        m_pkPass = &kPass;
        for (const auto& kState : kPass.kStates)
            SendRenderState(kState.first, kState.second);
        // A pass without a shader of this kind leaves the one currently set in place.
        if (!kPass.kVertex.kCode.empty())
            m_kManager ? m_kManager->SetVertexShader(kPass.kVertexShader.Get())
                       : m_kDevice->SetVertexShader(kPass.kVertexShader.Get());
        if (!kPass.kPixel.kCode.empty())
            m_kManager ? m_kManager->SetPixelShader(kPass.kPixelShader.Get())
                       : m_kDevice->SetPixelShader(kPass.kPixelShader.Get());
        return CommitChanges();
    }
    // Sends the constants and samplers of both programs again, changed or not. The pixel side is
    // sent even if the vertex side failed, and a failure of either is reported.
    HRESULT CommitChanges() override
    {
        if (m_pkPass == nullptr)
            return D3DERR_INVALIDCALL;
        HRESULT hResult = D3D_OK;
        if (SendConstants(m_pkPass->kVertex, false) != D3D_OK)
            hResult = D3DERR_INVALIDCALL;
        if (SendConstants(m_pkPass->kPixel, true) != D3D_OK)
            hResult = D3DERR_INVALIDCALL;
        return hResult;
    }
    // Closes the pass so that the next one can begin; nothing is sent to the device.
    HRESULT EndPass() override
    {
        if (m_pkPass == nullptr)
            return D3DERR_INVALIDCALL;
        m_pkPass = nullptr;
        return D3D_OK;
    }
    // Also closes a pass left open. Only the effect's own marks are cleared: the device keeps the
    // states, shaders and constants of the last pass.
    HRESULT End() override
    {
        if (!m_bInBegin)
            return D3DERR_INVALIDCALL;
        m_bInBegin = false;
        m_pkPass = nullptr;
        return D3D_OK;
    }
    // While a manager is held, it receives the states, shaders, textures and constants in place of
    // the device. Shader objects are still created on the device.
    HRESULT SetStateManager(ID3DXEffectStateManager* pManager) override
    {
        m_kManager.Assign(pManager);
        return D3D_OK;
    }
    HRESULT GetStateManager(ID3DXEffectStateManager** ppManager) override
    {
        if (ppManager == nullptr)
            return D3DERR_INVALIDCALL;
        *ppManager = m_kManager.Get();
        // Like GetTexture, this gives the caller a reference to release.
        if (*ppManager)
            (*ppManager)->AddRef();
        return D3D_OK;
    }
    // Drops the shader objects but keeps their code, so MakeShaders can build them again on the
    // next BeginPass or ValidateTechnique. That is why OnResetDevice has nothing to do.
    HRESULT OnLostDevice() override
    {
        for (const auto& spTechnique : m_kTechniques)
            for (const auto& spPass : spTechnique->kPasses)
            {
                spPass->kVertexShader.Reset();
                spPass->kPixelShader.Reset();
            }
        return D3D_OK;
    }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    static bool IsTextureType(D3DXPARAMETER_TYPE eType)
    {
        return eType == D3DXPT_TEXTURE || eType == D3DXPT_TEXTURE1D || eType == D3DXPT_TEXTURE2D ||
               eType == D3DXPT_TEXTURE3D || eType == D3DXPT_TEXTURECUBE;
    }
    // The handle type is a character pointer, but this one carries a record's address and must not
    // be read as text.
    static D3DXHANDLE Handle(const void* pvRecord) { return static_cast<D3DXHANDLE>(pvRecord); }

    void Register(Value& kValue)
    {
        m_kHandles.insert(&kValue);
        for (const auto& spAnnotation : kValue.kAnnotations)
            m_kHandles.insert(spAnnotation.get());
    }
    // Looks the address up without reading through it, so it may be asked about any pointer, a
    // plain name included.
    bool IsRecord(D3DXHANDLE h) const { return m_kHandles.count(static_cast<const void*>(h)) != 0; }

    // A value by handle (parameter or annotation), else a top-level parameter by name.
    Value* FindValue(D3DXHANDLE h)
    {
        if (h == nullptr)
            return nullptr;
        // This test comes before the lookup by name: a record's address read as a C string would
        // run over the record's bytes.
        if (IsRecord(h))
        {
            for (const auto& spValue : m_kParameters)
            {
                if (spValue.get() == static_cast<const void*>(h))
                    return spValue.get();
                for (const auto& spAnnotation : spValue->kAnnotations)
                    if (spAnnotation.get() == static_cast<const void*>(h))
                        return spAnnotation.get();
            }
            for (const auto& spTechnique : m_kTechniques)
            {
                for (const auto& spAnnotation : spTechnique->kAnnotations)
                    if (spAnnotation.get() == static_cast<const void*>(h))
                        return spAnnotation.get();
                for (const auto& spPass : spTechnique->kPasses)
                    for (const auto& spAnnotation : spPass->kAnnotations)
                        if (spAnnotation.get() == static_cast<const void*>(h))
                            return spAnnotation.get();
            }
            // The handle belongs to a technique or a pass, which is no value, and it must not fall
            // through to the name lookup.
            return nullptr;
        }
        // An address outside the handle set is taken as a zero-terminated name. The pointer must
        // therefore be a live string; a handle of another effect is not one.
        return ParameterNamed(h);
    }
    // Exact comparison, letter case included. Annotations are not searched, so they need a handle.
    Value* ParameterNamed(const std::string& kName) const
    {
        for (const auto& spValue : m_kParameters)
            if (spValue->kName == kName)
                return spValue.get();
        return nullptr;
    }
    // Tries the addresses, then the names. A record of another kind is turned away in between,
    // before its address could be read as text.
    Technique* FindTechnique(D3DXHANDLE h)
    {
        if (h == nullptr)
            return nullptr;
        for (const auto& spTechnique : m_kTechniques)
            if (spTechnique.get() == static_cast<const void*>(h))
                return spTechnique.get();
        if (IsRecord(h))
            return nullptr;
        for (const auto& spTechnique : m_kTechniques)
            if (spTechnique->kName == h)
                return spTechnique.get();
        return nullptr;
    }
    // Passes are found by handle only; a pass name gives null.
    Pass* FindPass(D3DXHANDLE h)
    {
        if (h == nullptr || !IsRecord(h))
            return nullptr;
        for (const auto& spTechnique : m_kTechniques)
            for (const auto& spPass : spTechnique->kPasses)
                if (spPass.get() == static_cast<const void*>(h))
                    return spPass.get();
        return nullptr;
    }
    // The order decides for names: if a technique and a parameter are both called "Glow", passing
    // "Glow" gives the annotations of the technique. A handle matches one record, so the order has
    // no effect there.
    const std::vector<std::unique_ptr<Value>>* AnnotationsOf(D3DXHANDLE h)
    {
        if (Technique* pkTechnique = FindTechnique(h))
            return &pkTechnique->kAnnotations;
        if (Pass* pkPass = FindPass(h))
            return &pkPass->kAnnotations;
        if (Value* pkValue = FindValue(h))
            return &pkValue->kAnnotations;
        return nullptr;
    }

    // Works on the first stored number alone; on a vector, matrix or array the others keep their
    // values.
    HRESULT SetScalar(D3DXHANDLE h, float fValue)
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || !pkValue->IsNumeric() || pkValue->kValues.empty())
            return D3DERR_INVALIDCALL;
        pkValue->kValues[0] = fValue;
        return D3D_OK;
    }
    HRESULT GetScalar(D3DXHANDLE h, float& rfValue)
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || !pkValue->IsNumeric() || pkValue->kValues.empty())
            return D3DERR_INVALIDCALL;
        rfValue = pkValue->kValues[0];
        return D3D_OK;
    }
    // Common to the matrix setters. Storage is row by row whatever the parameter's class; the
    // packing for registers happens in SendConstants.
    HRESULT SetMatrices(D3DXHANDLE h, const D3DXMATRIX* pMatrices, UINT uiCount, bool bTranspose)
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || pMatrices == nullptr || !pkValue->IsNumeric() || uiCount > pkValue->ElementCount())
            return D3DERR_INVALIDCALL;
        const uint32_t uiRows = pkValue->uiRows, uiColumns = pkValue->uiColumns;
        // Only the part of each matrix that the parameter's shape covers is copied. In an array of
        // float4x3, row 2, column 1 of element 1 lands at 1 * 12 + 2 * 3 + 1 = 19, taken from
        // m[2][1], or from m[1][2] when transposing.
        for (UINT e = 0; e < uiCount; ++e)
            for (uint32_t r = 0; r < uiRows && r < 4; ++r)
                for (uint32_t c = 0; c < uiColumns && c < 4; ++c)
                    pkValue->kValues[e * uiRows * uiColumns + r * uiColumns + c] =
                        bTranspose ? pMatrices[e].m[c][r] : pMatrices[e].m[r][c];
        return D3D_OK;
    }
    HRESULT GetMatrixOf(D3DXHANDLE h, D3DXMATRIX* pMatrix, bool bTranspose)
    {
        Value* pkValue = FindValue(h);
        if (pkValue == nullptr || pMatrix == nullptr || !pkValue->IsNumeric())
            return D3DERR_INVALIDCALL;
        // Entries outside the parameter's shape read as 0: a float4x3 leaves column 3 empty, or
        // row 3 when transposed. For an array, element 0 is returned.
        std::memset(pMatrix->m, 0, sizeof(pMatrix->m));
        const uint32_t uiRows = pkValue->uiRows, uiColumns = pkValue->uiColumns;
        for (uint32_t r = 0; r < uiRows && r < 4; ++r)
            for (uint32_t c = 0; c < uiColumns && c < 4; ++c)
                (bTranspose ? pMatrix->m[c][r] : pMatrix->m[r][c]) = pkValue->kValues[r * uiColumns + c];
        return D3D_OK;
    }

    bool CompileProgram(const std::string& kSource, const char* pcSourceName, const EffectShaderAssignment& kAssignment,
                        PassProgram& rkProgram, std::string& rstrErrors)
    {
        // No profile means the pass does not assign this shader. That is a success, and the
        // program keeps its empty code.
        if (kAssignment.kProfile.empty())
            return true;
        // Values passed to the entry function in the pass cannot be handed on to the compiler
        // here, so they are refused with a message.
        if (!kAssignment.kArguments.empty())
        {
            rstrErrors += std::string(pcSourceName) + "(1): error: arguments to '" + kAssignment.kFunction +
                          "' are not supported\n";
            return false;
        }
        // Collected now from the blanked source, so that IsParameterUsed can answer later without
        // looking at the text again.
        rkProgram.kWords = ReachableWords(m_kBodies, kAssignment.kFunction);
        return CompileHlsl(kSource.data(), kSource.size(), pcSourceName, kAssignment.kFunction.c_str(),
                           kAssignment.kProfile.c_str(), rkProgram.kCode, rkProgram.kConstants, rstrErrors);
    }

    // Creates what is missing and keeps what is there, so calling it for each BeginPass costs
    // little. If the pixel shader fails after the vertex shader was made, the latter stays for the
    // next attempt.
    bool MakeShaders(Pass& kPass)
    {
        if (!m_kDevice)
            return false;
        const UINT uiVertexBytes = static_cast<UINT>(kPass.kVertex.kCode.size() * 4);
        const UINT uiPixelBytes = static_cast<UINT>(kPass.kPixel.kCode.size() * 4);
        if (uiVertexBytes && !kPass.kVertexShader &&
            m_kDevice->CreateVertexShader(kPass.kVertex.kCode.data(), uiVertexBytes, kPass.kVertexShader.Out()) != D3D_OK)
            return false;
        if (uiPixelBytes && !kPass.kPixelShader &&
            m_kDevice->CreatePixelShader(kPass.kPixel.kCode.data(), uiPixelBytes, kPass.kPixelShader.Out()) != D3D_OK)
            return false;
        return true;
    }

    void SendRenderState(D3DRENDERSTATETYPE eState, DWORD uiValue)
    {
        if (m_kManager)
            m_kManager->SetRenderState(eState, uiValue);
        else
            m_kDevice->SetRenderState(eState, uiValue);
    }

    // Gives the texture parameter's name from the sampler's Texture entry with brackets and spaces
    // removed: "<tDiffuse>" and "( tDiffuse )" both become "tDiffuse". The first such entry
    // counts.
    static std::string SamplerTextureName(const Value& kSampler)
    {
        for (const auto& kState : kSampler.kSamplerStates)
            if (EqualNoCase(kState.first, "Texture"))
            {
                std::string kName;
                for (char c : kState.second)
                    if (c != '<' && c != '>' && c != '(' && c != ')' && !std::isspace(static_cast<unsigned char>(c)))
                        kName += c;
                return kName;
            }
        return std::string();
    }

    // The registers of one constant from its parameter's values: a column-stored matrix gives
    // one register per column, a row-stored one per row, other values one per element row.
    HRESULT SendConstants(const PassProgram& kProgram, bool bPixel)
    {
        HRESULT hResult = D3D_OK;
        // Walks the constants that the compiled program lists, not the effect's parameters, so
        // what the shader does not list is never sent.
        for (const D3DXConstantRecord& kConstant : kProgram.kConstants)
        {
            if (kConstant.eSet == D3DXRS_SAMPLER)
            {
                const Value* pkSampler = ParameterNamed(kConstant.strName);
                if (pkSampler == nullptr)
                    continue;
                const Value* pkTexture = ParameterNamed(SamplerTextureName(*pkSampler));
                // For a sampler the register index is the texture stage: register 2 sets stage 2.
                const DWORD uiStage = kConstant.uiRegisterIndex;
                // A sampler whose texture parameter is missing or unset sends null, so the stage
                // does not keep the texture of an earlier draw.
                IDirect3DBaseTexture9* pkBase = pkTexture ? pkTexture->kTexture.Get() : nullptr;
                if (m_kManager)
                    m_kManager->SetTexture(uiStage, pkBase);
                else
                    m_kDevice->SetTexture(uiStage, pkBase);
                SendSamplerStates(*pkSampler, uiStage);
                continue;
            }
            const Value* pkValue = ParameterNamed(kConstant.strName);
            // Constants without a matching numeric parameter are passed over without an error. The
            // limit of 256 also bounds the memory taken below.
            if (pkValue == nullptr || !pkValue->IsNumeric() || kConstant.uiRegisterCount == 0 ||
                kConstant.uiRegisterCount > 256)
                continue;
            // Starts at 0, so components the parameter does not have are sent as 0.
            std::vector<float> kRegisters(static_cast<size_t>(kConstant.uiRegisterCount) * 4, 0.0f);
            const uint32_t uiRows = pkValue->uiRows, uiColumns = pkValue->uiColumns;
            // The program's own packing decides: a column-packed matrix takes a register per column.
            const bool bByColumn = kConstant.eClass == D3DXPC_MATRIX_COLUMNS;
            // A float4x3 has 4 rows and 3 columns: packed by column it takes 3 registers of four
            // values, by row 4 registers of three. A vector or scalar has one row and takes one
            // register per element.
            const uint32_t uiPerElement = bByColumn ? uiColumns : uiRows;
            uint32_t uiRegister = 0;
            // Both loops also stop at the register count, since a program may list fewer registers
            // than the parameter fills: a column-packed float4x4 with 3 registers sends its first
            // three columns.
            for (uint32_t e = 0; e < pkValue->ElementCount() && uiRegister < kConstant.uiRegisterCount; ++e)
            {
                const float* pfElement = &pkValue->kValues[static_cast<size_t>(e) * uiRows * uiColumns];
                for (uint32_t k = 0; k < uiPerElement && uiRegister < kConstant.uiRegisterCount; ++k, ++uiRegister)
                {
                    float* pfOut = &kRegisters[static_cast<size_t>(uiRegister) * 4];
                    // Values are stored by row, so a column is gathered with a step of uiColumns.
                    // In a float4x3, row 1 of column 2 comes from index 1 * 3 + 2 = 5.
                    if (bByColumn)
                        for (uint32_t r = 0; r < uiRows && r < 4; ++r)
                            pfOut[r] = pfElement[r * uiColumns + k];
                    else
                        for (uint32_t c = 0; c < uiColumns && c < 4; ++c)
                            pfOut[c] = pfElement[k * uiColumns + c];
                }
            }
            HRESULT hSent = D3D_OK;
            if (m_kManager)
                hSent = bPixel ? m_kManager->SetPixelShaderConstantF(kConstant.uiRegisterIndex, kRegisters.data(),
                                                                     kConstant.uiRegisterCount)
                               : m_kManager->SetVertexShaderConstantF(kConstant.uiRegisterIndex, kRegisters.data(),
                                                                      kConstant.uiRegisterCount);
            else
                hSent = bPixel ? m_kDevice->SetPixelShaderConstantF(kConstant.uiRegisterIndex, kRegisters.data(),
                                                                    kConstant.uiRegisterCount)
                               : m_kDevice->SetVertexShaderConstantF(kConstant.uiRegisterIndex, kRegisters.data(),
                                                                     kConstant.uiRegisterCount);
            // A failure is remembered while the loop goes on, so one refused constant does not
            // hold back the others; the last failure is returned.
            if (hSent != D3D_OK)
                hResult = hSent;
        }
        return hResult;
    }

    // Sends the addressing and filter states of a sampler. Other entries, Texture among them, and
    // values that cannot be read are skipped without an error, unlike the render states, which
    // Build checks.
    void SendSamplerStates(const Value& kSampler, DWORD uiStage)
    {
        static const struct
        {
            const char* pcName;
            D3DSAMPLERSTATETYPE eType;
        } kaSamplerStates[] = {{"AddressU", D3DSAMP_ADDRESSU}, {"AddressV", D3DSAMP_ADDRESSV},
                               {"AddressW", D3DSAMP_ADDRESSW}, {"MagFilter", D3DSAMP_MAGFILTER},
                               {"MinFilter", D3DSAMP_MINFILTER}, {"MipFilter", D3DSAMP_MIPFILTER}};
        for (const auto& kState : kSampler.kSamplerStates)
            for (const auto& kName : kaSamplerStates)
            {
                DWORD uiValue = 0;
                if (!EqualNoCase(kState.first, kName.pcName) || !ValueFromText(kState.second, uiValue))
                    continue;
                if (m_kManager)
                    m_kManager->SetSamplerState(uiStage, kName.eType, uiValue);
                else
                    m_kDevice->SetSamplerState(uiStage, kName.eType, uiValue);
            }
    }

    uint32_t m_uiRefs = 1;
    // Null for an effect compiler, so code that uses it at run time has to test it first.
    D3DRef<IDirect3DDevice9> m_kDevice;
    D3DRef<ID3DXEffectStateManager> m_kManager;
    std::vector<std::unique_ptr<Value>> m_kParameters;
    std::vector<std::unique_ptr<Technique>> m_kTechniques;
    // The addresses of all parameters, techniques, passes and annotations, filled by Build. It
    // separates handles from names, so each kind of record added later must be entered too.
    std::unordered_set<const void*> m_kHandles;
    // Top-level functions of the blanked source, read by CompileProgram while the effect is being
    // built.
    std::vector<std::pair<std::string, std::string>> m_kBodies;
    // Points into m_kTechniques and owns nothing; null until SetTechnique succeeds.
    Technique* m_pkTechnique = nullptr;
    // Set from BeginPass to EndPass or End, and null otherwise; CommitChanges and EndPass fail
    // while it is null.
    Pass* m_pkPass = nullptr;
    bool m_bInBegin = false;
};

// Both outputs are cleared before the work starts. On success the caller takes over the reference
// the new effect starts with.
HRESULT Create(IDirect3DDevice9* pDevice, const std::string& kText, const char* pcSourceName, ID3DXEffect** ppEffect,
               ID3DXBuffer** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    if (ppEffect == nullptr)
        return D3DERR_INVALIDCALL;
    *ppEffect = nullptr;
    auto* pkEffect = new Effect(pDevice);
    std::string strErrors;
    if (!pkEffect->Build(kText, pcSourceName ? pcSourceName : "effect", strErrors))
    {
        // Drops the only reference, which deletes the partly built effect with all its records.
        pkEffect->Release();
        if (ppErrors)
            *ppErrors = D3DXMakeBuffer(strErrors.c_str(), strErrors.size() + 1);
        return D3DERR_INVALIDCALL;
    }
    *ppEffect = pkEffect;
    return D3D_OK;
}

// A null or empty path is treated like a file that cannot be read and gives the same message, with
// null replaced by an empty text before the string is built.
bool ReadEffectFile(const char* pcPath, std::string& rstrText, ID3DXBuffer** ppErrors)
{
    const std::optional<std::vector<uint8_t>> kBytes =
        pcPath && *pcPath ? os::ReadWholeFile(pcPath, kEffectMaxSourceBytes) : std::nullopt;
    if (!kBytes)
    {
        const std::string strError = std::string(pcPath ? pcPath : "") + "(1): error: cannot open file\n";
        if (ppErrors)
            *ppErrors = D3DXMakeBuffer(strError.c_str(), strError.size() + 1);
        return false;
    }
    rstrText.assign(kBytes->begin(), kBytes->end());
    return true;
}
} // namespace d3dx_effect

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pvSrcData, UINT uiSrcDataLen, const void* pDefines,
                         void* pInclude, DWORD, void* pPool, ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors,
                         const char* pcSourceName)
{
    if (ppCompilationErrors)
        *ppCompilationErrors = nullptr;
    // A device is required here, while the effect compiler functions pass null to Create on
    // purpose. Defines, include handlers and pools are refused, not ignored.
    if (pDevice == nullptr || pvSrcData == nullptr || pDefines || pInclude || pPool)
        return D3DERR_INVALIDCALL;
    // Copies the given length, zero bytes included, so that Build can find such a byte and report
    // its line.
    return d3dx_effect::Create(pDevice, std::string(static_cast<const char*>(pvSrcData), uiSrcDataLen), pcSourceName,
                               ppEffect, ppCompilationErrors);
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pcSrcFile, const void* pDefines,
                                  void* pInclude, DWORD, void* pPool, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors)
{
    if (ppCompilationErrors)
        *ppCompilationErrors = nullptr;
    // Cleared here as well because a file that cannot be read returns before Create is reached. A
    // null ppEffect is refused by Create after the file has been read.
    if (ppEffect)
        *ppEffect = nullptr;
    if (pDevice == nullptr || pDefines || pInclude || pPool)
        return D3DERR_INVALIDCALL;
    std::string strText;
    if (!d3dx_effect::ReadEffectFile(pcSrcFile, strText, ppCompilationErrors))
        return D3DERR_INVALIDCALL;
    return d3dx_effect::Create(pDevice, strText, pcSrcFile, ppEffect, ppCompilationErrors);
}

HRESULT D3DXCreateEffectCompiler(const char* pcSrcData, UINT uiSrcDataLen, const void* pDefines, void* pInclude, DWORD,
                                  ID3DXEffectCompiler** ppCompiler, ID3DXBuffer** ppParseErrors, const char* pcSourceName)
{
    if (ppParseErrors)
        *ppParseErrors = nullptr;
    if (ppCompiler == nullptr || pcSrcData == nullptr || pDefines || pInclude)
        return D3DERR_INVALIDCALL;
    *ppCompiler = nullptr;
    // Stays null if Create fails, so the compiler handed out is then null too and the result code
    // tells why.
    ID3DXEffect* pkEffect = nullptr;
    const HRESULT hResult = d3dx_effect::Create(nullptr, std::string(pcSrcData, uiSrcDataLen), pcSourceName, &pkEffect,
                                                ppParseErrors);
    *ppCompiler = pkEffect;
    return hResult;
}

HRESULT D3DXCreateEffectCompilerFromFileA(const char* pcSrcFile, const void* pDefines, void* pInclude, DWORD,
                                          ID3DXEffectCompiler** ppCompiler, ID3DXBuffer** ppParseErrors)
{
    if (ppParseErrors)
        *ppParseErrors = nullptr;
    // Only the arguments are checked before the output is cleared; a read failure after that
    // leaves null in it.
    if (ppCompiler == nullptr || pDefines || pInclude)
        return D3DERR_INVALIDCALL;
    *ppCompiler = nullptr;
    std::string strText;
    if (!d3dx_effect::ReadEffectFile(pcSrcFile, strText, ppParseErrors))
        return D3DERR_INVALIDCALL;
    ID3DXEffect* pkEffect = nullptr;
    const HRESULT hResult = d3dx_effect::Create(nullptr, strText, pcSrcFile, &pkEffect, ppParseErrors);
    *ppCompiler = pkEffect;
    return hResult;
}

// The version is the first word of the code; a null pointer gives 0.
DWORD D3DXGetShaderVersion(const DWORD* pFunction) { return pFunction ? pFunction[0] : 0; }

HRESULT D3DXGetShaderInputSemantics(const DWORD* pFunction, D3DXSEMANTIC* pSemantics, UINT* puiCount)
{
    if (pFunction == nullptr || puiCount == nullptr)
        return D3DERR_INVALIDCALL;
    // The code's length: up to its end token, comment blocks stepped over (bounded).
    constexpr size_t kMaxWords = 1u << 20;
    // Starts behind the version word and looks for the end token. The caller gives no length, so
    // the code must contain one.
    size_t uiWords = 1;
    while (uiWords < kMaxWords && pFunction[uiWords] != 0x0000FFFFu)
    {
        const uint32_t uiToken = pFunction[uiWords];
        // A comment token has 0xFFFE in its lower half and its length in words above: 0x0003FFFE
        // moves on by 1 + 3 = 4. The contents must be skipped because they can hold any value, the
        // end token's included.
        uiWords += (uiToken & 0xFFFFu) == 0xFFFEu ? 1 + (uiToken >> 16) : 1;
    }
    if (uiWords >= kMaxWords)
        return D3DERR_INVALIDCALL;
    D3DShaderCode kCode;
    std::string strError;
    // The end token is part of the code: found at word 9, it makes 10 words or 40 bytes.
    if (BuildShaderCode(pFunction, static_cast<UINT>((uiWords + 1) * 4), false, 0xFFFE0300u, kCode, strError) != D3D_OK)
        return D3DERR_INVALIDCALL;
    const UINT uiCapacity = *puiCount;
    const UINT uiInputs = static_cast<UINT>(kCode.kTranslated.kInputs.size());
    // On entry the count is the room in pSemantics, on return the number of inputs. With 5 inputs
    // and room for 3, three are written and 5 is returned, so a caller can ask with a null array
    // first and then allocate.
    for (UINT i = 0; pSemantics && i < uiInputs && i < uiCapacity; ++i)
    {
        pSemantics[i].Usage = kCode.kTranslated.kInputs[i].ucUsage;
        pSemantics[i].UsageIndex = kCode.kTranslated.kInputs[i].ucUsageIndex;
    }
    *puiCount = uiInputs;
    return D3D_OK;
}
} // namespace d3d9
