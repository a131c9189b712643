#pragma once
// A shader factory for tests: it knows the shaders it is given by name and attaches them to
// geometry; it is the factory instance while it lives.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/tests/support/TestShaderFactory.h"

#include <map>
#include <set>
#include <string>

class NamedShaderFactory final : public TestShaderFactory
{
public:
    explicit NamedShaderFactory(const std::set<std::string>& kNames)
    {
        for (const std::string& kName : kNames)
        {
            NiRefPtr<NiShader> spShader = new NiShader;
            spShader->SetName(kName.c_str());
            m_kShaders[kName] = spShader;
        }
        ShaderFactory::SetInstance(this);
    }
    ~NamedShaderFactory() override { ShaderFactory::SetInstance(nullptr); }
    NiShader* RetrieveShader(const char* pcName, uint32_t, bool) override
    {
        const auto kAt = m_kShaders.find(pcName ? pcName : "");
        return kAt == m_kShaders.end() ? nullptr : kAt->second.get();
    }
    bool Do_ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation) override
    {
        NiShader* pkShader = RetrieveShader(pcName, uiImplementation, false);
        if (!pkShader)
            return false;
        pkGeometry->SetShader(pkShader);
        return true;
    }

private:
    std::map<std::string, NiRefPtr<NiShader>> m_kShaders;
};

