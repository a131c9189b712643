// NiControllerSequence: stream form, comparison and the conversion of old files.
//
// Files after 10.1.0.103: name, block capacity, grow-by, the blocks (interpolator and controller
// links read at once; up to 10.1.0.110 an ignored blend link and priority; from 10.1.0.113 the ID
// tag's palette link and five offsets, before that five counted texts added to a palette of
// capacity x 320 bytes made for the sequence), weight, text-keys link, cycle type, frequency,
// the phase before 10.3.0.1, begin and end key times, a byte before 10.1.0.107, owner link,
// accumulation-root name and, from 10.1.0.113, the palette link. Files up to 10.1.0.103 hold
// target names and controllers, turned into interpolator blocks after link resolution.
// Saving always writes the newest form.
#include "engine/animation/sequences/NiControllerSequence.h"

#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/controllers/NiInterpController.h"
#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Packs four version parts into one integer through the stream's own packing, so that file
// versions can be compared with plain < and <= in the loading code.
constexpr uint32_t V(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return NiObjectStream::PackVersion(a, b, c, d);
}
// Inclusive bound: LoadBinary, ResolveLinks and PostResolveLinks all test with <= against it and
// must agree, because the two forms queue different links.
constexpr uint32_t kLastOldForm = V(10, 1, 0, 103);
// Bytes a block takes at least in any form of the record.
constexpr uint32_t kMinBlockBytes = 28;
// Longest part of an old block name.
constexpr size_t kMaxNamePart = 259;

// Checks the class of a linked object before casting it. A null object is a valid empty link and
// returns true; a wrong class marks the stream malformed and returns false. The output is null in
// both cases, so ResolveLinks can ignore the result and still assign it.
template <class T>
bool ReadTyped(NiObjectStream& kStream, NiObject* pkObject, T*& rpkOut, const char* pcDetail)
{
    rpkOut = nullptr;
    if (pkObject == nullptr)
        return true;
    if (!IsKindOf(&T::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed(pcDetail);
        return false;
    }
    rpkOut = static_cast<T*>(pkObject);
    return true;
}

// Null equals only null, so a missing text and an empty text count as different; the early return
// also keeps null away from strcmp.
bool TextsMatch(const char* pcA, const char* pcB)
{
    if (pcA == nullptr || pcB == nullptr)
        return pcA == pcB;
    return std::strcmp(pcA, pcB) == 0;
}

// Compares by content through IsEqual, not by address, so two separately loaded copies can match.
// Null matches only null.
bool ObjectsMatch(const NiObject* pkA, const NiObject* pkB)
{
    if (pkA == nullptr || pkB == nullptr)
        return pkA == pkB;
    return pkA->IsEqual(pkB);
}
} // namespace

// ---- Load -------------------------------------------------------------------------------------------------

void NiControllerSequence::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();
    // Kept in a member because the two link passes run later and have to know which form was read.
    m_uiLoadVersion = uiVersion;
    if (uiVersion <= kLastOldForm)
    {
        LoadOldForm(kStream);
        return;
    }

    kStream.LoadCString(m_spName);
    uint32_t uiCapacity = 0;
    kStream.ReadUInt32(uiCapacity);
    kStream.ReadUInt32(m_uiGrowBy);
    if (!kStream.CheckReadCount(uiCapacity, kMinBlockBytes))
        return;
    const bool bTagOffsets = uiVersion >= V(10, 1, 0, 113);
    // The palette has to exist before the block loop, since older blocks add their texts to it
    // while they are being read.
    if (!bTagOffsets && !MakeBlockPalette(kStream, uiCapacity))
        return;
    AllocateArrays(uiCapacity);

    for (uint32_t i = 0; i < uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        IDTag& kTag = m_pkIDTags[i];
        NiInterpolator* pkInterpolator = nullptr;
        if (!ReadTyped(kStream, kStream.ReadObjectByLinkId(), pkInterpolator, "sequence interpolator of another class"))
            return;
        kBlock.m_spInterpolator = pkInterpolator;
        NiInterpController* pkController = nullptr;
        if (!ReadTyped(kStream, kStream.ReadObjectByLinkId(), pkController, "sequence controller of another class"))
            return;
        kBlock.m_spController = pkController;
        if (uiVersion <= V(10, 1, 0, 110))
        {
            // Read as a plain number and not through ReadLinkId, so it does not enter the queue of
            // links that ResolveLinks takes back in order.
            uint32_t uiIgnoredLink = 0;
            uint16_t usIgnoredPriority = 0;
            kStream.ReadUInt32(uiIgnoredLink);
            kStream.ReadUInt16(usIgnoredPriority);
        }
        if (bTagOffsets)
        {
            NiStringPalette* pkPalette = nullptr;
            if (!ReadTyped(kStream, kStream.ReadObjectByLinkId(), pkPalette, "sequence ID tag palette of another class"))
                return;
            kTag.m_spPalette = pkPalette;
            for (int32_t& riOffset : kTag.m_aiOffsets)
                kStream.ReadInt32(riOffset);
        }
        else
        {
            // Texts come in the same order as the tag's offsets; each is replaced by the position
            // AddString gives it in the sequence's palette.
            for (int32_t& riOffset : kTag.m_aiOffsets)
            {
                std::unique_ptr<char[]> spText;
                kStream.LoadCString(spText);
                riOffset = m_spPalette->AddString(spText.get());
            }
        }
        // Stops at the first failed read instead of running through the remaining blocks with
        // meaningless data.
        if (kStream.IsMalformed())
            return;
    }

    kStream.ReadFloat(m_fWeight);
    // First queued link, the text keys. ResolveLinks must fetch the queued links in exactly this
    // order: text keys, then owner.
    kStream.ReadLinkId();
    int32_t iCycle = 0;
    kStream.ReadInt32(iCycle);
    m_eCycleType = CycleType(iCycle);
    kStream.ReadFloat(m_fFrequency);
    if (uiVersion < V(10, 3, 0, 1))
    {
        float fIgnoredPhase = 0.0f;
        kStream.ReadFloat(fIgnoredPhase);
    }
    kStream.ReadFloat(m_fBeginKeyTime);
    kStream.ReadFloat(m_fEndKeyTime);
    if (uiVersion < V(10, 1, 0, 107))
    {
        uint8_t ucIgnored = 0;
        kStream.ReadUInt8(ucIgnored);
    }
    kStream.ReadLinkId();
    kStream.LoadCString(m_spAccumRootName);
    if (bTagOffsets)
    {
        // Only files with tag offsets store this link. For earlier ones the palette built before
        // the block loop stays in place.
        NiStringPalette* pkPalette = nullptr;
        if (!ReadTyped(kStream, kStream.ReadObjectByLinkId(), pkPalette, "sequence palette of another class"))
            return;
        m_spPalette = pkPalette;
    }
}

// Creates the sequence's palette, sized from the block count, and marks the stream malformed if
// the size would pass the signed 32-bit range that tag offsets use. At 320 bytes a block,
// 6,710,886 blocks still fit (2,147,483,520 bytes) and one more does not. The product is taken in
// 64 bits because in 32 bits 13,421,773 blocks would wrap round to just 64 bytes.
bool NiControllerSequence::MakeBlockPalette(NiObjectStream& kStream, uint32_t uiBlockCount)
{
    const uint64_t ulBytes = uint64_t(uiBlockCount) * kPaletteBytesPerBlock;
    if (ulBytes > 0x7FFFFFFFu)
    {
        kStream.SetMalformed("sequence block count too large for its palette");
        return false;
    }
    m_spPalette = new NiStringPalette(uint32_t(ulBytes));
    return true;
}

// Reads only names and link IDs. Each target name is parked in the OBJECT_NAME offset of its tag
// until ConvertOldBlocks takes it out again, and the matching controller arrives in ResolveLinks
// at the same index.
void NiControllerSequence::LoadOldForm(NiObjectStream& kStream)
{
    kStream.LoadCString(m_spName);
    kStream.LoadCString(m_spAccumRootName);
    kStream.ReadLinkId();
    uint32_t uiCount = 0;
    kStream.ReadUInt32(uiCount);
    // Each old block holds at least a text length and a controller link.
    if (!kStream.CheckReadCount(uiCount, 8))
        return;
    // The old form stores no grow-by value. Conversion can need more blocks than the file's count,
    // because AddController makes one block for each interpolator of a controller.
    m_uiGrowBy = 12;
    if (!MakeBlockPalette(kStream, uiCount))
        return;
    AllocateArrays(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::unique_ptr<char[]> spName;
        kStream.LoadCString(spName);
        m_pkIDTags[i].m_aiOffsets[IDTag::OBJECT_NAME] = m_spPalette->AddString(spName.get());
        kStream.ReadLinkId();
        if (kStream.IsMalformed())
            return;
    }
}

// Takes back the links queued by ReadLinkId in the order they were read. The old form queued the
// text keys and then one controller per block; the newer form queued the text keys and then the
// owner.
void NiControllerSequence::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    NiTextKeyExtraData* pkKeys = nullptr;
    ReadTyped(kStream, kStream.GetObjectFromLinkId(), pkKeys, "sequence text keys of another class");
    m_spTextKeys = pkKeys;
    if (m_uiLoadVersion <= kLastOldForm)
    {
        // Sized to the capacity so that index i here belongs to the name held in tag i; empty
        // links keep their null entry.
        m_kOldControllers.assign(m_uiCapacity, nullptr);
        for (uint32_t i = 0; i < m_uiCapacity; ++i)
        {
            NiTimeController* pkController = nullptr;
            ReadTyped(kStream, kStream.GetObjectFromLinkId(), pkController, "sequence controller of another class");
            m_kOldControllers[i] = pkController;
        }
        return;
    }
    NiControllerManager* pkOwner = nullptr;
    ReadTyped(kStream, kStream.GetObjectFromLinkId(), pkOwner, "sequence owner of another class");
    m_pkOwner = pkOwner;
}

// Finishes the load once links are resolved: old files are converted to blocks, newer ones have
// their tag offsets and owner checked.
void NiControllerSequence::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);
    if (m_uiLoadVersion <= kLastOldForm)
    {
        ConvertOldBlocks();
        m_kOldControllers.clear();
        return;
    }
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        const IDTag& kTag = m_pkIDTags[i];
        for (int32_t iOffset : kTag.m_aiOffsets)
        {
            // A tag without a palette has nothing for an offset to point into, so only -1, meaning
            // no text, is accepted there.
            const bool bValid = kTag.m_spPalette ? kTag.m_spPalette->IsValidOffset(iOffset) : iOffset == -1;
            if (!bValid)
            {
                kStream.SetMalformed("sequence ID tag offset outside its palette");
                return;
            }
        }
    }
    // An owner that does not hold the sequence would never clear the back link.
    if (m_pkOwner != nullptr)
    {
        bool bHeld = false;
        for (uint32_t i = 0; i < m_pkOwner->GetSequenceSlotCount() && !bHeld; ++i)
            bHeld = m_pkOwner->GetSequenceAt(i) == this;
        if (!bHeld)
            m_pkOwner = nullptr;
    }
}

// Rebuilds the blocks from the parked names and the resolved controllers. It works in three steps
// whose order matters: key range, copying and clearing, then adding through AddController.
void NiControllerSequence::ConvertOldBlocks()
{
    // The range becomes the smallest begin and largest end over all non-null controllers,
    // including those skipped below for want of a name. Controllers covering 0.5 to 2.0 and 0.0 to
    // 1.5 give 0.0 to 2.0. With no controller at all, bAny keeps the starting values from ending
    // up in the members.
    float fBegin = kTimeUnset;
    float fEnd = -kTimeUnset;
    bool bAny = false;
    for (const NiRefPtr<NiTimeController>& spController : m_kOldControllers)
    {
        if (!spController)
            continue;
        fBegin = std::min(fBegin, spController->GetBeginKeyTime());
        fEnd = std::max(fEnd, spController->GetEndKeyTime());
        bAny = true;
    }
    m_fBeginKeyTime = bAny ? fBegin : 0.0f;
    m_fEndKeyTime = bAny ? fEnd : 0.0f;

    // Names are copied out because the tags are wiped next and AddController adds more texts to
    // the palette. The separate flags tell a missing name from an empty one.
    std::vector<std::string> kNames(m_uiCapacity);
    std::vector<bool> kHasName(m_uiCapacity, false);
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        IDTag& kTag = m_pkIDTags[i];
        if (const char* pcName = kTag.GetText(IDTag::OBJECT_NAME))
        {
            kNames[i] = pcName;
            kHasName[i] = true;
        }
        std::fill(std::begin(kTag.m_aiOffsets), std::end(kTag.m_aiOffsets), -1);
        m_pkBlocks[i].Clear();
    }

    bool bFirst = true;
    for (uint32_t i = 0; i < m_uiCapacity && i < m_kOldControllers.size(); ++i)
    {
        NiTimeController* pkController = m_kOldControllers[i].get();
        if (pkController == nullptr || !kHasName[i])
            continue;
        // The first controller that has a name sets the sequence's cycle type and frequency; any
        // cycle type other than CLAMP becomes LOOP. This must precede AddController, which
        // overwrites the controller's own values with those of the sequence.
        if (bFirst)
        {
            bFirst = false;
            m_eCycleType = pkController->GetCycleType() == NiTimeController::CLAMP ? CLAMP : LOOP;
            m_fFrequency = pkController->GetFrequency();
        }
        AddController(kNames[i].c_str(), pkController);
    }
}

// Adds one block per interpolator of the controller, tagged with the target name and the
// controller's identity. Returns false for null arguments or a controller that is not an
// NiInterpController. The controller itself is changed: it takes over the sequence's cycle type
// and frequency and is set to play forwards. The sequence must already have a palette.
bool NiControllerSequence::AddController(const char* pcTargetName, NiTimeController* pkTimeController)
{
    if (pcTargetName == nullptr || pkTimeController == nullptr ||
        !IsKindOf(&NiInterpController::ms_kTypeRecord, pkTimeController))
        return false;
    NiInterpController* pkController = static_cast<NiInterpController*>(pkTimeController);
    pkController->SetCycleType(m_eCycleType == CLAMP ? NiTimeController::CLAMP : NiTimeController::LOOP);
    pkController->SetPlayBackwards(false);
    pkController->SetFrequency(m_fFrequency);

    // "object", or "object\nPROP\nproperty class"; each part at most 259 characters.
    const char* pcName = pcTargetName;
    // "Box\nPROP\nNiMaterialProperty" splits into "Box", "PROP" and "NiMaterialProperty". Without
    // a line break the whole text is the object name; anything after the second break, further
    // breaks included, goes to the property part.
    const char* pcBreak = std::strchr(pcName, '\n');
    std::string kObject(pcName, pcBreak != nullptr ? size_t(pcBreak - pcName) : std::strlen(pcName));
    std::string kMarker;
    std::string kProperty;
    if (pcBreak != nullptr)
    {
        const char* pcMarker = pcBreak + 1;
        const char* pcSecond = std::strchr(pcMarker, '\n');
        kMarker.assign(pcMarker, pcSecond != nullptr ? size_t(pcSecond - pcMarker) : std::strlen(pcMarker));
        if (pcSecond != nullptr)
            kProperty = pcSecond + 1;
    }
    // The min is needed because resize would otherwise pad shorter names with null characters up
    // to 259. A name of 300 characters is cut to its first 259.
    kObject.resize(std::min(kObject.size(), kMaxNamePart));
    kMarker.resize(std::min(kMarker.size(), kMaxNamePart));
    kProperty.resize(std::min(kProperty.size(), kMaxNamePart));
    // With any other marker, PROPERTY_TYPE stays -1 and the third part is dropped, while the
    // object name is still used.
    const bool bProperty = kMarker == "PROP";

    // A controller with three interpolators gives three blocks that share the controller and
    // differ in interpolator and INTERPOLATOR_ID.
    for (uint16_t usIndex = 0; usIndex < pkController->GetInterpolatorCount(); ++usIndex)
    {
        IDTag kTag;
        kTag.m_spPalette = m_spPalette;
        kTag.m_aiOffsets[IDTag::OBJECT_NAME] = m_spPalette->AddString(kObject.c_str());
        kTag.m_aiOffsets[IDTag::PROPERTY_TYPE] = bProperty ? m_spPalette->AddString(kProperty.c_str()) : -1;
        kTag.m_aiOffsets[IDTag::CONTROLLER_TYPE] = m_spPalette->AddString(pkController->GetTypeRecord()->GetName());
        kTag.m_aiOffsets[IDTag::CONTROLLER_ID] = m_spPalette->AddString(pkController->GetControllerId());
        kTag.m_aiOffsets[IDTag::INTERPOLATOR_ID] = m_spPalette->AddString(pkController->GetInterpolatorName(usIndex));
        const int32_t iBlock = AddInterpolator(pkController->GetInterpolator(usIndex), kTag);
        // A negative index means no block was given. Blocks added for earlier interpolators of
        // this controller stay in the sequence.
        if (iBlock < 0)
            return false;
        m_pkBlocks[iBlock].m_spController = pkController;
    }
    return true;
}

// ---- Save and compare ------------------------------------------------------------------------------------

bool NiControllerSequence::RegisterForSave(NiObjectStream& kStream)
{
    // A false result from the base ends the call before the linked objects are visited. The owner
    // is not registered here, although SaveBinary writes a link to it.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        if (m_pkBlocks[i].m_spInterpolator)
            m_pkBlocks[i].m_spInterpolator->RegisterForSave(kStream);
        if (m_pkBlocks[i].m_spController)
            m_pkBlocks[i].m_spController->RegisterForSave(kStream);
        if (m_pkIDTags[i].m_spPalette)
            m_pkIDTags[i].m_spPalette->RegisterForSave(kStream);
    }
    if (m_spTextKeys)
        m_spTextKeys->RegisterForSave(kStream);
    if (m_spPalette)
        m_spPalette->RegisterForSave(kStream);
    return true;
}

// The order of writes must mirror the branch of LoadBinary for files with tag offsets; a field
// added to one has to be added to the other at the same place. The whole capacity is written, so
// empty blocks are saved too.
void NiControllerSequence::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_spName.get());
    kStream.WriteUInt32(m_uiCapacity);
    kStream.WriteUInt32(m_uiGrowBy);
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        kStream.SaveLinkId(m_pkBlocks[i].m_spInterpolator.get());
        kStream.SaveLinkId(m_pkBlocks[i].m_spController.get());
        kStream.SaveLinkId(m_pkIDTags[i].m_spPalette.get());
        for (int32_t iOffset : m_pkIDTags[i].m_aiOffsets)
            kStream.WriteInt32(iOffset);
    }
    kStream.WriteFloat(m_fWeight);
    kStream.SaveLinkId(m_spTextKeys.get());
    kStream.WriteInt32(int32_t(m_eCycleType));
    kStream.WriteFloat(m_fFrequency);
    kStream.WriteFloat(m_fBeginKeyTime);
    kStream.WriteFloat(m_fEndKeyTime);
    kStream.SaveLinkId(m_pkOwner);
    kStream.SaveCString(m_spAccumRootName.get());
    kStream.SaveLinkId(m_spPalette.get());
}

bool NiControllerSequence::IsEqual(const NiObject* pkOther) const
{
    // The base comparison has to come first, because the cast below depends on it turning away
    // objects of another class.
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiControllerSequence* pkSequence = static_cast<const NiControllerSequence*>(pkOther);
    // Equal capacities are established here, which keeps the block loop inside the other
    // sequence's arrays.
    if (!TextsMatch(m_spName.get(), pkSequence->m_spName.get()) || m_uiCapacity != pkSequence->m_uiCapacity ||
        m_uiGrowBy != pkSequence->m_uiGrowBy)
        return false;
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        const ControlledBlock& kA = m_pkBlocks[i];
        const ControlledBlock& kB = pkSequence->m_pkBlocks[i];
        // Offsets are compared as numbers, so tags naming the same texts at different palette
        // positions count as different.
        if (!ObjectsMatch(kA.m_spInterpolator.get(), kB.m_spInterpolator.get()) ||
            !ObjectsMatch(kA.m_spController.get(), kB.m_spController.get()) ||
            !ObjectsMatch(m_pkIDTags[i].m_spPalette.get(), pkSequence->m_pkIDTags[i].m_spPalette.get()) ||
            !std::equal(std::begin(m_pkIDTags[i].m_aiOffsets), std::end(m_pkIDTags[i].m_aiOffsets),
                        std::begin(pkSequence->m_pkIDTags[i].m_aiOffsets)))
            return false;
    }
    // Owners are compared by presence: the owner's own comparison compares its sequences.
    return m_fWeight == pkSequence->m_fWeight &&
           ObjectsMatch(m_spTextKeys.get(), pkSequence->m_spTextKeys.get()) &&
           m_eCycleType == pkSequence->m_eCycleType && m_fFrequency == pkSequence->m_fFrequency &&
           m_fBeginKeyTime == pkSequence->m_fBeginKeyTime && m_fEndKeyTime == pkSequence->m_fEndKeyTime &&
           (m_pkOwner == nullptr) == (pkSequence->m_pkOwner == nullptr) &&
           TextsMatch(m_spAccumRootName.get(), pkSequence->m_spAccumRootName.get()) &&
           ObjectsMatch(m_spPalette.get(), pkSequence->m_spPalette.get());
}

void NiControllerSequence::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
}
