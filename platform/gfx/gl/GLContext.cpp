/*
 * Makes, switches and destroys the OpenGL context that drawing goes through. Create tries an SDL
 * context on the window behind the handle and falls back to an offscreen EGL one. Either way the
 * new context is left current and noted in a thread-local pointer before its capabilities are
 * read, since those queries need a current context. MakeCurrent compares against that pointer and
 * switches only when it differs. Which of the SDL or EGL handles is set decides how later calls
 * switch and clean up.
 */
#include "platform/gfx/gl/GLContext.h"

#include "platform/window/AppWindow.h"
#include "platform/os/OsServices.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>

#include <cstring>

namespace d3d9
{
namespace
{
// The context current on this thread, so that switching is skipped when nothing changes.
thread_local GLContext* t_pkCurrentGLContext = nullptr;

// Returns a display on which eglInitialize has already succeeded, or EGL_NO_DISPLAY. Mesa's
// surfaceless platform is tried first because it needs no display server; if any step of that
// fails, the default display gets its turn.
EGLDisplay OpenEglDisplay()
{
    // Asking with EGL_NO_DISPLAY gives the client extensions, which can be read before a display
    // exists. The result is null where EGL does not support the query, hence the test below.
    const char* pcClientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (pcClientExtensions && SDL_strstr(pcClientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        auto pfnGetPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (pfnGetPlatformDisplay)
        {
            EGLDisplay pvDisplay = pfnGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint iMajor = 0;
            EGLint iMinor = 0;
            if (pvDisplay != EGL_NO_DISPLAY && eglInitialize(pvDisplay, &iMajor, &iMinor))
                return pvDisplay;
        }
    }
    EGLDisplay pvDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint iMajor = 0;
    EGLint iMinor = 0;
    if (pvDisplay != EGL_NO_DISPLAY && eglInitialize(pvDisplay, &iMajor, &iMinor))
        return pvDisplay;
    return EGL_NO_DISPLAY;
}
} // namespace

bool GLContext::ms_bS3tcAllowed = true;
bool GLContext::ms_bClipControlAllowed = true;
bool GLContext::ms_bSubImageReadAllowed = true;

void GLContext::QueryCapabilities()
{
    glGetIntegerv(GL_MAX_SAMPLES, &m_iMaxSamples);
    GLint iMajor = 0;
    GLint iMinor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &iMajor);
    glGetIntegerv(GL_MINOR_VERSION, &iMinor);
    // Both features are core from 4.5 on: 4.6 passes here at once, while 4.3 starts as false and
    // can still be raised by the extension loop below.
    m_bClipControl = iMajor > 4 || (iMajor == 4 && iMinor >= 5);
    m_bSubImageRead = m_bClipControl;
    GLint iCount = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &iCount);
    // Names are fetched one by one because a core profile no longer offers the single extension
    // string.
    for (GLint i = 0; i < iCount; ++i)
    {
        const auto* pcName = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (pcName && std::strcmp(pcName, "GL_EXT_texture_compression_s3tc") == 0)
            m_bS3tc = true;
        if (pcName && std::strcmp(pcName, "GL_ARB_clip_control") == 0)
            m_bClipControl = true;
        if (pcName && std::strcmp(pcName, "GL_ARB_get_texture_sub_image") == 0)
            m_bSubImageRead = true;
    }
}

std::shared_ptr<GLContext> GLContext::Create(void* pvWindowHandle)
{
    std::shared_ptr<GLContext> spContext(new GLContext());
    wnd::AppWindow* pkWindow = wnd::AppWindow::FromHandle(pvWindowHandle);
    // InitWindow sets no member when it fails, so the same object can go on to InitOffscreen.
    if (pkWindow && pkWindow->HasOpenGL() && spContext->InitWindow(pkWindow))
        return spContext;
    if (spContext->InitOffscreen())
        return spContext;
    return nullptr;
}

bool GLContext::InitWindow(wnd::AppWindow* pkWindow)
{
    SDL_GLContext pvContext = SDL_GL_CreateContext(pkWindow->GetSdlWindow());
    if (pvContext == nullptr)
        return false;
    m_pkWindow = pkWindow;
    m_pvSdlContext = pvContext;
    // SDL_GL_CreateContext has already made the new context current, so only the note of it is
    // missing.
    t_pkCurrentGLContext = this;
    QueryCapabilities();
    return true;
}

bool GLContext::InitOffscreen()
{
    EGLDisplay pvDisplay = OpenEglDisplay();
    if (pvDisplay == EGL_NO_DISPLAY)
        return false;
    // The bound API decides what eglCreateContext makes; without this call EGL would default to
    // OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        eglTerminate(pvDisplay);
        return false;
    }
    const EGLint aiConfig[] = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_RED_SIZE,        8,               EGL_GREEN_SIZE,      8,
                               EGL_BLUE_SIZE,       8,               EGL_NONE};
    EGLConfig pvConfig = nullptr;
    EGLint iConfigs = 0;
    if (!eglChooseConfig(pvDisplay, aiConfig, &pvConfig, 1, &iConfigs))
        iConfigs = 0;
    // With no matching config the context is made without one. The pbuffer route below is then
    // closed, as a pbuffer needs a config, and only a surfaceless switch can succeed.
    EGLContext pvContext = eglCreateContext(pvDisplay, iConfigs ? pvConfig : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (pvContext == EGL_NO_CONTEXT)
    {
        eglTerminate(pvDisplay);
        return false;
    }
    EGLSurface pvSurface = EGL_NO_SURFACE;
    if (!eglMakeCurrent(pvDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, pvContext))
    {
        // Without surfaceless contexts: a 1 x 1 pbuffer to be current on; drawing uses FBOs.
        const EGLint aiPbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        if (iConfigs)
            pvSurface = eglCreatePbufferSurface(pvDisplay, pvConfig, aiPbuffer);
        if (pvSurface == EGL_NO_SURFACE || !eglMakeCurrent(pvDisplay, pvSurface, pvSurface, pvContext))
        {
            if (pvSurface != EGL_NO_SURFACE)
                eglDestroySurface(pvDisplay, pvSurface);
            eglDestroyContext(pvDisplay, pvContext);
            eglTerminate(pvDisplay);
            return false;
        }
    }
    // The members are stored only after every step has succeeded, so a failed attempt leaves the
    // destructor nothing to release.
    m_pvEglDisplay = pvDisplay;
    m_pvEglContext = pvContext;
    m_pvEglSurface = pvSurface;
    t_pkCurrentGLContext = this;
    QueryCapabilities();
    return true;
}

GLContext::~GLContext()
{
    // A later context could be allocated at this address; a stale pointer would make its
    // MakeCurrent skip the switch.
    if (t_pkCurrentGLContext == this)
        t_pkCurrentGLContext = nullptr;
    if (m_pvSdlContext)
    {
        SDL_GL_MakeCurrent(m_pkWindow->GetSdlWindow(), nullptr);
        SDL_GL_DeleteContext(m_pvSdlContext);
    }
    if (m_pvEglDisplay)
    {
        eglMakeCurrent(m_pvEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_pvEglSurface)
            eglDestroySurface(m_pvEglDisplay, m_pvEglSurface);
        eglDestroyContext(m_pvEglDisplay, m_pvEglContext);
        // The display stays initialised: EGL displays are process-wide and other contexts may
        // still use it.
    }
}

// SDL reports success as 0 and EGL as EGL_TRUE. The pointer moves only on success, so a failed
// switch is tried again at the next call.
bool GLContext::MakeCurrent()
{
    if (t_pkCurrentGLContext == this)
        return true;
    bool bDone = false;
    if (m_pvSdlContext)
        bDone = SDL_GL_MakeCurrent(m_pkWindow->GetSdlWindow(), m_pvSdlContext) == 0;
    else if (m_pvEglDisplay)
        bDone = eglMakeCurrent(m_pvEglDisplay, m_pvEglSurface, m_pvEglSurface, m_pvEglContext) == EGL_TRUE;
    if (bDone)
        t_pkCurrentGLContext = this;
    return bDone;
}

void GLContext::SwapBuffers()
{
    if (m_pkWindow)
        SDL_GL_SwapWindow(m_pkWindow->GetSdlWindow());
}

void GLContext::SetSwapInterval(int iInterval)
{
    // Without vertical sync (a display or driver that offers none) the program's frame limit
    // alone paces the frames.
    if (m_pkWindow && MakeCurrent() && SDL_GL_SetSwapInterval(iInterval) != 0 && iInterval != 0)
        os::OutputDebugStringA("Vertical sync is not offered: frames are paced by the frame limit\n");
}

bool GLContext::GetWindowSize(uint32_t& uiWidth, uint32_t& uiHeight) const
{
    if (m_pkWindow == nullptr)
        return false;
    m_pkWindow->GetDrawableSize(uiWidth, uiHeight);
    return true;
}

bool GLContext::SetFullscreen(bool bFullscreen, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRefreshRate)
{
    // Offscreen there is nothing to switch, and that counts as success.
    return m_pkWindow == nullptr || m_pkWindow->SetFullscreen(bFullscreen, uiWidth, uiHeight, uiRefreshRate);
}
} // namespace d3d9
