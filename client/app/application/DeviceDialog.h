#pragma once
// The device selection dialog: display mode (windowed or full screen), adapter, full-screen
// resolution, the 24/32-bit depth-buffer switch and the multisampling, chosen on the desktop as
// a short series of choice boxes that work with the keyboard (Return, Escape) and the mouse. The
// lists are built from the machine's Direct3D description exactly as the dialog fills them.
#include <cstdint>
#include <string>
#include <vector>

class Direct3DSystemDesc;

struct DeviceDialogChoice
{
    bool bFullscreen = false;
    uint32_t uiAdapter = 0;
    uint32_t uiWidth = 640;
    uint32_t uiHeight = 480;
    uint32_t uiFlags = 0;         // 4 full screen, 16 a 16-bit depth buffer
    uint32_t uiDeviceKind = 0;    // renderer device kind
    uint32_t uiMultisample = 0;   // renderer frame-buffer mode
    bool bNVPerfHUD = false;
};

// One entry of a list: its label and its value.
struct DeviceDialogEntry
{
    std::string kLabel;
    uint32_t uiValue = 0;    // adapter number, multisample mode
    uint32_t uiWidth = 0;    // resolution entries
    uint32_t uiHeight = 0;
    uint32_t uiBits = 0;
};

// The adapters that have a hardware device (that can also render into a window, for windowed).
std::vector<DeviceDialogEntry> ListDialogAdapters(const Direct3DSystemDesc& kSystem, bool bFullscreen);
// The full-screen modes "%u x %u x %u bpp" of an adapter (none in windowed mode), and the index
// preselected (640 x 480 x 32, else 640 x 480 x 16, else 0).
std::vector<DeviceDialogEntry> ListDialogModes(const Direct3DSystemDesc& kSystem, uint32_t uiAdapter,
                                               bool bFullscreen, uint32_t* puiSelected);
// "No Multisampling", "Nonmaskable Level %d" per quality level, "%d Multisamples" per supported
// count 2..16, for the mode's format (the windowed format in windowed mode).
std::vector<DeviceDialogEntry> ListDialogMultisamples(const Direct3DSystemDesc& kSystem, uint32_t uiAdapter,
                                                      bool bFullscreen, uint32_t uiBits, bool bDepth32);

// Shows the dialog; false when it is cancelled.
bool RunDeviceDialog(const Direct3DSystemDesc& kSystem, bool bRefRast, bool bSWVertex, DeviceDialogChoice& kChoice);
