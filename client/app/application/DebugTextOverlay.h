#pragma once
// The debug overlay text made at start-up: the fixed-width bitmap font "CourierNew10.NFF" of the
// program's data folder, read on the current renderer, and a screen font string over it (its own
// colour, opaque white; room for 512 characters; no text; at (32, 360)). Without a text it has no
// screen texture and shows nothing. A font that cannot be read leaves no overlay (a debugger-output
// line names the file) and start-up goes on. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiFont;
class NiRenderer;
class NiScreenFontString;

inline constexpr const char* kDebugOverlayFontName = "CourierNew10.NFF";

class DebugTextOverlay
{
public:
    static constexpr uint32_t kCapacity = 512;
    static constexpr int32_t kX = 32;
    static constexpr int32_t kY = 360;

    DebugTextOverlay();
    ~DebugTextOverlay();
    DebugTextOverlay(const DebugTextOverlay&) = delete;
    DebugTextOverlay& operator=(const DebugTextOverlay&) = delete;

    // Reads the font from the data folder (a game path ending in a backslash) and makes the
    // string; false when the font cannot be read.
    bool Create(NiRenderer* pkRenderer, const char* pcDataFolder);
    void Release();

    NiFont* GetFont() const;
    NiScreenFontString* GetString() const;

private:
    NiRefPtr<NiFont> m_spFont;
    NiRefPtr<NiScreenFontString> m_spString;
};
