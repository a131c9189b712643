/*
 * Translates render, texture-stage and sampler states from names to engine numbers and from engine
 * numbers to Direct3D 9. A render state's name first gives an index, that index picks the table in
 * which its value name is looked up, and the Convert functions later turn both into what the
 * device takes. Everything rests on constant tables and nothing is stored between calls. A false
 * result means there is no Direct3D form, and the Setup methods of NSBStateGroup then leave the
 * entry out.
 */
#include "engine/shaderlib/NSBStateTables.h"

#include <strings.h>

namespace
{
// A row's position is its engine number. NSBStateGroup writes these numbers to its stream and the
// enumeration below repeats some of them, so inserting or reordering rows changes the meaning of
// stored data.
struct NsbRenderStateRow
{
    const char* pcName;
    // Zero means the state has no Direct3D 9 form. It is free for that use because the Direct3D 9
    // render states start at 7.
    uint32_t uiD3D;
};

// Engine render states 0-102 in engine order with their Direct3D 9 numbers; 103-108 have none.
constexpr NsbRenderStateRow kNsbRenderStates[] = {
    {"ZENABLE", 7},
    {"FILLMODE", 8},
    {"SHADEMODE", 9},
    {"ZWRITEENABLE", 14},
    {"ALPHATESTENABLE", 15},
    {"LASTPIXEL", 16},
    {"SRCBLEND", 19},
    {"DESTBLEND", 20},
    {"CULLMODE", 22},
    {"ZFUNC", 23},
    {"ALPHAREF", 24},
    {"ALPHAFUNC", 25},
    {"DITHERENABLE", 26},
    {"ALPHABLENDENABLE", 27},
    {"FOGENABLE", 28},
    {"SPECULARENABLE", 29},
    {"FOGCOLOR", 34},
    {"FOGTABLEMODE", 35},
    {"FOGSTART", 36},
    {"FOGEND", 37},
    {"FOGDENSITY", 38},
    {"RANGEFOGENABLE", 48},
    {"STENCILENABLE", 52},
    {"STENCILFAIL", 53},
    {"STENCILZFAIL", 54},
    {"STENCILPASS", 55},
    {"STENCILFUNC", 56},
    {"STENCILREF", 57},
    {"STENCILMASK", 58},
    {"STENCILWRITEMASK", 59},
    {"TEXTUREFACTOR", 60},
    {"WRAP0", 128},
    {"WRAP1", 129},
    {"WRAP2", 130},
    {"WRAP3", 131},
    {"WRAP4", 132},
    {"WRAP5", 133},
    {"WRAP6", 134},
    {"WRAP7", 135},
    {"CLIPPING", 136},
    {"LIGHTING", 137},
    {"AMBIENT", 139},
    {"FOGVERTEXMODE", 140},
    {"COLORVERTEX", 141},
    {"LOCALVIEWER", 142},
    {"NORMALIZENORMALS", 143},
    {"DIFFUSEMATERIALSOURCE", 145},
    {"SPECULARMATERIALSOURCE", 146},
    {"AMBIENTMATERIALSOURCE", 147},
    {"EMISSIVEMATERIALSOURCE", 148},
    {"VERTEXBLEND", 151},
    {"CLIPPLANEENABLE", 152},
    {"POINTSIZE", 154},
    {"POINTSIZE_MIN", 155},
    {"POINTSPRITEENABLE", 156},
    {"POINTSCALEENABLE", 157},
    {"POINTSCALE_A", 158},
    {"POINTSCALE_B", 159},
    {"POINTSCALE_C", 160},
    {"MULTISAMPLEANTIALIAS", 161},
    {"MULTISAMPLEMASK", 162},
    {"PATCHEDGESTYLE", 163},
    {"DEBUGMONITORTOKEN", 165},
    {"POINTSIZE_MAX", 166},
    {"INDEXEDVERTEXBLENDENABLE", 167},
    {"COLORWRITEENABLE", 168},
    {"TWEENFACTOR", 170},
    {"BLENDOP", 171},
    {"POSITIONDEGREE", 172},
    {"NORMALDEGREE", 173},
    {"SCISSORTESTENABLE", 174},
    {"SLOPESCALEDEPTHBIAS", 175},
    {"ANTIALIASEDLINEENABLE", 176},
    {"MINTESSELLATIONLEVEL", 178},
    {"MAXTESSELLATIONLEVEL", 179},
    {"ADAPTIVETESS_X", 180},
    {"ADAPTIVETESS_Y", 181},
    {"ADAPTIVETESS_Z", 182},
    {"ADAPTIVETESS_W", 183},
    {"ENABLEADAPTIVETESSELLATION", 184},
    {"TWOSIDEDSTENCILMODE", 185},
    {"CCW_STENCILFAIL", 186},
    {"CCW_STENCILZFAIL", 187},
    {"CCW_STENCILPASS", 188},
    {"CCW_STENCILFUNC", 189},
    {"COLORWRITEENABLE1", 190},
    {"COLORWRITEENABLE2", 191},
    {"COLORWRITEENABLE3", 192},
    {"BLENDFACTOR", 193},
    {"SRGBWRITEENABLE", 194},
    {"DEPTHBIAS", 195},
    {"WRAP8", 198},
    {"WRAP9", 199},
    {"WRAP10", 200},
    {"WRAP11", 201},
    {"WRAP12", 202},
    {"WRAP13", 203},
    {"WRAP14", 204},
    {"WRAP15", 205},
    {"SEPARATEALPHABLENDENABLE", 206},
    {"SRCBLENDALPHA", 207},
    {"DESTBLENDALPHA", 208},
    {"BLENDOPALPHA", 209},
    {"VIEWPORTENABLE", 0},
    {"HIGHPRECISIONBLENDENABLE", 0},
    {"HIGHPRECISIONBLENDENABLE1", 0},
    {"HIGHPRECISIONBLENDENABLE2", 0},
    {"HIGHPRECISIONBLENDENABLE3", 0},
    {"TESSELLATIONMODE", 0},
};
// Catches a row added or lost, but not two rows that changed places.
static_assert(sizeof(kNsbRenderStates) / sizeof(kNsbRenderStates[0]) == NSBStateTables::kRenderStateCount);

// Names that are recognised but have no engine number. RenderStateIndexFromName answers them with
// kUnsupported, which lets a caller tell them from a misspelt name.
constexpr const char* kNsbOtherPlatformStates[] = {
    "LINEPATTERN",
    "EDGEANTIALIAS",
    "ZBIAS",
    "SOFTWAREVERTEXPROCESSING",
    "PATCHSEGMENTS",
    "POSITIONORDER",
    "NORMALORDER",
    "BLENDCOLOR",
    "SWATHWIDTH",
    "POLYGONOFFSETZSLOPESCALE",
    "POLYGONOFFSETZOFFSET",
    "POINTOFFSETENABLE",
    "WIREFRAMEOFFSETENABLE",
    "SOLIDOFFSETENABLE",
    "DEPTHCLIPCONTROL",
    "STIPPLEENABLE",
    "BACKSPECULARMATERIALSOURCE",
    "BACKDIFFUSEMATERIALSOURCE",
    "BACKAMBIENTMATERIALSOURCE",
    "BACKEMISSIVEMATERIALSOURCE",
    "BACKAMBIENT",
    "SWAPFILTER",
    "PRESENTATIONINTERVAL",
    "BACKFILLMODE",
    "TWOSIDEDLIGHTING",
    "FRONTFACE",
    "LOGICOP",
    "MULTISAMPLEMODE",
    "MULTISAMPLERENDERTARGETMODE",
    "SHADOWFUNC",
    "LINEWIDTH",
    "SAMPLEALPHA",
    "DXT1NOISEENABLE",
    "YUVENABLE",
    "OCCLUSIONCULLENABLE",
    "STENCILCULLENABLE",
    "ROPZCMPALWAYSREAD",
    "ROPZREAD",
    "DONOTCULLUNCOMPRESSED",
    "PSTEXTUREMODES",
    "PSALPHAINPUTS0",
    "PSALPHAINPUTS1",
    "PSALPHAINPUTS2",
    "PSALPHAINPUTS3",
    "PSALPHAINPUTS4",
    "PSALPHAINPUTS5",
    "PSALPHAINPUTS6",
    "PSALPHAINPUTS7",
    "PSFINALCOMBINERINPUTSABCD",
    "PSFINALCOMBINERINPUTSEFG",
    "PSCONSTANT0_0",
    "PSCONSTANT0_1",
    "PSCONSTANT0_2",
    "PSCONSTANT0_3",
    "PSCONSTANT0_4",
    "PSCONSTANT0_5",
    "PSCONSTANT0_6",
    "PSCONSTANT0_7",
    "PSCONSTANT1_0",
    "PSCONSTANT1_1",
    "PSCONSTANT1_2",
    "PSCONSTANT1_3",
    "PSCONSTANT1_4",
    "PSCONSTANT1_5",
    "PSCONSTANT1_6",
    "PSCONSTANT1_7",
    "PSALPHAOUTPUTS0",
    "PSALPHAOUTPUTS1",
    "PSALPHAOUTPUTS2",
    "PSALPHAOUTPUTS3",
    "PSALPHAOUTPUTS4",
    "PSALPHAOUTPUTS5",
    "PSALPHAOUTPUTS6",
    "PSALPHAOUTPUTS7",
    "PSRGBINPUTS0",
    "PSRGBINPUTS1",
    "PSRGBINPUTS2",
    "PSRGBINPUTS3",
    "PSRGBINPUTS4",
    "PSRGBINPUTS5",
    "PSRGBINPUTS6",
    "PSRGBINPUTS7",
    "PSCOMPAREMODE",
    "PSFINALCOMBINERCONSTANT0",
    "PSFINALCOMBINERCONSTANT1",
    "PSRGBOUTPUTS0",
    "PSRGBOUTPUTS1",
    "PSRGBOUTPUTS2",
    "PSRGBOUTPUTS3",
    "PSRGBOUTPUTS4",
    "PSRGBOUTPUTS5",
    "PSRGBOUTPUTS6",
    "PSRGBOUTPUTS7",
    "PSCOMBINERCOUNT",
    "PSDOTMAPPING",
    "PSINPUTTEXTURE",
};

// Pairs a value's name with its engine value. Several names may share one value; the search goes
// from name to value, so that is no conflict.
struct NsbValueName
{
    const char* pcName;
    uint32_t uiValue;
};

// These engine values equal the Direct3D ones, so they are converted without a shift.
constexpr NsbValueName kNsbZEnable[] = {{"ZB_FALSE", 0}, {"ZB_TRUE", 1}, {"ZB_USEW", 2}};
// The engine counts from 0 and Direct3D from 1 here, as with shade, cull, blend, compare and
// stencil values. SOLID is 2 in this table and goes out as 3.
constexpr NsbValueName kNsbFillMode[] = {{"POINT", 0}, {"WIREFRAME", 1}, {"SOLID", 2}};
constexpr NsbValueName kNsbShadeMode[] = {{"FLAT", 0}, {"GOURAUD", 1}, {"PHONG", 2}};
// BLENDFACTOR and INVBLENDFACTOR are second names for the constant colour pair, 13 and 14. The
// constant alpha values 15 and 16 can be looked up by name, but ConvertRenderStateValue refuses
// them.
constexpr NsbValueName kNsbBlend[] = {
    {"ZERO", 0}, {"ONE", 1}, {"SRCCOLOR", 2}, {"INVSRCCOLOR", 3}, {"SRCALPHA", 4}, {"INVSRCALPHA", 5},
    {"DESTALPHA", 6}, {"INVDESTALPHA", 7}, {"DESTCOLOR", 8}, {"INVDESTCOLOR", 9}, {"SRCALPHASAT", 10},
    {"BOTHSRCALPHA", 11}, {"BOTHINVSRCALPHA", 12}, {"CONSTANTCOLOR", 13}, {"BLENDFACTOR", 13},
    {"INVCONSTANTCOLOR", 14}, {"INVBLENDFACTOR", 14}, {"CONSTANTALPHA", 15}, {"INVCONSTANTALPHA", 16}};
constexpr NsbValueName kNsbCull[] = {{"NONE", 0}, {"CW", 1}, {"CCW", 2}};
constexpr NsbValueName kNsbCompare[] = {{"NEVER", 0}, {"LESS", 1}, {"EQUAL", 2}, {"LESSEQUAL", 3},
                                        {"GREATER", 4}, {"NOTEQUAL", 5}, {"GREATEREQUAL", 6}, {"ALWAYS", 7}};
// The fog modes already have their Direct3D numbers.
constexpr NsbValueName kNsbFog[] = {{"NONE", 0}, {"EXP", 1}, {"EXP2", 2}, {"LINEAR", 3}};
constexpr NsbValueName kNsbStencilOp[] = {{"KEEP", 0}, {"ZERO", 1}, {"REPLACE", 2}, {"INCRSAT", 3},
                                          {"DECRSAT", 4}, {"INVERT", 5}, {"INCR", 6}, {"DECR", 7}};
// The engine lists single axes first and combinations after them, so these are not bit masks.
// ConvertRenderStateValue maps them to the Direct3D bits.
constexpr NsbValueName kNsbWrap[] = {{"DISABLED", 0}, {"U", 1}, {"V", 2}, {"W", 3},
                                     {"UV", 4}, {"UW", 5}, {"VW", 6}, {"UVW", 7}};
constexpr NsbValueName kNsbMaterialSource[] = {{"MATERIAL", 0}, {"COLOR1", 1}, {"COLOR2", 2}};
// TWEENING and 0WEIGHTS are 4 and 5 here but 255 and 256 in Direct3D. The three names with
// matrices share 0x7FFFFFFE, which is accepted as a name and later fails the conversion.
constexpr NsbValueName kNsbVertexBlend[] = {
    {"DISABLE", 0}, {"1WEIGHTS", 1}, {"2WEIGHTS", 2}, {"3WEIGHTS", 3}, {"TWEENING", 4}, {"0WEIGHTS", 5},
    {"2WEIGHTS2MATRICES", 0x7FFFFFFE}, {"3WEIGHTS3MATRICES", 0x7FFFFFFE}, {"4WEIGHTS4MATRICES", 0x7FFFFFFE}};
constexpr NsbValueName kNsbPatchEdge[] = {{"DISCRETE", 0}, {"CONTINUOUS", 1}};
constexpr NsbValueName kNsbDebugMonitor[] = {{"ENABLE", 0}, {"DISABLE", 1}};
// The two signed operations are known by name but have no Direct3D 9 form; their shared value lies
// above the accepted 0 to 4.
constexpr NsbValueName kNsbBlendOp[] = {{"ADD", 0}, {"SUBTRACT", 1}, {"REVSUBTRACT", 2}, {"MIN", 3}, {"MAX", 4},
                                        {"ADDSIGNED", 0x7FFFFFFE}, {"REVSUBTRACTSIGNED", 0x7FFFFFFE}};
// The degrees carry their Direct3D numbers directly, which is why CUBIC is 3 and not the next
// number in line.
constexpr NsbValueName kNsbPositionDegree[] = {{"LINEAR", 1}, {"CUBIC", 3}};
constexpr NsbValueName kNsbNormalDegree[] = {{"LINEAR", 1}, {"QUADRATIC", 2}};
// These names can be looked up, but neither the state nor its values convert to Direct3D 9.
constexpr NsbValueName kNsbTessellation[] = {{"DISCRETE", 0}, {"CONTINUOUS", 1}, {"PEREDGE", 2}};

// Engine render-state indices used by the value tables and conversions.
enum NsbRenderState : uint32_t
{
    // Each constant must equal the row position in kNsbRenderStates. ZENABLE is the first row and
    // so 0, SRCBLEND the seventh and so 6. The compiler does not check this match.
    NSB_ZENABLE = 0, NSB_FILLMODE = 1, NSB_SHADEMODE = 2, NSB_SRCBLEND = 6, NSB_DESTBLEND = 7, NSB_CULLMODE = 8,
    NSB_ZFUNC = 9, NSB_ALPHAFUNC = 11, NSB_FOGTABLEMODE = 17, NSB_STENCILFAIL = 23, NSB_STENCILZFAIL = 24,
    NSB_STENCILPASS = 25, NSB_STENCILFUNC = 26, NSB_WRAP0 = 31, NSB_WRAP7 = 38, NSB_FOGVERTEXMODE = 42,
    NSB_DIFFUSEMATERIALSOURCE = 46, NSB_EMISSIVEMATERIALSOURCE = 49, NSB_VERTEXBLEND = 50,
    NSB_PATCHEDGESTYLE = 61, NSB_DEBUGMONITORTOKEN = 62, NSB_BLENDOP = 67, NSB_POSITIONDEGREE = 68,
    NSB_NORMALDEGREE = 69, NSB_CCW_STENCILFAIL = 81, NSB_CCW_STENCILFUNC = 84, NSB_WRAP8 = 91, NSB_WRAP15 = 98,
    NSB_SRCBLENDALPHA = 100, NSB_DESTBLENDALPHA = 101, NSB_BLENDOPALPHA = 102, NSB_TESSELLATIONMODE = 108,
};

// The table size is deduced from the array, so a table can grow without other changes. Case is
// ignored, the first match wins, and the output is left untouched when nothing matches.
template <size_t N>
bool NsbFindValue(const NsbValueName (&akTable)[N], const char* pcName, uint32_t& ruiValue)
{
    for (const NsbValueName& kRow : akTable)
    {
        if (strcasecmp(kRow.pcName, pcName) == 0)
        {
            ruiValue = kRow.uiValue;
            return true;
        }
    }
    return false;
}

bool IsNsbWrap(uint32_t uiState)
{
    // The sixteen wrap states lie in two separate blocks, 31 to 38 and 91 to 98, with unrelated
    // states between them.
    return (uiState >= NSB_WRAP0 && uiState <= NSB_WRAP7) || (uiState >= NSB_WRAP8 && uiState <= NSB_WRAP15);
}
bool IsNsbBlend(uint32_t uiState)
{
    // The separate alpha factors use the same values as the colour factors.
    return uiState == NSB_SRCBLEND || uiState == NSB_DESTBLEND || uiState == NSB_SRCBLENDALPHA ||
           uiState == NSB_DESTBLENDALPHA;
}
bool IsNsbCompare(uint32_t uiState)
{
    return uiState == NSB_ZFUNC || uiState == NSB_ALPHAFUNC || uiState == NSB_STENCILFUNC ||
           uiState == NSB_CCW_STENCILFUNC;
}
bool IsNsbStencilOp(uint32_t uiState)
{
    // The second range stops before 84, because the counter-clockwise stencil function is a
    // comparison. Rows 81 to 83 are operations, just as 23 to 25 are on the other side.
    return (uiState >= NSB_STENCILFAIL && uiState <= NSB_STENCILPASS) ||
           (uiState >= NSB_CCW_STENCILFAIL && uiState < NSB_CCW_STENCILFUNC);
}
bool IsNsbMaterialSource(uint32_t uiState)
{
    // Relies on the four material source rows standing next to each other, 46 to 49.
    return uiState >= NSB_DIFFUSEMATERIALSOURCE && uiState <= NSB_EMISSIVEMATERIALSOURCE;
}

// Direct3D 9 texture-stage states of the engine stage states 0-16.
constexpr uint32_t kNsbStageStates[NSBStateTables::kStageStateCount] = {1,  26, 2,  3, 4,  27, 5,  6, 28,
                                                                        7,  8,  9,  10, 22, 23, 11, 24};
} // namespace

namespace NSBStateTables
{
// Finds the engine index for a name, ignoring case. Engine names come first, then the accepted
// misspelling, then the names of other platforms. An index does not promise a Direct3D form:
// VIEWPORTENABLE gives 103, which ConvertRenderState refuses.
uint32_t RenderStateIndexFromName(const char* pcName)
{
    if (pcName == nullptr || *pcName == '\0')
        return kInvalid;
    for (uint32_t i = 0; i < kRenderStateCount; ++i)
        if (strcasecmp(kNsbRenderStates[i].pcName, pcName) == 0)
            return i;
    // The one accepted misspelling.
    if (strcasecmp(pcName, "ENABLEADAPTIVETESSELATION") == 0)
        return 79;
    // Reached when no engine name matched, so a name present in both lists would resolve to the
    // engine state.
    for (const char* pcOther : kNsbOtherPlatformStates)
        if (strcasecmp(pcOther, pcName) == 0)
            return kUnsupported;
    return kInvalid;
}

// Gives null for an index past the table, which includes any result of RenderStateIndexFromName
// that is not a real row.
const char* RenderStateName(uint32_t uiIndex)
{
    return uiIndex < kRenderStateCount ? kNsbRenderStates[uiIndex].pcName : nullptr;
}

bool RenderStateValueFromName(uint32_t uiState, const char* pcName, uint32_t& ruiValue)
{
    // The output is cleared first, so it is 0 after a failure. Since 0 is also a proper value, for
    // example ZERO or NEVER, callers must look at the return value.
    ruiValue = 0;
    if (pcName == nullptr || *pcName == '\0')
        return false;
    if (uiState == NSB_ZENABLE)
        return NsbFindValue(kNsbZEnable, pcName, ruiValue);
    if (uiState == NSB_FILLMODE)
        return NsbFindValue(kNsbFillMode, pcName, ruiValue);
    if (uiState == NSB_SHADEMODE)
        return NsbFindValue(kNsbShadeMode, pcName, ruiValue);
    if (IsNsbBlend(uiState))
        return NsbFindValue(kNsbBlend, pcName, ruiValue);
    if (uiState == NSB_CULLMODE)
        return NsbFindValue(kNsbCull, pcName, ruiValue);
    if (IsNsbCompare(uiState))
        return NsbFindValue(kNsbCompare, pcName, ruiValue);
    if (uiState == NSB_FOGTABLEMODE || uiState == NSB_FOGVERTEXMODE)
        return NsbFindValue(kNsbFog, pcName, ruiValue);
    if (IsNsbStencilOp(uiState))
        return NsbFindValue(kNsbStencilOp, pcName, ruiValue);
    if (IsNsbWrap(uiState))
        return NsbFindValue(kNsbWrap, pcName, ruiValue);
    if (IsNsbMaterialSource(uiState))
        return NsbFindValue(kNsbMaterialSource, pcName, ruiValue);
    if (uiState == NSB_VERTEXBLEND)
        return NsbFindValue(kNsbVertexBlend, pcName, ruiValue);
    if (uiState == NSB_PATCHEDGESTYLE)
        return NsbFindValue(kNsbPatchEdge, pcName, ruiValue);
    if (uiState == NSB_DEBUGMONITORTOKEN)
        return NsbFindValue(kNsbDebugMonitor, pcName, ruiValue);
    // Colour and alpha blending share one list of operations, as they share one conversion.
    if (uiState == NSB_BLENDOP || uiState == NSB_BLENDOPALPHA)
        return NsbFindValue(kNsbBlendOp, pcName, ruiValue);
    if (uiState == NSB_POSITIONDEGREE)
        return NsbFindValue(kNsbPositionDegree, pcName, ruiValue);
    if (uiState == NSB_NORMALDEGREE)
        return NsbFindValue(kNsbNormalDegree, pcName, ruiValue);
    if (uiState == NSB_TESSELLATIONMODE)
        return NsbFindValue(kNsbTessellation, pcName, ruiValue);
    // States that take plain numbers, colours or switches, such as ALPHAREF or FOGCOLOR, have no
    // value names and end here.
    return false;
}

bool ConvertRenderState(uint32_t uiState, uint32_t& ruiD3DState)
{
    // The range test must stand first, as it protects the table access. For engine state 0 the
    // result is 7; states 103 to 108 have a zero in the table and fail.
    if (uiState >= kRenderStateCount || kNsbRenderStates[uiState].uiD3D == 0)
        return false;
    ruiD3DState = kNsbRenderStates[uiState].uiD3D;
    return true;
}

// Converts a value according to the engine state it belongs to. It does not check that the state
// itself has a Direct3D number; NSBStateGroup asks ConvertRenderState first. On false the output
// is not written.
bool ConvertRenderStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue)
{
    // Accepts 0 up to uiLast and adds uiAdd, which covers the value lists that keep the Direct3D
    // order and differ at most in where they start.
    auto Range = [&](uint32_t uiLast, uint32_t uiAdd) {
        if (uiValue > uiLast)
            return false;
        ruiD3DValue = uiValue + uiAdd;
        return true;
    };
    if (uiState == NSB_ZENABLE || IsNsbMaterialSource(uiState))
        return Range(2, 0);
    // The cull value CCW, 2 in the engine, becomes 3.
    if (uiState == NSB_FILLMODE || uiState == NSB_SHADEMODE || uiState == NSB_CULLMODE)
        return Range(2, 1);
    // The last accepted value is 14, which becomes 15. The constant alpha values 15 and 16 are
    // turned down.
    if (IsNsbBlend(uiState))
        return Range(14, 1);
    if (IsNsbCompare(uiState) || IsNsbStencilOp(uiState))
        return Range(7, 1);
    if (uiState == NSB_FOGTABLEMODE || uiState == NSB_FOGVERTEXMODE)
        return Range(3, 0);
    if (IsNsbWrap(uiState))
    {
        // Engine U, V, W, UV, UW, VW, UVW to the Direct3D wrap bits.
        static constexpr uint32_t kWrapBits[8] = {0, 1, 2, 4, 3, 5, 6, 7};
        if (uiValue > 7)
            return false;
        // U, V and W are the bits 1, 2 and 4 in Direct3D. Engine value 3, W, gives 4, and engine
        // value 4, UV, gives 1 + 2 = 3.
        ruiD3DValue = kWrapBits[uiValue];
        return true;
    }
    if (uiState == NSB_VERTEXBLEND)
    {
        // The weight counts 0 to 3 are the same on both sides. Anything above 5, including the
        // 0x7FFFFFFE of the matrix names, is refused.
        if (uiValue <= 3)
            ruiD3DValue = uiValue;
        else if (uiValue == 4)
            ruiD3DValue = 255;
        else if (uiValue == 5)
            ruiD3DValue = 256;
        else
            return false;
        return true;
    }
    if (uiState == NSB_PATCHEDGESTYLE || uiState == NSB_DEBUGMONITORTOKEN)
        return Range(1, 0);
    // Five operations are accepted, so MAX goes from 4 to 5 and the marker for signed operations
    // fails.
    if (uiState == NSB_BLENDOP || uiState == NSB_BLENDOPALPHA)
        return Range(4, 1);
    if (uiState == NSB_POSITIONDEGREE || uiState == NSB_NORMALDEGREE)
    {
        // Direct3D has the degrees 1, 2, 3 and 5, so 0 and 4 are refused. More numbers pass here
        // than have names in the tables above.
        if (uiValue != 1 && uiValue != 2 && uiValue != 3 && uiValue != 5)
            return false;
        ruiD3DValue = uiValue;
        return true;
    }
    if (uiState == NSB_TESSELLATIONMODE)
        return false;
    // Whatever is left passes unchanged: switches, colours, masks, references, and float settings
    // such as FOGSTART, which Direct3D 9 takes as the bits of the float.
    ruiD3DValue = uiValue;
    return true;
}

// Looks up the number by position, so engine stage state 0 becomes 1 and state 15 becomes 11.
// Unlike render states, each row has a Direct3D number.
bool ConvertStageState(uint32_t uiState, uint32_t& ruiD3DState)
{
    if (uiState >= kStageStateCount)
        return false;
    ruiD3DState = kNsbStageStates[uiState];
    return true;
}

bool ConvertStageStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue)
{
    switch (uiState)
    {
    case 0:  // COLOROP
    case 4:  // ALPHAOP
        // The operations keep the Direct3D order but start at 0, so 0 to 25 become 1 to 26.
        if (uiValue > 25)
            return false;
        ruiD3DValue = uiValue + 1;
        return true;
    case 1: case 2: case 3: case 5: case 6: case 7: case 8: // the ARG states and RESULTARG
    {
        if (uiValue == 0x7FFFFFFF)
            return false;
        // CURRENT, DIFFUSE, SELECTMASK, SPECULAR, TEMP, TEXTURE, TFACTOR.
        static constexpr uint32_t kArguments[7] = {1, 0, 15, 4, 5, 2, 3};
        // The low 28 bits select the argument and the two highest bits are modifiers. 0x80000005
        // selects entry 5, TEXTURE, which is 2, and bit 31 adds 0x10, so the result is 0x12.
        const uint32_t uiArgument = uiValue & 0x0FFFFFFF;
        if (uiArgument >= 7)
            return false;
        uint32_t uiResult = kArguments[uiArgument];
        // Bit 30 becomes the Direct3D alpha-replicate modifier 0x20, and bit 31 below becomes the
        // complement modifier 0x10. Both may be set together.
        if (uiValue & 0x40000000)
            uiResult |= 0x20;
        if (uiValue & 0x80000000)
            uiResult |= 0x10;
        ruiD3DValue = uiResult;
        return true;
    }
    case 9: case 10: case 11: case 12: case 13: case 14: // the BUMPENV states
        // These are floats passed as raw bits, so there is no range to test.
        ruiD3DValue = uiValue;
        return true;
    case 15: // TEXCOORDINDEX
    {
        // The top four bits hold the coordinate generation mode and the rest the coordinate set.
        // 0x20000001 becomes 0x00020001. A mode outside 1 to 4 is dropped and just the set number
        // remains, so this case never fails.
        const uint32_t uiMode = uiValue >> 28;
        ruiD3DValue = uiValue & 0x0FFFFFFF;
        if (uiMode >= 1 && uiMode <= 4)
            ruiD3DValue |= uiMode << 16;
        return true;
    }
    case 16: // TEXTURETRANSFORMFLAGS
        // The bit 0x100 marks projected coordinates and is left out of the test, so the count
        // below it must be 0 to 4. 0x103 passes and keeps its bit, while 0x105 is refused.
        if ((uiValue & ~0x100u) > 4)
            return false;
        ruiD3DValue = uiValue;
        return true;
    default: return false;
    }
}

bool ConvertSamplerStateValue(uint32_t uiState, uint32_t uiValue, uint32_t& ruiD3DValue)
{
    switch (uiState)
    {
    case 0: case 1: case 2: // ADDRESSU, V, W
        // Five address modes counted from 0, which Direct3D counts from 1, so 0 to 4 become 1 to
        // 5.
        if (uiValue > 4)
            return false;
        ruiD3DValue = uiValue + 1;
        return true;
    case 4: case 5: case 6: // MAGFILTER, MINFILTER, MIPFILTER
        // The first four filters have equal numbers on both sides, but Direct3D leaves a gap
        // before the last two: 4 becomes 6 and 5 becomes 7.
        if (uiValue <= 3)
            ruiD3DValue = uiValue;
        else if (uiValue == 4)
            ruiD3DValue = 6;
        else if (uiValue == 5)
            ruiD3DValue = 7;
        else
            return false;
        return true;
    // The values of these states are passed on unchanged and unchecked; 3 stands apart from the
    // rest because it lies between the address and filter states.
    case 3: case 7: case 8: case 9: case 10: case 11: case 12:
        ruiD3DValue = uiValue;
        return true;
    default: return false;
    }
}
} // namespace NSBStateTables
