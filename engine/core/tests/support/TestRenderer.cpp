/*
 * Answers the renderer interface with bookkeeping in place of drawing. Calls arrive from the
 * NiRenderer base class or straight from a test. Most methods first log their own name, then
 * consult a switch, and only then change state, so a step made to fail still shows in the log but
 * leaves its other effects out. The factories hang small data objects on textures, palettes and
 * buffers, and the texture purges detach and delete them, which moves the live counters. The draw
 * hooks collect the objects they were handed in one list, in call order.
 */
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiRenderedCubeMap.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/core/texture/NiSourceCubeMap.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>

// These counters belong to the process and no renderer resets them, so data left alive by one test
// raises the count the next one sees. Comparing with a value taken beforehand avoids that.
int TestTextureData::ms_iLive = 0;
int TestPaletteData::ms_iLive = 0;
int TestGroupData::ms_iLive = 0;

namespace
{
// One fixed layout of 8 stencil bits and 24 depth bits, which add up to the 32 bits per pixel
// stated. The default depth buffer and every successful depth format search use it.
constexpr PixelFormatDesc TestDepthFormat()
{
    PixelFormatDesc kFormat;
    kFormat.m_uiFormat = PixelFormatDesc::FORMAT_DEPTH_STENCIL;
    kFormat.m_ucBitsPerPixel = 32;
    kFormat.m_akChannels[0] = {PixelFormatDesc::COMP_STENCIL, PixelFormatDesc::REP_NORM_INT, 8, 1};
    kFormat.m_akChannels[1] = {PixelFormatDesc::COMP_DEPTH, PixelFormatDesc::REP_NORM_INT, 24, 1};
    return kFormat;
}
} // namespace

// The two buffers must exist before the group, which is created from both. Each gets its renderer
// data right here, so the default group is ready without a call to any of the factories below.
TestRenderer::TestRenderer()
{
    m_spBackBuffer = Ni2DBuffer::Create(640, 480, new TestBufferData(PixelFormatDesc::BGRA32));
    m_spDepthBuffer = NiDepthStencilBuffer::Create(640, 480, new TestBufferData(TestDepthFormat()));
    m_spDefaultGroup = NiRenderTargetGroup::Create(m_spBackBuffer.get(), this, m_spDepthBuffer.get());
}

TestRenderer::~TestRenderer() = default;

// Compares whole strings, so "BeginFrame" does not match a logged "Do_BeginFrame". A name that was
// never logged gives 0.
size_t TestRenderer::CountCalls(const std::string& strName) const
{
    return size_t(std::count(m_kCalls.begin(), m_kCalls.end(), strName));
}

// Accepts any group that is not null, without looking at its buffers.
bool TestRenderer::ValidateRenderTargetGroup(NiRenderTargetGroup* pkGroup)
{
    Record("ValidateRenderTargetGroup");
    return pkGroup != nullptr;
}

bool TestRenderer::IsDepthBufferCompatible(Ni2DBuffer* /*pkBuffer*/, NiDepthStencilBuffer* /*pkDepthBuffer*/)
{
    Record("IsDepthBufferCompatible");
    return m_bDepthBufferCompatible;
}

// Ignores the preferences and is not logged. The pointer leads to the public switch field itself,
// so a later change to m_kTextureFormat shows through pointers already handed out.
const PixelFormatDesc* TestRenderer::FindClosestPixelFormat(const NiTextureFormatPrefs& /*kPrefs*/) const
{
    return &m_kTextureFormat;
}

std::unique_ptr<PixelFormatDesc> TestRenderer::FindClosestDepthStencilFormat(const PixelFormatDesc* /*pkFrontFormat*/,
                                                                             uint32_t uiDepthBits,
                                                                             uint32_t uiStencilBits) const
{
    Record("FindClosestDepthStencilFormat");
    // The requested depths are stored before the switch is tested, so a refused search still shows
    // what was asked for.
    m_uiLastDepthBits = uiDepthBits;
    m_uiLastStencilBits = uiStencilBits;
    if (!m_bFindDepthFormat)
        return nullptr;
    // The answer does not depend on the request: asking for 16 depth bits and 0 stencil bits still
    // yields 24 and 8.
    return std::make_unique<PixelFormatDesc>(TestDepthFormat());
}

// Reports failure and leaves the result memory unwritten.
bool TestRenderer::QueryTextureManager(NiTexture* /*pkTexture*/, uint32_t /*uiQuery*/, void* /*pvResult*/)
{
    Record("QueryTextureManager");
    return false;
}

// Accepts any level and makes no log entry; read it back through GetMipmapSkipLevel.
bool TestRenderer::SetMipmapSkipLevel(uint32_t uiLevel)
{
    m_uiSkipLevel = uiLevel;
    return true;
}

bool TestRenderer::PrecacheGeometry(NiGeometry* /*pkGeometry*/, uint32_t, uint32_t)
{
    Record("PrecacheGeometry");
    return true;
}

// This purge and the ones for materials, effects, screen textures and skins only log the call. The
// two texture purges below are the ones that release data.
void TestRenderer::PurgeGeometryData(NiGeometryData* /*pkData*/)
{
    Record("PurgeGeometryData");
}

void TestRenderer::PurgeMaterial(NiMaterialProperty* /*pkMaterial*/)
{
    Record("PurgeMaterial");
}

void TestRenderer::PurgeEffect(NiDynamicEffect* /*pkEffect*/)
{
    Record("PurgeEffect");
}

void TestRenderer::PurgeScreenTextureRendererData(NiScreenTexture* /*pkScreenTexture*/)
{
    Record("PurgeScreenTextureRendererData");
}

void TestRenderer::PurgeSkinPartitionRendererData(NiSkinPartition* /*pkPartition*/)
{
    Record("PurgeSkinPartitionRendererData");
}

void TestRenderer::PurgeSkinInstance(NiSkinInstance* /*pkSkinInstance*/)
{
    Record("PurgeSkinInstance");
}

bool TestRenderer::PurgeTexture(NiTexture* pkTexture)
{
    Record("PurgeTexture");
    if (pkTexture == nullptr)
        return false;
    // The texture lets go of its data before the delete, so it never points at freed memory. A
    // texture without data passes through harmlessly, because deleting null does nothing, and
    // still counts as success.
    NiTexture::RendererData* pkData = pkTexture->GetRendererData();
    pkTexture->SetRendererData(nullptr);
    delete pkData;
    return true;
}

bool TestRenderer::PurgeAllTextures(bool /*bPurgeLocked*/)
{
    Record("PurgeAllTextures");
    // The list lock is held for the whole walk, so that the chain of next pointers cannot change
    // under the loop while other code honours the same lock.
    NiCriticalSection::Scope kScope(NiTexture::GetListLock());
    for (NiTexture* pkTexture = NiTexture::GetListHead(); pkTexture; pkTexture = pkTexture->GetListNext())
    {
        NiTexture::RendererData* pkData = pkTexture->GetRendererData();
        pkTexture->SetRendererData(nullptr);
        delete pkData;
    }
    return true;
}

// Ignores the rectangle and returns a new 640 x 480 object each time, the size of the default back
// buffer. No pixels are written into it here.
NiRefPtr<NiPixelData> TestRenderer::TakeScreenShot(const NiRect<uint32_t>* /*pkScreenRect*/)
{
    Record("TakeScreenShot");
    return new NiPixelData(640, 480, PixelFormatDesc::BGRA32, 1, 1);
}

// Moves no pixels; the result only says whether a fast copy would be allowed. Both buffers must be
// non-null, and a buffer that reports no format gives false.
bool TestRenderer::FastCopy(Ni2DBuffer* pkSrc, Ni2DBuffer* pkDest, const NiRect<uint32_t>* /*pkSrcRect*/,
                            uint32_t /*uiDestX*/, uint32_t /*uiDestY*/)
{
    Record("FastCopy");
    return pkSrc->GetPixelFormat() && pkDest->GetPixelFormat() &&
           pkSrc->GetPixelFormat()->Equals(*pkDest->GetPixelFormat());
}

bool TestRenderer::Copy(Ni2DBuffer* /*pkSrc*/, Ni2DBuffer* /*pkDest*/, const NiRect<uint32_t>* /*pkSrcRect*/,
                        const NiRect<uint32_t>* /*pkDestRect*/, uint32_t /*uiFilter*/)
{
    Record("Copy");
    return true;
}

bool TestRenderer::CreateSourceTextureRendererData(NiSourceTexture* pkTexture)
{
    Record("CreateSourceTextureRendererData");
    if (!m_bTextureDataResult)
        return false;
    // The check for existing data and its creation happen under one lock, so two threads cannot
    // both find null and attach data twice.
    NiCriticalSection::Scope kScope(GetTextureDataLock());
    if (pkTexture->GetRendererData() == nullptr)
    {
        // A texture without source pixels still gets data, with a size of 0 x 0. Existing data is
        // kept, so repeated calls succeed without raising the live count.
        const NiPixelData* pkPixels = pkTexture->GetSourcePixelData();
        pkTexture->SetRendererData(
            new TestTextureData(pkPixels ? pkPixels->GetWidth(0) : 0, pkPixels ? pkPixels->GetHeight(0) : 0));
    }
    return true;
}

bool TestRenderer::CreateRenderedTextureRendererData(NiRenderedTexture* pkTexture)
{
    Record("CreateRenderedTextureRendererData");
    if (!m_bTextureDataResult)
        return false;
    if (pkTexture->GetRendererData() == nullptr)
    {
        pkTexture->SetRendererData(new TestTextureData(pkTexture->GetWidth(), pkTexture->GetHeight()));
        // The buffer behind the texture needs data of its own, since that is where its pixel
        // format comes from. TestBufferData copies the format, so changing m_kTextureFormat
        // afterwards does not affect it.
        if (Ni2DBuffer* pkBuffer = pkTexture->GetBuffer())
            pkBuffer->SetRendererData(new TestBufferData(m_kTextureFormat));
    }
    return true;
}

bool TestRenderer::CreateSourceCubeMapRendererData(NiSourceCubeMap* pkCubeMap)
{
    Record("CreateSourceCubeMapRendererData");
    if (!m_bTextureDataResult)
        return false;
    NiCriticalSection::Scope kScope(GetTextureDataLock());
    if (pkCubeMap->GetRendererData() == nullptr)
        pkCubeMap->SetRendererData(new TestTextureData(pkCubeMap->GetWidth(), pkCubeMap->GetHeight()));
    return true;
}

// Attaches no data even on success, unlike the source cube map factory; the dynamic texture
// factory below does the same.
bool TestRenderer::CreateRenderedCubeMapRendererData(NiRenderedCubeMap* /*pkCubeMap*/)
{
    Record("CreateRenderedCubeMapRendererData");
    return m_bTextureDataResult;
}

bool TestRenderer::CreateDynamicTextureRendererData(NiTexture* /*pkTexture*/)
{
    Record("CreateDynamicTextureRendererData");
    return m_bTextureDataResult;
}

void TestRenderer::CreatePaletteRendererData(NiPalette* pkPalette)
{
    Record("CreatePaletteRendererData");
    if (pkPalette->GetRendererData() == nullptr)
        pkPalette->SetRendererData(new TestPaletteData);
}

bool TestRenderer::CreateDepthStencilRendererData(Ni2DBuffer* pkBuffer, const PixelFormatDesc& kFormat)
{
    Record("CreateDepthStencilRendererData");
    // Refuses a buffer that is not a depth/stencil buffer, or a format of another kind, and leaves
    // the buffer's data as it was.
    if (!IsKindOf(&NiDepthStencilBuffer::ms_kTypeRecord, pkBuffer) ||
        kFormat.m_uiFormat != PixelFormatDesc::FORMAT_DEPTH_STENCIL)
        return false;
    pkBuffer->SetRendererData(new TestBufferData(kFormat));
    return true;
}

// A lock yields no memory: the pitch is set to 0 and the pointer is null, so callers must handle a
// refused lock.
void* TestRenderer::LockDynamicTexture(NiTexture* /*pkTexture*/, uint32_t& ruiPitch)
{
    Record("LockDynamicTexture");
    ruiPitch = 0;
    return nullptr;
}

bool TestRenderer::UnLockDynamicTexture(NiTexture* /*pkTexture*/)
{
    Record("UnLockDynamicTexture");
    return false;
}

void TestRenderer::LockRenderer()
{
    Record("LockRenderer");
    // Samples the depth while the hook runs, which lets a test see whether the base class changes
    // its counter before or after calling the hook.
    m_uiLockDepthInLockHook = GetRendererLockDepth();
}

void TestRenderer::UnlockRenderer()
{
    Record("UnlockRenderer");
    m_uiLockDepthInUnlockHook = GetRendererLockDepth();
}

bool TestRenderer::Do_BeginFrame()
{
    Record("Do_BeginFrame");
    return m_bBeginFrameResult;
}

bool TestRenderer::Do_EndFrame()
{
    Record("Do_EndFrame");
    return m_bEndFrameResult;
}

bool TestRenderer::Do_DisplayFrame()
{
    Record("Do_DisplayFrame");
    return m_bDisplayFrameResult;
}

// Shares m_uiLastClearFlags with the start of a render target group, so the field holds whichever
// of the two came last.
void TestRenderer::Do_ClearBuffer(const NiRect<float>* /*pkRect*/, uint32_t uiClearFlags)
{
    Record("Do_ClearBuffer");
    m_uiLastClearFlags = uiClearFlags;
}

void TestRenderer::Do_SetCameraData(const NiPoint3& kWorldLoc, const NiPoint3& kWorldDir, const NiPoint3& kWorldUp,
                                    const NiPoint3& kWorldRight, const NiViewFrustum& kFrustum,
                                    const NiCameraPort& kPort)
{
    Record("Do_SetCameraData");
    // The four vectors are copied in parameter order: location, direction, up, right. The frustum
    // and port are kept only as addresses and may be read only while the caller's objects live.
    m_akCameraData[0] = kWorldLoc;
    m_akCameraData[1] = kWorldDir;
    m_akCameraData[2] = kWorldUp;
    m_akCameraData[3] = kWorldRight;
    m_pkLastFrustum = &kFrustum;
    m_pkLastPort = &kPort;
}

// Replaces the port alone, which may be null; the vectors and frustum of an earlier camera call
// stay in place.
void TestRenderer::Do_SetScreenSpaceCameraData(const NiCameraPort* pkPort)
{
    Record("Do_SetScreenSpaceCameraData");
    m_pkLastPort = pkPort;
}

bool TestRenderer::Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkGroup, uint32_t uiClearFlags)
{
    Record("Do_BeginUsingRenderTargetGroup");
    if (!m_bBeginGroupResult)
        return false;
    // Reached only on success, so a refused start leaves the previous group and clear flags
    // untouched.
    m_pkCurrentGroup = pkGroup;
    m_uiLastClearFlags = uiClearFlags;
    return true;
}

bool TestRenderer::Do_EndUsingRenderTargetGroup()
{
    Record("Do_EndUsingRenderTargetGroup");
    // A refused end returns early and the group stays current, as GetCurrentRenderTargetGroup will
    // report.
    if (!m_bEndGroupResult)
        return false;
    m_pkCurrentGroup = nullptr;
    return true;
}

void TestRenderer::Do_RenderShape(NiTriShape* pkShape)
{
    Record("Do_RenderShape");
    // Stored as an untyped address without a reference: the list does not keep the shape alive,
    // and entries should be compared with a pointer of the type the hook received.
    m_kDrawn.push_back(pkShape);
}

void TestRenderer::Do_RenderTristrips(NiTriStrips* pkStrips)
{
    Record("Do_RenderTristrips");
    m_kDrawn.push_back(pkStrips);
}

void TestRenderer::Do_RenderPoints(NiParticles* pkParticles)
{
    Record("Do_RenderPoints");
    m_kDrawn.push_back(pkParticles);
}

void TestRenderer::Do_RenderLines(NiLines* pkLines)
{
    Record("Do_RenderLines");
    m_kDrawn.push_back(pkLines);
}

void TestRenderer::Do_RenderScreenTexture(NiScreenTexture* pkScreenTexture)
{
    Record("Do_RenderScreenTexture");
    m_kDrawn.push_back(pkScreenTexture);
}
