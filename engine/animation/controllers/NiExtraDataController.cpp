/*
 * Keeps a name and a counted reference to the extra data found under it on the target.
 * LookUpExtraData refreshes the reference from the name and the target; SetTarget and
 * PostResolveLinks call it once the target is in place. Cloning does not look up by name but
 * carries the reference over through the clone map. Setting the name alone does not refresh the
 * reference.
 */
#include "engine/animation/controllers/NiExtraDataController.h"

#include "engine/core/object/NiCloningContext.h"
#include "engine/core/object/NiObjectNET.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstring>

NiExtraDataController::NiExtraDataController() = default;
NiExtraDataController::~NiExtraDataController() = default;

void NiExtraDataController::SetExtraDataName(const char* pcName)
{
    if (pcName == nullptr)
    {
        m_spName.reset();
        return;
    }
    // The new buffer is filled before the old one is released, so passing the controller's own
    // current name is harmless. The extra byte holds the terminator.
    const size_t uiLength = std::strlen(pcName);
    std::unique_ptr<char[]> spName(new char[uiLength + 1]);
    std::memcpy(spName.get(), pcName, uiLength + 1);
    m_spName = std::move(spName);
}

void NiExtraDataController::LookUpExtraData()
{
    // Without a target or a name the reference is cleared rather than left at an earlier find.
    m_spExtraData = m_pTarget != nullptr && m_spName ? m_pTarget->GetExtraData(m_spName.get()) : nullptr;
}

void NiExtraDataController::SetTarget(NiObjectNET* pkTarget)
{
    m_spExtraData = nullptr;
    // The base call must come before the lookup, which reads m_pTarget and not the argument.
    NiSingleInterpController::SetTarget(pkTarget);
    if (pkTarget != nullptr)
        LookUpExtraData();
}

bool NiExtraDataController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return pkTarget != nullptr && m_spName && pkTarget->GetExtraData(m_spName.get()) != nullptr;
}

void NiExtraDataController::LoadBinary(NiObjectStream& kStream)
{
    NiSingleInterpController::LoadBinary(kStream);
    kStream.LoadCString(m_spName);
}

void NiExtraDataController::PostResolveLinks(NiObjectStream& kStream)
{
    // The lookup needs the target pointer, so it waits until the base class has finished with the
    // links.
    NiSingleInterpController::PostResolveLinks(kStream);
    if (m_pTarget != nullptr)
        LookUpExtraData();
}

void NiExtraDataController::SaveBinary(NiObjectStream& kStream)
{
    NiSingleInterpController::SaveBinary(kStream);
    kStream.SaveCString(m_spName.get());
}

bool NiExtraDataController::IsEqual(const NiObject* pkOther) const
{
    if (!NiSingleInterpController::IsEqual(pkOther))
        return false;
    const NiExtraDataController* pkController = static_cast<const NiExtraDataController*>(pkOther);
    // Negating both sides turns the references into booleans, so the first test catches the case
    // where just one controller has extra data; the second compares contents, not addresses. The
    // cast above relies on the base comparison having rejected objects of other classes.
    if (!m_spExtraData != !pkController->m_spExtraData ||
        (m_spExtraData && !m_spExtraData->IsEqual(pkController->m_spExtraData.get())))
        return false;
    if (!m_spName || !pkController->m_spName)
        return !m_spName && !pkController->m_spName;
    return std::strcmp(m_spName.get(), pkController->m_spName.get()) == 0;
}

void NiExtraDataController::CopyInto(NiExtraDataController* pkCopy, NiCloningContext& kContext)
{
    NiSingleInterpController::CopyInto(pkCopy, kContext);
    // Only the name is copied here; FixupClone sets the extra data, as it has to consult the clone
    // map.
    pkCopy->SetExtraDataName(m_spName.get());
}

void NiExtraDataController::FixupClone(NiCloningContext& kContext)
{
    NiSingleInterpController::FixupClone(kContext);
    NiObject* pkCopy = nullptr;
    if (!kContext.m_kCloneMap.GetAt(this, pkCopy) || pkCopy == nullptr)
        return;
    NiExtraDataController* pkClone = static_cast<NiExtraDataController*>(pkCopy);
    if (m_pTarget == nullptr || pkClone->m_pTarget == nullptr || !m_spExtraData)
        return;
    NiObject* pkDataCopy = nullptr;
    // If the extra data was cloned too, the clone drives that copy; otherwise both controllers
    // share the original object.
    if (kContext.m_kCloneMap.GetAt(m_spExtraData.get(), pkDataCopy) && pkDataCopy != nullptr)
        pkClone->m_spExtraData = static_cast<NiExtraData*>(pkDataCopy);
    else
        pkClone->m_spExtraData = m_spExtraData;
}

void NiExtraDataController::GetDebugLines(DebugLineArray& kLines) const
{
    NiSingleInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiExtraDataController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("Extra Data Name", m_spName.get()));
}
