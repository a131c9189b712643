/*
 * Loads the debug font and builds the one screen string drawn with it. Create makes both or
 * neither, so after a failure the getters return null, as they do after Release.
 */
#include "client/app/application/DebugTextOverlay.h"

#include "client/app/helpers/ResourcePaths.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/render/renderer/NiFont.h"
#include "engine/render/renderer/NiScreenFontString.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>

DebugTextOverlay::DebugTextOverlay() = default;

DebugTextOverlay::~DebugTextOverlay() = default;

bool DebugTextOverlay::Create(NiRenderer* pkRenderer, const char* pcDataFolder)
{
    // Dropping the earlier pair first means that a failed second Create leaves no old text behind.
    Release();
    const std::string kPath = MakePath(pcDataFolder, kDebugOverlayFontName);
    // An empty path skips the load and ends in the same failure report.
    m_spFont = kPath.empty() ? nullptr : NiFont::Create(pkRenderer, kPath.c_str());
    if (m_spFont == nullptr)
    {
        char acLine[320];
        std::snprintf(acLine, sizeof(acLine), "DebugTextOverlay> cannot read the font %s%s\n",
                      pcDataFolder ? pcDataFolder : "", kDebugOverlayFontName);
        os::OutputDebugStringA(acLine);
        return false;
    }
    m_spString = new NiScreenFontString(m_spFont.get(), NiFontString::kUseColor, kCapacity, nullptr,
                                        NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), kX, kY);
    return true;
}

void DebugTextOverlay::Release()
{
    // The string goes first because it was built on a raw pointer to the font.
    m_spString = nullptr;
    m_spFont = nullptr;
}

NiFont* DebugTextOverlay::GetFont() const
{
    return m_spFont.get();
}

NiScreenFontString* DebugTextOverlay::GetString() const
{
    return m_spString.get();
}
