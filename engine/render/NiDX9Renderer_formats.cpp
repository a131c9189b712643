// Pixel formats of Direct3D formats, the texture format tables and the texture defaults.
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/render/NiDX9Renderer.h"

#include <cstring>

using namespace d3d9;

namespace
{
using Channel = PixelFormatDesc::Channel;

// Builds one channel of a format description; integer normalised is the default representation,
// and the float depth formats pass their own.
constexpr Channel DX9Channel(uint32_t uiComponent, uint8_t ucBits,
                             uint32_t uiRepresentation = PixelFormatDesc::REP_NORM_INT)
{
    return Channel{uiComponent, uiRepresentation, ucBits, 0};
}

// Channels are given from the lowest bits of the pixel upwards, the reverse of the order in
// Direct3D names: X1R5G5B5 lists blue, green, red, then the filler bit, and 5 + 5 + 5 + 1 gives
// its 16 bits. Channels left out stay default-constructed.
constexpr PixelFormatDesc DX9Desc(uint32_t uiFormat, uint8_t ucBits, Channel k0, Channel k1 = {}, Channel k2 = {},
                                  Channel k3 = {})
{
    PixelFormatDesc kDesc;
    kDesc.m_uiFormat = uiFormat;
    kDesc.m_ucBitsPerPixel = ucBits;
    kDesc.m_akChannels[0] = k0;
    kDesc.m_akChannels[1] = k1;
    kDesc.m_akChannels[2] = k2;
    kDesc.m_akChannels[3] = k3;
    return kDesc;
}

// Pairs a Direct3D format with its engine description. The table is searched in both directions,
// and the position of a colour entry is also its slot number, so reordering entries changes the
// slots.
struct DX9FormatEntry
{
    D3DFORMAT eFormat;
    PixelFormatDesc kDesc;
};

// The colour formats of the six colour slots, in slot order, then the depth-stencil formats.
const DX9FormatEntry kakDX9Formats[] = {
    {D3DFMT_X1R5G5B5,
     DX9Desc(PixelFormatDesc::FORMAT_RGB, 16, DX9Channel(PixelFormatDesc::COMP_BLUE, 5),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 5), DX9Channel(PixelFormatDesc::COMP_RED, 5),
                           DX9Channel(PixelFormatDesc::COMP_FILLER, 1))},
    {D3DFMT_R5G6B5,
     DX9Desc(PixelFormatDesc::FORMAT_RGB, 16, DX9Channel(PixelFormatDesc::COMP_BLUE, 5),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 6), DX9Channel(PixelFormatDesc::COMP_RED, 5))},
    {D3DFMT_X8R8G8B8,
     DX9Desc(PixelFormatDesc::FORMAT_RGB, 32, DX9Channel(PixelFormatDesc::COMP_BLUE, 8),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 8), DX9Channel(PixelFormatDesc::COMP_RED, 8),
                           DX9Channel(PixelFormatDesc::COMP_FILLER, 8))},
    {D3DFMT_A1R5G5B5,
     DX9Desc(PixelFormatDesc::FORMAT_RGBA, 16, DX9Channel(PixelFormatDesc::COMP_BLUE, 5),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 5), DX9Channel(PixelFormatDesc::COMP_RED, 5),
                           DX9Channel(PixelFormatDesc::COMP_ALPHA, 1))},
    {D3DFMT_A4R4G4B4,
     DX9Desc(PixelFormatDesc::FORMAT_RGBA, 16, DX9Channel(PixelFormatDesc::COMP_BLUE, 4),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 4), DX9Channel(PixelFormatDesc::COMP_RED, 4),
                           DX9Channel(PixelFormatDesc::COMP_ALPHA, 4))},
    {D3DFMT_A8R8G8B8,
     DX9Desc(PixelFormatDesc::FORMAT_RGBA, 32, DX9Channel(PixelFormatDesc::COMP_BLUE, 8),
                           DX9Channel(PixelFormatDesc::COMP_GREEN, 8), DX9Channel(PixelFormatDesc::COMP_RED, 8),
                           DX9Channel(PixelFormatDesc::COMP_ALPHA, 8))},
    {D3DFMT_D16, DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 16,
                                       DX9Channel(PixelFormatDesc::COMP_DEPTH, 16))},
    {D3DFMT_D16_LOCKABLE, DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 16,
                                                DX9Channel(PixelFormatDesc::COMP_DEPTH, 16))},
    {D3DFMT_D32, DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32,
                                       DX9Channel(PixelFormatDesc::COMP_DEPTH, 32))},
    {D3DFMT_D15S1,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 16, DX9Channel(PixelFormatDesc::COMP_STENCIL, 1),
                           DX9Channel(PixelFormatDesc::COMP_DEPTH, 15))},
    {D3DFMT_D24S8,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32, DX9Channel(PixelFormatDesc::COMP_STENCIL, 8),
                           DX9Channel(PixelFormatDesc::COMP_DEPTH, 24))},
    {D3DFMT_D24X8,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32, DX9Channel(PixelFormatDesc::COMP_FILLER, 8),
                           DX9Channel(PixelFormatDesc::COMP_DEPTH, 24))},
    {D3DFMT_D24X4S4,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32, DX9Channel(PixelFormatDesc::COMP_STENCIL, 4),
                           DX9Channel(PixelFormatDesc::COMP_FILLER, 4), DX9Channel(PixelFormatDesc::COMP_DEPTH, 24))},
    {D3DFMT_D32F_LOCKABLE,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32,
                           DX9Channel(PixelFormatDesc::COMP_DEPTH, 32, PixelFormatDesc::REP_FLOAT))},
    {D3DFMT_D24FS8,
     DX9Desc(PixelFormatDesc::FORMAT_DEPTH_STENCIL, 32, DX9Channel(PixelFormatDesc::COMP_STENCIL, 8),
                           DX9Channel(PixelFormatDesc::COMP_DEPTH, 24, PixelFormatDesc::REP_FLOAT))},
};
// Entries 0 to 5 of the table are colour formats with a slot of their own; from entry 6 (D16) on
// they are depth-stencil formats. It must change together with the table.
constexpr uint32_t kDX9ColorSlotCount = 6;
} // namespace

// Turns a description into a Direct3D format. A renderer hint, where one is set, is returned
// without comparing channels; otherwise the first equal table entry decides, and D3DFMT_UNKNOWN
// means none matched.
D3DFORMAT NiDX9Renderer::D3DFormatFromDesc(const PixelFormatDesc& kDesc)
{
    if (kDesc.GetRendererHint() != -1)
        return static_cast<D3DFORMAT>(kDesc.GetRendererHint());
    // D16 and D16_LOCKABLE have identical descriptions, so a 16-bit depth description without a
    // hint gives D16, the earlier entry.
    for (const DX9FormatEntry& kEntry : kakDX9Formats)
        if (kEntry.kDesc.Equals(kDesc))
            return kEntry.eFormat;
    return D3DFMT_UNKNOWN;
}

// Makes a new description that the caller owns, or null when the format is not in the table.
std::unique_ptr<PixelFormatDesc> NiDX9Renderer::NewDescFromD3DFormat(D3DFORMAT eFormat)
{
    for (uint32_t i = 0; i < std::size(kakDX9Formats); ++i)
    {
        if (kakDX9Formats[i].eFormat != eFormat)
            continue;
        auto spDesc = std::make_unique<PixelFormatDesc>(kakDX9Formats[i].kDesc);
        // The hint lets D3DFormatFromDesc give back exactly this format, even for the lockable
        // depth format whose channels equal those of D16.
        spDesc->SetRendererHint(static_cast<int32_t>(eFormat));
        // The extra data carries the slot number: A8R8G8B8 is entry 5 and gets 5. Depth-stencil
        // formats get kFormatSlotCount, which stands for no slot.
        spDesc->SetExtraData(i < kDX9ColorSlotCount ? i : kFormatSlotCount);
        return spDesc;
    }
    return nullptr;
}

// Fills one table with the colour formats the device accepts for this usage and resource type. A
// null slot means the format is not supported, so readers must test each slot. The adapter, device
// type and adapter format must be set before the call, as the check depends on them.
void NiDX9Renderer::BuildFormatTable(uint32_t uiTable, DWORD uiUsage, D3DRESOURCETYPE eType)
{
    if (uiTable >= TEXTURE_TABLE_COUNT)
        return;
    for (uint32_t uiSlot = 0; uiSlot < kFormatSlotCount; ++uiSlot)
    {
        // The slot is emptied before the check, so a rebuild leaves no format behind that the
        // device no longer accepts. Slots past the colour formats stay empty.
        m_aaspTextureFormats[uiTable][uiSlot].reset();
        if (uiSlot >= kDX9ColorSlotCount)
            continue;
        const D3DFORMAT eFormat = kakDX9Formats[uiSlot].eFormat;
        if (Failed(GetDirect3D()->CheckDeviceFormat(m_uiAdapter, m_eDeviceType, m_eAdapterFormat, uiUsage, eType,
                                                    eFormat)))
            continue;
        m_aaspTextureFormats[uiTable][uiSlot] = NewDescFromD3DFormat(eFormat);
    }
}

// Picks a default format for each table and makes white filler pixels in it. Only a missing
// default for plain source textures is a failure; another table may end up with a null default.
bool NiDX9Renderer::ChooseDefaultFormats()
{
    // Slots in order of preference: R5G6B5, X1R5G5B5, X8R8G8B8, then the formats with alpha,
    // A4R4G4B4, A1R5G5B5 and A8R8G8B8. If slot 1 is empty and slot 0 filled, X1R5G5B5 becomes the
    // default.
    static constexpr uint32_t kauiOrder[] = {1, 0, 2, 4, 3, 5};
    for (uint32_t uiTable = 0; uiTable < TEXTURE_TABLE_COUNT; ++uiTable)
    {
        m_apkDefaultFormats[uiTable] = nullptr;
        for (uint32_t uiSlot : kauiOrder)
        {
            if (m_aaspTextureFormats[uiTable][uiSlot])
            {
                // This pointer is borrowed from the table, which keeps ownership; rebuilding or
                // clearing the table ends its life, so the defaults must be chosen again
                // afterwards.
                m_apkDefaultFormats[uiTable] = m_aaspTextureFormats[uiTable][uiSlot].get();
                break;
            }
        }
        if (m_apkDefaultFormats[uiTable])
        {
            NiRefPtr<NiPixelData> spData = new NiPixelData(4, 4, *m_apkDefaultFormats[uiTable], 1, 1);
            // Setting every byte to 0xFF gives full value in every channel whichever integer
            // colour format was chosen, so no packing per format is needed.
            if (uint8_t* pucPixels = spData->GetPixels())
                std::memset(pucPixels, 0xFF, spData->GetSizeInBytes());
            m_aspDefaultData[uiTable] = spData;
        }
    }
    if (m_apkDefaultFormats[TEXTURE_SOURCE] == nullptr)
        return false;
    SetErrorImageFormat(*m_apkDefaultFormats[TEXTURE_SOURCE]);
    // For a colour format the extra data is its slot, so this is an index into the source table, 1
    // for R5G6B5.
    m_uiDefaultFormatIndex = m_apkDefaultFormats[TEXTURE_SOURCE]->GetExtraData();
    return true;
}

bool NiDX9Renderer::InitializeTextureDefaults()
{
    // All four tables have to be built before ChooseDefaultFormats, which reads each of them.
    // Render targets and cube textures are checked apart because a device may accept a format for
    // one use and refuse it for another.
    BuildFormatTable(TEXTURE_SOURCE, 0, D3DRTYPE_TEXTURE);
    BuildFormatTable(TEXTURE_RENDERED, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE);
    BuildFormatTable(TEXTURE_SOURCE_CUBE, 0, D3DRTYPE_CUBETEXTURE);
    BuildFormatTable(TEXTURE_RENDERED_CUBE, D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE);
    if (!ChooseDefaultFormats())
        return false;

    // The source default is not null here, since ChooseDefaultFormats returns false without it.
    const PixelFormatDesc& kFormat = *m_apkDefaultFormats[TEXTURE_SOURCE];
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 1, kFormat, 1, 1);
    uint8_t* pucPixels = spPixels->GetPixels();
    // The clipper texture is two pixels wide: the first is all zero bits, the second all ones.
    // With R5G6B5 uiBytes is 2, so bytes 0 and 1 become 0x00 and bytes 2 and 3 become 0xFF. The
    // size test keeps both writes inside the pixel data.
    const uint32_t uiBytes = kFormat.GetBitsPerPixel() / 8;
    if (pucPixels && uiBytes > 0 && spPixels->GetSizeInBytes() >= 2 * uiBytes)
    {
        std::memset(pucPixels, 0x00, uiBytes);
        std::memset(pucPixels + uiBytes, 0xFF, uiBytes);
    }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_NONE;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    m_spClipperTexture = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
    return true;
}

// Empties the tables together with the default pointers borrowed from them, so that none is left
// pointing at a destroyed description. The default index returns to kFormatSlotCount, meaning no
// slot.
void NiDX9Renderer::ReleaseTextureDefaults()
{
    for (uint32_t uiTable = 0; uiTable < TEXTURE_TABLE_COUNT; ++uiTable)
    {
        for (auto& spFormat : m_aaspTextureFormats[uiTable])
            spFormat.reset();
        m_apkDefaultFormats[uiTable] = nullptr;
        m_aspDefaultData[uiTable] = nullptr;
    }
    m_uiDefaultFormatIndex = kFormatSlotCount;
}

// Null means either an index out of range or a format the device refused. The table keeps
// ownership of the result.
const PixelFormatDesc* NiDX9Renderer::GetTextureFormat(uint32_t uiTable, uint32_t uiSlot) const
{
    if (uiTable >= TEXTURE_TABLE_COUNT || uiSlot >= kFormatSlotCount)
        return nullptr;
    return m_aaspTextureFormats[uiTable][uiSlot].get();
}

const PixelFormatDesc* NiDX9Renderer::GetDefaultTextureFormat(uint32_t uiTable) const
{
    return uiTable < TEXTURE_TABLE_COUNT ? m_apkDefaultFormats[uiTable] : nullptr;
}

// Null for a table out of range or one that has no default pixels; the renderer keeps its own
// reference.
NiPixelData* NiDX9Renderer::GetDefaultTextureData(uint32_t uiTable) const
{
    return uiTable < TEXTURE_TABLE_COUNT ? m_aspDefaultData[uiTable].get() : nullptr;
}
