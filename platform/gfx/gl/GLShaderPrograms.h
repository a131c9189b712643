#pragma once
// Shader objects of the OpenGL device and the programs linked from them. A created shader
// compiles its GLSL at once (a compile failure fails the creation); a vertex and pixel shader
// pair (either may be absent, the fixed-function stage standing in) is linked on its first draw
// and kept until one of the two is released. A program remembers which constant registers it
// has received (by the device's change clock), so a draw uploads only registers changed since.
// Main thread only; GL objects are deleted with their context current.
#include "platform/gfx/d3d/D3DShaderBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace d3d9
{
class GLContext;
class GLProgramCache;

// One compiled GLSL shader object (vertex or fragment) of a created shader.
class GLShaderStage
{
public:
    GLShaderStage(std::shared_ptr<GLProgramCache> spCache, const D3DShaderCode& kCode);
    ~GLShaderStage();
    GLShaderStage(const GLShaderStage&) = delete;
    GLShaderStage& operator=(const GLShaderStage&) = delete;
    // Compiles the code's GLSL; false with the compiler's log.
    bool Compile(std::string& rstrLog);
    uint32_t GetGLName() const { return m_uiName; }
    const D3DShaderCode& GetCode() const { return m_rkCode; }

private:
    std::shared_ptr<GLProgramCache> m_spCache;
    const D3DShaderCode& m_rkCode;
    uint32_t m_uiName = 0;
};

class GLVertexShader final : public D3DShaderObject<IDirect3DVertexShader9>
{
public:
    GLVertexShader(std::shared_ptr<GLProgramCache> spCache, D3DShaderCode kCode)
        : D3DShaderObject(std::move(kCode)), m_kStage(std::move(spCache), m_kCode)
    {
    }
    GLShaderStage& GetStage() { return m_kStage; }

private:
    GLShaderStage m_kStage;
};

class GLPixelShader final : public D3DShaderObject<IDirect3DPixelShader9>
{
public:
    GLPixelShader(std::shared_ptr<GLProgramCache> spCache, D3DShaderCode kCode)
        : D3DShaderObject(std::move(kCode)), m_kStage(std::move(spCache), m_kCode)
    {
    }
    GLShaderStage& GetStage() { return m_kStage; }

private:
    GLShaderStage m_kStage;
};

// A linked program and what a draw needs of it.
struct GLLinkedProgram
{
    uint32_t uiName = 0;
    const TranslatedShader* pkVertex = nullptr;
    const TranslatedShader* pkPixel = nullptr;
    // Locations of each element of the constant arrays (-1: not used by the program).
    std::vector<int32_t> kVertexFloat;
    std::vector<int32_t> kPixelFloat;
    // Registers the shaders define themselves (not taken from the device).
    std::vector<bool> kVertexDefined;
    std::vector<bool> kPixelDefined;
    int32_t iVertexInt = -1, iVertexBool = -1, iPixelInt = -1, iPixelBool = -1;
    int32_t iVertexFix = -1, iPixelFix = -1;
    // Attribute location of each vertex input (aligned with the vertex shader's inputs).
    std::vector<int32_t> kAttributes;
    // The change clock up to which registers were uploaded.
    uint64_t uiVertexSeen = 0, uiPixelSeen = 0, uiVertexIntBoolSeen = 0, uiPixelIntBoolSeen = 0;
    float afVertexFix[4] = {};
    float afPixelFix[4] = {};
    bool bFixValid = false;
};

class GLProgramCache
{
public:
    explicit GLProgramCache(std::shared_ptr<GLContext> spContext) : m_spContext(std::move(spContext)) {}
    ~GLProgramCache();
    GLProgramCache(const GLProgramCache&) = delete;
    GLProgramCache& operator=(const GLProgramCache&) = delete;

    // The program of the pair, linked on first use; null when it does not link (the log is kept
    // in GetLastLinkLog).
    GLLinkedProgram* Get(GLVertexShader* pkVertex, GLPixelShader* pkPixel);
    // Deletes the programs that use the shader of this serial.
    void Forget(uint64_t uiSerial);
    const std::shared_ptr<GLContext>& GetContext() const { return m_spContext; }
    const std::string& GetLastLinkLog() const { return m_strLinkLog; }
    size_t GetProgramCount() const { return m_kPrograms.size(); }

private:
    std::shared_ptr<GLContext> m_spContext;
    std::map<std::pair<uint64_t, uint64_t>, GLLinkedProgram> m_kPrograms;
    std::string m_strLinkLog;
};
} // namespace d3d9
