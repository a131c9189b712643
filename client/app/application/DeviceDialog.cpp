/*
 * Builds the choices for starting the renderer from the machine's Direct3D description and asks
 * for them one box at a time. RunDeviceDialog goes through mode, adapter, resolution (full screen
 * only), depth buffer and multisampling in that order, because each list depends on earlier
 * answers. The ListDialog functions return entries that pair a label with its value, so a box's
 * answer is an index into the entries and not the value itself. The last step turns the answers
 * and the two caller switches into renderer flags and a device kind.
 */
#include "client/app/application/DeviceDialog.h"

#include "engine/render/renderer/Direct3DAdapterDesc.h"
#include "engine/render/renderer/Direct3DDeviceDesc.h"
#include "engine/render/renderer/Direct3DSystemDesc.h"
#include "engine/render/renderer/DisplayFormatInfo.h"
#include "engine/render/renderer/DisplayModeDesc.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/window/WindowMessages.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr char kCaption[] = "Select DX9 Display Device";
// The most labels handed to one choice box.
constexpr size_t kMaxShown = 14;

// The two 8-bit-per-channel formats count as 32 bits and every other format as 16.
uint32_t BitsOf(d3d9::D3DFORMAT eFormat)
{
    return (eFormat == d3d9::D3DFMT_A8R8G8B8 || eFormat == d3d9::D3DFMT_X8R8G8B8) ? 32u : 16u;
}

// The hardware device of an adapter, or null when the adapter is missing, has no such device, or
// cannot render into a window although windowed mode is wanted. The windowed test is skipped for
// full screen.
const Direct3DDeviceDesc* UsableHal(const Direct3DAdapterDesc* pkAdapter, bool bFullscreen)
{
    if (pkAdapter == nullptr)
        return nullptr;
    const Direct3DDeviceDesc* pkHal = pkAdapter->GetHALDevice();
    if (pkHal == nullptr || !pkHal->IsPresent() || (!bFullscreen && !pkHal->CanRenderWindowed()))
        return nullptr;
    return pkHal;
}

// Copies up to uiCount labels from uiFirst on. The caller must add uiFirst to the box's answer to
// get back to the entry.
std::vector<std::string> Labels(const std::vector<DeviceDialogEntry>& kEntries, size_t uiFirst, size_t uiCount)
{
    std::vector<std::string> kLabels;
    for (size_t i = uiFirst; i < kEntries.size() && kLabels.size() < uiCount; ++i)
        kLabels.push_back(kEntries[i].kLabel);
    return kLabels;
}
}  // namespace

std::vector<DeviceDialogEntry> ListDialogAdapters(const Direct3DSystemDesc& kSystem, bool bFullscreen)
{
    std::vector<DeviceDialogEntry> kEntries;
    for (uint32_t i = 0; i < kSystem.GetAdapterCount(); ++i)
    {
        const Direct3DAdapterDesc* pkAdapter = kSystem.GetAdapter(i);
        if (UsableHal(pkAdapter, bFullscreen) == nullptr)
            continue;
        DeviceDialogEntry kEntry;
        const char* pcName = pkAdapter->GetIdentifier().Description;
        // The length is bounded by the field, so a description that fills it without a terminator
        // is not read past its end.
        kEntry.kLabel.assign(pcName, strnlen(pcName, sizeof(pkAdapter->GetIdentifier().Description)));
        // Unusable adapters are skipped, so the list position and the adapter number can differ:
        // if only adapter 1 is usable, it is entry 0 with value 1.
        kEntry.uiValue = i;
        kEntries.push_back(kEntry);
    }
    return kEntries;
}

std::vector<DeviceDialogEntry> ListDialogModes(const Direct3DSystemDesc& kSystem, uint32_t uiAdapter,
                                               bool bFullscreen, uint32_t* puiSelected)
{
    std::vector<DeviceDialogEntry> kEntries;
    if (puiSelected != nullptr)
        *puiSelected = 0;
    const Direct3DAdapterDesc* pkAdapter = kSystem.GetAdapter(uiAdapter);
    if (!bFullscreen || pkAdapter == nullptr)
        return kEntries;
    // Positions in kEntries of the first 640 x 480 mode of each depth; -1 means none seen yet.
    int32_t iSel32 = -1;
    int32_t iSel16 = -1;
    for (uint32_t i = 0; i < pkAdapter->GetModeCount(); ++i)
    {
        const DisplayModeDesc* pkMode = pkAdapter->GetMode(i);
        if (pkMode == nullptr)
            continue;
        DeviceDialogEntry kEntry;
        kEntry.uiWidth = pkMode->uiWidth;
        kEntry.uiHeight = pkMode->uiHeight;
        kEntry.uiBits = BitsOf(pkMode->eFormat);
        char acLabel[64];
        std::snprintf(acLabel, sizeof(acLabel), "%u x %u x %u bpp", kEntry.uiWidth, kEntry.uiHeight, kEntry.uiBits);
        kEntry.kLabel = acLabel;
        if (kEntry.uiWidth == 640 && kEntry.uiHeight == 480)
        {
            // The size before push_back is the index this entry will get. Later modes of the same
            // size and depth do not replace the first one.
            if (kEntry.uiBits == 32 && iSel32 < 0)
                iSel32 = static_cast<int32_t>(kEntries.size());
            if (kEntry.uiBits == 16 && iSel16 < 0)
                iSel16 = static_cast<int32_t>(kEntries.size());
        }
        kEntries.push_back(kEntry);
    }
    // With 800 x 600 x 32, 640 x 480 x 16 and 640 x 480 x 32 in this order, iSel16 is 1 and iSel32
    // is 2, so 2 is preselected.
    if (puiSelected != nullptr)
        *puiSelected = static_cast<uint32_t>(iSel32 >= 0 ? iSel32 : (iSel16 >= 0 ? iSel16 : 0));
    return kEntries;
}

std::vector<DeviceDialogEntry> ListDialogMultisamples(const Direct3DSystemDesc& kSystem, uint32_t uiAdapter,
                                                      bool bFullscreen, uint32_t uiBits, bool bDepth32)
{
    std::vector<DeviceDialogEntry> kEntries;
    // This entry comes before any device query, so the list is never empty and the early returns
    // below still leave one choice.
    kEntries.push_back({"No Multisampling", NiDX9Renderer::FBMODE_DEFAULT, 0, 0, 0});
    const Direct3DDeviceDesc* pkHal = UsableHal(kSystem.GetAdapter(uiAdapter), bFullscreen);
    if (pkHal == nullptr)
        return kEntries;
    // uiBits counts only in full screen; a windowed query passes 32.
    const d3d9::D3DFORMAT eFormat = static_cast<d3d9::D3DFORMAT>(
        pkHal->GetDefaultFramebufferFormat(!bFullscreen, bFullscreen ? uiBits : 32));
    const DisplayFormatInfo* pkInfo = pkHal->GetFormatInfo(eFormat);
    // Without information for this exact format, the device's first format entry is asked instead.
    if (pkInfo == nullptr && pkHal->GetFormatInfoCount() > 0)
        pkInfo = pkHal->GetFormatInfoAt(0);
    if (pkInfo == nullptr)
        return kEntries;
    const d3d9::D3DFORMAT eDepth = bDepth32 ? d3d9::D3DFMT_D24S8 : d3d9::D3DFMT_D16;
    const uint32_t uiLevels = pkInfo->GetMultisampleQualityLevels(!bFullscreen, eFormat, eDepth);
    char acLabel[64];
    for (uint32_t i = 0; i < uiLevels; ++i)
    {
        std::snprintf(acLabel, sizeof(acLabel), "Nonmaskable Level %d", static_cast<int>(i));
        // The quality level is combined with the mode flag in one value, while the sample entries
        // below carry the plain count, so "4 Multisamples" has the value 4.
        kEntries.push_back({acLabel, NiDX9Renderer::FBMODE_QUALITY | i, 0, 0, 0});
    }
    for (uint32_t uiSamples = 2; uiSamples <= 16; ++uiSamples)
        if (pkInfo->SupportsMultisample(!bFullscreen, uiSamples, eFormat, eDepth))
        {
            std::snprintf(acLabel, sizeof(acLabel), "%d Multisamples", static_cast<int>(uiSamples));
            kEntries.push_back({acLabel, uiSamples, 0, 0, 0});
        }
    return kEntries;
}

// Cancelling any box, or finding no adapter or full-screen mode, ends the series with false.
// kChoice is reset first and filled step by step, so after false it may hold part of the answers
// and must not be used.
bool RunDeviceDialog(const Direct3DSystemDesc& kSystem, bool bRefRast, bool bSWVertex, DeviceDialogChoice& kChoice)
{
    kChoice = DeviceDialogChoice{};
    const int32_t iMode = wnd::ShowChoiceBox(kCaption, "Mode:", {"Windowed", "Fullscreen"}, 0, true);
    if (iMode < 0)
        return false;
    kChoice.bFullscreen = iMode == 1;
    const std::vector<DeviceDialogEntry> kAdapters = ListDialogAdapters(kSystem, kChoice.bFullscreen);
    if (kAdapters.empty())
        return false;
    const int32_t iAdapter =
        wnd::ShowChoiceBox(kCaption, "Adapter:", Labels(kAdapters, 0, kMaxShown), 0, true);
    if (iAdapter < 0)
        return false;
    kChoice.uiAdapter = kAdapters[static_cast<size_t>(iAdapter)].uiValue;
    uint32_t uiBits = 32;
    if (kChoice.bFullscreen)
    {
        uint32_t uiSelected = 0;
        const std::vector<DeviceDialogEntry> kModes = ListDialogModes(kSystem, kChoice.uiAdapter, true, &uiSelected);
        if (kModes.empty())
            return false;
        // The list starts at the preselected mode so that it is always among the choices shown.
        const size_t uiFirst = uiSelected >= kMaxShown ? uiSelected : 0;
        // With mode 20 preselected, the box shows entries 20 to 33 and its own preselection is 0;
        // with mode 5, it shows entries 0 to 13 and preselects 5.
        const int32_t iMode2 = wnd::ShowChoiceBox(kCaption, "Resolution:", Labels(kModes, uiFirst, kMaxShown),
                                                  static_cast<int32_t>(uiSelected - uiFirst), true);
        if (iMode2 < 0)
            return false;
        // Undoes the shift of the shown range: answer 3 in a box starting at 20 is mode 23.
        const DeviceDialogEntry& kMode = kModes[uiFirst + static_cast<size_t>(iMode2)];
        kChoice.uiWidth = kMode.uiWidth;
        kChoice.uiHeight = kMode.uiHeight;
        uiBits = kMode.uiBits;
    }
    const int32_t iDepth =
        wnd::ShowChoiceBox(kCaption, "Use 24/32-bit ZBuffer if available", {"Yes", "No"}, 0, true);
    if (iDepth < 0)
        return false;
    const bool bDepth32 = iDepth == 0;
    const std::vector<DeviceDialogEntry> kSamples =
        ListDialogMultisamples(kSystem, kChoice.uiAdapter, kChoice.bFullscreen, uiBits, bDepth32);
    const int32_t iSamples =
        wnd::ShowChoiceBox(kCaption, "MultiSample:", Labels(kSamples, 0, kMaxShown), 0, true);
    if (iSamples < 0)
        return false;
    kChoice.uiMultisample = kSamples[static_cast<size_t>(iSamples)].uiValue;
    // The default is a windowed device with the deeper depth buffer, which is 0. Full screen with
    // "No" sets both flags, 4 and 16, giving 20.
    kChoice.uiFlags = (kChoice.bFullscreen ? NiDX9Renderer::FULLSCREEN : 0u) | (bDepth32 ? 0u : NiDX9Renderer::BITS16);
    const char* pcName = kSystem.GetAdapter(kChoice.uiAdapter)->GetIdentifier().Description;
    kChoice.bNVPerfHUD = std::strstr(pcName, "NVPerfHUD") != nullptr;
    if (kChoice.bNVPerfHUD)
    {
        // An adapter with this name gets a reference kind whatever the switches say. Software
        // vertex processing selects the mixed kind in a window but the software kind in full
        // screen.
        if (kChoice.bFullscreen)
            kChoice.uiDeviceKind = (bRefRast || bSWVertex) ? NiDX9Renderer::REF_SWVP : NiDX9Renderer::REF_HWVP;
        else
            kChoice.uiDeviceKind = bRefRast ? NiDX9Renderer::REF_SWVP
                                            : (bSWVertex ? NiDX9Renderer::REF_MIXEDVP : NiDX9Renderer::REF_HWVP);
    }
    else
        kChoice.uiDeviceKind = bRefRast ? NiDX9Renderer::REF_SWVP
                                        : (bSWVertex ? NiDX9Renderer::HAL_SWVP : NiDX9Renderer::HAL_PURE_HWVP);
    return true;
}
