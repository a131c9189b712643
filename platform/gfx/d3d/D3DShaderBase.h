#pragma once
// Shader objects of both devices: the code a shader was created from (bounded by the size the
// caller gives, ending at its end token) and its GLSL translation. CreateVertexShader and
// CreatePixelShader of both devices go through BuildShaderCode, so the recording device refuses
// exactly the code the OpenGL device refuses. Reference-counted like the platform's objects.
// Main thread only, as their device.
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <string>
#include <vector>

namespace d3d9
{
struct D3DShaderCode
{
    std::vector<uint32_t> kTokens;
    TranslatedShader kTranslated;
    // Unique per created shader of the process (program caches key on it).
    uint64_t uiSerial = 0;
};

// Reads uiCodeBytes bytes of code (a whole number of tokens) for a vertex or pixel shader of at
// most the version the caps give: the code up to its end token is kept and translated. Code
// carrying an embedded GLSL block (made by the HLSL compiler) is taken as that block says.
// D3D_OK, or D3DERR_INVALIDCALL with the reason in rstrError.
HRESULT BuildShaderCode(const DWORD* pFunction, UINT uiCodeBytes, bool bPixel, DWORD uiMaxVersion, D3DShaderCode& rkCode,
                        std::string& rstrError);

// The reason the last shader creation of this thread failed (empty after a success); the
// platform prints it as debug output, the creators show it with their message.
const std::string& GetLastShaderCreationError();
void SetLastShaderCreationError(std::string strError);

// The comment block that carries a ready GLSL shader (the HLSL compiler's output) and reads it
// back; false for a block that is cut or inconsistent.
std::vector<uint32_t> EncodeGlslBlock(const TranslatedShader& kShader);
bool DecodeGlslBlock(const std::vector<uint32_t>& kWords, TranslatedShader& rkShader);

// Four-character codes of the comment blocks the HLSL compiler embeds.
constexpr uint32_t kShaderGlslFourCC = 0x4C534C47u;  // "GLSL"
constexpr uint32_t kShaderCtabFourCC = 0x42415443u;  // "CTAB"

template <class Interface>
class D3DShaderObject : public Interface
{
public:
    uint32_t AddRef() override { return ++m_uiRefs; }
    uint32_t Release() override
    {
        const uint32_t uiRefs = --m_uiRefs;
        if (uiRefs == 0)
            delete this;
        return uiRefs;
    }
    // The code (as the platform's GetFunction): with null data only the size is told.
    HRESULT GetFunction(void* pvData, UINT* puiSize)
    {
        if (puiSize == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT uiBytes = static_cast<UINT>(m_kCode.kTokens.size() * 4);
        if (pvData == nullptr)
        {
            *puiSize = uiBytes;
            return D3D_OK;
        }
        if (*puiSize < uiBytes)
            return D3DERR_INVALIDCALL;
        __builtin_memcpy(pvData, m_kCode.kTokens.data(), uiBytes);
        *puiSize = uiBytes;
        return D3D_OK;
    }
    const D3DShaderCode& GetCode() const { return m_kCode; }

protected:
    explicit D3DShaderObject(D3DShaderCode kCode) : m_kCode(std::move(kCode)) {}
    ~D3DShaderObject() override = default;

    D3DShaderCode m_kCode;
    uint32_t m_uiRefs = 1;
};

// The shader objects of a device that keeps nothing beyond the code.
class D3DPlainVertexShader final : public D3DShaderObject<IDirect3DVertexShader9>
{
public:
    explicit D3DPlainVertexShader(D3DShaderCode kCode) : D3DShaderObject(std::move(kCode)) {}
};
class D3DPlainPixelShader final : public D3DShaderObject<IDirect3DPixelShader9>
{
public:
    explicit D3DPlainPixelShader(D3DShaderCode kCode) : D3DShaderObject(std::move(kCode)) {}
};
} // namespace d3d9
