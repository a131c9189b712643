/*
 * Loads and saves a graph of engine objects as one binary scene file. A load creates the objects,
 * lets each read its data and record its links as numbers, and turns the numbers into pointers
 * only after all data is read. A save first walks the graph from the top-level objects to number
 * what it reaches, then writes the objects in that order. Both share m_kObjects, where an object's
 * position is its link id. The first format error sets m_bMalformed, and reads then give zeros
 * until the next load. Creators come from a process-wide registry that StreamStaticInit must have
 * made.
 */
#include "engine/core/stream/NiObjectStream.h"

#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/system/SearchPath.h"
#include "engine/core/stream/TextureLookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr char kSceneHeaderLine[] = "Corvexia File Format, Version 20.0.0.4";
// Searched for anywhere in the first line, so the words before it and the version text after it
// are not checked. The binary version number that follows the line decides what is accepted.
constexpr char kSceneHeaderMark[] = "File Format";
constexpr char kMalformedText[] = "Malformed NIF file.";
constexpr uint32_t kSceneHeaderLineSize = 128; // at most 127 characters
constexpr uint32_t kLoaderRegistryBuckets = 59;
constexpr uint32_t kClassNameMapBuckets = 37;
constexpr uint32_t kObjectTableGrowBy = 1024;

// Read and Write take component sizes by address, so the sizes have to be objects and not
// literals.
constexpr uint32_t kComponentSize1 = 1;
constexpr uint32_t kComponentSize2 = 2;
constexpr uint32_t kComponentSize4 = 4;

// Layout thresholds of the container.
constexpr uint32_t kVersionClassTable = NiObjectStream::PackVersion(5, 0, 0, 1);
// From this version on, a list of group sizes stands between the class table and the object data.
constexpr uint32_t kVersionGroupTable = NiObjectStream::PackVersion(5, 0, 0, 6);
// Files below this version have no byte-order byte and are read in the header's byte order.
constexpr uint32_t kVersionEndianByte = NiObjectStream::PackVersion(20, 0, 0, 3);
constexpr uint32_t kVersionUserVersion = NiObjectStream::PackVersion(10, 0, 1, 8);
// Below this version a truth value takes four bytes in the file, from it on one byte.
constexpr uint32_t kVersionByteBool = NiObjectStream::PackVersion(4, 1, 0, 0);

// Both are null before StreamStaticInit and after StreamStaticShutdown, so every use has to test
// them first.
NiStringHashMap<NiObjectStream::CreateFunction>* g_pkSceneLoaderRegistry = nullptr;
std::vector<NiObjectStream::PostLoadCallback>* g_pkScenePostLoadCallbacks = nullptr;

// Bytes a stream can still deliver, for the size checks of a load: exact for memory streams and
// for files read from their start; unbounded for any other stream.
uint64_t SceneStreamBytesLeft(EngineStreamBase* pkFile)
{
    if (auto* pkMemory = dynamic_cast<EngineMemoryStream*>(pkFile))
        return pkMemory->GetSize() - pkMemory->GetPosition();
    if (auto* pkBinary = dynamic_cast<NiBinaryFile*>(pkFile))
    {
        const int32_t iSize = pkBinary->GetFileSize();
        // A size of 0 or less counts as nothing left, so a check of a non-zero count then fails.
        return iSize > 0 ? uint64_t(iSize) : 0;
    }
    return std::numeric_limits<uint64_t>::max();
}
// A comparison kept out of line of sight of constant folding: the accepted bounds may be 0.
bool SceneVersionBelow(uint32_t uiValue, uint32_t uiLowest)
{
    return uiValue < uiLowest;
}
} // namespace

NiObjectStream::NiObjectStream() : m_spSearchPath(std::make_unique<SearchPath>())
{
    m_spLoadHelper = new TextureLookup(false);
}

NiObjectStream::~NiObjectStream()
{
    RemoveAllTopLevelObjects();
    m_spLoadHelper = nullptr;
    {
        NiCriticalSection::Scope kLock(GetStreamLock());
        m_kObjects.RemoveAll();
    }
    m_kLinkIdMap.clear();
    // The stream gives up its hold on the groups last, after it has dropped its own objects.
    ReleaseLoadGroups();
}

// ---- Errors ---------------------------------------------------------------------------------------

void NiObjectStream::SetLastError(uint32_t uiCode, const char* pcText)
{
    m_uiLastError = uiCode;
    CopyStringBounded(m_acLastErrorText, sizeof(m_acLastErrorText), pcText);
}

void NiObjectStream::SetMalformed(const char* pcDetail)
{
    // The first report is kept, because later ones usually follow from it and would hide the
    // cause.
    if (m_bMalformed)
        return;
    m_bMalformed = true;
    if (pcDetail != nullptr && pcDetail[0] != '\0')
    {
        char acText[kNameSize];
        // A short read, for example, gives "Malformed NIF file. (the file ends early)".
        FormatBounded(acText, sizeof(acText), "%s %s", kMalformedText, pcDetail);
        SetLastError(kMalformedFile, acText);
    }
    else
    {
        SetLastError(kMalformedFile, kMalformedText);
    }
}

bool NiObjectStream::IsBigEndianHost() const
{
    return IsBigEndianPlatform();
}

// ---- Raw and typed reads and writes ----------------------------------------------------------------

bool NiObjectStream::Read(void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                          uint32_t uiComponentCount)
{
    if (uiByteCount == 0)
        return true;
    if (pvBuffer == nullptr)
        return false;
    if (m_bMalformed || m_pkInputFile == nullptr)
    {
        // After an error the file is no longer touched. The zeros let a loader that ignores the
        // result carry on with defined values until the load loop sees the malformed mark.
        std::memset(pvBuffer, 0, uiByteCount);
        return false;
    }
    const uint32_t uiRead = m_pkInputFile->Read(pvBuffer, uiByteCount, puiComponentSizes, uiComponentCount);
    // Stops at 0 instead of wrapping: 10 bytes read with 4 counted as left gives 0. A wrapped
    // value would be huge and let every later count check pass.
    m_ulBytesLeft -= uiRead < m_ulBytesLeft ? uiRead : m_ulBytesLeft;
    if (uiRead < uiByteCount)
    {
        // The bytes that arrived are kept and the rest zeroed: if 3 of 4 come in, only the last
        // one is cleared.
        std::memset(static_cast<unsigned char*>(pvBuffer) + uiRead, 0, uiByteCount - uiRead);
        SetMalformed("(the file ends early)");
        return false;
    }
    return true;
}

bool NiObjectStream::Write(const void* pvBuffer, uint32_t uiByteCount, const uint32_t* puiComponentSizes,
                           uint32_t uiComponentCount)
{
    if (uiByteCount == 0)
        return true;
    if (pvBuffer == nullptr || m_pkOutputFile == nullptr)
        return false;
    return m_pkOutputFile->Write(pvBuffer, uiByteCount, puiComponentSizes, uiComponentCount) == uiByteCount;
}

bool NiObjectStream::CheckReadCount(uint32_t uiElementCount, uint32_t uiElementSize)
{
    // Call this before allocating or looping for a count taken from the file. It compares with the
    // bytes left but reserves nothing, so two checks in a row do not add up.
    if (m_bMalformed)
        return false;
    // The product needs 64 bits: 0x40000001 elements of 4 bytes would wrap to 4 in 32 bits and
    // pass.
    if (uint64_t(uiElementCount) * uiElementSize > m_ulBytesLeft)
    {
        SetMalformed("(a count reaches beyond the end of the file)");
        return false;
    }
    return true;
}

bool NiObjectStream::ReadArray(void* pvBuffer, uint32_t uiElementCount, uint32_t uiElementSize)
{
    if (uiElementCount == 0 || uiElementSize == 0)
        return true;
    if (!CheckReadCount(uiElementCount, uiElementSize))
        return false;
    // CheckReadCount bounds the product by the bytes left, which a 32-bit read can hold only
    // when it fits 32 bits.
    const uint64_t ulBytes = uint64_t(uiElementCount) * uiElementSize;
    if (ulBytes > std::numeric_limits<uint32_t>::max())
    {
        SetMalformed("(an array is too large)");
        return false;
    }
    // One component size describes the whole buffer, as all its elements have the same width.
    return Read(pvBuffer, uint32_t(ulBytes), &uiElementSize, 1);
}

bool NiObjectStream::WriteArray(const void* pvBuffer, uint32_t uiElementCount, uint32_t uiElementSize)
{
    const uint64_t ulBytes = uint64_t(uiElementCount) * uiElementSize;
    if (ulBytes == 0)
        return true;
    if (ulBytes > std::numeric_limits<uint32_t>::max())
        return false;
    return Write(pvBuffer, uint32_t(ulBytes), &uiElementSize, 1);
}

bool NiObjectStream::ReadUInt8(uint8_t& rucValue)
{
    return Read(&rucValue, 1, &kComponentSize1, 1);
}

bool NiObjectStream::ReadInt8(int8_t& rcValue)
{
    return Read(&rcValue, 1, &kComponentSize1, 1);
}

bool NiObjectStream::ReadUInt16(uint16_t& rusValue)
{
    return Read(&rusValue, 2, &kComponentSize2, 1);
}

bool NiObjectStream::ReadInt16(int16_t& rsValue)
{
    return Read(&rsValue, 2, &kComponentSize2, 1);
}

bool NiObjectStream::ReadUInt32(uint32_t& ruiValue)
{
    return Read(&ruiValue, 4, &kComponentSize4, 1);
}

bool NiObjectStream::ReadInt32(int32_t& riValue)
{
    return Read(&riValue, 4, &kComponentSize4, 1);
}

bool NiObjectStream::ReadFloat(float& rfValue)
{
    return Read(&rfValue, 4, &kComponentSize4, 1);
}

bool NiObjectStream::ReadBool(bool& rbValue)
{
    bool bRead = false;
    // The width depends on the file's version, so a wrong choice would shift everything read after
    // it. The old form tests all four bytes: 256 is true although its lowest byte is 0. A failed
    // read leaves zero and so gives false.
    if (m_uiFileVersion >= kVersionByteBool)
    {
        uint8_t ucValue = 0;
        bRead = ReadUInt8(ucValue);
        rbValue = ucValue != 0;
    }
    else
    {
        uint32_t uiValue = 0;
        bRead = ReadUInt32(uiValue);
        rbValue = uiValue != 0;
    }
    return bRead;
}

void NiObjectStream::WriteUInt8(uint8_t ucValue)
{
    Write(&ucValue, 1, &kComponentSize1, 1);
}

void NiObjectStream::WriteInt8(int8_t cValue)
{
    Write(&cValue, 1, &kComponentSize1, 1);
}

void NiObjectStream::WriteUInt16(uint16_t usValue)
{
    Write(&usValue, 2, &kComponentSize2, 1);
}

void NiObjectStream::WriteInt16(int16_t sValue)
{
    Write(&sValue, 2, &kComponentSize2, 1);
}

void NiObjectStream::WriteUInt32(uint32_t uiValue)
{
    Write(&uiValue, 4, &kComponentSize4, 1);
}

void NiObjectStream::WriteInt32(int32_t iValue)
{
    Write(&iValue, 4, &kComponentSize4, 1);
}

void NiObjectStream::WriteFloat(float fValue)
{
    Write(&fValue, 4, &kComponentSize4, 1);
}

void NiObjectStream::WriteBool(bool bValue)
{
    // Uses the one-byte form without a version test, because WriteHeader marks every save with the
    // highest version.
    WriteUInt8(bValue ? 1 : 0);
}

uint32_t StreamReadUInt32(NiObjectStream& kStream, uint32_t& ruiValue)
{
    if (kStream.GetInputFile() == nullptr)
        return 0;
    // Reads into a local, so the caller's value stays as it was on failure, where ReadUInt32 would
    // zero it. The answer is the number of bytes read, 4 or 0.
    uint32_t uiValue = 0;
    if (!kStream.ReadUInt32(uiValue))
        return 0;
    ruiValue = uiValue;
    return sizeof(uiValue);
}

// ---- Counted texts -----------------------------------------------------------------------------------

bool NiObjectStream::ReadCountedLength(int32_t& riLength)
{
    riLength = 0;
    if (!ReadInt32(riLength))
    {
        riLength = 0;
        return false;
    }
    // Zero and negative lengths pass, and the callers treat them as an empty text. A positive
    // length is held against the bytes left before anyone allocates for it: 500 with 20 bytes left
    // marks the file malformed.
    if (riLength > 0 && uint64_t(riLength) > m_ulBytesLeft)
    {
        SetMalformed("(a text reaches beyond the end of the file)");
        riLength = 0;
        return false;
    }
    return true;
}

bool NiObjectStream::LoadCString(std::unique_ptr<char[]>& rspText)
{
    // A null result together with true means an empty text; only false means the read failed.
    rspText.reset();
    int32_t iLength = 0;
    if (!ReadCountedLength(iLength))
        return false;
    if (iLength < 1)
        return true;
    // The file holds no closing zero, so one extra byte is allocated and set after the read.
    std::unique_ptr<char[]> spText(new char[uint32_t(iLength) + 1]);
    if (!Read(spText.get(), uint32_t(iLength)))
        return false;
    spText[iLength] = '\0';
    // A text is saved up to its first zero byte: one ending at its first byte is no text (as its
    // save would read back).
    if (spText[0] != '\0')
        rspText = std::move(spText);
    return true;
}

void NiObjectStream::SaveCString(const char* pcText)
{
    const size_t uiLength = pcText != nullptr ? std::strlen(pcText) : 0;
    // The length is read back as a signed 32-bit number, so a longer text is written as empty. A
    // null text also writes length 0. "Rock" takes 8 bytes: the length 4, then four characters.
    const uint32_t uiWritten = uiLength > std::numeric_limits<int32_t>::max() ? 0 : uint32_t(uiLength);
    WriteUInt32(uiWritten);
    Write(pcText, uiWritten);
}

bool NiObjectStream::LoadFixedString(char* pcBuffer, uint32_t uiBufferSize)
{
    if (pcBuffer == nullptr || uiBufferSize == 0)
        return false;
    pcBuffer[0] = '\0';
    int32_t iLength = 0;
    if (!ReadCountedLength(iLength))
        return false;
    if (iLength < 1)
        return true;
    // One byte is kept for the closing zero, so a buffer of 256 takes at most 255 characters. The
    // subtraction cannot wrap, because size 0 was refused above.
    if (uint32_t(iLength) > uiBufferSize - 1)
    {
        SetMalformed("(a text is longer than its buffer)");
        return false;
    }
    if (!Read(pcBuffer, uint32_t(iLength)))
    {
        pcBuffer[0] = '\0';
        return false;
    }
    pcBuffer[iLength] = '\0';
    return true;
}

// ---- Link ids ------------------------------------------------------------------------------------

bool NiObjectStream::RegisterSaveObject(NiObject* pkObject)
{
    if (pkObject == nullptr)
        return false;
    // The id is the position the object is about to get, so the map entry must be made before the
    // Add below; the first object gets 0. A repeated call finds the entry and answers false, which
    // lets a walk over the graph stop at shared objects and at cycles.
    if (!m_kLinkIdMap.emplace(pkObject, m_kObjects.GetSize()).second)
        return false;
    // Growing 1024 entries at a time would copy the table quadratically for large scenes; the
    // step follows the table's size (at least 1024).
    const uint32_t uiCapacity = m_kObjects.GetAllocatedSize();
    m_kObjects.SetGrowBy(uiCapacity > kObjectTableGrowBy ? uiCapacity : kObjectTableGrowBy);
    m_kObjects.Add(pkObject);
    return true;
}

void NiObjectStream::ReplaceCurrentObject(NiObject* pkObject)
{
    // This is the position of the object whose data is being read. Called during its LoadBinary,
    // the method puts pkObject in that place, and links resolved later find the replacement. Once
    // all objects are read the index equals the object count and nothing is replaced.
    const uint32_t uiIndex = m_auiProgress[0];
    if (uiIndex < m_kObjects.GetSize())
        m_kObjects.SetAt(uiIndex, pkObject);
}

uint32_t NiObjectStream::GetLinkId(const NiObject* pkObject) const
{
    if (pkObject == nullptr)
        return kNullLinkId;
    const auto kIt = m_kLinkIdMap.find(pkObject);
    // An object that was never registered gets the null id, so a link to it reads back as no
    // object. A class therefore has to register in RegisterForSave whatever it links in
    // SaveBinary.
    return kIt != m_kLinkIdMap.end() ? kIt->second : kNullLinkId;
}

void NiObjectStream::SaveLinkId(const NiObject* pkObject)
{
    WriteUInt32(GetLinkId(pkObject));
}

uint32_t NiObjectStream::ReadLinkId()
{
    uint32_t uiLinkId = kNullLinkId;
    if (!ReadUInt32(uiLinkId))
        uiLinkId = kNullLinkId;
    else if (uiLinkId != kNullLinkId && uiLinkId >= m_uiFileObjectCount)
    {
        SetMalformed("(a link id is beyond the objects of the file)");
        uiLinkId = kNullLinkId;
    }
    // An entry is added even when the read failed, so the list keeps one entry per call and
    // ResolveLinks can take them back in step.
    m_kLinkIds.Append(uiLinkId);
    return uiLinkId;
}

uint32_t NiObjectStream::ReadLinkIdList()
{
    uint32_t uiCount = 0;
    if (!ReadUInt32(uiCount) || !CheckReadCount(uiCount, sizeof(uint32_t)))
        uiCount = 0;
    // The count goes into a list of its own, apart from the ids. For three links, ResolveLinks
    // gets 3 from GetNextLinkCount and then calls GetObjectFromLinkId three times. A failed read
    // records 0, which keeps both lists in step.
    AppendLinkCount(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
        ReadLinkId();
    return uiCount;
}

uint32_t NiObjectStream::AppendLinkCount(uint32_t uiCount)
{
    return m_kLinkCounts.Append(uiCount);
}

NiObject* NiObjectStream::ReadObjectByLinkId()
{
    uint32_t uiLinkId = kNullLinkId;
    if (!ReadUInt32(uiLinkId) || uiLinkId == kNullLinkId)
        return nullptr;
    if (uiLinkId >= m_uiFileObjectCount)
    {
        SetMalformed("(a link id is beyond the objects of the file)");
        return nullptr;
    }
    // Answers at once and records nothing, so ResolveLinks must not ask for this link again.
    return m_kObjects.GetAt(uiLinkId);
}

NiObject* NiObjectStream::GetObjectFromLinkId()
{
    if (m_uiLinkIdPos >= m_kLinkIds.GetSize())
        return nullptr;
    // Ids come back in the order they were read, across all objects. Each ResolveLinks must take
    // exactly as many as its LoadBinary recorded, null ones included: if one object recorded two
    // and takes one, the next object receives the leftover.
    const uint32_t uiLinkId = m_kLinkIds.GetAt(m_uiLinkIdPos++);
    if (uiLinkId == kNullLinkId)
        return nullptr;
    return m_kObjects.GetAt(uiLinkId);
}

uint32_t NiObjectStream::GetNextLinkCount()
{
    if (m_uiLinkCountPos >= m_kLinkCounts.GetSize())
        return 0;
    return m_kLinkCounts.GetAt(m_uiLinkCountPos++);
}

// ---- Tables and helpers ------------------------------------------------------------------------------

uint32_t NiObjectStream::GetGroupIndex(const StreamGroup* pkGroup) const
{
    if (pkGroup == nullptr)
        return 0;
    // Starts at 1 because entry 0 is the null entry. Index 0 therefore means no group, and a group
    // missing from the table gets it too.
    for (uint32_t i = 1; i < m_kGroups.GetSize(); ++i)
    {
        if (m_kGroups.GetAt(i) == pkGroup)
            return i;
    }
    return 0;
}

void NiObjectStream::InsertTopLevelObject(NiObject* pkObject)
{
    m_kTopObjects.Add(pkObject);
}

void NiObjectStream::RemoveAllTopLevelObjects()
{
    NiCriticalSection::Scope kLock(GetStreamLock());
    m_kTopObjects.RemoveAll();
}

void NiObjectStream::SetLoadHelper(TextureLookup* pkHelper)
{
    NiCriticalSection::Scope kLock(GetStreamLock());
    m_spLoadHelper = pkHelper;
}

NiTexture* NiObjectStream::GetTextureFromHelper(const char* pcName, NiTexture* pkExisting) const
{
    return m_spLoadHelper ? m_spLoadHelper->GetTexture(pcName, pkExisting) : nullptr;
}

void NiObjectStream::SetTextureInHelper(const char* pcName, NiTexture* pkTexture)
{
    if (m_spLoadHelper)
        m_spLoadHelper->SetTexture(pcName, pkTexture);
}

void NiObjectStream::ReleaseLoadGroups()
{
    for (uint32_t i = 0; i < m_kLoadGroups.GetSize(); ++i)
    {
        if (StreamGroup* pkGroup = m_kLoadGroups.GetAt(i))
            pkGroup->ReleaseFromStream();
    }
    m_kLoadGroups.RemoveAll();
}

// ---- Loading --------------------------------------------------------------------------------------

bool NiObjectStream::Load(EngineStreamBase* pkFile)
{
    if (pkFile == nullptr || !pkFile->IsGood())
        return false;
    m_pkInputFile = pkFile;
    // Must be set before LoadAllObjects, as every count and length check is measured against it.
    // After the load the file pointer is cleared, so a read outside a load gives zeros and answers
    // false.
    m_ulBytesLeft = SceneStreamBytesLeft(pkFile);
    const bool bResult = LoadAllObjects();
    m_pkInputFile = nullptr;
    m_ulBytesLeft = 0;
    return bResult;
}

bool NiObjectStream::Load(const void* pvBuffer, uint32_t uiSize)
{
    if (pvBuffer == nullptr && uiSize != 0)
        return false;
    EngineMemoryStream kMemory(pvBuffer, uiSize);
    return Load(&kMemory);
}

bool NiObjectStream::LoadFile(const char* pcName)
{
    CopyStringBounded(m_acFileName, sizeof(m_acFileName), pcName);
    m_spSearchPath->SetReferencePath(m_acFileName);
    std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(m_acFileName, NiBinaryFile::READ_ONLY, kFileBufferSize);
    if (!spFile || !spFile->IsGood())
    {
        SetLastError(kCannotOpenFile, "Cannot open file.");
        return false;
    }
    return Load(spFile.get());
}

bool NiObjectStream::ReadHeader()
{
    char acLine[kSceneHeaderLineSize];
    m_pkInputFile->SetEndianSwap(false);
    const uint32_t uiConsumed = ReadLine(m_pkInputFile, acLine, sizeof(acLine));
    // ReadLine works on the file directly and bypasses Read, so the bytes it used are taken off
    // here.
    m_ulBytesLeft -= uiConsumed < m_ulBytesLeft ? uiConsumed : m_ulBytesLeft;
    if (std::strstr(acLine, kSceneHeaderMark) == nullptr)
    {
        SetLastError(kVersionNotNif, "Not a NIF file");
        return false;
    }

    if (!ReadUInt32(m_uiFileVersion))
        return false;
    if (m_uiFileVersion < kLowestVersion)
    {
        SetLastError(kVersionTooOld, "NIF version is too old.");
        return false;
    }
    if (m_uiFileVersion > kHighestVersion)
    {
        SetLastError(kVersionUnknown, "Unknown NIF version.");
        return false;
    }

    m_ucFileEndian = 1;
    if (m_uiFileVersion >= kVersionEndianByte && !ReadUInt8(m_ucFileEndian))
        return false;
    if (m_ucFileEndian != 1)
    {
        // A big-endian host refuses such a file, while any other host goes on and has the values
        // swapped.
        if (IsBigEndianHost())
        {
            SetLastError(kEndianMismatch, "Endian mismatch.");
            return false;
        }
        // A warning only: the error code stays as it was.
        FormatBounded(m_acLastErrorText, sizeof(m_acLastErrorText), "Warning: %s has to be endian swapped.\n",
                      m_acFileName);
    }

    m_uiUserVersion = 0;
    if (m_uiFileVersion >= kVersionUserVersion && !ReadUInt32(m_uiUserVersion))
        return false;
    if (SceneVersionBelow(m_uiUserVersion, kLowestUserVersion))
    {
        SetLastError(kVersionTooOld, "NIF user defined version is too old.");
        return false;
    }
    if (m_uiUserVersion > kHighestUserVersion)
    {
        SetLastError(kVersionUnknown, "Unknown NIF user defined version.");
        return false;
    }

    uint32_t uiObjectCount = 0;
    if (!ReadUInt32(uiObjectCount))
        return false;
    // Each object needs at least its 2-byte class index (or, in files without a class table,
    // its 4-byte class-name length) in what follows, so a larger count cannot be genuine.
    const uint32_t uiBytesPerObject = m_uiFileVersion >= kVersionClassTable ? 2 : 4;
    if (!CheckReadCount(uiObjectCount, uiBytesPerObject))
        return false;
    m_uiFileObjectCount = uiObjectCount;
    m_kObjects.SetSize(uiObjectCount);

    // The header is little endian in every file; the byte order applies from here on.
    m_pkInputFile->SetEndianSwap(m_ucFileEndian != 1);
    return true;
}

bool NiObjectStream::FailLoad()
{
    {
        NiCriticalSection::Scope kLock(GetStreamLock());
        // Unlike a header failure, a failure from here on also empties the top-level list, so no
        // half-built scene stays reachable. The answer is false in every case, so callers can
        // return it directly.
        m_kObjects.RemoveAll();
        m_kTopObjects.RemoveAll();
    }
    ClearLoadState();
    return false;
}

void NiObjectStream::ClearLoadState()
{
    {
        NiCriticalSection::Scope kLock(GetStreamLock());
        m_kObjects.RemoveAll();
    }
    m_kLinkIds.RemoveAll();
    m_kLinkCounts.RemoveAll();
    m_uiLinkIdPos = 0;
    m_uiLinkCountPos = 0;
    // The groups stay alive for as long as objects carve from them; the table's pointers would
    // not, so the table is emptied with the stream's hold.
    ReleaseLoadGroups();
    m_kGroups.RemoveAll();
    m_uiFileObjectCount = 0;
}

bool NiObjectStream::LoadObjectByName()
{
    int32_t iLength = 0;
    if (!ReadCountedLength(iLength))
        return false;
    // The buffer has to keep a closing zero, so a length equal to its size is already too long.
    if (iLength >= int32_t(kClassNameSize))
    {
        SetMalformed("(a class name is longer than 255 characters)");
        return false;
    }
    char acClassName[kClassNameSize] = {};
    if (iLength > 0 && !Read(acClassName, uint32_t(iLength)))
        return false;
    CreateFunction pfnCreate = GetLoader(acClassName);
    NiObject* pkObject = pfnCreate != nullptr ? pfnCreate() : nullptr;
    if (pkObject == nullptr)
    {
        char acText[kNameSize];
        FormatBounded(acText, sizeof(acText), "%s: cannot find create function.", acClassName);
        SetLastError(kNoCreateFunction, acText);
        return false;
    }
    // Added before its data is read, so its position equals its link id and ReplaceCurrentObject
    // can find it from inside LoadBinary.
    m_kObjects.Add(pkObject);
    // The name is available to the object only while its LoadBinary runs; it is blanked again
    // right after.
    std::memcpy(m_acLoadingClassName, acClassName, sizeof(m_acLoadingClassName));
    pkObject->LoadBinary(*this);
    m_acLoadingClassName[0] = '\0';
    return !m_bMalformed;
}

bool NiObjectStream::LoadTopLevelObjects()
{
    uint32_t uiCount = 0;
    if (!ReadUInt32(uiCount) || !CheckReadCount(uiCount, sizeof(uint32_t)))
        return false;
    m_kTopObjects.SetSize(uiCount);
    std::vector<uint32_t> kLinkIds(uiCount);
    if (!ReadArray(kLinkIds.data(), uiCount))
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const uint32_t uiLinkId = kLinkIds[i];
        // Has to run after all objects are in the table, since the ids are looked up straight
        // away. A null id is allowed and keeps its place in the list as a null entry, so the other
        // positions do not move.
        if (uiLinkId != kNullLinkId && uiLinkId >= m_kObjects.GetSize())
        {
            SetMalformed("(a top-level link id is beyond the objects of the file)");
            return false;
        }
        m_kTopObjects.SetAt(i, uiLinkId == kNullLinkId ? nullptr : m_kObjects.GetAt(uiLinkId));
    }
    return true;
}

bool NiObjectStream::LoadAllObjects()
{
    // Has to be cleared before the header is read, because Read refuses to touch the file while it
    // is set.
    m_bMalformed = false;
    m_ausLegacyFlags[0] = m_ausLegacyFlags[1] = m_ausLegacyFlags[2] = 0;
    m_uiFileObjectCount = 0;
    m_kLinkIds.RemoveAll();
    m_kLinkCounts.RemoveAll();
    m_uiLinkIdPos = 0;
    m_uiLinkCountPos = 0;
    {
        NiCriticalSection::Scope kLock(GetStreamLock());
        m_kObjects.RemoveAll();
    }
    m_kLinkIdMap.clear();

    if (!ReadHeader())
    {
        // A header failure leaves the previous top-level list as it was.
        ClearLoadState();
        return false;
    }

    // The three counters follow the reading of object data, ResolveLinks and PostResolveLinks, in
    // that order.
    m_auiProgress[0] = m_auiProgress[1] = m_auiProgress[2] = 0;
    // Only now, with the header accepted, does the previous scene go.
    RemoveAllTopLevelObjects();
    ReleaseLoadGroups();
    m_kGroups.RemoveAll();

    const uint32_t uiObjectCount = m_uiFileObjectCount;
    // The file's class names and each object's index into them (files with a class table).
    std::vector<std::string> kClassNames;
    std::vector<uint16_t> kClassIndices;
    if (m_uiFileVersion >= kVersionClassTable)
    {
        uint16_t usClassCount = 0;
        // Each name needs at least its 4-byte length.
        if (!ReadUInt16(usClassCount) || !CheckReadCount(usClassCount, 4))
            return FailLoad();
        // Each class is looked up once and its creator reused for all its objects. An unknown
        // class fails the load even if no object in the file uses it.
        std::vector<CreateFunction> kCreators(usClassCount);
        char acClassName[kClassNameSize];
        for (uint32_t i = 0; i < usClassCount; ++i)
        {
            if (!LoadFixedString(acClassName, sizeof(acClassName)))
                return FailLoad();
            kCreators[i] = GetLoader(acClassName);
            kClassNames.emplace_back(acClassName);
            if (kCreators[i] == nullptr)
            {
                char acText[kNameSize];
                FormatBounded(acText, sizeof(acText), "%s: cannot find create function.", acClassName);
                SetLastError(kNoCreateFunction, acText);
                return FailLoad();
            }
        }
        kClassIndices.resize(uiObjectCount);
        if (!ReadArray(kClassIndices.data(), uiObjectCount))
            return FailLoad();
        for (uint32_t i = 0; i < uiObjectCount; ++i)
        {
            // Has to be tested before the index is used on kCreators, and again relied on for
            // kClassNames below.
            if (kClassIndices[i] >= usClassCount)
            {
                SetMalformed("(a class index is beyond the class names of the file)");
                return FailLoad();
            }
            // With a class table all objects exist before the first one reads its data, so
            // ReadObjectByLinkId can also answer for objects further on in the file.
            NiObject* pkObject = kCreators[kClassIndices[i]]();
            if (pkObject == nullptr)
            {
                SetLastError(kNoCreateFunction, "cannot find create function.");
                return FailLoad();
            }
            m_kObjects.Add(pkObject);
        }
    }

    if (m_uiFileVersion >= kVersionGroupTable)
    {
        uint32_t uiGroupCount = 0;
        if (!ReadUInt32(uiGroupCount) || !CheckReadCount(uiGroupCount, sizeof(uint32_t)))
            return FailLoad();
        std::vector<uint32_t> kGroupSizes(uiGroupCount);
        if (!ReadArray(kGroupSizes.data(), uiGroupCount))
            return FailLoad();
        // The groups hold the arrays that the objects read from the file, so together they can
        // not be larger than what is left of it.
        uint64_t ulTotal = 0;
        // Summed in 64 bits: two sizes of 0x80000000 would add up to 0 in 32 bits and pass the
        // test below.
        for (uint32_t uiSize : kGroupSizes)
            ulTotal += uiSize;
        if (ulTotal > m_ulBytesLeft)
        {
            SetMalformed("(the groups are larger than the file)");
            return FailLoad();
        }
        // One more than the file lists, because entry 0 stands for no group: two sizes from the
        // file fill entries 1 and 2.
        m_kGroups.SetSize(uiGroupCount + 1);
        m_kGroups.SetAt(0, nullptr);
        for (uint32_t i = 0; i < uiGroupCount; ++i)
        {
            StreamGroup* pkGroup = StreamGroup::Create(kGroupSizes[i]);
            if (pkGroup == nullptr)
            {
                SetMalformed("(a group cannot be allocated)");
                return FailLoad();
            }
            // This list is the stream's hold on the group, given up by ReleaseLoadGroups. The
            // entry in m_kGroups only serves lookups by index.
            m_kLoadGroups.Add(pkGroup);
            m_kGroups.SetAt(i + 1, pkGroup);
        }
    }

    for (uint32_t i = 0; i < uiObjectCount; ++i)
    {
        m_auiProgress[0] = i;
        if (m_uiFileVersion >= kVersionClassTable)
        {
            if (NiObject* pkObject = m_kObjects.GetAt(i); pkObject != nullptr && i < kClassIndices.size())
            {
                FormatBounded(m_acLoadingClassName, sizeof(m_acLoadingClassName), "%s",
                              kClassNames[kClassIndices[i]].c_str());
                pkObject->LoadBinary(*this);
                m_acLoadingClassName[0] = '\0';
            }
        }
        else if (!LoadObjectByName())
        {
            return FailLoad();
        }
        // Tested after each object, so the next one does not start reading from a wrong position.
        if (m_bMalformed)
            return FailLoad();
    }
    m_auiProgress[0] = uiObjectCount;

    // The top-level ids follow the last object's data, so they can be read only after every object
    // has taken exactly its own bytes.
    if (!LoadTopLevelObjects())
        return FailLoad();

    // Both link passes run over every object even after a class reported a malformed link, so
    // that each class's own checks (ownership cycles among them) run and leave nothing that
    // would outlive the release of a failed load.
    const uint32_t uiLoaded = m_kObjects.GetSize();
    for (uint32_t i = 0; i < uiLoaded; ++i)
    {
        m_auiProgress[1] = i;
        if (NiObject* pkObject = m_kObjects.GetAt(i))
            pkObject->ResolveLinks(*this);
    }
    m_auiProgress[1] = uiLoaded;
    // A pass of its own, so each PostResolveLinks can count on every object having finished
    // ResolveLinks, whatever their order in the file.
    for (uint32_t i = 0; i < uiLoaded; ++i)
    {
        m_auiProgress[2] = i;
        if (NiObject* pkObject = m_kObjects.GetAt(i))
            pkObject->PostResolveLinks(*this);
    }
    m_auiProgress[2] = uiLoaded;
    if (m_bMalformed)
        return FailLoad();

    // Callbacks run only after a load without errors, and before ClearLoadState empties the object
    // table. Each one is called for every top-level object that is not null.
    for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i)
    {
        NiObject* pkTop = m_kTopObjects.GetAt(i);
        if (pkTop == nullptr || g_pkScenePostLoadCallbacks == nullptr)
            continue;
        // The size is read again on each round and empty slots are skipped, so a callback may add
        // or remove callbacks while the loop runs.
        for (size_t j = 0; j < g_pkScenePostLoadCallbacks->size(); ++j)
        {
            if (PostLoadCallback pfnCallback = (*g_pkScenePostLoadCallbacks)[j])
                pfnCallback(*this, pkTop);
        }
    }

    // The top-level list is kept as the result of the load; the object table and the link lists
    // are emptied.
    ClearLoadState();
    return true;
}

// ---- Saving ---------------------------------------------------------------------------------------

bool NiObjectStream::Save(EngineStreamBase* pkFile)
{
    if (pkFile == nullptr)
        return false;
    m_pkOutputFile = pkFile;
    const bool bResult = SaveAllObjects();
    m_pkOutputFile = nullptr;
    return bResult;
}

bool NiObjectStream::Save(std::unique_ptr<unsigned char[]>& rpucBuffer, uint32_t& ruiSize)
{
    rpucBuffer.reset();
    ruiSize = 0;
    // The buffer starts at the size of this thread's last save (plus an eighth), so a scene
    // like the previous one is written into one block instead of a chain of doublings.
    static thread_local uint32_t s_uiLastSaveSize = 0;
    EngineMemoryStream kMemory;
    // After a save of 800 bytes the next one reserves 900. The sum is made in 64 bits and capped,
    // so a very large last save cannot wrap to a small reserve. The size is kept per thread and
    // needs no lock.
    kMemory.Reserve(uint32_t(std::min<uint64_t>(uint64_t(s_uiLastSaveSize) + s_uiLastSaveSize / 8, UINT32_MAX)));
    if (!Save(&kMemory))
        return false;
    ruiSize = kMemory.GetSize();
    s_uiLastSaveSize = ruiSize;
    rpucBuffer = kMemory.Detach();
    return rpucBuffer != nullptr;
}

bool NiObjectStream::SaveFile(const char* pcName)
{
    CopyStringBounded(m_acFileName, sizeof(m_acFileName), pcName);
    m_spSearchPath->SetReferencePath(m_acFileName);
    std::unique_ptr<NiBinaryFile> spFile = NiBinaryFile::Open(m_acFileName, NiBinaryFile::WRITE_ONLY, kFileBufferSize);
    if (!spFile || !spFile->IsGood())
        return false;
    return Save(spFile.get());
}

void NiObjectStream::WriteHeader()
{
    m_pkOutputFile->SetEndianSwap(false);
    WriteText(m_pkOutputFile, kSceneHeaderLine);
    WriteText(m_pkOutputFile, "\n");
    // The fields must keep the order in which ReadHeader takes them. Its optional fields, the
    // byte-order byte and the user version, are written without a test because the version written
    // is the highest one.
    WriteUInt32(kHighestVersion);
    WriteUInt8(m_ucOwnEndian);
    WriteUInt32(kHighestUserVersion);
    WriteUInt32(m_kObjects.GetSize());
    // The header is little endian in every file; the byte order applies from here on.
    m_pkOutputFile->SetEndianSwap(m_ucOwnEndian == 0);
}

void NiObjectStream::RegisterTopLevelObjects()
{
    for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i)
    {
        // Null entries are skipped here, but SaveTopLevelObjects still writes them as null ids, so
        // the list has the same length and order after a load.
        if (NiObject* pkObject = m_kTopObjects.GetAt(i))
            pkObject->RegisterForSave(*this);
    }
}

void NiObjectStream::SaveTopLevelObjects()
{
    WriteUInt32(m_kTopObjects.GetSize());
    for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i)
        SaveLinkId(m_kTopObjects.GetAt(i));
}

bool NiObjectStream::SaveAllObjects()
{
    // Must come before the header, which contains the number of registered objects. It also fixes
    // the link ids that SaveLinkId writes later.
    RegisterTopLevelObjects();
    WriteHeader();

    // Class-name table in order of first appearance.
    const uint32_t uiObjectCount = m_kObjects.GetSize();
    NiStringHashMap<uint32_t> kClassIndexByName(kClassNameMapBuckets, false);
    std::vector<const char*> kClassNames;
    std::vector<uint16_t> kClassIndices(uiObjectCount);
    for (uint32_t i = 0; i < uiObjectCount; ++i)
    {
        const char* pcName = m_kObjects.GetAt(i)->GetTypeRecord()->GetName();
        uint32_t uiIndex = 0;
        // A name gets its index when first met: objects of classes A, A, B give the names A, B and
        // the indices 0, 0, 1.
        if (!kClassIndexByName.GetAt(pcName, uiIndex))
        {
            uiIndex = uint32_t(kClassNames.size());
            kClassNames.push_back(pcName);
            kClassIndexByName.SetAt(pcName, uiIndex);
        }
        kClassIndices[i] = uint16_t(uiIndex);
    }
    WriteUInt16(uint16_t(kClassNames.size()));
    for (const char* pcName : kClassNames)
        SaveCString(pcName);
    // Written as one array in object order, which is how LoadAllObjects reads it before it creates
    // the objects.
    WriteArray(kClassIndices.data(), uiObjectCount);

    // Group table in order of first appearance; sizes summed from the objects.
    m_kGroups.RemoveAll();
    // Takes index 0, which means no group, so the first real group gets index 1.
    m_kGroups.Add(nullptr);
    NiHashMap<const StreamGroup*, uint32_t> kGroupIndex(kClassNameMapBuckets);
    for (uint32_t i = 0; i < uiObjectCount; ++i)
    {
        StreamGroup* pkGroup = m_kObjects.GetAt(i)->GetGroup();
        uint32_t uiIndex = 0;
        if (pkGroup != nullptr && !kGroupIndex.GetAt(pkGroup, uiIndex))
        {
            kGroupIndex.SetAt(pkGroup, m_kGroups.Add(pkGroup));
            // A group may still hold the size from its load or from an earlier save. Without this
            // reset the sums below would be added on top of it.
            pkGroup->m_uiSize = 0;
        }
    }
    for (uint32_t i = 0; i < uiObjectCount; ++i)
    {
        NiObject* pkObject = m_kObjects.GetAt(i);
        // Each object adds its own share: two objects of one group that need 100 and 60 bytes give
        // it a size of 160.
        if (StreamGroup* pkGroup = pkObject->GetGroup())
            pkGroup->m_uiSize += pkObject->GetGroupSize();
    }
    // The null entry is not counted or written; the loader puts it back as entry 0.
    WriteUInt32(m_kGroups.GetSize() - 1);
    for (uint32_t i = 1; i < m_kGroups.GetSize(); ++i)
        WriteUInt32(m_kGroups.GetAt(i)->m_uiSize);

    // Has to follow table order, because the loader matches data to objects by position. The group
    // table must still be filled here, so that GetGroupIndex can answer while the objects are
    // written.
    for (uint32_t i = 0; i < uiObjectCount; ++i)
        m_kObjects.GetAt(i)->SaveBinary(*this);

    SaveTopLevelObjects();

    // Emptied so that the next save numbers its objects from 0 again. The top-level list is left
    // as it is, so the same scene can be saved again.
    m_kObjects.RemoveAll();
    m_kLinkIdMap.clear();
    // The groups belong to the saved objects; the table must not outlive them.
    m_kGroups.RemoveAll();
    m_pkOutputFile->SetEndianSwap(false);
    return true;
}

// ---- Process-wide registry ---------------------------------------------------------------------------

void NiObjectStream::StreamStaticInit()
{
    // Each table is made only when missing, so a repeated call keeps what is already registered.
    if (g_pkSceneLoaderRegistry == nullptr)
        g_pkSceneLoaderRegistry = new NiStringHashMap<CreateFunction>(kLoaderRegistryBuckets, false);
    if (g_pkScenePostLoadCallbacks == nullptr)
        g_pkScenePostLoadCallbacks = new std::vector<PostLoadCallback>();
}

void NiObjectStream::StreamStaticShutdown()
{
    delete g_pkSceneLoaderRegistry;
    // Set to null so that later registry calls do nothing and StreamStaticInit can make new
    // tables.
    g_pkSceneLoaderRegistry = nullptr;
    delete g_pkScenePostLoadCallbacks;
    g_pkScenePostLoadCallbacks = nullptr;
}

bool NiObjectStream::IsStreamStaticInitialized()
{
    return g_pkSceneLoaderRegistry != nullptr;
}

void NiObjectStream::RegisterLoader(const char* pcClassName, CreateFunction pfnCreate)
{
    if (g_pkSceneLoaderRegistry != nullptr && pcClassName != nullptr)
        g_pkSceneLoaderRegistry->SetAt(pcClassName, pfnCreate);
}

void NiObjectStream::UnregisterLoader(const char* pcClassName)
{
    if (g_pkSceneLoaderRegistry != nullptr && pcClassName != nullptr)
        g_pkSceneLoaderRegistry->RemoveAt(pcClassName);
}

NiObjectStream::CreateFunction NiObjectStream::GetLoader(const char* pcClassName)
{
    CreateFunction pfnCreate = nullptr;
    // No registry, a null name and an unknown name all give null. A load reports that as
    // kNoCreateFunction and fails, so classes must be registered before a file that uses them is
    // loaded.
    if (g_pkSceneLoaderRegistry == nullptr || pcClassName == nullptr ||
        !g_pkSceneLoaderRegistry->GetAt(pcClassName, pfnCreate))
        return nullptr;
    return pfnCreate;
}

NiObject* NiObjectStream::CreateObjectByClassName(const char* pcClassName)
{
    CreateFunction pfnCreate = GetLoader(pcClassName);
    return pfnCreate != nullptr ? pfnCreate() : nullptr;
}

void NiObjectStream::AddPostLoadCallback(PostLoadCallback pfnCallback)
{
    if (g_pkScenePostLoadCallbacks == nullptr || pfnCallback == nullptr)
        return;
    // The first empty slot is reused, so callbacks do not have to run in the order they were
    // added. Nothing looks for duplicates: a callback added twice is called twice for each
    // top-level object.
    for (PostLoadCallback& rpfnSlot : *g_pkScenePostLoadCallbacks)
    {
        if (rpfnSlot == nullptr)
        {
            rpfnSlot = pfnCallback;
            return;
        }
    }
    g_pkScenePostLoadCallbacks->push_back(pfnCallback);
}

uint32_t NiObjectStream::RemovePostLoadCallback(PostLoadCallback pfnCallback)
{
    if (g_pkScenePostLoadCallbacks == nullptr)
        return 0;
    std::vector<PostLoadCallback>& kSlots = *g_pkScenePostLoadCallbacks;
    for (size_t i = 0; i < kSlots.size(); ++i)
    {
        if (kSlots[i] == pfnCallback && pfnCallback != nullptr)
        {
            // The slot is emptied and not erased, so the other callbacks keep their indices. Only
            // the last slot is removed: taking B out of A, B, C leaves A, empty, C, and taking C
            // out next leaves two slots, the second one empty.
            kSlots[i] = nullptr;
            if (i + 1 == kSlots.size())
                kSlots.pop_back();
            return uint32_t(i);
        }
    }
    return uint32_t(kSlots.size());
}

uint32_t NiObjectStream::GetPostLoadCallbackCount()
{
    // Empty slots are counted too, so the number can be higher than that of the callbacks that
    // will run. GetPostLoadCallback gives null for such a slot.
    return g_pkScenePostLoadCallbacks != nullptr ? uint32_t(g_pkScenePostLoadCallbacks->size()) : 0;
}

NiObjectStream::PostLoadCallback NiObjectStream::GetPostLoadCallback(uint32_t uiIndex)
{
    if (g_pkScenePostLoadCallbacks == nullptr || uiIndex >= g_pkScenePostLoadCallbacks->size())
        return nullptr;
    return (*g_pkScenePostLoadCallbacks)[uiIndex];
}

uint32_t NiObjectStream::ParseVersionString(const char* pcVersion)
{
    if (pcVersion == nullptr)
        return 0;
    char acText[16];
    CopyStringBounded(acText, sizeof(acText), pcVersion);
    uint32_t uiVersion = 0;
    int iShift = 24;
    const char* pcPart = acText;
    while (iShift >= 0)
    {
        // Decimal conversion as atoi does it, without its undefined overflow.
        const long lPart = std::strtol(pcPart, nullptr, 10);
        uiVersion |= uint32_t(lPart) << iShift;
        iShift -= 8;
        const char* pcDot = std::strchr(pcPart, '.');
        if (pcDot == nullptr)
            break;
        pcPart = pcDot + 1;
    }
    return uiVersion;
}

NiCriticalSection& NiObjectStream::GetStreamLock()
{
    // One lock serves all streams. It is made on first use, so it is ready however early a stream
    // is created.
    static NiCriticalSection s_kStreamLock;
    return s_kStreamLock;
}
