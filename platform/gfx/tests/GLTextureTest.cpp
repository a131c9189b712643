// Textures on the OpenGL device (offscreen): bytes locked into a texture reach GL and come back
// unchanged through a render target, for plain and block-compressed formats, with and without
// the compressed-texture extension; a managed level's memory copy goes after its upload and a
// later lock finds the level's bytes again.
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLResources.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace d3d9;

class GLTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDirect3DCreateFunction(nullptr);
        m_pvLibrary = LoadDirect3DLibrary("d3d9.dll");
        ASSERT_NE(m_pvLibrary, nullptr);
        Direct3DCreate9Function pfnCreate = GetDirect3DFunction(m_pvLibrary, "Direct3DCreate9");
        ASSERT_NE(pfnCreate, nullptr);
        m_kDirect3D.Reset(pfnCreate(D3D_SDK_VERSION));
        ASSERT_TRUE(m_kDirect3D);
        D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferWidth = 64;
        kParameters.BackBufferHeight = 64;
        kParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        kParameters.BackBufferCount = 1;
        kParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        kParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(m_kDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            &kParameters, m_kDevice.Out()),
                  D3D_OK);
    }
    void TearDown() override
    {
        GLContext::SetS3tcAllowed(true);
        GLContext::SetSubImageReadAllowed(true);
        m_kDevice.Reset();
        m_kDirect3D.Reset();
        FreeDirect3DLibrary(m_pvLibrary);
    }

    // Writes the bytes into level 0 of the texture through a whole-level lock.
    static void Fill(IDirect3DTexture9* pkTexture, const std::vector<uint8_t>& kBytes, size_t uiRowBytes)
    {
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(pkTexture->LockRect(0, &kLocked, nullptr, 0), D3D_OK);
        const size_t uiRows = kBytes.size() / uiRowBytes;
        for (size_t uiRow = 0; uiRow < uiRows; ++uiRow)
            std::memcpy(static_cast<uint8_t*>(kLocked.pBits) + uiRow * kLocked.Pitch, &kBytes[uiRow * uiRowBytes],
                        uiRowBytes);
        ASSERT_EQ(pkTexture->UnlockRect(0), D3D_OK);
    }

    // Level 0 of the texture copied into an A8R8G8B8 render target and read back: 4 bytes per
    // pixel, rows top first.
    std::vector<uint8_t> ReadBack(IDirect3DTexture9* pkTexture, UINT uiWidth, UINT uiHeight)
    {
        D3DRef<IDirect3DTexture9> kTarget;
        EXPECT_EQ(m_kDevice->CreateTexture(uiWidth, uiHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                           D3DPOOL_DEFAULT, kTarget.Out(), nullptr),
                  D3D_OK);
        D3DRef<IDirect3DSurface9> kSource;
        D3DRef<IDirect3DSurface9> kTargetLevel;
        D3DRef<IDirect3DSurface9> kMemory;
        EXPECT_EQ(pkTexture->GetSurfaceLevel(0, kSource.Out()), D3D_OK);
        EXPECT_EQ(kTarget->GetSurfaceLevel(0, kTargetLevel.Out()), D3D_OK);
        EXPECT_EQ(m_kDevice->StretchRect(kSource.Get(), nullptr, kTargetLevel.Get(), nullptr, D3DTEXF_POINT), D3D_OK);
        EXPECT_EQ(m_kDevice->CreateOffscreenPlainSurface(uiWidth, uiHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                         kMemory.Out(), nullptr),
                  D3D_OK);
        EXPECT_EQ(m_kDevice->GetRenderTargetData(kTargetLevel.Get(), kMemory.Get()), D3D_OK);
        D3DLOCKED_RECT kLocked;
        EXPECT_EQ(kMemory->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint8_t> kBytes(size_t(uiWidth) * uiHeight * 4);
        for (UINT uiRow = 0; uiRow < uiHeight; ++uiRow)
            std::memcpy(&kBytes[size_t(uiRow) * uiWidth * 4],
                        static_cast<const uint8_t*>(kLocked.pBits) + size_t(uiRow) * kLocked.Pitch, uiWidth * 4);
        kMemory->UnlockRect();
        return kBytes;
    }

    void* m_pvLibrary = nullptr;
    D3DRef<IDirect3D9> m_kDirect3D;
    D3DRef<IDirect3DDevice9> m_kDevice;
};

TEST_F(GLTextureTest, PlainPixelsComeBackUnchangedThroughARenderTarget)
{
    D3DRef<IDirect3DTexture9> kTexture;
    ASSERT_EQ(m_kDevice->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
    std::vector<uint8_t> kPixels(8 * 4 * 4);
    for (size_t i = 0; i < kPixels.size(); ++i)
        kPixels[i] = static_cast<uint8_t>(i * 7 + 3);
    Fill(kTexture.Get(), kPixels, 8 * 4);
    EXPECT_EQ(ReadBack(kTexture.Get(), 8, 4), kPixels);

    // A rectangle lock changes only its pixels; a read-only lock uploads nothing.
    const RECT kRect{2, 1, 3, 2};
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kTexture->LockRect(0, &kLocked, &kRect, 0), D3D_OK);
    std::memcpy(kLocked.pBits, "\x11\x22\x33\x44", 4);
    ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
    std::memcpy(&kPixels[(1 * 8 + 2) * 4], "\x11\x22\x33\x44", 4);
    ASSERT_EQ(kTexture->LockRect(0, &kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(kLocked.pBits, kPixels.data(), kPixels.size()), 0);
    static_cast<uint8_t*>(kLocked.pBits)[0] ^= 0xFF;   // not sent: the lock was read-only
    ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
    kPixels[0] ^= 0xFF;
    std::vector<uint8_t> kBack = ReadBack(kTexture.Get(), 8, 4);
    EXPECT_EQ(std::memcmp(&kBack[(1 * 8 + 2) * 4], "\x11\x22\x33\x44", 4), 0);
    EXPECT_NE(kBack[0], kPixels[0]);
}

TEST_F(GLTextureTest, SystemMemoryTexturesReachTheDeviceThroughUpdateTexture)
{
    D3DRef<IDirect3DTexture9> kStaging;
    D3DRef<IDirect3DTexture9> kTexture;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kStaging.Out(), nullptr), D3D_OK);
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, kTexture.Out(), nullptr), D3D_OK);
    std::vector<uint8_t> kPixels(4 * 4 * 4);
    for (size_t i = 0; i < kPixels.size(); ++i)
        kPixels[i] = static_cast<uint8_t>(255 - i);
    Fill(kStaging.Get(), kPixels, 4 * 4);
    EXPECT_EQ(m_kDevice->UpdateTexture(kTexture.Get(), kStaging.Get()), D3DERR_INVALIDCALL);   // the wrong way
    ASSERT_EQ(m_kDevice->UpdateTexture(kStaging.Get(), kTexture.Get()), D3D_OK);
    EXPECT_EQ(ReadBack(kTexture.Get(), 4, 4), kPixels);

    // Dynamic default-pool textures lock directly, with discard.
    D3DRef<IDirect3DTexture9> kDynamic;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, kDynamic.Out(),
                                       nullptr),
              D3D_OK);
    D3DLOCKED_RECT kLocked;
    ASSERT_EQ(kDynamic->LockRect(0, &kLocked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(kLocked.pBits, kPixels.data(), kPixels.size());
    ASSERT_EQ(kDynamic->UnlockRect(0), D3D_OK);
    EXPECT_EQ(ReadBack(kDynamic.Get(), 4, 4), kPixels);
}

namespace
{
// A DXT1 block of two endpoint colours, red (index 0) and blue (index 1), alternating by column.
const uint8_t kaucRedBlueBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0x44, 0x44, 0x44, 0x44};
// A DXT5 block: alpha endpoints 255 and 0, rows alternating between them; colour all green.
const uint8_t kaucDxt5Block[16] = {0xFF, 0x00, 0x00, 0x90, 0x24, 0x00, 0x90, 0x24,
                                   0xE0, 0x07, 0xE0, 0x07, 0x00, 0x00, 0x00, 0x00};

// The decoded B, G, R, A pixels of a 4 x 4 image of those blocks.
std::vector<uint8_t> ExpectedDxt1()
{
    std::vector<uint8_t> kPixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool bBlue = (x % 2) == 1;
            kPixels.insert(kPixels.end(), {uint8_t(bBlue ? 255 : 0), 0, uint8_t(bBlue ? 0 : 255), 255});
        }
    return kPixels;
}

std::vector<uint8_t> ExpectedDxt5()
{
    std::vector<uint8_t> kPixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            kPixels.insert(kPixels.end(), {0, 255, 0, uint8_t(y % 2 == 0 ? 255 : 0)});
    return kPixels;
}
} // namespace

TEST_F(GLTextureTest, CompressedBlocksDecodeTheSameWithAndWithoutTheExtension)
{
    for (bool bS3tc : {true, false})
    {
        SCOPED_TRACE(bS3tc ? "compressed in GL" : "decoded on upload");
        GLContext::SetS3tcAllowed(bS3tc);
        D3DRef<IDirect3DTexture9> kDxt1;
        ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, kDxt1.Out(), nullptr), D3D_OK);
        Fill(kDxt1.Get(), std::vector<uint8_t>(std::begin(kaucRedBlueBlock), std::end(kaucRedBlueBlock)), 8);
        EXPECT_EQ(ReadBack(kDxt1.Get(), 4, 4), ExpectedDxt1());

        D3DRef<IDirect3DTexture9> kDxt5;
        ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, kDxt5.Out(), nullptr), D3D_OK);
        Fill(kDxt5.Get(), std::vector<uint8_t>(std::begin(kaucDxt5Block), std::end(kaucDxt5Block)), 16);
        EXPECT_EQ(ReadBack(kDxt5.Get(), 4, 4), ExpectedDxt5());
    }
}

TEST_F(GLTextureTest, SlotFormatsTheDeviceHoldsTakeTextures)
{
    for (D3DFORMAT eFormat : {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                              D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_V8U8, D3DFMT_L8, D3DFMT_A8,
                              D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                              D3DFMT_A32B32G32R32F})
    {
        EXPECT_EQ(m_kDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, eFormat), D3D_OK)
            << eFormat;
        D3DRef<IDirect3DTexture9> kTexture;
        ASSERT_EQ(m_kDevice->CreateTexture(8, 8, 0, 0, eFormat, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK)
            << eFormat;
        EXPECT_EQ(kTexture->GetLevelCount(), 4u);
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kTexture->LockRect(1, &kLocked, nullptr, 0), D3D_OK);
        std::memset(kLocked.pBits, 0x3C, size_t(kLocked.Pitch) * (eFormat == D3DFMT_DXT1 || eFormat == D3DFMT_DXT3 ||
                                                                        eFormat == D3DFMT_DXT5 ? 1 : 4));
        EXPECT_EQ(kTexture->UnlockRect(1), D3D_OK) << eFormat;
    }
}

TEST_F(GLTextureTest, SixteenSamplersBindTheirTextures)
{
    D3DRef<IDirect3DTexture9> kTexture;
    D3DRef<IDirect3DCubeTexture9> kCube;
    ASSERT_EQ(m_kDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
    ASSERT_EQ(m_kDevice->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCube.Out(), nullptr), D3D_OK);
    EXPECT_EQ(m_kDevice->SetTexture(15, kTexture.Get()), D3D_OK);
    EXPECT_EQ(m_kDevice->SetTexture(3, kCube.Get()), D3D_OK);
    EXPECT_EQ(m_kDevice->SetTexture(16, kTexture.Get()), D3DERR_INVALIDCALL);
    GLint iBound2D = 0;
    GLint iBoundCube = 0;
    glActiveTexture(GL_TEXTURE15);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iBound2D);
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &iBoundCube);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_NE(iBound2D, 0);
    EXPECT_NE(iBoundCube, 0);
    EXPECT_EQ(m_kDevice->SetTexture(15, nullptr), D3D_OK);
    glActiveTexture(GL_TEXTURE15);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iBound2D);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(iBound2D, 0);
}

namespace
{
// The level's surface as the GL device holds it.
GLSurface* LevelSurface(IDirect3DTexture9* pkTexture, UINT uiLevel)
{
    D3DRef<IDirect3DSurface9> kSurface;
    if (pkTexture->GetSurfaceLevel(uiLevel, kSurface.Out()) != D3D_OK)
        return nullptr;
    return dynamic_cast<GLSurface*>(kSurface.Get());
}
} // namespace

TEST_F(GLTextureTest, AManagedLevelsCopyGoesAfterItsUploadAndALaterLockFindsItsBytes)
{
    struct Case
    {
        D3DFORMAT eFormat;
        bool bS3tc;
        // Whether the copy may go (GL gives the bytes back) or stays (DXT decoded on upload).
        bool bCopyGoes;
        // Bits of every 4-byte word GL does not keep (the X formats): written set, as GL answers.
        uint32_t uiUnkept;
        // Whether a rectangle is read back alone (else cut from the whole level).
        bool bSubImage = true;
    };
    const Case akCases[] = {
        {D3DFMT_A8R8G8B8, true, true, 0},          {D3DFMT_X8R8G8B8, true, true, 0xFF000000u},
        {D3DFMT_R5G6B5, true, true, 0},            {D3DFMT_A1R5G5B5, true, true, 0},
        {D3DFMT_X1R5G5B5, true, true, 0x80008000u}, {D3DFMT_A4R4G4B4, true, true, 0},
        {D3DFMT_A8, true, true, 0},                {D3DFMT_L8, true, true, 0},
        {D3DFMT_A8L8, true, true, 0},              {D3DFMT_DXT1, true, true, 0},
        {D3DFMT_DXT5, true, true, 0},              {D3DFMT_DXT1, false, false, 0},
        {D3DFMT_A8R8G8B8, true, true, 0, false},   {D3DFMT_X8R8G8B8, true, true, 0xFF000000u, false},
        {D3DFMT_R5G6B5, true, true, 0, false},     {D3DFMT_A8L8, true, true, 0, false},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(testing::Message() << "format " << k.eFormat << (k.bS3tc ? "" : ", DXT decoded")
                                        << (k.bSubImage ? "" : ", the whole level read"));
        GLContext::SetS3tcAllowed(k.bS3tc);
        GLContext::SetSubImageReadAllowed(k.bSubImage);
        D3DRef<IDirect3DTexture9> kTexture;
        ASSERT_EQ(m_kDevice->CreateTexture(16, 8, 2, 0, k.eFormat, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
        // Both levels written whole with their own bytes.
        std::vector<uint8_t> akBytes[2];
        for (UINT uiLevel = 0; uiLevel < 2; ++uiLevel)
        {
            D3DLOCKED_RECT kLocked;
            ASSERT_EQ(kTexture->LockRect(uiLevel, &kLocked, nullptr, 0), D3D_OK);
            const bool bBlocks = k.eFormat == D3DFMT_DXT1 || k.eFormat == D3DFMT_DXT5;
            const size_t uiRows = bBlocks ? (8u >> uiLevel) / 4 : (8u >> uiLevel);
            std::vector<uint8_t>& rkBytes = akBytes[uiLevel];
            rkBytes.resize(size_t(kLocked.Pitch) * uiRows);
            for (size_t i = 0; i < rkBytes.size(); ++i)
                rkBytes[i] = uint8_t(i * 37 + 11 + uiLevel * 101);
            for (size_t i = 0; i + 4 <= rkBytes.size(); i += 4)
            {
                uint32_t uiWord;
                std::memcpy(&uiWord, &rkBytes[i], 4);
                uiWord |= k.uiUnkept;
                std::memcpy(&rkBytes[i], &uiWord, 4);
            }
            std::memcpy(kLocked.pBits, rkBytes.data(), rkBytes.size());
            ASSERT_EQ(kTexture->UnlockRect(uiLevel), D3D_OK);
            GLSurface* pkSurface = LevelSurface(kTexture.Get(), uiLevel);
            ASSERT_NE(pkSurface, nullptr);
            EXPECT_EQ(pkSurface->HoldsLockCopy(), !k.bCopyGoes) << "level " << uiLevel;
        }
        // A rectangle lock of the pixels (4, 4) to (8, 8), one block of the compressed formats,
        // finds their bytes and changes only them. An uncompressed level maps the rectangle alone
        // and its copy stays away; a compressed one keeps its copy from then on.
        {
            const bool bBlocks = k.eFormat == D3DFMT_DXT1 || k.eFormat == D3DFMT_DXT5;
            const size_t uiLevelPitch = akBytes[0].size() / (bBlocks ? 2 : 8);
            const size_t uiUnit = bBlocks ? (k.eFormat == D3DFMT_DXT1 ? 8 : 16) : uiLevelPitch / 16;
            const size_t uiRows = bBlocks ? 1 : 4;
            const size_t uiRowBytes = bBlocks ? uiUnit : 4 * uiUnit;
            const size_t uiFirst = bBlocks ? 1 * uiLevelPitch + 1 * uiUnit : 4 * uiLevelPitch + 4 * uiUnit;
            const RECT kRect{4, 4, 8, 8};
            D3DLOCKED_RECT kLocked;
            ASSERT_EQ(kTexture->LockRect(0, &kLocked, &kRect, 0), D3D_OK);
            auto* pucRect = static_cast<uint8_t*>(kLocked.pBits);
            for (size_t uiRow = 0; uiRow < uiRows; ++uiRow)
                EXPECT_EQ(std::memcmp(pucRect + uiRow * kLocked.Pitch, &akBytes[0][uiFirst + uiRow * uiLevelPitch],
                                      uiRowBytes),
                          0)
                    << "row " << uiRow;
            pucRect[0] ^= 0x5A;
            akBytes[0][uiFirst] ^= 0x5A;
            ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
            EXPECT_EQ(LevelSurface(kTexture.Get(), 0)->HoldsLockCopy(), !k.bCopyGoes || bBlocks);
        }
        for (UINT uiLevel = 0; uiLevel < 2; ++uiLevel)
        {
            // A read-only lock finds the bytes written; the copy stays from then on.
            D3DLOCKED_RECT kLocked;
            ASSERT_EQ(kTexture->LockRect(uiLevel, &kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(std::memcmp(kLocked.pBits, akBytes[uiLevel].data(), akBytes[uiLevel].size()), 0)
                << "level " << uiLevel;
            ASSERT_EQ(kTexture->UnlockRect(uiLevel), D3D_OK);
            EXPECT_TRUE(LevelSurface(kTexture.Get(), uiLevel)->HoldsLockCopy());
        }
        // A rectangle lock of the first 4 x 4 pixels (one block) changes only its bytes, in the copy
        // and in GL.
        const RECT kRect{0, 0, 4, 4};
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kTexture->LockRect(0, &kLocked, &kRect, 0), D3D_OK);
        static_cast<uint8_t*>(kLocked.pBits)[1] ^= 0x5A;
        ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
        akBytes[0][1] ^= 0x5A;
        ASSERT_EQ(kTexture->LockRect(0, &kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(kLocked.pBits, akBytes[0].data(), akBytes[0].size()), 0);
        ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
    }
}

TEST_F(GLTextureTest, ARectangleOfAManagedLevelIsLockedAloneWithItsOldPixels)
{
    // The rectangle read back alone, and cut from the whole level where the context cannot.
    for (const bool bSubImage : {true, false})
    {
        SCOPED_TRACE(bSubImage ? "the rectangle read alone" : "the whole level read");
        GLContext::SetSubImageReadAllowed(bSubImage);
        // The second lock maps the rectangle read back from GL; the render target shows old and new
        // pixels.
        D3DRef<IDirect3DTexture9> kTexture;
        ASSERT_EQ(m_kDevice->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kTexture.Out(), nullptr), D3D_OK);
        std::vector<uint8_t> kPixels(8 * 4 * 4);
        for (size_t i = 0; i < kPixels.size(); ++i)
            kPixels[i] = static_cast<uint8_t>(i * 13 + 5);
        Fill(kTexture.Get(), kPixels, 8 * 4);
        ASSERT_FALSE(LevelSurface(kTexture.Get(), 0)->HoldsLockCopy());
        // Two pixels of two rows: the lock maps them with the old pixels, the rest of the level stays.
        const RECT kRect{5, 1, 7, 3};
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kTexture->LockRect(0, &kLocked, &kRect, 0), D3D_OK);
        auto* pucRect = static_cast<uint8_t*>(kLocked.pBits);
        EXPECT_EQ(std::memcmp(pucRect, &kPixels[(1 * 8 + 5) * 4], 8), 0);
        EXPECT_EQ(std::memcmp(pucRect + kLocked.Pitch, &kPixels[(2 * 8 + 5) * 4], 8), 0);
        std::memcpy(pucRect + kLocked.Pitch, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
        EXPECT_FALSE(LevelSurface(kTexture.Get(), 0)->HoldsLockCopy());
        std::memcpy(&kPixels[(2 * 8 + 5) * 4], "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        EXPECT_EQ(ReadBack(kTexture.Get(), 8, 4), kPixels);
        // A read-only rectangle lock uploads nothing; a rectangle outside the level is refused and
        // leaves the level unlocked.
        ASSERT_EQ(kTexture->LockRect(0, &kLocked, &kRect, D3DLOCK_READONLY), D3D_OK);
        static_cast<uint8_t*>(kLocked.pBits)[0] ^= 0xFF;
        ASSERT_EQ(kTexture->UnlockRect(0), D3D_OK);
        const RECT kOutside{6, 2, 9, 3};
        EXPECT_EQ(kTexture->LockRect(0, &kLocked, &kOutside, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(kTexture->UnlockRect(0), D3DERR_INVALIDCALL);
        EXPECT_EQ(ReadBack(kTexture.Get(), 8, 4), kPixels);
    }
}

TEST_F(GLTextureTest, ACubeFaceFindsItsOwnBytesAfterItsCopyWent)
{
    // Two faces written with their own bytes: each lock finds its face's, whole or a rectangle.
    D3DRef<IDirect3DCubeTexture9> kCube;
    ASSERT_EQ(m_kDevice->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCube.Out(), nullptr), D3D_OK);
    std::vector<uint8_t> akFaces[2] = {std::vector<uint8_t>(4 * 4 * 4), std::vector<uint8_t>(4 * 4 * 4)};
    const D3DCUBEMAP_FACES aeFaces[2] = {D3DCUBEMAP_FACE_NEGATIVE_X, D3DCUBEMAP_FACE_POSITIVE_Z};
    for (int f = 0; f < 2; ++f)
    {
        for (size_t i = 0; i < akFaces[f].size(); ++i)
            akFaces[f][i] = static_cast<uint8_t>(i * 3 + 40 * f + 1);
        D3DRef<IDirect3DSurface9> kFace;
        ASSERT_EQ(kCube->GetCubeMapSurface(aeFaces[f], 0, kFace.Out()), D3D_OK);
        D3DLOCKED_RECT kLocked;
        ASSERT_EQ(kFace->LockRect(&kLocked, nullptr, 0), D3D_OK);
        std::memcpy(kLocked.pBits, akFaces[f].data(), akFaces[f].size());
        ASSERT_EQ(kFace->UnlockRect(), D3D_OK);
        EXPECT_FALSE(dynamic_cast<GLSurface*>(kFace.Get())->HoldsLockCopy());
    }
    for (int f = 0; f < 2; ++f)
    {
        D3DRef<IDirect3DSurface9> kFace;
        ASSERT_EQ(kCube->GetCubeMapSurface(aeFaces[f], 0, kFace.Out()), D3D_OK);
        const RECT kRect{1, 2, 3, 3};
        D3DLOCKED_RECT kLocked;
        // The rectangle read back alone, and cut from the whole face where the context cannot.
        for (const bool bSubImage : {true, false})
        {
            GLContext::SetSubImageReadAllowed(bSubImage);
            ASSERT_EQ(kFace->LockRect(&kLocked, &kRect, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(std::memcmp(kLocked.pBits, &akFaces[f][(2 * 4 + 1) * 4], 8), 0)
                << "face " << aeFaces[f] << (bSubImage ? "" : ", the whole face read");
            ASSERT_EQ(kFace->UnlockRect(), D3D_OK);
        }
        ASSERT_EQ(kFace->LockRect(&kLocked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(kLocked.pBits, akFaces[f].data(), akFaces[f].size()), 0) << "face " << aeFaces[f];
        ASSERT_EQ(kFace->UnlockRect(), D3D_OK);
    }
}
