#pragma once
// The platform questions of a shader factory answered plainly for tests: versions packed with the
// kind in the high half (0xFFFF pixel, 0xFFFE vertex), the major in bits 8-15 and the minor in bits
// 0-7; platform "TEST"; no program directories. Test factories derive from it and override only
// what they observe.
#include "engine/core/renderer/ShaderFactory.h"

#include <cstdint>

class TestShaderFactory : public ShaderFactory
{
public:
    uint32_t GetMinorPixelShaderVersion(uint32_t uiVersion) override { return uiVersion & 0xFF; }
    uint32_t GetMajorPixelShaderVersion(uint32_t uiVersion) override { return (uiVersion >> 8) & 0xFF; }
    uint32_t CreatePixelShaderVersion(uint32_t uiMajor, uint32_t uiMinor) override
    {
        return 0xFFFF0000u | uiMajor << 8 | uiMinor;
    }
    uint32_t GetMinorVertexShaderVersion(uint32_t uiVersion) override { return uiVersion & 0xFF; }
    uint32_t GetMajorVertexShaderVersion(uint32_t uiVersion) override { return (uiVersion >> 8) & 0xFF; }
    uint32_t CreateVertexShaderVersion(uint32_t uiMajor, uint32_t uiMinor) override
    {
        return 0xFFFE0000u | uiMajor << 8 | uiMinor;
    }
    const char* GetPlatformName() override { return "TEST"; }
    const char* GetFirstProgramDirectory() override { return nullptr; }
    const char* GetNextProgramDirectory() override { return nullptr; }
    void AddProgramDirectory(const char*) override {}
    void RemoveProgramDirectory(const char*) override {}
    void RemoveAllProgramDirectories() override {}
};
