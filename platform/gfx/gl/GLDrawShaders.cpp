// Drawing of the OpenGL device with shaders bound: the program of the bound pair, the vertex
// shader's inputs fed from the streams by usage and usage index (vertex declaration, or the FVF
// code's elements), the constant registers changed since the program last drew, the pixel
// shader's samplers with their sampler states. A missing vertex shader leaves the
// fixed-function vertex stage (GLDraw.cpp) feeding the pixel shader; a missing pixel shader
// leaves the fixed-function texture stages colouring what the vertex shader outputs.
#include "platform/gfx/d3d/D3DBufferBase.h"
#include "platform/gfx/gl/GLBuffers.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDevice.h"
#include "platform/gfx/gl/GLFormat.h"
#include "platform/gfx/gl/GLResources.h"
#include "platform/gfx/gl/GLShaderPrograms.h"

// BindShaderDraw prepares a draw: it gets the linked program for the bound pair, sets up vertex
// data either as generic attributes through BindShaderInputs or as client arrays through
// BindDrawStream, makes the program current, uploads its uniforms, then sets samplers or texture
// stages. m_bShaderPath and m_uiEnabledAttributes record what these draws leave set in GL, and
// LeaveShaderPath uses them to undo it. Each linked program keeps its own marks of the constants
// it last received, since GL stores uniform values per program. The GL calls need the device's
// context current. The define must precede the GL headers, which declare extension prototypes only
// under it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace gl_shader_draw
{
// The size, type and normalized arguments of glVertexAttribPointer for one vertex element.
struct AttributeFormat
{
    GLint iSize = 0;
    GLenum eType = GL_FLOAT;
    GLboolean bNormalized = GL_FALSE;
    // Bytes one element takes in the vertex; BindShaderInputs needs it to tell whether the element
    // ends within the stride.
    uint32_t uiBytes = 0;
};

// GL's reading of a declaration type; false for the types it has no match for.
bool FormatOf(uint8_t ucType, AttributeFormat& rkFormat)
{
    switch (ucType)
    {
    // The type code is the float count less one: type 2 gives 3 floats and 12 bytes.
    case 0: case 1: case 2: case 3:
        rkFormat = {ucType + 1, GL_FLOAT, GL_FALSE, 4u * (ucType + 1u)};
        return true;
    // GL_BGRA in place of a component count makes GL swap blue and red on reading. GL accepts it
    // for unsigned bytes only when they are normalized, so the three values belong together.
    case 4: rkFormat = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true; // D3DCOLOR
    case 5: rkFormat = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;      // UBYTE4
    case 6: rkFormat = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case 7: rkFormat = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case 8: rkFormat = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case 9: rkFormat = {2, GL_SHORT, GL_TRUE, 4}; return true;
    case 10: rkFormat = {4, GL_SHORT, GL_TRUE, 8}; return true;
    case 11: rkFormat = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case 12: rkFormat = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
    case 15: rkFormat = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case 16: rkFormat = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    }
    return false;
}

// The elements an FVF code describes, all in stream 0.
void ElementsOfFvf(DWORD uiFVF, std::vector<D3DVERTEXELEMENT9>& rkElements)
{
    // The caller hands in the same vector draw after draw, so elements of an earlier code must go
    // first.
    rkElements.clear();
    uint16_t uiOffset = 0;
    // Offsets come from a running sum, so the order of the Add calls below is the memory layout of
    // the vertex. Position, normal and diffuse land at 0, 12 and 24, and the next element would
    // start at 28.
    const auto Add = [&](uint8_t ucType, uint8_t ucUsage, uint8_t ucIndex, uint16_t uiBytes) {
        rkElements.push_back(D3DVERTEXELEMENT9{0, uiOffset, ucType, 0, ucUsage, ucIndex});
        uiOffset = static_cast<uint16_t>(uiOffset + uiBytes);
    };
    const DWORD uiPosition = uiFVF & D3DFVF_POSITION_MASK;
    if (uiPosition == D3DFVF_XYZRHW)
        Add(3, 9, 0, 16); // POSITIONT
    else if (uiPosition != 0)
        Add(2, 0, 0, 12);
    if (uiPosition >= D3DFVF_XYZB1 && uiPosition <= D3DFVF_XYZB5)
    {
        // The position codes with weights step by two: 6 is one weight, 14 is five. An element
        // type holds at most four floats, so five weights are declared as four while the offset
        // still moves on by 20 bytes.
        const uint32_t uiWeights = (uiPosition - 4) / 2;
        Add(static_cast<uint8_t>(std::min<uint32_t>(uiWeights, 4) - 1), 1, 0, static_cast<uint16_t>(4 * uiWeights));
    }
    if (uiFVF & D3DFVF_NORMAL)
        Add(2, 3, 0, 12);
    if (uiFVF & D3DFVF_PSIZE)
        Add(0, 4, 0, 4);
    if (uiFVF & D3DFVF_DIFFUSE)
        Add(4, 10, 0, 4);
    if (uiFVF & D3DFVF_SPECULAR)
        Add(4, 10, 1, 4);
    const uint32_t uiSets = std::min<uint32_t>((uiFVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (uint32_t i = 0; i < uiSets; ++i)
    {
        // Each set has two bits from bit 16 up, and their values do not run in order of size: 0
        // means two floats, 1 three, 2 four and 3 one. The table turns them into type codes, so
        // bits of 0 give type 1 and 8 bytes. The limit of 8 sets keeps the shift at 30 or below.
        static constexpr uint8_t kaucTypes[4] = {1, 2, 3, 0};
        const uint8_t ucType = kaucTypes[(uiFVF >> (16 + 2 * i)) & 3];
        Add(ucType, 5, static_cast<uint8_t>(i), static_cast<uint16_t>(4 * (ucType + 1)));
    }
}

// Wrap, and any value without a case here, ends as GL_REPEAT.
GLenum AddressOfState(DWORD uiAddress)
{
    switch (uiAddress)
    {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}
} // namespace gl_shader_draw
using namespace gl_shader_draw;

// Compiles at creation, so GLSL errors surface here and not at the first draw. On failure the log
// goes to the creation error, the new object is released and the caller gets null; on success the
// caller receives the object's reference.
IDirect3DVertexShader9* GLDevice::MakeVertexShader(D3DShaderCode kCode)
{
    auto* pkShader = new GLVertexShader(m_spPrograms, std::move(kCode));
    std::string strLog;
    if (!pkShader->GetStage().Compile(strLog))
    {
        SetLastShaderCreationError("GLSL compile failed: " + strLog);
        pkShader->Release();
        return nullptr;
    }
    return pkShader;
}

// Follows the same path as MakeVertexShader, with the same null result and released object on a
// failed compile.
IDirect3DPixelShader9* GLDevice::MakePixelShader(D3DShaderCode kCode)
{
    auto* pkShader = new GLPixelShader(m_spPrograms, std::move(kCode));
    std::string strLog;
    if (!pkShader->GetStage().Compile(strLog))
    {
        SetLastShaderCreationError("GLSL compile failed: " + strLog);
        pkShader->Release();
        return nullptr;
    }
    return pkShader;
}

// Returns GL to what fixed-function drawing starts from, and does nothing when no shader draw has
// happened since the last call. Only the vertex client array is turned on again; normal, colour
// and texture coordinate arrays are left as they are.
void GLDevice::LeaveShaderPath()
{
    if (!m_bShaderPath)
        return;
    ForgetDrawStates();
    glUseProgram(0);
    // The mask has one bit per attribute, so only arrays that BindShaderInputs enabled are
    // touched: a mask of 5 disables attributes 0 and 2.
    for (GLuint i = 0; i < 16; ++i)
        if (m_uiEnabledAttributes & (1u << i))
            glDisableVertexAttribArray(i);
    m_uiEnabledAttributes = 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    // The fixed-function path binds its samplers and textures again from the stage states.
    for (GLuint i = 0; i < kShaderSamplers; ++i)
        glBindSampler(i, 0);
    m_bShaderPath = false;
}

// Returns false when the draw cannot be set up: a shader of a foreign class, no linked program, or
// vertex data that cannot be bound. ruiShift stays 0 with a vertex shader; only BindDrawStream may
// change it.
bool GLDevice::BindShaderDraw(const DrawnVertices& kDrawn, uint32_t& ruiShift)
{
    ruiShift = 0;
    // The shader path sets arrays, units and samplers of its own.
    ForgetDrawStates();
    GLVertexShader* pkVertex = m_pkVertexShader ? dynamic_cast<GLVertexShader*>(m_pkVertexShader) : nullptr;
    GLPixelShader* pkPixel = m_pkPixelShader ? dynamic_cast<GLPixelShader*>(m_pkPixelShader) : nullptr;
    if ((m_pkVertexShader && !pkVertex) || (m_pkPixelShader && !pkPixel))
        return false; // another device's shader
    GLLinkedProgram* pkProgram = m_spPrograms->Get(pkVertex, pkPixel);
    if (pkProgram == nullptr)
        return false;
    const StreamBinding& kStream0 = m_akStreams[0];
    bool bPretransformed = false;
    if (pkVertex)
    {
        // The fixed-function client arrays give way to the shader's inputs.
        if (!m_bShaderPath)
        {
            glDisableClientState(GL_VERTEX_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
            for (GLuint i = 0; i < kMaxFixedStages; ++i)
            {
                glClientActiveTexture(GL_TEXTURE0 + i);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            glClientActiveTexture(GL_TEXTURE0);
        }
        if (!BindShaderInputs(*pkProgram))
            return false;
    }
    else
    {
        // Without a vertex shader the positions come from the client arrays, so generic attributes
        // left by an earlier draw must be off before BindDrawStream sets those arrays up.
        if (m_bShaderPath)
            LeaveShaderPath();
        if (kStream0.pkBuffer == nullptr || !BindDrawStream(kDrawn, ruiShift))
            return false;
        // A declaration takes precedence over the FVF code, so the code's XYZRHW position counts
        // only when no declaration is set.
        bPretransformed = (m_pkDeclaration == nullptr) && ((m_uiFVF & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW);
    }
    m_bShaderPath = true;
    // glUniform calls write to the program in use, so this must come before UploadConstants.
    glUseProgram(pkProgram->uiName);
    UploadConstants(*pkProgram);
    if (pkPixel)
    {
        BindShaderSamplers(pkPixel->GetCode().kTranslated);
        ApplyRasterStates(bPretransformed);
    }
    else
    {
        // The fixed-function texture stages colour the vertex shader's output.
        VertexLayout kNone;
        // The empty layout tells the stages that no fixed-function vertex elements are bound.
        ApplyTextureStages(kNone, 0, 0, true, true);
        ApplyRasterStates(false);
    }
    return true;
}

// Matches each shader input to a vertex element by usage and index, points the attribute at its
// stream, and finally brings the enabled arrays in line. Returns false when the declaration is of
// another class or attribute 0 gets no array.
bool GLDevice::BindShaderInputs(GLLinkedProgram& rkProgram)
{
    const TranslatedShader& kShader = *rkProgram.pkVertex;
    const std::vector<D3DVERTEXELEMENT9>* pkElements = nullptr;
    if (m_pkDeclaration)
    {
        const auto* pkDeclaration = dynamic_cast<const D3DVertexDeclarationBase*>(m_pkDeclaration);
        if (pkDeclaration == nullptr)
            return false;
        pkElements = &pkDeclaration->GetElements();
    }
    else
    {
        ElementsOfFvf(m_uiFVF, m_kFvfElements);
        pkElements = &m_kFvfElements;
    }
    uint32_t uiWanted = 0;
    for (size_t i = 0; i < kShader.kInputs.size(); ++i)
    {
        // kAttributes runs parallel to kInputs. A negative location means the linked program has
        // no such attribute, and 16 is the bound because the enable mask and its loops cover 16
        // attributes.
        const int32_t iLocation = rkProgram.kAttributes[i];
        if (iLocation < 0 || iLocation >= 16)
            continue;
        const TranslatedShader::Input& kInput = kShader.kInputs[i];
        const D3DVERTEXELEMENT9* pkElement = nullptr;
        // The first matching element wins if the elements repeat a usage and index.
        for (const D3DVERTEXELEMENT9& kElement : *pkElements)
            if (kElement.Usage == kInput.ucUsage && kElement.UsageIndex == kInput.ucUsageIndex)
            {
                pkElement = &kElement;
                break;
            }
        AttributeFormat kFormat;
        const StreamBinding* pkStream = pkElement && pkElement->Stream < kMaxStreams ? &m_akStreams[pkElement->Stream]
                                                                                      : nullptr;
        auto* pkBuffer = pkStream ? static_cast<GLVertexBuffer*>(pkStream->pkBuffer) : nullptr;
        // An element must lie wholly inside the stride. With a stride of 24, three floats at
        // offset 12 end at 24 and pass; four floats end at 28 and fall back to the constant value.
        // A stride of 0 always falls back. The null tests stand first because the later ones
        // dereference the pointers.
        if (pkElement == nullptr || !FormatOf(pkElement->Type, kFormat) || pkBuffer == nullptr || !pkBuffer->IsValid() ||
            pkElement->Offset + kFormat.uiBytes > pkStream->uiStride)
        {
            // An input the vertex data does not carry reads (0, 0, 0, 1).
            glVertexAttrib4f(static_cast<GLuint>(iLocation), 0.0f, 0.0f, 0.0f, 1.0f);
            continue;
        }
        // glVertexAttribPointer records the buffer bound at the time of the call, so every
        // attribute binds its own stream's buffer first. The pointer argument is then a byte
        // offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, pkBuffer->GetGLName());
        glVertexAttribPointer(static_cast<GLuint>(iLocation), kFormat.iSize, kFormat.eType, kFormat.bNormalized,
                              static_cast<GLsizei>(pkStream->uiStride),
                              reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(pkStream->uiOffset) + pkElement->Offset));
        uiWanted |= 1u << iLocation;
    }
    // A draw in the compatibility profile needs attribute 0 from an array.
    if ((uiWanted & 1u) == 0)
        return false;
    // Only differences reach GL: with 0, 1 and 2 enabled and 0 and 1 wanted, just attribute 2 is
    // disabled. The early return above leaves both the arrays and the mask unchanged, so they
    // still agree.
    for (GLuint i = 0; i < 16; ++i)
    {
        const uint32_t uiBit = 1u << i;
        if ((uiWanted & uiBit) && !(m_uiEnabledAttributes & uiBit))
            glEnableVertexAttribArray(i);
        else if (!(uiWanted & uiBit) && (m_uiEnabledAttributes & uiBit))
            glDisableVertexAttribArray(i);
    }
    m_uiEnabledAttributes = uiWanted;
    return true;
}

// Brings the uniforms of the current program up to date with the device's registers. Changes are
// found by comparing stamps with the program's own marks, so a program unused for several draws
// still catches up on everything it missed.
void GLDevice::UploadConstants(GLLinkedProgram& rkProgram)
{
    const auto UploadFloats = [](const std::vector<int32_t>& kLocations, const std::vector<bool>& kDefined,
                                 const std::vector<uint64_t>& kStamps, const std::vector<float>& kValues,
                                 uint64_t& ruiSeen, uint64_t uiClock) {
        // Equal clocks mean nothing has changed since this program last drew. A changed register
        // is noticed only if its stamp is above the mark stored here, so whoever writes constants
        // must advance the clock.
        if (ruiSeen == uiClock)
            return;
        const size_t uiCount = std::min(kLocations.size(), kStamps.size());
        size_t i = 0;
        while (i < uiCount)
        {
            // Registers flagged in kDefined are skipped, so the device's value is not written over
            // the shader's own, and a negative location has no uniform to write to.
            if (kStamps[i] <= ruiSeen || kDefined[i] || kLocations[i] < 0)
            {
                ++i;
                continue;
            }
            // A run of changed registers goes up in one call from its first element.
            size_t uiEnd = i + 1;
            // Locations must be consecutive for one call to cover them. If registers 3, 4 and 5
            // changed and sit at locations 10, 11 and 12, one call sends three vectors starting at
            // kValues[12]; a gap in the locations starts a new run.
            while (uiEnd < uiCount && kStamps[uiEnd] > ruiSeen && !kDefined[uiEnd] && kLocations[uiEnd] >= 0 &&
                   kLocations[uiEnd] == kLocations[uiEnd - 1] + 1)
                ++uiEnd;
            glUniform4fv(kLocations[i], static_cast<GLsizei>(uiEnd - i), &kValues[i * 4]);
            i = uiEnd;
        }
        ruiSeen = uiClock;
    };
    const auto UploadIntBool = [](const TranslatedShader& kShader, int32_t iInt, int32_t iBool,
                                  const std::vector<int32_t>& kInts, const std::vector<BOOL>& kBools, uint64_t& ruiSeen,
                                  uint64_t uiStamp) {
        // A mark of 0 means this program has had no upload yet, so its first draw sends the values
        // even when the stamp is still 0. Storing at least 1 afterwards stops that upload from
        // repeating on the next draw.
        if (ruiSeen >= uiStamp && ruiSeen != 0)
            return;
        if (iInt >= 0)
        {
            // Works on a copy so that the shader's own definitions can replace register values
            // without altering the device's. Each register takes four integers, so register 2
            // starts at index 8, and the source must hold all the registers the shader declares.
            std::vector<int32_t> kValues(kInts.begin(), kInts.begin() + 4 * kShader.uiIntConstants);
            for (const TranslatedShader::IntDef& kDef : kShader.kIntDefs)
                if (kDef.uiRegister < kShader.uiIntConstants)
                    std::copy(kDef.aiValue.begin(), kDef.aiValue.end(), kValues.begin() + 4 * kDef.uiRegister);
            glUniform4iv(iInt, static_cast<GLsizei>(kShader.uiIntConstants), kValues.data());
        }
        if (iBool >= 0)
        {
            std::vector<int32_t> kValues(kBools.begin(), kBools.begin() + kShader.uiBoolConstants);
            for (const TranslatedShader::BoolDef& kDef : kShader.kBoolDefs)
                if (kDef.uiRegister < kShader.uiBoolConstants)
                    kValues[kDef.uiRegister] = kDef.iValue;
            glUniform1iv(iBool, static_cast<GLsizei>(kShader.uiBoolConstants), kValues.data());
        }
        ruiSeen = std::max<uint64_t>(uiStamp, 1);
    };
    if (rkProgram.pkVertex)
    {
        UploadFloats(rkProgram.kVertexFloat, rkProgram.kVertexDefined, m_kVertexFloatStamps, m_kVertexConstantsF,
                     rkProgram.uiVertexSeen, m_uiConstantClock);
        UploadIntBool(*rkProgram.pkVertex, rkProgram.iVertexInt, rkProgram.iVertexBool, m_kVertexConstantsI,
                      m_kVertexConstantsB, rkProgram.uiVertexIntBoolSeen, m_uiVertexIntBoolStamp);
    }
    if (rkProgram.pkPixel)
    {
        UploadFloats(rkProgram.kPixelFloat, rkProgram.kPixelDefined, m_kPixelFloatStamps, m_kPixelConstantsF,
                     rkProgram.uiPixelSeen, m_uiConstantClock);
        UploadIntBool(*rkProgram.pkPixel, rkProgram.iPixelInt, rkProgram.iPixelBool, m_kPixelConstantsI,
                      m_kPixelConstantsB, rkProgram.uiPixelIntBoolSeen, m_uiPixelIntBoolStamp);
    }
    // The viewport adjustment of positions (as the fixed-function projection has it, the image
    // turned over where the draw does so itself) and how the pixel position's row from the top
    // follows from GL's row: height - 1 - row on a back buffer, the row itself on a texture
    // target (stored top down).
    const float fW = m_kViewport.Width ? static_cast<float>(m_kViewport.Width) : 1.0f;
    const float fH = m_kViewport.Height ? static_cast<float>(m_kViewport.Height) : 1.0f;
    // Clip space is 2 units wide, so 1 / width is half a pixel; vertically the shift is 31/64 of a
    // pixel. A 640 by 480 viewport gives 0.0015625 and about -0.002018. The third value is the
    // flag for turning the image over. Sizes of 0 were replaced by 1 to avoid dividing by zero.
    const float afVertexFix[4] = {1.0f / fW, -(1.0f - 1.0f / 32.0f) / fH, FlipsTopDown() ? 1.0f : 0.0f, 0.0f};
    const bool bTopDown = DrawsTopDown();
    // Offset and scale of the row: a back buffer 480 high gives 479 and -1, so GL's row 0 becomes
    // 479 and row 479 becomes 0. Render target 0 must be set when drawing is not top down, as its
    // height is read here.
    const float afPixelFix[4] = {
        bTopDown ? 0.0f : static_cast<float>(m_apkRenderTargets[0]->GetDescRef().Height) - 1.0f,
        bTopDown ? 1.0f : -1.0f, 0.0f, 0.0f};
    // The last values sent are kept per program, and bFixValid forces the first upload. Both pairs
    // are sent together if either differs.
    if (!rkProgram.bFixValid || std::memcmp(rkProgram.afVertexFix, afVertexFix, sizeof(afVertexFix)) != 0 ||
        std::memcmp(rkProgram.afPixelFix, afPixelFix, sizeof(afPixelFix)) != 0)
    {
        if (rkProgram.iVertexFix >= 0)
            glUniform4fv(rkProgram.iVertexFix, 1, afVertexFix);
        if (rkProgram.iPixelFix >= 0)
            glUniform4fv(rkProgram.iPixelFix, 1, afPixelFix);
        std::memcpy(rkProgram.afVertexFix, afVertexFix, sizeof(afVertexFix));
        std::memcpy(rkProgram.afPixelFix, afPixelFix, sizeof(afPixelFix));
        rkProgram.bFixValid = true;
    }
}

// Binds a texture and a sampler object for each sampler the pixel shader uses; units it does not
// use keep what they had.
void GLDevice::BindShaderSamplers(const TranslatedShader& kShader)
{
    // The names are created on the first use, with the first entry showing whether they exist.
    if (m_auiShaderSamplers[0] == 0)
        glGenSamplers(kShaderSamplers, m_auiShaderSamplers);
    for (const TranslatedShader::SamplerUniform& kSampler : kShader.kSamplerUniforms)
    {
        const uint32_t uiUnit = kSampler.uiUnit;
        glActiveTexture(GL_TEXTURE0 + uiUnit);
        IDirect3DBaseTexture9* pkTexture = m_apkTextures[uiUnit];
        if (auto* pkCube = dynamic_cast<GLCubeTexture*>(pkTexture))
            glBindTexture(GL_TEXTURE_CUBE_MAP, pkCube->GetName());
        else if (auto* pkPlain = dynamic_cast<GLTexture*>(pkTexture))
            glBindTexture(GL_TEXTURE_2D, pkPlain->GetName());
        else
            glBindTexture(GL_TEXTURE_2D, 0); // no texture: the read gives (0, 0, 0, 1)
        const DWORD* puiSampler = m_aauiSamplerStates[uiUnit];
        const GLuint uiName = m_auiShaderSamplers[uiUnit];
        // A bound sampler object overrides the texture's own filter and wrap parameters, so one
        // texture can be read with different states on different units.
        glBindSampler(uiUnit, uiName);
        const DWORD uiMin = puiSampler[D3DSAMP_MINFILTER];
        const DWORD uiMip = puiSampler[D3DSAMP_MIPFILTER];
        // GL folds the minifying and mip filters into one value: linear with point mips gives
        // GL_LINEAR_MIPMAP_NEAREST. Any mip filter other than point or linear leaves mipmaps out,
        // and anisotropic counts as linear.
        const bool bMinLinear = uiMin == D3DTEXF_LINEAR || uiMin == D3DTEXF_ANISOTROPIC;
        GLenum eMin = bMinLinear ? GL_LINEAR : GL_NEAREST;
        if (uiMip == D3DTEXF_POINT)
            eMin = bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (uiMip == D3DTEXF_LINEAR)
            eMin = bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        const DWORD uiMag = puiSampler[D3DSAMP_MAGFILTER];
        glSamplerParameteri(uiName, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(eMin));
        glSamplerParameteri(uiName, GL_TEXTURE_MAG_FILTER,
                            (uiMag == D3DTEXF_LINEAR || uiMag == D3DTEXF_ANISOTROPIC) ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(uiName, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressOfState(puiSampler[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(uiName, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressOfState(puiSampler[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(uiName, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressOfState(puiSampler[D3DSAMP_ADDRESSW])));
    }
    glActiveTexture(GL_TEXTURE0);
}

// Names can be deleted only with the context current. They are zeroed in any case, so a later
// BindShaderSamplers creates new ones.
void GLDevice::ReleaseShaderObjects()
{
    if (m_auiShaderSamplers[0] != 0 && m_spContext->MakeCurrent())
        glDeleteSamplers(kShaderSamplers, m_auiShaderSamplers);
    std::fill(std::begin(m_auiShaderSamplers), std::end(m_auiShaderSamplers), 0u);
}
} // namespace d3d9
