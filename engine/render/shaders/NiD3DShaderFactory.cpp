/*
 * Keeps the registry of shaders, the ordered list of shader libraries that can supply them, and a
 * table of named global constants. A lookup tries the registry first and then the libraries, and a
 * library's shader is registered so that the next request finds it directly. Applying a shader
 * ends in Attach, which initializes it, sets up the geometry and only then assigns it. The factory
 * is a single instance that must exist before the static constant functions can succeed, and a
 * renderer must be set before shaders can be retrieved. Program directory calls are passed on to
 * ShaderProgramFactory.
 */
#include "engine/render/shaders/NiD3DShaderFactory.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

NiD3DShaderFactory* NiD3DShaderFactory::ms_pkD3DFactory = nullptr;
// Destroying the factory does not reset this, so a later factory goes on with fresh numbers for
// unnamed shaders.
uint32_t NiD3DShaderFactory::ms_uiUnnamedCounter = 0;

// ---- GlobalShaderConstant ----------------------------------------------------------------------

GlobalShaderConstant::GlobalShaderConstant(const char* pcName, uint32_t uiType, uint32_t uiSize, const void* pvData)
    : m_kName(pcName ? pcName : ""), m_uiType(uiType)
{
    SetData(uiSize, pvData);
}

// Copies the bytes into a block that grows but never shrinks. With a capacity of 64, writing 16
// bytes changes the first 16 and keeps the other 48. A larger size frees the old block, so raw
// pointers into it become invalid.
void GlobalShaderConstant::SetData(uint32_t uiSize, const void* pvData)
{
    if (m_uiCapacity < uiSize)
    {
        m_spData.reset();
        m_uiCapacity = uiSize;
    }
    // make_unique zero-fills the block, so a new constant given a size but no data starts as
    // zeros.
    if (!m_spData && m_uiCapacity > 0)
        m_spData = std::make_unique<uint8_t[]>(m_uiCapacity);
    if (pvData && uiSize > 0)
        std::memcpy(m_spData.get(), pvData, uiSize);
}

// ---- D3DShaderLibrary --------------------------------------------------------------------------

D3DShaderLibrary::D3DShaderLibrary(const char* pcName) : ShaderLibrary(pcName) {}

D3DShaderLibrary::~D3DShaderLibrary() = default;

// Finds nothing by itself; RetrieveShader takes the null as a miss and asks the next library.
NiShader* D3DShaderLibrary::GetShader(NiDX9Renderer*, const char*, uint32_t)
{
    return nullptr;
}

NiShaderLibraryDescription* D3DShaderLibrary::GetDescription()
{
    return m_spDescription.get();
}

void D3DShaderLibrary::SetDescription(NiShaderLibraryDescription* pkDescription)
{
    if (pkDescription != m_spDescription.get())
        m_spDescription = pkDescription;
}

// ---- The factory -------------------------------------------------------------------------------

NiD3DShaderFactory::NiD3DShaderFactory() = default;

NiD3DShaderFactory::~NiD3DShaderFactory()
{
    m_kShaders.clear();
    RemoveAllLibraries();
    // Every global constant loses the map's references at once.
    for (auto& [kName, pkConstant] : m_kGlobals)
    {
        // One reference was taken for each successful AddGlobalShaderConstant, so a constant may
        // need several releases. The pointer must not be used once the count reaches 0.
        while (pkConstant->DecRefCount() != 0)
        {
        }
    }
    m_kGlobals.clear();
    // DestroyShaderFactory has already cleared the pointer by this time; the test covers a factory
    // destroyed by another route and leaves a different current instance alone.
    if (ms_pkD3DFactory == this)
        ms_pkD3DFactory = nullptr;
}

// Joins name and number into one registry key: "Skin" with 2 gives "Skin2", and 0xFFFFFFFF is
// printed as a signed number, giving "Skin-1". Inserting, finding and removing must all build
// their keys here to meet the same entry.
std::string NiD3DShaderFactory::MakeKey(const char* pcName, uint32_t uiImplementation)
{
    char acKey[512];
    std::snprintf(acKey, sizeof(acKey), "%s%d", pcName ? pcName : "", static_cast<int>(uiImplementation));
    return acKey;
}

NiShader* NiD3DShaderFactory::RetrieveShader(const char* pcName, uint32_t uiImplementation, bool bReportFailure)
{
    if (m_pkRenderer == nullptr)
    {
        os::OutputDebugStringA("Attempting to RetrieveShader w/out a valid renderer!\n");
        return nullptr;
    }
    if (pcName == nullptr || *pcName == '\0')
    {
        ReportError(1, false, "Attempting to RetrieveShader w/out a valid name!\n");
        return nullptr;
    }
    // A registered shader is returned as it is; the device notification and renderer setup below
    // happen only when a library first supplies it.
    if (NiShader* pkFound = FindShader(pcName, uiImplementation))
        return pkFound;
    for (const NiRefPtr<ShaderLibrary>& spLibrary : m_kLibraries)
    {
        // The cast is unchecked, so libraries given to InsertLibrary must be D3DShaderLibrary
        // objects.
        auto* pkLibrary = static_cast<D3DShaderLibrary*>(spLibrary.get());
        NiShader* pkShader = pkLibrary->GetShader(m_pkRenderer, pcName, uiImplementation);
        if (pkShader == nullptr)
            continue;
        // Registered under the implementation that was asked for, not the shader's own number, so
        // a repeated request for 0xFFFFFFFF is answered from the registry.
        InsertShader(pkShader, uiImplementation);
        if (IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
        {
            auto* pkD3DShader = static_cast<NiD3DShaderInterface*>(pkShader);
            m_pkRenderer->AddShaderForDeviceNotification(pkD3DShader);
            pkD3DShader->SetD3DRenderer(m_pkRenderer);
        }
        return pkShader;
    }
    if (bReportFailure)
        ReportError(1, false, "Failed to find shader %s, Implementation %d\n", pcName,
                    static_cast<int>(uiImplementation));
    return nullptr;
}

NiShader* NiD3DShaderFactory::FindShader(const char* pcName, uint32_t uiImplementation)
{
    auto kIt = m_kShaders.find(MakeKey(pcName, uiImplementation));
    return kIt == m_kShaders.end() ? nullptr : kIt->second;
}

bool NiD3DShaderFactory::Do_ApplyShader(NiGeometry* pkGeometry, NiShader* pkShader)
{
    if (pkGeometry == nullptr || pkShader == nullptr)
        return false;
    // The name is part of the registry key and RetrieveShader refuses a null one, so an unnamed
    // shader first gets one, such as NiD3DShader0.
    if (pkShader->GetName() == nullptr)
    {
        char acName[32];
        std::snprintf(acName, sizeof(acName), "NiD3DShader%d", static_cast<int>(ms_uiUnnamedCounter++));
        pkShader->SetName(acName);
    }
    auto* pkD3DShader = IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader)
                            ? static_cast<NiD3DShaderInterface*>(pkShader)
                            : nullptr;
    // Finding nothing is normal for a shader applied for the first time, so no error is reported.
    NiShader* pkRegistered = RetrieveShader(pkShader->GetName(), pkShader->GetImplementation(), false);
    if (pkRegistered == nullptr)
    {
        // RetrieveShader also returns null when there is no renderer, so this branch can run
        // without one.
        if (m_pkRenderer && pkD3DShader)
            m_pkRenderer->AddShaderForDeviceNotification(pkD3DShader);
        // A shader marked as the best implementation is registered under 0xFFFFFFFF, the number
        // Do_ApplyShaderByName treats as a request for the best one.
        const bool bBest = pkD3DShader && pkD3DShader->IsBestImplementation();
        InsertShader(pkShader, bBest ? 0xFFFFFFFFu : pkShader->GetImplementation());
    }
    else if (pkRegistered != pkShader)
    {
        // Another shader already holds this name and implementation; it stays registered and the
        // geometry is left unchanged.
        return false;
    }
    return Attach(pkGeometry, pkShader);
}

bool NiD3DShaderFactory::Do_ApplyShaderByName(NiGeometry* pkGeometry, const char* pcName, uint32_t uiImplementation)
{
    NiShader* pkShader = RetrieveShader(pcName, uiImplementation, true);
    if (pkShader == nullptr)
    {
        ReportError(256, false, "Cannot find shader %s, Implementation %d\n", pcName ? pcName : "",
                    static_cast<int>(uiImplementation));
        return false;
    }
    // The mark is set only when the caller asked for the best implementation; a request by exact
    // number leaves it as it was.
    if (uiImplementation == 0xFFFFFFFFu && IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
        static_cast<NiD3DShaderInterface*>(pkShader)->SetBestImplementation(true);
    return Attach(pkGeometry, pkShader);
}

// The last step of both ways to apply a shader. The order matters: a failure in Initialize or
// SetupGeometry returns before SetShader, so the geometry keeps the shader it had.
bool NiD3DShaderFactory::Attach(NiGeometry* pkGeometry, NiShader* pkShader)
{
    // Holds a reference for the whole call, so that references taken and dropped inside Initialize
    // or SetupGeometry cannot bring the count to zero while the shader is in use.
    NiRefPtr<NiShader> spHold(pkShader);
    if (IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader) &&
        !static_cast<NiD3DShaderInterface*>(pkShader)->Initialize(m_pkRenderer))
    {
        ReportError(1, false, "Initialize on %s failed\n", pkShader->GetName() ? pkShader->GetName() : "");
        return false;
    }
    if (!pkShader->SetupGeometry(pkGeometry))
    {
        ReportError(1, false, "SetupGeometry on %s failed\n", pkShader->GetName() ? pkShader->GetName() : "");
        return false;
    }
    if (pkGeometry->GetShader() != pkShader)
        pkGeometry->SetShader(pkShader);
    return true;
}

bool NiD3DShaderFactory::Do_ReleaseShader(NiGeometry* pkGeometry)
{
    if (pkGeometry == nullptr)
        return false;
    if (pkGeometry->GetShader())
        pkGeometry->SetShader(nullptr);
    return true;
}

void NiD3DShaderFactory::InsertShader(NiShader* pkShader, uint32_t uiImplementation)
{
    // A second shader with the same key replaces the first without a report.
    if (pkShader)
        m_kShaders[MakeKey(pkShader->GetName(), uiImplementation)] = pkShader;
}

void NiD3DShaderFactory::RemoveShader(const char* pcName, uint32_t uiImplementation)
{
    m_kShaders.erase(MakeKey(pcName, uiImplementation));
}

void NiD3DShaderFactory::Do_RemoveAllShaders()
{
    m_kShaders.clear();
}

void NiD3DShaderFactory::InsertLibrary(ShaderLibrary* pkLibrary)
{
    if (pkLibrary == nullptr)
        return;
    for (NiRefPtr<ShaderLibrary>& spLibrary : m_kLibraries)
    {
        // A library of the same name is replaced in its own place, which keeps both the search
        // order of RetrieveShader and the walk position valid. Library names must not be null,
        // since strcmp reads them.
        if (std::strcmp(spLibrary->GetName(), pkLibrary->GetName()) == 0)
        {
            spLibrary = pkLibrary;
            return;
        }
    }
    m_kLibraries.emplace_back(pkLibrary);
}

ShaderLibrary* NiD3DShaderFactory::FindLibrary(const char* pcName)
{
    if (pcName == nullptr)
        return nullptr;
    for (const NiRefPtr<ShaderLibrary>& spLibrary : m_kLibraries)
        if (std::strcmp(spLibrary->GetName(), pcName) == 0)
            return spLibrary.get();
    return nullptr;
}

// The caller must hold exactly one reference of its own. With any other count than 2 the library
// stays registered, and the caller gets no sign of it.
void NiD3DShaderFactory::RemoveLibrary(const char* pcName)
{
    if (pcName == nullptr)
        return;
    for (size_t i = 0; i < m_kLibraries.size(); ++i)
    {
        if (std::strcmp(m_kLibraries[i]->GetName(), pcName) != 0)
            continue;
        // The registry's reference and the caller's: nobody else uses the library.
        if (m_kLibraries[i]->GetRefCount() == 2)
        {
            m_kLibraries.erase(m_kLibraries.begin() + static_cast<ptrdiff_t>(i));
            // Later libraries move down one place. If the cursor is 3 and index 1 goes, the cursor
            // becomes 2 and still points at the same next library, so a walk in progress skips
            // nothing.
            if (m_uiLibraryCursor > i)
                --m_uiLibraryCursor;
        }
        return;
    }
}

// Unlike RemoveLibrary, this drops the registry's references whatever the counts are.
void NiD3DShaderFactory::RemoveAllLibraries()
{
    m_kLibraries.clear();
    m_uiLibraryCursor = 0;
}

// Restarts the walk. The cursor belongs to the factory, so two walks cannot be interleaved.
ShaderLibrary* NiD3DShaderFactory::GetFirstLibrary()
{
    m_uiLibraryCursor = 0;
    return GetNextLibrary();
}

ShaderLibrary* NiD3DShaderFactory::GetNextLibrary()
{
    if (m_uiLibraryCursor >= m_kLibraries.size())
        return nullptr;
    return m_kLibraries[m_uiLibraryCursor++].get();
}

const char* NiD3DShaderFactory::GetFirstProgramDirectory()
{
    ShaderProgramFactory* pkPrograms = ShaderProgramFactory::GetInstance();
    return pkPrograms ? pkPrograms->GetFirstProgramDirectory() : nullptr;
}

const char* NiD3DShaderFactory::GetNextProgramDirectory()
{
    ShaderProgramFactory* pkPrograms = ShaderProgramFactory::GetInstance();
    return pkPrograms ? pkPrograms->GetNextProgramDirectory() : nullptr;
}

void NiD3DShaderFactory::AddProgramDirectory(const char* pcDirectory)
{
    // The directory list lives in ShaderProgramFactory; without an instance of it the call has no
    // effect and nothing is stored for later.
    if (ShaderProgramFactory* pkPrograms = ShaderProgramFactory::GetInstance())
        pkPrograms->AddProgramDirectory(pcDirectory);
}

void NiD3DShaderFactory::RemoveProgramDirectory(const char* pcDirectory)
{
    if (ShaderProgramFactory* pkPrograms = ShaderProgramFactory::GetInstance())
        pkPrograms->RemoveProgramDirectory(pcDirectory);
}

void NiD3DShaderFactory::RemoveAllProgramDirectories()
{
    if (ShaderProgramFactory* pkPrograms = ShaderProgramFactory::GetInstance())
        pkPrograms->RemoveAllProgramDirectories();
}

// Passes the renderer to the libraries registered at this moment. Shaders already in the registry
// are not told here; RestoreShaders hands it to those that are not initialized.
void NiD3DShaderFactory::SetRenderer(NiDX9Renderer* pkRenderer)
{
    if (pkRenderer == m_pkRenderer)
        return;
    m_pkRenderer = pkRenderer;
    for (const NiRefPtr<ShaderLibrary>& spLibrary : m_kLibraries)
        static_cast<D3DShaderLibrary*>(spLibrary.get())->SetRenderer(pkRenderer);
}

// Works through the renderer's own notification list rather than the registry, so a shader must
// have been added there to be reached.
void NiD3DShaderFactory::ReleaseShaderDeviceObjects()
{
    if (m_pkRenderer)
        m_pkRenderer->ReleaseAllNotifiedShaders();
}

void NiD3DShaderFactory::RestoreShaders()
{
    if (m_pkRenderer == nullptr)
        return;
    for (auto& [kKey, pkShader] : m_kShaders)
    {
        if (!IsKindOf(&NiD3DShaderInterface::ms_kTypeRecord, pkShader))
            continue;
        auto* pkD3DShader = static_cast<NiD3DShaderInterface*>(pkShader);
        // Shaders still initialized are left alone, which makes a repeated call harmless to them.
        // The others get the renderer before their device objects are restored, and are then added
        // for notification again.
        if (pkD3DShader->IsInitialized())
            continue;
        pkD3DShader->SetD3DRenderer(m_pkRenderer);
        pkD3DShader->RestoreDeviceObjects();
        m_pkRenderer->AddShaderForDeviceNotification(pkD3DShader);
    }
}

// ---- Instance and global constants -------------------------------------------------------------

NiD3DShaderFactory* NiD3DShaderFactory::CreateShaderFactory()
{
    // Later calls return the existing factory without taking another reference, so a single
    // DestroyShaderFactory undoes any number of calls.
    if (ms_pkD3DFactory == nullptr)
    {
        ms_pkD3DFactory = new NiD3DShaderFactory;
        ms_pkD3DFactory->IncRefCount();
        ShaderFactory::SetInstance(ms_pkD3DFactory);
    }
    return ms_pkD3DFactory;
}

void NiD3DShaderFactory::DestroyShaderFactory()
{
    NiD3DShaderFactory* pkFactory = ms_pkD3DFactory;
    if (pkFactory == nullptr)
        return;
    // The base class instance is cleared only if it is still this factory, so one installed by
    // other code survives.
    if (ShaderFactory::GetInstance() == pkFactory)
        ShaderFactory::SetInstance(nullptr);
    // Cleared before the reference is dropped, so that global constant calls made during
    // destruction fail cleanly instead of reaching a half-destroyed table.
    ms_pkD3DFactory = nullptr;
    pkFactory->DecRefCount();
}

// Adding a name again counts one more user and ignores the new size and data;
// SetGlobalShaderConstant is the way to change the value. Two additions therefore need two
// releases. A name already present with another type is refused.
bool NiD3DShaderFactory::AddGlobalShaderConstant(const char* pcName, uint32_t uiType, uint32_t uiSize,
                                                 const void* pvData)
{
    if (ms_pkD3DFactory == nullptr || pcName == nullptr)
        return false;
    auto& kGlobals = ms_pkD3DFactory->m_kGlobals;
    auto kIt = kGlobals.find(pcName);
    if (kIt != kGlobals.end())
    {
        if (kIt->second->GetType() != uiType)
            return false;
        kIt->second->IncRefCount();
        return true;
    }
    auto* pkConstant = new GlobalShaderConstant(pcName, uiType, uiSize, pvData);
    pkConstant->IncRefCount();
    kGlobals.emplace(pcName, pkConstant);
    return true;
}

bool NiD3DShaderFactory::ReleaseGlobalShaderConstant(const char* pcName)
{
    if (ms_pkD3DFactory == nullptr || pcName == nullptr)
        return false;
    auto& kGlobals = ms_pkD3DFactory->m_kGlobals;
    auto kIt = kGlobals.find(pcName);
    if (kIt == kGlobals.end())
        return false;
    GlobalShaderConstant* pkConstant = kIt->second;
    // A count of 1 means this is the last user. The entry is erased before the reference is
    // dropped, so the table never holds a pointer to a destroyed constant.
    if (pkConstant->GetRefCount() == 1)
        kGlobals.erase(kIt);
    pkConstant->DecRefCount();
    return true;
}

bool NiD3DShaderFactory::GetGlobalShaderConstant(const char* pcName, uint32_t& ruiSize, const void*& rpvData)
{
    // On failure both outputs keep the values the caller had in them.
    GlobalShaderConstant* pkConstant = FindGlobalShaderConstant(pcName);
    if (pkConstant == nullptr)
        return false;
    ruiSize = pkConstant->GetDataSize();
    rpvData = pkConstant->GetDataSource();
    return true;
}

// Changes an existing constant for all users of the name; it neither creates one nor alters its
// type or reference count.
bool NiD3DShaderFactory::SetGlobalShaderConstant(const char* pcName, uint32_t uiSize, const void* pvData)
{
    GlobalShaderConstant* pkConstant = FindGlobalShaderConstant(pcName);
    if (pkConstant == nullptr)
        return false;
    pkConstant->SetData(uiSize, pvData);
    return true;
}

// A missing factory and a null name give the same null result as an unknown name. No reference is
// added, so the pointer is good only while the constant stays in the table.
GlobalShaderConstant* NiD3DShaderFactory::FindGlobalShaderConstant(const char* pcName)
{
    if (ms_pkD3DFactory == nullptr || pcName == nullptr)
        return nullptr;
    auto kIt = ms_pkD3DFactory->m_kGlobals.find(pcName);
    return kIt == ms_pkD3DFactory->m_kGlobals.end() ? nullptr : kIt->second;
}
