#pragma once
// The OpenGL context the OpenGL device draws with: on the program's window (platform/window's
// AppWindow, made with OpenGL) when the device is given its handle, else an offscreen context through EGL (Mesa's surfaceless platform, or a
// 1 x 1 pbuffer on the default display), which is what tests and machines without a display get.
// Drawing goes to framebuffer objects either way; a window context also shows them.
//
// Shared by the device and its resources so that GL objects are deleted with their context
// current. Main thread only.
#include <cstdint>
#include <memory>

namespace wnd
{
class AppWindow;
}

namespace d3d9
{
class GLContext
{
public:
    // A context for the window whose handle is given (AppWindow::GetHandle) or, when the handle is
    // null, not a live window's, or its window carries no OpenGL, an offscreen one. Null when
    // neither can be made. The window must outlive the context.
    static std::shared_ptr<GLContext> Create(void* pvWindowHandle);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on this thread (nothing when it already is).
    bool MakeCurrent();
    // Shows the window's framebuffer (nothing offscreen).
    void SwapBuffers();
    // 0 immediate, 1 wait for one vertical blank.
    void SetSwapInterval(int iInterval);

    bool HasWindow() const { return m_pkWindow != nullptr; }
    wnd::AppWindow* GetWindow() const { return m_pkWindow; }
    // The window's drawable size; false offscreen.
    bool GetWindowSize(uint32_t& uiWidth, uint32_t& uiHeight) const;
    // Switches the window between full screen at the size and rate given and windowed.
    bool SetFullscreen(bool bFullscreen, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiRefreshRate);
    // GL_MAX_SAMPLES of the context.
    int GetMaxSamples() const { return m_iMaxSamples; }
    // Whether DXT textures are stored compressed (the S3TC extension is present and allowed);
    // otherwise they are decoded to 32-bit colour when uploaded.
    bool HasS3tc() const { return m_bS3tc && ms_bS3tcAllowed; }
    // Lets tests take the decoding path on a context that has the extension.
    static void SetS3tcAllowed(bool bAllowed) { ms_bS3tcAllowed = bAllowed; }
    // Whether the clip origin can be moved to the top left (GL 4.5 or ARB_clip_control, and
    // allowed); without it the device turns the image over in its projection instead.
    bool HasClipControl() const { return m_bClipControl && ms_bClipControlAllowed; }
    // Lets tests take the path without clip control on a context that has it.
    static void SetClipControlAllowed(bool bAllowed) { ms_bClipControlAllowed = bAllowed; }
    // Whether a rectangle of a texture level can be read back alone (GL 4.5 or
    // ARB_get_texture_sub_image, and allowed); otherwise the whole level is read and cut.
    bool HasSubImageRead() const { return m_bSubImageRead && ms_bSubImageReadAllowed; }
    // Lets tests take the path that reads the whole level on a context that has it.
    static void SetSubImageReadAllowed(bool bAllowed) { ms_bSubImageReadAllowed = bAllowed; }

private:
    GLContext() = default;
    bool InitOffscreen();
    bool InitWindow(wnd::AppWindow* pkWindow);
    // Reads the sample limit and the extensions of the current context.
    void QueryCapabilities();

    wnd::AppWindow* m_pkWindow = nullptr;
    void* m_pvSdlContext = nullptr;
    void* m_pvEglDisplay = nullptr;
    void* m_pvEglContext = nullptr;
    void* m_pvEglSurface = nullptr;
    int m_iMaxSamples = 0;
    bool m_bS3tc = false;
    bool m_bClipControl = false;
    bool m_bSubImageRead = false;
    static bool ms_bS3tcAllowed;
    static bool ms_bClipControlAllowed;
    static bool ms_bSubImageReadAllowed;
};
} // namespace d3d9
