/*
 * Finds shader program files and hands out programs by name, using a reference-counted singleton
 * for the search directories and the two program maps, and a separate registry that maps file
 * extensions to creators. A create call looks in the name map first, then picks a creator by the
 * file's extension, lets it build the program and registers the result. Programs and creators are
 * stored as plain pointers, so they must be unregistered before they are destroyed. Creating,
 * finding and registering programs needs Create to have run, whereas the creator registry works
 * without the singleton.
 */
#include "engine/render/shaders/ShaderProgramFactory.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

ShaderProgramFactory* ShaderProgramFactory::ms_pkInstance = nullptr;

namespace
{
// Built by the first registration and independent of the factory, so creators can register before
// Create and stay listed after Shutdown. The map does not own the creators.
std::unique_ptr<std::map<std::string, NiD3DProgramCreator*>> g_spCreators;

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first because std::equal takes no end for b and would read past a shorter
    // one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter where char is signed: tolower is undefined for negative values
               // other than EOF.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives directories one spelling for comparing and storing, so "data/fx" becomes "data\fx". A
// trailing separator is kept, which makes "data\fx" and "data\fx\" two different entries.
std::string NormaliseDirectory(const char* pcPath)
{
    std::string str(pcPath, strnlen(pcPath, 259));
    std::replace(str.begin(), str.end(), '/', '\\');
    return str;
}

// The name without its directory, split at its last "." into name and extension (with the dot).
void SplitName(const char* pcFileName, std::string& rstrName, std::string& rstrExtension)
{
    // With "fx.old/water.vso" this yields "water" and ".vso". The directory goes first, so a dot
    // inside it cannot be taken for the start of the extension.
    std::string str = pcFileName;
    const size_t uiSlash = str.find_last_of("\\/");
    if (uiSlash != std::string::npos)
        str = str.substr(uiSlash + 1);
    const size_t uiDot = str.rfind('.');
    rstrName = uiDot == std::string::npos ? str : str.substr(0, uiDot);
    rstrExtension = uiDot == std::string::npos ? std::string() : str.substr(uiDot);
}

void CopyOut(const std::string& str, char* pcResult, size_t uiSize)
{
    if (pcResult == nullptr || uiSize == 0)
        return;
    // One byte is held back for the terminator, so a longer text is cut: a buffer of 8 takes at
    // most 7 characters.
    const size_t uiCopy = std::min(str.size(), uiSize - 1);
    std::memcpy(pcResult, str.data(), uiCopy);
    pcResult[uiCopy] = '\0';
}
} // namespace

ShaderProgramFactory* ShaderProgramFactory::Create()
{
    if (ms_pkInstance == nullptr)
    {
        ms_pkInstance = new ShaderProgramFactory;
        // The singleton's own reference, dropped again by Shutdown. Repeated Create calls return
        // the same object without adding another.
        ms_pkInstance->IncRefCount();
    }
    return ms_pkInstance;
}

void ShaderProgramFactory::Shutdown()
{
    ShaderProgramFactory* pkFactory = ms_pkInstance;
    // Cleared before the reference is dropped, so static calls made during the release already
    // find no factory.
    ms_pkInstance = nullptr;
    if (pkFactory)
        pkFactory->DecRefCount();
}

NiDX9Renderer* ShaderProgramFactory::GetBoundRenderer() { return NiD3DShaderSystem::GetRenderer(); }

const char* ShaderProgramFactory::AddProgramDirectory(const char* pcPath)
{
    if (pcPath == nullptr || *pcPath == '\0')
        return nullptr;
    const std::string str = NormaliseDirectory(pcPath);
    for (const std::string& strListed : m_kDirectories)
        if (EqualNoCase(strListed, str))
            return nullptr;
    // The newest directory goes to the head and is therefore searched first. List nodes do not
    // move, so the returned text stays valid until that entry is removed, even when others are
    // added.
    m_kDirectories.push_front(str);
    // Ends a walk in progress: GetNextProgramDirectory returns null until GetFirstProgramDirectory
    // starts a new one.
    m_kWalk = m_kDirectories.end();
    return m_kDirectories.front().c_str();
}

void ShaderProgramFactory::RemoveProgramDirectory(const char* pcPath)
{
    if (pcPath == nullptr || *pcPath == '\0')
        return;
    const std::string str = NormaliseDirectory(pcPath);
    for (auto it = m_kDirectories.begin(); it != m_kDirectories.end(); ++it)
        if (EqualNoCase(*it, str))
        {
            m_kDirectories.erase(it);
            // The walk may have stood on the erased node, so it is moved to the end rather than
            // left dangling.
            m_kWalk = m_kDirectories.end();
            return;
        }
}

const char* ShaderProgramFactory::GetFirstProgramDirectory()
{
    m_kWalk = m_kDirectories.begin();
    return m_kWalk == m_kDirectories.end() ? nullptr : m_kWalk->c_str();
}

const char* ShaderProgramFactory::GetNextProgramDirectory()
{
    // The end is tested before the step because advancing an end iterator is undefined. Once the
    // walk is over, further calls keep returning null.
    if (m_kWalk == m_kDirectories.end() || ++m_kWalk == m_kDirectories.end())
        return nullptr;
    return m_kWalk->c_str();
}

bool ShaderProgramFactory::LocateProgramFile(const char* pcFileName, char* pcResult, size_t uiResultSize)
{
    if (pcFileName == nullptr || *pcFileName == '\0')
        return false;
    // The name as given wins over the directories and needs no factory, so a full path can be
    // found before Create or after Shutdown.
    if (NiBinaryFile::Access(pcFileName, NiBinaryFile::READ_ONLY))
    {
        CopyOut(pcFileName, pcResult, uiResultSize);
        return true;
    }
    ShaderProgramFactory* pkFactory = ms_pkInstance;
    if (pkFactory == nullptr)
    {
        ShaderFactory::ReportError(1, false, "No valid shader program factory\n");
        return false;
    }
    std::string strName, strExtension;
    // Any directory in the request is dropped for the search: "fx/water.vso" is looked up as
    // "water.vso" directly in each listed directory.
    SplitName(pcFileName, strName, strExtension);
    for (const std::string& strDirectory : pkFactory->m_kDirectories)
    {
        if (strDirectory.empty())
        {
            ShaderFactory::ReportError(1, false, "Invalid or no shader program directory\n");
            continue;
        }
        const char cLast = strDirectory.back();
        // A separator is added only when the directory does not end in one, so "data" and "data\"
        // both lead to "data\water.vso".
        const std::string strPath = (cLast == '/' || cLast == '\\') ? strDirectory + strName + strExtension
                                                                    : strDirectory + "\\" + strName + strExtension;
        if (NiBinaryFile::Access(strPath.c_str(), NiBinaryFile::READ_ONLY))
        {
            CopyOut(strPath, pcResult, uiResultSize);
            return true;
        }
        // A miss is reported for each directory tried, so reports can appear even when a later
        // directory supplies the file.
        ShaderFactory::ReportError(1, true, "Shader program file not found %s in directory %s\n", pcFileName,
                                   strDirectory.c_str());
    }
    return false;
}

NiD3DVertexShader* ShaderProgramFactory::CreateProgram(const char* pcFileName, const char* pcProgramName,
                                                       const char* pcEntryPoint, const char* pcShaderTarget,
                                                       NiD3DShaderDeclaration* pkDeclaration, uint32_t uiCreationFlags,
                                                       bool bSoftwareVertexProcessing)
{
    if (ms_pkInstance == nullptr || pcFileName == nullptr || *pcFileName == '\0')
        return nullptr;
    // The name alone decides a hit. A program already registered under it is returned even if the
    // file, entry point, target or flags differ from those asked for now. A null name finds
    // nothing and goes on to the creator.
    if (NiD3DVertexShader* pkFound = FindVertexProgram(pcProgramName))
        return pkFound;
    NiD3DProgramCreator* pkCreator = FindProgramCreator(pcFileName);
    if (pkCreator == nullptr)
        return nullptr;
    NiD3DVertexShader* pkProgram = pkCreator->CreateVertexShaderFromFile(
        pcFileName, pcProgramName, pcEntryPoint, pcShaderTarget, pkDeclaration, uiCreationFlags, bSoftwareVertexProcessing);
    // The map key is the program's own name, not pcProgramName, so a later lookup hits only if the
    // creator gave the program the requested name. A null result is ignored here and returned as
    // null.
    RegisterVertexProgram(pkProgram);
    return pkProgram;
}

NiD3DPixelShader* ShaderProgramFactory::CreatePixelProgram(const char* pcFileName, const char* pcProgramName,
                                                           const char* pcEntryPoint, const char* pcShaderTarget)
{
    if (ms_pkInstance == nullptr || pcFileName == nullptr || *pcFileName == '\0')
        return nullptr;
    // Vertex and pixel programs have separate maps, so one name can stand for a program of each
    // kind.
    if (NiD3DPixelShader* pkFound = FindPixelProgram(pcProgramName))
        return pkFound;
    NiD3DProgramCreator* pkCreator = FindProgramCreator(pcFileName);
    if (pkCreator == nullptr)
        return nullptr;
    NiD3DPixelShader* pkProgram =
        pkCreator->CreatePixelShaderFromFile(pcFileName, pcProgramName, pcEntryPoint, pcShaderTarget);
    RegisterPixelProgram(pkProgram);
    return pkProgram;
}

NiD3DVertexShader* ShaderProgramFactory::FindVertexProgram(const char* pcName)
{
    // The null test must come before the lookup, since the map builds a std::string key from
    // pcName and that is undefined for null.
    if (ms_pkInstance == nullptr || pcName == nullptr)
        return nullptr;
    const auto it = ms_pkInstance->m_kVertexPrograms.find(pcName);
    return it == ms_pkInstance->m_kVertexPrograms.end() ? nullptr : it->second;
}

NiD3DPixelShader* ShaderProgramFactory::FindPixelProgram(const char* pcName)
{
    if (ms_pkInstance == nullptr || pcName == nullptr)
        return nullptr;
    const auto it = ms_pkInstance->m_kPixelPrograms.find(pcName);
    return it == ms_pkInstance->m_kPixelPrograms.end() ? nullptr : it->second;
}

void ShaderProgramFactory::RegisterVertexProgram(NiD3DVertexShader* pkProgram)
{
    // An existing entry of the same name is replaced without touching the old program, which then
    // can no longer be found by name.
    if (ms_pkInstance && pkProgram && pkProgram->GetName())
        ms_pkInstance->m_kVertexPrograms[pkProgram->GetName()] = pkProgram;
}

void ShaderProgramFactory::RegisterPixelProgram(NiD3DPixelShader* pkProgram)
{
    if (ms_pkInstance && pkProgram && pkProgram->GetName())
        ms_pkInstance->m_kPixelPrograms[pkProgram->GetName()] = pkProgram;
}

void ShaderProgramFactory::UnregisterVertexProgram(NiD3DVertexShader* pkProgram)
{
    // Only the program registered under the name is removed (another of the same name stays).
    if (ms_pkInstance && pkProgram && pkProgram->GetName())
    {
        const auto it = ms_pkInstance->m_kVertexPrograms.find(pkProgram->GetName());
        if (it != ms_pkInstance->m_kVertexPrograms.end() && it->second == pkProgram)
            ms_pkInstance->m_kVertexPrograms.erase(it);
    }
}

void ShaderProgramFactory::UnregisterPixelProgram(NiD3DPixelShader* pkProgram)
{
    if (ms_pkInstance && pkProgram && pkProgram->GetName())
    {
        const auto it = ms_pkInstance->m_kPixelPrograms.find(pkProgram->GetName());
        // The pointer is compared as well as the name, so destroying a replaced program does not
        // remove its successor's entry.
        if (it != ms_pkInstance->m_kPixelPrograms.end() && it->second == pkProgram)
            ms_pkInstance->m_kPixelPrograms.erase(it);
    }
}

bool ShaderProgramFactory::RecreateVertexProgram(NiD3DVertexShader* pkProgram)
{
    if (ms_pkInstance == nullptr || pkProgram == nullptr)
        return false;
    // A program that still has its device shader needs no work, so the call can be repeated
    // without building it twice.
    if (pkProgram->GetVertexShader())
        return true;
    NiD3DProgramCreator* pkCreator = pkProgram->GetCreator();
    return pkCreator && pkCreator->RecreateVertexShader(pkProgram);
}

bool ShaderProgramFactory::RecreatePixelProgram(NiD3DPixelShader* pkProgram)
{
    if (ms_pkInstance == nullptr || pkProgram == nullptr)
        return false;
    if (pkProgram->GetPixelShader())
        return true;
    // The program's own creator does the work, not one looked up by extension. Without a creator
    // the answer is false.
    NiD3DProgramCreator* pkCreator = pkProgram->GetCreator();
    return pkCreator && pkCreator->RecreatePixelShader(pkProgram);
}

// Registering an extension again replaces its creator. One creator may serve several extensions,
// each through its own call.
bool RegisterProgramCreator(const char* pcExtension, NiD3DProgramCreator* pkCreator)
{
    if (pcExtension == nullptr || std::strchr(pcExtension, '.') != nullptr)
        return false;
    std::string str(pcExtension, strnlen(pcExtension, 256));
    // Keys are stored in lower case and FindProgramCreator lowers its text the same way, so "VSO"
    // and "vso" share one entry. Both sides also cut at 256 characters and must stay in step.
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!g_spCreators)
        g_spCreators = std::make_unique<std::map<std::string, NiD3DProgramCreator*>>();
    (*g_spCreators)[str] = pkCreator;
    return true;
}

void UnregisterProgramCreator(NiD3DProgramCreator* pkCreator)
{
    if (!g_spCreators)
        return;
    // Erasing invalidates the current iterator, so the loop continues from the one erase returns
    // and advances by itself only when the entry is kept.
    for (auto it = g_spCreators->begin(); it != g_spCreators->end();)
        it = it->second == pkCreator ? g_spCreators->erase(it) : std::next(it);
}

NiD3DProgramCreator* FindProgramCreator(const char* pcFileName)
{
    if (!g_spCreators || pcFileName == nullptr || *pcFileName == '\0')
        return nullptr;
    const char* pcDot = std::strrchr(pcFileName, '.');
    if (pcDot == nullptr)
        return nullptr;
    // Starts after the dot because keys hold none: "Water.VSO" is looked up as "vso". A name
    // ending in a dot gives an empty key, while one without a dot was already turned away.
    std::string str(pcDot + 1, strnlen(pcDot + 1, 256));
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = g_spCreators->find(str);
    return it == g_spCreators->end() ? nullptr : it->second;
}

// Frees the map but not the creators in it. Lookups then return null until a new registration
// builds another map.
void DestroyProgramCreatorRegistry() { g_spCreators.reset(); }
