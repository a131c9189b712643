#pragma once
// Test support: the engine's start-up for the lifetime of a scope, with extra test classes
// registered on the scene-file stream and each name's earlier loader put back afterwards.
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <utility>
#include <vector>

// A class the tests register beyond the engine's own, for a scope.
struct TestLoaderEntry
{
    const char* pcName;
    NiObjectStream::CreateFunction pfnCreate;
};

// Starts the engine, then registers the entries; on leaving restores what each name created
// before (unregistering names that had no loader), then shuts the engine down.
class TestLoaderScope
{
public:
    explicit TestLoaderScope(std::vector<TestLoaderEntry> kEntries = {}) : m_kEntries(std::move(kEntries))
    {
        for (const TestLoaderEntry& kEntry : m_kEntries)
        {
            m_kPrevious.push_back(NiObjectStream::GetLoader(kEntry.pcName));
            NiObjectStream::RegisterLoader(kEntry.pcName, kEntry.pfnCreate);
        }
    }
    ~TestLoaderScope()
    {
        for (size_t i = m_kEntries.size(); i-- > 0;)
        {
            if (m_kPrevious[i] != nullptr)
                NiObjectStream::RegisterLoader(m_kEntries[i].pcName, m_kPrevious[i]);
            else
                NiObjectStream::UnregisterLoader(m_kEntries[i].pcName);
        }
    }
    TestLoaderScope(const TestLoaderScope&) = delete;
    TestLoaderScope& operator=(const TestLoaderScope&) = delete;

private:
    // Constructed first, so the registry exists for the registrations above.
    EngineStartupScope m_kEngine;
    std::vector<TestLoaderEntry> m_kEntries;
    std::vector<NiObjectStream::CreateFunction> m_kPrevious;
};
