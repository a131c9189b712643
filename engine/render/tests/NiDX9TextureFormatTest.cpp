// Texture format slots: the slot tables built from the device's answers, the choice of a source
// texture's format and of a render target's, and the two conversions between descriptors and
// Direct3D formats.
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/renderer/D3DErrorName.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <set>

using namespace d3d9;

namespace
{
// A converter that can produce every format, so that the slot order alone decides.
class AnyFormatConverter : public ImageConverterBase
{
public:
    bool CanConvertPixelData(const PixelFormatDesc&, const PixelFormatDesc&) override { return true; }
};
} // namespace

// Fixture for the choice of slots. A test calls CreateWithout first, which builds the renderer and
// its slot tables, and then asks for slots by number, so that a changed search order shows up as a
// different index.
class TextureFormatTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new AnyFormatConverter());
    }
    void TearDown() override
    {
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        RendererTestBase::TearDown();
    }
    // A device whose plain textures take every slot format except the ones listed.
    void CreateWithout(std::set<D3DFORMAT> kMissing, std::set<D3DFORMAT> kMissingTargets = {})
    {
        // The callback has to be in place before CreateWindowed, because the renderer fills its
        // slot tables from these answers as it is created. The machine keeps it after this
        // function returns, so it captures copies of both sets, not references.
        m_spMachine->m_kFormatCheck = [kMissing, kMissingTargets](D3DDEVTYPE, D3DFORMAT, DWORD uiUsage,
                                                                  D3DRESOURCETYPE eType, D3DFORMAT eFormat) {
            if (uiUsage & D3DUSAGE_DEPTHSTENCIL)
                return eFormat == D3DFMT_D24S8 || eFormat == D3DFMT_D16;
            // Missing targets are refused only as textures, so a plain surface such as the back
            // buffer can still have that format. The DXT formats are refused as targets of either
            // kind.
            if (uiUsage & D3DUSAGE_RENDERTARGET)
                return !(eType == D3DRTYPE_TEXTURE && kMissingTargets.count(eFormat)) && eFormat != D3DFMT_DXT1 && eFormat != D3DFMT_DXT3 &&
                       eFormat != D3DFMT_DXT5;
            return !kMissing.count(eFormat);
        };
        ASSERT_NE(CreateWindowed(), nullptr);
    }
    // A descriptor from the tables carries its slot index as extra data. kFormatSlotCount, one
    // past the last slot, stands for no format found, so the expectations compare plain numbers in
    // both cases.
    uint32_t SlotFor(const PixelFormatDesc& kSource, uint32_t uiLayout, uint32_t uiAlpha)
    {
        NiTextureFormatPrefs kPrefs;
        kPrefs.m_ePixelLayout = uiLayout;
        kPrefs.m_eAlphaFormat = uiAlpha;
        const PixelFormatDesc* pkFormat =
            m_spRenderer->FindClosestFormat(kSource, kPrefs, NiDX9Renderer::TEXTURE_SOURCE);
        return pkFormat ? pkFormat->GetExtraData() : NiDX9Renderer::kFormatSlotCount;
    }

    NiRefPtr<ImageConverterBase> m_spPrevious;
};

TEST_F(TextureFormatTest, EveryDeviceSlotCarriesItsFormatAndIndex)
{
    CreateWithout({});
    // The position in the array is the slot number and the loop reads up to kFormatSlotCount, so
    // the array needs one entry for each slot, 0 to 21. D3DFMT_UNKNOWN marks slots 6 and 7, which
    // have no descriptor even on a device that takes every format.
    const D3DFORMAT aeExpected[] = {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,
                                    D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN,
                                    D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L6V5U5,
                                    D3DFMT_X8L8V8U8, D3DFMT_L8, D3DFMT_A8, D3DFMT_R16F, D3DFMT_G16R16F,
                                    D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};
    for (uint32_t uiSlot = 0; uiSlot < NiDX9Renderer::kFormatSlotCount; ++uiSlot)
    {
        const PixelFormatDesc* pkDesc = m_spRenderer->GetTextureFormat(NiDX9Renderer::TEXTURE_SOURCE, uiSlot);
        if (aeExpected[uiSlot] == D3DFMT_UNKNOWN)
        {
            EXPECT_EQ(pkDesc, nullptr) << uiSlot;
            continue;
        }
        ASSERT_NE(pkDesc, nullptr) << uiSlot;
        EXPECT_EQ(pkDesc->GetRendererHint(), static_cast<int32_t>(aeExpected[uiSlot])) << uiSlot;
        EXPECT_EQ(pkDesc->GetExtraData(), uiSlot);
    }
    // The render-target table has no compressed slots on this device.
    EXPECT_EQ(m_spRenderer->GetTextureFormat(NiDX9Renderer::TEXTURE_RENDERED, 8), nullptr);
    // R5G6B5 is the default even on a 32-bit display.
    EXPECT_EQ(m_spRenderer->GetDefaultFormatIndex(), 1u);
}

TEST_F(TextureFormatTest, SourceChoiceFollowsLayoutAlphaAndSourceFormat)
{
    CreateWithout({});
    PixelFormatDesc kOneChannel;
    kOneChannel.m_uiFormat = PixelFormatDesc::FORMAT_ONE_CHANNEL;
    kOneChannel.m_akChannels[0] = {PixelFormatDesc::COMP_INTENSITY, PixelFormatDesc::REP_NORM_INT, 8, 1};
    struct Case
    {
        const char* pcName;
        PixelFormatDesc kSource;
        uint32_t uiLayout;
        uint32_t uiAlpha;
        uint32_t uiSlot;
    };
    // Slot numbers index the array of the test above. RGBA32 with a 16-bit wish gives A1R5G5B5 (3)
    // for one-bit alpha and A4R4G4B4 (4) for smooth alpha. The source counts as well: with the
    // defaults DXT5 stays in slot 10, but a 32-bit wish moves it to 5.
    const Case akCases[] = {
        {"alpha colour, defaults", PixelFormatDesc::RGBA32, 6, 3, 5},
        {"alpha colour, 16-bit, one-bit alpha", PixelFormatDesc::RGBA32, 1, 1, 3},
        {"alpha colour, 16-bit, smooth alpha", PixelFormatDesc::RGBA32, 1, 2, 4},
        {"colour, compressed", PixelFormatDesc::RGB24, 3, 3, 8},
        {"colour, 16-bit", PixelFormatDesc::RGB24, 1, 3, 1},
        {"colour, 32-bit", PixelFormatDesc::RGB24, 2, 0, 2},
        {"DXT5, 32-bit skips DXT5", PixelFormatDesc::DXT5, 2, 3, 5},
        {"DXT5, defaults keep it", PixelFormatDesc::DXT5, 6, 3, 10},
        {"one channel, smooth alpha", kOneChannel, 6, 2, 15},
        {"one channel, no alpha", kOneChannel, 6, 0, 14},
        {"half-float pair", PixelFormatDesc::RG16H, 6, 3, 17},
        {"one float channel takes the one-channel slot first", PixelFormatDesc::R32F, 6, 3, 14},
        {"float colour", PixelFormatDesc::RGBA128F, 6, 3, 21},
        {"bump map of a bump source", PixelFormatDesc::BUMP16, 4, 3, 11},
        {"bump map of a colour source", PixelFormatDesc::RGBA32, 4, 3, 13},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(SlotFor(kCase.kSource, kCase.uiLayout, kCase.uiAlpha), kCase.uiSlot) << kCase.pcName;

    // The converter in use would accept this source, so the refusal has to come from the format
    // search itself.
    PixelFormatDesc kTiled = PixelFormatDesc::RGBA32;
    kTiled.m_uiTiling = 1;
    EXPECT_EQ(SlotFor(kTiled, 6, 3), NiDX9Renderer::kFormatSlotCount);
}

TEST_F(TextureFormatTest, SourceChoiceFallsBackWhenTheDeviceLacksFormats)
{
    // Slots 5, 8 and 17 are empty on this device. An empty slot does not end the search: RGBA32
    // with the default wishes takes slot 5 on a full device and goes on to 4 here.
    CreateWithout({D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_G16R16F});
    EXPECT_EQ(SlotFor(PixelFormatDesc::RGBA32, 6, 3), 4u);   // smooth-alpha order: 4, 3
    EXPECT_EQ(SlotFor(PixelFormatDesc::RGBA32, 6, 1), 3u);
    EXPECT_EQ(SlotFor(PixelFormatDesc::RGB24, 3, 3), 9u);    // DXT1 missing: DXT3 next
    EXPECT_EQ(SlotFor(PixelFormatDesc::RG16H, 6, 3), 20u);   // G16R16F missing: G32R32F
}

TEST_F(TextureFormatTest, TheRealConverterDecidesWhichSlotsCount)
{
    CreateWithout({});
    NiRefPtr<ImageConverterBase> spBase = new ImageConverterBase();
    // Swapped after the renderer is built, so the slot tables stay full and only the answers about
    // conversions change. TearDown puts the earlier converter back.
    ImageConverterBase::SetCurrent(spBase.get());
    // The base converter only keeps formats as they are: a DXT1 image stays DXT1, a colour image
    // finds no slot it can be converted to.
    EXPECT_EQ(SlotFor(PixelFormatDesc::DXT1, 6, 3), 8u);
    EXPECT_EQ(SlotFor(PixelFormatDesc::RGB24, 2, 0), NiDX9Renderer::kFormatSlotCount);
}

TEST_F(TextureFormatTest, RenderedChoiceByPreferences)
{
    CreateWithout({}, {D3DFMT_X8R8G8B8});
    // No source format takes part here; the preferences and the table decide. The same compressed
    // wish gives slot 1 for targets and slot 8 for sources.
    auto SlotOf = [this](uint32_t uiLayout, uint32_t uiAlpha, uint32_t uiTable) {
        NiTextureFormatPrefs kPrefs;
        kPrefs.m_ePixelLayout = uiLayout;
        kPrefs.m_eAlphaFormat = uiAlpha;
        const PixelFormatDesc* pkFormat = m_spRenderer->FindRenderedFormat(kPrefs, uiTable);
        return pkFormat ? pkFormat->GetExtraData() : NiDX9Renderer::kFormatSlotCount;
    };
    EXPECT_EQ(SlotOf(6, 3, NiDX9Renderer::TEXTURE_RENDERED), 5u);   // no X8R8G8B8 target: A8R8G8B8
    EXPECT_EQ(SlotOf(3, 3, NiDX9Renderer::TEXTURE_RENDERED), 1u);   // no DXT target: the 16-bit list
    EXPECT_EQ(SlotOf(3, 3, NiDX9Renderer::TEXTURE_SOURCE), 8u);
    EXPECT_EQ(SlotOf(1, 2, NiDX9Renderer::TEXTURE_RENDERED), 4u);
    EXPECT_EQ(SlotOf(7, 0, NiDX9Renderer::TEXTURE_SOURCE), 14u);
    EXPECT_EQ(SlotOf(7, 2, NiDX9Renderer::TEXTURE_SOURCE), 15u);
    EXPECT_EQ(SlotOf(10, 3, NiDX9Renderer::TEXTURE_RENDERED), 17u);
    EXPECT_EQ(SlotOf(13, 3, NiDX9Renderer::TEXTURE_RENDERED), 21u);
    // An alpha wish or a layout outside the known values finds no slot; no default takes its
    // place.
    EXPECT_EQ(SlotOf(1, 7, NiDX9Renderer::TEXTURE_RENDERED), NiDX9Renderer::kFormatSlotCount);
    EXPECT_EQ(SlotOf(42, 0, NiDX9Renderer::TEXTURE_RENDERED), NiDX9Renderer::kFormatSlotCount);
}

TEST_F(TextureFormatTest, DescriptorsAndDirect3DFormatsConvertBothWays)
{
    PixelFormatDesc kKnown = PixelFormatDesc::BGRA32;
    // The hint wins over the channel layout: BGRA32 alone maps to A8R8G8B8, as checked below, but
    // with this hint the answer is A8B8G8R8.
    kKnown.SetRendererHint(D3DFMT_A8B8G8R8);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(kKnown), D3DFMT_A8B8G8R8);

    // Each mask covers 5 bits: red 10 to 14, green 5 to 9, blue 0 to 4. The alpha mask 0 leaves
    // bit 15 unused, which makes this X1R5G5B5 and not A1R5G5B5.
    PixelFormatDesc kX1 = PixelFormatDesc::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(kX1), D3DFMT_X1R5G5B5);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(PixelFormatDesc::BGR565), D3DFMT_R5G6B5);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(PixelFormatDesc::BGRA32), D3DFMT_A8R8G8B8);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(PixelFormatDesc::RGBA32), D3DFMT_A8B8G8R8);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(PixelFormatDesc::DXT3), D3DFMT_DXT3);
    EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(PixelFormatDesc::RG32F), D3DFMT_G32R32F);

    // Every format of the table comes back from its descriptor once the hint is cleared.
    for (D3DFORMAT eFormat : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8,
                              D3DFMT_X8R8G8B8, D3DFMT_X8B8G8R8, D3DFMT_A2R10G10B10, D3DFMT_DXT1, D3DFMT_V8U8,
                              D3DFMT_L6V5U5, D3DFMT_X8L8V8U8, D3DFMT_A8, D3DFMT_L8, D3DFMT_R16F, D3DFMT_R32F,
                              D3DFMT_G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D15S1})
    {
        PixelFormatDesc kDesc;
        NiDX9Renderer::DescFromD3DFormat(eFormat, kDesc);
        EXPECT_EQ(kDesc.GetRendererHint(), static_cast<int32_t>(eFormat));
        // With the hint still set the conversion would hand it straight back, and the channel
        // layout would not be tested.
        kDesc.SetRendererHint(-1);
        EXPECT_EQ(NiDX9Renderer::D3DFormatFromDesc(kDesc), eFormat) << eFormat;
    }
    PixelFormatDesc kUnknown;
    // A format without a descriptor gives one channel with 0 bits per pixel, which callers can
    // tell from a real format.
    NiDX9Renderer::DescFromD3DFormat(D3DFMT_UYVY, kUnknown);
    EXPECT_EQ(kUnknown.GetFormat(), PixelFormatDesc::FORMAT_ONE_CHANNEL);
    EXPECT_EQ(kUnknown.GetBitsPerPixel(), 0);
}

TEST(D3DErrorNameTest, PublishedNamesAndUnknownCodes)
{
    EXPECT_STREQ(D3DErrorName(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_STREQ(D3DErrorName(D3DERR_OUTOFVIDEOMEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(D3DErrorName(D3DERR_CONFLICTINGTEXTUREPALETTE), "D3DERR_CONFLICTINGTEXTUREPALETTE");
    EXPECT_STREQ(D3DErrorName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    // Success is not an error and gets no name. D3DERR_WASSTILLDRAWING is a real Direct3D code but
    // gets the same fallback, a printable string and not null.
    EXPECT_STREQ(D3DErrorName(D3D_OK), "UNKNOWN!");
    EXPECT_STREQ(D3DErrorName(D3DERR_WASSTILLDRAWING), "UNKNOWN!");
}
