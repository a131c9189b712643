#pragma once
// NiD3DShaderProgram and its family: one compiled vertex or pixel shader with its code, name,
// file and creator. Assembled and object programs write a constant entry to the registers the
// entry names; HLSL programs look the constant up by name in their constant table. Register
// writes go to the render-state object's shadow registers, never with save. Destroying a program
// unregisters it from the program factory and releases its device shader through the renderer.
// Reference counted; main thread only.
#include "engine/core/object/NiRefObject.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>

class DX9RenderState;
class NiD3DProgramCreator;
class NiD3DShaderDeclaration;
class NiDX9Renderer;
class ShaderConstantEntry;
namespace d3d9
{
class ID3DXConstantTable;
}

class NiD3DShaderProgram : public NiRefObject
{
public:
    // Fields cleared, bound to the renderer of the program module.
    NiD3DShaderProgram();
    // Frees name, file name and code; lets go of the device.
    ~NiD3DShaderProgram() override;

    const char* GetName() const { return m_pcName; }
    // Null or empty frees the name; a longer held buffer is reused, else a new one is made.
    void SetName(const char* pcName);
    const char* GetFileName() const { return m_pcFileName; }
    void SetFileName(const char* pcFileName);
    uint32_t GetCodeSize() const { return m_uiCodeSize; }
    const void* GetCode() const { return m_pvCode; }
    // The program owns the code (allocated with new[] of bytes) from then on.
    void SetCode(uint32_t uiSize, void* pvCode);
    NiD3DProgramCreator* GetCreator() const { return m_pkCreator; }
    void SetCreator(NiD3DProgramCreator* pkCreator) { m_pkCreator = pkCreator; }

    // Keeps the renderer, a counted reference to its device and its render-state object; null
    // forgets them.
    void SetRenderer(NiDX9Renderer* pkRenderer);
    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }

    // Constant writes; false in the base.
    virtual bool SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount);
    virtual bool SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                              uint32_t uiElements, uint32_t uiRowsPerElement, const uint16_t* pusIndices);
    virtual bool SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount);
    virtual bool SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues,
                                             uint32_t uiElements, uint32_t uiRowsPerElement, const uint16_t* pusIndices);

protected:
    // Writes registers of the value type's set (bool B, unsigned integer I, others F).
    bool WriteRegisters(bool bPixel, uint32_t uiValueType, uint32_t uiFirst, const void* pvSource, uint32_t uiCount);

    char* m_pcName = nullptr;
    char* m_pcFileName = nullptr;
    uint32_t m_uiCodeSize = 0;
    uint8_t* m_pvCode = nullptr;
    NiD3DProgramCreator* m_pkCreator = nullptr;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    NiDX9Renderer* m_pkRenderer = nullptr;
    DX9RenderState* m_pkRenderState = nullptr;
};

class NiD3DPixelShader : public NiD3DShaderProgram
{
public:
    // Unregisters from the factory; releases the shader through the renderer.
    ~NiD3DPixelShader() override;
    bool SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount) override;
    bool SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                     uint32_t uiRowsPerElement, const uint16_t* pusIndices) override;
    d3d9::IDirect3DPixelShader9* GetPixelShader() const { return m_pkShader; }
    // Stores the shader; the program holds the one reference it was given.
    void SetPixelShader(d3d9::IDirect3DPixelShader9* pkShader) { m_pkShader = pkShader; }
    // Releases the device shader (the code stays); false when none was held.
    virtual bool DestroyRendererData();
    // Has the creator rebuild the device shader from the code.
    virtual bool RecreateRendererData();

protected:
    d3d9::IDirect3DPixelShader9* m_pkShader = nullptr;
};

class NiD3DVertexShader : public NiD3DShaderProgram
{
public:
    ~NiD3DVertexShader() override;
    bool SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount) override;
    bool SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                      uint32_t uiRowsPerElement, const uint16_t* pusIndices) override;
    uint32_t GetCreationFlags() const { return m_uiCreationFlags; }
    void SetCreationFlags(uint32_t uiFlags) { m_uiCreationFlags = uiFlags; }
    d3d9::IDirect3DVertexShader9* GetVertexShader() const { return m_pkShader; }
    void SetVertexShader(d3d9::IDirect3DVertexShader9* pkShader) { m_pkShader = pkShader; }
    NiD3DShaderDeclaration* GetDeclaration() const { return m_pkDeclaration; }
    void SetDeclaration(NiD3DShaderDeclaration* pkDeclaration) { m_pkDeclaration = pkDeclaration; }
    bool GetSoftwareVertexProcessing() const { return m_bSoftwareVertexProcessing; }
    void SetSoftwareVertexProcessing(bool bSoftware) { m_bSoftwareVertexProcessing = bSoftware; }
    virtual bool DestroyRendererData();
    virtual bool RecreateRendererData();

protected:
    bool m_bSoftwareVertexProcessing = false;
    uint32_t m_uiCreationFlags = 0;
    d3d9::IDirect3DVertexShader9* m_pkShader = nullptr;
    NiD3DShaderDeclaration* m_pkDeclaration = nullptr;
};

// What the two HLSL classes add: entry point, target and the constant table.
class NiD3DHLSLProgramParts
{
public:
    const char* GetEntryPoint() const { return m_pcEntryPoint; }
    // Nothing when the pointer is the one held; else a non-empty text is copied (null or empty
    // leaves none).
    void SetEntryPoint(const char* pcEntryPoint);
    const char* GetShaderTarget() const { return m_pcShaderTarget; }
    void SetShaderTarget(const char* pcTarget);
    d3d9::ID3DXConstantTable* GetConstantTable() const { return m_pkTable; }
    // Nothing when unchanged; else the held table is released and the new one referenced.
    void SetConstantTable(d3d9::ID3DXConstantTable* pkTable);

protected:
    ~NiD3DHLSLProgramParts();
    // The HLSL single-constant and array writes (the constant table's registers).
    bool WriteNamed(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry, const void* pvValue,
                    d3d9::IDirect3DDevice9* pkDevice, DX9RenderState* pkState);
    bool WriteNamedArray(NiD3DShaderProgram& kProgram, bool bPixel, const ShaderConstantEntry* pkEntry,
                         const void* pvValues, uint32_t uiElements, uint32_t uiRows, const uint16_t* pusIndices,
                         d3d9::IDirect3DDevice9* pkDevice, DX9RenderState* pkState);

    char* m_pcEntryPoint = nullptr;
    char* m_pcShaderTarget = nullptr;
    d3d9::ID3DXConstantTable* m_pkTable = nullptr;
};

class NiD3DHLSLPixelShader final : public NiD3DPixelShader, public NiD3DHLSLProgramParts
{
public:
    bool SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount) override;
    bool SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                     uint32_t uiRowsPerElement, const uint16_t* pusIndices) override;
    // Releases the constant table first.
    bool DestroyRendererData() override;
    bool RecreateRendererData() override;
};

class NiD3DHLSLVertexShader final : public NiD3DVertexShader, public NiD3DHLSLProgramParts
{
public:
    bool SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiRegisterCount) override;
    bool SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                      uint32_t uiRowsPerElement, const uint16_t* pusIndices) override;
    bool DestroyRendererData() override;
    bool RecreateRendererData() override;
};
