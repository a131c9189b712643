// Texture renderer data on the recording device: error images, the mipmap skip, dynamic-texture
// locking, the rendered-texture map, copies between buffers, screenshots and re-copies of changed
// images.
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/texture/NiPalette.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PlaceholderPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/targets/NiDX92DBufferData.h"
#include "engine/render/targets/NiDX9DynamicTextureData.h"
#include "engine/render/targets/NiDX9SourceTextureData.h"
#include "engine/render/targets/NiDX9TexturePreparer.h"
#include "engine/render/images/PngImageReader.h"
#include "engine/render/tests/ImageFixtures.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <cstring>

using namespace d3d9;

// A texture the program rewrites: only a size.
class TextureDataTestDynamicTexture : public NiTexture
{
public:
    TextureDataTestDynamicTexture(uint32_t uiWidth, uint32_t uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

private:
    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
};

// Fixture for tests that make textures on the recorded machine. CreateWithCaps has to run first,
// because the NiSourceTexture factories build the renderer data as they make the texture. Keep
// then holds the texture, SourceData finds its data and DeviceLevelBytes reads back what reached
// the device.
class TextureDataTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
    }
    void TearDown() override
    {
        // Kept textures go first, while m_spRenderer still holds the renderer that made their
        // data. The converter is put back last, after the base class has finished.
        m_kTextures.clear();
        // A test stopped by an ASSERT can leave a skip level set, or end before any renderer
        // exists, hence both the reset and the null check.
        if (m_spRenderer)
            m_spRenderer->SetMipmapSkipLevel(0);
        RendererTestBase::TearDown();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
    }
    // A renderer whose device has the texture capabilities and dynamic-texture support given.
    void CreateWithCaps(DWORD uiTextureCaps, bool bDynamic = true, uint32_t uiFramebufferMode = 0)
    {
        for (RecordingAdapter& kAdapter : m_spMachine->m_kAdapters)
        {
            // An assignment, not an OR: the caller's bits replace what the adapter reported, and
            // only mipmap and cube map support is added. CreateWithCaps(0) therefore gives a
            // device without the POW2 bit.
            kAdapter.kHalCaps.TextureCaps = uiTextureCaps | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_CUBEMAP;
            // The bit is only cleared here, never set again, and the adapters outlive the
            // renderer. A test that wants both kinds of device has to ask for the dynamic one
            // first, as DynamicTexturesLockOnceAndUnlockOnce does.
            if (!bDynamic)
                kAdapter.kHalCaps.Caps2 &= ~D3DCAPS2_DYNAMICTEXTURES;
        }
        m_spRenderer = NiDX9Renderer::Create(640, 480, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_HWVP, 0, 0,
                                             NiDX9Renderer::PRESENT_INTERVAL_ONE, NiDX9Renderer::SWAPEFFECT_DEFAULT,
                                             uiFramebufferMode);
        ASSERT_NE(m_spRenderer, nullptr);
    }
    // Pixel data in the device's A8R8G8B8 layout (blue first), each level filled with its
    // index + 1.
    static NiRefPtr<NiPixelData> LevelNumbered(uint32_t uiWidth, uint32_t uiHeight, uint32_t uiLevels)
    {
        // With uiLevels 0 the pixel data makes the full chain down to 1 x 1, so the loop asks the
        // object for its level count and does not use the argument. All bytes of a level are
        // equal, so one byte tells the level: 3 means level 2.
        NiRefPtr<NiPixelData> spPixels = new NiPixelData(uiWidth, uiHeight, PixelFormatDesc::BGRA32, uiLevels, 1);
        for (uint32_t i = 0; i < spPixels->GetNumMipmapLevels(); ++i)
            std::memset(spPixels->GetPixels(i), static_cast<int>(i + 1), spPixels->GetSizeInBytes(i));
        return spPixels;
    }
    // The factories return a smart pointer that would die at the end of the statement, and the
    // texture with it. The reference in m_kTextures keeps the returned raw pointer valid until
    // TearDown.
    NiSourceTexture* Keep(NiRefPtr<NiSourceTexture> spTexture)
    {
        m_kTextures.push_back(spTexture);
        return spTexture.get();
    }
    // Null comes back for a null texture, for one without renderer data and for data of another
    // kind, so one ASSERT_NE on the result covers all three.
    static NiDX9SourceTextureData* SourceData(NiTexture* pkTexture)
    {
        auto* pkData = pkTexture ? dynamic_cast<NiDX9BaseTextureData*>(pkTexture->GetRendererData()) : nullptr;
        return pkData ? pkData->AsSourceData() : nullptr;
    }
    // The bytes of level 0 (face 0) of the data's device texture.
    static std::vector<uint8_t> DeviceLevelBytes(NiDX9BaseTextureData* pkData, uint32_t uiLevel = 0)
    {
        D3DRef<IDirect3DSurface9> kSurface;
        IDirect3DBaseTexture9* pkTexture = pkData->GetD3DTexture();
        if (pkTexture->GetType() == D3DRTYPE_TEXTURE)
            static_cast<IDirect3DTexture9*>(pkTexture)->GetSurfaceLevel(uiLevel, kSurface.Out());
        else
            static_cast<IDirect3DCubeTexture9*>(pkTexture)->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, uiLevel,
                                                                              kSurface.Out());
        D3DSURFACE_DESC kDesc;
        kSurface->GetDesc(&kDesc);
        D3DLOCKED_RECT kLocked;
        // A failed lock gives an empty vector, so a caller has to check for that before it reads
        // front().
        if (Failed(kSurface->LockRect(&kLocked, nullptr, D3DLOCK_READONLY)))
            return {};
        const auto* pucBits = static_cast<const uint8_t*>(kLocked.pBits);
        // Whole rows are copied, so padding at a row's end is included. Pitch times height holds
        // for uncompressed formats; block formats store four pixel rows in one pitch. The copy has
        // to be finished before UnlockRect, after which pBits is no longer valid.
        std::vector<uint8_t> kBytes(pucBits, pucBits + size_t(kLocked.Pitch) * kDesc.Height);
        kSurface->UnlockRect();
        return kBytes;
    }
    static std::vector<uint8_t> ErrorImageBytes(int32_t iCode)
    {
        // Callers compare this byte for byte with DeviceLevelBytes, so the image must already be
        // in the format of the device texture, and its rows must be as long as the device's pitch.
        NiPixelData* pkImage = GetErrorPixelData(nullptr, iCode, true);
        return std::vector<uint8_t>(pkImage->GetPixels(), pkImage->GetPixels() + pkImage->GetSizeInBytes());
    }

    NiRefPtr<ImageConverterBase> m_spPrevious;
    std::vector<NiRefPtr<NiSourceTexture>> m_kTextures;
};

TEST_F(TextureDataTest, ImagesThatCannotBeShownTakeTheErrorImageOfTheirCode)
{
    // Without NONPOW2CONDITIONAL the POW2 bit forbids all other sizes, which makes the 100 x 100
    // image fail. The renderer has to exist before the table below, whose initialisers create the
    // textures.
    CreateWithCaps(D3DPTEXTURECAPS_POW2);
    NiRefPtr<NiPixelData> spOdd = LevelNumbered(100, 100, 1);
    PixelFormatDesc kTiled = PixelFormatDesc::BGRA32;
    // An 8 x 8 image passes the size rule, so the tiling alone is left to make the format search
    // fail.
    kTiled.m_uiTiling = 1;
    NiRefPtr<NiPixelData> spTiled = new NiPixelData(8, 8, kTiled, 1, 1);
    struct Case
    {
        const char* pcName;
        NiSourceTexture* pkTexture;
        int32_t iCode;
    };
    const Case akCases[] = {
        {"no image", Keep(NiSourceTexture::CreateFromFile("missing/none.tga")), NiDX9SourceTextureData::kErrorNoImage},
        {"size not a power of two", Keep(NiSourceTexture::CreateFromPixelData(spOdd.get())),
         NiDX9SourceTextureData::kErrorNotPowerOfTwo},
        {"no format takes the image", Keep(NiSourceTexture::CreateFromPixelData(spTiled.get())),
         NiDX9SourceTextureData::kErrorNoFormat},
    };
    for (const Case& kCase : akCases)
    {
        // Even an image that cannot be used yields renderer data: rendering gets a valid texture
        // that shows the picture of the error code.
        NiDX9SourceTextureData* pkData = SourceData(kCase.pkTexture);
        ASSERT_NE(pkData, nullptr) << kCase.pcName;
        EXPECT_TRUE(pkData->IsReplaced()) << kCase.pcName;
        EXPECT_EQ(pkData->GetPixelFormat()->GetExtraData(), m_spRenderer->GetDefaultFormatIndex()) << kCase.pcName;
        EXPECT_EQ(DeviceLevelBytes(pkData), ErrorImageBytes(kCase.iCode)) << kCase.pcName;
    }
    EXPECT_TRUE(DebugContains("Failed to find texture missing/none.tga"));
}

TEST_F(TextureDataTest, ConditionalNonPowerOfTwoSupportMakesACompressedWishThirtyTwoBit)
{
    // Under the conditional rule Direct3D 9 takes other sizes only without mipmaps and not in DXT
    // formats. The 100 x 100 image is thus accepted, but the wish for a compressed format has to
    // give way to A8R8G8B8 with a single level.
    CreateWithCaps(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::COMPRESSED;
    NiRefPtr<NiPixelData> spOdd = LevelNumbered(100, 100, 1);
    NiDX9SourceTextureData* pkData = SourceData(Keep(NiSourceTexture::CreateFromPixelData(spOdd.get(), kPrefs)));
    ASSERT_NE(pkData, nullptr);
    EXPECT_FALSE(pkData->IsReplaced());
    EXPECT_EQ(pkData->GetPixelFormat()->GetRendererHint(), static_cast<int32_t>(D3DFMT_A8R8G8B8));
    EXPECT_EQ(pkData->GetLevels(), 1u);
}

TEST_F(TextureDataTest, MipmapSkipDropsTheLargestLevels)
{
    CreateWithCaps(0);   // no power-of-two restriction at all
    NiTextureFormatPrefs kMipmapped;
    kMipmapped.m_eMipMapped = NiTextureFormatPrefs::MIP_YES;
    struct Case
    {
        uint32_t uiWidth, uiHeight, uiSkip;
        uint32_t uiDeviceWidth, uiDeviceHeight, uiDeviceLevels, uiFirstLevelValue;
    };
    const Case akCases[] = {
        {256, 128, 2, 64, 32, 7, 3},
        {256, 128, 10, 1, 1, 1, 9},   // only the smallest of the 9 levels remains
        {5, 3, 1, 3, 2, 2, 2},        // odd sides halve upwards (the image's level 1 is 2 x 1)
        {16, 16, 0, 16, 16, 5, 1},
    };
    for (const Case& kCase : akCases)
    {
        // The skip level is used when the texture's data is built, so it is set before
        // CreateFromPixelData. For 256 x 128 and skip 2, levels 0 and 1 of the 9 are dropped: 64 x
        // 32 becomes the device's level 0, 7 levels remain, and the first one holds 3, the fill
        // value of image level 2.
        m_spRenderer->SetMipmapSkipLevel(kCase.uiSkip);
        NiRefPtr<NiPixelData> spPixels = LevelNumbered(kCase.uiWidth, kCase.uiHeight, 0);
        NiDX9SourceTextureData* pkData =
            SourceData(Keep(NiSourceTexture::CreateFromPixelData(spPixels.get(), kMipmapped)));
        ASSERT_NE(pkData, nullptr);
        auto* pkTexture = static_cast<IDirect3DTexture9*>(pkData->GetD3DTexture());
        D3DSURFACE_DESC kDesc;
        ASSERT_EQ(pkTexture->GetLevelDesc(0, &kDesc), D3D_OK);
        EXPECT_EQ(kDesc.Width, kCase.uiDeviceWidth) << kCase.uiWidth << " skip " << kCase.uiSkip;
        EXPECT_EQ(kDesc.Height, kCase.uiDeviceHeight);
        EXPECT_EQ(pkTexture->GetLevelCount(), kCase.uiDeviceLevels);
        // The skip stops at the last level: 10 is cut to 8, the index of the smallest of 9 levels.
        // The constant 8 fits the 256 x 128 chain only.
        EXPECT_EQ(pkData->GetSkippedLevels(), kCase.uiSkip > 8 ? 8u : kCase.uiSkip);
        const std::vector<uint8_t> kBytes = DeviceLevelBytes(pkData);
        ASSERT_FALSE(kBytes.empty());
        EXPECT_EQ(kBytes.front(), kCase.uiFirstLevelValue);
        // The 5 x 3 image has a 2 x 1 level 1, smaller than the device's 3 x 2 level 0, so the
        // last bytes of that surface need not come from the image. Only power-of-two sizes, where
        // both chains agree, are checked to the last byte.
        if (IsPowerOfTwo(kCase.uiWidth))
            EXPECT_EQ(kBytes.back(), kCase.uiFirstLevelValue);
    }
}

TEST_F(TextureDataTest, CubeMapErrorsAndGoodCubes)
{
    CreateWithCaps(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_MIPCUBEMAP);
    // The last argument is the number of faces. The pixels of the good cube are never filled, so
    // only its flag and type are checked below, not its bytes.
    NiRefPtr<NiPixelData> spGood = new NiPixelData(16, 16, PixelFormatDesc::BGRA32, 1, 6);
    NiRefPtr<NiPixelData> spOblong = new NiPixelData(64, 32, PixelFormatDesc::BGRA32, 1, 6);
    NiRefPtr<NiPixelData> spPalettized = new NiPixelData(16, 16, PixelFormatDesc::PAL8, 1, 6);
    struct Case
    {
        const char* pcName;
        NiPixelData* pkPixels;
        bool bReplaced;
        int32_t iCode;
    };
    const Case akCases[] = {
        {"good", spGood.get(), false, 0},
        {"faces not square", spOblong.get(), true, NiDX9SourceTextureData::kErrorCubeFaces},
        {"palettized", spPalettized.get(), true, NiDX9SourceTextureData::kErrorCubeFormat},
        {"no image and no name", nullptr, true, NiDX9SourceTextureData::kErrorCubeNoImage},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiSourceCubeMap> spCube = new NiSourceCubeMap();
        spCube->SetSourcePixelData(kCase.pkPixels);
        // The call succeeds even for a cube map that cannot be shown, since the error image counts
        // as data. It is put on a cube texture too, so code that binds a cube map gets the type it
        // expects.
        ASSERT_TRUE(m_spRenderer->CreateSourceCubeMapRendererData(spCube.get())) << kCase.pcName;
        NiDX9SourceTextureData* pkData = SourceData(spCube.get());
        ASSERT_NE(pkData, nullptr);
        EXPECT_EQ(pkData->IsReplaced(), kCase.bReplaced) << kCase.pcName;
        EXPECT_EQ(pkData->GetD3DTexture()->GetType(), D3DRTYPE_CUBETEXTURE);
        if (kCase.bReplaced)
            EXPECT_EQ(DeviceLevelBytes(pkData), ErrorImageBytes(kCase.iCode)) << kCase.pcName;
        // A second request finds the data and leaves the creation lock free.
        EXPECT_TRUE(m_spRenderer->CreateSourceCubeMapRendererData(spCube.get()));
        EXPECT_EQ(m_spRenderer->GetTextureDataLock().GetDepth(), 0u);
    }
}

TEST_F(TextureDataTest, DynamicTexturesLockOnceAndUnlockOnce)
{
    for (bool bDeviceDynamic : {true, false})
    {
        SCOPED_TRACE(bDeviceDynamic ? "device dynamic textures" : "staging texture");
        m_spRenderer = nullptr;
        CreateWithCaps(D3DPTEXTURECAPS_POW2, bDeviceDynamic);
        NiRefPtr<TextureDataTestDynamicTexture> spTexture = new TextureDataTestDynamicTexture(32, 16);
        // 99 is a marker: a failed lock must overwrite it with 0. The texture has no renderer data
        // yet, so both the lock and the unlock have to fail.
        uint32_t uiPitch = 99;
        EXPECT_EQ(m_spRenderer->LockDynamicTexture(spTexture.get(), uiPitch), nullptr);
        EXPECT_EQ(uiPitch, 0u);
        EXPECT_FALSE(m_spRenderer->UnLockDynamicTexture(spTexture.get()));

        ASSERT_TRUE(m_spRenderer->CreateDynamicTextureRendererData(spTexture.get()));
        ASSERT_TRUE(m_spRenderer->CreateDynamicTextureRendererData(spTexture.get()));
        EXPECT_EQ(m_spRenderer->GetDynamicTextures().size(), 1u);
        auto* pkData = dynamic_cast<NiDX9DynamicTextureData*>(spTexture->GetRendererData());
        ASSERT_NE(pkData, nullptr);
        EXPECT_EQ(pkData->GetStagingTexture() == nullptr, bDeviceDynamic);

        m_spMachine->ClearCalls();
        EXPECT_FALSE(m_spRenderer->UnLockDynamicTexture(spTexture.get()));   // not locked
        void* pvBits = m_spRenderer->LockDynamicTexture(spTexture.get(), uiPitch);
        ASSERT_NE(pvBits, nullptr);
        EXPECT_EQ(uiPitch, 32u * 4u);
        EXPECT_TRUE(pkData->IsLocked());
        // Locks do not nest: the second request gets null and the first lock stays in force, as
        // the successful unlock after it shows.
        EXPECT_EQ(m_spRenderer->LockDynamicTexture(spTexture.get(), uiPitch), nullptr);
        EXPECT_TRUE(m_spRenderer->UnLockDynamicTexture(spTexture.get()));
        EXPECT_FALSE(m_spRenderer->UnLockDynamicTexture(spTexture.get()));
        // Without device support the program writes to the staging texture, and the unlock that
        // succeeds sends it on with UpdateTexture. The two refused unlocks must send nothing, so
        // the count stays 1.
        EXPECT_EQ(m_spMachine->CountCalls("UpdateTexture("), bDeviceDynamic ? 0u : 1u);

        // Dropping the last reference destroys the texture and takes it off the renderer's list,
        // without a call to the renderer. pkData points at the texture's data and must not be used
        // after this.
        spTexture = nullptr;
        EXPECT_TRUE(m_spRenderer->GetDynamicTextures().empty());
    }
}

TEST_F(TextureDataTest, RenderedTextureDataIsMadeOnceAndLeavesTheMapWithTheTexture)
{
    CreateWithCaps(D3DPTEXTURECAPS_POW2);
    m_spMachine->ClearCalls();
    NiRefPtr<NiRenderedTexture> spTexture = NiRenderedTexture::Create(64, 32, m_spRenderer.get());
    ASSERT_NE(spTexture, nullptr);
    EXPECT_TRUE(m_spRenderer->CreateRenderedTextureRendererData(spTexture.get()));
    // The recorded text gives width, height, levels and usage; 0x1 is D3DUSAGE_RENDERTARGET. A
    // single call in all shows that the explicit request after Create found existing data.
    EXPECT_EQ(m_spMachine->CountCalls("CreateTexture(64,32,1,0x1,"), 1u);
    ASSERT_EQ(m_spRenderer->GetRenderedTextures().size(), 1u);
    ASSERT_NE(spTexture->GetBuffer(), nullptr);
    EXPECT_NE(spTexture->GetBuffer()->GetRendererData(), nullptr);

    // Purging takes the data from the texture and from its buffer and empties the map, but both
    // objects live on, so the data can be made again below.
    EXPECT_TRUE(m_spRenderer->PurgeTexture(spTexture.get()));
    EXPECT_EQ(spTexture->GetRendererData(), nullptr);
    EXPECT_EQ(spTexture->GetBuffer()->GetRendererData(), nullptr);
    EXPECT_TRUE(m_spRenderer->GetRenderedTextures().empty());

    ASSERT_TRUE(m_spRenderer->CreateRenderedTextureRendererData(spTexture.get()));
    EXPECT_EQ(m_spRenderer->GetRenderedTextures().size(), 1u);
    spTexture = nullptr;
    EXPECT_TRUE(m_spRenderer->GetRenderedTextures().empty());

    NiDX9TexturePreparer* pkPreparer = m_spRenderer->GetTexturePreparer();
    NiRefPtr<TextureDataTestDynamicTexture> spBare = new TextureDataTestDynamicTexture(4, 4);
    // Starting from true makes the reset of bChanged visible: the preparer has to clear it even
    // when it returns null for a texture without renderer data.
    bool bChanged = true, bMipmapped = true, bNonPow2 = true;
    EXPECT_EQ(pkPreparer->PrepareForRendering(spBare.get(), bChanged, bMipmapped, bNonPow2), nullptr);
    EXPECT_FALSE(bChanged);
    EXPECT_EQ(pkPreparer->GetFormatSlot(spBare.get()), NiDX9Renderer::kFormatSlotCount);
}

TEST_F(TextureDataTest, CopiesNeedRendererDataAndFastCopiesMatchingFormats)
{
    CreateWithCaps(D3DPTEXTURECAPS_POW2);
    NiTextureFormatPrefs k16;
    k16.m_ePixelLayout = NiTextureFormatPrefs::HIGH_COLOR_16;
    NiTextureFormatPrefs k32;
    k32.m_ePixelLayout = NiTextureFormatPrefs::TRUE_COLOR_32;
    NiRefPtr<NiRenderedTexture> spA = NiRenderedTexture::Create(32, 32, m_spRenderer.get(), k16);
    NiRefPtr<NiRenderedTexture> spB = NiRenderedTexture::Create(32, 32, m_spRenderer.get(), k32);
    NiRefPtr<NiRenderedTexture> spC = NiRenderedTexture::Create(32, 32, m_spRenderer.get(), k32);
    ASSERT_TRUE(spA && spB && spC);

    // spA is a 16-bit target and spB a 32-bit one. FastCopy refuses the pair, while Copy further
    // down accepts the same two buffers.
    EXPECT_FALSE(m_spRenderer->FastCopy(spA->GetBuffer(), spB->GetBuffer(), nullptr, 0, 0));
    EXPECT_TRUE(DebugContains("NiDX9Renderer::FastCopy> Failed - Pixel formats do not match"));

    m_spMachine->ClearCalls();
    const NiRect<uint32_t> kSource{2, 10, 4, 12};
    EXPECT_TRUE(m_spRenderer->FastCopy(spB->GetBuffer(), spC->GetBuffer(), &kSource, 5, 6));
    // The destination reaches the source's right and bottom edges from its corner.
    ASSERT_EQ(m_spMachine->CountCalls("StretchRect("), 1u);
    EXPECT_NE(m_spMachine->CallsStartingWith("StretchRect(")[0].find(",5,6,15,18,0)"), std::string::npos);

    EXPECT_TRUE(m_spRenderer->Copy(spA->GetBuffer(), spB->GetBuffer(), nullptr, nullptr, 2));
    // Null rectangles stand for the whole surface, here 0,0 to 32,32, and the filter value 2
    // arrives unchanged as StretchRect's last argument.
    EXPECT_NE(m_spMachine->CallsStartingWith("StretchRect(")[1].find(",0,0,32,32,2)"), std::string::npos);

    NiRefPtr<Ni2DBuffer> spBare = Ni2DBuffer::Create(8, 8);
    EXPECT_FALSE(m_spRenderer->Copy(spBare.get(), spB->GetBuffer(), nullptr, nullptr, 1));
    EXPECT_TRUE(DebugContains("NiDX9Renderer::Copy> Failed - No RendererData found"));
}

TEST_F(TextureDataTest, ScreenShotIsCutAtTheTargetEdges)
{
    // The test fills the back buffer through LockRect, which Direct3D allows only for a back
    // buffer created as lockable.
    CreateWithCaps(D3DPTEXTURECAPS_POW2, true, NiDX9Renderer::FBMODE_LOCKABLE);
    auto* pkBackData = dynamic_cast<NiDX92DBufferData*>(m_spRenderer->GetDefaultBackBuffer()->GetRendererData());
    ASSERT_NE(pkBackData, nullptr);
    // Every pixel of the back buffer holds its column in the first byte and its row in the second.
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(pkBackData->GetSurface()->LockRect(&kLocked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x)
        {
            // Rows are stepped by Pitch, which may exceed 640 * 4. The casts keep the low byte, so
            // values repeat every 256: column 630 is stored as 118 and row 470 as 214. The
            // expectations below use the same casts.
            uint8_t* pucPixel = static_cast<uint8_t*>(kLocked.pBits) + size_t(y) * kLocked.Pitch + x * 4;
            pucPixel[0] = static_cast<uint8_t>(x);
            pucPixel[1] = static_cast<uint8_t>(y);
        }
    pkBackData->GetSurface()->UnlockRect();

    // The fields run left, right, top, bottom, with right and bottom not included. Right 700 is
    // cut to 640 and bottom 500 to 480, which leaves columns 630 to 639 and rows 470 to 479.
    const NiRect<uint32_t> kPastTheEdge{630, 700, 470, 500};
    NiRefPtr<NiPixelData> spShot = m_spRenderer->TakeScreenShot(&kPastTheEdge);
    ASSERT_NE(spShot, nullptr);
    EXPECT_EQ(spShot->GetWidth(), 10u);
    EXPECT_EQ(spShot->GetHeight(), 10u);
    const uint8_t* pucFirst = spShot->GetPixels();
    EXPECT_EQ(pucFirst[0], static_cast<uint8_t>(630));
    EXPECT_EQ(pucFirst[1], static_cast<uint8_t>(470));
    const uint8_t* pucLast = pucFirst + (9 * 10 + 9) * 4;
    EXPECT_EQ(pucLast[0], static_cast<uint8_t>(639));
    EXPECT_EQ(pucLast[1], static_cast<uint8_t>(479));

    NiRefPtr<NiPixelData> spWhole = m_spRenderer->TakeScreenShot(nullptr);
    ASSERT_NE(spWhole, nullptr);
    EXPECT_EQ(spWhole->GetWidth(), 640u);
    // Left 640 is already past the last column, 639, so nothing remains after the cut and no image
    // is made.
    const NiRect<uint32_t> kOutside{640, 650, 0, 10};
    EXPECT_EQ(m_spRenderer->TakeScreenShot(&kOutside), nullptr);
}

TEST_F(TextureDataTest, ChangedPalettesAndPixelsAreCopiedAgain)
{
    CreateWithCaps(D3DPTEXTURECAPS_POW2);
    NiPalette::PaletteEntry akEntries[256] = {};
    akEntries[1] = {10, 20, 30, 255};
    NiRefPtr<NiPalette> spPalette = new NiPalette(false, 256, akEntries);
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::PAL8, 1, 1);
    std::memset(spPixels->GetPixels(), 1, spPixels->GetSizeInBytes());
    spPixels->SetPalette(spPalette.get());
    NiSourceTexture* pkTexture = Keep(NiSourceTexture::CreateFromPixelData(spPixels.get()));
    ASSERT_NE(pkTexture, nullptr);
    pkTexture->SetStatic(false);
    NiDX9SourceTextureData* pkData = SourceData(pkTexture);
    ASSERT_NE(pkData, nullptr);
    ASSERT_FALSE(pkData->IsReplaced());
    EXPECT_EQ(pkData->GetPalette(), spPalette.get());

    NiDX9TexturePreparer* pkPreparer = m_spRenderer->GetTexturePreparer();
    // Returns the number of LockRect calls of one preparation. The texture has a single level, so
    // one lock stands for one copy. The returned texture must also stay the one in pkData: changed
    // content is written into it, not into a new texture.
    auto Prepare = [&]() {
        m_spMachine->ClearCalls();
        bool bChanged, bMipmapped, bNonPow2;
        EXPECT_EQ(pkPreparer->PrepareForRendering(pkTexture, bChanged, bMipmapped, bNonPow2), pkData->GetD3DTexture());
        return m_spMachine->CountCalls("LockRect(");
    };
    EXPECT_EQ(Prepare(), 0u);   // nothing changed
    spPalette->MarkAsChanged();
    EXPECT_EQ(Prepare(), 1u);
    EXPECT_EQ(Prepare(), 0u);
    NiRefPtr<NiPalette> spOther = new NiPalette(*spPalette);
    spPixels->SetPalette(spOther.get());
    EXPECT_EQ(Prepare(), 1u);   // a new palette object is always copied
    spPixels->MarkAsChanged();
    EXPECT_EQ(Prepare(), 1u);
    EXPECT_EQ(pkData->GetPixelRevision(), spPixels->GetRevisionID());
    EXPECT_EQ(pkPreparer->GetFormatSlot(pkTexture), pkData->GetPixelFormat()->GetExtraData());
}

TEST_F(TextureDataTest, DirectLoadsTakeDdsTgaAndBmpFilesAsTheyAre)
{
    CreateWithCaps(D3DPTEXTURECAPS_POW2);
    // The cast holds because SetUp installed an ImageConverter. The PNG reader is registered for
    // the last file of this test, which takes the converter's path.
    static_cast<ImageConverter*>(ImageConverterBase::GetCurrent())->RegisterReader(new PngImageReader());
    DdsFixture kDds;
    kDds.m_uiFourCc = DdsFixture::FourCc("DXT1");
    // 8 bytes are one DXT1 block, which covers 4 x 4 pixels, the size the CreateTexture check
    // expects.
    kDds.m_aucData = ImageBytes(8, 0x5A);
    const std::string kDdsPath = WriteImageTestFile("direct.DDS", kDds.Build());
    PngFixture kPng;
    kPng.m_uiWidth = 4;
    kPng.m_uiHeight = 4;
    kPng.m_aaucRows.assign(4, ImageBytes(12, 0x80));
    const std::string kPngPath = WriteImageTestFile("direct.png", kPng.Build());

    // A capital ".DDS" is loaded straight into a DXT1 texture with the file's blocks.
    m_spMachine->ClearCalls();
    NiSourceTexture* pkDds = Keep(NiSourceTexture::CreateFromFile(kDdsPath.c_str(), NiTextureFormatPrefs{}, true));
    NiDX9SourceTextureData* pkData = SourceData(pkDds);
    ASSERT_NE(pkData, nullptr);
    EXPECT_FALSE(pkData->IsReplaced());
    EXPECT_EQ(pkData->GetPixelFormat()->GetRendererHint(), static_cast<int32_t>(D3DFMT_DXT1));
    EXPECT_EQ(m_spMachine->CountCalls("CreateTexture(4,4,1,0x0," + std::to_string(D3DFMT_DXT1) + ",1)"), 1u);
    // The texture holds no pixel data of its own: the file went straight to the device and not
    // through the converter.
    EXPECT_EQ(pkDds->GetSourcePixelData(), nullptr);

    // A bump-map wish refuses a colour DDS file: the converter's path chooses a bump format.
    NiTextureFormatPrefs kBump;
    kBump.m_ePixelLayout = NiTextureFormatPrefs::BUMPMAP;
    pkData = SourceData(Keep(NiSourceTexture::CreateFromFile(kDdsPath.c_str(), kBump, true)));
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->GetPixelFormat()->GetRendererHint(), static_cast<int32_t>(D3DFMT_V8U8));

    // A PNG file goes through the image converter into the chosen format.
    pkData = SourceData(Keep(NiSourceTexture::CreateFromFile(kPngPath.c_str(), NiTextureFormatPrefs{}, true)));
    ASSERT_NE(pkData, nullptr);
    EXPECT_FALSE(pkData->IsReplaced());
    const uint32_t uiPngSlot = pkData->GetPixelFormat()->GetExtraData();
    EXPECT_TRUE(uiPngSlot == 2 || uiPngSlot == 5) << uiPngSlot;

    // A name longer than the loader's buffer is refused, never cut.
    NiDX9SourceTextureData* pkAny = SourceData(pkDds);
    EXPECT_FALSE(pkAny->LoadTextureFile((std::string(300, 'x') + ".dds").c_str(), NiTextureFormatPrefs{}));
}
