#pragma once
// A shader factory for tests: it knows the shaders it is given by name and attaches them to
// geometry; it is the factory instance while it lives.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/renderer/ShaderFactory.h"

#include <map>
#include <set>
#include <string>

class NamedShaderFactory final : public ShaderFactory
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
    uint32_t GetMinorPixelShaderVersion(uint32_t) override { return 0; }
    uint32_t GetMajorPixelShaderVersion(uint32_t) override { return 0; }
    uint32_t CreatePixelShaderVersion(uint32_t, uint32_t) override { return 0; }
    uint32_t GetMinorVertexShaderVersion(uint32_t) override { return 0; }
    uint32_t GetMajorVertexShaderVersion(uint32_t) override { return 0; }
    uint32_t CreateVertexShaderVersion(uint32_t, uint32_t) override { return 0; }
    const char* GetPlatformName() override { return "test"; }
    const char* GetFirstProgramDirectory() override { return nullptr; }
    const char* GetNextProgramDirectory() override { return nullptr; }
    void AddProgramDirectory(const char*) override {}
    void RemoveProgramDirectory(const char*) override {}
    void RemoveAllProgramDirectories() override {}

private:
    std::map<std::string, NiRefPtr<NiShader>> m_kShaders;
};

