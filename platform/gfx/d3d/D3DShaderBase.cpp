// Shader code as the devices take it, and the GLSL block of compiled HLSL.
#include "platform/gfx/d3d/D3DShaderBase.h"

#include <cstring>

namespace d3d9
{
namespace shader_code
{
thread_local std::string tl_strLastShaderError;
// Starts at 1, so the 0 a new D3DShaderCode holds never equals a serial given out here.
uint64_t g_uiNextShaderSerial = 1;

// Bounded reader of the block's words.
class WordReader
{
public:
    explicit WordReader(const std::vector<uint32_t>& kWords) : m_kWords(kWords) {}
    bool Word(uint32_t& ruiValue)
    {
        // A failed read leaves m_bOk false for good, so Ok() still reports it after later calls.
        if (m_uiAt >= m_kWords.size())
            return m_bOk = false;
        ruiValue = m_kWords[m_uiAt++];
        return true;
    }
    bool Text(std::string& rstr)
    {
        uint32_t uiLength = 0;
        if (!Word(uiLength))
            return false;
        // Text is padded to whole words: 5 bytes occupy (5 + 3) / 4 = 2. Widening before the
        // addition keeps a length near the 32-bit maximum from wrapping where size_t is 64 bits.
        const size_t uiWords = (static_cast<size_t>(uiLength) + 3) / 4;
        // m_uiAt never passes the size, so the subtraction cannot wrap, and a cut block is refused
        // before assign would read beyond it.
        if (uiWords > m_kWords.size() - m_uiAt)
            return m_bOk = false;
        rstr.assign(reinterpret_cast<const char*>(m_kWords.data() + m_uiAt), uiLength);
        m_uiAt += uiWords;
        return true;
    }
    bool Ok() const { return m_bOk; }

private:
    const std::vector<uint32_t>& m_kWords;
    size_t m_uiAt = 0;
    bool m_bOk = true;
};

// Writes the byte length, then the bytes zero-padded to a word boundary, which is the form
// WordReader::Text reads: "abcde" becomes the word 5 and two words of text.
void PutText(std::vector<uint32_t>& rkWords, const std::string& str)
{
    rkWords.push_back(static_cast<uint32_t>(str.size()));
    const size_t uiStart = rkWords.size();
    rkWords.resize(uiStart + (str.size() + 3) / 4, 0);
    if (!str.empty())
        std::memcpy(rkWords.data() + uiStart, str.data(), str.size());
}
} // namespace shader_code
using namespace shader_code;

const std::string& GetLastShaderCreationError() { return tl_strLastShaderError; }
void SetLastShaderCreationError(std::string strError) { tl_strLastShaderError = std::move(strError); }

// The order of the fields is the format: DecodeGlslBlock reads them back in the same sequence, so
// a change here needs the same change there and a new layout number.
std::vector<uint32_t> EncodeGlslBlock(const TranslatedShader& kShader)
{
    std::vector<uint32_t> kWords;
    kWords.push_back(1); // block layout
    kWords.push_back(kShader.bPixel ? 1 : 0);
    kWords.push_back(static_cast<uint32_t>(kShader.kInputs.size()));
    for (const TranslatedShader::Input& kInput : kShader.kInputs)
    {
        // Usage sits in bits 0-7, its index in 8-15 and the register from 16 up: usage 5, index 1,
        // register 2 pack to 0x20105.
        kWords.push_back(kInput.ucUsage | (kInput.ucUsageIndex << 8) | (kInput.uiRegister << 16));
        PutText(kWords, kInput.strName);
    }
    kWords.push_back(kShader.uiFloatConstants);
    kWords.push_back(kShader.uiIntConstants);
    kWords.push_back(kShader.uiBoolConstants);
    kWords.push_back(static_cast<uint32_t>(kShader.kSamplerUniforms.size()));
    for (const TranslatedShader::SamplerUniform& kSampler : kShader.kSamplerUniforms)
    {
        kWords.push_back(kSampler.uiUnit);
        PutText(kWords, kSampler.strName);
    }
    kWords.push_back(static_cast<uint32_t>(kShader.kGenericVaryings.size()));
    for (const std::string& str : kShader.kGenericVaryings)
        PutText(kWords, str);
    PutText(kWords, kShader.strSource);
    return kWords;
}

// Fills a local shader and moves it out only after the last read has succeeded, so a refused block
// leaves rkShader as it was. Words after the source are ignored.
bool DecodeGlslBlock(const std::vector<uint32_t>& kWords, TranslatedShader& rkShader)
{
    WordReader kReader(kWords);
    TranslatedShader kShader;
    uint32_t uiLayout = 0, uiPixel = 0, uiCount = 0;
    if (!kReader.Word(uiLayout) || uiLayout != 1 || !kReader.Word(uiPixel) || !kReader.Word(uiCount) || uiCount > 16)
        return false;
    kShader.bPixel = uiPixel != 0;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        uint32_t uiWord = 0;
        TranslatedShader::Input kInput;
        if (!kReader.Word(uiWord) || !kReader.Text(kInput.strName))
            return false;
        kInput.ucUsage = static_cast<uint8_t>(uiWord & 0xFF);
        kInput.ucUsageIndex = static_cast<uint8_t>((uiWord >> 8) & 0xFF);
        kInput.uiRegister = uiWord >> 16;
        kShader.kInputs.push_back(kInput);
    }
    if (!kReader.Word(kShader.uiFloatConstants) || !kReader.Word(kShader.uiIntConstants) ||
        !kReader.Word(kShader.uiBoolConstants) || !kReader.Word(uiCount))
        return false;
    // The block arrives inside the caller's code, so its counts are held to the limits of the
    // shader's own kind before the shader is accepted.
    const uint32_t uiFloatLimit = kShader.bPixel ? kShaderPixelFloatConstants : kShaderVertexFloatConstants;
    if (kShader.uiFloatConstants > uiFloatLimit || kShader.uiIntConstants > kShaderIntConstants ||
        kShader.uiBoolConstants > kShaderBoolConstants || uiCount > kShaderSamplers)
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        TranslatedShader::SamplerUniform kSampler;
        if (!kReader.Word(kSampler.uiUnit) || kSampler.uiUnit >= kShaderSamplers || !kReader.Text(kSampler.strName))
            return false;
        // The mask is not stored in the block; units 0 and 2 rebuild it as 5.
        kShader.uiSamplerMask |= 1u << kSampler.uiUnit;
        kShader.kSamplerUniforms.push_back(kSampler);
    }
    if (!kReader.Word(uiCount) || uiCount > 32)
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::string str;
        if (!kReader.Text(str))
            return false;
        kShader.kGenericVaryings.push_back(str);
    }
    if (!kReader.Text(kShader.strSource) || kShader.strSource.empty())
        return false;
    rkShader = std::move(kShader);
    return kReader.Ok();
}

// Each check prepares the next: size first, then the end token, then kind and version, and only
// then the GLSL. The result is built in a local, so rkCode changes only on success.
HRESULT BuildShaderCode(const DWORD* pFunction, UINT uiCodeBytes, bool bPixel, DWORD uiMaxVersion, D3DShaderCode& rkCode,
                        std::string& rstrError)
{
    rstrError.clear();
    if (pFunction == nullptr || uiCodeBytes < 8 || uiCodeBytes % 4 != 0)
    {
        rstrError = "Invalid shader code size";
        return D3DERR_INVALIDCALL;
    }
    const size_t uiWords = uiCodeBytes / 4;
    const size_t uiLength = ShaderTokenLength(pFunction, uiWords);
    if (uiLength == 0)
    {
        rstrError = "Shader code without an end token within its size";
        return D3DERR_INVALIDCALL;
    }
    const uint32_t uiVersion = pFunction[0];
    if ((uiVersion >> 16) != (bPixel ? 0xFFFFu : 0xFFFEu))
    {
        rstrError = bPixel ? "Not pixel shader code" : "Not vertex shader code";
        return D3DERR_INVALIDCALL;
    }
    // The low half holds the major version in bits 8-15 and the minor in 0-7, so plain numbers
    // compare correctly: 2.1 (0x0201) is below 3.0 (0x0300).
    if ((uiVersion & 0xFFFF) > (uiMaxVersion & 0xFFFF))
    {
        rstrError = "Shader version above the device's";
        return D3DERR_INVALIDCALL;
    }
    D3DShaderCode kCode;
    kCode.kTokens.assign(pFunction, pFunction + uiLength);
    // An embedded block takes the place of translating the tokens; a broken one is refused rather
    // than falling back to TranslateShader.
    const std::vector<uint32_t> kGlsl = FindShaderComment(kCode.kTokens.data(), uiLength, kShaderGlslFourCC);
    if (!kGlsl.empty())
    {
        if (!DecodeGlslBlock(kGlsl, kCode.kTranslated) || kCode.kTranslated.bPixel != bPixel)
        {
            rstrError = "Invalid GLSL block in the shader code";
            return D3DERR_INVALIDCALL;
        }
        // The block carries no version, so it is taken from the version token.
        kCode.kTranslated.uiMajor = (uiVersion >> 8) & 0xFF;
        kCode.kTranslated.uiMinor = uiVersion & 0xFF;
    }
    else if (!TranslateShader(kCode.kTokens.data(), uiLength, kCode.kTranslated, rstrError))
    {
        return D3DERR_INVALIDCALL;
    }
    kCode.uiSerial = g_uiNextShaderSerial++;
    rkCode = std::move(kCode);
    return D3D_OK;
}
} // namespace d3d9
