/*
 * Holds pairs of target name and controller plus text keys, and builds such sequences from old
 * files. CreateSequenceFromFile opens a stream and passes it to CreateSequenceFromStream, which
 * takes an NiSequence object directly or, for the oldest files, has ConvertStreamHelper assemble
 * one from a helper object. ReadOldSequenceForm hands the same result to controller sequences once
 * InstallLegacySequenceReader has registered it. Names and controllers are matched by index, so
 * both arrays must keep the same length and order.
 */
#include "engine/animation/legacy/NiSequence.h"

#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/legacy/NiKeyframeManager.h"
#include "engine/animation/legacy/NiSequenceStreamHelper.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

namespace
{
// Files older than this hold a helper object in place of an NiSequence.
constexpr uint32_t kHelperFilesBefore = NiObjectStream::PackVersion(4, 1, 0, 3);
// Files that name other files through keyframe managers may nest this deep.
constexpr int kMaxFileNesting = 4;
// Counts the loads now under way. It is one plain counter for the whole program, so loads must not
// run on several threads at once.
int g_iFileNesting = 0;

// A name from a file stays below the folder it is looked up from: not absolute, no "..".
bool IsRelativeInside(const char* pcName)
{
    // The colon test also refuses drive forms such as "C:name", which do not begin with a
    // separator.
    if (pcName == nullptr || pcName[0] == '\0' || pcName[0] == '\\' || pcName[0] == '/' ||
        std::strchr(pcName, ':') != nullptr)
        return false;
    const char* pc = pcName;
    while (true)
    {
        // Each part between separators is tested whole: "a/../b" fails at its second part, while
        // "a..b" is a single part of length 4 and passes. After a trailing separator the last part
        // is empty and ends the loop with true.
        const size_t uiLength = std::strcspn(pc, "\\/");
        if (uiLength == 2 && pc[0] == '.' && pc[1] == '.')
            return false;
        if (pc[uiLength] == '\0')
            return true;
        pc += uiLength + 1;
    }
}

// The old sequence form of a controller sequence, from the legacy sequence at the index.
bool ReadOldSequenceForm(NiObjectStream& kStream, uint32_t uiIndex, NiControllerSequence::OldSequenceForm& rkForm)
{
    NiRefPtr<NiSequence> spSequence = CreateSequenceFromStream(kStream, uiIndex, nullptr);
    if (!spSequence)
        return false;
    // The form stores texts as std::string, which cannot tell a null name from an empty one, so a
    // flag goes with each text.
    rkForm.m_bHasName = spSequence->GetName() != nullptr;
    rkForm.m_kName = rkForm.m_bHasName ? spSequence->GetName() : "";
    for (uint32_t i = 0; i < spSequence->GetCount(); ++i)
    {
        const char* pcTarget = spSequence->GetTargetName(i);
        rkForm.m_kHasTargetName.push_back(pcTarget != nullptr);
        rkForm.m_kTargetNames.push_back(pcTarget ? pcTarget : "");
        rkForm.m_kControllers.push_back(spSequence->GetController(i));
    }
    rkForm.m_spTextKeys = spSequence->GetTextKeys();
    return true;
}
} // namespace

NiSequence::NiSequence() = default;

NiSequence::NiSequence(const char* pcName, uint32_t uiCapacity) : m_spName(NiHeapTextCopy(pcName))
{
    m_kTargetNames.reserve(uiCapacity);
    m_kControllers.reserve(uiCapacity);
}

NiSequence::~NiSequence() = default;

NiObject* NiSequence::CreateObject()
{
    return new NiSequence;
}

void NiSequence::SetName(const char* pcName)
{
    m_spName = NiHeapTextCopy(pcName);
}

uint32_t NiSequence::AddNameAndController(const char* pcTargetName, NiTimeController* pkController)
{
    // Both arrays grow together, and the index returned is valid for either of them.
    m_kTargetNames.push_back(NiHeapTextCopy(pcTargetName));
    m_kControllers.emplace_back(pkController);
    return uint32_t(m_kTargetNames.size() - 1);
}

const char* NiSequence::GetTargetName(uint32_t uiIndex) const
{
    // A null result can mean an index past the end or an entry without a name.
    return uiIndex < m_kTargetNames.size() ? m_kTargetNames[uiIndex].get() : nullptr;
}

NiTimeController* NiSequence::GetController(uint32_t uiIndex) const
{
    return uiIndex < m_kControllers.size() ? m_kControllers[uiIndex].get() : nullptr;
}

void NiSequence::SetTextKeys(NiTextKeyExtraData* pkKeys)
{
    m_spTextKeys = pkKeys;
}

void NiSequence::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.LoadCString(m_spName);
    kStream.ReadUInt32(m_uiValue);
    kStream.ReadLinkId();
    uint32_t uiCount = 0;
    // The count is checked before the old entries are cleared, so a refused count leaves the
    // arrays untouched.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, 8))
        return;
    m_kTargetNames.clear();
    m_kControllers.clear();
    for (uint32_t i = 0; i < uiCount && !kStream.IsMalformed(); ++i)
    {
        std::unique_ptr<char[]> spName;
        kStream.LoadCString(spName);
        m_kTargetNames.push_back(std::move(spName));
        // Controllers are only queued as links; m_kControllers is filled in ResolveLinks.
        kStream.ReadLinkId();
    }
}

void NiSequence::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    NiObject* pkKeys = kStream.GetObjectFromLinkId();
    if (pkKeys != nullptr && !IsKindOf(&NiTextKeyExtraData::ms_kTypeRecord, pkKeys))
    {
        kStream.SetMalformed("sequence text keys of another class");
        pkKeys = nullptr;
    }
    m_spTextKeys = static_cast<NiTextKeyExtraData*>(pkKeys);
    // One empty slot per name is made first, so a refused controller leaves a null in its place
    // and the later ones keep their index.
    m_kControllers.assign(m_kTargetNames.size(), nullptr);
    for (size_t i = 0; i < m_kTargetNames.size(); ++i)
    {
        // A link is taken for each name even if its object is then refused; otherwise the links
        // after it would shift.
        NiObject* pkController = kStream.GetObjectFromLinkId();
        // A keyframe manager holds sequences: one as a sequence's controller would own itself.
        if (pkController != nullptr && (!IsKindOf(&NiTimeController::ms_kTypeRecord, pkController) ||
                                        IsKindOf(&NiKeyframeManager::ms_kTypeRecord, pkController)))
        {
            kStream.SetMalformed("sequence controller of another class");
            continue;
        }
        m_kControllers[i] = static_cast<NiTimeController*>(pkController);
    }
}

void NiSequence::SaveBinary(NiObjectStream&) {}

NiRefPtr<NiSequence> ConvertStreamHelper(NiObjectStream& kStream, uint32_t uiIndex, const char* pcName)
{
    // Newer files have no helper to convert, and an index past the last object gives no sequence.
    if (kStream.GetFileVersion() >= kHelperFilesBefore || uiIndex >= kStream.GetObjectCount())
        return nullptr;
    NiObject* pkObject = kStream.GetObjectAt(uiIndex);
    if (!IsKindOf(&NiSequenceStreamHelper::ms_kTypeRecord, pkObject))
        return nullptr;
    NiSequenceStreamHelper* pkHelper = static_cast<NiSequenceStreamHelper*>(pkObject);

    // The given name wins over the helper's own, and 12 is only reserved room.
    NiRefPtr<NiSequence> spSequence = new NiSequence(pcName ? pcName : pkHelper->GetName(), 12);
    for (uint32_t i = 0; i < pkHelper->GetExtraDataSize(); ++i)
    {
        NiExtraData* pkExtra = pkHelper->GetExtraDataAt(i);
        if (IsKindOf(&NiTextKeyExtraData::ms_kTypeRecord, pkExtra))
        {
            // The sequence takes the keys before the helper lets go of them. They must leave the
            // list because the loop below stops at the first extra data that is not a string.
            spSequence->SetTextKeys(static_cast<NiTextKeyExtraData*>(pkExtra));
            pkHelper->RemoveExtraDataAt(i);
            break;
        }
    }

    // The chain is unlinked as it is walked; the walk holds the current controller.
    NiRefPtr<NiTimeController> spController = pkHelper->GetControllerHead();
    // The nth string names the target of the nth controller. The shorter side ends the pairing:
    // three controllers with two strings give two entries.
    for (uint32_t j = 0; spController && j < pkHelper->GetExtraDataSize(); ++j)
    {
        NiExtraData* pkExtra = pkHelper->GetExtraDataAt(j);
        if (!IsKindOf(&NiStringExtraData::ms_kTypeRecord, pkExtra))
            break;
        // Other kinds of controller are entered as null, so the name stays and the following pairs
        // still match.
        NiTimeController* pkDriving =
            IsKindOf(&NiTransformController::ms_kTypeRecord, spController.get()) ? spController.get() : nullptr;
        spSequence->AddNameAndController(static_cast<NiStringExtraData*>(pkExtra)->GetValue(), pkDriving);
        // The next controller must be held before the link is cut, as the link may be all that
        // keeps the rest of the chain alive.
        NiRefPtr<NiTimeController> spNext = spController->GetNext();
        spController->SetNext(nullptr);
        spController = spNext;
    }
    // The conversion uses up the helper: with its strings gone, converting it again would give a
    // sequence without entries.
    pkHelper->RemoveAllExtraData();
    return spSequence;
}

NiRefPtr<NiSequence> CreateSequenceFromStream(NiObjectStream& kStream, uint32_t uiIndex, const char* pcName)
{
    NiRefPtr<NiSequence> spSequence;
    if (kStream.GetFileVersion() >= kHelperFilesBefore)
    {
        if (uiIndex >= kStream.GetObjectCount())
            return nullptr;
        NiObject* pkObject = kStream.GetObjectAt(uiIndex);
        if (!IsKindOf(&NiSequence::ms_kTypeRecord, pkObject))
            return nullptr;
        // This is the stream's own object, not a copy, so the renaming below changes that object.
        spSequence = static_cast<NiSequence*>(pkObject);
    }
    else
    {
        spSequence = ConvertStreamHelper(kStream, uiIndex, pcName);
        if (!spSequence)
            return nullptr;
    }
    if (pcName != nullptr)
        spSequence->SetName(pcName);
    return spSequence;
}

NiRefPtr<NiSequence> CreateSequenceFromFile(const char* pcFileName, uint32_t uiIndex, const char* pcName)
{
    // Both tests come before any file is opened, so a refused name or a fifth nested load costs no
    // file access.
    if (!IsRelativeInside(pcFileName) || g_iFileNesting >= kMaxFileNesting)
        return nullptr;
    // Loading can come back here: a keyframe manager in the file calls AddSequenceFromFile while
    // its record is read. The count therefore goes up before the load, and every path from here
    // must reach the decrement.
    ++g_iFileNesting;
    NiRefPtr<NiSequence> spSequence;
    {
        // The stream ends with this block, while the sequence lives on through the reference held
        // outside it.
        auto spStream = std::make_unique<NiObjectStream>();
        if (spStream->LoadFile(pcFileName))
            spSequence = CreateSequenceFromStream(*spStream, uiIndex, pcName);
    }
    --g_iFileNesting;
    return spSequence;
}

void InstallLegacySequenceReader()
{
    // Controller sequences reach this reader only through the registered pointer, so this must run
    // before files with the old sequence form are loaded.
    NiControllerSequence::SetOldFormReader(&ReadOldSequenceForm);
}
