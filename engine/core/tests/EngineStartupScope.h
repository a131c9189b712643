#pragma once
// Test support: the engine's real start-up for the lifetime of a scope.
//
// The scope runs EngineStartup (the core library's start-up first, then any registered library)
// and EngineShutdown at its end. Scopes nest: only the outermost one starts and stops the engine.
// Tests that reset the engine's library list (ResetEngineLibrariesForTests) also forget the core
// library's hooks, which its static object installed at program start; the scope installs them
// again before starting, so it works in any test order.
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"

class EngineStartupScope
{
public:
    EngineStartupScope()
    {
        m_bOwner = !AreMainLoadersRegistered();
        if (!m_bOwner)
            return;
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
        EngineStartup();
    }
    ~EngineStartupScope()
    {
        if (m_bOwner)
            EngineShutdown();
    }
    EngineStartupScope(const EngineStartupScope&) = delete;
    EngineStartupScope& operator=(const EngineStartupScope&) = delete;

    // Whether this scope started the engine (and stops it).
    bool IsOwner() const { return m_bOwner; }

private:
    bool m_bOwner = false;
};
