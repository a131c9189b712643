/*
 * Keeps the published factory and routes the static calls to it. A static forwarder first checks
 * that a factory exists, then either calls a virtual registry operation or uses one of the
 * callbacks stored in that instance. The registry operations here are neutral defaults that a
 * derived factory overrides. Loading a library joins both halves: the class-create callback makes
 * the library and InsertLibrary receives it.
 */
#include "engine/core/renderer/ShaderFactory.h"

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/renderer/NiRenderer.h"

#include <cstdarg>

// A plain pointer that takes no reference, so publishing a factory does not keep it alive.
ShaderFactory* ShaderFactory::ms_pkFactory = nullptr;

ShaderFactory::ShaderFactory() = default;

ShaderFactory::~ShaderFactory()
{
    if (ms_pkFactory)
    {
        ms_pkFactory->Do_RemoveAllShaders();
        ms_pkFactory->RemoveAllLibraries();
    }
}

NiShader* ShaderFactory::RetrieveShader(const char* /*pcName*/, uint32_t /*uiImplementation*/, bool /*bReportFailure*/)
{
    return nullptr;
}

NiShader* ShaderFactory::FindShader(const char* /*pcName*/, uint32_t /*uiImplementation*/)
{
    return nullptr;
}

// The default reports success without touching the geometry, so a true answer from ApplyShader
// proves work was done only if the derived factory overrides this.
bool ShaderFactory::Do_ApplyShader(NiGeometry* /*pkGeometry*/, NiShader* /*pkShader*/)
{
    return true;
}

bool ShaderFactory::Do_ApplyShaderByName(NiGeometry* /*pkGeometry*/, const char* /*pcName*/, uint32_t /*uiImplementation*/)
{
    return true;
}

bool ShaderFactory::Do_ReleaseShader(NiGeometry* /*pkGeometry*/)
{
    return true;
}

void ShaderFactory::InsertShader(NiShader* /*pkShader*/, uint32_t /*uiImplementation*/) {}

void ShaderFactory::RemoveShader(const char* /*pcName*/, uint32_t /*uiImplementation*/) {}

void ShaderFactory::Do_RemoveAllShaders() {}

void ShaderFactory::InsertLibrary(ShaderLibrary* /*pkLibrary*/) {}

ShaderLibrary* ShaderFactory::FindLibrary(const char* /*pcName*/)
{
    return nullptr;
}

void ShaderFactory::RemoveLibrary(const char* /*pcName*/) {}

void ShaderFactory::RemoveAllLibraries() {}

ShaderLibrary* ShaderFactory::GetFirstLibrary()
{
    return nullptr;
}

ShaderLibrary* ShaderFactory::GetNextLibrary()
{
    return nullptr;
}

bool ShaderFactory::ApplyShader(NiGeometry* pkGeometry, NiShader* pkShader)
{
    if (ms_pkFactory == nullptr || pkGeometry == nullptr || pkShader == nullptr)
        return false;
    return ms_pkFactory->Do_ApplyShader(pkGeometry, pkShader);
}

bool ShaderFactory::ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation)
{
    // Unlike the shader pointer in ApplyShader, the name is not checked here; a null name reaches
    // Do_ApplyShaderByName.
    if (ms_pkFactory == nullptr || pkGeometry == nullptr)
        return false;
    return ms_pkFactory->Do_ApplyShaderByName(pkGeometry, pcName, uiImplementation);
}

bool ShaderFactory::ReleaseShader(NiGeometry* pkGeometry)
{
    if (ms_pkFactory == nullptr || pkGeometry == nullptr)
        return false;
    return ms_pkFactory->Do_ReleaseShader(pkGeometry);
}

void ShaderFactory::RemoveAllShaders()
{
    if (ms_pkFactory)
        ms_pkFactory->Do_RemoveAllShaders();
}

bool ShaderFactory::SetClassCreateCallback(ClassCreateCallback pfnCallback)
{
    // The callback lives in the factory instance, not in a static. SetInstance must therefore come
    // first, and a factory published later starts with its own callbacks. Passing null clears the
    // callback and still answers true.
    if (ms_pkFactory == nullptr)
        return false;
    ms_pkFactory->m_pfnClassCreate = pfnCallback;
    return true;
}

bool ShaderFactory::SetRunParserCallback(RunParserCallback pfnCallback)
{
    if (ms_pkFactory == nullptr)
        return false;
    ms_pkFactory->m_pfnRunParser = pfnCallback;
    return true;
}

bool ShaderFactory::LoadAndRegisterShaderLibrary(const char* pcLibFile, int iDirectoryCount, char* apcDirectories[],
                                                 bool bRecurseSubFolders)
{
    if (ms_pkFactory == nullptr)
        return false;
    if (ms_pkFactory->m_pfnClassCreate == nullptr)
    {
        ReportError(1, false, "LoadAndRegisterShaderLibrary: No valid ClassCreate call\n");
        return false;
    }
    // Starts as null so that a callback which leaves the out parameter alone registers nothing.
    ShaderLibrary* pkLibrary = nullptr;
    const bool bResult = ms_pkFactory->m_pfnClassCreate(pcLibFile, NiRenderer::GetCurrent(), iDirectoryCount,
                                                        apcDirectories, bRecurseSubFolders, &pkLibrary);
    // On failure the out library is ignored, even if the callback set it.
    if (!bResult)
        return false;
    // Success without a library is a valid outcome: nothing is inserted and the answer is still
    // true.
    if (pkLibrary)
        ms_pkFactory->InsertLibrary(pkLibrary);
    return bResult;
}

int ShaderFactory::RunShaderParser(const char* pcLibFile, const char* pcDirectory, bool bRecurseSubFolders)
{
    if (ms_pkFactory == nullptr)
        return 0;
    if (ms_pkFactory->m_pfnRunParser == nullptr)
    {
        ReportError(1, false, "LoadAndRegisterShaderLibrary: No valid RunParser call\n");
        return 0;
    }
    // The parser's number is passed on unchanged, so a result of 0 from it looks the same to the
    // caller as a missing factory or callback.
    return ms_pkFactory->m_pfnRunParser(pcLibFile, NiRenderer::GetCurrent(), pcDirectory, bRecurseSubFolders);
}

int ShaderFactory::ReportError(uint32_t uiErrorCode, bool bRecoverable, const char* pcFormat, ...)
{
    if (ms_pkFactory == nullptr || ms_pkFactory->m_pfnErrorCallback == nullptr || pcFormat == nullptr)
        return 0;
    // The text lives on the stack for this call only; an error callback that wants to keep it must
    // copy it.
    char acText[kReportTextSize];
    va_list args;
    va_start(args, pcFormat);
    FormatBoundedV(acText, sizeof(acText), pcFormat, args);
    va_end(args);
    return ms_pkFactory->m_pfnErrorCallback(acText, uiErrorCode, bRecoverable);
}
