/*
 * Gathers independent helpers: colour conversion, interface sounds, a chained block pool, two
 * shared references and the shader-library callbacks. The pool stores its chain inside the blocks
 * themselves, so a block's size must be known before its link can be found; ReadLink and WriteLink
 * are the two places that know this layout. The shader callbacks narrow the renderer to the
 * Direct3D type and forward to the engine's library loaders.
 */
#include "client/app/helpers/ClientHelpers.h"

#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/sound/SoundManager.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <new>

namespace
{
constexpr int32_t kClickSound = 4;
constexpr int32_t kWindowSound = 27;
constexpr size_t kLinkBytes = sizeof(uint8_t*) + sizeof(size_t);

struct BlockLink
{
    uint8_t* pucNext;
    size_t uiNextSize;
};

// The link sits at the very end of the block: with 8-byte words and a 64-byte block, the next
// address is at offset 48 and its size at 56. A wrong uiSize would read content bytes as a
// pointer. Copying with memcpy allows any block size, because the link need not be aligned.
BlockLink ReadLink(const uint8_t* pucBlock, size_t uiSize)
{
    BlockLink kLink;
    std::memcpy(&kLink.pucNext, pucBlock + uiSize - kLinkBytes, sizeof(kLink.pucNext));
    std::memcpy(&kLink.uiNextSize, pucBlock + uiSize - sizeof(size_t), sizeof(kLink.uiNextSize));
    return kLink;
}

void WriteLink(uint8_t* pucBlock, size_t uiSize, const BlockLink& kLink)
{
    std::memcpy(pucBlock + uiSize - kLinkBytes, &kLink.pucNext, sizeof(kLink.pucNext));
    std::memcpy(pucBlock + uiSize - sizeof(size_t), &kLink.uiNextSize, sizeof(kLink.uiNextSize));
}
}  // namespace

void ColorFromBytes(NiColorRGBA& rkColor, uint8_t uiRed, uint8_t uiGreen, uint8_t uiBlue, uint8_t uiAlpha)
{
    // Roughly 1/255, so 255 maps to about 1.0 and 128 to about 0.502.
    constexpr float kScale = 0.003921569f;
    rkColor = NiColorRGBA(uiRed * kScale, uiGreen * kScale, uiBlue * kScale, uiAlpha * kScale);
}

void PlayClickSound()
{
    SoundManager::GetInstance().PlayUiSound(kClickSound);
}

void PlayWindowOpenSound()
{
    if (IsWindowSoundSwitchAOn())
        SoundManager::GetInstance().PlayUiSound(kWindowSound);
}

void PlayWindowCloseSound()
{
    if (IsWindowSoundSwitchBOn())
        SoundManager::GetInstance().PlayUiSound(kWindowSound);
}

uint8_t* BlockPool::AddBlock(size_t uiSize)
{
    // A smaller block could not hold its own link, and the offset from its end would fall before
    // its start.
    if (uiSize < kLinkBytes)
        return nullptr;
    uint8_t* pucBlock = new (std::nothrow) uint8_t[uiSize]();
    if (pucBlock == nullptr)
        return nullptr;
    // A null next address marks the end of the chain, for both the walk below and ReleaseAll.
    // Users of the block must leave its last kLinkBytes bytes alone.
    WriteLink(pucBlock, uiSize, {nullptr, 0});
    if (pucFirst == nullptr)
    {
        pucFirst = pucBlock;
        uiFirstSize = uiSize;
    }
    else
    {
        // Walk to the last block and link the new one behind it.
        uint8_t* pucLast = pucFirst;
        size_t uiLastSize = uiFirstSize;
        // Each step takes address and size together, since the size locates the next link. The
        // walk makes adding a block linear in the chain's length.
        for (BlockLink kLink = ReadLink(pucLast, uiLastSize); kLink.pucNext != nullptr;
             kLink = ReadLink(pucLast, uiLastSize))
        {
            pucLast = kLink.pucNext;
            uiLastSize = kLink.uiNextSize;
        }
        WriteLink(pucLast, uiLastSize, {pucBlock, uiSize});
    }
    pucCurrent = pucBlock;
    return pucBlock;
}

void BlockPool::ReleaseAll()
{
    uint8_t* pucBlock = pucFirst;
    size_t uiSize = uiFirstSize;
    while (pucBlock != nullptr)
    {
        // The link lies inside the block, so it has to be copied out before the block is freed.
        const BlockLink kLink = ReadLink(pucBlock, uiSize);
        delete[] pucBlock;
        pucBlock = kLink.pucNext;
        uiSize = kLink.uiNextSize;
    }
    pucFirst = nullptr;
    uiFirstSize = 0;
    pucCurrent = nullptr;
}

SharedClientResources& GetSharedClientResources()
{
    // Built at the first call and shared by all later ones; both references start out empty.
    static SharedClientResources s_kResources;
    return s_kResources;
}

bool ReleaseSharedClientResources()
{
    SharedClientResources& kResources = GetSharedClientResources();
    // Assigning null drops this holder's reference; an object that is still referenced elsewhere
    // lives on.
    kResources.spToonShading = nullptr;
    kResources.spOutlineSettings = nullptr;
    return false;
}

namespace
{
NiDX9Renderer* Direct3DRenderer(NiRenderer* pkRenderer)
{
    // The type check guards the static_cast; a renderer of another kind is passed on as null.
    return IsKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer) ? static_cast<NiDX9Renderer*>(pkRenderer) : nullptr;
}
}  // namespace

int ShaderRunParserCallback(const char*, NiRenderer*, const char* pcDirectory, bool bRecurse)
{
    return LoadNsbShaderLibrary(pcDirectory, bRecurse);
}

bool ShaderBinaryLibraryCallback(const char*, NiRenderer* pkRenderer, int iDirectoryCount, char* apcDirectories[],
                                 bool bRecurse, ShaderLibrary** ppkLibrary)
{
    // Cleared before loading, so the caller does not keep a stale pointer if no library is made.
    if (ppkLibrary)
        *ppkLibrary = nullptr;
    return CreateNsbShaderLibrary(Direct3DRenderer(pkRenderer), iDirectoryCount, apcDirectories, bRecurse, ppkLibrary);
}

bool ShaderEffectLibraryCallback(const char*, NiRenderer* pkRenderer, int iDirectoryCount, char* apcDirectories[],
                                 bool bRecurse, ShaderLibrary** ppkLibrary)
{
    if (ppkLibrary)
        *ppkLibrary = nullptr;
    return LoadD3DXEffectLibrary(Direct3DRenderer(pkRenderer), iDirectoryCount, apcDirectories, bRecurse, ppkLibrary);
}
