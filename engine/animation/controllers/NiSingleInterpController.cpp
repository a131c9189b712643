/*
 * Holds one interpolator in slot 0 and carries it through loading, saving, cloning, comparison and
 * time-range queries. Loading takes two passes: LoadBinary or LoadLegacyDataLink reads a link id
 * and sets a flag, and the resolve pass takes an object from the stream only if that flag is set.
 * The flags keep the number of links taken equal to the number read, on which the stream's link
 * queue depends. Derived classes with old-style data read that link after their own fields and
 * resolve it after calling the base ResolveLinks.
 */
#include "engine/animation/controllers/NiSingleInterpController.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiSingleInterpController::NiSingleInterpController() = default;
NiSingleInterpController::~NiSingleInterpController() = default;

uint16_t NiSingleInterpController::GetInterpolatorCount() const
{
    return 1;
}

NiInterpolator* NiSingleInterpController::GetInterpolator(uint16_t usIndex) const
{
    return usIndex == 0 ? m_spInterpolator.get() : nullptr;
}

void NiSingleInterpController::SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex)
{
    if (usIndex == 0)
        m_spInterpolator = pkInterpolator;
}

void NiSingleInterpController::LoadBinary(NiObjectStream& kStream)
{
    NiInterpController::LoadBinary(kStream);
    // Kept for ResolveLinks, which must not take a link that was never read; otherwise it would
    // consume one belonging to a later reader.
    m_bLinkRead = kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104);
    if (m_bLinkRead)
        kStream.ReadLinkId();
}

void NiSingleInterpController::ResolveLinks(NiObjectStream& kStream)
{
    NiInterpController::ResolveLinks(kStream);
    if (!m_bLinkRead)
        return;
    // Cleared before the link is taken, so a second call cannot take another one.
    m_bLinkRead = false;
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // A null link is legal and leaves the controller without an interpolator; only an object of a
    // wrong class is an error.
    if (pkObject != nullptr && !IsKindOf(&NiInterpolator::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("controller interpolator link of another class");
        return;
    }
    m_spInterpolator = static_cast<NiInterpolator*>(pkObject);
}

bool NiSingleInterpController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiInterpController::RegisterForSave(kStream))
        return false;
    if (m_spInterpolator)
        m_spInterpolator->RegisterForSave(kStream);
    return true;
}

void NiSingleInterpController::SaveBinary(NiObjectStream& kStream)
{
    NiInterpController::SaveBinary(kStream);
    kStream.SaveLinkId(m_spInterpolator.get());
}

bool NiSingleInterpController::IsEqual(const NiObject* pkOther) const
{
    if (!NiInterpController::IsEqual(pkOther))
        return false;
    const NiSingleInterpController* pkController = static_cast<const NiSingleInterpController*>(pkOther);
    // Two missing interpolators are equal, one missing is a difference; past this test both
    // pointers can be followed.
    if (!m_spInterpolator || !pkController->m_spInterpolator)
        return !m_spInterpolator && !pkController->m_spInterpolator;
    return m_spInterpolator->IsEqual(pkController->m_spInterpolator.get());
}

void NiSingleInterpController::CopyInto(NiSingleInterpController* pkCopy, NiCloningContext& kContext)
{
    NiInterpController::CopyInto(pkCopy, kContext);
    if (m_spInterpolator)
        pkCopy->m_spInterpolator = static_cast<NiInterpolator*>(m_spInterpolator->CloneOnce(kContext));
}

void NiSingleInterpController::FixupClone(NiCloningContext& kContext)
{
    NiInterpController::FixupClone(kContext);
    if (m_spInterpolator)
        m_spInterpolator->FixupClone(kContext);
}

const char* NiSingleInterpController::GetInterpolatorName(uint16_t) const
{
    return nullptr;
}

uint16_t NiSingleInterpController::FindInterpolatorIndex(const char*) const
{
    // There is only one slot and it has no name, so whatever name is asked for, even null, leads
    // to slot 0.
    return 0;
}

bool NiSingleInterpController::ResetTimeRange()
{
    // True from the base means the range is not taken from the keys, so the interpolator is not
    // asked. The result stays false even when the key range has been stored below.
    if (NiInterpController::ResetTimeRange())
        return true;
    if (m_spInterpolator)
        m_spInterpolator->GetKeyTimeRange(m_fLoKeyTime, m_fHiKeyTime);
    return false;
}

void NiSingleInterpController::EnsureTimeRange(float fStart, float fEnd)
{
    if (m_spInterpolator)
        m_spInterpolator->EnsureKeysAt(fStart, fEnd);
}

void NiSingleInterpController::GetDebugLines(DebugLineArray& kLines) const
{
    NiInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSingleInterpController::ms_kTypeRecord.GetName()));
    if (m_spInterpolator)
        m_spInterpolator->GetDebugLines(kLines);
}

void NiSingleInterpController::LoadLegacyDataLink(NiObjectStream& kStream)
{
    m_bLegacyLinkRead = kStream.GetFileVersion() < NiObjectStream::PackVersion(10, 1, 0, 104);
    if (m_bLegacyLinkRead)
        kStream.ReadLinkId();
}

NiObject* NiSingleInterpController::TakeLegacyDataLink(NiObjectStream& kStream, const NiTypeRecord& kDataType,
                                                       const char* pcMalformed)
{
    if (!m_bLegacyLinkRead)
        return nullptr;
    // The pending link is used up whatever its object turns out to be; a null or mismatched object
    // is not retried.
    m_bLegacyLinkRead = false;
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject == nullptr)
        return nullptr;
    if (!IsKindOf(&kDataType, pkObject))
    {
        kStream.SetMalformed(pcMalformed);
        return nullptr;
    }
    return pkObject;
}
