/*
 * Reads parameters and techniques of a D3DX effect and fills plain records from their
 * descriptions, annotations and current values. ParseParameter tries the routes in a fixed order:
 * textures, then objects and predefined values for numbers with a semantic, then attributes. The
 * routes share ForEachAnnotation and the small typed readers, which turn a failed read into null,
 * false or a default, so a bad annotation does not abort the record. The file-level counters link
 * the calls: they number textures and objects in the order ParseParameter meets them, so
 * ResetCounters has to run before the first parameter of a file and the call order decides the
 * numbers. ParseTechnique uses the same annotation readers but not the counters.
 */
#include "engine/shaderlib/NiD3DXEffectParser.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

using namespace d3d9;

namespace
{
// Per-file counters: shader maps, then one per object kind with a counter (kinds 1-4, 6, 7).
uint32_t g_uiNextShaderMap = 0;
// Indexed by the object kind itself, hence nine slots for kinds 1 to 8. Slots 0, 5 and 8 stay zero
// because NextObjectIndex returns before touching them.
uint32_t g_auiNextObject[9] = {};

// A null on either side counts as no match, even null against null. Callers rely on this to pass
// the result of StringOf or a missing semantic straight in.
bool Same(const char* pcA, const char* pcB)
{
    return pcA && pcB && strcasecmp(pcA, pcB) == 0;
}

std::string Lower(std::string kText)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (char& c : kText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kText;
}

// Compares case exactly, so callers pass text already lowered by Lower and a lower-case suffix.
bool EndsWith(const std::string& kText, const char* pcSuffix)
{
    const size_t uiLength = std::strlen(pcSuffix);
    // The length test comes first because the sizes are unsigned: a text shorter than the suffix
    // would otherwise wrap to a huge offset.
    return kText.size() >= uiLength && kText.compare(kText.size() - uiLength, uiLength, pcSuffix) == 0;
}

// A handle with its description, filled afresh for each visit. It lives on the stack of
// ForEachAnnotation, so a visitor must not keep a reference to it.
struct Annotation
{
    D3DXHANDLE h = nullptr;
    D3DXPARAMETER_DESC kDesc;
};

// Visits the annotations of an object in order.
template <class Visit>
void ForEachAnnotation(ID3DXBaseEffect* pkEffect, D3DXHANDLE hObject, uint32_t uiCount, Visit&& kVisit)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        Annotation kAnnotation;
        kAnnotation.h = pkEffect->GetAnnotation(hObject, i);
        // Unreadable or nameless annotations are skipped, which lets visitors use kDesc.Name
        // without a null test.
        if (kAnnotation.h == nullptr || pkEffect->GetParameterDesc(kAnnotation.h, &kAnnotation.kDesc) != D3D_OK ||
            kAnnotation.kDesc.Name == nullptr)
            continue;
        kVisit(kAnnotation);
    }
}

// Gives null both for an annotation that is not a string and for a failed read. The pointer refers
// to text held by the effect, so whatever must outlive the effect has to be copied, as the records
// do with std::string.
const char* StringOf(ID3DXBaseEffect* pkEffect, const Annotation& kAnnotation)
{
    const char* pcValue = nullptr;
    if (kAnnotation.kDesc.Type != D3DXPT_STRING || pkEffect->GetString(kAnnotation.h, &pcValue) != D3D_OK)
        return nullptr;
    return pcValue;
}

// Writes rbValue only after a successful read, so on failure the record keeps the value it had.
bool BoolOf(ID3DXBaseEffect* pkEffect, const Annotation& kAnnotation, bool& rbValue)
{
    BOOL bValue = 0;
    if (pkEffect->GetBool(kAnnotation.h, &bValue) != D3D_OK)
        return false;
    rbValue = bValue != 0;
    return true;
}

int32_t IntOf(ID3DXBaseEffect* pkEffect, const Annotation& kAnnotation, int32_t iDefault)
{
    int32_t iValue = iDefault;
    // Returns the default explicitly on failure instead of trusting what the call left in iValue.
    if (pkEffect->GetInt(kAnnotation.h, &iValue) != D3D_OK)
        return iDefault;
    return iValue;
}

// "Object" kind and its counter (0 for an unknown text).
uint32_t ObjectKindOf(const char* pcText)
{
    // The position decides the kind number, so the order must match the ObjectKind enum:
    // "GeneralLight" at position 0 gives 1 and "FogMap" at position 7 gives 8.
    static const char* const kapcKinds[] = {"GeneralLight",       "PointLight",        "DirectionalLight",
                                            "SpotLight",          "EnvironmentMap",    "ProjectedShadowMap",
                                            "ProjectedLightMap", "FogMap"};
    for (uint32_t i = 0; i < 8; ++i)
        if (Same(pcText, kapcKinds[i]))
            return i + 1;
    return 0;
}

// Hands out the next free index of a kind, starting at 0: the first two unnumbered point lights
// get 0 and 1. Environment and fog maps have no numbering and get 0 each time. The tests for 0 and
// above 8 also keep the array access in range.
uint32_t NextObjectIndex(uint32_t uiKind)
{
    if (uiKind == NiD3DXEffectParser::ENVIRONMENT_MAP || uiKind == NiD3DXEffectParser::FOG_MAP || uiKind == 0 ||
        uiKind > 8)
        return 0;
    return g_auiNextObject[uiKind]++;
}

// The common annotations of attributes and textures; true when the annotation was one of them.
bool CommonAnnotation(ID3DXBaseEffect* pkEffect, const Annotation& kAnnotation, ParameterParseRecord& rkRecord)
{
    const char* pcName = kAnnotation.kDesc.Name;
    // Any of the three names is consumed even when its value is not a string; the description then
    // stays unchanged. With several of them, the last readable one stays.
    if (Same(pcName, "desc") || Same(pcName, "description") || Same(pcName, "uihelp"))
    {
        if (const char* pcText = StringOf(pkEffect, kAnnotation))
            rkRecord.kDescription = pcText;
        return true;
    }
    if (Same(pcName, "hidden"))
    {
        BoolOf(pkEffect, kAnnotation, rkRecord.bHidden);
        return true;
    }
    if (Same(pcName, "uiwidget"))
    {
        // This only ever sets the flag. Annotations are visited in order, so a later "hidden"
        // annotation that is false shows the parameter again.
        if (Same(StringOf(pkEffect, kAnnotation), "none"))
            rkRecord.bHidden = true;
        // A colour widget also marks vectors and arrays (below).
        return false;
    }
    return false;
}

// Accepts two forms: a "uiwidget" or "uitype" text of "color" or "colorswatch", or a boolean
// "color" annotation that is true.
bool IsColorMark(ID3DXBaseEffect* pkEffect, const Annotation& kAnnotation)
{
    const char* pcName = kAnnotation.kDesc.Name;
    if (Same(pcName, "uiwidget") || Same(pcName, "uitype"))
    {
        const char* pcText = StringOf(pkEffect, kAnnotation);
        return Same(pcText, "color") || Same(pcText, "colorswatch");
    }
    bool bColor = false;
    return Same(pcName, "color") && BoolOf(pkEffect, kAnnotation, bColor) && bColor;
}

// Collects the annotations first and settles the type, object index, file and map afterwards,
// because those depend on combinations of annotations that may come in any order.
void ReadTextureAnnotations(ID3DXBaseEffect* pkEffect, D3DXHANDLE hParameter, uint32_t uiCount,
                            ParameterParseRecord& rkRecord)
{
    bool bTypeGiven = false;
    std::string kType;
    // A given ObjectIndex is stored with the top bit set, since a plain 0 could not be told from
    // no index. ObjectIndex 3 is held as 0x80000003 and masked back to 3 after the loop, and only
    // a record without the bit draws from the counter.
    ForEachAnnotation(pkEffect, hParameter, uiCount, [&](const Annotation& kAnnotation) {
        if (CommonAnnotation(pkEffect, kAnnotation, rkRecord))
            return;
        const char* pcName = kAnnotation.kDesc.Name;
        const char* pcText = StringOf(pkEffect, kAnnotation);
        if (Same(pcName, "name") && pcText)
            rkRecord.kFileName = pcText;
        else if (Same(pcName, "function") && pcText)
            rkRecord.kFunction = pcText;
        else if (Same(pcName, "target") && pcText)
            rkRecord.kTarget = pcText;
        else if (Same(pcName, "width"))
            rkRecord.iWidth = IntOf(pkEffect, kAnnotation, -1);
        else if (Same(pcName, "height"))
            rkRecord.iHeight = IntOf(pkEffect, kAnnotation, -1);
        else if (Same(pcName, "depth"))
            rkRecord.iDepth = IntOf(pkEffect, kAnnotation, -1);
        else if (Same(pcName, "type"))
        {
            // Remembers that the annotation was present even if its value is not a string. Such a
            // value becomes an empty text and ends as type 0, not as the default type 1.
            bTypeGiven = true;
            kType = pcText ? pcText : "";
        }
        else if (Same(pcName, "NTM") && pcText)
            rkRecord.kMapName = pcText;
        else if (Same(pcName, "NTMIndex"))
            rkRecord.iMapIndex = IntOf(pkEffect, kAnnotation, -1);
        else if (Same(pcName, "Object") && pcText)
            rkRecord.uiObjectKind = ObjectKindOf(pcText);
        else if (Same(pcName, "ObjectIndex"))
            rkRecord.uiObjectIndex = static_cast<uint32_t>(IntOf(pkEffect, kAnnotation, 0)) | 0x80000000u;
    });
    rkRecord.uiTextureType = !bTypeGiven ? 1 : Same(kType.c_str(), "volume") ? 2 : Same(kType.c_str(), "cube") ? 3 : 0;
    // An object without its own index takes the next of its kind.
    if (rkRecord.uiObjectKind != 0)
        rkRecord.uiObjectIndex = (rkRecord.uiObjectIndex & 0x80000000u) ? (rkRecord.uiObjectIndex & 0x7FFFFFFFu)
                                                                        : NextObjectIndex(rkRecord.uiObjectKind);
    else
        rkRecord.uiObjectIndex &= 0x7FFFFFFFu;
    // A file that cannot be opened for reading is dropped.
    if (!rkRecord.kFileName.empty() && !os::FileExists(rkRecord.kFileName.c_str()))
        rkRecord.kFileName.clear();
    // A texture with no usable file, function or object falls back to a named map. This must
    // follow the file check above, so that a texture whose file was just dropped lands here too.
    if (rkRecord.kFileName.empty() && rkRecord.kFunction.empty() && rkRecord.uiObjectKind == 0)
    {
        if (rkRecord.kMapName.empty())
            rkRecord.kMapName = "shader";
        // Only the "shader" map is numbered automatically. Two bare textures become shader 0 and
        // shader 1; a non-negative NTMIndex is kept and does not advance the counter, and another
        // map name without an index keeps -1.
        if (rkRecord.kMapName == "shader" && rkRecord.iMapIndex < 0)
            rkRecord.iMapIndex = static_cast<int32_t>(g_uiNextShaderMap++);
    }
}

// The object semantics and their refinements.
struct ObjectSemantic
{
    // Matched against the parameter's semantic without regard to case.
    const char* pcSemantic;
    uint32_t uiId;
    // Name of the annotation that can refine the id, or null when the semantic has no refinement
    // and ParseObject skips the second annotation pass.
    const char* pcAnnotation;
    const char* pcValue;
    // Replaces uiId when the annotation holds pcValue: "Ambient" gives 5, but 2 with Usage set to
    // "Undimmed".
    uint32_t uiRefinedId;
};
// ObjectFitsKind tests ranges of these ids, so a new or renumbered row needs its rule there
// checked as well.
constexpr ObjectSemantic kaObjectSemantics[] = {
    {"Dimmer", 1, nullptr, nullptr, 0},
    {"Ambient", 5, "Usage", "Undimmed", 2},
    {"Diffuse", 6, "Usage", "Undimmed", 3},
    {"Specular", 7, "Usage", "Undimmed", 4},
    {"Position", 8, "Space", "Model", 9},
    {"Direction", 10, "Space", "Model", 11},
    {"World", 12, "Space", "Model", 13},
    {"Attenuation", 15, "Attenuation", "Spot", 14},
    {"Projection", 16, "Space", "Model", 17},
    {"ProjectionTranslation", 18, "Space", "Model", 19},
    {"ClippingPlane", 20, "Space", "Model", 21},
    {"TexCoordGen", 22, nullptr, nullptr, 0},
};

// Decides by id which kinds may carry a semantic. Position and World (8, 9, 12, 13) fit all eight
// kinds, ids 16 to 22 fit the map kinds 5 to 8, and the others fit only the lights 1 to 4. So
// "Diffuse" (6) on a "FogMap" (8) is refused.
bool ObjectFitsKind(uint32_t uiId, uint32_t uiKind)
{
    if (uiId == 8 || uiId == 9 || uiId == 12 || uiId == 13)
        return uiKind >= 1 && uiKind <= 8;
    if (uiId >= 16 && uiId <= 22)
        return uiKind >= 5 && uiKind <= 8;
    return uiKind >= 1 && uiKind <= 4;
}

// The object path: an "Object" annotation and an object semantic.
std::optional<ParameterParseRecord> ParseObject(ID3DXBaseEffect* pkEffect, D3DXHANDLE hParameter,
                                                const D3DXPARAMETER_DESC& kDesc, bool& rbHadObject)
{
    // Tells the caller whether an "Object" text was present at all. An empty result with false
    // lets ParseParameter go on to the predefined values; with true it ends the parameter.
    rbHadObject = false;
    const char* pcKind = nullptr;
    bool bIndexGiven = false;
    int32_t iIndex = 0;
    ForEachAnnotation(pkEffect, hParameter, kDesc.Annotations, [&](const Annotation& kAnnotation) {
        if (Same(kAnnotation.kDesc.Name, "Object"))
            pcKind = StringOf(pkEffect, kAnnotation);
        else if (Same(kAnnotation.kDesc.Name, "ObjectIndex"))
        {
            bIndexGiven = true;
            iIndex = IntOf(pkEffect, kAnnotation, 0);
        }
    });
    if (pcKind == nullptr)
        return std::nullopt;
    rbHadObject = true;
    const uint32_t uiKind = ObjectKindOf(pcKind);
    if (uiKind == 0)
        return std::nullopt;
    // The counter advances here, before the semantic is checked, so a parameter refused further
    // down has still used up a number and later objects of its kind get higher ones.
    const uint32_t uiIndex = bIndexGiven ? static_cast<uint32_t>(iIndex) : NextObjectIndex(uiKind);
    const ObjectSemantic* pkSemantic = nullptr;
    for (const ObjectSemantic& kEntry : kaObjectSemantics)
        if (Same(kDesc.Semantic, kEntry.pcSemantic))
            pkSemantic = &kEntry;
    if (pkSemantic == nullptr)
        return std::nullopt;
    // Tested with the base id; the refined ids fall under the same rules, so the later refinement
    // cannot change the answer.
    if (!ObjectFitsKind(pkSemantic->uiId, uiKind))
    {
        ShaderFactory::ReportError(1, false,
                                   "NiD3DXEffectParser Error: Semantic specified for incompatible object type on "
                                   "\"%s\" parameter\n",
                                   kDesc.Name ? kDesc.Name : "");
        return std::nullopt;
    }
    uint32_t uiId = pkSemantic->uiId;
    if (pkSemantic->pcAnnotation)
        ForEachAnnotation(pkEffect, hParameter, kDesc.Annotations, [&](const Annotation& kAnnotation) {
            if (Same(kAnnotation.kDesc.Name, pkSemantic->pcAnnotation) &&
                Same(StringOf(pkEffect, kAnnotation), pkSemantic->pcValue))
                uiId = pkSemantic->uiRefinedId;
        });
    // The name is left empty here; ParseParameter fills it in when it receives the record.
    ParameterParseRecord kRecord;
    kRecord.eKind = ParameterParseRecord::OBJECT;
    kRecord.uiMappingId = uiId;
    kRecord.uiObjectKind = uiKind;
    kRecord.uiObjectIndex = uiIndex;
    kRecord.kSemantic = kDesc.Semantic ? kDesc.Semantic : "";
    return kRecord;
}

// Maps the shape of one array element to its format code. A row of 2 or 3 columns gives 1 or 2
// whether or not it is a colour, so the colour code 4 is reached only by a single wider row; more
// than one row gives 3.
uint32_t ElementFormat(uint32_t uiRows, uint32_t uiColumns, bool bColor)
{
    if (uiRows == 1 && uiColumns == 1)
        return 0;
    if (uiRows == 1)
        return uiColumns == 2 ? 1 : uiColumns == 3 ? 2 : bColor ? 4 : 3;
    return 3;
}

// Bounds of scalar and vector attributes.
void ReadAttributeAnnotations(ID3DXBaseEffect* pkEffect, D3DXHANDLE hParameter, uint32_t uiCount,
                              ParameterParseRecord& rkRecord)
{
    ForEachAnnotation(pkEffect, hParameter, uiCount, [&](const Annotation& kAnnotation) {
        // Relies on eKind, uiRows, uiColumns and uiElements being set by the caller, because they
        // decide how colour marks and bounds are read. CommonAnnotation runs first so that a
        // "uiwidget" of "none" can hide the parameter before the colour test.
        const bool bCommon = CommonAnnotation(pkEffect, kAnnotation, rkRecord);
        const char* pcName = kAnnotation.kDesc.Name;
        const bool bVectorLike =
            rkRecord.eKind == ParameterParseRecord::VECTOR || rkRecord.eKind == ParameterParseRecord::FLOAT_ARRAY;
        if (bVectorLike && IsColorMark(pkEffect, kAnnotation))
        {
            // An array of single-row, three-column elements gets the flag too, though
            // ElementFormat still gives it format 2.
            if (rkRecord.eKind == ParameterParseRecord::VECTOR || rkRecord.uiColumns == 4 || rkRecord.uiRows == 1)
                rkRecord.bColor = true;
            return;
        }
        if (bCommon)
            return;
        const bool bLow = Same(pcName, "uimin") || Same(pcName, "min");
        const bool bHigh = Same(pcName, "uimax") || Same(pcName, "max");
        if (!bLow && !bHigh)
            return;
        float* pfBound = bLow ? rkRecord.afLow : rkRecord.afHigh;
        // Matrices and booleans fall to the default case, so bounds on them are ignored.
        switch (rkRecord.eKind)
        {
        case ParameterParseRecord::FLOAT: pkEffect->GetFloat(kAnnotation.h, pfBound); break;
        case ParameterParseRecord::INTEGER:
        {
            // Bounds are held as floats for all kinds, so an integer bound is read as an integer
            // and then converted.
            int32_t iValue = 0;
            if (pkEffect->GetInt(kAnnotation.h, &iValue) == D3D_OK)
                pfBound[0] = static_cast<float>(iValue);
            break;
        }
        case ParameterParseRecord::VECTOR: pkEffect->GetVector(kAnnotation.h, pfBound); break;
        // Bounds are packed with uiColumns floats per element, the same layout ParseParameter
        // gives afValue. The largest accepted array, 20 elements of 4 columns, fills the 80 floats
        // exactly. A failed read clears the whole bound so that no partial data remains.
        case ParameterParseRecord::FLOAT_ARRAY:
            // Only a bound of the array's own shape.
            if (kAnnotation.kDesc.Rows == rkRecord.uiRows && kAnnotation.kDesc.Columns == rkRecord.uiColumns &&
                kAnnotation.kDesc.Elements == rkRecord.uiElements &&
                pkEffect->GetFloatArray(kAnnotation.h, pfBound, rkRecord.uiElements * rkRecord.uiColumns) != D3D_OK)
                std::fill(pfBound, pfBound + 80, 0.0f);
            break;
        default: break;
        }
    });
}
} // namespace

namespace NiD3DXEffectParser
{
void ResetCounters()
{
    g_uiNextShaderMap = 0;
    std::fill(std::begin(g_auiNextObject), std::end(g_auiNextObject), 0u);
}

// Looks the name up as written and, if that fails, strips the inverse and transpose markers and
// builds one canonical name for a second lookup. The storage order matters only to that second
// lookup.
uint32_t PredefinedIdForSemantic(const char* pcSemantic, bool bColumns)
{
    if (pcSemantic == nullptr || *pcSemantic == '\0')
        return 0;
    // The lookup demands a place for a count, but nothing here uses it.
    uint32_t uiCount = 0;
    if (const uint32_t uiId = NiD3DShaderConstantMap::LookUpPredefinedMapping(pcSemantic, uiCount))
        return uiId;
    std::string kName = Lower(pcSemantic);
    bool bInverse = false, bTranspose = false;
    // The short form "it" stands for both markers at once. Here and below, the size tests make
    // sure that a non-empty stem remains after stripping.
    if (kName.size() > 2 && EndsWith(kName, "it"))
    {
        bInverse = bTranspose = true;
        kName.resize(kName.size() - 2);
    }
    else
    {
        // The transpose marker goes first because it may hide an inverse behind it:
        // "WorldInverseTranspose" becomes "worldinverse", and the next step then finds "inverse"
        // at the end and leaves "world".
        if (kName.size() > 9 && EndsWith(kName, "transpose"))
        {
            bTranspose = true;
            kName.resize(kName.size() - 9);
        }
        else if (kName.size() > 5 && EndsWith(kName, "trans"))
        {
            bTranspose = true;
            kName.resize(kName.size() - 5);
        }
        // At most one inverse marker is removed: a leading "inv", a trailing "inverse" or a
        // trailing "i", tried in that order.
        if (kName.size() > 3 && kName.compare(0, 3, "inv") == 0)
        {
            bInverse = true;
            kName.erase(0, 3);
        }
        else if (kName.size() > 7 && EndsWith(kName, "inverse"))
        {
            bInverse = true;
            kName.resize(kName.size() - 7);
        }
        else if (kName.size() > 1 && EndsWith(kName, "i"))
        {
            bInverse = true;
            kName.resize(kName.size() - 1);
        }
    }
    // Column storage already swaps rows and columns, so it cancels a requested transpose or adds
    // one that was not asked for. "ViewProjIT" becomes "Invviewproj" for column storage and
    // "InvviewprojTranspose" otherwise.
    const std::string kNew = std::string(bInverse ? "Inv" : "") + kName + ((bTranspose != bColumns) ? "Transpose" : "");
    return NiD3DShaderConstantMap::LookUpPredefinedMapping(kNew.c_str(), uiCount);
}

// Works through the numbered steps below, and the first that applies decides the record. Most
// failed value reads do not drop a parameter: it gets zeros, or the identity for a matrix.
std::optional<ParameterParseRecord> ParseParameter(ID3DXBaseEffect* pkEffect, uint32_t uiIndex)
{
    if (pkEffect == nullptr)
        return std::nullopt;
    const D3DXHANDLE hParameter = pkEffect->GetParameter(nullptr, uiIndex);
    D3DXPARAMETER_DESC kDesc;
    if (hParameter == nullptr || pkEffect->GetParameterDesc(hParameter, &kDesc) != D3D_OK || kDesc.Name == nullptr)
        return std::nullopt;
    const std::string kSemantic = kDesc.Semantic ? kDesc.Semantic : "";

    // 1. Textures.
    if (kDesc.Type == D3DXPT_TEXTURE || kDesc.Type == D3DXPT_TEXTURE2D || kDesc.Type == D3DXPT_TEXTURE3D ||
        kDesc.Type == D3DXPT_TEXTURECUBE)
    {
        // Textures must be handled before the numeric type test below, which would reject them.
        ParameterParseRecord kRecord;
        kRecord.eKind = ParameterParseRecord::TEXTURE;
        kRecord.kName = kDesc.Name;
        ReadTextureAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        return kRecord;
    }
    // 2-3. Only numbers; "StandardsGlobal" is ignored.
    if (kDesc.Type != D3DXPT_BOOL && kDesc.Type != D3DXPT_INT && kDesc.Type != D3DXPT_FLOAT)
        return std::nullopt;
    if (Same(kSemantic.c_str(), "StandardsGlobal"))
        return std::nullopt;
    // A global skips the object and predefined lookup and is read like an attribute, with bGlobal
    // set on the record.
    const bool bGlobal = kSemantic == "GLOBAL";
    // 4. Objects and predefined values.
    if (!kSemantic.empty() && kSemantic != "ATTRIBUTE" && !bGlobal)
    {
        bool bHadObject = false;
        std::optional<ParameterParseRecord> kObject = ParseObject(pkEffect, hParameter, kDesc, bHadObject);
        // An "Object" annotation commits the parameter to the object route. If that failed, the
        // empty result is returned instead of trying the semantic as a predefined value.
        if (bHadObject)
        {
            if (kObject)
                kObject->kName = kDesc.Name;
            return kObject;
        }
        const uint32_t uiId = PredefinedIdForSemantic(kSemantic.c_str(), kDesc.Class == D3DXPC_MATRIX_COLUMNS);
        // A semantic that matches nothing is no error; the parameter falls through and is read as
        // an attribute.
        if (uiId != 0)
        {
            ParameterParseRecord kRecord;
            kRecord.eKind = ParameterParseRecord::PREDEFINED;
            kRecord.kName = kDesc.Name;
            kRecord.kSemantic = kSemantic;
            kRecord.uiMappingId = uiId;
            // For these ids the count follows the array length. D3DX reports 0 elements for a
            // parameter that is not an array, so the maximum turns 0 into 1, while an array of 30
            // gives 30.
            kRecord.uiRegisterCount = (uiId >= 33 && uiId <= 36) ? std::max(1u, kDesc.Elements) : 1;
            ForEachAnnotation(pkEffect, hParameter, kDesc.Annotations, [&](const Annotation& kAnnotation) {
                if (Same(kAnnotation.kDesc.Name, "NTMIndex"))
                    kRecord.iMapIndex = IntOf(pkEffect, kAnnotation, -1);
            });
            return kRecord;
        }
    }
    // 5. Attributes.
    D3DXPARAMETER_CLASS eClass = kDesc.Class;
    // A one-column vector holds a single value, so it takes the scalar reads below.
    if (eClass == D3DXPC_VECTOR && kDesc.Columns == 1)
        eClass = D3DXPC_SCALAR;
    // A matrix array of exactly one element is read as a float; so is a matrix of one value.
    if ((eClass == D3DXPC_MATRIX_ROWS || eClass == D3DXPC_MATRIX_COLUMNS) &&
        (kDesc.Elements == 1 || kDesc.Rows * kDesc.Columns == 1))
        eClass = D3DXPC_SCALAR;
    ParameterParseRecord kRecord;
    kRecord.bGlobal = bGlobal;
    kRecord.kName = kDesc.Name;
    kRecord.uiRows = kDesc.Rows;
    kRecord.uiColumns = kDesc.Columns;
    if (kDesc.Type == D3DXPT_FLOAT && kDesc.Elements > 1 && (eClass == D3DXPC_SCALAR || eClass == D3DXPC_VECTOR))
    {
        // Keeps both afValue and the scratch buffer below within 80 floats; a larger array is
        // dropped whole, not cut short.
        if (kDesc.Elements > ParameterParseRecord::kMaxArrayElements || kDesc.Columns > 4)
            return std::nullopt;
        kRecord.eKind = ParameterParseRecord::FLOAT_ARRAY;
        kRecord.uiElements = kDesc.Elements;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        // Must follow the annotation pass, which is what sets bColor.
        kRecord.uiElementFormat = ElementFormat(kDesc.Rows, kDesc.Columns, kRecord.bColor);
        bool bRead = false;
        if (eClass == D3DXPC_SCALAR)
            bRead = pkEffect->GetFloatArray(hParameter, kRecord.afValue, kDesc.Elements) == D3D_OK;
        else
        {
            // GetVectorArray writes four floats per element whatever the declared width, so the
            // values go through a scratch buffer. For two elements of three columns, scratch 0-2
            // and 4-6 end up in afValue 0-2 and 3-5.
            float afScratch[80] = {};
            bRead = pkEffect->GetVectorArray(hParameter, afScratch, kDesc.Elements) == D3D_OK;
            // Packed: the element's own columns one after another.
            const uint32_t uiColumns = std::min(kDesc.Columns, 4u);
            for (uint32_t e = 0; bRead && e < kDesc.Elements; ++e)
                for (uint32_t c = 0; c < uiColumns; ++c)
                    kRecord.afValue[e * uiColumns + c] = afScratch[e * 4 + c];
        }
        if (!bRead)
            std::fill(std::begin(kRecord.afValue), std::end(kRecord.afValue), 0.0f);
        return kRecord;
    }
    if (eClass == D3DXPC_MATRIX_ROWS || eClass == D3DXPC_MATRIX_COLUMNS)
    {
        if (kDesc.Type != D3DXPT_FLOAT)
            return std::nullopt;
        kRecord.eKind = ParameterParseRecord::MATRIX;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        D3DXMATRIX kMatrix;
        // The storage class picks the getter: column-stored matrices are read directly, row-stored
        // ones transposed. Exchanging the two would hand on every matrix transposed.
        const HRESULT hRead = eClass == D3DXPC_MATRIX_COLUMNS ? pkEffect->GetMatrix(hParameter, &kMatrix)
                                                              : pkEffect->GetMatrixTranspose(hParameter, &kMatrix);
        if (hRead != D3D_OK)
        {
            // An unreadable matrix becomes the identity; the memory is cleared first because only
            // the diagonal is set afterwards.
            std::memset(kMatrix.m, 0, sizeof(kMatrix.m));
            for (int i = 0; i < 4; ++i)
                kMatrix.m[i][i] = 1.0f;
        }
        std::memcpy(kRecord.afValue, kMatrix.m, sizeof(kMatrix.m));
        return kRecord;
    }
    if (eClass == D3DXPC_VECTOR)
    {
        // Vectors of booleans or integers yield no record, unlike single values of those types.
        if (kDesc.Type != D3DXPT_FLOAT || kDesc.Columns > 4)
            return std::nullopt;
        kRecord.eKind = ParameterParseRecord::VECTOR;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        if (pkEffect->GetVector(hParameter, kRecord.afValue) != D3D_OK)
            std::fill(kRecord.afValue, kRecord.afValue + 4, 0.0f);
        return kRecord;
    }
    if (eClass != D3DXPC_SCALAR)
        return std::nullopt;
    if (kDesc.Type == D3DXPT_FLOAT)
    {
        kRecord.eKind = ParameterParseRecord::FLOAT;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        if (pkEffect->GetFloat(hParameter, kRecord.afValue) != D3D_OK)
            kRecord.afValue[0] = 0.0f;
    }
    else if (kDesc.Type == D3DXPT_BOOL)
    {
        kRecord.eKind = ParameterParseRecord::BOOL;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        BOOL bValue = 0;
        // Booleans share the float storage as 1 or 0, and a failed read counts as false.
        kRecord.afValue[0] = pkEffect->GetBool(hParameter, &bValue) == D3D_OK && bValue ? 1.0f : 0.0f;
    }
    else
    {
        kRecord.eKind = ParameterParseRecord::INTEGER;
        ReadAttributeAnnotations(pkEffect, hParameter, kDesc.Annotations, kRecord);
        int32_t iValue = 0;
        // Integers are stored as floats too, which is exact up to a magnitude of 16,777,216.
        kRecord.afValue[0] = pkEffect->GetInt(hParameter, &iValue) == D3D_OK ? static_cast<float>(iValue) : 0.0f;
    }
    return kRecord;
}

// Returns a record in every case. For a null effect, a bad index or a failed description it is the
// default one, with an empty technique name.
TechniqueParseRecord ParseTechnique(ID3DXBaseEffect* pkEffect, uint32_t uiIndex)
{
    TechniqueParseRecord kRecord;
    const D3DXHANDLE hTechnique = pkEffect ? pkEffect->GetTechnique(uiIndex) : nullptr;
    D3DXTECHNIQUE_DESC kDesc;
    if (hTechnique == nullptr || pkEffect->GetTechniqueDesc(hTechnique, &kDesc) != D3D_OK)
        return kRecord;
    kRecord.kTechniqueName = kDesc.Name ? kDesc.Name : "";
    // Kept aside and judged after the loop, so that only the last value given counts and the
    // warning for "MAX" appears at most once.
    std::string kMethod;
    ForEachAnnotation(pkEffect, hTechnique, kDesc.Annotations, [&](const Annotation& kAnnotation) {
        const char* pcName = kAnnotation.kDesc.Name;
        const char* pcText = StringOf(pkEffect, kAnnotation);
        if ((Same(pcName, "desc") || Same(pcName, "description") || Same(pcName, "uihelp")) && pcText)
            kRecord.kDescription = pcText;
        else if (Same(pcName, "shadername") && pcText)
            kRecord.kShaderName = pcText;
        else if (Same(pcName, "implementation"))
            kRecord.uiImplementation = static_cast<uint32_t>(IntOf(pkEffect, kAnnotation, 0));
        else if (Same(pcName, "userversion"))
            kRecord.uiUserVersion = static_cast<uint32_t>(IntOf(pkEffect, kAnnotation, 0));
        else if (Same(pcName, "bonesperpartition"))
            kRecord.uiBonesPerPartition = static_cast<uint32_t>(IntOf(pkEffect, kAnnotation, 0));
        else if (Same(pcName, "nbtmethod") && pcText)
            kMethod = pcText;
        else if (Same(pcName, "usesnirenderstate"))
            BoolOf(pkEffect, kAnnotation, kRecord.bUsesEngineRenderState);
        else if (Same(pcName, "usesnilightstate"))
            BoolOf(pkEffect, kAnnotation, kRecord.bUsesEngineLightState);
        else if (Same(pcName, "softwarevprequired"))
            BoolOf(pkEffect, kAnnotation, kRecord.bSoftwareVPRequired);
        else if (Same(pcName, "softwarevpfallback"))
            BoolOf(pkEffect, kAnnotation, kRecord.bSoftwareVPFallback);
    });
    // With no annotation or an unknown text none of the branches match and the method stays 0.
    // "MAX" is still accepted and gives the same value as "ZVB", plus a warning.
    if (Same(kMethod.c_str(), "ZVB"))
        kRecord.uiBinormalTangentMethod = 0x1000;
    else if (Same(kMethod.c_str(), "MAX"))
    {
        ShaderFactory::ReportError(1, true,
                                   "NiD3DXEffectParser Warning: deprecated \"MAX\" value assigned to the "
                                   "\"NBTMethod\" annotation specified on \"%s\" technique",
                                   kRecord.kTechniqueName.c_str());
        kRecord.uiBinormalTangentMethod = 0x1000;
    }
    else if (Same(kMethod.c_str(), "ATI"))
        kRecord.uiBinormalTangentMethod = 0x3000;
    for (uint32_t p = 0; p < kDesc.Passes; ++p)
    {
        D3DXPASS_DESC kPass;
        // A pass that cannot be described is left out of the maxima, and the remaining passes
        // still count.
        if (pkEffect->GetPassDesc(pkEffect->GetPass(hTechnique, p), &kPass) != D3D_OK)
            continue;
        // Version tokens of one shader type differ only in their low word, major before minor, so
        // the numeric maximum is the highest version: 0xFFFF0300 (3.0) beats 0xFFFF0200 (2.0). A
        // pass without a shader gives 0 and cannot raise it. Pixel and vertex maxima are kept
        // apart and may come from different passes.
        kRecord.uiPixelShaderVersion = std::max(kRecord.uiPixelShaderVersion,
                                                static_cast<uint32_t>(D3DXGetShaderVersion(kPass.pPixelShaderFunction)));
        kRecord.uiVertexShaderVersion = std::max(
            kRecord.uiVertexShaderVersion, static_cast<uint32_t>(D3DXGetShaderVersion(kPass.pVertexShaderFunction)));
    }
    return kRecord;
}
} // namespace NiD3DXEffectParser
