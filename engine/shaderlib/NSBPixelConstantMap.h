#pragma once
// NSBPixelConstantMap: the renderer constant map a binary shader makes for a pixel program. It
// evaluates the entries as NiD3DShaderConstantMap does but writes through the programs' pixel
// operations, knows its own twelve defined constants (the Taylor rows, time and material values)
// and loads operator operands by their kind. Main thread only; the staging blocks are shared.
#include "engine/render/shaders/NiD3DShaderConstantMap.h"

class NSBPixelConstantMap : public NiD3DShaderConstantMap
{
public:
    explicit NSBPixelConstantMap(NiDX9Renderer* pkRenderer) : NiD3DShaderConstantMap(pkRenderer) {}

    // The id of a defined-constant name (exact, any case), 0 when unknown.
    static uint32_t GetPredefinedId(const char* pcName);
    // The id of a name with a trailing "_<digit>" removed (operand typing).
    static uint32_t GetPredefinedIdWithoutSuffix(const char* pcName);
    // The two fixed Taylor rows.
    static const float* GetTaylorSin();
    static const float* GetTaylorCos();

protected:
    uint32_t SetupPredefinedEntry(ShaderConstantEntry* pkEntry) override;
    uint32_t SetPredefinedConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetConstantConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t SetAttributeConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext) override;
    uint32_t ComputePredefinedValue(const ShaderConstantEntry* pkEntry, const NiD3DDrawCall& kCall, float afValue[16],
                                    uint32_t& ruiType, bool& rbHasValue) const override;
    uint32_t LoadOperatorOperand(uint32_t uiSlot, const ShaderConstantEntry* pkOperand, const NiD3DDrawCall& kCall,
                                 float afValue[16], uint32_t& ruiType, bool& rbRawLayout) const override;
    uint32_t SendValue(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry, const float afValue[16],
                       uint32_t uiRegisterCount) override;
    uint32_t SendArray(ShaderConstantContext& kContext, const ShaderConstantEntry* pkEntry, const void* pvValues,
                       uint32_t uiElements, uint32_t uiRows, const uint16_t* pusIndices) override;
};
