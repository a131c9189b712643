/*
 * Copies the front buffer into a scratch surface, cuts it to the game window, packs the pixels to
 * 24 bits and writes them as a JPEG under the first unused number. TakeScreenshot drives the path:
 * capture, window area, folder, name, then SaveSurfaceAsJpeg, which converts through
 * CopySurfaceToRgb24 and hands the result to the JPEG writer. The one piece of shared state is the
 * replaceable window query, which TakeScreenshot consults when it is given a window.
 */
#include "client/characters/Screenshot.h"

#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/jpeg/JpegWriter.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace d3d9;

namespace
{
// Screenshots stop looking for a free number here.
constexpr uint32_t kScreenshotMaxNumber = 100000;

// The function-local static is built on first use, so a query can be set at any point of start-up.
// It begins empty, which selects DeviceWindowRect.
ScreenshotWindowRectQuery& WindowRectQuery()
{
    static ScreenshotWindowRectQuery s_kQuery;
    return s_kQuery;
}

// The built-in window area: the device's back buffer at the top left of the front buffer.
bool DeviceWindowRect(IDirect3DDevice9* pkDevice, RECT& rkRect)
{
    D3DRef<IDirect3DSwapChain9> kSwapChain;
    D3DPRESENT_PARAMETERS kParameters;
    if (Failed(pkDevice->GetSwapChain(0, kSwapChain.Out())) || Failed(kSwapChain->GetPresentParameters(&kParameters)))
        return false;
    // Right and bottom are exclusive: a 1024 x 768 back buffer gives {0, 0, 1024, 768}.
    rkRect = RECT{0, 0, static_cast<int32_t>(kParameters.BackBufferWidth),
                  static_cast<int32_t>(kParameters.BackBufferHeight)};
    return true;
}
} // namespace

void SetScreenshotWindowRectQuery(ScreenshotWindowRectQuery kQuery) { WindowRectQuery() = std::move(kQuery); }

std::unique_ptr<Rgb24Image> CopySurfaceToRgb24(IDirect3DSurface9* pkSurface, const RECT* pkRect,
                                               IDirect3DDevice9* pkDevice)
{
    D3DSURFACE_DESC kDesc;
    if (pkSurface == nullptr || pkDevice == nullptr || Failed(pkSurface->GetDesc(&kDesc)) ||
        (kDesc.Format != D3DFMT_A8R8G8B8 && kDesc.Format != D3DFMT_X8R8G8B8))
        return nullptr;
    RECT kArea{0, 0, static_cast<int32_t>(kDesc.Width), static_cast<int32_t>(kDesc.Height)};
    if (pkRect)
    {
        // On an 800 x 600 surface a request of (-10, 20, 900, 300) becomes (0, 20, 800, 300).
        kArea.left = std::max(pkRect->left, 0);
        kArea.top = std::max(pkRect->top, 0);
        kArea.right = std::min(pkRect->right, static_cast<int32_t>(kDesc.Width));
        kArea.bottom = std::min(pkRect->bottom, static_cast<int32_t>(kDesc.Height));
    }
    // An area wholly outside the surface ends up inverted by the clamping. It must be refused
    // here, because the sizes below are unsigned and would wrap.
    if (kArea.right <= kArea.left || kArea.bottom <= kArea.top)
        return nullptr;
    D3DLOCKED_RECT kLocked;
    if (Failed(pkSurface->LockRect(&kLocked, &kArea, D3DLOCK_READONLY)))
        return nullptr;
    auto spImage = std::make_unique<Rgb24Image>();
    spImage->uiWidth = static_cast<uint32_t>(kArea.right - kArea.left);
    spImage->uiHeight = static_cast<uint32_t>(kArea.bottom - kArea.top);
    spImage->uiPitch = spImage->uiWidth * 3;
    spImage->kPixels.resize(size_t(spImage->uiPitch) * spImage->uiHeight);
    for (uint32_t y = 0; y < spImage->uiHeight; ++y)
    {
        // The lock was made with the area, so pBits already points at its top left pixel and needs
        // no further offset. Pitch is the stride of the surface's rows, not of the area's.
        const uint8_t* pucSource = static_cast<const uint8_t*>(kLocked.pBits) + size_t(y) * kLocked.Pitch;
        uint8_t* pucDest = &spImage->kPixels[size_t(y) * spImage->uiPitch];
        // Both accepted formats lie in memory as blue, green, red and a fourth byte, so the first
        // three bytes are already in the image's order.
        for (uint32_t x = 0; x < spImage->uiWidth; ++x)
            std::memcpy(pucDest + x * 3, pucSource + x * 4, 3);
    }
    pkSurface->UnlockRect();
    return spImage;
}

bool SaveSurfaceAsJpeg(const char* pcGamePath, IDirect3DSurface9* pkSurface, const RECT* pkRect,
                       IDirect3DDevice9* pkDevice)
{
    if (pkDevice == nullptr || pcGamePath == nullptr)
        return false;
    std::unique_ptr<Rgb24Image> spImage = CopySurfaceToRgb24(pkSurface, pkRect, pkDevice);
    if (!spImage)
        return false;
    const std::string kHostPath = os::ResolvePath(pcGamePath);
    return WriteJpeg(ScreenshotJpegProperties(), kHostPath.c_str(),
                     JpegImage{spImage->uiWidth, spImage->uiHeight, spImage->uiPitch, spImage->kPixels.data()});
}

bool TakeScreenshot(NiDX9Renderer* pkRenderer, HWND hWindow, char* pcNameBuffer, uint32_t uiBufferSize)
{
    IDirect3DDevice9* pkDevice = pkRenderer ? pkRenderer->GetD3DDevice() : nullptr;
    if (pkDevice == nullptr)
        return false;
    // The front buffer covers the whole display, so the surface takes the display mode's size and
    // the cut to the window comes later.
    D3DDISPLAYMODE kMode;
    if (Failed(pkDevice->GetDisplayMode(0, &kMode)))
        return false;
    // A front buffer that cannot be copied fails the shot: no file is written, so no success is
    // reported for it.
    D3DRef<IDirect3DSurface9> kSurface;
    if (Failed(pkDevice->CreateOffscreenPlainSurface(kMode.Width, kMode.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                     kSurface.Out(), nullptr)) ||
        Failed(pkDevice->GetFrontBufferData(0, kSurface.Get())))
        return false;

    RECT kWindowRect;
    const RECT* pkArea = nullptr;
    if (hWindow)
    {
        // If the area cannot be read, pkArea stays null and the whole display is saved.
        const bool bHaveRect = WindowRectQuery() ? WindowRectQuery()(hWindow, kWindowRect)
                                                 : DeviceWindowRect(pkDevice, kWindowRect);
        if (bHaveRect)
            pkArea = &kWindowRect;
    }

    const std::string kFolder = os::GetUserDocumentsDir() + kScreenshotFolderName;
    if (!os::CreateDirectories(kFolder.c_str()))
        return false;
    char acName[32] = {};
    std::string kPath;
    for (uint32_t n = 0;; ++n)
    {
        if (n >= kScreenshotMaxNumber)
            return false;
        // Number 7 gives "screenshot007.jpg" and 1000 gives "screenshot1000.jpg". The longest
        // name, with 99999, has 19 characters and fits the buffer.
        std::snprintf(acName, sizeof(acName), n < 1000 ? "%s%03u.jpg" : "%s%u.jpg", "screenshot", n);
        kPath = kFolder + "\\" + acName;
        if (!os::FileExists(kPath.c_str()))
            break;
    }
    if (!SaveSurfaceAsJpeg(kPath.c_str(), kSurface.Get(), pkArea, pkDevice))
        return false;
    // The strict comparison leaves room for the terminator: a 17-character name needs 18 bytes. A
    // smaller buffer stays untouched and the shot still succeeds.
    if (pcNameBuffer && std::strlen(acName) < uiBufferSize)
        std::memcpy(pcNameBuffer, acName, std::strlen(acName) + 1);
    return true;
}
