/*
 * Carries out Direct3D 9 device calls in OpenGL: the swap chain, presenting, resource creation,
 * copies between surfaces, texture binding and clears. The back buffer, the automatic depth buffer
 * and the front image are renderbuffers, attached as needed to three framebuffer objects for
 * drawing, reading and copying. Direct3D counts rows from the top and GL from the bottom, so
 * copies and clears ask whether a surface is top down before they work out rows. Work on GL
 * objects needs the shared context current. When the swap chain's storage is released or
 * exchanged, m_bDrawTargetsReady is cleared, because the drawing framebuffer would still name the
 * old storage.
 */
#include "platform/gfx/gl/GLDevice.h"
#include "platform/gfx/gl/GLCallTime.h"
#include "platform/gfx/gl/GLShaderPrograms.h"

#include "platform/gfx/d3d/D3DDefaultStates.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDirect3D.h"
#include "platform/gfx/gl/GLResources.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace d3d9
{
namespace
{
// The back-buffer size of an offscreen device asked for size 0.
constexpr UINT kGLOffscreenDefaultWidth = 640;
constexpr UINT kGLOffscreenDefaultHeight = 480;

// A texture's format must have GL storage and no depth; a render-target texture must be of the
// default pool and a renderable format.
bool IsGLTextureRequest(D3DFORMAT eFormat, DWORD dwUsage, D3DPOOL ePool)
{
    const GLFormat kFormat = GetGLFormat(eFormat);
    return kFormat.uiInternalFormat != 0 && !kFormat.bDepth &&
           ((dwUsage & D3DUSAGE_RENDERTARGET) == 0 || (ePool == D3DPOOL_DEFAULT && kFormat.bRenderable));
}

// Hands a new resource to the program, or releases it when its GL storage could not be made.
template <class TResource, class TInterface>
HRESULT GLHandOut(TResource* pkResource, TInterface** ppOut)
{
    if (!pkResource->IsValid())
    {
        // The callers set *ppOut to null beforehand, so after this failure the program holds a
        // null pointer and not a released object.
        pkResource->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppOut = pkResource;
    return D3D_OK;
}

// Every surface the GL device stores is one of its own (FindOwnSurface admits no other).
GLSurface* AsGLSurface(D3DSurfaceBase* pkSurface) { return static_cast<GLSurface*>(pkSurface); }
} // namespace

// Returns early, before any GL name exists, when the context cannot be made current. Otherwise
// m_bValid takes the result of BuildSwapChain, which tells whether the surfaces and the front
// image could be made.
GLDevice::GLDevice(std::shared_ptr<GLContext> spContext, GLDirect3D* pkDirect3D, const D3DCAPS9& kCaps,
                   DWORD uiBehaviorFlags, D3DPRESENT_PARAMETERS& kParameters, const D3DDISPLAYMODE& kDesktopMode)
    : D3DDeviceBase(pkDirect3D, kCaps, uiBehaviorFlags, kDesktopMode), m_spContext(std::move(spContext))
{
    m_spPrograms = std::make_shared<GLProgramCache>(m_spContext);
    if (!m_spContext->MakeCurrent())
        return;
    // Three separate framebuffers let reads and copies change their attachments freely while the
    // drawing framebuffer keeps the render targets set by BindDrawTargets.
    GLuint auiNames[3] = {};
    glGenFramebuffers(3, auiNames);
    m_uiDrawFramebuffer = auiNames[0];
    m_uiReadFramebuffer = auiNames[1];
    m_uiCopyFramebuffer = auiNames[2];
    if (!kParameters.Windowed)
        m_spContext->SetFullscreen(true, kParameters.BackBufferWidth, kParameters.BackBufferHeight,
                                   kParameters.FullScreen_RefreshRateInHz);
    m_bValid = BuildSwapChain(kParameters);
    ResetStoredStates(m_kParameters.EnableAutoDepthStencil);
}

// GL objects go first, while m_spContext still keeps the context alive; it is a member and is
// dropped only after this body. The framebuffer names belong to that context and are deleted only
// when it is current. A full-screen window is returned to windowed mode last.
GLDevice::~GLDevice()
{
    ReleaseFixedFunctionObjects();
    ReleaseShaderObjects();
    ReleaseSwapChain();
    if (m_spContext->MakeCurrent())
    {
        ForgetRasterSceneFences();
        const GLuint auiNames[3] = {m_uiDrawFramebuffer, m_uiReadFramebuffer, m_uiCopyFramebuffer};
        glDeleteFramebuffers(3, auiNames);
    }
    if (!m_kParameters.Windowed)
        m_spContext->SetFullscreen(false, 0, 0, 0);
}

uint32_t GLDevice::Release()
{
    // The count is copied because the object, m_uiRefs included, no longer exists after delete.
    const uint32_t uiCount = --m_uiRefs;
    if (uiCount == 0)
        delete this;
    return uiCount;
}

// Gives null for a null surface and for one of another class. AsGLSurface depends on this check,
// since its static_cast makes none.
D3DSurfaceBase* GLDevice::FindOwnSurface(IDirect3DSurface9* pkSurface) const
{
    return dynamic_cast<GLSurface*>(pkSurface);
}

// Also runs when no chain has been built yet, as in the constructor's first BuildSwapChain; the
// front image is then 0 and its deletion is skipped.
void GLDevice::ReleaseSwapChain()
{
    m_bDrawTargetsReady = false;
    ForgetDrawStates();
    ReleaseTargets();
    if (m_uiFrontImage && m_spContext->MakeCurrent())
    {
        const GLuint uiName = m_uiFrontImage;
        glDeleteRenderbuffers(1, &uiName);
    }
    // Zeroed so that a second call, such as the destructor's after a failed Reset, does not delete
    // the same name again.
    m_uiFrontImage = 0;
}

// Serves both the constructor and Reset, and replaces whatever chain is there. Returns false when
// the back buffer, the depth buffer asked for or the front image could not be made.
bool GLDevice::BuildSwapChain(D3DPRESENT_PARAMETERS& kParameters)
{
    uint32_t uiWidth = kGLOffscreenDefaultWidth;
    uint32_t uiHeight = kGLOffscreenDefaultHeight;
    // GetWindowSize leaves both values alone when there is no window, so 640 x 480 remains the
    // fallback. Each side is tested on its own below: a drawable size of 0 x 720 gives a fallback
    // of 640 x 720.
    if (kParameters.Windowed)
        m_spContext->GetWindowSize(uiWidth, uiHeight);
    StoreParameters(kParameters, uiWidth ? uiWidth : kGLOffscreenDefaultWidth,
                    uiHeight ? uiHeight : kGLOffscreenDefaultHeight);
    // The old chain has to go before the new one is stored: m_uiFrontImage is overwritten below,
    // and its old name would otherwise be lost without being deleted.
    ReleaseSwapChain();

    D3DSURFACE_DESC kDesc = D3DSurfaceBase::MakeDesc(kParameters.BackBufferFormat, D3DUSAGE_RENDERTARGET,
                                                     D3DPOOL_DEFAULT, kParameters.BackBufferWidth,
                                                     kParameters.BackBufferHeight, kParameters.MultiSampleType,
                                                     kParameters.MultiSampleQuality);
    auto* pkBack = new GLSurface(m_spRegistry, m_spContext, kDesc, GLSurface::Storage::Renderbuffer, 0);
    bool bValid = pkBack->IsValid();
    GLSurface* pkDepth = nullptr;
    if (kParameters.EnableAutoDepthStencil)
    {
        // Only format and usage change. Size and multisampling stay those of the back buffer,
        // because a framebuffer is complete only when its attachments agree in sample count.
        kDesc.Format = kParameters.AutoDepthStencilFormat;
        kDesc.Usage = D3DUSAGE_DEPTHSTENCIL;
        pkDepth = new GLSurface(m_spRegistry, m_spContext, kDesc, GLSurface::Storage::Renderbuffer, 0);
        bValid = bValid && pkDepth->IsValid();
    }
    // Both surfaces are passed on even when bValid is false; this method deletes neither.
    HoldImplicitSurfaces(pkBack, pkDepth);
    if (m_spContext->MakeCurrent())
    {
        GLuint uiName = 0;
        glGenRenderbuffers(1, &uiName);
        glBindRenderbuffer(GL_RENDERBUFFER, uiName);
        // The back buffer's own colour format, single-sampled: a window's present can then hand
        // the back buffer's storage over as the front image instead of copying it (Present).
        const GLenum uiFormat = pkBack->GetFormat().uiInternalFormat ? pkBack->GetFormat().uiInternalFormat : GL_RGBA8;
        glRenderbufferStorage(GL_RENDERBUFFER, uiFormat, static_cast<GLsizei>(kParameters.BackBufferWidth),
                              static_cast<GLsizei>(kParameters.BackBufferHeight));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_uiFrontImage = uiName;
        // Every interval other than D3DPRESENT_INTERVAL_IMMEDIATE waits for one vertical blank,
        // D3DPRESENT_INTERVAL_TWO included.
        m_spContext->SetSwapInterval(
            kParameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    }
    return bValid && m_uiFrontImage != 0;
}

// Render target 0 alone decides the direction for the whole draw. With no target 0 the answer is
// false, as for the back buffer.
bool GLDevice::DrawsTopDown() const
{
    return m_apkRenderTargets[0] != nullptr && AsGLSurface(m_apkRenderTargets[0])->IsTopDown();
}

// True only when the turning is left to the draws: a top-down target with clip control is handled
// by glClipControl in BindDrawTargets, and a bottom-up target needs no turning.
bool GLDevice::FlipsTopDown() const
{
    return DrawsTopDown() && !m_spContext->HasClipControl();
}

// Sets every attachment of the drawing framebuffer anew from the current render targets and depth
// surface, and leaves that framebuffer bound. Returns false when the context cannot be made
// current or GL finds the combination incomplete; nothing should be drawn then.
bool GLDevice::BindDrawTargets()
{
    if (!m_spContext->MakeCurrent())
        return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiDrawFramebuffer);
    GLenum auiDrawBuffers[kMaxRenderTargets] = {};
    GLsizei iDrawBufferCount = 0;
    // The list keeps its gaps so that shader output i reaches target i. With targets 0 and 2 set
    // it reads colour 0, none, colour 2, and the count is 3. With no target the count stays 0 and
    // only depth and stencil are written.
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
    {
        const GLenum uiAttachment = GL_COLOR_ATTACHMENT0 + i;
        if (m_apkRenderTargets[i])
        {
            AsGLSurface(m_apkRenderTargets[i])->Attach(GL_DRAW_FRAMEBUFFER, uiAttachment);
            auiDrawBuffers[i] = uiAttachment;
            iDrawBufferCount = static_cast<GLsizei>(i + 1);
        }
        else
        {
            // An empty slot is detached explicitly, or the target last held there would stay
            // attached and still count towards completeness.
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, uiAttachment, GL_RENDERBUFFER, 0);
            auiDrawBuffers[i] = GL_NONE;
        }
    }
    // Both points are cleared first. Going from a depth-stencil surface to a depth-only one sets
    // just the depth point, and the old surface would otherwise remain as the stencil.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (GLSurface* pkDepth = AsGLSurface(m_pkDepthStencil))
        pkDepth->Attach(GL_DRAW_FRAMEBUFFER,
                        pkDepth->GetFormat().bStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
    glDrawBuffers(iDrawBufferCount, auiDrawBuffers);
    // A texture target is drawn upside down in GL terms so that its row 0 is the image's top row,
    // as Direct3D lays it out and as texture reads expect; the flipped origin also reverses which
    // winding faces the viewer, so culling keeps its sense. Without clip control the draws turn
    // the image over themselves (FlipsTopDown).
    if (m_spContext->HasClipControl())
        glClipControl(DrawsTopDown() ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The parameters are checked before anything changes. Once BuildSwapChain has run the old chain is
// gone, so a failure there leaves the device without its former buffers.
HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* pParameters)
{
    if (pParameters == nullptr || !CanReset(*pParameters))
        return D3DERR_INVALIDCALL;
    // Windowed to windowed needs no switch. Full screen to full screen does, since the size or
    // refresh rate may be new. It comes before BuildSwapChain, which reads the window's drawable
    // size.
    if (pParameters->Windowed != m_kParameters.Windowed || !pParameters->Windowed)
        m_spContext->SetFullscreen(!pParameters->Windowed, pParameters->BackBufferWidth,
                                   pParameters->BackBufferHeight, pParameters->FullScreen_RefreshRateInHz);
    if (!BuildSwapChain(*pParameters))
        return D3DERR_OUTOFVIDEOMEMORY;
    ResetStoredStates(m_kParameters.EnableAutoDepthStencil);
    return D3D_OK;
}

// The rectangles, the window override and the dirty region are ignored: the whole back buffer is
// shown in the context's own window. A call between BeginScene and EndScene is refused.
HRESULT GLDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    GLCallTime::Scope kTimed;
    if (m_bInScene || m_pkBackBuffer == nullptr || !m_spContext->MakeCurrent())
        return D3DERR_INVALIDCALL;
    GLSurface* pkBack = AsGLSurface(m_pkBackBuffer);
    const GLint iWidth = static_cast<GLint>(m_kParameters.BackBufferWidth);
    const GLint iHeight = static_cast<GLint>(m_kParameters.BackBufferHeight);
    // The scissor also cuts what glBlitFramebuffer writes, so one left on would crop the presented
    // image.
    glDisable(GL_SCISSOR_TEST);
    if (m_spContext->HasWindow() && CanHandOverBackBuffer())
    {
        // One copy: the back buffer straight into the window. The front image then takes the
        // back buffer's storage (and the back buffer the old front image's), so the presented
        // frame stays readable (GetFrontBufferData) without a second copy.
        uint32_t uiWindowWidth = 0;
        uint32_t uiWindowHeight = 0;
        m_spContext->GetWindowSize(uiWindowWidth, uiWindowHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiReadFramebuffer);
        pkBack->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        BlitToWindow(iWidth, iHeight, uiWindowWidth, uiWindowHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiReadFramebuffer);
        // Detached before the exchange, so that the reading framebuffer does not keep naming
        // storage that is about to change its role.
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        // If the back buffer held renderbuffer 5 and the front image was 8, the front image is now
        // 5, the frame being shown, and drawing goes on into 8. The back buffer's contents are
        // therefore not the frame just presented, which the swap effects let through by
        // CanHandOverBackBuffer permit.
        m_uiFrontImage = pkBack->ExchangeRenderbuffer(m_uiFrontImage);
        // The drawing framebuffer still names the old storage.
        m_bDrawTargetsReady = false;
        m_spContext->SwapBuffers();
    }
    else
    {
        // Back buffer into the front image (resolving multisampling on the way); a window gets
        // the front image.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiReadFramebuffer);
        // Taken offscreen, for a copy swap and for a multisampled back buffer. The back buffer
        // keeps its own storage and image here.
        pkBack->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiCopyFramebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uiFrontImage);
        const GLenum uiColor0 = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &uiColor0);
        // Source and destination rectangles are equal because GL resolves multisampling only
        // between areas of the same size; any scaling waits for BlitToWindow.
        glBlitFramebuffer(0, 0, iWidth, iHeight, 0, 0, iWidth, iHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (m_spContext->HasWindow())
        {
            uint32_t uiWindowWidth = 0;
            uint32_t uiWindowHeight = 0;
            m_spContext->GetWindowSize(uiWindowWidth, uiWindowHeight);
            // The copy framebuffer still has the front image attached from the step above and now
            // serves as the source.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiCopyFramebuffer);
            BlitToWindow(iWidth, iHeight, uiWindowWidth, uiWindowHeight);
            m_spContext->SwapBuffers();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++m_uiPresentCount;
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

bool GLDevice::CanHandOverBackBuffer() const
{
    // A copy swap keeps the back buffer's image after the present; a multisampled back buffer
    // needs the resolve into the front image before a window can be given it at another size.
    const GLSurface* pkBack = AsGLSurface(m_pkBackBuffer);
    return pkBack != nullptr && pkBack->GetStorage() == GLSurface::Storage::Renderbuffer &&
           m_kParameters.SwapEffect != D3DSWAPEFFECT_COPY &&
           pkBack->GetDescRef().MultiSampleType == D3DMULTISAMPLE_NONE;
}

void GLDevice::BlitToWindow(int32_t iWidth, int32_t iHeight, uint32_t uiWindowWidth, uint32_t uiWindowHeight)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    // Filtering only where the window's size differs; an equal size is a plain copy.
    const bool bSameSize = uiWindowWidth == static_cast<uint32_t>(iWidth) && uiWindowHeight == static_cast<uint32_t>(iHeight);
    glBlitFramebuffer(0, 0, iWidth, iHeight, 0, 0, static_cast<GLint>(uiWindowWidth), static_cast<GLint>(uiWindowHeight),
                      GL_COLOR_BUFFER_BIT, bSameSize ? GL_NEAREST : GL_LINEAR);
}

HRESULT GLDevice::CreateTexture(UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat,
                                D3DPOOL ePool, IDirect3DTexture9** ppTexture, HANDLE*)
{
    // The output pointer is set to null only after this test, and before the format is checked, so
    // a refused format leaves the program with null.
    if (ppTexture == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (!IsGLTextureRequest(eFormat, dwUsage, ePool))
        return D3DERR_INVALIDCALL;
    return GLHandOut(new GLTexture(m_spRegistry, m_spContext, uiWidth, uiHeight, uiLevels, dwUsage, eFormat, ePool),
                     ppTexture);
}

HRESULT GLDevice::CreateCubeTexture(UINT uiEdgeLength, UINT uiLevels, DWORD dwUsage, D3DFORMAT eFormat, D3DPOOL ePool,
                                    IDirect3DCubeTexture9** ppCubeTexture, HANDLE*)
{
    // The cube map follows the rules of CreateTexture, with one edge length in place of width and
    // height.
    if (ppCubeTexture == nullptr || uiEdgeLength == 0)
        return D3DERR_INVALIDCALL;
    *ppCubeTexture = nullptr;
    if (!IsGLTextureRequest(eFormat, dwUsage, ePool))
        return D3DERR_INVALIDCALL;
    return GLHandOut(new GLCubeTexture(m_spRegistry, m_spContext, uiEdgeLength, uiLevels, dwUsage, eFormat, ePool),
                     ppCubeTexture);
}

// The discard flag and the shared handle are ignored. Size and multisampling go into the
// description as given, and GLHandOut turns storage that could not be made into
// D3DERR_OUTOFVIDEOMEMORY.
HRESULT GLDevice::CreateDepthStencilSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat,
                                            D3DMULTISAMPLE_TYPE eMultiSample, DWORD dwQuality, BOOL,
                                            IDirect3DSurface9** ppSurface, HANDLE*)
{
    if (ppSurface == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    // The mirror of IsGLTextureRequest: here only depth formats pass, there only the others.
    if (!GetGLFormat(eFormat).bDepth)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC kDesc = D3DSurfaceBase::MakeDesc(eFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, uiWidth,
                                                           uiHeight, eMultiSample, dwQuality);
    return GLHandOut(new GLSurface(m_spRegistry, m_spContext, kDesc, GLSurface::Storage::Renderbuffer, 1), ppSurface);
}

// These surfaces use memory storage whatever pool is accepted. That makes them valid destinations
// for GetRenderTargetData and GetFrontBufferData, which insist on Storage::Memory. One of the
// default pool can also be a StretchRect source, which AttachForRead uploads first.
HRESULT GLDevice::CreateOffscreenPlainSurface(UINT uiWidth, UINT uiHeight, D3DFORMAT eFormat, D3DPOOL ePool,
                                              IDirect3DSurface9** ppSurface, HANDLE*)
{
    if (ppSurface == nullptr || uiWidth == 0 || uiHeight == 0)
        return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const GLFormat kFormat = GetGLFormat(eFormat);
    if (kFormat.uiInternalFormat == 0 || kFormat.bDepth || ePool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *ppSurface = new GLSurface(m_spRegistry, m_spContext, D3DSurfaceBase::MakeDesc(eFormat, 0, ePool, uiWidth, uiHeight),
                               GLSurface::Storage::Memory, 1);
    return D3D_OK;
}

// Copies the top-left area that source and destination share into the destination's bytes,
// replacing all of them. A null source stands for the front image, whose size is that of the back
// buffer and whose rows run bottom up. The callers have already made sure that the destination is
// a memory surface.
HRESULT GLDevice::ReadColor(GLSurface* pkSource, GLSurface* pkDest)
{
    if (!m_spContext->MakeCurrent())
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& kDestDesc = pkDest->GetDescRef();
    const GLFormat& kDestFormat = pkDest->GetFormat();
    // glReadPixels writes plain pixels in a client format, so a compressed, depth or client-less
    // destination format cannot be filled this way.
    if (kDestFormat.bCompressed || kDestFormat.bDepth || kDestFormat.uiClientFormat == 0)
        return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiReadFramebuffer);
    if (pkSource)
        pkSource->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    else
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uiFrontImage);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return D3DERR_INVALIDCALL;
    }
    // The top-left part both share: a back buffer's top rows are GL's last ones, a texture
    // level's its first ones.
    const bool bTopDown = pkSource && pkSource->IsTopDown();
    const UINT uiSourceWidth = pkSource ? pkSource->GetDescRef().Width : m_kParameters.BackBufferWidth;
    const UINT uiSourceHeight = pkSource ? pkSource->GetDescRef().Height : m_kParameters.BackBufferHeight;
    const UINT uiWidth = std::min(kDestDesc.Width, uiSourceWidth);
    const UINT uiHeight = std::min(kDestDesc.Height, uiSourceHeight);
    const uint32_t uiPitch = pkDest->GetPitch();
    // Rows are read tightly packed at the shared width and then spread to the destination's own
    // pitch. Reading 640 pixels of 4 bytes gives 2560 bytes a row, even when the destination is
    // 1920 pixels wide.
    const uint32_t uiRowBytes = GetGLFormatPitch(kDestFormat, uiWidth);
    std::vector<uint8_t> kRows(static_cast<size_t>(uiRowBytes) * uiHeight);
    // GL's default alignment of 4 would pad short rows: three pixels of 2 bytes take 6 bytes but
    // would be written as 8, past the end of kRows. The default is put back right after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // For a bottom-up source of 480 rows with 100 shared, reading starts at GL row 380, as the
    // image's top rows are GL's last. With all 480 shared it starts at 0.
    glReadPixels(0, bTopDown ? 0 : static_cast<GLint>(uiSourceHeight - uiHeight), static_cast<GLsizei>(uiWidth),
                 static_cast<GLsizei>(uiHeight), kDestFormat.uiClientFormat, kDestFormat.uiClientType, kRows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Direct3D's rows run top down. The rest of a larger surface is black.
    std::vector<uint8_t>& kBits = pkDest->GetBits();
    kBits.assign(static_cast<size_t>(uiPitch) * kDestDesc.Height, 0);
    // For 480 rows read bottom up, destination row 0 takes kRows row 479 and row 479 takes row 0.
    // A top-down source is copied in order.
    for (uint32_t uiRow = 0; uiRow < uiHeight; ++uiRow)
        std::memcpy(&kBits[static_cast<size_t>(uiRow) * uiPitch],
                    &kRows[static_cast<size_t>(bTopDown ? uiRow : uiHeight - 1 - uiRow) * uiRowBytes], uiRowBytes);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

HRESULT GLDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface)
{
    GLCallTime::Scope kTimed;
    auto* pkSource = dynamic_cast<GLSurface*>(pRenderTarget);
    auto* pkDest = dynamic_cast<GLSurface*>(pDestSurface);
    if (pkSource == nullptr || pkDest == nullptr || pkDest->GetStorage() != GLSurface::Storage::Memory)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& kSource = pkSource->GetDescRef();
    const D3DSURFACE_DESC& kDest = pkDest->GetDescRef();
    // Size and format must match exactly, so ReadColor copies the whole surface without cutting or
    // converting. Multisampled targets are refused because glReadPixels cannot read them.
    if ((kSource.Usage & D3DUSAGE_RENDERTARGET) == 0 || kSource.MultiSampleType != D3DMULTISAMPLE_NONE ||
        kSource.Width != kDest.Width || kSource.Height != kDest.Height || kSource.Format != kDest.Format)
        return D3DERR_INVALIDCALL;
    return ReadColor(pkSource, pkDest);
}

HRESULT GLDevice::GetFrontBufferData(UINT uiSwapChain, IDirect3DSurface9* pDestSurface)
{
    GLCallTime::Scope kTimed;
    auto* pkDest = dynamic_cast<GLSurface*>(pDestSurface);
    // The device has one swap chain, number 0. A null destination fails the cast and is refused
    // here as well.
    if (uiSwapChain != 0 || pkDest == nullptr || pkDest->GetStorage() != GLSurface::Storage::Memory)
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& kDest = pkDest->GetDescRef();
    // The last presented image lands at the top left; a surface of the display's size (as
    // screenshots make) has the rest black.
    if (kDest.Format != D3DFMT_A8R8G8B8 || kDest.Width < m_kParameters.BackBufferWidth ||
        kDest.Height < m_kParameters.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    // Null makes ReadColor take the front image, which holds the last presented frame in both of
    // Present's paths.
    return ReadColor(nullptr, pkDest);
}

// Copies a system-memory texture into a default-pool one of the same type and level count. Pairs
// of matching levels are gathered first, then all are checked, then all are uploaded; whole levels
// are copied, not just changed areas.
HRESULT GLDevice::UpdateTexture(IDirect3DBaseTexture9* pSourceTexture, IDirect3DBaseTexture9* pDestinationTexture)
{
    GLCallTime::Scope kTimed;
    if (pSourceTexture == nullptr || pDestinationTexture == nullptr ||
        pSourceTexture->GetType() != pDestinationTexture->GetType())
        return D3DERR_INVALIDCALL;
    auto* pkSourceResource = dynamic_cast<DeviceResource*>(pSourceTexture);
    auto* pkDestResource = dynamic_cast<DeviceResource*>(pDestinationTexture);
    if (pkSourceResource == nullptr || pkDestResource == nullptr ||
        pkSourceResource->GetPool() != D3DPOOL_SYSTEMMEM || pkDestResource->GetPool() != D3DPOOL_DEFAULT ||
        pSourceTexture->GetLevelCount() != pDestinationTexture->GetLevelCount())
        return D3DERR_INVALIDCALL;
    const UINT uiLevels = pSourceTexture->GetLevelCount();
    std::vector<std::pair<GLSurface*, GLSurface*>> kPairs;
    if (auto* pkSource = dynamic_cast<GLTexture*>(pSourceTexture))
    {
        auto* pkDest = dynamic_cast<GLTexture*>(pDestinationTexture);
        if (pkDest == nullptr)
            return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < uiLevels; ++i)
            kPairs.emplace_back(pkSource->GetGLLevel(i), pkDest->GetGLLevel(i));
    }
    else if (auto* pkSourceCube = dynamic_cast<GLCubeTexture*>(pSourceTexture))
    {
        auto* pkDestCube = dynamic_cast<GLCubeTexture*>(pDestinationTexture);
        if (pkDestCube == nullptr)
            return D3DERR_INVALIDCALL;
        // A cube contributes one pair for each face and level, so 4 levels make 24 pairs.
        for (UINT uiFace = 0; uiFace < 6; ++uiFace)
            for (UINT i = 0; i < uiLevels; ++i)
                kPairs.emplace_back(static_cast<GLSurface*>(pkSourceCube->GetSurface(uiFace, i)),
                                    static_cast<GLSurface*>(pkDestCube->GetSurface(uiFace, i)));
    }
    else
    {
        return D3DERR_INVALIDCALL;
    }
    // All pairs are checked before the first upload, so a mismatch in the last level leaves the
    // destination untouched.
    for (const auto& kPair : kPairs)
    {
        const D3DSURFACE_DESC& kSource = kPair.first->GetDescRef();
        const D3DSURFACE_DESC& kDest = kPair.second->GetDescRef();
        if (kSource.Format != kDest.Format || kSource.Width != kDest.Width || kSource.Height != kDest.Height)
            return D3DERR_INVALIDCALL;
    }
    for (const auto& kPair : kPairs)
    {
        // A level the program never locked holds no bytes yet: it uploads as zeros.
        std::vector<uint8_t>& kBits = kPair.first->GetBits();
        if (kBits.empty())
            kBits.assign(static_cast<size_t>(kPair.first->GetPitch()) *
                             GetGLFormatRows(kPair.first->GetFormat(), kPair.first->GetDescRef().Height),
                         0);
        // A failed upload ends the copy, and the levels uploaded before it keep their new
        // contents.
        if (!kPair.second->Upload(kBits))
            return D3DERR_DRIVERINTERNALERROR;
    }
    return D3D_OK;
}

namespace
{
// A Direct3D rectangle (or the whole surface) checked against the surface and turned into GL's
// rows: x0, y0, x1, y1 with y0 > y1 when the rows run the other way.
bool GLBlitRect(const GLSurface* pkSurface, const RECT* pkRect, GLint aiOut[4])
{
    const D3DSURFACE_DESC& kDesc = pkSurface->GetDescRef();
    RECT kRect{0, 0, static_cast<int32_t>(kDesc.Width), static_cast<int32_t>(kDesc.Height)};
    if (pkRect)
    {
        // Right and bottom are exclusive, so they may equal the surface's size. Empty and reversed
        // rectangles are refused, which means a mirrored copy cannot be asked for.
        if (pkRect->left < 0 || pkRect->top < 0 || pkRect->right > kRect.right || pkRect->bottom > kRect.bottom ||
            pkRect->left >= pkRect->right || pkRect->top >= pkRect->bottom)
            return false;
        kRect = *pkRect;
    }
    aiOut[0] = kRect.left;
    aiOut[2] = kRect.right;
    if (pkSurface->IsTopDown())
    {
        aiOut[1] = kRect.top;
        aiOut[3] = kRect.bottom;
    }
    else
    {
        const GLint iHeight = static_cast<GLint>(kDesc.Height);
        // On a bottom-up surface of 480 rows, top 10 and bottom 110 become 470 and 370; on a
        // top-down one they stay 10 and 110. When the two surfaces of a copy differ in direction,
        // the opposite order makes glBlitFramebuffer turn the rows over and the picture stays
        // upright.
        aiOut[1] = iHeight - kRect.top;
        aiOut[3] = iHeight - kRect.bottom;
    }
    return true;
}
} // namespace

// Puts the source on colour attachment 0 of the read framebuffer, which the caller must have
// bound. A surface that cannot be attached is copied into a temporary texture first; its name
// comes back in ruiTemporary and the caller must delete it. The name is 0 when none was made, also
// on failure.
bool GLDevice::AttachForRead(GLSurface* pkSource, uint32_t& ruiTemporary)
{
    ruiTemporary = 0;
    if (pkSource->IsAttachable())
    {
        pkSource->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
        return true;
    }
    const D3DSURFACE_DESC& kDesc = pkSource->GetDescRef();
    const GLFormat& kFormat = pkSource->GetFormat();
    if (kFormat.bDepth)
        return false;
    // Sized for the decoded case, four bytes a pixel: a level of 256 x 256 takes 262144 bytes. The
    // branch for memory surfaces replaces the contents with the surface's own bytes.
    std::vector<uint8_t> kPixels(static_cast<size_t>(kDesc.Width) * kDesc.Height * 4);
    GLenum uiClientFormat = GL_BGRA;
    GLenum uiClientType = GL_UNSIGNED_BYTE;
    GLint iInternal = GL_RGBA8;
    if (pkSource->GetStorage() == GLSurface::Storage::TextureLevel)
    {
        // Compressed levels come back decoded by GL.
        const GLenum uiBind =
            pkSource->GetTextureTarget() == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
        // For a cube level the texture target is a single face. glGetTexImage takes a face, but
        // glBindTexture wants the cube map as a whole.
        glBindTexture(uiBind, pkSource->GetTextureName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(pkSource->GetTextureTarget(), static_cast<GLint>(pkSource->GetTextureLevel()), GL_BGRA,
                      GL_UNSIGNED_BYTE, kPixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(uiBind, 0);
    }
    else
    {
        // Memory surfaces are uploaded in their own format by glTexImage2D, which needs a client
        // format and does not take compressed data.
        if (kFormat.bCompressed || kFormat.uiClientFormat == 0)
            return false;
        std::vector<uint8_t>& kBits = pkSource->GetBits();
        kPixels.assign(kBits.begin(), kBits.end());
        uiClientFormat = kFormat.uiClientFormat;
        uiClientType = kFormat.uiClientType;
        iInternal = static_cast<GLint>(kFormat.uiInternalFormat);
    }
    GLuint uiName = 0;
    glGenTextures(1, &uiName);
    glBindTexture(GL_TEXTURE_2D, uiName);
    // The texture has a single level. With GL's default maximum it would count as incomplete for
    // want of the smaller ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, iInternal, static_cast<GLsizei>(kDesc.Width), static_cast<GLsizei>(kDesc.Height),
                 0, uiClientFormat, uiClientType, kPixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uiName, 0);
    ruiTemporary = uiName;
    return true;
}

// Copies one rectangle to another, scaling where their sizes differ. It is refused inside a scene,
// within one and the same surface, for system-memory or depth surfaces, and for a destination GL
// cannot draw to.
HRESULT GLDevice::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestSurface, const RECT* pDestRect, D3DTEXTUREFILTERTYPE eFilter)
{
    GLCallTime::Scope kTimed;
    auto* pkSource = dynamic_cast<GLSurface*>(pSourceSurface);
    auto* pkDest = dynamic_cast<GLSurface*>(pDestSurface);
    if (pkSource == nullptr || pkDest == nullptr || pkSource == pkDest || m_bInScene ||
        pkSource->GetPool() == D3DPOOL_SYSTEMMEM || pkDest->GetPool() == D3DPOOL_SYSTEMMEM ||
        pkSource->GetFormat().bDepth || !pkDest->IsAttachable() || pkDest->GetFormat().bDepth)
        return D3DERR_INVALIDCALL;
    GLint aiSource[4];
    GLint aiDest[4];
    // The rectangles are checked before anything is bound, so this return has nothing to undo.
    if (!GLBlitRect(pkSource, pSourceRect, aiSource) || !GLBlitRect(pkDest, pDestRect, aiDest) ||
        !m_spContext->MakeCurrent())
        return D3DERR_INVALIDCALL;
    // Drops errors left by earlier GL calls, so that the check after the blit speaks for this
    // copy.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uiReadFramebuffer);
    uint32_t uiTemporary = 0;
    if (!AttachForRead(pkSource, uiTemporary))
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return D3DERR_INVALIDCALL;
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiCopyFramebuffer);
    pkDest->Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    const GLenum uiColor0 = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &uiColor0);
    // This result stands when either framebuffer is incomplete; the blit is then skipped, but the
    // clean-up below still runs.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
        glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        glDisable(GL_SCISSOR_TEST);
        // Only D3DTEXF_LINEAR filters; any other value, D3DTEXF_NONE included, takes the nearest
        // pixel.
        glBlitFramebuffer(aiSource[0], aiSource[1], aiSource[2], aiSource[3], aiDest[0], aiDest[1], aiDest[2],
                          aiDest[3], GL_COLOR_BUFFER_BIT, eFilter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        hr = glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
    }
    // Both surfaces are detached so that the shared framebuffers do not hold on to their storage.
    // This also frees the temporary texture from its attachment before it is deleted.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (uiTemporary)
    {
        const GLuint uiName = uiTemporary;
        glDeleteTextures(1, &uiName);
    }
    return hr;
}

// The base class checks and stores the texture first, and a refusal there leaves the GL bindings
// alone. The texture's class is then worked out once and kept for the draws, and the unit is bound
// to match.
HRESULT GLDevice::SetTexture(DWORD dwStage, IDirect3DBaseTexture9* pTexture)
{
    GLCallTime::Scope kTimed;
    if (const HRESULT hr = D3DDeviceStateBase::SetTexture(dwStage, pTexture); hr != D3D_OK)
        return hr;
    // Worked out here for every set, even of the texture the unit already holds (a texture made
    // where a released one lay has its address), so the draws' kind of the unit is this one's.
    StageTextureKind kKind;
    kKind.pkFor = pTexture;
    kKind.pkPlain = dynamic_cast<GLTexture*>(pTexture);
    kKind.pkCube = kKind.pkPlain != nullptr ? nullptr : dynamic_cast<GLCubeTexture*>(pTexture);
    // Only the stages below kMaxFixedStages have a record; higher ones are still bound below.
    if (dwStage < kMaxFixedStages)
        m_akStageTextures[dwStage] = kKind;
    if (!m_spContext->MakeCurrent())
        return D3D_OK;
    glActiveTexture(GL_TEXTURE0 + dwStage);
    if (GLTexture* pkTexture = kKind.pkPlain)
    {
        // A GL unit has separate 2D and cube bindings. The one not in use is cleared, so the unit
        // does not keep a texture set earlier.
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glBindTexture(GL_TEXTURE_2D, pkTexture->GetName());
    }
    else if (GLCubeTexture* pkCube = kKind.pkCube)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, pkCube->GetName());
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    // Unit 0 is selected again because other code, such as AttachForRead, binds textures without
    // choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    return D3D_OK;
}

HRESULT GLDevice::EndScene()
{
    GLCallTime::Scope kTimed;
    const HRESULT hr = D3DDeviceBase::EndScene();
    // glFlush hands the queued commands to the driver without waiting for them, so the GPU can
    // start on the scene before Present is called.
    if (hr == D3D_OK && m_spContext->MakeCurrent())
        glFlush();
    return hr;
}

// Clears the chosen buffers inside the viewport, or inside the parts of the given rectangles that
// lie within it. The framebuffer is bound through BindDrawTargets, so all set colour targets are
// cleared together.
HRESULT GLDevice::Clear(DWORD dwCount, const D3DRECT* pRects, DWORD dwFlags, D3DCOLOR uiColor, float fZ,
                        DWORD dwStencil)
{
    GLCallTime::Scope kTimed;
    if (const HRESULT hr = CheckClear(dwCount, pRects, dwFlags); hr != D3D_OK)
        return hr;
    // Has to follow CheckClear, which must already have refused a stencil clear with no depth
    // surface set. A depth format without stencil bits is refused here.
    if ((dwFlags & D3DCLEAR_STENCIL) && !AsGLSurface(m_pkDepthStencil)->GetFormat().bStencil)
        return D3DERR_INVALIDCALL;
    if (m_apkRenderTargets[0] == nullptr || !BindDrawTargets())
        return D3DERR_INVALIDCALL;
    // The masks and the scissor changed below are state that draws rely on; forgetting what was
    // last set makes the next draw set its own again.
    ForgetDrawStates();
    // The next draw binds its program and arrays afresh (code beside the device may have drawn).
    LeaveShaderPath();
    GLbitfield uiMask = 0;
    if (dwFlags & D3DCLEAR_TARGET)
        uiMask |= GL_COLOR_BUFFER_BIT;
    if (dwFlags & D3DCLEAR_ZBUFFER)
        uiMask |= GL_DEPTH_BUFFER_BIT;
    if (dwFlags & D3DCLEAR_STENCIL)
        uiMask |= GL_STENCIL_BUFFER_BIT;
    if (uiMask == 0)
        return D3D_OK;
    // glClear obeys the write masks, whereas a Direct3D clear does not, so all of them are opened
    // first. A draw with depth writing off would otherwise keep the next depth clear from working.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000 gives red
    // 1.0, green and blue 0, and alpha 128 / 255, about 0.5.
    glClearColor(static_cast<float>((uiColor >> 16) & 0xFF) / 255.0f, static_cast<float>((uiColor >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(uiColor & 0xFF) / 255.0f, static_cast<float>(uiColor >> 24) / 255.0f);
    glClearDepth(static_cast<double>(fZ));
    glClearStencil(static_cast<GLint>(dwStencil));

    // The viewport bounds every clear; the rectangles cut it further. GL counts a back buffer's
    // rows bottom up, a texture target's top down.
    const int64_t iTargetHeight = m_apkRenderTargets[0]->GetDescRef().Height;
    const bool bTopDown = DrawsTopDown();
    // The edges are summed in 64 bits because position and size are 32-bit unsigned values whose
    // sum could wrap.
    const int64_t iViewLeft = m_kViewport.X;
    const int64_t iViewTop = m_kViewport.Y;
    const int64_t iViewRight = iViewLeft + m_kViewport.Width;
    const int64_t iViewBottom = iViewTop + m_kViewport.Height;
    const D3DRECT kWhole{static_cast<int32_t>(iViewLeft), static_cast<int32_t>(iViewTop),
                         static_cast<int32_t>(iViewRight), static_cast<int32_t>(iViewBottom)};
    // Without rectangles the viewport itself serves as the only one, so a single loop covers both
    // cases.
    const D3DRECT* pkRects = dwCount ? pRects : &kWhole;
    const DWORD uiRectCount = dwCount ? dwCount : 1;
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < uiRectCount; ++i)
    {
        const int64_t iLeft = std::max<int64_t>(pkRects[i].x1, iViewLeft);
        const int64_t iTop = std::max<int64_t>(pkRects[i].y1, iViewTop);
        const int64_t iRight = std::min<int64_t>(pkRects[i].x2, iViewRight);
        const int64_t iBottom = std::min<int64_t>(pkRects[i].y2, iViewBottom);
        // A rectangle wholly outside the viewport is skipped; glScissor would report an error for
        // a negative size.
        if (iLeft >= iRight || iTop >= iBottom)
            continue;
        // GL wants the lowest row and a height. On a bottom-up target of 480 rows, top 10 and
        // bottom 110 give row 370 and height 100; on a top-down one the row is 10. Clip control
        // plays no part, as the scissor counts framebuffer rows either way.
        glScissor(static_cast<GLint>(iLeft), static_cast<GLint>(bTopDown ? iTop : iTargetHeight - iBottom),
                  static_cast<GLsizei>(iRight - iLeft), static_cast<GLsizei>(iBottom - iTop));
        glClear(uiMask);
    }
    // Left off so that later work in this framebuffer is not cut to the last rectangle.
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}
} // namespace d3d9
