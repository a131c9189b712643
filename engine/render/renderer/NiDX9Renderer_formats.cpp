// Pixel formats of Direct3D formats, the texture format tables, the choice of a texture's format
// from them and the texture defaults.
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstring>
#include <initializer_list>

using namespace d3d9;

namespace
{
using PFD = PixelFormatDesc;
using Channel = PixelFormatDesc::Channel;
using Prefs = NiTextureFormatPrefs;

constexpr Channel DX9Channel(uint32_t uiComponent, uint8_t ucBits, uint32_t uiRepresentation = PFD::REP_NORM_INT)
{
    return Channel{uiComponent, uiRepresentation, ucBits, 1};
}

constexpr PFD DX9Desc(uint32_t uiFormat, uint8_t ucBits, Channel k0, Channel k1 = {}, Channel k2 = {},
                      Channel k3 = {})
{
    PFD kDesc;
    kDesc.m_uiFormat = uiFormat;
    kDesc.m_ucBitsPerPixel = ucBits;
    kDesc.m_akChannels[0] = k0;
    kDesc.m_akChannels[1] = k1;
    kDesc.m_akChannels[2] = k2;
    kDesc.m_akChannels[3] = k3;
    return kDesc;
}

constexpr uint32_t kR = PFD::COMP_RED;
constexpr uint32_t kG = PFD::COMP_GREEN;
constexpr uint32_t kB = PFD::COMP_BLUE;
constexpr uint32_t kA = PFD::COMP_ALPHA;
constexpr uint32_t kX = PFD::COMP_FILLER;
constexpr uint32_t kU = PFD::COMP_OFFSET_U;
constexpr uint32_t kV = PFD::COMP_OFFSET_V;
constexpr uint32_t kW = PFD::COMP_OFFSET_W;
constexpr uint32_t kQ = PFD::COMP_OFFSET_Q;
constexpr uint32_t kL = PFD::COMP_LUMA;
constexpr uint32_t kDepth = PFD::COMP_DEPTH;
constexpr uint32_t kStencil = PFD::COMP_STENCIL;

struct DX9FormatEntry
{
    D3DFORMAT eFormat;
    PFD kDesc;
};

// The engine's descriptor of every Direct3D format it knows; channels lowest first.
const DX9FormatEntry kakDX9Formats[] = {
    {D3DFMT_R8G8B8, PFD::BGR24},
    {D3DFMT_A8R8G8B8, PFD::BGRA32},
    {D3DFMT_X8R8G8B8, DX9Desc(PFD::FORMAT_RGB, 32, DX9Channel(kB, 8), DX9Channel(kG, 8), DX9Channel(kR, 8),
                              DX9Channel(kX, 8))},
    {D3DFMT_R5G6B5, PFD::BGR565},
    {D3DFMT_X1R5G5B5, DX9Desc(PFD::FORMAT_RGB, 16, DX9Channel(kB, 5), DX9Channel(kG, 5), DX9Channel(kR, 5),
                              DX9Channel(kX, 1))},
    {D3DFMT_A1R5G5B5, PFD::BGRA5551},
    {D3DFMT_A4R4G4B4, PFD::BGRA4444},
    {D3DFMT_R3G3B2, DX9Desc(PFD::FORMAT_RGB, 10, DX9Channel(kB, 2), DX9Channel(kG, 3), DX9Channel(kR, 3),
                            DX9Channel(kX, 2))},
    {D3DFMT_A8, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 8, DX9Channel(kA, 8))},
    {D3DFMT_A8R3G3B2, DX9Desc(PFD::FORMAT_RGBA, 16, DX9Channel(kB, 2), DX9Channel(kG, 3), DX9Channel(kR, 3),
                              DX9Channel(kA, 8))},
    {D3DFMT_X4R4G4B4, DX9Desc(PFD::FORMAT_RGB, 16, DX9Channel(kB, 4), DX9Channel(kG, 4), DX9Channel(kR, 4),
                              DX9Channel(kX, 4))},
    {D3DFMT_A2B10G10R10, DX9Desc(PFD::FORMAT_RGBA, 32, DX9Channel(kR, 10), DX9Channel(kG, 10), DX9Channel(kB, 10),
                                 DX9Channel(kA, 2))},
    {D3DFMT_A8B8G8R8, PFD::RGBA32},
    {D3DFMT_X8B8G8R8, DX9Desc(PFD::FORMAT_RGB, 32, DX9Channel(kR, 8), DX9Channel(kG, 8), DX9Channel(kB, 8),
                              DX9Channel(kX, 8))},
    {D3DFMT_G16R16, DX9Desc(PFD::FORMAT_TWO_CHANNEL, 32, DX9Channel(kG, 16), DX9Channel(kR, 16))},
    {D3DFMT_A2R10G10B10, DX9Desc(PFD::FORMAT_RGBA, 32, DX9Channel(kB, 10), DX9Channel(kG, 10), DX9Channel(kR, 10),
                                 DX9Channel(kA, 2))},
    {D3DFMT_A16B16G16R16, PFD::RGBA64H},
    {D3DFMT_A16B16G16R16F, PFD::RGBA64H},
    {D3DFMT_A8P8, DX9Desc(PFD::FORMAT_TWO_CHANNEL, 16, DX9Channel(PFD::COMP_INDEX, 8, PFD::REP_INDEX),
                          DX9Channel(kA, 8))},
    {D3DFMT_P8, PFD::PAL8},
    {D3DFMT_L8, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 8, DX9Channel(kL, 8))},
    {D3DFMT_A8L8, DX9Desc(PFD::FORMAT_TWO_CHANNEL, 16, DX9Channel(kL, 8), DX9Channel(kA, 8))},
    {D3DFMT_A4L4, DX9Desc(PFD::FORMAT_TWO_CHANNEL, 8, DX9Channel(kL, 4), DX9Channel(kA, 4))},
    {D3DFMT_V8U8, PFD::BUMP16},
    {D3DFMT_L6V5U5, DX9Desc(PFD::FORMAT_BUMPLUMA, 16, DX9Channel(kU, 5), DX9Channel(kV, 5), DX9Channel(kL, 6))},
    {D3DFMT_X8L8V8U8, PFD::BUMPLUMA32},
    {D3DFMT_Q8W8V8U8, DX9Desc(PFD::FORMAT_BUMP, 32, DX9Channel(kU, 8), DX9Channel(kV, 8), DX9Channel(kW, 8),
                              DX9Channel(kQ, 8))},
    {D3DFMT_V16U16, DX9Desc(PFD::FORMAT_BUMP, 32, DX9Channel(kU, 16), DX9Channel(kV, 16))},
    {D3DFMT_A2W10V10U10, DX9Desc(PFD::FORMAT_BUMP, 32, DX9Channel(kU, 10), DX9Channel(kV, 11), DX9Channel(kW, 11))},
    {D3DFMT_D16_LOCKABLE, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 16, DX9Channel(kDepth, 16))},
    {D3DFMT_D16, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 16, DX9Channel(kDepth, 16))},
    {D3DFMT_D32, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 32, DX9Channel(kDepth, 32))},
    {D3DFMT_D15S1, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 16, DX9Channel(kStencil, 1), DX9Channel(kDepth, 15))},
    {D3DFMT_D24S8, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 32, DX9Channel(kStencil, 8), DX9Channel(kDepth, 24))},
    {D3DFMT_D24X8, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 32, DX9Channel(kX, 8), DX9Channel(kDepth, 24))},
    {D3DFMT_D24X4S4, DX9Desc(PFD::FORMAT_DEPTH_STENCIL, 32, DX9Channel(kStencil, 4), DX9Channel(kX, 4),
                             DX9Channel(kDepth, 24))},
    {D3DFMT_L16, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 16, DX9Channel(kL, 16))},
    {D3DFMT_D32F_LOCKABLE, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 32, DX9Channel(kX, 32, PFD::REP_UNKNOWN))},
    {D3DFMT_D24FS8, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 32, DX9Channel(kX, 32, PFD::REP_UNKNOWN))},
    {D3DFMT_Q16W16V16U16, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 64, DX9Channel(kX, 64, PFD::REP_UNKNOWN))},
    {D3DFMT_R16F, PFD::R16H},
    {D3DFMT_G16R16F, PFD::RG16H},
    {D3DFMT_R32F, PFD::R32F},
    {D3DFMT_G32R32F, PFD::RG32F},
    {D3DFMT_A32B32G32R32F, PFD::RGBA128F},
    {D3DFMT_CxV8U8, DX9Desc(PFD::FORMAT_ONE_CHANNEL, 16, DX9Channel(kX, 16, PFD::REP_UNKNOWN))},
    {D3DFMT_DXT1, PFD::DXT1},
    {D3DFMT_DXT3, PFD::DXT3},
    {D3DFMT_DXT5, PFD::DXT5},
};

// The descriptor of a format the table does not know.
constexpr PFD kDX9UnknownDesc = DX9Desc(PFD::FORMAT_ONE_CHANNEL, 0, DX9Channel(kX, 0, PFD::REP_UNKNOWN));

// The Direct3D format of each slot; D3DFMT_UNKNOWN for the two slots that stay empty.
constexpr D3DFORMAT kaeDX9SlotFormats[NiDX9Renderer::kFormatSlotCount] = {
    D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,  D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,     D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8,
    D3DFMT_UNKNOWN,  D3DFMT_UNKNOWN, D3DFMT_DXT1,     D3DFMT_DXT3,         D3DFMT_DXT5,     D3DFMT_V8U8,
    D3DFMT_L6V5U5,   D3DFMT_X8L8V8U8, D3DFMT_L8,      D3DFMT_A8,           D3DFMT_R16F,     D3DFMT_G16R16F,
    D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F,
};

// The slot descriptors that differ from the Direct3D format's general descriptor: L8 and A8 are
// one intensity or alpha channel in a slot.
PFD DX9SlotDesc(uint32_t uiSlot)
{
    if (uiSlot == NiDX9Renderer::SLOT_L8)
        return DX9Desc(PFD::FORMAT_ONE_CHANNEL, 8, DX9Channel(PFD::COMP_INTENSITY, 8));
    if (uiSlot == NiDX9Renderer::SLOT_A8)
        return DX9Desc(PFD::FORMAT_ONE_CHANNEL, 8, DX9Channel(kA, 8));
    PFD kDesc;
    NiDX9Renderer::DescFromD3DFormat(kaeDX9SlotFormats[uiSlot], kDesc);
    return kDesc;
}

// Walks candidate slots in order and keeps the first one the table has (and, for a source
// texture, that the image converter can produce from the source format).
class DX9SlotPicker
{
public:
    DX9SlotPicker(const std::unique_ptr<PFD>* pkTable, const PFD* pkSource)
        : m_pkTable(pkTable), m_pkSource(pkSource), m_pkConverter(ImageConverterBase::GetCurrent())
    {
    }

    void Try(std::initializer_list<uint32_t> kSlots)
    {
        for (uint32_t uiSlot : kSlots)
        {
            if (m_pkResult)
                return;
            const PFD* pkCandidate = m_pkTable[uiSlot].get();
            if (pkCandidate == nullptr)
                continue;
            if (m_pkSource && (m_pkConverter == nullptr || !m_pkConverter->CanConvertFormat(*m_pkSource, *pkCandidate)))
                continue;
            m_pkResult = pkCandidate;
        }
    }
    const PFD* Result() const { return m_pkResult; }

private:
    const std::unique_ptr<PFD>* m_pkTable;
    const PFD* m_pkSource;
    ImageConverterBase* m_pkConverter;
    const PFD* m_pkResult = nullptr;
};

// The rendered choice's lists for the 16-bit and 32-bit colour layouts.
void DX9TryHighColor(DX9SlotPicker& kPicker, uint32_t uiAlpha)
{
    if (uiAlpha == Prefs::ALPHA_NONE)
        kPicker.Try({1, 0, 2, 5, 3, 4});
    else if (uiAlpha == Prefs::ALPHA_BINARY)
        kPicker.Try({3, 4, 5});
    else if (uiAlpha == Prefs::ALPHA_SMOOTH)
        kPicker.Try({4, 5});
}

void DX9TryTrueColor(DX9SlotPicker& kPicker, uint32_t uiAlpha)
{
    if (uiAlpha == Prefs::ALPHA_NONE)
        kPicker.Try({2, 5, 1, 0, 3, 4});
    else if (uiAlpha == Prefs::ALPHA_BINARY)
        kPicker.Try({5, 3, 4});
    else if (uiAlpha == Prefs::ALPHA_SMOOTH)
        kPicker.Try({5, 4});
}
} // namespace

D3DFORMAT NiDX9Renderer::D3DFormatFromDesc(const PixelFormatDesc& kDesc)
{
    if (kDesc.GetRendererHint() != -1)
        return static_cast<D3DFORMAT>(kDesc.GetRendererHint());
    const uint32_t uiBits = kDesc.GetBitsPerPixel();
    const uint32_t uiRed = kDesc.GetChannelMask(kR);
    switch (kDesc.GetFormat())
    {
    case PFD::FORMAT_RGB:
        if (uiBits == 8)
            return uiRed == 0xE0 ? D3DFMT_R3G3B2 : uiRed == 0 ? D3DFMT_L8 : D3DFMT_UNKNOWN;
        if (uiBits == 16)
            return uiRed == 0xF800   ? D3DFMT_R5G6B5
                   : uiRed == 0x7C00 ? D3DFMT_X1R5G5B5
                   : uiRed == 0x0F00 ? D3DFMT_X4R4G4B4
                   : uiRed == 0      ? D3DFMT_L16
                                     : D3DFMT_UNKNOWN;
        if (uiBits == 24)
            return D3DFMT_R8G8B8;
        if (uiBits == 32)
            return uiRed == 0xFF0000u     ? D3DFMT_X8R8G8B8
                   : uiRed == 0xFF        ? D3DFMT_X8B8G8R8
                   : uiRed == 0xFFFF0000u ? D3DFMT_G16R16
                                          : D3DFMT_UNKNOWN;
        return D3DFMT_UNKNOWN;
    case PFD::FORMAT_RGBA:
        if (uiBits == 8)
        {
            const uint32_t uiLuma = kDesc.GetChannelMask(kL);
            return uiLuma == 0 ? D3DFMT_A8 : uiLuma == 0x0F ? D3DFMT_A4L4 : D3DFMT_UNKNOWN;
        }
        if (uiBits == 16)
            return uiRed == 0x7C00   ? D3DFMT_A1R5G5B5
                   : uiRed == 0x0F00 ? D3DFMT_A4R4G4B4
                   : uiRed == 0xE0   ? D3DFMT_A8R3G3B2
                   : uiRed == 0      ? D3DFMT_A8L8
                                     : D3DFMT_UNKNOWN;
        if (uiBits == 32)
            return uiRed == 0xFF0000u     ? D3DFMT_A8R8G8B8
                   : uiRed == 0x3FF       ? D3DFMT_A2B10G10R10
                   : uiRed == 0xFF        ? D3DFMT_A8B8G8R8
                   : uiRed == 0x3FF00000u ? D3DFMT_A2R10G10B10
                                          : D3DFMT_UNKNOWN;
        if (uiBits == 64)
            return D3DFMT_A16B16G16R16F;
        if (uiBits == 128)
            return D3DFMT_A32B32G32R32F;
        return D3DFMT_UNKNOWN;
    case PFD::FORMAT_PAL:
        return D3DFMT_P8;
    case PFD::FORMAT_DXT1:
        return D3DFMT_DXT1;
    case PFD::FORMAT_DXT3:
        return D3DFMT_DXT3;
    case PFD::FORMAT_DXT5:
        return D3DFMT_DXT5;
    case PFD::FORMAT_BUMP:
        return D3DFMT_V8U8;
    case PFD::FORMAT_BUMPLUMA:
        return uiBits == 16 ? D3DFMT_L6V5U5 : uiBits == 32 ? D3DFMT_X8L8V8U8 : D3DFMT_UNKNOWN;
    case PFD::FORMAT_ONE_CHANNEL:
        if (uiBits == 8)
            return kDesc.GetChannelMask(kA) != 0 ? D3DFMT_A8 : D3DFMT_L8;
        return uiBits == 16 ? D3DFMT_R16F : uiBits == 32 ? D3DFMT_R32F : D3DFMT_UNKNOWN;
    case PFD::FORMAT_TWO_CHANNEL:
        return uiBits == 16   ? D3DFMT_A8L8
               : uiBits == 32 ? D3DFMT_G16R16F
               : uiBits == 64 ? D3DFMT_G32R32F
                              : D3DFMT_UNKNOWN;
    case PFD::FORMAT_RGBX:
        return uiBits == 32    ? D3DFMT_A8R8G8B8
               : uiBits == 64  ? D3DFMT_A16B16G16R16F
               : uiBits == 128 ? D3DFMT_A32B32G32R32F
                               : D3DFMT_UNKNOWN;
    case PFD::FORMAT_DEPTH_STENCIL:
    {
        const uint32_t uiStencil = kDesc.GetChannelBits(kStencil);
        if (uiBits == 16)
            return uiStencil == 1 ? D3DFMT_D15S1 : D3DFMT_D16;
        if (uiBits == 32)
            return uiStencil == 4   ? D3DFMT_D24X4S4
                   : uiStencil == 8 ? D3DFMT_D24S8
                   : kDesc.GetChannelBits(kDepth) == 24 ? D3DFMT_D24X8
                                                        : D3DFMT_D32;
        return D3DFMT_UNKNOWN;
    }
    default:
        return D3DFMT_UNKNOWN;
    }
}

PixelFormatDesc& NiDX9Renderer::DescFromD3DFormat(D3DFORMAT eFormat, PixelFormatDesc& kDesc)
{
    kDesc = kDX9UnknownDesc;
    for (const DX9FormatEntry& kEntry : kakDX9Formats)
    {
        if (kEntry.eFormat == eFormat)
        {
            kDesc = kEntry.kDesc;
            break;
        }
    }
    kDesc.SetRendererHint(static_cast<int32_t>(eFormat));
    kDesc.SetExtraData(0);
    return kDesc;
}

std::unique_ptr<PixelFormatDesc> NiDX9Renderer::NewDescFromD3DFormat(D3DFORMAT eFormat)
{
    auto spDesc = std::make_unique<PixelFormatDesc>();
    DescFromD3DFormat(eFormat, *spDesc);
    return spDesc;
}

void NiDX9Renderer::BuildFormatTable(uint32_t uiTable, DWORD uiUsage, D3DRESOURCETYPE eType)
{
    if (uiTable >= TEXTURE_TABLE_COUNT)
        return;
    for (uint32_t uiSlot = 0; uiSlot < kFormatSlotCount; ++uiSlot)
    {
        m_aaspTextureFormats[uiTable][uiSlot].reset();
        const D3DFORMAT eFormat = kaeDX9SlotFormats[uiSlot];
        if (eFormat == D3DFMT_UNKNOWN)
            continue;
        auto spDesc = std::make_unique<PixelFormatDesc>(DX9SlotDesc(uiSlot));
        spDesc->SetRendererHint(static_cast<int32_t>(eFormat));
        spDesc->SetExtraData(uiSlot);
        if (Failed(GetDirect3D()->CheckDeviceFormat(m_uiAdapter, m_eDeviceType, m_eAdapterFormat, uiUsage, eType,
                                                    eFormat)))
            continue;
        m_aaspTextureFormats[uiTable][uiSlot] = std::move(spDesc);
    }
}

bool NiDX9Renderer::ChooseDefaultFormats()
{
    static constexpr uint32_t kauiOrder[] = {1, 0, 2, 4, 3, 5};
    for (uint32_t uiTable = 0; uiTable < TEXTURE_TABLE_COUNT; ++uiTable)
    {
        m_apkDefaultFormats[uiTable] = nullptr;
        for (uint32_t uiSlot : kauiOrder)
        {
            if (m_aaspTextureFormats[uiTable][uiSlot])
            {
                m_apkDefaultFormats[uiTable] = m_aaspTextureFormats[uiTable][uiSlot].get();
                break;
            }
        }
        if (m_apkDefaultFormats[uiTable])
        {
            NiRefPtr<NiPixelData> spData = new NiPixelData(4, 4, *m_apkDefaultFormats[uiTable], 1, 1);
            if (uint8_t* pucPixels = spData->GetPixels())
                std::memset(pucPixels, 0xFF, spData->GetSizeInBytes());
            m_aspDefaultData[uiTable] = spData;
        }
    }
    if (m_apkDefaultFormats[TEXTURE_SOURCE] == nullptr)
        return false;
    SetErrorImageFormat(*m_apkDefaultFormats[TEXTURE_SOURCE]);
    m_uiDefaultFormatIndex = m_apkDefaultFormats[TEXTURE_SOURCE]->GetExtraData();
    return true;
}

const PixelFormatDesc* NiDX9Renderer::FindClosestFormat(const PixelFormatDesc& kSource,
                                                        const NiTextureFormatPrefs& kPrefs, uint32_t uiTable) const
{
    if (uiTable >= TEXTURE_TABLE_COUNT || kSource.m_uiTiling != 0)
        return nullptr;
    DX9SlotPicker kPicker(m_aaspTextureFormats[uiTable], &kSource);
    const uint32_t uiLayout = kPrefs.m_ePixelLayout;
    const uint32_t uiAlpha = kPrefs.m_eAlphaFormat;
    const uint32_t uiFormat = kSource.m_uiFormat;

    if (uiLayout == Prefs::BUMPMAP)
    {
        if (uiFormat == PFD::FORMAT_BUMPLUMA || uiFormat == PFD::FORMAT_RGBA)
            kPicker.Try({13, 12, 11});
        else
            kPicker.Try({11, 13, 12});
        return kPicker.Result();
    }
    if (uiFormat > PFD::FORMAT_RGBX || uiFormat == 7 || uiFormat == 10)
        return nullptr;
    if (uiFormat == PFD::FORMAT_RGB || uiFormat == PFD::FORMAT_PAL)
    {
        if (uiLayout == Prefs::COMPRESSED)
            kPicker.Try({8, 9, 10});
        if (uiLayout == Prefs::HIGH_COLOR_16)
            kPicker.Try({1, 0, 2, 5, 3, 4});
        else
            kPicker.Try({2, 5, 1, 0, 3, 4});
        return kPicker.Result();
    }
    if (uiFormat == PFD::FORMAT_BUMP)
    {
        kPicker.Try({11, 13, 12});
        return kPicker.Result();
    }
    if (uiFormat == PFD::FORMAT_BUMPLUMA)
    {
        kPicker.Try({12, 13, 11});
        return kPicker.Result();
    }
    if (IsCompressedFormat(kSource) && uiLayout != Prefs::HIGH_COLOR_16 && uiLayout != Prefs::TRUE_COLOR_32)
        kPicker.Try({8 + uiFormat - PFD::FORMAT_DXT1});
    if (uiFormat == PFD::FORMAT_ONE_CHANNEL)
        kPicker.Try({uiAlpha == Prefs::ALPHA_SMOOTH ? SLOT_A8 : SLOT_L8});

    // The general list: float formats by channel count, then compressed, then alpha colour.
    const Channel& kFirst = kSource.m_akChannels[0];
    if (kFirst.m_uiComponent != PFD::COMP_EMPTY &&
        (kFirst.m_uiRepresentation == PFD::REP_HALF || kFirst.m_uiRepresentation == PFD::REP_FLOAT))
    {
        uint32_t uiChannels = 0;
        while (uiChannels < PFD::kChannelCount && kSource.m_akChannels[uiChannels].m_uiComponent != PFD::COMP_EMPTY)
            ++uiChannels;
        if (kFirst.m_uiRepresentation == PFD::REP_HALF)
        {
            if (uiChannels < 2)
                kPicker.Try({16, 19});
            if (uiChannels < 3)
                kPicker.Try({17, 20});
            kPicker.Try({18, 21});
        }
        else
        {
            if (uiChannels < 2)
                kPicker.Try({19});
            if (uiChannels < 3)
                kPicker.Try({20});
            kPicker.Try({21});
            if (uiChannels < 2)
                kPicker.Try({16});
            if (uiChannels < 3)
                kPicker.Try({17});
            kPicker.Try({18});
        }
    }
    if (uiLayout == Prefs::COMPRESSED)
    {
        if (uiAlpha == Prefs::ALPHA_BINARY)
            kPicker.Try({8, 9, 10});
        else
            kPicker.Try({9, 10, 8});
    }
    if (uiLayout == Prefs::HIGH_COLOR_16)
    {
        if (uiAlpha == Prefs::ALPHA_BINARY)
            kPicker.Try({3, 4, 5});
        else
            kPicker.Try({4, 5, 3});
    }
    else
    {
        kPicker.Try({5});
        if (uiAlpha == Prefs::ALPHA_BINARY)
            kPicker.Try({3, 4});
        else
            kPicker.Try({4, 3});
    }
    return kPicker.Result();
}

const PixelFormatDesc* NiDX9Renderer::FindRenderedFormat(const NiTextureFormatPrefs& kPrefs, uint32_t uiTable) const
{
    if (uiTable >= TEXTURE_TABLE_COUNT)
        return nullptr;
    DX9SlotPicker kPicker(m_aaspTextureFormats[uiTable], nullptr);
    uint32_t uiLayout = kPrefs.m_ePixelLayout == Prefs::PIX_DEFAULT ? Prefs::TRUE_COLOR_32 : kPrefs.m_ePixelLayout;
    const uint32_t uiAlpha = kPrefs.m_eAlphaFormat == Prefs::ALPHA_DEFAULT ? Prefs::ALPHA_NONE : kPrefs.m_eAlphaFormat;

    if (uiLayout == Prefs::PALETTIZED_8 || uiLayout == Prefs::PALETTIZED_4)
    {
        if (uiAlpha == Prefs::ALPHA_NONE)
            kPicker.Try({6});
        else if (uiAlpha == Prefs::ALPHA_BINARY || uiAlpha == Prefs::ALPHA_SMOOTH)
            kPicker.Try({7});
    }
    switch (uiLayout)
    {
    case Prefs::PALETTIZED_8:
    case Prefs::COMPRESSED:
    case Prefs::PALETTIZED_4:
        if (uiAlpha == Prefs::ALPHA_NONE || uiAlpha == Prefs::ALPHA_BINARY)
            kPicker.Try({8});
        else if (uiAlpha == Prefs::ALPHA_SMOOTH)
            kPicker.Try({9});
        DX9TryHighColor(kPicker, uiAlpha);
        break;
    case Prefs::HIGH_COLOR_16:
        DX9TryHighColor(kPicker, uiAlpha);
        break;
    case Prefs::TRUE_COLOR_32:
        DX9TryTrueColor(kPicker, uiAlpha);
        break;
    case Prefs::BUMPMAP:
        kPicker.Try({13});
        if (uiAlpha == Prefs::ALPHA_NONE)
            kPicker.Try({11, 12});
        else
            kPicker.Try({12, 11});
        DX9TryTrueColor(kPicker, uiAlpha);
        break;
    case Prefs::SINGLE_COLOR_8:
        if (uiAlpha == Prefs::ALPHA_NONE)
        {
            kPicker.Try({SLOT_L8});
            DX9TryHighColor(kPicker, Prefs::ALPHA_NONE);
        }
        else
        {
            kPicker.Try({SLOT_A8, 3, 4, 5});
        }
        break;
    case Prefs::SINGLE_COLOR_16:
        kPicker.Try({16, 19, 17, 20, 18, 21});
        break;
    case Prefs::SINGLE_COLOR_32:
        kPicker.Try({19, 20, 21, 16, 17, 18});
        break;
    case Prefs::DOUBLE_COLOR_32:
        kPicker.Try({17, 20, 18, 21});
        break;
    case Prefs::DOUBLE_COLOR_64:
        kPicker.Try({20, 21, 17, 18});
        break;
    case Prefs::FLOAT_COLOR_64:
        kPicker.Try({18, 21});
        break;
    case Prefs::FLOAT_COLOR_128:
        kPicker.Try({21, 18});
        break;
    default:
        break;
    }
    return kPicker.Result();
}

const PixelFormatDesc* NiDX9Renderer::FindClosestPixelFormat(const NiTextureFormatPrefs& kPrefs) const
{
    return FindRenderedFormat(kPrefs, TEXTURE_SOURCE);
}

bool NiDX9Renderer::InitializeTextureDefaults()
{
    BuildFormatTable(TEXTURE_SOURCE, 0, D3DRTYPE_TEXTURE);
    BuildFormatTable(TEXTURE_RENDERED, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE);
    BuildFormatTable(TEXTURE_SOURCE_CUBE, 0, D3DRTYPE_CUBETEXTURE);
    BuildFormatTable(TEXTURE_RENDERED_CUBE, D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE);
    if (!ChooseDefaultFormats())
        return false;

    const PixelFormatDesc& kFormat = *m_apkDefaultFormats[TEXTURE_SOURCE];
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 1, kFormat, 1, 1);
    uint8_t* pucPixels = spPixels->GetPixels();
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

NiPixelData* NiDX9Renderer::GetDefaultTextureData(uint32_t uiTable) const
{
    return uiTable < TEXTURE_TABLE_COUNT ? m_aspDefaultData[uiTable].get() : nullptr;
}
