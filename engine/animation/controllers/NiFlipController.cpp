/*
 * Flips through a list of textures by turning an interpolated float into a list index and setting
 * that texture in one map of the target texturing property. m_uiAffectedMap chooses the map:
 * numbers below kShaderMapBase are ordinary maps, the rest are shader maps counted from that base.
 * The same number, written as text, is the controller id. Older files store a start time and a
 * step instead of keys, and LoadBinary builds equivalent step keys from them. Textures arrive
 * later, in ResolveLinks.
 */
#include "engine/animation/controllers/NiFlipController.h"

#include "engine/animation/keys/AnimationKeys.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/keys/NiFloatData.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiTexture.h"

#include <cmath>
#include <cstdio>

NiFlipController::NiFlipController() = default;
NiFlipController::~NiFlipController() = default;

NiObject* NiFlipController::CreateObject()
{
    return new NiFlipController;
}

void NiFlipController::SetAffectedMap(uint32_t uiMap)
{
    m_uiAffectedMap = uiMap;
    // The cached id text is derived from the map number, so it is dropped here and GetControllerId
    // rebuilds it on demand.
    m_spControllerId.reset();
}

NiTexture* NiFlipController::GetTextureAt(uint32_t uiIndex) const
{
    return uiIndex < m_kTextures.size() ? m_kTextures[uiIndex].get() : nullptr;
}

void NiFlipController::SetTextureAt(NiTexture* pkTexture, uint32_t uiIndex)
{
    if (uiIndex >= m_kTextures.size())
        m_kTextures.resize(size_t(uiIndex) + 1);
    m_kTextures[uiIndex] = pkTexture;
}

void NiFlipController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    // The empty-list test also protects the clamp below, where size() - 1 would wrap around for an
    // empty list.
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue) || m_kTextures.empty())
        return;
    // Truncation toward zero, the result taken as unsigned: a negative index wraps to a large one
    // and shows the last texture. Values beyond the int range count as beyond the list too.
    const double dIndex = std::trunc(double(fValue) + 0.01);
    // Stays at the maximum when neither range matches, which includes NaN, and so ends at the last
    // texture. With 4 textures, 1.995 becomes 2.005 and gives index 2; -1.5 becomes -1.49,
    // truncates to -1, wraps to 4294967295 and is clamped to 3; -0.5 truncates to zero and gives
    // index 0.
    uint32_t uiIndex = UINT32_MAX;
    if (dIndex >= 0.0 && dIndex < 4294967296.0)
        uiIndex = uint32_t(dIndex);
    else if (dIndex < 0.0 && dIndex >= -2147483648.0)
        uiIndex = uint32_t(int32_t(dIndex));
    if (uiIndex >= m_kTextures.size())
        uiIndex = uint32_t(m_kTextures.size() - 1);
    // Recorded before the target is checked, so GetTargetFloatValue reports the chosen index even
    // when there is no map to set.
    m_uiCurrentIndex = uiIndex;

    NiTexturingProperty* pkProperty =
        static_cast<NiTexturingProperty*>(CastIfKindOf(&NiTexturingProperty::ms_kTypeRecord, m_pTarget));
    if (pkProperty == nullptr)
        return;
    NiTexturingMap* pkMap = m_uiAffectedMap < kShaderMapBase ? pkProperty->GetMap(m_uiAffectedMap)
                                                             : pkProperty->GetShaderMap(m_uiAffectedMap - kShaderMapBase);
    // A null list entry is passed on as it is, so the map's texture is then set to null.
    if (pkMap != nullptr)
        pkMap->SetTexture(m_kTextures[uiIndex].get());
}

void NiFlipController::GetTargetFloatValue(float& rfValue) const
{
    rfValue = float(m_uiCurrentIndex);
}

bool NiFlipController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiTexturingProperty::ms_kTypeRecord, pkTarget);
}

const char* NiFlipController::GetControllerId() const
{
    if (!m_spControllerId)
    {
        // Room for the longest int text, "-2147483648", which is 11 characters plus the
        // terminator.
        constexpr size_t kIdSize = 12;
        m_spControllerId.reset(new char[kIdSize]);
        std::snprintf(m_spControllerId.get(), kIdSize, "%d", int(m_uiAffectedMap));
    }
    return m_spControllerId.get();
}

NiRefPtr<NiBlendInterpolator> NiFlipController::MakeBlendInterpolator(uint16_t, bool bManagerControlled, bool,
                                                                      float fWeightThreshold, uint8_t ucArraySize)
{
    NiRefPtr<NiBlendInterpolator> spBlend =
        new NiBlendFloatInterpolator(bManagerControlled, fWeightThreshold, ucArraySize);
    // Mixing indices would select an unrelated texture: halfway between 0 and 4 is 2, which
    // neither source asked for. Hence the highest weight alone decides.
    spBlend->SetOnlyUseHighestWeight(true);
    return spBlend;
}

NiObject* NiFlipController::NewCopy(NiCloningContext& kContext)
{
    NiFlipController* pkCopy = new NiFlipController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_uiAffectedMap = m_uiAffectedMap;
    // The list is copied but its entries are counted references, so both controllers share the
    // same textures.
    pkCopy->m_kTextures = m_kTextures;
    return pkCopy;
}

void NiFlipController::LoadBinary(NiObjectStream& kStream)
{
    NiFloatInterpController::LoadBinary(kStream);
    kStream.ReadUInt32(m_uiAffectedMap);
    m_spControllerId.reset();
    // From this version on, only the link list follows the map number; earlier records have the
    // two timing floats before it, and these must be read to reach the links.
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104))
    {
        kStream.ReadLinkIdList();
        return;
    }
    float fStart = 0.0f;
    float fDelta = 0.0f;
    kStream.ReadFloat(fStart);
    kStream.ReadFloat(fDelta);
    const uint32_t uiCount = kStream.ReadLinkIdList();
    // Without textures no keys are built, and uiCount - 1 below would wrap.
    if (uiCount == 0)
        return;
    // Key i shows texture i from start + i * delta; the extra last key holds the last texture
    // until the end of the range.
    FloatKey* pkKeys = static_cast<FloatKey*>(KeyOps::CreateKeys[KeyOps::Cell(KEYCONTENT_FLOAT, STEPKEY)](uiCount + 1));
    for (uint32_t i = 0; i < uiCount; ++i)
        pkKeys[i] = FloatKey{fStart + float(i) * fDelta, float(i)};
    // With start 0, delta 0.5 and 3 textures the keys are (0, 0), (0.5, 1), (1, 2) and (1.5, 2),
    // and the high key time is 1.5.
    pkKeys[uiCount] = FloatKey{fStart + float(uiCount) * fDelta, float(uiCount - 1)};
    NiRefPtr<NiFloatData> spData = new NiFloatData;
    spData->ReplaceKeys(pkKeys, uiCount + 1, STEPKEY);
    m_fLoKeyTime = fStart;
    m_fHiKeyTime = fStart + float(uiCount) * fDelta;
    NiRefPtr<NiFloatInterpolator> spInterp = new NiFloatInterpolator(spData.get());
    SetInterpolator(spInterp.get());
    spInterp->CollapseKeys();
}

void NiFlipController::ResolveLinks(NiObjectStream& kStream)
{
    NiFloatInterpController::ResolveLinks(kStream);
    // The base class must have taken its links first, because the next count is then the one of
    // the texture list.
    const uint32_t uiCount = kStream.GetNextLinkCount();
    m_kTextures.clear();
    m_kTextures.resize(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject != nullptr && !IsKindOf(&NiTexture::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("flip controller texture link of another class");
            // The slot stays null and the link is already consumed, so the remaining textures keep
            // their indices.
            continue;
        }
        m_kTextures[i] = static_cast<NiTexture*>(pkObject);
    }
}

bool NiFlipController::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiFloatInterpController::RegisterForSave(kStream))
        return false;
    for (const NiRefPtr<NiTexture>& spTexture : m_kTextures)
        if (spTexture)
            spTexture->RegisterForSave(kStream);
    return true;
}

void NiFlipController::SaveBinary(NiObjectStream& kStream)
{
    NiFloatInterpController::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiAffectedMap);
    // The count covers null entries too, and each gets a link below, so that positions survive a
    // reload. The layout written is the newer one, without start and delta.
    kStream.WriteUInt32(uint32_t(m_kTextures.size()));
    for (const NiRefPtr<NiTexture>& spTexture : m_kTextures)
        kStream.SaveLinkId(spTexture.get());
}

bool NiFlipController::IsEqual(const NiObject* pkOther) const
{
    // The cast is reached only after the base comparison has succeeded.
    return NiFloatInterpController::IsEqual(pkOther) &&
           static_cast<const NiFlipController*>(pkOther)->m_uiAffectedMap == m_uiAffectedMap;
}
