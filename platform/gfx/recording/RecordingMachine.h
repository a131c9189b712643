#pragma once
// The machine the recording device pretends to be: its adapters, display modes, capabilities,
// format answers and failures, all set by the test; and the log of every Direct3D call made on
// the recording objects, in order.
//
// A new machine models one typical desktop card: one adapter with a 1024 x 768 X8R8G8B8 desktop,
// modes of 640 x 480 to 1280 x 1024 at 60 and 75 Hz in X8R8G8B8 and R5G6B5, hardware and
// reference devices with shader model 2 capabilities, the usual colour, depth and texture formats,
// and 2- and 4-sample multisampling. Tests change what they need before the renderer starts.
//
// Log lines are "Name(arguments)" with integers in decimal, colours and flags in hexadecimal as
// noted per call, surfaces and textures by their names ("backbuffer", "autodepth", "surface#3")
// and null as "null". Main thread only.
#include "platform/gfx/d3d/D3D9Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace d3d9
{
struct RecordingAdapter
{
    D3DADAPTER_IDENTIFIER9 kIdentifier;
    bool bIdentifierFails = false;
    D3DDISPLAYMODE kDesktopMode{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Every mode of every format, in enumeration order.
    std::vector<D3DDISPLAYMODE> kModes;
    bool bHalPresent = true;
    bool bRefPresent = true;
    D3DCAPS9 kHalCaps;
    D3DCAPS9 kRefCaps;
};

class RecordingMachine
{
public:
    RecordingMachine();

    // The capabilities of the typical card for a device type.
    static D3DCAPS9 TypicalCaps(D3DDEVTYPE eType);
    // The typical card's adapter.
    static RecordingAdapter TypicalAdapter();

    std::vector<RecordingAdapter> m_kAdapters;
    // When set, Direct3DCreate9 answers null.
    bool m_bCreateFails = false;

    // CheckDeviceType(type, adapter format, back-buffer format, windowed).
    std::function<bool(D3DDEVTYPE, D3DFORMAT, D3DFORMAT, bool)> m_kDeviceTypeCheck;
    // CheckDeviceFormat(type, adapter format, usage, resource type, format).
    std::function<bool(D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT)> m_kFormatCheck;
    // CheckDepthStencilMatch(type, adapter format, render-target format, depth format).
    std::function<bool(D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT)> m_kDepthStencilMatch;
    // CheckDeviceMultiSampleType(type, surface format, windowed, samples, quality levels out).
    std::function<bool(D3DDEVTYPE, D3DFORMAT, bool, D3DMULTISAMPLE_TYPE, DWORD*)> m_kMultisampleCheck;
    // CreateDevice(adapter, type, behaviour flags, parameters): may change the parameters; a
    // failure code refuses the device. Null accepts every device.
    std::function<HRESULT(UINT, D3DDEVTYPE, DWORD, D3DPRESENT_PARAMETERS&)> m_kCreateDevice;
    // Reset(parameters): called after the platform's own checks passed; null accepts.
    std::function<HRESULT(D3DPRESENT_PARAMETERS&)> m_kReset;

    // The client size of every window: a windowed device asked for width or height 0 takes it.
    UINT m_uiWindowClientWidth = 640;
    UINT m_uiWindowClientHeight = 480;

    // What TestCooperativeLevel answers: D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
    // While it is not D3D_OK, Present answers D3DERR_DEVICELOST and Reset answers
    // D3DERR_DEVICELOST unless it is D3DERR_DEVICENOTRESET. A successful Reset makes it D3D_OK.
    HRESULT m_hrCooperativeLevel = D3D_OK;

    // The device call of that name ("BeginScene", "SetRenderTarget") answers the code, without
    // effect, until cleared.
    void FailCall(const std::string& kName, HRESULT hr) { m_kFailures[kName] = hr; }
    void ClearFailure(const std::string& kName) { m_kFailures.erase(kName); }
    HRESULT FailureOf(const char* pcName) const;

    void Record(std::string kLine) { m_kCalls.push_back(std::move(kLine)); }
    const std::vector<std::string>& GetCalls() const { return m_kCalls; }
    void ClearCalls() { m_kCalls.clear(); }
    // The calls whose text starts with the prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& kPrefix) const;
    // How many calls start with the prefix.
    size_t CountCalls(const std::string& kPrefix) const;
    // Index of the first call at or after uiFrom whose text starts with the prefix; -1 when none.
    long FindCall(const std::string& kPrefix, size_t uiFrom = 0) const;

    // Names resources for the log.
    uint32_t NextResourceId() { return ++m_uiResourceIds; }

private:
    std::map<std::string, HRESULT> m_kFailures;
    std::vector<std::string> m_kCalls;
    uint32_t m_uiResourceIds = 0;
};

// Makes Direct3DCreate9 create recording objects of this machine; null restores the OpenGL device.
void InstallRecordingDirect3D(std::shared_ptr<RecordingMachine> spMachine);
// The installed machine (null when none).
std::shared_ptr<RecordingMachine> GetInstalledRecordingMachine();
} // namespace d3d9
