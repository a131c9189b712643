/*
 * Supplies the shared vocabulary for driving a Direct3D 9 device: status codes, enumerated states
 * and their values, flag bits, and the records that describe modes, resources, lights and
 * capabilities. State values travel as a single DWORD, so enumerators pass as they are while
 * floats go through FloatToDword. Several groups of capability bits mirror an enumeration, with
 * bit (value - 1) standing for the enumerator. Records start out zeroed or with simple defaults,
 * and some of those defaults have to be replaced before the record is usable. Status values are
 * judged by sign through Succeeded and Failed.
 */
#pragma once
// The Direct3D 9 records, result codes, formats, state numbers and capability bits that the
// renderer, its shaders and their files use, with the numbers those files carry (a binary shader
// file stores render-state numbers; format codes index the renderer's bits-per-pixel table).
// Plain data only; the operations are in Direct3D9.h. Window handles are pointer-sized.
#include <cstdint>

namespace d3d9
{
using HRESULT = int32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using D3DCOLOR = uint32_t;
// A window the device presents into or watches: the handle of the program's window
// (wnd::AppWindow::GetHandle), or null.
using HWND = void*;
using HANDLE = void*;

// Failure codes have the top bit set and are therefore negative as int32_t. A positive code still
// counts as success, so comparing with D3D_OK is a stricter test than this one.
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Result codes.
constexpr HRESULT D3D_OK = 0;
// The literal does not fit in int32_t; the cast wraps it to a negative number, which Failed
// depends on. Here 0x80004005 becomes -2147467259.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// Direct3D's own codes share the upper half 0x8876 and keep their number in the low 16 bits, so
// this one is number 0x818, or 2072. The codes from here to D3DERR_CONFLICTINGTEXTUREPALETTE are
// those ValidateDevice gives for texture-stage and render-state combinations the hardware cannot
// draw.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = static_cast<HRESULT>(0x88760819u);
constexpr HRESULT D3DERR_UNSUPPORTEDCOLORARG = static_cast<HRESULT>(0x8876081Au);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAOPERATION = static_cast<HRESULT>(0x8876081Bu);
constexpr HRESULT D3DERR_UNSUPPORTEDALPHAARG = static_cast<HRESULT>(0x8876081Cu);
constexpr HRESULT D3DERR_TOOMANYOPERATIONS = static_cast<HRESULT>(0x8876081Du);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREFILTER = static_cast<HRESULT>(0x8876081Eu);
constexpr HRESULT D3DERR_UNSUPPORTEDFACTORVALUE = static_cast<HRESULT>(0x8876081Fu);
constexpr HRESULT D3DERR_CONFLICTINGRENDERSTATE = static_cast<HRESULT>(0x88760821u);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = static_cast<HRESULT>(0x88760822u);
constexpr HRESULT D3DERR_CONFLICTINGTEXTUREPALETTE = static_cast<HRESULT>(0x88760826u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867u);
// A lost device cannot be reset yet; the caller has to wait and ask again. D3DERR_DEVICENOTRESET
// is the later stage, where Reset may be called.
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_INVALIDDEVICE = static_cast<HRESULT>(0x8876086Bu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_DRIVERINVALIDCALL = static_cast<HRESULT>(0x8876086Du);
// Failed is true for this code as well, although it only means that the GPU is still busy and the
// call can be repeated.
constexpr HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);

// The SDK version the renderer asks Direct3D for.
constexpr UINT D3D_SDK_VERSION = 32;

// The first character lands in the lowest byte, so on a little-endian machine the code reads in
// order in memory: 'D', 'X', 'T', '1' gives 0x31545844.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    // Each character goes through uint8_t first, because a negative char would otherwise
    // sign-extend and fill the higher bytes. Widening to uint32_t before the shift keeps a byte of
    // 0x80 or more from overflowing a signed int at the shift by 24.
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Packed colour names list the channels from the highest bits to the lowest, so an A8R8G8B8 pixel
// lies in little-endian memory as blue, green, red, alpha. The fixed uint32_t base is wide enough
// for the four-character codes at the end.
enum D3DFORMAT : uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    // Red is in the lowest byte here, the reverse of D3DCOLOR. Copying D3DCOLOR values straight
    // into such a surface swaps red and blue.
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_A2W10V10U10 = 67,
    // The plain D16 format cannot be locked by the CPU in the ordinary way; this variant permits
    // it, usually at some cost in speed.
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    // This code and the two index codes describe buffer contents rather than pixels; the buffer
    // descriptions use them as their default Format.
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_Q16W16V16U16 = 110,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_CxV8U8 = 117,
    // From here on the values are four-character codes, not small numbers: UYVY is 0x59565955.
    // Code that indexes an array by format has to handle them separately or check the bound first.
    D3DFMT_UYVY = MakeFourCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MakeFourCC('Y', 'U', 'Y', '2'),
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    // DXT2 and DXT4 use the same block layouts as DXT3 and DXT5 but mean colour already multiplied
    // by alpha, so the blend states must differ, not the decoding.
    D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

// The name of a format as the platform spells it ("D3DFMT_X8R8G8B8"); "D3DFMT_UNKNOWN" for a
// value without a name.
const char* D3DFormatName(D3DFORMAT eFormat);
// The name of a result code ("D3D_OK", "D3DERR_DEVICELOST"); "Unknown error" for other codes.
const char* D3DResultName(HRESULT hr);
// Bits per pixel of the colour and depth formats the devices here support (0 for the others and
// for block-compressed formats).
uint32_t D3DFormatBits(D3DFORMAT eFormat);

// Numbering starts at 1, which leaves 0 free for D3DCAPS9 to mark a failed capability query.
enum D3DDEVTYPE : uint32_t
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
};

enum D3DRESOURCETYPE : uint32_t
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// The pool decides what happens at a device reset: default-pool resources must be released before
// Reset and created again afterwards, while managed ones are restored by the runtime from a
// system-memory copy.
enum D3DPOOL : uint32_t
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    // Scratch resources cannot be bound to the device, but in return they are not limited to
    // formats the device supports.
    D3DPOOL_SCRATCH = 3,
};

// From 2 upwards the value is the sample count itself. NONMASKABLE is the exception: its 1 is not
// a count, and the quality level chooses the actual mode.
enum D3DMULTISAMPLE_TYPE : uint32_t
{
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

// No enumerator is 0, so the zero default in D3DPRESENT_PARAMETERS is not a choice. Multisampling
// requires DISCARD, and COPY works with a single back buffer.
enum D3DSWAPEFFECT : uint32_t
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : uint32_t
{
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Faces come in axis pairs, positive before negative: face / 2 gives the axis and face % 2 the
// sign. Face 3 gives axis 1 and sign 1, which is negative Y.
enum D3DCUBEMAP_FACES : uint32_t
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// Behaviour flags of device creation.
constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
// A pure device must be combined with hardware vertex processing, and it does not support most of
// the state Get calls, so code that reads state back needs its own copy.
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
// Device creation requires exactly one of the software, hardware and mixed vertex-processing
// flags.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

// Presentation intervals (also the bits of D3DCAPS9::PresentationIntervals).
constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
// The intervals are single bits, not counts, so that they can be tested against the capability
// word: waiting three refreshes is 4 and four is 8. DEFAULT is 0 and cannot be tested as a bit.
constexpr DWORD D3DPRESENT_INTERVAL_ONE = 0x00000001;
constexpr DWORD D3DPRESENT_INTERVAL_TWO = 0x00000002;
constexpr DWORD D3DPRESENT_INTERVAL_THREE = 0x00000004;
constexpr DWORD D3DPRESENT_INTERVAL_FOUR = 0x00000008;
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;

// Clear flags.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
// Clear flags combine by OR: target and depth together give 3. Asking for a depth or stencil clear
// without a matching depth-stencil surface makes Clear fail.
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

// Resource usage.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
// A dynamic resource cannot be in the managed pool. The DISCARD and NOOVERWRITE locks are meant
// for resources created with this flag.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
// The caller promises not to touch data that earlier draws may still be reading, so the driver
// need not wait. It suits appending after the part already used.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
// The old contents are given up and the driver may hand back fresh memory, so the caller has to
// rewrite whatever it still needs.
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;

// Adapter identifier flag.
constexpr DWORD D3DENUM_WHQL_LEVEL = 0x00000002;

// Vertex format bits.
constexpr DWORD D3DFVF_XYZ = 0x002;

constexpr UINT D3DADAPTER_DEFAULT = 0;

// The numbering has gaps, so a table indexed directly by state needs 210 entries to reach
// D3DRS_BLENDOPALPHA at 209, many of them unused. The numbers are also stored in files and must
// not be changed.
enum D3DRENDERSTATETYPE : uint32_t
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Fog start, end and density are floats and must be passed as bits through FloatToDword.
    // Passing 1.0f by ordinary conversion would store the integer 1, a tiny float.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    // The point sizes and the three POINTSCALE factors are also float states passed as bits,
    // unlike the two point enable flags between them.
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    // Slope-scaled bias and D3DRS_DEPTHBIAS are float bits, not integer depth steps.
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    // The CCW_STENCIL states below take effect only while this is on; otherwise the ordinary
    // stencil states serve both windings.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    // Write masks for render targets 1 to 3 are not next to the mask of target 0, which is 168.
    // For target n from 1 to 3 the state is 189 + n.
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    // The wrap states are in two runs. Coordinate set n is 128 + n up to 7 and 190 + n from 8, so
    // set 8 is 198; a loop adding n to D3DRS_WRAP0 would reach unrelated states such as
    // D3DRS_CLIPPING.
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP9 = 199,
    D3DRS_WRAP10 = 200,
    D3DRS_WRAP11 = 201,
    D3DRS_WRAP12 = 202,
    D3DRS_WRAP13 = 203,
    D3DRS_WRAP14 = 204,
    D3DRS_WRAP15 = 205,
    // While this is off, the colour blend factors and operation apply to alpha too, and the three
    // ALPHA states that follow are ignored.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};

// Render-state values.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
// The value names the winding that is thrown away, not the one that is kept: CCW discards
// triangles whose vertices run counter-clockwise on screen.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DBLENDOP : uint32_t
{
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    // SUBTRACT takes the destination from the source; REVSUBTRACT takes the source from the
    // destination.
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};
// The blend capability word uses bit (value - 1): SRCALPHASAT is 11, so its bit is 0x400, and ZERO
// through SRCALPHASAT together make 0x7FF.
enum D3DBLEND : uint32_t
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    // The two BOTH values are for the source factor only and override the destination factor as
    // well.
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
// The value minus one is a set of accepted outcomes: 1 for less, 2 for equal, 4 for greater.
// LESSEQUAL gives 3, less plus equal, and NOTEQUAL gives 5, less plus greater.
enum D3DCMPFUNC : uint32_t
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
// The SAT forms stop at the ends of the range, while plain INCR and DECR wrap round. With 8
// stencil bits, 255 stays 255 under INCRSAT and becomes 0 under INCR.
enum D3DSTENCILOP : uint32_t
{
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
// The weight count is one less than the number of matrices blended, since the last weight is
// worked out as one minus the others: 3WEIGHTS blends four. 0WEIGHTS uses one matrix at full
// weight and differs from DISABLE at 0.
enum D3DVERTEXBLENDFLAGS : uint32_t
{
    D3DVBF_DISABLE = 0,
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    D3DVBF_0WEIGHTS = 256,
};
enum D3DPATCHEDGESTYLE : uint32_t { D3DPATCHEDGE_DISCRETE = 0, D3DPATCHEDGE_CONTINUOUS = 1 };
// The sense is the reverse of an ordinary flag: 0 enables the debug monitor token and 1 disables
// it.
enum D3DDEBUGMONITORTOKENS : uint32_t { D3DDMT_ENABLE = 0, D3DDMT_DISABLE = 1 };
enum D3DDEGREETYPE : uint32_t { D3DDEGREE_LINEAR = 1, D3DDEGREE_QUADRATIC = 2, D3DDEGREE_CUBIC = 3 };

enum D3DTEXTURESTAGESTATETYPE : uint32_t
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // The four bump matrix entries, and the luminance scale and offset further down, are floats
    // passed as bits.
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};

// DISABLE as the colour operation of a stage ends the chain there, so higher stages are skipped
// too. The values minus one are the bit positions in the operation capability word.
enum D3DTEXTUREOP : uint32_t
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    D3DTOP_DOTPRODUCT3 = 24,
    // MULTIPLYADD and LERP take a third input, set through D3DTSS_COLORARG0 or D3DTSS_ALPHAARG0,
    // besides the usual two arguments.
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
};

// Texture-stage arguments.
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;
constexpr DWORD D3DTA_TEMP = 0x00000005;
constexpr DWORD D3DTA_CONSTANT = 0x00000006;
// COMPLEMENT and ALPHAREPLICATE are modifiers added by OR to one of the sources above: an inverted
// texture value is 0x12. Mask them off before comparing a source.
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

// Texture-transform flags.
enum D3DTEXTURETRANSFORMFLAGS : uint32_t
{
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    // A flag added to a count, so that the last counted coordinate divides the others: COUNT3 with
    // PROJECTED is 259. The OR yields an integer, not the enumeration type.
    D3DTTFF_PROJECTED = 256,
};

enum D3DSAMPLERSTATETYPE : uint32_t
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // The bias is a float passed as bits, while D3DSAMP_MAXMIPLEVEL is an integer naming the
    // largest mip level allowed, with 0 as the full-size one.
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
};

enum D3DTEXTUREADDRESS : uint32_t
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};

// NONE is meaningful for the mip filter, where it turns mipmapping off.
enum D3DTEXTUREFILTERTYPE : uint32_t
{
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// The texture matrices are consecutive, so stage n from 0 to 7 is 16 + n. D3DTS_WORLD equals
// D3DTS_WORLDMATRIX(0).
enum D3DTRANSFORMSTATETYPE : uint32_t
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
};
// The world matrix of blend index n.
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(uint32_t n) { return static_cast<D3DTRANSFORMSTATETYPE>(256 + n); }

// Shader version words.
constexpr DWORD D3DVS_VERSION(uint32_t uiMajor, uint32_t uiMinor) { return 0xFFFE0000u | (uiMajor << 8) | uiMinor; }
// The upper half tells the shader kind: 0xFFFF for pixel, 0xFFFE for vertex. Version 2.0 gives
// 0xFFFF0200. Within one kind, versions compare correctly as plain numbers; the parts are not
// masked, so each must stay below 256.
constexpr DWORD D3DPS_VERSION(uint32_t uiMajor, uint32_t uiMinor) { return 0xFFFF0000u | (uiMajor << 8) | uiMinor; }
// The kind bits are masked away, so this works on vertex and pixel words alike: 0xFFFE0300 gives
// 3.
constexpr uint32_t D3DSHADER_VERSION_MAJOR(DWORD uiVersion) { return (uiVersion >> 8) & 0xFF; }
constexpr uint32_t D3DSHADER_VERSION_MINOR(DWORD uiVersion) { return uiVersion & 0xFF; }

// Capability bits.
constexpr DWORD D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000;
constexpr DWORD D3DPMISCCAPS_INDEPENDENTWRITEMASKS = 0x00004000;
constexpr DWORD D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS = 0x00040000;
constexpr DWORD D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING = 0x00080000;
constexpr DWORD D3DPRASTERCAPS_DITHER = 0x00000001;
constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x00000010;
constexpr DWORD D3DPRASTERCAPS_FOGVERTEX = 0x00000080;
constexpr DWORD D3DPRASTERCAPS_FOGTABLE = 0x00000100;
constexpr DWORD D3DPRASTERCAPS_FOGRANGE = 0x00010000;
constexpr DWORD D3DPRASTERCAPS_WFOG = 0x00100000;
constexpr DWORD D3DPRASTERCAPS_SCISSORTEST = 0x01000000;
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
// Together with D3DPTEXTURECAPS_POW2 this means that other sizes are allowed under restrictions
// such as clamped addressing and no mipmaps. POW2 alone means powers of two only.
constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
constexpr DWORD D3DPTEXTURECAPS_PROJECTED = 0x00000400;
// Texture operation capabilities: bit (operation - 1) for each D3DTEXTUREOP.
constexpr DWORD D3DTEXOPCAPS_BIT(DWORD uiOperation) { return 1u << (uiOperation - 1u); }
// The same bit as D3DTEXOPCAPS_BIT(D3DTOP_BLENDTEXTUREALPHA): operation 13 gives 1 << 12. That
// function needs an operation from 1 to 32, since 0 would shift by far more than the word's width.
constexpr DWORD D3DTEXOPCAPS_BLENDTEXTUREALPHA = 0x00001000;
constexpr DWORD D3DTEXOPCAPS_BUMPENVMAP = 0x00200000;
constexpr DWORD D3DTEXOPCAPS_BUMPENVMAPLUMINANCE = 0x00400000;
constexpr DWORD D3DPTEXTURECAPS_CUBEMAP = 0x00000800;
constexpr DWORD D3DPTEXTURECAPS_MIPMAP = 0x00004000;
constexpr DWORD D3DPTEXTURECAPS_MIPCUBEMAP = 0x00010000;
constexpr DWORD D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x00020000;
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x00000001;
constexpr DWORD D3DPTADDRESSCAPS_MIRROR = 0x00000002;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x00000004;
constexpr DWORD D3DPTADDRESSCAPS_BORDER = 0x00000008;
// The one address bit that breaks the (value - 1) pattern: D3DTADDRESS_MIRRORONCE is 5, which
// would give 0x10, but its bit is 0x20. It cannot be derived by shifting.
constexpr DWORD D3DPTADDRESSCAPS_MIRRORONCE = 0x00000020;
// Fixed-function capabilities of the pipeline stages.
constexpr DWORD D3DPMISCCAPS_MASKZ = 0x00000002;
constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x00000010;
constexpr DWORD D3DPMISCCAPS_CULLCW = 0x00000020;
constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x00000040;
constexpr DWORD D3DPMISCCAPS_COLORWRITEENABLE = 0x00000080;
constexpr DWORD D3DPMISCCAPS_BLENDOP = 0x00000800;
// Eight comparison functions, one bit each, from NEVER at bit 0 to ALWAYS at bit 7.
constexpr DWORD D3DPCMPCAPS_ALL = 0x000000FF;
// ZERO to SRCALPHASAT.
constexpr DWORD D3DPBLENDCAPS_ZERO_TO_SRCALPHASAT = 0x000007FF;
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x00000008;
constexpr DWORD D3DPSHADECAPS_SPECULARGOURAUDRGB = 0x00000200;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x00004000;
constexpr DWORD D3DPSHADECAPS_FOGGOURAUD = 0x00080000;
constexpr DWORD D3DVTXPCAPS_TEXGEN_SPHEREMAP = 0x00000100;
constexpr DWORD D3DSTENCILCAPS_TWOSIDED = 0x00000100;
// Filter bits are grouped by use: minification starts at bit 8, mip at 16 and magnification at 24.
// Within a group the bit is the filter value minus one, so LINEAR for magnification is 1 << 25.
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000;
// Each operation bit is 1 << (D3DSTENCILOP value - 1): DECR is 8 and gives 0x80.
// D3DSTENCILCAPS_TWOSIDED is the next bit up and is not an operation.
constexpr DWORD D3DSTENCILCAPS_KEEP = 0x00000001;
constexpr DWORD D3DSTENCILCAPS_ZERO = 0x00000002;
constexpr DWORD D3DSTENCILCAPS_REPLACE = 0x00000004;
constexpr DWORD D3DSTENCILCAPS_INCRSAT = 0x00000008;
constexpr DWORD D3DSTENCILCAPS_DECRSAT = 0x00000010;
constexpr DWORD D3DSTENCILCAPS_INVERT = 0x00000020;
constexpr DWORD D3DSTENCILCAPS_INCR = 0x00000040;
constexpr DWORD D3DSTENCILCAPS_DECR = 0x00000080;
constexpr DWORD D3DVTXPCAPS_TEXGEN = 0x00000001;
constexpr DWORD D3DVTXPCAPS_MATERIALSOURCE7 = 0x00000002;
constexpr DWORD D3DVTXPCAPS_DIRECTIONALLIGHTS = 0x00000008;
constexpr DWORD D3DVTXPCAPS_POSITIONALLIGHTS = 0x00000010;
constexpr DWORD D3DVTXPCAPS_LOCALVIEWER = 0x00000020;

struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

// By Windows convention right and bottom lie just outside the area, so the width is right - left
// with nothing added.
struct RECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Laid out like RECT but a separate type, so the two do not convert into each other; copy the
// fields one by one.
struct D3DRECT
{
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512] = {};
    char Description[512] = {};
    char DeviceName[32] = {};
    // Holds four 16-bit version parts, the most significant in the top bits, so splitting it takes
    // shifts by 48, 32, 16 and 0.
    int64_t DriverVersion = 0;
    DWORD VendorId = 0;
    DWORD DeviceId = 0;
    DWORD SubSysId = 0;
    DWORD Revision = 0;
    GUID DeviceIdentifier;
    DWORD WHQLLevel = 0;
};

struct D3DDISPLAYMODE
{
    UINT Width = 0;
    UINT Height = 0;
    UINT RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

// A display gamma ramp: 256 levels per channel, 0 to 65535.
struct D3DGAMMARAMP
{
    // A new ramp is all zeros, which would turn the display black, so fill the three channels
    // before setting it. An unchanged picture needs entry i to be i * 257: 128 gives 32896 and 255
    // gives 65535.
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
};
// SetGammaRamp flags: the ramp as given, or corrected by the display's calibration.
constexpr DWORD D3DSGR_NO_CALIBRATION = 0;
constexpr DWORD D3DSGR_CALIBRATE = 1;

struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth = 0;
    UINT BackBufferHeight = 0;
    // UNKNOWN is accepted for a windowed device and means the current display format; full screen
    // needs a real format.
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    // Zero matches no enumerator, so the caller has to choose a swap effect before creating or
    // resetting a device.
    D3DSWAPEFFECT SwapEffect = static_cast<D3DSWAPEFFECT>(0);
    HWND hDeviceWindow = nullptr;
    BOOL Windowed = 0;
    BOOL EnableAutoDepthStencil = 0;
    // Read only when EnableAutoDepthStencil is nonzero, and then it must name a real depth format.
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    // Must remain 0 for a windowed device; in full screen, 0 leaves the rate to the driver.
    UINT FullScreen_RefreshRateInHz = 0;
    UINT PresentationInterval = 0;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    UINT Width = 0;
    UINT Height = 0;
};

// Pitch is the distance in bytes between rows and may exceed the row's own data, so step by it
// rather than by width. With a pitch of 1024, pixel 5 of row 3 in a 32-bit format is at 3 * 1024 +
// 5 * 4 = 3092. In DXT formats a row is a row of 4x4 blocks. The pointer is valid only until the
// unlock.
struct D3DLOCKED_RECT
{
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

struct D3DVIEWPORT9
{
    DWORD X = 0;
    DWORD Y = 0;
    DWORD Width = 0;
    DWORD Height = 0;
    float MinZ = 0.0f;
    // The depth range defaults to the full 0 to 1, but the width and height start at 0 and must be
    // set.
    float MaxZ = 1.0f;
};

// Row-vector matrix, rows first.
struct D3DMATRIX
{
    // With row vectors the translation is in m[3][0] to m[3][2]. The default is all zeros, not
    // identity, and would collapse every point to zero.
    float m[4][4] = {};
};

// Alpha comes last here but occupies the top byte of a D3DCOLOR, so converting means reordering as
// well as scaling by 255.
struct D3DCOLORVALUE
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0.0f;
};

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

struct D3DVECTOR
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One fixed-function light: colours, position and direction in world space, range, spot cone
// (theta inner, phi outer, radians) and attenuation 1 / (a0 + a1 d + a2 d^2).
struct D3DLIGHT9
{
    D3DLIGHTTYPE Type = D3DLIGHT_POINT;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range = 0.0f;
    float Falloff = 0.0f;
    // The three terms start at 0, which makes the divisor 0, so a point or spot light needs at
    // least one set above zero. Terms 1, 0, 0 give no fading; 1, 0, 1 give one fifth at distance
    // 2. Directional lights do not use them.
    float Attenuation0 = 0.0f;
    float Attenuation1 = 0.0f;
    float Attenuation2 = 0.0f;
    float Theta = 0.0f;
    float Phi = 0.0f;
};

struct D3DVSHADERCAPS2_0
{
    DWORD Caps = 0;
    int32_t DynamicFlowControlDepth = 0;
    int32_t NumTemps = 0;
    int32_t StaticFlowControlDepth = 0;
};

struct D3DPSHADERCAPS2_0
{
    DWORD Caps = 0;
    int32_t DynamicFlowControlDepth = 0;
    int32_t NumTemps = 0;
    int32_t StaticFlowControlDepth = 0;
    int32_t NumInstructionSlots = 0;
};

// The device capabilities record. A record whose DeviceType is 0 stands for a device whose
// capability query failed.
struct D3DCAPS9
{
    // Zero is outside D3DDEVTYPE, so a fresh record already reads as a failed query until it is
    // filled in.
    D3DDEVTYPE DeviceType = static_cast<D3DDEVTYPE>(0);
    UINT AdapterOrdinal = 0;
    DWORD Caps = 0;
    DWORD Caps2 = 0;
    DWORD Caps3 = 0;
    DWORD PresentationIntervals = 0;
    DWORD CursorCaps = 0;
    DWORD DevCaps = 0;
    DWORD PrimitiveMiscCaps = 0;
    DWORD RasterCaps = 0;
    DWORD ZCmpCaps = 0;
    DWORD SrcBlendCaps = 0;
    DWORD DestBlendCaps = 0;
    DWORD AlphaCmpCaps = 0;
    DWORD ShadeCaps = 0;
    DWORD TextureCaps = 0;
    DWORD TextureFilterCaps = 0;
    DWORD CubeTextureFilterCaps = 0;
    DWORD VolumeTextureFilterCaps = 0;
    DWORD TextureAddressCaps = 0;
    DWORD VolumeTextureAddressCaps = 0;
    DWORD LineCaps = 0;
    DWORD MaxTextureWidth = 0;
    DWORD MaxTextureHeight = 0;
    DWORD MaxVolumeExtent = 0;
    DWORD MaxTextureRepeat = 0;
    DWORD MaxTextureAspectRatio = 0;
    DWORD MaxAnisotropy = 0;
    float MaxVertexW = 0.0f;
    float GuardBandLeft = 0.0f;
    float GuardBandTop = 0.0f;
    float GuardBandRight = 0.0f;
    float GuardBandBottom = 0.0f;
    float ExtentsAdjust = 0.0f;
    DWORD StencilCaps = 0;
    DWORD FVFCaps = 0;
    // Test an operation by ANDing this with D3DTEXOPCAPS_BIT of its D3DTEXTUREOP value.
    DWORD TextureOpCaps = 0;
    DWORD MaxTextureBlendStages = 0;
    DWORD MaxSimultaneousTextures = 0;
    DWORD VertexProcessingCaps = 0;
    DWORD MaxActiveLights = 0;
    DWORD MaxUserClipPlanes = 0;
    DWORD MaxVertexBlendMatrices = 0;
    DWORD MaxVertexBlendMatrixIndex = 0;
    float MaxPointSize = 0.0f;
    DWORD MaxPrimitiveCount = 0;
    // A value above 0xFFFF means that 32-bit indices can be used; otherwise index buffers must
    // stay with D3DFMT_INDEX16.
    DWORD MaxVertexIndex = 0;
    DWORD MaxStreams = 0;
    DWORD MaxStreamStride = 0;
    // Compare this with D3DVS_VERSION, and PixelShaderVersion with D3DPS_VERSION; mixing the two
    // fails because the kind bits differ.
    DWORD VertexShaderVersion = 0;
    DWORD MaxVertexShaderConst = 0;
    DWORD PixelShaderVersion = 0;
    float PixelShader1xMaxValue = 0.0f;
    DWORD DevCaps2 = 0;
    float MaxNpatchTessellationLevel = 0.0f;
    DWORD Reserved5 = 0;
    UINT MasterAdapterOrdinal = 0;
    UINT AdapterOrdinalInGroup = 0;
    UINT NumberOfAdaptersInGroup = 0;
    DWORD DeclTypes = 0;
    DWORD NumSimultaneousRTs = 0;
    DWORD StretchRectFilterCaps = 0;
    D3DVSHADERCAPS2_0 VS20Caps;
    D3DPSHADERCAPS2_0 PS20Caps;
    DWORD VertexTextureFilterCaps = 0;
    DWORD MaxVShaderInstructionsExecuted = 0;
    DWORD MaxPShaderInstructionsExecuted = 0;
    DWORD MaxVertexShader30InstructionSlots = 0;
    DWORD MaxPixelShader30InstructionSlots = 0;
};

// Packs an ARGB colour.
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Each channel is cut to 8 bits so that a large value cannot spill into its neighbour; it
    // wraps rather than clamps, and 256 becomes 0. Inputs 255, 255, 128, 0 give 0xFFFF8000.
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// A float render-state value travels as its bits.
inline DWORD FloatToDword(float fValue)
{
    DWORD uiBits;
    static_assert(sizeof(uiBits) == sizeof(fValue));
    // Copying the bytes keeps the bit pattern, where a cast would convert the number: 1.0f becomes
    // 0x3F800000, not 1. It also avoids reading a float through an integer pointer, which the
    // language does not allow.
    __builtin_memcpy(&uiBits, &fValue, sizeof(uiBits));
    return uiBits;
}
// The exact inverse of FloatToDword, for reading float states back: 0x3F000000 gives 0.5f. Applied
// to an integer state it yields a meaningless number.
inline float DwordToFloat(DWORD uiBits)
{
    float fValue;
    __builtin_memcpy(&fValue, &uiBits, sizeof(fValue));
    return fValue;
}
} // namespace d3d9
