// Drawing of the OpenGL device: the bound vertex stream (described by its FVF code) and index
// buffer drawn as GL primitives with a minimal fixed-function state — world x view x projection
// (Direct3D's row-vector matrices, depth 0..1 mapped to GL's -1..1; with vertex blending on, the
// positions blended by world matrices 0 to 3 on the CPU), vertex colour or else the
// material diffuse colour while lighting is on, white otherwise; depth test and writes, alpha
// blending and culling from the render states. Pre-transformed (XYZRHW) vertices are placed in
// the viewport directly.
#include "platform/gfx/D3DBufferBase.h"
#include "platform/gfx/GLBuffers.h"
#include "platform/gfx/GLContext.h"
#include "platform/gfx/GLDevice.h"

// Turns a Direct3D draw call into a GL one in steps: the base class accepts the call, PrepareDraw
// brings context, framebuffer and render states in line with the device, and BindDrawStream loads
// the matrix and points GL at the vertex data. The order matters, because BindDrawStream relies on
// the context being current and on the matrix mode PrepareDraw left selected. They share
// m_kDrawCache, which lets unchanged states be skipped, and m_kBlended, which must keep the
// CPU-blended positions until the draw has read them. If PrepareDraw or BindDrawStream fails, the
// call returns D3DERR_INVALIDCALL and draws nothing.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace d3d9
{
namespace
{
// With row vectors the product applies pfA first, then pfB. pfOut must not overlap an input, since
// it is written while both are still being read.
void MultiplyRowMajor(const float* pfA, const float* pfB, float* pfOut)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pfOut[r * 4 + c] = pfA[r * 4 + 0] * pfB[0 * 4 + c] + pfA[r * 4 + 1] * pfB[1 * 4 + c] +
                               pfA[r * 4 + 2] * pfB[2 * 4 + c] + pfA[r * 4 + 3] * pfB[3 * 4 + c];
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

// A factor without a case here becomes GL_ONE, so that source or destination colour enters the
// blend unscaled.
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

// D3DCMP_ALWAYS has no case of its own; it takes the final return, as an unknown value does.
GLenum GLCompare(DWORD uiFunc)
{
    switch (uiFunc)
    {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

// While a buffer is bound to GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER, GL reads the pointer
// argument as a byte offset into it, hence an integer passed as a pointer.
const GLvoid* ByteOffset(uintptr_t uiOffset) { return reinterpret_cast<const GLvoid*>(uiOffset); }
} // namespace

// Makes the context ready for one draw and returns false if there is no target 0, the targets
// cannot be bound or the context cannot be made current. States are compared with m_kDrawCache and
// sent to GL only on a difference, so the cache has to match what the context really holds; with
// bValid false everything is sent.
bool GLDevice::PrepareDraw()
{
    if (m_apkRenderTargets[0] == nullptr)
        return false;
    // Targets are attached again only when a different set is bound.
    bool bSame = m_pkDrawnDepth == m_pkDepthStencil;
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        bSame = bSame && m_apkDrawnTargets[i] == m_apkRenderTargets[i];
    // The flag is tested besides the pointers because setting a surface clears it, which forces a
    // new bind even when the pointers compare equal.
    if (!bSame || !m_bDrawTargetsReady)
    {
        if (!BindDrawTargets())
            return false;
        // Remembered only after a successful bind, so a failed one is tried again at the next
        // draw.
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
        // The attachments are still right, but another framebuffer may have been bound since the
        // last draw.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiDrawFramebuffer);
    }

    const int64_t iTargetHeight = m_apkRenderTargets[0]->GetDescRef().Height;
    // Without a depth surface the test is off whatever D3DRS_ZENABLE says.
    const bool bDepthTest = m_auiRenderStates[D3DRS_ZENABLE] != 0 && m_pkDepthStencil != nullptr;
    DrawStateCache kWanted;
    kWanted.bValid = true;
    kWanted.kViewport = m_kViewport;
    kWanted.iTargetHeight = iTargetHeight;
    kWanted.bDepthTest = bDepthTest;
    kWanted.uiZFunc = m_auiRenderStates[D3DRS_ZFUNC];
    kWanted.uiZWrite = m_auiRenderStates[D3DRS_ZWRITEENABLE];
    kWanted.uiBlend = m_auiRenderStates[D3DRS_ALPHABLENDENABLE];
    kWanted.uiSrcBlend = m_auiRenderStates[D3DRS_SRCBLEND];
    kWanted.uiDestBlend = m_auiRenderStates[D3DRS_DESTBLEND];
    kWanted.uiCull = m_auiRenderStates[D3DRS_CULLMODE];
    const DrawStateCache& kHave = m_kDrawCache;
    const bool bAll = !kHave.bValid;
    // The target height takes part because the GL viewport's y is derived from it: a target of
    // another height needs a new glViewport even if the Direct3D viewport is the same.
    if (bAll || std::memcmp(&kHave.kViewport, &kWanted.kViewport, sizeof(D3DVIEWPORT9)) != 0 ||
        kHave.iTargetHeight != iTargetHeight)
    {
        // Direct3D counts Y from the top, GL from the bottom. With a target 600 high, Y = 100 and
        // Height = 200, the GL y is 600 - 100 - 200 = 300. The 64-bit signed arithmetic lets a
        // viewport reaching below the target give a negative y instead of wrapping.
        glViewport(static_cast<GLint>(m_kViewport.X),
                   static_cast<GLint>(iTargetHeight - static_cast<int64_t>(m_kViewport.Y) - m_kViewport.Height),
                   static_cast<GLsizei>(m_kViewport.Width), static_cast<GLsizei>(m_kViewport.Height));
        glDepthRange(m_kViewport.MinZ, m_kViewport.MaxZ);
    }
    // Depth, blending and culling.
    if (bAll || kHave.bDepthTest != bDepthTest || kHave.uiZFunc != kWanted.uiZFunc)
    {
        // The compare function is sent only with the test on; switching the test on later counts
        // as a change, so it is sent then.
        if (bDepthTest)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GLCompare(kWanted.uiZFunc));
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
        // The factors matter only while blending is on, and enabling it later sends them again
        // through the uiBlend difference.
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
    if (bAll || kHave.uiCull != kWanted.uiCull)
    {
        if (kWanted.uiCull == D3DCULL_CW || kWanted.uiCull == D3DCULL_CCW)
        {
            // The culled winding is the back face.
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // D3DCULL_CCW drops counter-clockwise triangles, so clockwise ones are the front, and
            // the reverse for D3DCULL_CW.
            glFrontFace(kWanted.uiCull == D3DCULL_CCW ? GL_CW : GL_CCW);
        }
        else
        {
            glDisable(GL_CULL_FACE);
        }
    }
    // These are the same for every draw here, so they are set only when the cache is invalid. The
    // matrix mode must stay at GL_PROJECTION, since BindDrawStream calls glLoadMatrixf without
    // selecting a mode.
    if (bAll)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glEnableClientState(GL_VERTEX_ARRAY);
    }
    // Stored last, once GL has received every difference.
    m_kDrawCache = kWanted;
    return true;
}

// Loads the combined matrix and sets the position and colour sources for stream 0. It returns
// false for an invalid buffer, a vertex format without a position, or a declaration whose position
// is not three floats inside the stride. The stream must have a buffer, as the pointer is used
// unchecked; on success that buffer stays bound for the caller to unbind.
bool GLDevice::BindDrawStream()
{
    const StreamBinding& kStream = m_akStreams[0];
    auto* pkBuffer = static_cast<GLVertexBuffer*>(kStream.pkBuffer);
    if (!pkBuffer->IsValid())
        return false;
    // A declaration takes precedence: the FVF code then counts as 0.
    const DWORD uiFVF = m_pkDeclaration ? 0 : m_uiFVF;
    DWORD uiPosition = uiFVF & D3DFVF_POSITION_MASK;
    // A declaration gives its stream-0 position (three floats) and colour (D3DCOLOR).
    const D3DVertexDeclarationBase* pkDeclaration = dynamic_cast<const D3DVertexDeclarationBase*>(m_pkDeclaration);
    const D3DVERTEXELEMENT9* pkPositionElement = nullptr;
    const D3DVERTEXELEMENT9* pkColorElement = nullptr;
    if (m_pkDeclaration)
    {
        pkPositionElement = pkDeclaration ? pkDeclaration->Find(D3DDECLUSAGE_POSITION, 0) : nullptr;
        // The 12 bytes of the position must end within the stride: offset 8 in a stride of 16
        // would end at 20 and is refused.
        if (!pkPositionElement || pkPositionElement->Type != D3DDECLTYPE_FLOAT3 ||
            pkPositionElement->Offset + 12u > kStream.uiStride)
            return false;
        pkColorElement = pkDeclaration->Find(D3DDECLUSAGE_COLOR, 0);
        // An unusable colour is dropped rather than failing the draw; the vertices are then white.
        if (pkColorElement && (pkColorElement->Type != D3DDECLTYPE_D3DCOLOR || pkColorElement->Offset + 4u > kStream.uiStride))
            pkColorElement = nullptr;
        uiPosition = D3DFVF_XYZ;
    }
    if (uiPosition == 0)
        return false;
    const GLsizei iStride = static_cast<GLsizei>(kStream.uiStride);
    uintptr_t uiOffset = kStream.uiOffset;

    // Blending applies to FVF vertices only. A false result is no error: the positions are then
    // read from the buffer and go through the world matrix.
    const bool bBlended = !pkPositionElement && BlendPositions(uiPosition);
    // Transforms.
    float afCombined[16];
    if (uiPosition == D3DFVF_XYZRHW)
    {
        // Screen positions in the viewport: x, y in pixels, z as depth, rhw ignored. Direct3D
        // puts pixel i's centre at i, GL at i + 0.5: positions move half a pixel right and down.
        const float fW = m_kViewport.Width ? static_cast<float>(m_kViewport.Width) : 1.0f;
        const float fH = m_kViewport.Height ? static_cast<float>(m_kViewport.Height) : 1.0f;
        // The last row holds the offsets. For X = 0 and a width of 800, x = 0 maps to -1 + 1/800,
        // which is 0.5 pixels from the left edge. X and Y are subtracted because the positions
        // count from the target's corner, while -1..1 spans the viewport. A zero size was replaced
        // by 1 above to avoid dividing by zero.
        const float afScreen[16] = {2.0f / fW, 0, 0, 0, 0, -2.0f / fH, 0, 0, 0, 0, 2.0f, 0,
                                    -1.0f + (1.0f - 2.0f * m_kViewport.X) / fW,
                                    1.0f - (1.0f - 2.0f * m_kViewport.Y) / fH, -1.0f, 1.0f};
        std::memcpy(afCombined, afScreen, sizeof(afCombined));
    }
    else
    {
        D3DMATRIX kWorld, kView, kProjection;
        // GetTransform supplies the device's matrices, multiplied below in the order world, view,
        // projection, as row vectors need.
        GetTransform(D3DTS_WORLD, &kWorld);
        GetTransform(D3DTS_VIEW, &kView);
        GetTransform(D3DTS_PROJECTION, &kProjection);
        // Blended positions are already in world space.
        if (bBlended)
            kWorld = D3DMATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        float afWorldView[16], afWorldViewProjection[16];
        MultiplyRowMajor(&kWorld.m[0][0], &kView.m[0][0], afWorldView);
        MultiplyRowMajor(afWorldView, &kProjection.m[0][0], afWorldViewProjection);
        // Depth 0..w becomes GL's -w..w.
        const float afDepth[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
        MultiplyRowMajor(afWorldViewProjection, afDepth, afCombined);
    }
    // A row-vector matrix stored rows first reads as GL's column-major matrix of the same map
    // (the model-view matrix stays identity; the projection matrix is the one loaded).
    glLoadMatrixf(afCombined);

    // glVertexPointer and glColorPointer capture the buffer bound at the time of the call, so it
    // is bound before either.
    glBindBuffer(GL_ARRAY_BUFFER, pkBuffer->GetGLName());
    if (pkPositionElement)
    {
        glVertexPointer(3, GL_FLOAT, iStride, ByteOffset(uiOffset + pkPositionElement->Offset));
        if (pkColorElement)
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, iStride, ByteOffset(uiOffset + pkColorElement->Offset));
        }
        else
        {
            // Client state outlasts a draw, so an array left on by an earlier vertex format has to
            // be turned off here.
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }
        return true;
    }
    if (bBlended)
    {
        // With buffer 0 bound, the pointer is taken as client memory, which GL reads during the
        // draw itself; m_kBlended must not change before then. The vertex buffer is bound again
        // because the colours still come from it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, 0, m_kBlended.data());
        glBindBuffer(GL_ARRAY_BUFFER, pkBuffer->GetGLName());
    }
    else
    {
        glVertexPointer(3, GL_FLOAT, iStride, ByteOffset(uiOffset));
    }
    // Steps past the position and its weights to the next FVF field: XYZB2 is 12 bytes of position
    // plus 2 * 4 of weights, 20 in all. Normal and point size, when present, lie before the
    // diffuse colour and are skipped the same way.
    switch (uiPosition)
    {
    case D3DFVF_XYZ: uiOffset += 12; break;
    case D3DFVF_XYZRHW: uiOffset += 16; break;
    case D3DFVF_XYZB1: uiOffset += 16; break;
    case D3DFVF_XYZB2: uiOffset += 20; break;
    case D3DFVF_XYZB3: uiOffset += 24; break;
    case D3DFVF_XYZB4: uiOffset += 28; break;
    default: uiOffset += 32; break;
    }
    if (uiFVF & D3DFVF_NORMAL)
        uiOffset += 12;
    if (uiFVF & D3DFVF_PSIZE)
        uiOffset += 4;
    if (uiFVF & D3DFVF_DIFFUSE)
    {
        // D3DCOLOR bytes lie in memory as blue, green, red, alpha.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, iStride, ByteOffset(uiOffset));
    }
    else
    {
        // The constant colour is set anew for each draw, because GL leaves the current colour
        // undefined after drawing with a colour array.
        glDisableClientState(GL_COLOR_ARRAY);
        if (m_auiRenderStates[D3DRS_LIGHTING])
            glColor4f(m_kMaterial.Diffuse.r, m_kMaterial.Diffuse.g, m_kMaterial.Diffuse.b, m_kMaterial.Diffuse.a);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return true;
}

// Fills m_kBlended with three floats per vertex in world space and returns true. It returns false,
// leaving the caller to draw unblended, when the format has no weights, the render state asks for
// no supported blending or for more weights than a vertex holds, or the stream does not fit the
// buffer.
bool GLDevice::BlendPositions(DWORD uiPosition)
{
    const DWORD uiBlend = m_auiRenderStates[D3DRS_VERTEXBLEND];
    uint32_t uiFvfWeights = 0;
    switch (uiPosition)
    {
    case D3DFVF_XYZB1: uiFvfWeights = 1; break;
    case D3DFVF_XYZB2: uiFvfWeights = 2; break;
    case D3DFVF_XYZB3: uiFvfWeights = 3; break;
    case D3DFVF_XYZB4: uiFvfWeights = 4; break;
    case D3DFVF_XYZB5: uiFvfWeights = 5; break;
    default: return false;
    }
    // n weights blend world matrices 0 to n, the last taking 1 - the sum; 0WEIGHTS uses matrix 0.
    uint32_t uiWeights = 0;
    // The D3DVBF values for one to three weights equal the number of weights, so the state serves
    // directly as the count.
    if (uiBlend == D3DVBF_1WEIGHTS || uiBlend == D3DVBF_2WEIGHTS || uiBlend == D3DVBF_3WEIGHTS)
        uiWeights = uiBlend;
    else if (uiBlend != D3DVBF_0WEIGHTS)
        return false;
    if (uiWeights > uiFvfWeights)
        return false;
    const StreamBinding& kStream = m_akStreams[0];
    const std::vector<uint8_t>& kBytes = kStream.pkBuffer->GetBytes();
    // Beyond bounding the copy below, this keeps the division and subtraction for uiCount sound:
    // the stride is at least 16 and the offset lies inside the buffer.
    if (kStream.uiStride < 12 + 4 * uiFvfWeights || kStream.uiOffset >= kBytes.size())
        return false;
    D3DMATRIX akMatrices[4];
    // At most three weights means k reaches 3, the last of the four matrices.
    for (uint32_t k = 0; k <= uiWeights; ++k)
        GetTransform(D3DTS_WORLDMATRIX(k), &akMatrices[k]);
    // The whole buffer from the stream offset on is blended at each draw, so start vertex and
    // indices need no adjusting. A partial vertex at the end is dropped: 96 bytes with a stride of
    // 20 give 4 vertices.
    const size_t uiCount = (kBytes.size() - kStream.uiOffset) / kStream.uiStride;
    m_kBlended.assign(uiCount * 3, 0.0f);
    for (size_t v = 0; v < uiCount; ++v)
    {
        const uint8_t* pucVertex = kBytes.data() + kStream.uiOffset + v * kStream.uiStride;
        float afIn[3 + 5];
        // Copied out because the byte buffer promises no float alignment.
        std::memcpy(afIn, pucVertex, 12 + 4 * uiFvfWeights);
        float fRest = 1.0f;
        float* pfOut = &m_kBlended[v * 3];
        for (uint32_t k = 0; k <= uiWeights; ++k)
        {
            // The last matrix takes what is left: weights 0.5 and 0.3 leave 0.2 for matrix 2.
            // Weights the vertex holds beyond uiWeights are not used.
            const float fWeight = k < uiWeights ? afIn[3 + k] : fRest;
            fRest -= fWeight;
            const auto& m = akMatrices[k].m;
            for (int c = 0; c < 3; ++c)
                pfOut[c] += fWeight * (afIn[0] * m[0][c] + afIn[1] * m[1][c] + afIn[2] * m[2][c] + m[3][c]);
        }
    }
    return true;
}

// The base class call comes first, and a result other than D3D_OK is returned unchanged before GL
// is touched.
HRESULT GLDevice::DrawPrimitive(D3DPRIMITIVETYPE eType, UINT uiStartVertex, UINT uiPrimitiveCount)
{
    if (const HRESULT hr = D3DDeviceBase::DrawPrimitive(eType, uiStartVertex, uiPrimitiveCount); hr != D3D_OK)
        return hr;
    if (!PrepareDraw() || !BindDrawStream())
        return D3DERR_INVALIDCALL;
    // The start vertex counts from the stream offset, which the array pointers already include. GL
    // wants a number of vertices, not of primitives.
    glDrawArrays(GLPrimitive(eType), static_cast<GLint>(uiStartVertex),
                 static_cast<GLsizei>(VerticesOfPrimitives(eType, uiPrimitiveCount)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return D3D_OK;
}

// Follows DrawPrimitive, with the index buffer bound for the draw. The vertex range arguments go
// to the base class only; GL is not given them.
HRESULT GLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE eType, INT iBaseVertexIndex, UINT uiMinVertexIndex,
                                       UINT uiNumVertices, UINT uiStartIndex, UINT uiPrimitiveCount)
{
    if (const HRESULT hr = D3DDeviceBase::DrawIndexedPrimitive(eType, iBaseVertexIndex, uiMinVertexIndex,
                                                               uiNumVertices, uiStartIndex, uiPrimitiveCount);
        hr != D3D_OK)
        return hr;
    auto* pkIndices = static_cast<GLIndexBuffer*>(m_pkIndices);
    if (!pkIndices->IsValid() || !PrepareDraw() || !BindDrawStream())
        return D3DERR_INVALIDCALL;
    const UINT uiIndexSize = pkIndices->GetIndexSize();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pkIndices->GetGLName());
    // GL takes the first index as a byte offset, so start index 6 with 2-byte indices becomes 12.
    // The base vertex is added to each index after it is fetched and may be negative.
    glDrawElementsBaseVertex(GLPrimitive(eType), static_cast<GLsizei>(VerticesOfPrimitives(eType, uiPrimitiveCount)),
                             uiIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             ByteOffset(static_cast<uintptr_t>(uiStartIndex) * uiIndexSize), iBaseVertexIndex);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return D3D_OK;
}

// Returns nullptr if the buffer did not become valid; the object is then given up through Release,
// as it is reference counted.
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
// Clears the flag even if the base class refuses the surface, which costs no more than one extra
// bind at the next draw.
HRESULT GLDevice::SetRenderTarget(DWORD dwIndex, IDirect3DSurface9* pRenderTarget)
{
    m_bDrawTargetsReady = false;
    return D3DDeviceBase::SetRenderTarget(dwIndex, pRenderTarget);
}

// The depth surface is attached to the same framebuffer as the targets, so a change here also
// forces a new bind.
HRESULT GLDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil)
{
    m_bDrawTargetsReady = false;
    return D3DDeviceBase::SetDepthStencilSurface(pNewZStencil);
}
} // namespace d3d9
