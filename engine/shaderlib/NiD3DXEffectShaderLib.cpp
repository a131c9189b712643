/*
 * Keeps a set of loaded effect files and hands out their shaders by name. CreateD3DXEffectLibrary
 * searches the folders and passes each loaded file to AddEffectFile, which takes a hold on it,
 * widens the library's description and enters its set and technique names in an index. GetShader
 * then only looks up the file for a name and lets the file choose the shader. The index points to
 * files owned by the file list, so the two must be emptied together. A registration object ties
 * the effect system's shut-down to that of the engine.
 */
#include "engine/shaderlib/NiD3DXEffectShaderLib.h"

#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/shaders/ShaderSystemUtilities.h"
#include "engine/shaderlib/EffectFileFinder.h"
#include "engine/shaderlib/NiD3DXEffectFile.h"
#include "engine/shaderlib/NiD3DXEffectShader.h"

namespace
{
bool g_bEffectSystemStarted = false;
void StartEffectSystem() { g_bEffectSystemStarted = true; }
// Shuts the effect system down only after a start, and clears the flag so that a second stop does
// nothing.
void StopEffectSystem()
{
    if (g_bEffectSystemStarted)
        ShutdownD3DXEffectSystem();
    g_bEffectSystemStarted = false;
}
// The effect system's globals go with the engine's shut-down.
struct EffectSystemRegistration
{
    // Runs while static objects are constructed, so the pair is registered without any call from
    // the application.
    EffectSystemRegistration() { RegisterLibraryInitShutdown(&StartEffectSystem, &StopEffectSystem); }
} g_kEffectSystemRegistration;
} // namespace

NiD3DXEffectShaderLib::NiD3DXEffectShaderLib() : D3DShaderLibrary("NiD3DXEffectShaderLib") {}

NiD3DXEffectShaderLib::~NiD3DXEffectShaderLib()
{
    // The index holds plain pointers to the files, so it goes before the list whose release may
    // delete them.
    m_kTechniqueIndex.clear();
    m_kFiles.clear();
    // The files are gone: the effect system lets go of the renderer and its device as well.
    if (m_pkRenderer && m_pkRenderer == D3DXEffectSystem::GetRenderer())
        D3DXEffectSystem::SetEffectRenderer(nullptr);
}

void NiD3DXEffectShaderLib::SetRenderer(NiDX9Renderer* pkRenderer)
{
    // GetShader calls this for every request, so an unchanged renderer must cost nothing and must
    // not set the effect system up again.
    if (pkRenderer == m_pkRenderer)
        return;
    D3DShaderLibrary::SetRenderer(pkRenderer);
    D3DXEffectSystem::SetEffectRenderer(pkRenderer);
}

// Makes the renderer current, even for a name that turns out to be unknown, and then asks the file
// indexed under that name. Names are compared exactly, including case.
NiShader* NiD3DXEffectShaderLib::GetShader(NiDX9Renderer* pkRenderer, const char* pcName, uint32_t uiImplementation)
{
    SetRenderer(pkRenderer);
    if (pcName == nullptr)
        return nullptr;
    const auto kIt = m_kTechniqueIndex.find(pcName);
    if (kIt == m_kTechniqueIndex.end())
        return nullptr;
    return kIt->second->GetShader(pkRenderer, pcName, uiImplementation);
}

// Ends this library's hold and deletes the file only when ReleaseHolder reports that no holder is
// left, so a file shared by two libraries survives the first one.
void NiD3DXEffectShaderLib::FileRelease::operator()(NiD3DXEffectFile* pkFile) const
{
    if (pkFile != nullptr && pkFile->ReleaseHolder())
        delete pkFile;
}

bool NiD3DXEffectShaderLib::AddEffectFile(NiD3DXEffectFile* pkFile)
{
    if (pkFile == nullptr)
        return false;
    // The same file can arrive twice, for instance when two folders lead to one path. A second
    // entry would take a second hold and add its descriptions again.
    for (const auto& spFile : m_kFiles)
        if (spFile.get() == pkFile)
        {
            ShaderDebugMessage("File %s already in list??\n", pkFile->GetName().c_str());
            return false;
        }
    // The hold is taken before the list owns the pointer, because the list's deleter gives back
    // exactly one hold.
    pkFile->AddHolder();
    m_kFiles.emplace_back(pkFile);
    if (!m_spDescription)
        m_spDescription = new NiShaderLibraryDescription;
    for (const auto& kSet : pkFile->GetTechniqueSets())
    {
        // A set without a description is left out of the library's description and its name is not
        // indexed; its techniques can still be found by their own names below.
        NiShaderDescription* pkDescription = kSet.second->GetShaderDescription(pkFile->GetAttributeTable());
        if (pkDescription == nullptr)
            continue;
        m_spDescription->AddShaderDescription(pkDescription);
        // Both ends of each version range are added, so the library's range comes to cover the
        // whole range of the set.
        m_spDescription->AddVertexShaderVersion(pkDescription->GetMinVertexShaderVersion());
        m_spDescription->AddVertexShaderVersion(pkDescription->GetMaxVertexShaderVersion());
        m_spDescription->AddPixelShaderVersion(pkDescription->GetMinPixelShaderVersion());
        m_spDescription->AddPixelShaderVersion(pkDescription->GetMaxPixelShaderVersion());
        m_spDescription->AddUserVersion(pkDescription->GetMinUserVersion());
        m_spDescription->AddUserVersion(pkDescription->GetMaxUserVersion());
        m_spDescription->AddPlatformFlags(pkDescription->GetPlatformFlags());
        // A set is asked for by its own name: the shader name of its techniques.
        m_kTechniqueIndex[kSet.first] = pkFile;
    }
    // Technique names map to the file too (a later file replaces an earlier one).
    for (const auto& spTechnique : pkFile->GetTechniques())
        m_kTechniqueIndex[spTechnique->GetTechniqueName()] = pkFile;
    return true;
}

NiD3DXEffectShaderLib* CreateD3DXEffectLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount,
                                               const char* const* ppcDirectories, bool bRecurse)
{
    // Builds a library from all ".FX" files of the given folders. It returns null without a
    // renderer or when no file loaded, so a caller never gets an empty library.
    if (pkRenderer == nullptr)
        return nullptr;
    // Count 0 until the factory (or the caller) takes it.
    auto* pkLibrary = new NiD3DXEffectShaderLib;
    pkLibrary->SetRenderer(pkRenderer);
    for (int d = 0; d < iDirectoryCount && ppcDirectories; ++d)
    {
        const char* pcDirectory = ppcDirectories[d];
        EffectFileFinder kFinder;
        kFinder.FindFiles(pcDirectory, ".FX", bRecurse);
        // The renderer's lock is held while the found files load.
        NiRenderer* pkCurrent = NiRenderer::GetCurrent();
        // Taken and released once per folder, through the same pointer, so the two calls stay
        // paired even if the current renderer changes meanwhile.
        if (pkCurrent)
            pkCurrent->EnterRendererLock();
        for (const std::string& kPath : kFinder.GetFiles())
        {
            // An empty path ends this folder's list.
            if (kPath.empty())
                break;
            ShaderDebugMessage("Attempting to load %s\n", kPath.c_str());
            NiD3DXEffectFile* pkFile = D3DXEffectSystem::LoadEffectFile(kPath.c_str());
            if (pkFile)
            {
                ShaderDebugMessage("Loaded %s\n", kPath.c_str());
                // The result can be ignored: with a non-null file, false only means that the
                // library already holds it.
                pkLibrary->AddEffectFile(pkFile);
            }
            else
                ShaderDebugMessage("Failed to load %s\n", kPath.c_str());
        }
        if (pkCurrent)
            pkCurrent->LeaveRendererLock();
    }
    if (pkLibrary->GetFileCount() == 0)
    {
        // The library was never handed out, so it is destroyed here, which also detaches the
        // effect system from the renderer.
        pkLibrary->DeleteThis(1);
        return nullptr;
    }
    return pkLibrary;
}

bool LoadD3DXEffectLibrary(NiDX9Renderer* pkRenderer, int iDirectoryCount, const char* const* ppcDirectories,
                           bool bRecurse, ShaderLibrary** ppkLibrary)
{
    // The out value is written before the work starts, so it is never left undefined when creation
    // fails. The out pointer itself may be null; the return value then still tells whether a
    // library was made.
    if (ppkLibrary)
        *ppkLibrary = nullptr;
    NiD3DXEffectShaderLib* pkLibrary = CreateD3DXEffectLibrary(pkRenderer, iDirectoryCount, ppcDirectories, bRecurse);
    if (ppkLibrary)
        *ppkLibrary = pkLibrary;
    return pkLibrary != nullptr;
}

void ShutdownD3DXEffectSystem()
{
    D3DXEffectSystem::Shutdown();
}
