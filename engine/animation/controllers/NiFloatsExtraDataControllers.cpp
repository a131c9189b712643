/*
 * Drives one element, or three consecutive elements, of a shared float array from an interpolator.
 * The two controllers follow the same path: Update turns time into a value and hands it to
 * StoreElement, while CurrentValue reads back through ElementAt for the pose interpolators. The
 * helpers in the unnamed namespace hold the index rules, so both classes treat a negative index
 * and missing data alike. Both cache their id string, which depends on the index; code that
 * changes the index after an id may have been made must reset that cache.
 */
#include "engine/animation/controllers/NiFloatsExtraDataControllers.h"

#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>

namespace
{
// Null when the extra data is of another class, so callers test the result before writing.
NiFloatsExtraData* AsFloats(NiExtraData* pkData)
{
    return static_cast<NiFloatsExtraData*>(CastIfKindOf(&NiFloatsExtraData::ms_kTypeRecord, pkData));
}

// "name[index]", made once; null without a name.
const char* MakeIndexedId(std::unique_ptr<char[]>& rspId, const char* pcName, int32_t iIndex)
{
    if (pcName == nullptr)
        return nullptr;
    // The cached string is returned as long as the holder is set, even if iIndex differs from the
    // one it was made with. The index setters and LoadBinary therefore reset the holder.
    if (!rspId)
    {
        // The first call only measures. For the name "Wave" and index 3 the text is "Wave[3]", so
        // iLength is 7 and the buffer takes 8 characters with the terminator.
        const int iLength = std::snprintf(nullptr, 0, "%s[%d]", pcName, iIndex);
        rspId.reset(new char[size_t(iLength) + 1]);
        std::snprintf(rspId.get(), size_t(iLength) + 1, "%s[%d]", pcName, iIndex);
    }
    return rspId.get();
}

// The element of the array at an index (0 outside it, and for a negative index).
float ElementAt(const NiFloatsExtraData* pkData, int64_t iIndex)
{
    // The sign is tested before the cast, since -1 as a uint32_t would become 4294967295.
    return pkData != nullptr && iIndex >= 0 ? pkData->GetValue(uint32_t(iIndex)) : 0.0f;
}

// Drops a write whose index does not fit a uint32_t; an index past the end of the array is left to
// SetValue. pkData must not be null here, unlike in ElementAt.
void StoreElement(NiFloatsExtraData* pkData, int64_t iIndex, float fValue)
{
    if (iIndex >= 0 && iIndex <= int64_t(UINT32_MAX))
        pkData->SetValue(uint32_t(iIndex), fValue);
}
} // namespace

// ---- NiFloatsExtraDataController ------------------------------------------------------------

NiFloatsExtraDataController::NiFloatsExtraDataController() = default;
NiFloatsExtraDataController::~NiFloatsExtraDataController() = default;

NiObject* NiFloatsExtraDataController::CreateObject()
{
    return new NiFloatsExtraDataController;
}

void NiFloatsExtraDataController::SetFloatsExtraDataIndex(int32_t iIndex)
{
    m_iFloatsExtraDataIndex = iIndex;
    // The cached id contains the old index; the next GetControllerId call builds a new one.
    // Pointers returned earlier are invalid from here on.
    m_spControllerId.reset();
}

float NiFloatsExtraDataController::CurrentValue() const
{
    // With the default index of -1 this gives 0.
    return ElementAt(AsFloats(m_spExtraData.get()), m_iFloatsExtraDataIndex);
}

void NiFloatsExtraDataController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    // The array is left as it is when there is no interpolator or UpdateTime returns false.
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    if (NiFloatsExtraData* pkData = AsFloats(m_spExtraData.get()))
        StoreElement(pkData, m_iFloatsExtraDataIndex, fValue);
}

NiRefPtr<NiInterpolator> NiFloatsExtraDataController::MakePoseInterpolator(uint16_t)
{
    // Starts the pose from the element's present value, so it holds what the array already shows.
    return new NiFloatInterpolator(CurrentValue());
}

void NiFloatsExtraDataController::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    if (NiFloatInterpolator* pkFloat = static_cast<NiFloatInterpolator*>(
            CastIfKindOf(&NiFloatInterpolator::ms_kTypeRecord, pkInterpolator)))
        pkFloat->SetPoseValue(CurrentValue());
}

NiRefPtr<NiBlendInterpolator> NiFloatsExtraDataController::MakeBlendInterpolator(uint16_t, bool bManagerControlled,
                                                                                 bool, float fWeightThreshold,
                                                                                 uint8_t ucArraySize)
{
    return new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiFloatsExtraDataController::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    return pkInterpolator != nullptr && pkInterpolator->SupportsFloat();
}

// The controller owns the returned string. It lasts until the index is set, a record is loaded or
// the controller is destroyed.
const char* NiFloatsExtraDataController::GetControllerId() const
{
    return MakeIndexedId(m_spControllerId, GetExtraDataName(), m_iFloatsExtraDataIndex);
}

NiObject* NiFloatsExtraDataController::NewCopy(NiCloningContext& kContext)
{
    NiFloatsExtraDataController* pkCopy = new NiFloatsExtraDataController;
    CopyInto(pkCopy, kContext);
    // CopyInto knows nothing of this class's index, so it is copied by hand. The id cache stays
    // empty and the copy makes its own string on demand.
    pkCopy->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
    return pkCopy;
}

void NiFloatsExtraDataController::LoadBinary(NiObjectStream& kStream)
{
    NiExtraDataController::LoadBinary(kStream);
    kStream.ReadInt32(m_iFloatsExtraDataIndex);
    // An id made before loading would still carry the previous index.
    m_spControllerId.reset();
    // The old data link comes after the index in the file, so it must be read last.
    LoadLegacyDataLink(kStream);
}

void NiFloatsExtraDataController::ResolveLinks(NiObjectStream& kStream)
{
    // Links are taken in the order LoadBinary queued them: those of the base record first, then
    // the old data link.
    NiExtraDataController::ResolveLinks(kStream);
    AdoptLegacyData<NiFloatInterpolator, NiFloatData>(kStream, "float controller data link of another class");
}

// Writes the index but no data link, because the old data has become an ordinary interpolator by
// the time the links are resolved.
void NiFloatsExtraDataController::SaveBinary(NiObjectStream& kStream)
{
    NiExtraDataController::SaveBinary(kStream);
    kStream.WriteInt32(m_iFloatsExtraDataIndex);
}

bool NiFloatsExtraDataController::IsEqual(const NiObject* pkOther) const
{
    // The cast relies on the base comparison having rejected null and objects of another class, so
    // that test must stay first.
    return NiExtraDataController::IsEqual(pkOther) &&
           static_cast<const NiFloatsExtraDataController*>(pkOther)->m_iFloatsExtraDataIndex == m_iFloatsExtraDataIndex;
}

void NiFloatsExtraDataController::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraDataController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatsExtraDataController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringInt("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}

// ---- NiFloatsExtraDataPoint3Controller -------------------------------------------------------

NiFloatsExtraDataPoint3Controller::NiFloatsExtraDataPoint3Controller() = default;
NiFloatsExtraDataPoint3Controller::~NiFloatsExtraDataPoint3Controller() = default;

NiObject* NiFloatsExtraDataPoint3Controller::CreateObject()
{
    return new NiFloatsExtraDataPoint3Controller;
}

// Sets the index of the x element; y and z follow from it. The id is dropped because it names this
// first index.
void NiFloatsExtraDataPoint3Controller::SetFloatsExtraDataIndex(int32_t iIndex)
{
    m_iFloatsExtraDataIndex = iIndex;
    m_spControllerId.reset();
}

NiPoint3 NiFloatsExtraDataPoint3Controller::CurrentValue() const
{
    const NiFloatsExtraData* pkData = AsFloats(m_spExtraData.get());
    // Widened to 64 bits so that adding 1 or 2 to the largest int32_t cannot overflow.
    const int64_t iIndex = m_iFloatsExtraDataIndex;
    // With index 4 the point is made of elements 4, 5 and 6. An element outside the array gives 0
    // for its own component without affecting the others.
    return NiPoint3(ElementAt(pkData, iIndex), ElementAt(pkData, iIndex + 1), ElementAt(pkData, iIndex + 2));
}

void NiFloatsExtraDataPoint3Controller::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    NiPoint3 kValue;
    // A failed interpolation leaves the three elements untouched.
    if (!m_spInterpolator->UpdatePoint3(fInterpTime, m_pTarget, kValue))
        return;
    NiFloatsExtraData* pkData = AsFloats(m_spExtraData.get());
    if (pkData == nullptr)
        return;
    const int64_t iIndex = m_iFloatsExtraDataIndex;
    // Each component is stored on its own. In an array of 6 elements with index 4, x and y go to
    // elements 4 and 5, and z, meant for element 6, is dropped.
    StoreElement(pkData, iIndex, kValue.x);
    StoreElement(pkData, iIndex + 1, kValue.y);
    StoreElement(pkData, iIndex + 2, kValue.z);
}

NiRefPtr<NiInterpolator> NiFloatsExtraDataPoint3Controller::MakePoseInterpolator(uint16_t)
{
    return new NiPoint3Interpolator(CurrentValue());
}

// Refreshes an existing point interpolator from the array; an interpolator of another class is
// left unchanged.
void NiFloatsExtraDataPoint3Controller::SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t)
{
    if (NiPoint3Interpolator* pkPoint = static_cast<NiPoint3Interpolator*>(
            CastIfKindOf(&NiPoint3Interpolator::ms_kTypeRecord, pkInterpolator)))
        pkPoint->SetPoseValue(CurrentValue());
}

NiRefPtr<NiBlendInterpolator> NiFloatsExtraDataPoint3Controller::MakeBlendInterpolator(uint16_t,
                                                                                       bool bManagerControlled, bool,
                                                                                       float fWeightThreshold,
                                                                                       uint8_t ucArraySize)
{
    return new NiBlendPoint3Interpolator(bManagerControlled, fWeightThreshold, ucArraySize);
}

bool NiFloatsExtraDataPoint3Controller::AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t) const
{
    // Point support is required because Update calls UpdatePoint3; a float interpolator is no use
    // here.
    return pkInterpolator != nullptr && pkInterpolator->SupportsPoint3();
}

const char* NiFloatsExtraDataPoint3Controller::GetControllerId() const
{
    return MakeIndexedId(m_spControllerId, GetExtraDataName(), m_iFloatsExtraDataIndex);
}

NiObject* NiFloatsExtraDataPoint3Controller::NewCopy(NiCloningContext& kContext)
{
    NiFloatsExtraDataPoint3Controller* pkCopy = new NiFloatsExtraDataPoint3Controller;
    CopyInto(pkCopy, kContext);
    // As in the float controller, the index is this class's own to copy and the cached id is not
    // shared.
    pkCopy->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
    return pkCopy;
}

// No old data link is read for this controller, which is why it needs no ResolveLinks of its own.
void NiFloatsExtraDataPoint3Controller::LoadBinary(NiObjectStream& kStream)
{
    NiExtraDataController::LoadBinary(kStream);
    kStream.ReadInt32(m_iFloatsExtraDataIndex);
    m_spControllerId.reset();
}

void NiFloatsExtraDataPoint3Controller::SaveBinary(NiObjectStream& kStream)
{
    NiExtraDataController::SaveBinary(kStream);
    // Must stay in step with LoadBinary: the index follows the base record directly.
    kStream.WriteInt32(m_iFloatsExtraDataIndex);
}

bool NiFloatsExtraDataPoint3Controller::IsEqual(const NiObject* pkOther) const
{
    return NiExtraDataController::IsEqual(pkOther) &&
           static_cast<const NiFloatsExtraDataPoint3Controller*>(pkOther)->m_iFloatsExtraDataIndex ==
               m_iFloatsExtraDataIndex;
}

void NiFloatsExtraDataPoint3Controller::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraDataController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFloatsExtraDataPoint3Controller::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringInt("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}
