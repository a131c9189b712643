// Drawing of the OpenGL device: the bound vertex stream (described by its FVF code or vertex
// declaration) and index buffer drawn as GL primitives: world x view as GL's model-view matrix
// (vertices blended over world matrices 0-3 on the CPU when the vertex blend state asks for it),
// projection with Direct3D's depth 0..1 mapped to GL's -1..1, normals, diffuse and specular
// colours and texture coordinates, depth test and writes, alpha blending and culling; the
// rest of the fixed-function state comes from GLFixedFunction.cpp. Pre-transformed (XYZRHW)
// vertices are placed in the viewport directly.
#include "platform/gfx/d3d/D3DBufferBase.h"
#include "platform/gfx/gl/GLBuffers.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDevice.h"
#include "platform/gfx/gl/GLCallTime.h"
#include "platform/gfx/gl/GLFormat.h"
#include "platform/gfx/gl/GLVertexBlend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace d3d9
{
namespace
{
void MultiplyRowMajor(const float* pfA, const float* pfB, float* pfOut)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pfOut[r * 4 + c] = pfA[r * 4 + 0] * pfB[0 * 4 + c] + pfA[r * 4 + 1] * pfB[1 * 4 + c] +
                               pfA[r * 4 + 2] * pfB[2 * 4 + c] + pfA[r * 4 + 3] * pfB[3 * 4 + c];
}

// Negates the clip y a row-vector matrix (stored rows first) gives: the image turned over.
void NegateY(float* pfMatrix)
{
    for (int r = 0; r < 4; ++r)
        pfMatrix[r * 4 + 1] = -pfMatrix[r * 4 + 1];
}

GLenum GLPrimitive(D3DPRIMITIVETYPE eType)
{
    switch (eType)
    {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLenum GLBlend(DWORD uiBlend)
{
    switch (uiBlend)
    {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}


const GLvoid* ByteOffset(uintptr_t uiOffset) { return reinterpret_cast<const GLvoid*>(uiOffset); }
} // namespace

bool GLDevice::PrepareDraw()
{
    if (m_apkRenderTargets[0] == nullptr)
        return false;
    // Targets are attached again only when a different set is bound.
    bool bSame = m_pkDrawnDepth == m_pkDepthStencil;
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        bSame = bSame && m_apkDrawnTargets[i] == m_apkRenderTargets[i];
    if (!bSame || !m_bDrawTargetsReady)
    {
        if (!BindDrawTargets())
            return false;
        for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
            m_apkDrawnTargets[i] = m_apkRenderTargets[i];
        m_pkDrawnDepth = m_pkDepthStencil;
        m_bDrawTargetsReady = true;
    }
    else if (!m_spContext->MakeCurrent())
    {
        return false;
    }
    else
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiDrawFramebuffer);
    }

    const int64_t iTargetHeight = m_apkRenderTargets[0]->GetDescRef().Height;
    const bool bDepthTest = m_auiRenderStates[D3DRS_ZENABLE] != 0 && m_pkDepthStencil != nullptr;
    DrawStateCache kWanted;
    kWanted.bValid = true;
    kWanted.kViewport = m_kViewport;
    kWanted.iTargetHeight = iTargetHeight;
    kWanted.bTopDown = DrawsTopDown();
    kWanted.bFlipped = FlipsTopDown();
    kWanted.bDepthTest = bDepthTest;
    kWanted.uiZFunc = m_auiRenderStates[D3DRS_ZFUNC];
    kWanted.uiZWrite = m_auiRenderStates[D3DRS_ZWRITEENABLE];
    kWanted.uiBlend = m_auiRenderStates[D3DRS_ALPHABLENDENABLE];
    kWanted.uiSrcBlend = m_auiRenderStates[D3DRS_SRCBLEND];
    kWanted.uiDestBlend = m_auiRenderStates[D3DRS_DESTBLEND];
    kWanted.uiCull = m_auiRenderStates[D3DRS_CULLMODE];
    const DrawStateCache& kHave = m_kDrawCache;
    const bool bAll = !kHave.bValid;
    if (bAll || std::memcmp(&kHave.kViewport, &kWanted.kViewport, sizeof(D3DVIEWPORT9)) != 0 ||
        kHave.iTargetHeight != iTargetHeight || kHave.bTopDown != kWanted.bTopDown)
    {
        // A back buffer's rows count bottom up in GL, a texture target's top down.
        const int64_t iViewY = kWanted.bTopDown
                                   ? static_cast<int64_t>(m_kViewport.Y)
                                   : iTargetHeight - static_cast<int64_t>(m_kViewport.Y) - m_kViewport.Height;
        glViewport(static_cast<GLint>(m_kViewport.X), static_cast<GLint>(iViewY),
                   static_cast<GLsizei>(m_kViewport.Width), static_cast<GLsizei>(m_kViewport.Height));
        glDepthRange(m_kViewport.MinZ, m_kViewport.MaxZ);
    }
    // Depth, blending and culling.
    if (bAll || kHave.bDepthTest != bDepthTest || kHave.uiZFunc != kWanted.uiZFunc)
    {
        if (bDepthTest)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GetGLCompare(kWanted.uiZFunc));
        }
        else
        {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (bAll || kHave.uiZWrite != kWanted.uiZWrite)
        glDepthMask(kWanted.uiZWrite ? GL_TRUE : GL_FALSE);
    if (bAll || kHave.uiBlend != kWanted.uiBlend || kHave.uiSrcBlend != kWanted.uiSrcBlend ||
        kHave.uiDestBlend != kWanted.uiDestBlend)
    {
        if (kWanted.uiBlend)
        {
            glEnable(GL_BLEND);
            glBlendFunc(GLBlend(kWanted.uiSrcBlend), GLBlend(kWanted.uiDestBlend));
        }
        else
        {
            glDisable(GL_BLEND);
        }
    }
    if (bAll || kHave.uiCull != kWanted.uiCull || kHave.bFlipped != kWanted.bFlipped)
    {
        if (kWanted.uiCull == D3DCULL_CW || kWanted.uiCull == D3DCULL_CCW)
        {
            // The culled winding is the back face; an image turned over by the draw itself winds
            // the other way round on the target.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace((kWanted.uiCull == D3DCULL_CCW) != kWanted.bFlipped ? GL_CW : GL_CCW);
        }
        else
        {
            glDisable(GL_CULL_FACE);
        }
    }
    if (bAll)
        glEnableClientState(GL_VERTEX_ARRAY);
    m_kDrawCache = kWanted;
    return true;
}

bool GLDevice::ReadVertexLayout(uint32_t uiStride, VertexLayout& rkLayout) const
{
    if (m_pkDeclaration)
    {
        const auto* pkDeclaration = dynamic_cast<const D3DVertexDeclarationBase*>(m_pkDeclaration);
        if (pkDeclaration == nullptr)
            return false;
        const auto Fits = [uiStride](const D3DVERTEXELEMENT9* pkElement, uint32_t uiBytes) {
            return pkElement && pkElement->Stream == 0 && pkElement->Offset + uiBytes <= uiStride;
        };
        const D3DVERTEXELEMENT9* pkPosition = pkDeclaration->Find(D3DDECLUSAGE_POSITION, 0);
        if (!Fits(pkPosition, 12) || pkPosition->Type != D3DDECLTYPE_FLOAT3)
            return false;
        rkLayout.uiPositionOffset = pkPosition->Offset;
        if (const D3DVERTEXELEMENT9* pkNormal = pkDeclaration->Find(D3DDECLUSAGE_NORMAL, 0);
            Fits(pkNormal, 12) && pkNormal->Type == D3DDECLTYPE_FLOAT3)
            rkLayout.iNormal = pkNormal->Offset;
        if (const D3DVERTEXELEMENT9* pkColor = pkDeclaration->Find(D3DDECLUSAGE_COLOR, 0);
            Fits(pkColor, 4) && pkColor->Type == D3DDECLTYPE_D3DCOLOR)
            rkLayout.iDiffuse = pkColor->Offset;
        if (const D3DVERTEXELEMENT9* pkColor = pkDeclaration->Find(D3DDECLUSAGE_COLOR, 1);
            Fits(pkColor, 4) && pkColor->Type == D3DDECLTYPE_D3DCOLOR)
            rkLayout.iSpecular = pkColor->Offset;
        for (uint8_t i = 0; i < 8; ++i)
        {
            const D3DVERTEXELEMENT9* pkTex = pkDeclaration->Find(D3DDECLUSAGE_TEXCOORD, i);
            // FLOAT1 to FLOAT4 are types 0 to 3.
            if (pkTex == nullptr || pkTex->Type > 3 || !Fits(pkTex, 4u * (pkTex->Type + 1u)))
                break;
            rkLayout.auiTexOffsets[i] = pkTex->Offset;
            rkLayout.auiTexComponents[i] = pkTex->Type + 1u;
            rkLayout.uiTexSets = i + 1u;
        }
        return true;
    }
    const DWORD uiFVF = m_uiFVF;
    uint32_t uiOffset = 0;
    switch (uiFVF & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ: uiOffset = 12; break;
    case D3DFVF_XYZRHW:
        rkLayout.bPretransformed = true;
        uiOffset = 16;
        break;
    case D3DFVF_XYZB1: uiOffset = 16; break;
    case D3DFVF_XYZB2: uiOffset = 20; break;
    case D3DFVF_XYZB3: uiOffset = 24; break;
    case D3DFVF_XYZB4: uiOffset = 28; break;
    case D3DFVF_XYZB5: uiOffset = 32; break;
    default: return false;
    }
    if (!rkLayout.bPretransformed && uiOffset > 12)
    {
        rkLayout.uiWeights = (uiOffset - 12) / 4;
        rkLayout.iWeightOffset = 12;
    }
    if (uiFVF & D3DFVF_NORMAL)
    {
        rkLayout.iNormal = static_cast<int32_t>(uiOffset);
        uiOffset += 12;
    }
    if (uiFVF & D3DFVF_PSIZE)
        uiOffset += 4;
    if (uiFVF & D3DFVF_DIFFUSE)
    {
        rkLayout.iDiffuse = static_cast<int32_t>(uiOffset);
        uiOffset += 4;
    }
    if (uiFVF & D3DFVF_SPECULAR)
    {
        rkLayout.iSpecular = static_cast<int32_t>(uiOffset);
        uiOffset += 4;
    }
    const uint32_t uiSets = std::min<uint32_t>((uiFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (uint32_t i = 0; i < uiSets; ++i)
    {
        static constexpr uint32_t kauiComponents[4] = {2, 3, 4, 1};
        const uint32_t uiComponents = kauiComponents[(uiFVF >> (16 + 2 * i)) & 3];
        rkLayout.auiTexOffsets[i] = uiOffset;
        rkLayout.auiTexComponents[i] = uiComponents;
        uiOffset += 4 * uiComponents;
    }
    rkLayout.uiTexSets = uiSets;
    return uiOffset <= uiStride;
}

bool GLDevice::BindStreamsForDraw(const DrawnVertices& kDrawn, uint32_t& ruiShift)
{
    if (m_pkVertexShader || m_pkPixelShader)
        return BindShaderDraw(kDrawn, ruiShift);
    LeaveShaderPath();
    return BindDrawStream(kDrawn, ruiShift);
}

bool GLDevice::BindDrawStream(const DrawnVertices& kDrawn, uint32_t& ruiShift)
{
    ruiShift = 0;
    const StreamBinding& kStream = m_akStreams[0];
    auto* pkBuffer = static_cast<GLVertexBuffer*>(kStream.pkBuffer);
    if (!pkBuffer->IsValid())
        return false;
    VertexLayout kLayout;
    if (!ReadVertexLayout(kStream.uiStride, kLayout))
        return false;
    const GLsizei iStride = static_cast<GLsizei>(kStream.uiStride);
    uintptr_t uiBase = kStream.uiOffset;
    uint32_t uiArrayBuffer = pkBuffer->GetGLName();
    bool bBlended = false;

    // Transforms: model-view = world x view, projection with Direct3D's depth 0..w made GL's -w..w.
    // A row-vector matrix stored rows first reads as GL's column-major matrix of the same map.
    if (kLayout.bPretransformed)
    {
        // Screen positions in the viewport: x, y in pixels, z as depth, rhw ignored. Direct3D
        // puts pixel i's centre at i, GL at i + 0.5: positions move half a pixel right and down
        // (down 1/64 pixel short of half, for Direct3D's fill of horizontal edges; see below).
        const float fW = m_kViewport.Width ? static_cast<float>(m_kViewport.Width) : 1.0f;
        const float fH = m_kViewport.Height ? static_cast<float>(m_kViewport.Height) : 1.0f;
        float afScreen[16] = {2.0f / fW, 0, 0, 0, 0, -2.0f / fH, 0, 0, 0, 0, 2.0f, 0,
                              -1.0f + (1.0f - 2.0f * m_kViewport.X) / fW,
                              1.0f - (1.0f - 1.0f / 32.0f - 2.0f * m_kViewport.Y) / fH, -1.0f, 1.0f};
        if (FlipsTopDown())
            NegateY(afScreen);
        static constexpr float kafIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        LoadMatrix(true, afScreen);
        LoadMatrix(false, kafIdentity);
        m_kFixedCache.bProjectionClocked = false;
        m_kFixedCache.bModelViewClocked = false;
    }
    else
    {
        // The projection is computed again only when it or the viewport size moved (once per
        // camera), world x view when either matrix moved.
        const uint64_t uiProjectionClock = GetStateClock(kProjectionGroup);
        FixedStateCache& rkCache = m_kFixedCache;
        const bool bFlipped = FlipsTopDown();
        if (!rkCache.bProjection || !rkCache.bProjectionClocked || rkCache.uiProjectionClock != uiProjectionClock ||
            rkCache.uiProjectionWidth != m_kViewport.Width || rkCache.uiProjectionHeight != m_kViewport.Height ||
            rkCache.bProjectionFlipped != bFlipped)
        {
            D3DMATRIX kProjection;
            GetTransform(D3DTS_PROJECTION, &kProjection);
            // Direct3D samples pixel i at i, GL at i + 0.5: the image moves half a pixel right
            // and down. A pixel centre on a horizontal edge GL (origin at the bottom) gives to the
            // lower pixel, Direct3D to the upper one; moving down 1/64 pixel short of half keeps
            // Direct3D's choice for edges on whole pixels.
            const float fW = m_kViewport.Width ? static_cast<float>(m_kViewport.Width) : 1.0f;
            const float fH = m_kViewport.Height ? static_cast<float>(m_kViewport.Height) : 1.0f;
            const float afDepth[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1.0f / fW, -(1.0f - 1.0f / 32.0f) / fH, -1, 1};
            float afProjection[16];
            MultiplyRowMajor(&kProjection.m[0][0], afDepth, afProjection);
            if (bFlipped)
                NegateY(afProjection);
            LoadMatrix(true, afProjection);
            rkCache.bProjectionClocked = true;
            rkCache.bProjectionFlipped = bFlipped;
            rkCache.uiProjectionClock = uiProjectionClock;
            rkCache.uiProjectionWidth = m_kViewport.Width;
            rkCache.uiProjectionHeight = m_kViewport.Height;
        }
        // Blended vertices are already in world space.
        const DWORD uiBlend = m_auiRenderStates[D3DRS_VERTEXBLEND];
        const bool bBlend = kLayout.uiWeights > 0 && uiBlend >= D3DVBF_1WEIGHTS && uiBlend <= D3DVBF_3WEIGHTS;
        uintptr_t uiBlendOffset = 0;
        if (bBlend && BlendVertices(kLayout, kStream.uiStride, uiBase, kDrawn, uiBlendOffset))
        {
            D3DMATRIX kView;
            GetTransform(D3DTS_VIEW, &kView);
            LoadMatrix(false, &kView.m[0][0]);
            rkCache.bModelViewClocked = false;
            uiBase = uiBlendOffset;
            uiArrayBuffer = m_uiBlendBuffer;
            bBlended = true;
            ruiShift = kDrawn.uiFirst;
        }
        else
        {
            const uint64_t uiWorldClock = GetStateClock(kWorldGroup);
            const uint64_t uiViewClock = GetStateClock(kViewGroup);
            if (!rkCache.bModelView || !rkCache.bModelViewClocked || rkCache.uiWorldClock != uiWorldClock ||
                rkCache.uiViewClock != uiViewClock)
            {
                D3DMATRIX kWorld, kView;
                GetTransform(D3DTS_WORLD, &kWorld);
                GetTransform(D3DTS_VIEW, &kView);
                float afWorldView[16];
                MultiplyRowMajor(&kWorld.m[0][0], &kView.m[0][0], afWorldView);
                LoadMatrix(false, afWorldView);
                rkCache.bModelViewClocked = true;
                rkCache.uiWorldClock = uiWorldClock;
                rkCache.uiViewClock = uiViewClock;
            }
        }
    }

    // The arrays: which ones are on changes with the layout, where they point with the buffer.
    const bool bSpecular = kLayout.iSpecular >= 0 && m_auiRenderStates[D3DRS_SPECULARENABLE] &&
                           (kLayout.bPretransformed || !m_auiRenderStates[D3DRS_LIGHTING]);
    ArrayKey kArrays{};
    kArrays.uiBuffer = uiArrayBuffer;
    kArrays.uiStride = kStream.uiStride;
    kArrays.uiBase = uiBase;
    kArrays.uiDeletedBuffers = GLBufferObject::GetDeletedCount();
    kArrays.iPosition = static_cast<int32_t>(kLayout.uiPositionOffset);
    kArrays.iNormal = kLayout.bPretransformed ? -1 : kLayout.iNormal;
    kArrays.iDiffuse = kLayout.iDiffuse;
    kArrays.iSpecular = kLayout.iSpecular;
    kArrays.uiSpecularOn = bSpecular ? 1u : 0u;
    for (uint32_t i = 0; i < kLayout.uiTexSets && i < 8; ++i)
        kArrays.auiTexOffsets[i] = kLayout.auiTexOffsets[i];
    const ArrayKey& kHave = m_kFixedCache.kArrays;
    // The blend buffer is refilled for every draw: its arrays are always set again.
    const bool bArrays = bBlended || !m_kFixedCache.bArrays || std::memcmp(&kArrays, &kHave, sizeof(ArrayKey)) != 0;
    const bool bEnables = !m_kFixedCache.bArrays || kArrays.iNormal != kHave.iNormal ||
                          kArrays.iDiffuse != kHave.iDiffuse || kArrays.uiSpecularOn != kHave.uiSpecularOn;
    if (bArrays)
    {
        glBindBuffer(GL_ARRAY_BUFFER, uiArrayBuffer);
        glVertexPointer(3, GL_FLOAT, iStride, ByteOffset(uiBase + kLayout.uiPositionOffset));
        if (kArrays.iNormal >= 0)
        {
            if (bEnables)
                glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, iStride, ByteOffset(uiBase + static_cast<uint32_t>(kLayout.iNormal)));
        }
        else if (bEnables)
        {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0.0f, 0.0f, 0.0f);
        }
        if (kLayout.iDiffuse >= 0)
        {
            // D3DCOLOR bytes lie in memory as blue, green, red, alpha.
            if (bEnables)
                glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, iStride,
                           ByteOffset(uiBase + static_cast<uint32_t>(kLayout.iDiffuse)));
        }
        else if (bEnables)
        {
            // Without vertex colours Direct3D's diffuse is opaque white.
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        if (bSpecular)
        {
            if (bEnables)
            {
                glEnable(GL_COLOR_SUM);
                glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            }
            glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, iStride,
                                    ByteOffset(uiBase + static_cast<uint32_t>(kLayout.iSpecular)));
        }
        else if (bEnables)
        {
            glDisable(GL_COLOR_SUM);
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        }
        m_kFixedCache.kArrays = kArrays;
        m_kFixedCache.bArrays = !bBlended;
    }

    // Lighting, raster and texture-stage states, sent only when one of their inputs changed:
    // while no clock of their groups moved and the layout is the same, nothing is compared.
    const LayoutKey kLayoutKey = LayoutKeyOf(kLayout);
    bool bSameInputs =
        m_kFixedCache.bStates && std::memcmp(&kLayoutKey, &m_kFixedCache.kStates.kLayout, sizeof(LayoutKey)) == 0;
    for (StateGroup eGroup : {kRenderStateGroup, kStageGroup, kLightGroup, kViewGroup, kTextureMatrixGroup})
        bSameInputs = bSameInputs && GetStateClock(eGroup) == m_kFixedCache.auiStateClocks[eGroup];
    bool bStates = false;
    if (!bSameInputs)
    {
        ReadFixedStateKey(kLayout, m_kScratchKey);
        bStates =
            !m_kFixedCache.bStates || std::memcmp(&m_kScratchKey, &m_kFixedCache.kStates, sizeof(FixedStateKey)) != 0;
        for (uint32_t i = 0; i < kStateGroupCount; ++i)
            m_kFixedCache.auiStateClocks[i] = GetStateClock(static_cast<StateGroup>(i));
    }
    if (bStates)
    {
        if (kLayout.bPretransformed)
            glDisable(GL_LIGHTING);
        else
            ApplyLighting(kLayout.iDiffuse >= 0);
        ApplyRasterStates(kLayout.bPretransformed);
    }
    // Texture uploads bind on the active unit: the stage textures are bound for every draw. The
    // coordinate arrays read the vertex buffer bound here (the arrays above bound it already).
    if (bStates && !bArrays)
        glBindBuffer(GL_ARRAY_BUFFER, uiArrayBuffer);
    ApplyTextureStages(kLayout, iStride, uiBase, bStates, bStates || bArrays);
    if (bStates)
    {
        m_kFixedCache.kStates = m_kScratchKey;
        m_kFixedCache.bStates = true;
    }
    return true;
}

void GLDevice::LoadMatrix(bool bProjection, const float* pfMatrix)
{
    bool& rbValid = bProjection ? m_kFixedCache.bProjection : m_kFixedCache.bModelView;
    float* pfHave = bProjection ? m_kFixedCache.afProjection : m_kFixedCache.afModelView;
    if (rbValid && std::memcmp(pfHave, pfMatrix, 16 * sizeof(float)) == 0)
        return;
    // GL rests in the model-view mode between draws.
    if (bProjection)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(pfMatrix);
        glMatrixMode(GL_MODELVIEW);
    }
    else
    {
        if (!rbValid)
            glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(pfMatrix);
    }
    std::memcpy(pfHave, pfMatrix, 16 * sizeof(float));
    rbValid = true;
}

void GLDevice::ReadFixedStateKey(const VertexLayout& kLayout, FixedStateKey& rkKey)
{
    std::memcpy(rkKey.auiRenderStates, m_auiRenderStates, sizeof(rkKey.auiRenderStates));
    for (uint32_t i = 0; i < kMaxFixedStages; ++i)
    {
        std::memcpy(rkKey.aauiStageStates[i], m_aauiStageStates[i], sizeof(rkKey.aauiStageStates[i]));
        std::memcpy(rkKey.aauiSamplerStates[i], m_aauiSamplerStates[i], sizeof(rkKey.aauiSamplerStates[i]));
        rkKey.apkTextures[i] = m_apkTextures[i];
        // Texture matrices count only where a stage transforms its coordinates.
        if ((m_aauiStageStates[i][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != 0)
            GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + i), &rkKey.akTextureMatrices[i]);
        else
            rkKey.akTextureMatrices[i] = D3DMATRIX{};
    }
    const bool bLighting = !kLayout.bPretransformed && m_auiRenderStates[D3DRS_LIGHTING] != 0;
    rkKey.kMaterial = D3DMATERIAL9{};
    rkKey.kView = D3DMATRIX{};
    // All bytes zero (a light's type too): unused lights compare equal in every key.
    std::memset(static_cast<void*>(rkKey.akLights), 0, sizeof(rkKey.akLights));
    rkKey.uiLights = 0;
    if (bLighting)
    {
        rkKey.kMaterial = m_kMaterial;
        GetTransform(D3DTS_VIEW, &rkKey.kView);
        for (DWORD uiIndex : m_kEnabledLights)
        {
            if (rkKey.uiLights >= 8)
                break;
            rkKey.akLights[rkKey.uiLights++] = m_kLights[uiIndex].kLight;
        }
    }
    rkKey.kLayout = LayoutKeyOf(kLayout);
}

GLDevice::LayoutKey GLDevice::LayoutKeyOf(const VertexLayout& kLayout)
{
    LayoutKey kKey{};
    kKey.uiHasDiffuse = kLayout.iDiffuse >= 0 ? 1u : 0u;
    kKey.uiPretransformed = kLayout.bPretransformed ? 1u : 0u;
    kKey.uiTexSets = kLayout.uiTexSets;
    for (uint32_t i = 0; i < kLayout.uiTexSets && i < 8; ++i)
        kKey.auiTexComponents[i] = kLayout.auiTexComponents[i];
    return kKey;
}

void GLDevice::ForgetDrawStates()
{
    m_kDrawCache.bValid = false;
    m_kFixedCache.bStates = false;
    m_kFixedCache.bArrays = false;
    m_kFixedCache.bProjection = false;
    m_kFixedCache.bModelView = false;
}

bool GLDevice::BlendVertices(const VertexLayout& kLayout, uint32_t uiStride, uintptr_t uiOffset,
                             const DrawnVertices& kDrawn, uintptr_t& ruiBlendOffset)
{
    GLCallTime::Exclude kNotGL;
    const auto* pkBuffer = static_cast<const D3DBufferStore*>(static_cast<GLVertexBuffer*>(m_akStreams[0].pkBuffer));
    const std::vector<uint8_t>& kBytes = pkBuffer->GetBytes();
    // Only the vertices the draw reads: a part's draw leaves the other parts in the buffer alone.
    const uint64_t uiFirstByte = uint64_t(uiOffset) + uint64_t(kDrawn.uiFirst) * uiStride;
    const uint64_t uiByteCount = uint64_t(kDrawn.uiCount) * uiStride;
    if (uiStride == 0 || kDrawn.uiCount == 0 || uiFirstByte > kBytes.size() || uiByteCount > kBytes.size() - uiFirstByte)
        return false;
    // Weights used: the blend state's count, at most those the vertex carries (world matrices 0-3).
    const uint32_t uiWeights = std::min<uint32_t>(m_auiRenderStates[D3DRS_VERTEXBLEND], kLayout.uiWeights);
    if (uiWeights > 3 || kLayout.iWeightOffset < 0)
        return false;

    // The blended copy goes to a place of the blend buffer no draw has used since the buffer was
    // made, written without waiting for the draws queued before (their places stay as they
    // are). Giving the buffer new contents in place instead would make the rasteriser finish
    // every queued draw first, once for each skinned part. A full buffer is replaced by a new
    // one; queued draws keep the old storage until they are done. 1 MB a buffer: scenes are
    // handed to the rasteriser every few draws (CountDrawForRasterScene), so a replaced buffer
    // is let go soon, and the frame holds about as much storage as its last few scenes blended
    // (4 MB buffers held 4-8 MB).
    constexpr size_t kBlendBufferBytes = size_t(1) << 20;
    const auto NextPlace = [this] { return (m_uiBlendUsed + 63) & ~size_t(63); };
    if (m_uiBlendBuffer == 0 || NextPlace() + uiByteCount > m_uiBlendCapacity)
    {
        if (m_uiBlendBuffer != 0)
            glDeleteBuffers(1, &m_uiBlendBuffer);
        m_uiBlendCapacity = std::max<size_t>(kBlendBufferBytes, size_t(uiByteCount));
        glGenBuffers(1, &m_uiBlendBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_uiBlendBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiBlendCapacity), nullptr, GL_STREAM_DRAW);
        m_uiBlendUsed = 0;
        // The old name may come back for another buffer: the bound arrays are set again.
        m_kFixedCache.bArrays = false;
    }
    else
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_uiBlendBuffer);
    }
    const size_t uiAt = NextPlace();
    auto* pucOut = static_cast<uint8_t*>(
        glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(uiAt), static_cast<GLsizeiptr>(uiByteCount),
                         GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    if (pucOut == nullptr)
        return false;
    std::memcpy(pucOut, kBytes.data() + uiFirstByte, size_t(uiByteCount));

    // The last matrix takes one minus the sum of the weights.
    VertexBlendLayout kBlend;
    kBlend.uiStride = uiStride;
    kBlend.uiWeightOffset = static_cast<uint32_t>(kLayout.iWeightOffset);
    kBlend.iNormal = kLayout.iNormal;
    kBlend.uiWeights = uiWeights;
    D3DMATRIX akWorld[4];
    for (uint32_t i = 0; i <= uiWeights; ++i)
        GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_WORLD + i), &akWorld[i]);
    const size_t uiCount = kDrawn.uiCount;
    BlendVerticesInPlace(pucOut, uiCount, kBlend, akWorld);
    if (glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE)
        return false;
    m_uiBlendUsed = uiAt + size_t(uiByteCount);
    ruiBlendOffset = uiAt;
    m_kDrawStatistics.uiBlendedVertices += uiCount;
    return true;
}


HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount)
{
    GLCallTime::Scope kTimed;
    if (const HRESULT hr = D3DDeviceBase::DrawPrimitive(eType, uiStartVertex, uiPrimitiveCount); hr != D3D_OK)
        return hr;
    const auto uiVertexCount = static_cast<uint32_t>(VerticesOfPrimitives(eType, uiPrimitiveCount));
    uint32_t uiShift = 0;
    if (!PrepareDraw() || !BindStreamsForDraw(DrawnVertices{uiStartVertex, uiVertexCount}, uiShift))
        return D3DERR_INVALIDCALL;
    glDrawArrays(GLPrimitive(eType), static_cast<GLint>(uiStartVertex - uiShift), static_cast<GLsizei>(uiVertexCount));
    CountDrawForRasterScene();
    return D3D_OK;
}

HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                       UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount)
{
    GLCallTime::Scope kTimed;
    if (const HRESULT hr = D3DDeviceBase::DrawIndexedPrimitive(eType, iBaseVertexIndex, uiMinVertexIndex,
                                                               uiNumVertices, uiStartIndex, uiPrimitiveCount);
        hr != D3D_OK)
        return hr;
    auto* pkIndices = static_cast<GLIndexBuffer*>(m_pkIndices);
    if (!pkIndices->IsValid())
        return D3DERR_INVALIDCALL;
    const UINT uiIndexSize = pkIndices->GetIndexSize();
    const auto uiIndexCount = static_cast<UINT>(VerticesOfPrimitives(eType, uiPrimitiveCount));
    // The indices' true range (the check above found it; it is remembered): GL then need not
    // read the indices again to learn which vertices the draw fetches, and blending on the
    // processor blends those vertices alone (the check keeps base + range inside the stream).
    uint32_t uiMin = 0, uiMax = 0;
    pkIndices->GetIndexRange(uiStartIndex, uiIndexCount, uiMin, uiMax);
    const DrawnVertices kDrawn{static_cast<uint32_t>(iBaseVertexIndex + static_cast<int64_t>(uiMin)), uiMax - uiMin + 1};
    uint32_t uiShift = 0;
    if (!PrepareDraw() || !BindStreamsForDraw(kDrawn, uiShift))
        return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pkIndices->GetGLName());
    // Blended, the copy begins at the lowest drawn vertex: the base moves down by the shift (an
    // index plus the base still names a vertex at or after the copy's start).
    glDrawRangeElementsBaseVertex(GLPrimitive(eType), uiMin, uiMax, static_cast<GLsizei>(uiIndexCount),
                                  uiIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                  ByteOffset(static_cast<uintptr_t>(uiStartIndex) * uiIndexSize),
                                  static_cast<GLint>(iBaseVertexIndex - static_cast<int64_t>(uiShift)));
    CountDrawForRasterScene();
    return D3D_OK;
}

void GLDevice::CountDrawForRasterScene()
{
    if (++m_uiDrawsInRasterScene < kDrawsPerRasterScene)
        return;
    m_uiDrawsInRasterScene = 0;
    // The fence ends the scene; the flush hands it to the rasteriser.
    GLsync pkFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    ++m_kDrawStatistics.uiRasterScenesEnded;
    if (pkFence == nullptr)
        return;
    m_kRasterSceneFences.push_back(pkFence);
    while (m_kRasterSceneFences.size() > kRasterScenesInFlight)
    {
        GLsync pkOldest = static_cast<GLsync>(m_kRasterSceneFences.front());
        glClientWaitSync(pkOldest, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(pkOldest);
        m_kRasterSceneFences.erase(m_kRasterSceneFences.begin());
    }
}

void GLDevice::ForgetRasterSceneFences()
{
    for (void* pvFence : m_kRasterSceneFences)
        glDeleteSync(static_cast<GLsync>(pvFence));
    m_kRasterSceneFences.clear();
    m_uiDrawsInRasterScene = 0;
}

D3DVertexBufferBase* GLDevice::MakeVertexBuffer(UINT uiLength, DWORD dwUsage, DWORD dwFVF, D3DPOOL ePool)
{
    auto* pkBuffer = new GLVertexBuffer(m_spRegistry, m_spContext, uiLength, dwUsage, dwFVF, ePool);
    if (!pkBuffer->IsValid())
    {
        pkBuffer->Release();
        return nullptr;
    }
    return pkBuffer;
}

D3DIndexBufferBase* GLDevice::MakeIndexBuffer(UINT uiLength, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool)
{
    auto* pkBuffer = new GLIndexBuffer(m_spRegistry, m_spContext, uiLength, dwUsage, eFormat, ePool);
    if (!pkBuffer->IsValid())
    {
        pkBuffer->Release();
        return nullptr;
    }
    return pkBuffer;
}
} // namespace d3d9

namespace d3d9
{
HRESULT GLDevice::SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget)
{
    m_bDrawTargetsReady = false;
    return D3DDeviceBase::SetRenderTarget(dwIndex, pRenderTarget);
}

HRESULT GLDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil)
{
    m_bDrawTargetsReady = false;
    // The stencil test is applied only with a depth-stencil surface: the states go again.
    ForgetDrawStates();
    return D3DDeviceBase::SetDepthStencilSurface(pNewZStencil);
}
} // namespace d3d9
