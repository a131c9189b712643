/*
 * Turns parsed shader texts into binary files and keeps the shaders loaded from such files in a
 * library searched by name. LoadNsbShaderLibrary does the writing. CreateNsbShaderLibrary does the
 * loading through Create, LoadNsbFiles and InsertShader, so the writing has to run first for fresh
 * binaries to be picked up. GetShader then finds a shader by name and leaves the choice of
 * implementation and the build to it. The parser's shader list is shared state, emptied after each
 * text file.
 */
#include "engine/shaderlib/NSBShaderLib.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/shaders/ShaderSystemUtilities.h"
#include "engine/shaderlib/EffectFileFinder.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NiBinaryShader.h"
#include "engine/shaderlib/NsfParser.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t kLibraryPathLimit = 260;

// The library's mark in the engine's start-up and shut-down.
bool g_bNsbLibraryStarted = false;
void StartNsbLibrary() { g_bNsbLibraryStarted = true; }
void StopNsbLibrary()
{
    if (g_bNsbLibraryStarted)
        g_bNsbLibraryStarted = false;
}
struct NsbLibraryRegistration
{
    // Runs during static initialisation, so the pair is registered before main begins; the flag it
    // concerns is constant-initialised and therefore already valid.
    NsbLibraryRegistration() { RegisterLibraryInitShutdown(&StartNsbLibrary, &StopNsbLibrary); }
} g_kNsbLibraryRegistration;

// A shader name names its binary file: it must stay a plain file name inside the text file's folder.
bool IsPlainFileName(const char* pcName)
{
    if (pcName == nullptr || *pcName == '\0' || std::strcmp(pcName, ".") == 0 || std::strcmp(pcName, "..") == 0)
        return false;
    // A separator or colon would let the name leave the folder it is appended to: "Skin.v2"
    // passes, "a/b" and "C:x" do not.
    return std::strpbrk(pcName, "\\/:") == nullptr;
}

std::string BaseName(const char* pcPath)
{
    char acName[kLibraryPathLimit] = {};
    if (!GetPathFileName(pcPath, acName, sizeof(acName)))
        return std::string();
    return acName;
}
} // namespace

bool IsNsbShaderLibraryStarted()
{
    return g_bNsbLibraryStarted;
}

NSBShaderLib::NSBShaderLib() : D3DShaderLibrary("NSBShaderLib") {}

NSBShaderLib::~NSBShaderLib()
{
    os::OutputDebugStringA("Releasing Binary Shaders!\n");
    // Drops the library's one reference on each shader; a shader still referenced elsewhere
    // outlives the library.
    m_kShaders.clear();
}

NSBShaderLib* NSBShaderLib::Create(int iDirectoryCount, const char* const* ppcDirectories, bool bRecurse)
{
    // Count 0 until the factory takes it.
    auto* pkLibrary = new NSBShaderLib;
    // A folder that fails is only reported and the next one is still tried. A null folder array
    // skips the loop and ends in the empty case below.
    for (int i = 0; i < iDirectoryCount && ppcDirectories; ++i)
    {
        const char* pcDirectory = ppcDirectories[i];
        if (!pkLibrary->LoadNsbFiles(pcDirectory, bRecurse))
            ShaderDebugMessage("LoadNSBShaders failed on %s\n", pcDirectory ? pcDirectory : "");
    }
    if (pkLibrary->m_kShaders.empty())
    {
        pkLibrary->DeleteThis(1);
        return nullptr;
    }
    return pkLibrary;
}

bool NSBShaderLib::LoadNsbFiles(const char* pcDirectory, bool bRecurse)
{
    EffectFileFinder kFinder;
    kFinder.FindFiles(pcDirectory, ".NSB", bRecurse);
    bool bOk = true;
    uint32_t uiLoaded = 0;
    for (const std::string& kPath : kFinder.GetFiles())
    {
        if (kPath.empty())
            break;
        const std::string kBase = BaseName(kPath.c_str());
        // A skipped file counts neither as loaded nor as failed, so it leaves the result
        // unchanged.
        if (FindShader(kBase.c_str()))
        {
            ShaderDebugMessage("%s (%s) already loaded?\n", kBase.c_str(), kPath.c_str());
            continue;
        }
        ShaderDebugMessage("Attempting to load %s\n", kPath.c_str());
        // The local pointer frees the shader when loading fails; after a successful insert the
        // library's own reference keeps it alive.
        NiRefPtr<NSBShader> spShader(new NSBShader);
        if (!spShader->LoadBinary(kPath.c_str()))
        {
            ShaderDebugMessage("Failed to load %s\n", kPath.c_str());
            bOk = false;
            continue;
        }
        ShaderDebugMessage("Loaded %s\n", kPath.c_str());
        InsertShader(spShader.get());
        ++uiLoaded;
    }
    // One load outweighs any failures: one loaded and two failed gives true, a single failed file
    // gives false, and no files at all gives true.
    return uiLoaded > 0 ? true : bOk;
}

NSBShader* NSBShaderLib::FindShader(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (const NiRefPtr<NSBShader>& spShader : m_kShaders)
        if (std::strcmp(spShader->GetName(), pcName) == 0)
            return spShader.get();
    return nullptr;
}

bool NSBShaderLib::InsertShader(NSBShader* pkShader)
{
    if (pkShader == nullptr)
        return false;
    if (FindShader(pkShader->GetName()))
    {
        ShaderDebugMessage("Shader %s already in list??\n", pkShader->GetName());
        return false;
    }
    // The library's reference is taken before the description is built and merged.
    m_kShaders.emplace_back(pkShader);
    if (!m_spDescription)
        m_spDescription = new NiShaderLibraryDescription;
    NiShaderDescription* pkDescription = pkShader->GetShaderDescription();
    m_spDescription->AddShaderDescription(pkDescription);
    // Each version range is merged by passing both of its ends through the same call.
    m_spDescription->AddVertexShaderVersion(pkDescription->GetMinVertexShaderVersion());
    m_spDescription->AddVertexShaderVersion(pkDescription->GetMaxVertexShaderVersion());
    m_spDescription->AddPixelShaderVersion(pkDescription->GetMinPixelShaderVersion());
    m_spDescription->AddPixelShaderVersion(pkDescription->GetMaxPixelShaderVersion());
    m_spDescription->AddUserVersion(pkDescription->GetMinUserVersion());
    m_spDescription->AddUserVersion(pkDescription->GetMaxUserVersion());
    m_spDescription->AddPlatformFlags(pkDescription->GetPlatformFlags());
    return true;
}

NiShader* NSBShaderLib::GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation)
{
    NSBShader* pkShader = FindShader(pcName);
    return pkShader ? pkShader->GetD3DShader(pkRenderer, uiImplementation) : nullptr;
}

int LoadNsbShaderLibrary(const char* pcDirectory, bool bRecurse)
{
    EffectFileFinder kFinder;
    kFinder.FindFiles(pcDirectory, ".NSF", bRecurse);
    int iStored = 0;
    NsfScannerRestart();
    for (const std::string& kPath : kFinder.GetFiles())
    {
        if (kPath.empty())
            break;
        ShaderDebugMessage("Attempting to parse %s\n", kPath.c_str());
        if (ParseNsfFile(kPath.c_str()) != 0)
        {
            ShaderDebugMessage("Failed to parse %s\n", kPath.c_str());
            // Shaders parsed before the error must go too, or they would be stored along with the
            // next file's.
            ClearNsfShaderList();
            continue;
        }
        char acFolder[kLibraryPathLimit] = {};
        // Without a folder the file name is relative to the working directory. The name is
        // appended directly, so the folder text has to bring its own trailing separator.
        if (!GetPathDirectory(kPath.c_str(), acFolder, sizeof(acFolder)))
            acFolder[0] = '\0';
        for (NsfShaderEntry& kEntry : GetNsfShaderList())
        {
            // Holds a reference of its own while the shader is checked and saved.
            NiRefPtr<NSBShader> spShader(kEntry.GetShader());
            ShaderDebugMessage("Parsed Shader %s\n", spShader->GetName());
            if (!IsPlainFileName(spShader->GetName()))
                continue;
            ShaderDebugMessage("Storing binary version of shader %s\n", spShader->GetName());
            std::string kFile = std::string(acFolder) + spShader->GetName() + ".NSB";
            if (kFile.size() > kLibraryPathLimit - 1)
                kFile.resize(kLibraryPathLimit - 1);
            if (spShader->SaveBinary(kFile.c_str(), false))
                ++iStored;
        }
        ClearNsfShaderList();
    }
    // Pairs with the restart above; a failed parse continues the loop instead of returning, so
    // this is still reached.
    NsfScannerRelease();
    return iStored;
}

bool CreateNsbShaderLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount, const char* const* ppcDirectories,
                            bool bRecurse, ShaderLibrary** ppkLibrary)
{
    NSBShaderLib* pkLibrary = NSBShaderLib::Create(iDirectoryCount, ppcDirectories, bRecurse);
    // Written before the null test so that a failure also overwrites the caller's old pointer.
    if (ppkLibrary)
        *ppkLibrary = pkLibrary;
    if (pkLibrary == nullptr)
        return false;
    pkLibrary->SetRenderer(pkRenderer);
    return true;
}
