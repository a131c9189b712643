/*
 * Stores, reads and selects shader descriptions. A shader owns packing layouts and
 * implementations, an implementation owns passes, and a pass owns stages; each level writes or
 * reads its own fields and then its children. Loading takes the header first and records its
 * version with SetReadVersion; the nested loaders ask GetReadVersion which fields the file has, so
 * that shared value must be set before they run. For the current version, the field order of every
 * SaveBinary and its LoadBinary has to be the same. ChooseImplementation then picks an
 * implementation by comparing its requirements with the device's limits.
 */
#include "engine/shaderlib/NSBShader.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/shaderlib/NSBBinaryIO.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBStateGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace NSBBinaryIO;

namespace
{
// Kept as bytes and not as a number, because it is compared before the file's byte order is known.
const unsigned char kMagic[4] = {0x6E, 0x73, 0x62, 0x00};

// Writes the newest layout only, which is the one the last return of LoadProgram reads.
bool SaveProgram(EngineStreamBase& kStream, const NSBProgramDesc& kProgram)
{
    return WriteString(kStream, kProgram.kFile) && WriteString(kStream, kProgram.kXenonFile) &&
           WriteString(kStream, kProgram.kEntryPoint) && WriteString(kStream, kProgram.kTarget);
}

// Handles three layouts by file version: 0x00010001 with one file name, later versions below
// 0x00010008 with two extra leading strings, and the present one with four strings. bPixel matters
// in the first alone.
bool LoadProgram(EngineStreamBase& kStream, NSBProgramDesc& rkProgram, bool bPixel)
{
    const uint32_t uiVersion = GetReadVersion();
    if (uiVersion == 0x00010001)
    {
        if (!ReadString(kStream, rkProgram.kFile))
            return false;
        // This layout stores a single file name, so it serves for both fields.
        rkProgram.kXenonFile = rkProgram.kFile;
        // A pixel program ends after its file name here. Reading two more strings would swallow
        // the start of the next field.
        return bPixel || (ReadString(kStream, rkProgram.kEntryPoint) && ReadString(kStream, rkProgram.kTarget));
    }
    if (uiVersion < 0x00010008)
    {
        // The two leading strings are not kept, but they must be read to bring the stream to the
        // file name.
        std::string kDropped;
        return ReadString(kStream, kDropped) && ReadString(kStream, kDropped) && ReadString(kStream, rkProgram.kFile) &&
               ReadString(kStream, rkProgram.kEntryPoint) && ReadString(kStream, rkProgram.kTarget);
    }
    return ReadString(kStream, rkProgram.kFile) && ReadString(kStream, rkProgram.kXenonFile) &&
           ReadString(kStream, rkProgram.kEntryPoint) && ReadString(kStream, rkProgram.kTarget);
}

// A flag of 1 or 0 goes first. For a null set the flag is all that is written, and the test after
// it keeps the pointer from being followed.
bool SaveOptionalUserData(EngineStreamBase& kStream, const NSBUserDefinedDataSet* pkSet)
{
    return WriteU32(kStream, pkSet ? 1 : 0) && (pkSet == nullptr || pkSet->SaveBinary(kStream));
}

// rspSet changes only after a whole set has been read. An older file or a zero flag counts as
// success and leaves it as it was.
bool LoadOptionalUserData(EngineStreamBase& kStream, NiRefPtr<NSBUserDefinedDataSet>& rspSet)
{
    // Files before this version hold no flag at all, so nothing may be read from the stream here.
    if (GetReadVersion() < 0x00010006)
        return true;
    uint32_t uiFlag = 0;
    if (!ReadU32(kStream, uiFlag))
        return false;
    if (uiFlag == 0)
        return true;
    NiRefPtr<NSBUserDefinedDataSet> spSet(new NSBUserDefinedDataSet);
    if (!spSet->LoadBinary(kStream))
        return false;
    rspSet = spSet;
    return true;
}
} // namespace

// ---- requirements ----

bool NSBHardwareRequirements::SaveBinary(EngineStreamBase& kStream) const
{
    // The two software vertex processing flags come last because LoadBinary has to be able to stop
    // before them in files older than 0x00010007.
    return WriteU32(kStream, uiPSVersion) && WriteU32(kStream, uiVSVersion) && WriteU32(kStream, uiUserVersion) &&
           WriteU32(kStream, uiPlatform) && WriteBool(kStream, bUsesNiRenderState) &&
           WriteBool(kStream, bUsesNiLightState) && WriteU32(kStream, uiBonesPerPartition) &&
           WriteU32(kStream, uiBoneMatrixRegisters) && WriteU32(kStream, uiBoneCalcMethod) &&
           WriteU32(kStream, uiBinormalTangentMethod) && WriteBool(kStream, bSoftwareVPFallback) &&
           WriteBool(kStream, bSoftwareVPRequired);
}

bool NSBHardwareRequirements::LoadBinary(EngineStreamBase& kStream)
{
    if (!(ReadU32(kStream, uiPSVersion) && ReadU32(kStream, uiVSVersion) && ReadU32(kStream, uiUserVersion) &&
          ReadU32(kStream, uiPlatform) && ReadBool(kStream, bUsesNiRenderState) &&
          ReadBool(kStream, bUsesNiLightState) && ReadU32(kStream, uiBonesPerPartition) &&
          ReadU32(kStream, uiBoneMatrixRegisters) && ReadU32(kStream, uiBoneCalcMethod) &&
          ReadU32(kStream, uiBinormalTangentMethod)))
        return false;
    // Cleared before the version test, so that an older file, which stores neither flag, gives a
    // definite false.
    bSoftwareVPFallback = false;
    bSoftwareVPRequired = false;
    if (GetReadVersion() < 0x00010007)
        return true;
    return ReadBool(kStream, bSoftwareVPFallback) && ReadBool(kStream, bSoftwareVPRequired);
}

// ---- stages ----

NSBStageDesc::NSBStageDesc(uint32_t uiStage) : uiStageIndex(uiStage)
{
    // Steps of five reach elements 0, 5, 10 and 15, the diagonal of a 4x4 matrix held in sixteen
    // floats.
    for (uint32_t i = 0; i < 4; ++i)
        afTextureTransform[i * 5] = 1.0f;
}

NSBStageDesc::~NSBStageDesc() = default;

// Made on the first call and owned by the stage. Until then the pointer is null, and SaveBinary
// passes that null on, so calling this just to look changes what gets saved.
NSBStateGroup* NSBStageDesc::GetStageStateGroup()
{
    if (!m_pkStageStates)
        m_pkStageStates = std::make_unique<NSBStateGroup>();
    return m_pkStageStates.get();
}

NSBStateGroup* NSBStageDesc::GetSamplerStateGroup()
{
    if (!m_pkSamplerStates)
        m_pkSamplerStates = std::make_unique<NSBStateGroup>();
    return m_pkSamplerStates.get();
}

bool NSBStageDesc::SaveBinary(EngineStreamBase& kStream) const
{
    // usObjectTextureFlags has 16 bits in memory but takes a full 32-bit field in the file. It
    // stands last because files older than 0x00010009 end before it.
    return WriteString(kStream, kName) && WriteU32(kStream, uiStageIndex) && WriteU32(kStream, uiTextureFlags) &&
           SaveOptionalStateGroup(kStream, m_pkStageStates.get()) &&
           SaveOptionalStateGroup(kStream, m_pkSamplerStates.get()) && WriteBool(kStream, bUseTextureTransform) &&
           WriteFloats(kStream, afTextureTransform, 16) && WriteU32(kStream, uiTransformFlags) &&
           WriteString(kStream, kGlobalTransformName) && WriteU32(kStream, usObjectTextureFlags);
}

bool NSBStageDesc::LoadBinary(EngineStreamBase& kStream)
{
    // The stored index replaces the one given to the constructor, so after loading, uiStageIndex
    // is the file's value and not necessarily the stage's position in the pass.
    if (!(ReadString(kStream, kName) && ReadU32(kStream, uiStageIndex) && ReadU32(kStream, uiTextureFlags) &&
          LoadOptionalStateGroup(kStream, m_pkStageStates) && LoadOptionalStateGroup(kStream, m_pkSamplerStates) &&
          ReadBool(kStream, bUseTextureTransform) && ReadFloats(kStream, afTextureTransform, 16) &&
          ReadU32(kStream, uiTransformFlags) && ReadString(kStream, kGlobalTransformName)))
        return false;
    // Set to zero first, which is the value a file without this field ends up with.
    usObjectTextureFlags = 0;
    if (GetReadVersion() < 0x00010009)
        return true;
    uint32_t uiFlags = 0;
    if (!ReadU32(kStream, uiFlags))
        return false;
    usObjectTextureFlags = static_cast<uint16_t>(uiFlags & 0xFFFF);
    return true;
}

// ---- passes ----

NSBPassDesc::NSBPassDesc() = default;
NSBPassDesc::~NSBPassDesc() = default;

NSBStateGroup* NSBPassDesc::GetRenderStateGroup()
{
    if (!m_pkRenderStates)
        m_pkRenderStates = std::make_unique<NSBStateGroup>();
    return m_pkRenderStates.get();
}

// Pixel and vertex maps are the same class, so the program type has to be set when the map is
// made. The map is shared by reference count, unlike the state groups, which have a single owner.
NSBConstantMap* NSBPassDesc::GetPixelConstantMap()
{
    if (!m_spPixelMap)
    {
        m_spPixelMap = new NSBConstantMap;
        m_spPixelMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    }
    return m_spPixelMap.get();
}

NSBConstantMap* NSBPassDesc::GetVertexConstantMap()
{
    if (!m_spVertexMap)
    {
        m_spVertexMap = new NSBConstantMap;
        m_spVertexMap->SetProgramType(NSBConstantMap::NSB_VERTEX_SHADER);
    }
    return m_spVertexMap.get();
}

// Returns the stage at a position, or null when it is missing and bCreate is false. Growing the
// list moves only the owning pointers, so stage pointers handed out earlier stay valid.
NSBStageDesc* NSBPassDesc::GetStage(uint32_t uiIndex, bool bCreate)
{
    if (uiIndex < m_kStages.size() && m_kStages[uiIndex])
        return m_kStages[uiIndex].get();
    if (!bCreate)
        return nullptr;
    // Widened before the addition, so that with a 64-bit size_t the largest index does not wrap
    // round to a size of zero.
    if (uiIndex >= m_kStages.size())
        m_kStages.resize(size_t(uiIndex) + 1);
    // Fills the gaps below as well: asking for stage 2 of an empty pass makes stages 0, 1 and 2,
    // each knowing its own index. GetPass differs and makes only the pass asked for.
    for (uint32_t i = 0; i <= uiIndex; ++i)
        if (!m_kStages[i])
            m_kStages[i] = std::make_unique<NSBStageDesc>(i);
    return m_kStages[uiIndex].get();
}

// SaveBinary writes this number and then skips null slots, so both must leave out exactly the same
// entries or a reader loses its place.
uint32_t NSBPassDesc::GetStageCount() const
{
    return static_cast<uint32_t>(std::count_if(m_kStages.begin(), m_kStages.end(), [](const auto& p) { return p != nullptr; }));
}

bool NSBPassDesc::SaveBinary(EngineStreamBase& kStream) const
{
    if (!(WriteString(kStream, kName) && SaveOptionalUserData(kStream, m_spUserData.get()) &&
          SaveOptionalStateGroup(kStream, m_pkRenderStates.get()) && SaveProgram(kStream, kPixelProgram) &&
          SaveOptionalConstantMap(kStream, m_spPixelMap.get()) && SaveProgram(kStream, kVertexProgram) &&
          SaveOptionalConstantMap(kStream, m_spVertexMap.get()) && WriteBool(kStream, bSoftwareVP) &&
          WriteU32(kStream, GetStageCount())))
        return false;
    for (const auto& pkStage : m_kStages)
        if (pkStage && !pkStage->SaveBinary(kStream))
            return false;
    return true;
}

bool NSBPassDesc::LoadBinary(EngineStreamBase& kStream)
{
    uint32_t uiStages = 0;
    // The pixel program and its map come before the vertex ones, as in SaveBinary. The bool tells
    // LoadProgram which kind it reads, which the oldest layout needs.
    if (!(ReadString(kStream, kName) && LoadOptionalUserData(kStream, m_spUserData) &&
          LoadOptionalStateGroup(kStream, m_pkRenderStates) && LoadProgram(kStream, kPixelProgram, true) &&
          LoadOptionalConstantMap(kStream, m_spPixelMap) && LoadProgram(kStream, kVertexProgram, false) &&
          LoadOptionalConstantMap(kStream, m_spVertexMap) && ReadBool(kStream, bSoftwareVP) &&
          ReadCount(kStream, uiStages, 96)))
        return false;
    // Stages close up: the i-th one read takes position i.
    for (uint32_t i = 0; i < uiStages; ++i)
    {
        // The stages are appended, so position i holds only for a pass that had none before, such
        // as the new ones NSBImplementation::LoadBinary makes.
        auto pkStage = std::make_unique<NSBStageDesc>(i);
        if (!pkStage->LoadBinary(kStream))
            return false;
        m_kStages.push_back(std::move(pkStage));
    }
    return true;
}

// ---- implementations ----

NSBImplementation::NSBImplementation() { m_kPasses.reserve(4); }
NSBImplementation::~NSBImplementation() = default;

// Never returns null: the first call makes a block with default values. Validity checks go through
// here too, so checking an implementation without requirements gives it a block, and a later save
// writes it.
NSBHardwareRequirements* NSBImplementation::GetRequirements()
{
    if (!m_pkRequirements)
        m_pkRequirements = std::make_unique<NSBHardwareRequirements>();
    return m_pkRequirements.get();
}

NSBStateGroup* NSBImplementation::GetRenderStateGroup()
{
    if (!m_pkRenderStates)
        m_pkRenderStates = std::make_unique<NSBStateGroup>();
    return m_pkRenderStates.get();
}

NSBConstantMap* NSBImplementation::GetPixelConstantMap()
{
    if (!m_spPixelMap)
    {
        m_spPixelMap = new NSBConstantMap;
        m_spPixelMap->SetProgramType(NSBConstantMap::NSB_PIXEL_SHADER);
    }
    return m_spPixelMap.get();
}

NSBConstantMap* NSBImplementation::GetVertexConstantMap()
{
    if (!m_spVertexMap)
    {
        m_spVertexMap = new NSBConstantMap;
        m_spVertexMap->SetProgramType(NSBConstantMap::NSB_VERTEX_SHADER);
    }
    return m_spVertexMap.get();
}

// Makes only the pass asked for. On an empty implementation, GetPass(2, true) leaves slots 0 and 1
// null; saving skips them, so after a reload that pass sits at position 0.
NSBPassDesc* NSBImplementation::GetPass(uint32_t uiIndex, bool bCreate)
{
    if (uiIndex < m_kPasses.size() && m_kPasses[uiIndex])
        return m_kPasses[uiIndex].get();
    if (!bCreate)
        return nullptr;
    if (uiIndex >= m_kPasses.size())
        m_kPasses.resize(size_t(uiIndex) + 1);
    m_kPasses[uiIndex] = std::make_unique<NSBPassDesc>();
    return m_kPasses[uiIndex].get();
}

uint32_t NSBImplementation::GetPassCount() const
{
    return static_cast<uint32_t>(std::count_if(m_kPasses.begin(), m_kPasses.end(), [](const auto& p) { return p != nullptr; }));
}

bool NSBImplementation::SaveBinary(EngineStreamBase& kStream) const
{
    // iIndex is signed but stored as its 32 bits, and LoadBinary casts it back, so a negative
    // index survives. The requirements follow a flag, and the pass count leaves out null slots.
    if (!(WriteString(kStream, kName) && WriteString(kStream, kDescription) && WriteString(kStream, kClassName) &&
          WriteU32(kStream, static_cast<uint32_t>(iIndex)) && WriteU32(kStream, m_pkRequirements ? 1 : 0) &&
          (!m_pkRequirements || m_pkRequirements->SaveBinary(kStream)) &&
          SaveOptionalUserData(kStream, m_spUserData.get()) && WriteString(kStream, kPackingDefName) &&
          SaveOptionalStateGroup(kStream, m_pkRenderStates.get()) &&
          SaveOptionalConstantMap(kStream, m_spPixelMap.get()) &&
          SaveOptionalConstantMap(kStream, m_spVertexMap.get()) && WriteU32(kStream, GetPassCount())))
        return false;
    for (const auto& pkPass : m_kPasses)
        if (pkPass && !pkPass->SaveBinary(kStream))
            return false;
    // Written after the passes, so LoadBinary can read it only once all of them have been taken
    // from the stream.
    return WriteBool(kStream, bSoftwareVP);
}

bool NSBImplementation::LoadBinary(EngineStreamBase& kStream)
{
    const uint32_t uiVersion = GetReadVersion();
    uint32_t uiIndex = 0;
    uint32_t uiRequirements = 0;
    // For files before 0x00010005 the short-circuit skips the class name without reading anything,
    // and kClassName keeps its value.
    if (!(ReadString(kStream, kName) && ReadString(kStream, kDescription) &&
          (uiVersion < 0x00010005 || ReadString(kStream, kClassName)) && ReadU32(kStream, uiIndex) &&
          ReadU32(kStream, uiRequirements)))
        return false;
    iIndex = static_cast<int32_t>(uiIndex);
    // GetRequirements creates the block only when the flag is 1, so nothing is made here for a
    // file that stored none.
    if (uiRequirements == 1 && !GetRequirements()->LoadBinary(kStream))
        return false;
    uint32_t uiPasses = 0;
    if (!(LoadOptionalUserData(kStream, m_spUserData) && ReadString(kStream, kPackingDefName) &&
          LoadOptionalStateGroup(kStream, m_pkRenderStates) && LoadOptionalConstantMap(kStream, m_spPixelMap) &&
          LoadOptionalConstantMap(kStream, m_spVertexMap) && ReadCount(kStream, uiPasses, 40)))
        return false;
    for (uint32_t i = 0; i < uiPasses; ++i)
    {
        auto pkPass = std::make_unique<NSBPassDesc>();
        if (!pkPass->LoadBinary(kStream))
            return false;
        // A pass that needs software vertex processing marks its implementation's requirements
        // (made for it when the file stored none).
        if (pkPass->bSoftwareVP)
            GetRequirements()->bSoftwareVPRequired = true;
        m_kPasses.push_back(std::move(pkPass));
    }
    // Gives files older than 0x00010007 a definite false, since they hold no such field after
    // their passes.
    bSoftwareVP = false;
    return uiVersion < 0x00010007 || ReadBool(kStream, bSoftwareVP);
}

// ---- shader ----

NSBShader::NSBShader() = default;

NSBShader::~NSBShader()
{
    EngineDebugOutput("Killing NSBShader %s\n", m_kName.c_str());
}

// A layout already stored under the name is returned whatever bCreate says. The shader owns it,
// and a null name gives null even when creation is asked for.
NSBPackingDef* NSBShader::GetPackingDef(const char* pcName, bool bCreate)
{
    if (pcName == nullptr)
        return nullptr;
    auto kIt = m_kPackingDefs.find(pcName);
    if (kIt != m_kPackingDefs.end())
        return kIt->second.get();
    if (!bCreate)
        return nullptr;
    auto pkDef = std::make_unique<NSBPackingDef>();
    pkDef->SetName(pcName);
    // Taken before the move, because pkDef is empty once the map owns the layout.
    NSBPackingDef* pkResult = pkDef.get();
    m_kPackingDefs.emplace(pcName, std::move(pkDef));
    return pkResult;
}

// Compares names exactly, case included, and returns the first match in index order. Slots left
// null by a larger index are passed over.
NSBImplementation* NSBShader::FindImplementation(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (const auto& pkImpl : m_kImplementations)
        if (pkImpl && pkImpl->kName == pcName)
            return pkImpl.get();
    return nullptr;
}

// The name decides first: when it is found, uiIndex is ignored. The index matters only for a new
// implementation, which takes that slot and so its place in the order of preference.
NSBImplementation* NSBShader::GetImplementation(const char* pcName, bool bCreate, uint32_t uiIndex)
{
    if (NSBImplementation* pkFound = FindImplementation(pcName))
        return pkFound;
    // kAnyImplementation names no slot, so it can be used to look up but not to create.
    if (!bCreate || uiIndex == kAnyImplementation)
        return nullptr;
    if (uiIndex >= m_kImplementations.size())
        m_kImplementations.resize(size_t(uiIndex) + 1);
    auto pkImpl = std::make_unique<NSBImplementation>();
    pkImpl->kName = pcName ? pcName : "";
    pkImpl->iIndex = static_cast<int32_t>(uiIndex);
    // Whatever held this slot is destroyed by the assignment, so each new implementation needs an
    // index of its own.
    m_kImplementations[uiIndex] = std::move(pkImpl);
    return m_kImplementations[uiIndex].get();
}

uint32_t NSBShader::GetImplementationCount() const
{
    return static_cast<uint32_t>(std::count_if(m_kImplementations.begin(), m_kImplementations.end(),
                                               [](const auto& p) { return p != nullptr; }));
}

// Tests platform, pixel version, vertex version and then the lower and user limits, and returns
// INVALID at the first that fails. It can also set bSoftwareVP on the implementation, which
// FindBestImplementation reads afterwards, so it is more than a query.
uint32_t NSBShader::IsImplementationValid(NSBImplementation* pkImplementation, const NSBHardwareCaps& kCaps)
{
    if (pkImplementation == nullptr)
        return INVALID;
    const NSBHardwareRequirements& kReq = *pkImplementation->GetRequirements();
    // Zero means no demand and is replaced by version 0.0 of its kind, so that it compares
    // properly with full tokens. It still fails when the device's minimum is above 0.0.
    const uint32_t uiPS = kReq.uiPSVersion ? kReq.uiPSVersion : 0xFFFF0000;
    const uint32_t uiVS = kReq.uiVSVersion ? kReq.uiVSVersion : 0xFFFE0000;
    const uint32_t uiUS = kReq.uiUserVersion ? kReq.uiUserVersion : 0xFFFE0000;
    // A platform value of zero accepts every platform; otherwise one bit in common is enough.
    if (kReq.uiPlatform != 0 && (kReq.uiPlatform & kCaps.uiPlatform) == 0)
        return INVALID;
    // Pixel programs have no software way out, unlike vertex programs below, so too high a version
    // ends the test here.
    if (uiPS > kCaps.uiPSVersion)
        return INVALID;
    if (kReq.bSoftwareVPRequired)
    {
        if (!kCaps.bSoftwareVPAvailable)
            return INVALID;
        pkImplementation->bSoftwareVP = true;
    }
    else if (uiVS > kCaps.uiVSVersion)
    {
        // A vertex version above the hardware passes only when the implementation allows the
        // fallback and the device offers software processing. For instance, vertex 3.0 on 1.1
        // hardware needs both.
        if (!(kReq.bSoftwareVPFallback && kCaps.bSoftwareVPAvailable))
            return INVALID;
        pkImplementation->bSoftwareVP = true;
    }
    if (uiPS < kCaps.uiMinPSVersion || uiVS < kCaps.uiMinVSVersion || uiUS > kCaps.uiUserVersion ||
        uiUS < kCaps.uiMinUserVersion)
        return INVALID;
    // EXACT needs all three versions to equal the requested ones. The callers in this class only
    // distinguish INVALID from the rest.
    if (uiPS == kCaps.uiRequestedPSVersion && uiVS == kCaps.uiRequestedVSVersion &&
        uiUS == kCaps.uiRequestedUserVersion)
        return EXACT;
    return VALID;
}

// Gathers the valid implementations in index order, then returns the first one that also stays
// within the requested versions. On a pixel 3.0 device with 2.0 requested, a 3.0 implementation is
// valid but skipped, and a 2.0 one behind it is returned if it meets the other limits.
NSBImplementation* NSBShader::FindBestImplementation(const NSBHardwareCaps& kCaps)
{
    std::vector<NSBImplementation*> kValid;
    // This loop has to come first: its validity check sets the bSoftwareVP mark that the vertex
    // test below depends on.
    for (const auto& pkImpl : m_kImplementations)
        if (pkImpl && std::find(kValid.begin(), kValid.end(), pkImpl.get()) == kValid.end() &&
            IsImplementationValid(pkImpl.get(), kCaps) != INVALID)
            kValid.push_back(pkImpl.get());
    for (NSBImplementation* pkImpl : kValid)
    {
        const NSBHardwareRequirements& kReq = *pkImpl->GetRequirements();
        const uint32_t uiPS = kReq.uiPSVersion ? kReq.uiPSVersion : 0xFFFF0000;
        const uint32_t uiVS = kReq.uiVSVersion ? kReq.uiVSVersion : 0xFFFE0000;
        const uint32_t uiUS = kReq.uiUserVersion ? kReq.uiUserVersion : 0xFFFE0000;
        // A vertex version above the requested one is still accepted when the implementation was
        // marked for software processing and the device has it.
        if (uiPS <= kCaps.uiRequestedPSVersion && uiPS >= kCaps.uiMinPSVersion && uiVS >= kCaps.uiMinVSVersion &&
            uiUS >= kCaps.uiMinUserVersion && uiUS <= kCaps.uiRequestedUserVersion &&
            (uiVS <= kCaps.uiRequestedVSVersion || (kCaps.bSoftwareVPAvailable && pkImpl->bSoftwareVP)))
            return pkImpl;
    }
    ShaderFactory::ReportError(1, false, "* ERROR: Unable to find usable implementation for %s\n", m_kName.c_str());
    return nullptr;
}

// Takes the caps by value, so the limits lowered here do not reach the caller's copy. Returns null
// when nothing fits.
NSBImplementation* NSBShader::ChooseImplementation(NSBHardwareCaps kCaps, uint32_t uiRequested)
{
    // A request cannot go beyond the device: pixel 3.0 requested on a 2.0 device becomes 2.0.
    // Without this, the search would compare against versions the device lacks.
    kCaps.uiRequestedPSVersion = std::min(kCaps.uiRequestedPSVersion, kCaps.uiPSVersion);
    kCaps.uiRequestedVSVersion = std::min(kCaps.uiRequestedVSVersion, kCaps.uiVSVersion);
    kCaps.uiRequestedUserVersion = std::min(kCaps.uiRequestedUserVersion, kCaps.uiUserVersion);
    // The requested number is a position in the list. Such an implementation has only to be valid
    // and may exceed the requested versions; if it is not valid, the search below takes over after
    // a message.
    if (uiRequested != kAnyImplementation && uiRequested < m_kImplementations.size())
    {
        NSBImplementation* pkImpl = m_kImplementations[uiRequested].get();
        if (pkImpl && IsImplementationValid(pkImpl, kCaps) != INVALID)
            return pkImpl;
        EngineDebugOutput("NSBShader::GetD3DShader - %s - Requested implementation (%d) invalid on operating "
                          "hardware.\n",
                          m_kName.c_str(), static_cast<int>(uiRequested));
    }
    NSBImplementation* pkBest = FindBestImplementation(kCaps);
    if (pkBest == nullptr)
        EngineDebugOutput("NSBShader::GetD3DShader - %s - Unable to find valid implementation for hardware.\n",
                          m_kName.c_str());
    return pkBest;
}

// GetRequirements makes a default block where the file had none, so every implementation has one
// after loading.
void NSBShader::WidenRanges(NSBImplementation& kImplementation)
{
    WidenRequirementRanges(*kImplementation.GetRequirements());
}

// Keeps the lowest and highest version seen and the union of the platform bits. Versions enter as
// stored, so an implementation with no pixel demand brings the pixel minimum down to 0, not to
// 0xFFFF0000.
void NSBShader::WidenRequirementRanges(const NSBHardwareRequirements& kReq)
{
    m_uiMinPS = std::min(m_uiMinPS, kReq.uiPSVersion);
    m_uiMaxPS = std::max(m_uiMaxPS, kReq.uiPSVersion);
    m_uiMinVS = std::min(m_uiMinVS, kReq.uiVSVersion);
    m_uiMaxVS = std::max(m_uiMaxVS, kReq.uiVSVersion);
    m_uiMinUser = std::min(m_uiMinUser, kReq.uiUserVersion);
    m_uiMaxUser = std::max(m_uiMaxUser, kReq.uiUserVersion);
    m_uiPlatforms |= kReq.uiPlatform;
}

bool NSBShader::SaveBinary(EngineStreamBase& kStream, bool bSwap) const
{
    kStream.SetEndianSwap(false);
    // Lowest byte first, giving 0x00010010 when LoadBinary puts it together. It has to agree with
    // kVersionCurrent, because the loader expects the byte-order mark only in files of that
    // version.
    const unsigned char aucVersion[4] = {0x10, 0x00, 0x01, 0x00};
    const unsigned char ucEndian = bSwap ? 0 : 1;
    if (kStream.Write(kMagic, 4) != 4 || kStream.Write(aucVersion, 4) != 4 || kStream.Write(&ucEndian, 1) != 1)
        return false;
    // Swapping starts after the nine header bytes, which a reader must understand before it knows
    // the order of the rest.
    kStream.SetEndianSwap(bSwap);
    if (!(WriteString(kStream, m_kName) && WriteString(kStream, m_kDescription) &&
          SaveOptionalUserData(kStream, m_spUserData.get()) && m_kGlobalAttributes.SaveBinary(kStream) &&
          m_kAttributes.SaveBinary(kStream) && WriteU32(kStream, GetPackingDefCount())))
        return false;
    for (const auto& kPair : m_kPackingDefs)
        if (!kPair.second->SaveBinary(kStream))
            return false;
    if (!WriteU32(kStream, GetImplementationCount()))
        return false;
    for (const auto& pkImpl : m_kImplementations)
        if (pkImpl && !pkImpl->SaveBinary(kStream))
            return false;
    return true;
}

// Expects a new shader, as implementations are appended to those already there. After a false
// result the object holds whatever was read up to that point and should be dropped.
bool NSBShader::LoadBinary(EngineStreamBase& kStream)
{
    kStream.SetEndianSwap(false);
    unsigned char aucHeader[8] = {};
    if (kStream.Read(aucHeader, 8) != 8 || std::memcmp(aucHeader, kMagic, 4) != 0)
        return false;
    // Put together by shifts, so the result does not depend on the machine's byte order: 10 00 01
    // 00 gives 0x00010010.
    const uint32_t uiVersion = uint32_t(aucHeader[4]) | (uint32_t(aucHeader[5]) << 8) |
                               (uint32_t(aucHeader[6]) << 16) | (uint32_t(aucHeader[7]) << 24);
    // Must precede every nested load, since those choose their layout by this value.
    SetReadVersion(uiVersion);
    if (uiVersion > kVersionCurrent)
        return false;
    // Older versions have no byte-order mark, and reading one would shift all that follows by a
    // byte. The starting value 1 means they are read unswapped.
    unsigned char ucEndian = 1;
    if (uiVersion == kVersionCurrent && kStream.Read(&ucEndian, 1) != 1)
        return false;
    kStream.SetEndianSwap(ucEndian != 1);

    uint32_t uiPackingDefs = 0;
    if (!(ReadString(kStream, m_kName) && ReadString(kStream, m_kDescription) &&
          LoadOptionalUserData(kStream, m_spUserData) && m_kGlobalAttributes.LoadBinary(kStream) &&
          m_kAttributes.LoadBinary(kStream) && ReadCount(kStream, uiPackingDefs, 12)))
        return false;
    for (uint32_t i = 0; i < uiPackingDefs; ++i)
    {
        auto pkDef = std::make_unique<NSBPackingDef>();
        if (!pkDef->LoadBinary(kStream))
            return false;
        // The key is not stored separately but taken from the layout's own name, before the move.
        // A second layout with the same name replaces the first.
        std::string kKey = pkDef->GetName();
        m_kPackingDefs[kKey] = std::move(pkDef);
    }
    uint32_t uiImplementations = 0;
    if (!ReadCount(kStream, uiImplementations, 36))
        return false;
    for (uint32_t i = 0; i < uiImplementations; ++i)
    {
        auto pkImpl = std::make_unique<NSBImplementation>();
        if (!pkImpl->LoadBinary(kStream))
            return false;
        // Has to run before the move in the next statement, which leaves pkImpl empty.
        WidenRanges(*pkImpl);
        m_kImplementations.push_back(std::move(pkImpl));
    }
    return true;
}

bool NSBShader::SaveBinary(const char* pcPath, bool bSwap) const
{
    std::unique_ptr<NiBinaryFile> pkFile = NiBinaryFile::Open(pcPath, NiBinaryFile::WRITE_ONLY, 32768);
    // Whether the file opened is asked through IsGood, and nothing is written if it did not.
    if (!pkFile->IsGood() || !SaveBinary(*pkFile, bSwap))
        return false;
    // The last buffered bytes are written here rather than when the file object goes, so that a
    // failed write (a full disk) is reported instead of leaving a cut-off file behind a success.
    return pkFile->Seek(0, SEEK_CUR) && pkFile->IsGood();
}

// The file object goes out of scope on return, so the file is closed whether or not loading
// worked.
bool NSBShader::LoadBinary(const char* pcPath)
{
    std::unique_ptr<NiBinaryFile> pkFile = NiBinaryFile::Open(pcPath, NiBinaryFile::READ_ONLY, 32768);
    return pkFile->IsGood() && LoadBinary(*pkFile);
}
