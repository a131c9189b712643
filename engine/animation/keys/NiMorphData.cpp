/*
 * Holds the vertex sets of a morph and streams them in two record forms. SetTargetLayout allocates
 * the targets and their vertices, and loading uses it first to clear the object and again once the
 * counts have been checked. Newer files supply a name and weight per target; older ones supply
 * weight keys, which become a float interpolator, and the name is generated. Saving writes the
 * newer form. The target and vertex counts must match the allocated arrays, since the loops index
 * by them.
 */
#include "engine/animation/keys/NiMorphData.h"

#include "engine/animation/keys/NiFloatData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

NiMorphData::NiMorphData() = default;
NiMorphData::~NiMorphData() = default;

NiObject* NiMorphData::CreateObject()
{
    return new NiMorphData;
}

void NiMorphData::SetTargetLayout(uint32_t uiTargets, uint32_t uiVertices)
{
    // The old targets are released with their vertices, names and interpolators, so pointers from
    // GetTarget are invalid after this call.
    m_spTargets.reset();
    m_uiNumTargets = uiTargets;
    m_uiNumVertsPerTarget = uiVertices;
    if (uiTargets == 0)
        return;
    m_spTargets = std::make_unique<MorphTarget[]>(uiTargets);
    for (uint32_t i = 0; i < uiTargets; ++i)
        m_spTargets[i].m_spVertices.reset(new NiPoint3[uiVertices]());
}

NiMorphData::MorphTarget* NiMorphData::GetTarget(uint32_t uiIndex) const
{
    return uiIndex < m_uiNumTargets ? &m_spTargets[uiIndex] : nullptr;
}

void NiMorphData::SetTargetName(uint32_t uiIndex, const char* pcName)
{
    MorphTarget* pkTarget = GetTarget(uiIndex);
    if (pkTarget == nullptr)
        return;
    // The old name is freed before the new one is copied, so pcName must not point to this
    // target's current name.
    pkTarget->m_spName.reset();
    if (pcName == nullptr)
        return;
    const size_t uiLength = std::strlen(pcName);
    pkTarget->m_spName.reset(new char[uiLength + 1]);
    std::memcpy(pkTarget->m_spName.get(), pcName, uiLength + 1);
}

void NiMorphData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    // The object stays empty if the header turns out to be malformed.
    SetTargetLayout(0, 0);
    uint32_t uiTargets = 0;
    uint32_t uiVertices = 0;
    uint8_t ucRelative = 0;
    kStream.ReadUInt32(uiTargets);
    kStream.ReadUInt32(uiVertices);
    kStream.ReadUInt8(ucRelative);
    // Only the value 1 sets the flag; a byte of 2, for example, reads as false.
    m_bRelativeTargets = ucRelative == 1;
    // Every target holds at least its vertices (12 bytes each) and 4 more bytes; the vertex
    // count of one target must fit the rest of the file too.
    if (kStream.IsMalformed() || !kStream.CheckReadCount(uiVertices, 12) || !kStream.CheckReadCount(uiTargets, 4) ||
        (uiTargets != 0 && !kStream.CheckReadCount(uiTargets, uint32_t(std::min<uint64_t>(UINT32_MAX, uint64_t(uiVertices) * 12 + 4)))))
        return;
    // The counts are checked before this allocation. With 100 vertices each target needs at least
    // 100 * 12 + 4 = 1204 bytes; the product is formed in 64 bits and capped so that it cannot
    // wrap to a small size.
    SetTargetLayout(uiTargets, uiVertices);
    const bool bNamed = kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104);
    for (uint32_t i = 0; i < uiTargets; ++i)
    {
        MorphTarget& kTarget = m_spTargets[i];
        if (bNamed)
        {
            kStream.LoadCString(kTarget.m_spName);
            kStream.ReadFloat(kTarget.m_fWeight);
        }
        else
        {
            // The weight keys: count and kind (always stored), then the keys.
            uint32_t uiCount = 0;
            uint32_t eType = 0;
            kStream.ReadUInt32(uiCount);
            kStream.ReadUInt32(eType);
            // With no keys the kind has still been read, keeping the stream in position, and the
            // target gets no interpolator.
            if (uiCount != 0)
            {
                // A failed key load stops here with the layout kept: this target and the later
                // ones still have zeroed vertices and no name.
                void* pvKeys = LoadKeyArray(kStream, KEYCONTENT_FLOAT, eType, uiCount);
                if (pvKeys == nullptr)
                    return;
                if (KeyOps::DerivedFn pfnDerived = KeyOps::ComputeDerived[KeyOps::Cell(KEYCONTENT_FLOAT, eType)])
                    pfnDerived(pvKeys, uiCount, GetKeySize(KEYCONTENT_FLOAT, eType));
                NiRefPtr<NiFloatData> spKeys = new NiFloatData;
                // The data object takes over the key array here, after the derived values are
                // filled in.
                spKeys->ReplaceKeys(pvKeys, uiCount, eType);
                kTarget.m_spLegacyInterpolator = new NiFloatInterpolator(spKeys.get());
                kTarget.m_spLegacyInterpolator->CollapseKeys();
            }
            // The longest result is "MT " with ten digits and the terminator, 14 characters, so
            // the buffer is large enough. The weight keeps its default of 0 in this branch.
            char acName[24];
            std::snprintf(acName, sizeof(acName), "MT %u", i);
            SetTargetName(i, acName);
        }
        // The vertices are read as a flat float array, which needs NiPoint3 to be exactly three
        // packed floats.
        if (!kStream.ReadArray(reinterpret_cast<float*>(kTarget.m_spVertices.get()), uiVertices * 3))
            return;
    }
}

void NiMorphData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiNumTargets);
    kStream.WriteUInt32(m_uiNumVertsPerTarget);
    kStream.WriteUInt8(m_bRelativeTargets ? 1 : 0);
    for (uint32_t i = 0; i < m_uiNumTargets; ++i)
    {
        const MorphTarget& kTarget = m_spTargets[i];
        // The name and weight are written for each target, including those loaded from weight
        // keys; the legacy interpolator is not saved.
        kStream.SaveCString(kTarget.m_spName.get());
        kStream.WriteFloat(kTarget.m_fWeight);
        kStream.WriteArray(reinterpret_cast<const float*>(kTarget.m_spVertices.get()), m_uiNumVertsPerTarget * 3);
    }
}

bool NiMorphData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiMorphData* pkData = static_cast<const NiMorphData*>(pkOther);
    // Matching counts are required before the loop, which indexes both target arrays with the same
    // bounds.
    if (pkData->m_uiNumTargets != m_uiNumTargets || pkData->m_uiNumVertsPerTarget != m_uiNumVertsPerTarget ||
        pkData->m_bRelativeTargets != m_bRelativeTargets)
        return false;
    // Vertices and names decide equality; current weights and legacy interpolators are not
    // compared.
    for (uint32_t i = 0; i < m_uiNumTargets; ++i)
    {
        const MorphTarget& kA = m_spTargets[i];
        const MorphTarget& kB = pkData->m_spTargets[i];
        for (uint32_t v = 0; v < m_uiNumVertsPerTarget; ++v)
        {
            if (kA.m_spVertices[v].x != kB.m_spVertices[v].x || kA.m_spVertices[v].y != kB.m_spVertices[v].y ||
                kA.m_spVertices[v].z != kB.m_spVertices[v].z)
                return false;
        }
        // Two missing names match, but a missing name differs from an empty one. The test also
        // keeps null out of strcmp.
        if (!kA.m_spName || !kB.m_spName)
        {
            if (kA.m_spName || kB.m_spName)
                return false;
        }
        else if (std::strcmp(kA.m_spName.get(), kB.m_spName.get()) != 0)
        {
            return false;
        }
    }
    return true;
}

void NiMorphData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMorphData::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUInt("m_uiNumTargets", m_uiNumTargets));
    kLines.Add(ViewerStringUInt("m_uiNumVertsPerTarget", m_uiNumVertsPerTarget));
    kLines.Add(ViewerStringText("MorphTargets", ""));
    // A target without a name still gets a line, with empty text, so the lines stay in target
    // order.
    for (uint32_t i = 0; i < m_uiNumTargets; ++i)
        kLines.Add(ViewerStringText("m_pcName", m_spTargets[i].m_spName ? m_spTargets[i].m_spName.get() : ""));
}
