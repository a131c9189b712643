// Compiling and linking the GLSL of created shaders.
#include "platform/gfx/gl/GLShaderPrograms.h"

#include "platform/gfx/gl/GLContext.h"

// This has to come before the GL headers: glext.h declares newer entry points such as
// glCreateShader as callable functions only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// GL counts the terminating zero in the log length and reports 0 when there is no log, so at least
// one character is reserved and the text is then cut at its terminator. A log of "ab" reports 3,
// is read into three characters and comes back with two.
std::string ShaderLog(GLuint uiShader)
{
    GLint iLength = 0;
    glGetShaderiv(uiShader, GL_INFO_LOG_LENGTH, &iLength);
    std::string strLog(static_cast<size_t>(std::max(iLength, 1)), '\0');
    glGetShaderInfoLog(uiShader, static_cast<GLsizei>(strLog.size()), nullptr, strLog.data());
    strLog.resize(std::strlen(strLog.c_str()));
    return strLog;
}

// Works as ShaderLog does, but GL keeps the logs of programs apart from those of shaders and reads
// them through other calls.
std::string ProgramLog(GLuint uiProgram)
{
    GLint iLength = 0;
    glGetProgramiv(uiProgram, GL_INFO_LOG_LENGTH, &iLength);
    std::string strLog(static_cast<size_t>(std::max(iLength, 1)), '\0');
    glGetProgramInfoLog(uiProgram, static_cast<GLsizei>(strLog.size()), nullptr, strLog.data());
    strLog.resize(std::strlen(strLog.c_str()));
    return strLog;
}

// Returns 0 on failure, which GL never uses as the name of a shader, and only then writes the log.
// On success the caller owns the shader object.
GLuint CompileSource(GLenum eKind, const std::string& strSource, std::string& rstrLog)
{
    const GLuint uiShader = glCreateShader(eKind);
    const char* pcSource = strSource.c_str();
    glShaderSource(uiShader, 1, &pcSource, nullptr);
    glCompileShader(uiShader);
    GLint iOk = GL_FALSE;
    glGetShaderiv(uiShader, GL_COMPILE_STATUS, &iOk);
    if (iOk != GL_TRUE)
    {
        rstrLog = ShaderLog(uiShader);
        glDeleteShader(uiShader);
        return 0;
    }
    return uiShader;
}

// Asks for the elements one by one under names such as "dx_vc[5]". An element that the linked
// program does not use keeps -1, so the index into rkOut remains the register number.
void ArrayLocations(GLuint uiProgram, const char* pcName, uint32_t uiCount, std::vector<int32_t>& rkOut)
{
    rkOut.assign(uiCount, -1);
    for (uint32_t i = 0; i < uiCount; ++i)
        rkOut[i] = glGetUniformLocation(uiProgram, (std::string(pcName) + "[" + std::to_string(i) + "]").c_str());
}
} // namespace

// The code is held by reference and must outlive the stage. In the two shader classes it lies in
// the base object, which is built before the stage member and destroyed after it.
GLShaderStage::GLShaderStage(std::shared_ptr<GLProgramCache> spCache, const D3DShaderCode& kCode)
    : m_spCache(std::move(spCache)), m_rkCode(kCode)
{
}

// The programs go first: their GLLinkedProgram entries point into this shader's translated code,
// which disappears with the shader.
GLShaderStage::~GLShaderStage()
{
    if (!m_spCache)
        return;
    m_spCache->Forget(m_rkCode.uiSerial);
    if (m_uiName != 0 && m_spCache->GetContext()->MakeCurrent())
        glDeleteShader(m_uiName);
}

bool GLShaderStage::Compile(std::string& rstrLog)
{
    if (!m_spCache->GetContext()->MakeCurrent())
    {
        rstrLog = "No current GL context";
        return false;
    }
    // On failure the name stays 0, which tells the destructor that there is no GL object to
    // delete.
    m_uiName = CompileSource(m_rkCode.kTranslated.bPixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER,
                             m_rkCode.kTranslated.strSource, rstrLog);
    return m_uiName != 0;
}

// Stages share ownership of the cache, so it is destroyed only after the last of them has
// forgotten its programs.
GLProgramCache::~GLProgramCache()
{
    if (m_kPrograms.empty() || !m_spContext->MakeCurrent())
        return;
    for (auto& kEntry : m_kPrograms)
        glDeleteProgram(kEntry.second.uiName);
}

// Looks at both halves of the key, so a vertex shader linked with three pixel shaders loses three
// programs. Pointers that Get returned for these entries are invalid afterwards. The entry goes
// even when the context cannot be made current.
void GLProgramCache::Forget(uint64_t uiSerial)
{
    for (auto it = m_kPrograms.begin(); it != m_kPrograms.end();)
    {
        if (it->first.first == uiSerial || it->first.second == uiSerial)
        {
            if (m_spContext->MakeCurrent())
                glDeleteProgram(it->second.uiName);
            // erase returns the following entry, so the iterator is advanced by hand only in the
            // other branch.
            it = m_kPrograms.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Needs the GL context to be current already and leaves no program in use after a new link. The
// returned pointer survives later insertions, because std::map does not move its entries, but not
// a Forget of either shader. A failed link stores nothing, so the next call for the pair links
// again.
GLLinkedProgram* GLProgramCache::Get(GLVertexShader* pkVertex, GLPixelShader* pkPixel)
{
    // An absent shader counts as serial 0: a vertex shader of serial 7 drawn without a pixel
    // shader has the key (7, 0).
    const std::pair<uint64_t, uint64_t> kKey(pkVertex ? pkVertex->GetCode().uiSerial : 0,
                                             pkPixel ? pkPixel->GetCode().uiSerial : 0);
    if (auto it = m_kPrograms.find(kKey); it != m_kPrograms.end())
        return &it->second;

    const TranslatedShader* pkVs = pkVertex ? &pkVertex->GetCode().kTranslated : nullptr;
    const TranslatedShader* pkPs = pkPixel ? &pkPixel->GetCode().kTranslated : nullptr;
    const GLuint uiProgram = glCreateProgram();
    if (pkVertex)
        glAttachShader(uiProgram, pkVertex->GetStage().GetGLName());
    if (pkPixel)
        glAttachShader(uiProgram, pkPixel->GetStage().GetGLName());
    // Generic varyings the pixel shader reads and the vertex shader does not write are declared
    // by a second vertex shader object (their values are undefined, as on the platform).
    GLuint uiExtra = 0;
    if (pkVs && pkPs)
    {
        std::string strExtra;
        for (const std::string& strName : pkPs->kGenericVaryings)
            if (std::find(pkVs->kGenericVaryings.begin(), pkVs->kGenericVaryings.end(), strName) ==
                pkVs->kGenericVaryings.end())
                strExtra += "out vec4 " + strName + ";\n";
        if (!strExtra.empty())
        {
            std::string strLog;
            // If this object does not compile, its log is dropped and the program is linked
            // without it.
            uiExtra = CompileSource(GL_VERTEX_SHADER, "#version 130\n" + strExtra, strLog);
            if (uiExtra)
                glAttachShader(uiProgram, uiExtra);
        }
    }
    // The input of position usage takes attribute 0 (which starts a draw in the compatibility
    // profile); the others follow.
    if (pkVs)
    {
        // With inputs normal, position, texcoord, the position gets 0, the normal 1 and the
        // texcoord 2. Without a position the first input takes 0 instead, so normal and texcoord
        // get 0 and 1.
        GLuint uiNext = 1;
        bool bZeroUsed = false;
        for (const TranslatedShader::Input& kInput : pkVs->kInputs)
            if (kInput.ucUsage == 0 && kInput.ucUsageIndex == 0 && !bZeroUsed)
            {
                glBindAttribLocation(uiProgram, 0, kInput.strName.c_str());
                bZeroUsed = true;
            }
        for (const TranslatedShader::Input& kInput : pkVs->kInputs)
        {
            if (kInput.ucUsage == 0 && kInput.ucUsageIndex == 0)
                continue;
            glBindAttribLocation(uiProgram, bZeroUsed ? uiNext++ : 0, kInput.strName.c_str());
            bZeroUsed = true;
        }
    }
    // Attribute bindings take effect only at a link, so they are all made before this call.
    glLinkProgram(uiProgram);
    // GL only marks an attached shader for deletion; it goes when the program does.
    if (uiExtra)
        glDeleteShader(uiExtra);
    GLint iOk = GL_FALSE;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &iOk);
    if (iOk != GL_TRUE)
    {
        // The log has to be read before the program is deleted. It stays in place after later
        // successful links.
        m_strLinkLog = ProgramLog(uiProgram);
        glDeleteProgram(uiProgram);
        return nullptr;
    }

    GLLinkedProgram kProgram;
    kProgram.uiName = uiProgram;
    kProgram.pkVertex = pkVs;
    kProgram.pkPixel = pkPs;
    // glUniform calls act on the program in use, so it is bound while Fill sets the constants and
    // sampler units.
    glUseProgram(uiProgram);
    // Looks up the uniforms of one stage and sets the values that come from the shader itself. For
    // an absent shader it returns at once, leaving the locations at -1 and the lists empty.
    const auto Fill = [uiProgram](const TranslatedShader* pkShader, std::vector<int32_t>& rkFloat,
                                  std::vector<bool>& rkDefined, int32_t& riInt, int32_t& riBool, int32_t& riFix) {
        if (pkShader == nullptr)
            return;
        const std::string strStage = pkShader->bPixel ? "dx_p" : "dx_v";
        ArrayLocations(uiProgram, (strStage + "c").c_str(), pkShader->uiFloatConstants, rkFloat);
        rkDefined.assign(pkShader->uiFloatConstants, false);
        // A definition outside the array or for an element the program does not use is skipped,
        // since there is no location to write to.
        for (const TranslatedShader::FloatDef& kDef : pkShader->kFloatDefs)
            if (kDef.uiRegister < rkFloat.size() && rkFloat[kDef.uiRegister] >= 0)
            {
                glUniform4fv(rkFloat[kDef.uiRegister], 1, kDef.afValue.data());
                rkDefined[kDef.uiRegister] = true;
            }
        riInt = pkShader->uiIntConstants ? glGetUniformLocation(uiProgram, (strStage + "i").c_str()) : -1;
        riBool = pkShader->uiBoolConstants ? glGetUniformLocation(uiProgram, (strStage + "b").c_str()) : -1;
        riFix = glGetUniformLocation(uiProgram, (strStage + "fix").c_str());
        // The units are fixed by the translation, so setting them once after the link is enough.
        for (const TranslatedShader::SamplerUniform& kSampler : pkShader->kSamplerUniforms)
        {
            const GLint iLocation = glGetUniformLocation(uiProgram, kSampler.strName.c_str());
            if (iLocation >= 0)
                glUniform1i(iLocation, static_cast<GLint>(kSampler.uiUnit));
        }
    };
    Fill(pkVs, kProgram.kVertexFloat, kProgram.kVertexDefined, kProgram.iVertexInt, kProgram.iVertexBool,
         kProgram.iVertexFix);
    Fill(pkPs, kProgram.kPixelFloat, kProgram.kPixelDefined, kProgram.iPixelInt, kProgram.iPixelBool,
         kProgram.iPixelFix);
    // An entry is added even for an input the linker dropped (-1), which keeps the list aligned
    // with kInputs.
    if (pkVs)
        for (const TranslatedShader::Input& kInput : pkVs->kInputs)
            kProgram.kAttributes.push_back(glGetAttribLocation(uiProgram, kInput.strName.c_str()));
    glUseProgram(0);
    auto kResult = m_kPrograms.emplace(kKey, std::move(kProgram));
    return &kResult.first->second;
}
} // namespace d3d9
