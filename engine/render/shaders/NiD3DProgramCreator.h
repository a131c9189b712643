#pragma once
// Program creators: they turn a program file or a program in memory into a shader program with
// its device shader, on the renderer the program module is bound to. The assembly creator
// ("vsh", "psh") assembles, the object creator ("vso", "pso") takes compiled code as it is, the
// HLSL creator ("hlsl") compiles with an entry point and target and keeps the constant table.
// Every message goes to ShaderFactory::ReportError (code 1, not recoverable). One instance of
// each lives from the renderer library's start-up to its shut-down. A created program comes back
// without a reference (its holder takes one). Main thread only.
#include <cstdint>

class NiD3DPixelShader;
class NiD3DShaderDeclaration;
class NiD3DShaderProgram;
class NiD3DVertexShader;

class NiD3DProgramCreator
{
public:
    virtual ~NiD3DProgramCreator() = default;
    // Given to the HLSL compiler as they are, to the assembler reduced to the two low bits.
    uint32_t GetCompileFlags() const { return m_uiCompileFlags; }
    void SetCompileFlags(uint32_t uiFlags) { m_uiCompileFlags = uiFlags; }

    virtual NiD3DVertexShader* CreateVertexShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                          const char* pcEntryPoint, const char* pcShaderTarget,
                                                          NiD3DShaderDeclaration* pkDeclaration,
                                                          uint32_t uiCreationFlags, bool bSoftwareVertexProcessing) = 0;
    virtual NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                            const char* pcProgramName, const char* pcEntryPoint,
                                                            const char* pcShaderTarget,
                                                            NiD3DShaderDeclaration* pkDeclaration,
                                                            uint32_t uiCreationFlags, bool bSoftwareVertexProcessing) = 0;
    virtual NiD3DPixelShader* CreatePixelShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                        const char* pcEntryPoint, const char* pcShaderTarget) = 0;
    virtual NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* pvBuffer, uint32_t uiSize,
                                                          const char* pcProgramName, const char* pcEntryPoint,
                                                          const char* pcShaderTarget) = 0;
    // Rebuild the device shader from the program's stored code; false without code or when the
    // device refuses it.
    virtual bool RecreateVertexShader(NiD3DVertexShader* pkProgram) = 0;
    virtual bool RecreatePixelShader(NiD3DPixelShader* pkProgram) = 0;

protected:
    uint32_t m_uiCompileFlags = 0;
};

class NiD3DAsmProgramCreator : public NiD3DProgramCreator
{
public:
    NiD3DVertexShader* CreateVertexShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                  const char* pcEntryPoint, const char* pcShaderTarget,
                                                  NiD3DShaderDeclaration* pkDeclaration, uint32_t uiCreationFlags,
                                                  bool bSoftwareVertexProcessing) override;
    NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* pvBuffer, uint32_t uiSize, const char* pcProgramName,
                                                    const char* pcEntryPoint, const char* pcShaderTarget,
                                                    NiD3DShaderDeclaration* pkDeclaration, uint32_t uiCreationFlags,
                                                    bool bSoftwareVertexProcessing) override;
    NiD3DPixelShader* CreatePixelShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                const char* pcEntryPoint, const char* pcShaderTarget) override;
    NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* pvBuffer, uint32_t uiSize, const char* pcProgramName,
                                                  const char* pcEntryPoint, const char* pcShaderTarget) override;
    bool RecreateVertexShader(NiD3DVertexShader* pkProgram) override;
    bool RecreatePixelShader(NiD3DPixelShader* pkProgram) override;

    // The code of a file or buffer (new[] bytes for the caller); false after reporting why.
    virtual bool LoadShaderCodeFromFile(const char* pcFileName, uint8_t*& rpucCode, uint32_t& ruiCodeSize);
    virtual bool LoadShaderCodeFromBuffer(const void* pvBuffer, uint32_t uiSize, uint8_t*& rpucCode,
                                          uint32_t& ruiCodeSize);

private:
    NiD3DVertexShader* FinishVertex(NiD3DVertexShader* pkProgram, const char* pcFileName, const char* pcProgramName,
                                    uint8_t* pucCode, uint32_t uiCodeSize, NiD3DShaderDeclaration* pkDeclaration,
                                    uint32_t uiCreationFlags, bool bSoftwareVertexProcessing);
    NiD3DPixelShader* FinishPixel(NiD3DPixelShader* pkProgram, const char* pcFileName, const char* pcProgramName,
                                  uint8_t* pucCode, uint32_t uiCodeSize);
};

class NiD3DObjProgramCreator final : public NiD3DAsmProgramCreator
{
public:
    // The file's bytes in a buffer four zero bytes longer (files over 16 MB are refused).
    bool LoadShaderCodeFromFile(const char* pcFileName, uint8_t*& rpucCode, uint32_t& ruiCodeSize) override;
    bool LoadShaderCodeFromBuffer(const void* pvBuffer, uint32_t uiSize, uint8_t*& rpucCode,
                                  uint32_t& ruiCodeSize) override;
};

class NiD3DHLSLProgramCreator final : public NiD3DProgramCreator
{
public:
    NiD3DVertexShader* CreateVertexShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                  const char* pcEntryPoint, const char* pcShaderTarget,
                                                  NiD3DShaderDeclaration* pkDeclaration, uint32_t uiCreationFlags,
                                                  bool bSoftwareVertexProcessing) override;
    NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* pvBuffer, uint32_t uiSize, const char* pcProgramName,
                                                    const char* pcEntryPoint, const char* pcShaderTarget,
                                                    NiD3DShaderDeclaration* pkDeclaration, uint32_t uiCreationFlags,
                                                    bool bSoftwareVertexProcessing) override;
    NiD3DPixelShader* CreatePixelShaderFromFile(const char* pcFileName, const char* pcProgramName,
                                                const char* pcEntryPoint, const char* pcShaderTarget) override;
    NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* pvBuffer, uint32_t uiSize, const char* pcProgramName,
                                                  const char* pcEntryPoint, const char* pcShaderTarget) override;
    bool RecreateVertexShader(NiD3DVertexShader* pkProgram) override;
    bool RecreatePixelShader(NiD3DPixelShader* pkProgram) override;

private:
    NiD3DShaderProgram* Create(bool bPixel, const char* pcFileName, const void* pvBuffer, uint32_t uiSize,
                               const char* pcProgramName, const char* pcEntryPoint, const char* pcShaderTarget,
                               uint32_t uiCreationFlags, bool bSoftwareVertexProcessing);
};
