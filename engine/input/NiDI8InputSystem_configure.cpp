// The device-configuration dialog.
#include "engine/input/NiDI8InputSystem.h"

#include "engine/input/InputRendererAccess.h"
#include "engine/input/NiInputDI8GamePad.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

namespace
{
constexpr uint32_t kDialogWidth = 640;
constexpr uint32_t kDialogHeight = 480;
constexpr uint32_t kCreateWindowed = 0;
constexpr uint32_t kCreateFullScreen = 4;
// Both recreations get this same set, so the way into the window and the way back differ only in
// size and mode.
constexpr std::array<uint32_t, 7> kRecreateTrailing = {0, 0, 1, 0, 0, 1, 0};
}  // namespace

uint32_t NiDI8InputSystem::ConfigureDevices()
{
    if (!m_pkDirectInput)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    dinput::DICONFIGUREDEVICESPARAMSA kParams;
    kParams.dwSize = sizeof(dinput::DICONFIGUREDEVICESPARAMSA);
    kParams.dwcUsers = 1;
    kParams.lptszUserNames = nullptr;
    kParams.dwcFormats = 1;
    // The dialog works on the member format itself, whose action array exists only once
    // BuildDefaultActionFormat has run, normally through EnumerateDevices.
    kParams.lprgFormats = &m_kActionFormat;
    kParams.hwnd = GetWindowHandle();
    kParams.dics = dinput::DICOLORSET{};
    kParams.lpUnkDDSTarget = nullptr;

    // The dialog cannot show over a full-screen device: switch to a small window meanwhile.
    NiRenderer* pkRenderer = m_kRenderer.Get();
    bool bSwitched = false;
    uint32_t uiWidth = 0;
    uint32_t uiHeight = 0;
    if (pkRenderer && !InputRendererAccess::IsWindowed(pkRenderer))
    {
        // The size must be read before the recreation, because the way back needs it: a 1024 x 768
        // screen becomes 640 x 480 here and 1024 x 768 again below.
        InputRendererAccess::GetTargetSize(pkRenderer, uiWidth, uiHeight);
        InputRendererAccess::RecreateRenderer(pkRenderer, kDialogWidth, kDialogHeight, kCreateWindowed,
            GetWindowHandle(), kRecreateTrailing);
        bSwitched = true;
    }

    const dinput::HRESULT hr = m_pkDirectInput->ConfigureDevices(nullptr, &kParams, dinput::DICD_EDIT, this);

    // Going back comes before the result is tested, so a failed dialog also gives the full-screen
    // mode back.
    if (bSwitched)
        InputRendererAccess::RecreateRenderer(pkRenderer, uiWidth, uiHeight, kCreateFullScreen, GetWindowHandle(),
            kRecreateTrailing);
    if (dinput::Failed(hr))
        return 0;

    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        auto* pkPad = static_cast<NiInputDI8GamePad*>(CastIfKindOf(&NiInputDI8GamePad::ms_kTypeRecord, spPad.get()));
        if (pkPad)
            ApplyActionFormat(pkPad->GetPlatformDevice());
    }
    // This pass also matters for a pad whose action map could not be applied, since
    // ApplyActionFormat returns from that failure with the device still unacquired.
    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        if (spPad)
            spPad->AcquireDevice();
    }
    if (m_spKeyboard)
        m_spKeyboard->AcquireDevice();
    if (m_spMouse)
        m_spMouse->AcquireDevice();
    UpdateAllDevices();
    return 0;
}
