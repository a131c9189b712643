/*
 * Keeps a vertex layout as a list of entries keyed by stream and register, and turns that list
 * into a renderer shader declaration or a binary record. Entries enter through AddPackingEntry,
 * from callers and from LoadBinary alike, so its stream limit and its one-entry-per-key rule hold
 * for the whole list. GetShaderDeclaration first counts entries per stream to size the
 * declaration, then fills it with the numbers from GetDeclarationEntryNumbers and the types from
 * ConvertDataType. List order matters, because those numbers depend on which entry comes before.
 */
#include "engine/shaderlib/NSBPackingDef.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/shaderlib/NSBBinaryIO.h"

#include <algorithm>

// The search is linear over the list. A rewrite keeps the entry's position, so the declaration
// numbers of its neighbours do not move.
bool NSBPackingDef::AddPackingEntry(uint32_t uiStream, uint32_t uiRegister, uint32_t uiInput, uint32_t uiType,
                                    uint32_t uiTessellationMethod, uint32_t uiUsage, uint32_t uiUsageIndex)
{
    // The stream counting table holds 64 streams; a larger number could not be declared.
    if (uiStream >= kMaxStreams)
        return false;
    Entry* pkEntry = nullptr;
    for (Entry& kEntry : m_kEntries)
    {
        // Stream and register together form the key: register 0 of stream 0 and register 0 of
        // stream 1 are two separate entries.
        if (kEntry.uiStream == uiStream && kEntry.uiRegister == uiRegister)
        {
            EngineDebugOutput("WARNING> PackingDef %s - Entry stream %d register %d being written over!\n",
                              m_kName.c_str(), static_cast<int>(uiStream), static_cast<int>(uiRegister));
            ShaderFactory::ReportError(1, true,
                                       "* WARNING: NSBPackingDef::AddPackingEntry\n    %s - overwriting stream %d, "
                                       "register %d\n",
                                       m_kName.c_str(), static_cast<int>(uiStream), static_cast<int>(uiRegister));
            pkEntry = &kEntry;
            break;
        }
    }
    Entry kNew;
    // The reference is bound either to the entry found or to the local one, so the same seven
    // assignments serve both cases. The local entry is appended only after it is filled, since
    // push_back copies it.
    Entry& kTarget = pkEntry ? *pkEntry : kNew;
    kTarget.uiStream = uiStream;
    kTarget.uiRegister = uiRegister;
    kTarget.uiInput = uiInput;
    kTarget.uiType = uiType;
    kTarget.uiTessellationMethod = uiTessellationMethod;
    kTarget.uiUsage = uiUsage;
    kTarget.uiUsageIndex = uiUsageIndex;
    if (pkEntry == nullptr)
        m_kEntries.push_back(kNew);
    return true;
}

// Starts a walk that GetNextEntry continues. The cursor belongs to the object, so two walks over
// the same definition cannot run at once.
const NSBPackingDef::Entry* NSBPackingDef::GetFirstEntry()
{
    m_uiCursor = 0;
    return GetNextEntry();
}

const NSBPackingDef::Entry* NSBPackingDef::GetNextEntry()
{
    // Past the last entry the cursor stays put and further calls keep returning null. The pointer
    // refers into the vector, so an append that reallocates it makes the pointer invalid.
    return m_uiCursor < m_kEntries.size() ? &m_kEntries[m_uiCursor++] : nullptr;
}

// For entries on streams 0, 0, 1, 1, 1 the result is 0, 1, 0, 1, 2. Numbers are distinct within a
// stream only while its entries stand next to each other in the list.
std::vector<uint32_t> NSBPackingDef::GetDeclarationEntryNumbers() const
{
    std::vector<uint32_t> kNumbers;
    uint32_t uiEntry = 0;
    // Starts with a value no entry can hold, as AddPackingEntry refuses streams of 64 and above.
    uint32_t uiLastStream = 0xFFFFFFFF;
    for (const Entry& kEntry : m_kEntries)
    {
        if (kEntry.uiStream != uiLastStream)
            uiEntry = 0;
        uiLastStream = kEntry.uiStream;
        kNumbers.push_back(uiEntry++);
    }
    return kNumbers;
}

NiRefPtr<NiD3DShaderDeclaration> NSBPackingDef::GetShaderDeclaration(NiDX9Renderer* pkRenderer) const
{
    uint32_t auiPerStream[kMaxStreams] = {};
    for (const Entry& kEntry : m_kEntries)
        if (kEntry.uiStream < kMaxStreams)
            ++auiPerStream[kEntry.uiStream];
    // Entries on streams 0, 0 and 1 give counts of 2 and 1, hence two streams and at most two
    // entries in one.
    uint32_t uiStreams = 0, uiMostEntries = 0;
    for (uint32_t uiCount : auiPerStream)
    {
        uiStreams += uiCount ? 1 : 0;
        uiMostEntries = std::max(uiMostEntries, uiCount);
    }
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration =
        NiD3DShaderDeclaration::Create(pkRenderer, uiMostEntries, uiStreams);
    if (spDeclaration == nullptr)
        return nullptr;
    const std::vector<uint32_t> kNumbers = GetDeclarationEntryNumbers();
    // The numbers were produced in list order, so index i addresses the same entry in both
    // vectors.
    for (size_t i = 0; i < m_kEntries.size(); ++i)
    {
        const Entry& kEntry = m_kEntries[i];
        const uint32_t uiType = ConvertDataType(kEntry.uiType);
        // An entry without a usage is bound by register alone, and its usage index and
        // tessellation method are not passed on.
        if (kEntry.uiUsage == kUsageNone)
            spDeclaration->SetEntry(kNumbers[i], kEntry.uiRegister, static_cast<int32_t>(kEntry.uiInput), uiType,
                                    kEntry.uiStream);
        else
            spDeclaration->SetEntryD3D(kEntry.uiStream, kNumbers[i], kEntry.uiRegister,
                                       static_cast<int32_t>(kEntry.uiInput), uiType, kEntry.uiUsage,
                                       kEntry.uiUsageIndex, kEntry.uiTessellationMethod);
    }
    return spDeclaration;
}

uint32_t NSBPackingDef::ConvertDataType(uint32_t uiType)
{
    // Indexed by the data type code: code 7 (Short2) gives 6 and code 20 (NORMUBYTE4) gives 8. The
    // order of the rows is therefore fixed, and the length must agree with the bound tested below.
    static constexpr uint32_t kTypes[27] = {
        0, 1, 2, 3,                     // Float1-Float4
        4, 5,                           // UByteColor, UByte4
        kNoDeclarationType, 6,          // Short1, Short2
        kNoDeclarationType, 7,          // Short3, Short4
        kNoDeclarationType, 9,          // NormShort1, NormShort2
        kNoDeclarationType, 10,         // NormShort3, NormShort4
        kNoDeclarationType,             // NormPacked3
        kNoDeclarationType, kNoDeclarationType, kNoDeclarationType, kNoDeclarationType, // PByte1-4
        kNoDeclarationType,             // Float2H
        8, 11, 12, 13, 14, 15, 16,      // NORMUBYTE4 ... FLOAT16_4
    };
    return uiType < 27 ? kTypes[uiType] : kNoDeclarationType;
}

const char* NSBPackingDef::GetPackingTypeName(uint32_t uiType)
{
    static constexpr const char* kNames[20] = {"Float1",     "Float2",     "Float3",     "Float4",     "UByteColor",
                                               "UByte4",     "Short1",     "Short2",     "Short3",     "Short4",
                                               "NormShort1", "NormShort2", "NormShort3", "NormShort4", "NormPacked3",
                                               "PByte1",     "PByte2",     "PByte3",     "PByte4",     "Float2H"};
    return uiType < 20 ? kNames[uiType] : "UNKNOWN";
}

const char* NSBPackingDef::GetPackingInputName(uint32_t uiInput)
{
    // Tested before the table because such a value lies far beyond it. The default input of a new
    // Entry, 0xFFFFFFFF, has this bit set as well and so reads as ExtraData.
    if (uiInput & 0x80000000)
        return "ExtraData";
    static constexpr const char* kNames[15] = {
        "NiPosition",  "NiBlendWeight", "NiBlendIndices", "NiNormal",    "NiColor",
        "NiTexCoord0", "NiTexCoord1",   "NiTexCoord2",    "NiTexCoord3", "NiTexCoord4",
        "NiTexCoord5", "NiTexCoord6",   "NiTexCoord7",    "NiTangent",   "NiBinormal"};
    return uiInput < 15 ? kNames[uiInput] : "UNKNOWN";
}

bool NSBPackingDef::SaveBinary(EngineStreamBase& kStream) const
{
    if (!NSBBinaryIO::WriteString(kStream, m_kName) || !NSBBinaryIO::WriteBool(kStream, m_bFixedFunction) ||
        !NSBBinaryIO::WriteU32(kStream, static_cast<uint32_t>(m_kEntries.size())))
        return false;
    for (const Entry& kEntry : m_kEntries)
    {
        // The word order is the file format: LoadBinary hands the seven words to AddPackingEntry
        // by position, so both sides must change together.
        const uint32_t auiWords[7] = {kEntry.uiStream, kEntry.uiRegister,           kEntry.uiInput,     kEntry.uiType,
                                      kEntry.uiTessellationMethod, kEntry.uiUsage, kEntry.uiUsageIndex};
        for (uint32_t uiWord : auiWords)
            if (!NSBBinaryIO::WriteU32(kStream, uiWord))
                return false;
    }
    return true;
}

bool NSBPackingDef::LoadBinary(EngineStreamBase& kStream)
{
    uint32_t uiCount = 0;
    // 28 is the stored size of one entry, seven words of four bytes, and has to follow any change
    // to the entry's form.
    if (!NSBBinaryIO::ReadString(kStream, m_kName) || !NSBBinaryIO::ReadBool(kStream, m_bFixedFunction) ||
        !NSBBinaryIO::ReadCount(kStream, uiCount, 28))
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        uint32_t auiWords[7] = {};
        for (uint32_t& ruiWord : auiWords)
            if (!NSBBinaryIO::ReadU32(kStream, ruiWord))
                return false;
        // Adding through AddPackingEntry applies its checks to file data too. Two stored entries
        // with the same stream and register end up as one, holding the later values.
        if (!AddPackingEntry(auiWords[0], auiWords[1], auiWords[2], auiWords[3], auiWords[4], auiWords[5],
                             auiWords[6]))
            return false;
    }
    return true;
}
