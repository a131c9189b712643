/*
 * Manages the maps of a texturing property: a slot array with the base map first, the bump map at
 * its own index and decals from DECAL_BASE on, plus a separate, optional array of shader maps. The
 * decal count and the multi-texture flag are derived from the slot array, so code that fills or
 * empties slots has to keep them in step. Loading takes two passes: LoadBinary creates the maps
 * and queues a link count for each slot, and ResolveLinks takes those counts back in the same
 * order to attach the textures.
 */
#include "engine/core/property/NiTexturingProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiAssert.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/NiTexture.h"

namespace
{
// Indexed by slot up to DECAL_BASE; the last name serves for all decal slots, see GetMapSlotName.
const char* const kapcTexturingSlotNames[NiTexturingProperty::DECAL_BASE + 1] = {
    "NTM_BASE", "NTM_DARK", "NTM_DETAIL", "NTM_GLOSS", "NTM_GLOW", "NTM_BUMP", "NTM_DECAL"};

// The label of a present map's first debug line.
const char* TexturingSlotLabel(uint32_t uiSlot)
{
    switch (uiSlot)
    {
    case NiTexturingProperty::DARK_INDEX:
        return "MultiTexture Dark Map";
    case NiTexturingProperty::DETAIL_INDEX:
        return "MultiTexture Detail Map";
    case NiTexturingProperty::GLOSS_INDEX:
        return "MultiTexture Gloss Map";
    case NiTexturingProperty::GLOW_INDEX:
        return "MultiTexture Glow Map";
    case NiTexturingProperty::BUMP_INDEX:
        return "MultiTexture Bump Map";
    default:
        return "MultiTexture Decal Map";
    }
}

// Takes the next texture link of the queue for a map (null maps only consume it). A link to an
// object that is not a texture is dropped and marks the file malformed.
void ResolveTexturingMapTexture(NiObjectStream& kStream, NiTexturingMap* pkMap)
{
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiTexture::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("texturing map links an object that is not a texture");
        pkObject = nullptr;
    }
    // The static_cast depends on the kind check above, which has turned any other object into
    // null. A null here leaves the map without a texture.
    if (pkMap != nullptr)
        pkMap->SetTexture(static_cast<NiTexture*>(pkObject));
}

void RegisterTexturingMapTexture(NiObjectStream& kStream, const NiTexturingMap* pkMap)
{
    if (pkMap != nullptr && pkMap->GetTexture() != nullptr)
        pkMap->GetTexture()->RegisterForSave(kStream);
}
} // namespace

NiTexturingProperty::NiTexturingProperty() = default;

NiTexturingProperty::NiTexturingProperty(const char* pcImageFile)
{
    // The local reference keeps the new texture alive until the map has taken its own. Only the
    // base slot is filled, so neither the decal count nor the flag needs an update.
    NiRefPtr<NiSourceTexture> spTexture =
        NiSourceTexture::CreateFromFile(pcImageFile, NiTextureFormatPrefs::ms_kDefault, false);
    m_kMaps.SetAt(BASE_INDEX, std::make_unique<NiTexturingMap>(spTexture.get(), 0, WRAP_S_WRAP_T, FILTER_BILERP, nullptr));
}

NiTexturingProperty::~NiTexturingProperty() = default;

NiObject* NiTexturingProperty::CreateObject()
{
    return new NiTexturingProperty;
}

void NiTexturingProperty::DeleteMaps()
{
    // Touches the slots only. Callers must bring m_uiDecalCount and m_bMultiTexture into line
    // themselves: LoadBinary zeroes the count and rescans for the flag, and CopyInto refills the
    // same slots.
    m_kMaps.RemoveAll();
}

void NiTexturingProperty::DeleteShaderMaps()
{
    m_spShaderMaps.reset();
}

NiTexture* NiTexturingProperty::GetBaseTexture() const
{
    const NiTexturingMap* pkBase = GetBaseMap();
    return pkBase ? pkBase->GetTexture() : nullptr;
}

bool NiTexturingProperty::SetMap(uint32_t uiSlot, std::unique_ptr<NiTexturingMap> spMap)
{
    // The map is passed by value, so a call that returns false still destroys it.
    if (uiSlot >= kMaxMapCount)
        return false;
    // CopyInto, IsEqual and GetDebugLines static_cast whatever is in this slot to
    // NiTexturingBumpMap, so a plain map must not get in.
    if (uiSlot == BUMP_INDEX && spMap && dynamic_cast<NiTexturingBumpMap*>(spMap.get()) == nullptr)
        return false;

    NiTexturingMap* pkOld = m_kMaps.GetAt(uiSlot);
    if (pkOld == spMap.get())
    {
        // Nothing to change; a map here would have a second owner, so the one ownership there
        // is stays with the property.
        NI_ASSERT_MSG(pkOld == nullptr, "SetMap was handed the map its slot already owns");
        (void)spMap.release();
        return true;
    }
    // Only a change between empty and filled counts: filling an empty decal slot adds 1, replacing
    // its map adds nothing and clearing it takes 1 away. This has to happen before the move below,
    // which leaves spMap null.
    if (uiSlot >= DECAL_BASE)
    {
        if (pkOld && !spMap)
            --m_uiDecalCount;
        else if (!pkOld && spMap)
            ++m_uiDecalCount;
    }
    if (pkOld == nullptr && spMap == nullptr && uiSlot >= m_kMaps.GetSize())
    {
        UpdateMultiTextureFlag(false);
        return true;
    }
    m_kMaps.Reserve(uiSlot + 1);
    m_kMaps.SetAt(uiSlot, std::move(spMap));
    UpdateMultiTextureFlag(false);
    return true;
}

NiTexturingMap* NiTexturingProperty::ObtainBaseMap()
{
    NiTexturingMap* pkBase = m_kMaps.GetAt(BASE_INDEX);
    if (pkBase == nullptr)
    {
        auto spBase = std::make_unique<NiTexturingMap>(nullptr, 0, WRAP_S_WRAP_T, FILTER_BILERP, nullptr);
        // The raw pointer is taken before the move, which empties spBase. The flag is not updated
        // because the base slot has no influence on it.
        pkBase = spBase.get();
        m_kMaps.Reserve(BASE_INDEX + 1);
        m_kMaps.SetAt(BASE_INDEX, std::move(spBase));
    }
    return pkBase;
}

void NiTexturingProperty::SetBaseTexture(NiTexture* pkTexture)
{
    // Even a null texture creates the base map, which then exists without a texture.
    ObtainBaseMap()->SetTexture(pkTexture);
}

void NiTexturingProperty::SetBaseMapParamA(uint32_t uiClampMode)
{
    ObtainBaseMap()->SetClampMode(uiClampMode);
}

void NiTexturingProperty::SetBaseMapParamB(uint32_t uiFilterMode)
{
    ObtainBaseMap()->SetFilterMode(uiFilterMode);
}

bool NiTexturingProperty::SetDecalMap(uint32_t uiIndex, std::unique_ptr<NiTexturingMap> spMap)
{
    // Comparing before adding avoids wraparound: index 0xFFFFFFFF plus DECAL_BASE would wrap to
    // DECAL_BASE - 1 and hit a slot that is not a decal.
    if (uiIndex >= kMaxMapCount - DECAL_BASE)
        return false;
    const uint32_t uiSlot = uiIndex + DECAL_BASE;
    // Noted now because spMap is null once it has been moved, and the count and flag steps below
    // still need the answer.
    const bool bPresent = spMap != nullptr;

    if (uiSlot < m_kMaps.GetSize())
    {
        NiTexturingMap* pkOld = m_kMaps.GetAt(uiSlot);
        if (pkOld != spMap.get())
        {
            if (pkOld && !bPresent)
                --m_uiDecalCount;
            else if (!pkOld && bPresent)
                ++m_uiDecalCount;
            m_kMaps.SetAt(uiSlot, std::move(spMap));
        }
        else if (spMap)
        {
            // A second owner of a map the property holds: keep the one ownership there is.
            NI_ASSERT_MSG(false, "SetDecalMap was handed the map its slot already owns");
            (void)spMap.release();
        }
    }
    else
    {
        m_kMaps.Reserve(uiSlot + 1);
        m_kMaps.SetAt(uiSlot, std::move(spMap));
        if (bPresent)
            ++m_uiDecalCount;
    }

    // A decal always lies above the base slot, so a present one settles the flag at once; a
    // removal needs a scan for other maps.
    if (bPresent)
        m_bMultiTexture = true;
    else
        UpdateMultiTextureFlag(false);
    return true;
}

NiTexturingMap* NiTexturingProperty::GetDecalMap(uint32_t uiIndex) const
{
    if (uiIndex >= kMaxMapCount - DECAL_BASE)
        return nullptr;
    return m_kMaps.GetAt(uiIndex + DECAL_BASE);
}

void NiTexturingProperty::UpdateMultiTextureFlag(bool bMultiTexture)
{
    // Passing true sets the flag outright, while false asks for a scan that may still turn it on.
    m_bMultiTexture = bMultiTexture;
    if (bMultiTexture)
        return;
    // Starts after the base slot: a base map alone leaves the flag false, and a base map plus a
    // dark map makes it true. The presence of a map counts, whether or not it has a texture.
    for (uint32_t i = BASE_INDEX + 1; i < m_kMaps.GetSize(); ++i)
    {
        if (m_kMaps.GetAt(i) != nullptr)
        {
            m_bMultiTexture = true;
            return;
        }
    }
}

bool NiTexturingProperty::SetShaderMap(uint32_t uiIndex, std::unique_ptr<NiTexturingShaderMap> spMap)
{
    if (uiIndex >= kMaxMapCount)
        return false;
    // The array is created by the first call with a valid index, even for a null map. IsEqual
    // distinguishes an empty array from none.
    if (!m_spShaderMaps)
        m_spShaderMaps = std::make_unique<NiOwnedPtrArray<NiTexturingShaderMap>>(0, 1);

    if (uiIndex < m_spShaderMaps->GetSize())
    {
        NiTexturingShaderMap* pkOld = m_spShaderMaps->GetAt(uiIndex);
        if (pkOld != spMap.get())
        {
            m_spShaderMaps->SetAt(uiIndex, std::move(spMap));
        }
        else if (spMap)
        {
            // A second owner of a map the property holds: keep the one ownership there is.
            NI_ASSERT_MSG(false, "SetShaderMap was handed the map its slot already owns");
            (void)spMap.release();
        }
        return true;
    }
    // Nothing to store: GetShaderMap already answers null for an index past the end.
    if (!spMap)
        return true;
    m_spShaderMaps->Reserve(uiIndex + 1);
    m_spShaderMaps->SetAt(uiIndex, std::move(spMap));
    return true;
}

NiTexturingShaderMap* NiTexturingProperty::GetShaderMap(uint32_t uiIndex) const
{
    if (!m_spShaderMaps || uiIndex >= m_spShaderMaps->GetSize())
        return nullptr;
    return m_spShaderMaps->GetAt(uiIndex);
}

const char* NiTexturingProperty::GetMapSlotName(uint32_t uiSlot)
{
    return kapcTexturingSlotNames[uiSlot < DECAL_BASE ? uiSlot : DECAL_BASE];
}

NiObject* NiTexturingProperty::NewCopy(NiCloningContext& kContext)
{
    NiTexturingProperty* pkCopy = new NiTexturingProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiTexturingProperty::CopyInto(NiTexturingProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    // The count and the flag can be copied as they are because the loop below fills exactly the
    // same slots.
    pkCopy->m_eApplyMode = m_eApplyMode;
    pkCopy->m_uiDecalCount = m_uiDecalCount;
    pkCopy->m_bMultiTexture = m_bMultiTexture;

    pkCopy->DeleteMaps();
    const uint32_t uiCount = m_kMaps.GetSize();
    pkCopy->m_kMaps.Reserve(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const NiTexturingMap* pkMap = m_kMaps.GetAt(i);
        std::unique_ptr<NiTexturingMap> spMapCopy;
        if (pkMap != nullptr)
        {
            // Copy constructors are not virtual, so the slot decides the type; copying the bump
            // map as a plain NiTexturingMap would lose its six floats. The cast holds because
            // SetMap and LoadBinary put no other type in this slot.
            if (i == BUMP_INDEX)
                spMapCopy = std::make_unique<NiTexturingBumpMap>(*static_cast<const NiTexturingBumpMap*>(pkMap));
            else
                spMapCopy = std::make_unique<NiTexturingMap>(*pkMap);
        }
        // Empty slots are stored too, so every map keeps its index.
        pkCopy->m_kMaps.SetAt(i, std::move(spMapCopy));
    }

    pkCopy->DeleteShaderMaps();
    // Without shader maps in the source the copy has no array either, which IsEqual requires for
    // the two to match.
    if (m_spShaderMaps)
    {
        const uint32_t uiShaderCount = m_spShaderMaps->GetSize();
        pkCopy->m_spShaderMaps = std::make_unique<NiOwnedPtrArray<NiTexturingShaderMap>>(uiShaderCount, 1);
        for (uint32_t i = 0; i < uiShaderCount; ++i)
        {
            const NiTexturingShaderMap* pkMap = m_spShaderMaps->GetAt(i);
            pkCopy->m_spShaderMaps->SetAt(i, pkMap ? std::make_unique<NiTexturingShaderMap>(*pkMap) : nullptr);
        }
    }
}

void NiTexturingProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    DeleteMaps();
    DeleteShaderMaps();
    // Remains 0 until ResolveLinks counts the decals.
    m_uiDecalCount = 0;

    kStream.ReadUInt32(m_eApplyMode);
    if (m_eApplyMode >= APPLY_MAX_MODES)
        m_eApplyMode = APPLY_MODULATE;

    const uint32_t uiVersion = kStream.GetFileVersion();
    const bool bNoBumpSlot = uiVersion <= kNoBumpSlotVersion;
    // The has-map value is one byte from 4.1.0.0, four before.
    const uint32_t uiHasMapSize = uiVersion >= NiObjectStream::PackVersion(4, 1, 0, 0) ? 1 : 4;

    uint32_t uiCount = 0;
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, uiHasMapSize))
        return;
    // The limit itself is refused because old files may need one slot more: kMaxMapCount - 1 maps
    // then take kMaxMapCount slots, which still fits.
    if (uiCount >= kMaxMapCount)
    {
        kStream.SetMalformed("texturing property counts too many maps");
        return;
    }

    // Old files have no bump slot: their maps from index 5 on move up by one.
    const uint32_t uiSlots = (bNoBumpSlot && uiCount > BUMP_INDEX) ? uiCount + 1 : uiCount;
    m_kMaps.Reserve(uiSlots);
    // Touches the last slot up front, because the loop below stores present maps only and passes
    // over empty ones.
    if (uiSlots > 0)
        m_kMaps.SetAt(uiSlots - 1, nullptr);
    // One link count per slot: old files with a bump slot inserted queue count + 1 (the insertion
    // below), all others the count itself, so ResolveLinks reads exactly what was queued.
    kStream.AppendLinkCount(uiSlots);

    for (uint32_t i = 0; i < uiCount; ++i)
    {
        bool bHasMap = false;
        kStream.ReadBool(bHasMap);
        // Must be queued before this map's own count, since ResolveLinks pairs the counts with
        // slots purely by position.
        if (bNoBumpSlot && i == BUMP_INDEX)
            kStream.AppendLinkCount(0); // the missing bump slot
        // For an old file with 7 maps, uiSlots is 8: indices 0 to 4 keep their place, 5 goes to
        // slot 6 and 6 to slot 7. The queue then holds 8 followed by eight counts, the one for
        // slot 5 being 0.
        const uint32_t uiSlot = (bNoBumpSlot && i >= BUMP_INDEX) ? i + 1 : i;
        kStream.AppendLinkCount(bHasMap ? 1 : 0);
        if (!bHasMap)
            continue;

        std::unique_ptr<NiTexturingMap> spMap;
        // The type must be right before reading starts, as a bump map's virtual LoadBinary takes
        // six more floats from the stream.
        if (!bNoBumpSlot && uiSlot == BUMP_INDEX)
            spMap = std::make_unique<NiTexturingBumpMap>();
        else
            spMap = std::make_unique<NiTexturingMap>();
        // The property owns the map before it is read, so a return on a malformed stream leaves no
        // map without an owner.
        NiTexturingMap* pkMap = spMap.get();
        m_kMaps.SetAt(uiSlot, std::move(spMap));
        pkMap->LoadBinary(kStream);
        if (kStream.IsMalformed())
            return;
    }

    if (uiVersion >= kShaderMapVersion)
    {
        uint32_t uiShaderCount = 0;
        if (!kStream.ReadUInt32(uiShaderCount) || !kStream.CheckReadCount(uiShaderCount, 1))
            return;
        if (uiShaderCount >= kMaxMapCount)
        {
            kStream.SetMalformed("texturing property counts too many shader maps");
            return;
        }
        kStream.AppendLinkCount(uiShaderCount);
        if (uiShaderCount != 0)
        {
            m_spShaderMaps = std::make_unique<NiOwnedPtrArray<NiTexturingShaderMap>>(uiShaderCount, 1);
            m_spShaderMaps->SetAt(uiShaderCount - 1, nullptr);
        }
        for (uint32_t i = 0; i < uiShaderCount; ++i)
        {
            uint8_t ucHasMap = 0;
            kStream.ReadUInt8(ucHasMap);
            // The byte is queued as read. ResolveLinks only tests it against 0, so any other value
            // means one present map, matching the test below.
            kStream.AppendLinkCount(ucHasMap);
            if (ucHasMap == 0)
                continue;
            auto spMap = std::make_unique<NiTexturingShaderMap>();
            NiTexturingShaderMap* pkMap = spMap.get();
            m_spShaderMaps->SetAt(i, std::move(spMap));
            pkMap->LoadBinary(kStream);
            if (kStream.IsMalformed())
                return;
        }
    }

    // Runs after the slots are filled, since the flag is worked out from them and not stored in
    // the file.
    UpdateMultiTextureFlag(false);
}

void NiTexturingProperty::ResolveLinks(NiObjectStream& kStream)
{
    NiProperty::ResolveLinks(kStream);

    // The counts are the ones LoadBinary queued, so they fit the arrays it sized.
    const uint32_t uiCount = kStream.GetNextLinkCount();
    m_uiDecalCount = 0;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        if (kStream.GetNextLinkCount() == 0)
            continue;
        // A nonzero count stands for exactly one link, and it has to be taken even if the slot
        // holds no map, or all later maps would receive the wrong textures.
        ResolveTexturingMapTexture(kStream, m_kMaps.GetAt(i));
        // Counts present decal maps, including those whose link gave no texture.
        if (i >= DECAL_BASE)
            ++m_uiDecalCount;
    }

    // Must be the same version test as in LoadBinary; for older files no shader count was queued,
    // and reading one would take a count belonging to something else.
    if (kStream.GetFileVersion() >= kShaderMapVersion)
    {
        const uint32_t uiShaderCount = kStream.GetNextLinkCount();
        for (uint32_t i = 0; i < uiShaderCount; ++i)
        {
            if (kStream.GetNextLinkCount() == 0)
                continue;
            // GetShaderMap checks the array and the index, so a missing map gives null and its
            // link is still consumed.
            ResolveTexturingMapTexture(kStream, GetShaderMap(i));
        }
    }
}

bool NiTexturingProperty::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiProperty::RegisterForSave(kStream))
        return false;
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i)
        RegisterTexturingMapTexture(kStream, m_kMaps.GetAt(i));
    // m_spShaderMaps is dereferenced without a test, so GetShaderMapCount must give 0 when there
    // is no array; SaveBinary and GetDebugLines depend on this as well.
    for (uint32_t i = 0; i < GetShaderMapCount(); ++i)
        RegisterTexturingMapTexture(kStream, m_spShaderMaps->GetAt(i));
    return true;
}

void NiTexturingProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt32(m_eApplyMode);

    const uint32_t uiCount = m_kMaps.GetSize();
    // The count includes empty slots, each written as a single 0 byte, so maps return to the same
    // index on loading. The bump slot is written in place, without the shift that old files need.
    kStream.WriteUInt32(uiCount);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiTexturingMap* pkMap = m_kMaps.GetAt(i);
        kStream.WriteUInt8(pkMap ? 1 : 0);
        // The virtual call lets the bump map add its floats after the common part.
        if (pkMap)
            pkMap->SaveBinary(kStream);
    }

    const uint32_t uiShaderCount = GetShaderMapCount();
    // Written even when it is 0, because LoadBinary expects the count from kShaderMapVersion on.
    kStream.WriteUInt32(uiShaderCount);
    for (uint32_t i = 0; i < uiShaderCount; ++i)
    {
        NiTexturingShaderMap* pkMap = m_spShaderMaps->GetAt(i);
        kStream.WriteUInt8(pkMap ? 1 : 0);
        if (pkMap)
            pkMap->SaveBinary(kStream);
    }
}

bool NiTexturingProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having ruled out null and objects of another type.
    // The decal count and the flag are not compared, as they follow from the slots.
    const NiTexturingProperty* pkTexturing = static_cast<const NiTexturingProperty*>(pkOther);
    if (m_eApplyMode != pkTexturing->m_eApplyMode)
        return false;

    const uint32_t uiCount = m_kMaps.GetSize();
    if (uiCount != pkTexturing->m_kMaps.GetSize())
        return false;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const NiTexturingMap* pkMap = m_kMaps.GetAt(i);
        const NiTexturingMap* pkOtherMap = pkTexturing->m_kMaps.GetAt(i);
        if (!pkMap || !pkOtherMap)
        {
            // At least one pointer is null here, so they match only when both are.
            if (pkMap != pkOtherMap)
                return false;
            continue;
        }
        // The map's IsEqual is not virtual; without the cast two bump maps differing only in their
        // bump values would compare as equal.
        const bool bEqual = i == BUMP_INDEX
                                ? static_cast<const NiTexturingBumpMap*>(pkMap)->IsEqual(
                                      *static_cast<const NiTexturingBumpMap*>(pkOtherMap))
                                : pkMap->IsEqual(*pkOtherMap);
        if (!bEqual)
            return false;
    }

    // Reached when at least one side has no shader array: equal only if both have none.
    if (!m_spShaderMaps || !pkTexturing->m_spShaderMaps)
        return !m_spShaderMaps && !pkTexturing->m_spShaderMaps;
    const uint32_t uiShaderCount = m_spShaderMaps->GetSize();
    if (uiShaderCount != pkTexturing->m_spShaderMaps->GetSize())
        return false;
    for (uint32_t i = 0; i < uiShaderCount; ++i)
    {
        const NiTexturingShaderMap* pkMap = m_spShaderMaps->GetAt(i);
        const NiTexturingShaderMap* pkOtherMap = pkTexturing->m_spShaderMaps->GetAt(i);
        if (!pkMap || !pkOtherMap)
        {
            if (pkMap != pkOtherMap)
                return false;
            continue;
        }
        if (!pkMap->IsEqual(*pkOtherMap))
            return false;
    }
    return true;
}

void NiTexturingProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTexturingProperty::ms_kTypeRecord.GetName()));
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i)
    {
        const NiTexturingMap* pkMap = m_kMaps.GetAt(i);
        if (pkMap == nullptr)
            continue;
        kLines.Add(ViewerStringUInt(TexturingSlotLabel(i), i));
        // The bump values come between the slot's label and the common map lines.
        if (i == BUMP_INDEX)
            static_cast<const NiTexturingBumpMap*>(pkMap)->AddBumpDebugLines(kLines);
        pkMap->AddMapDebugLines(kLines);
    }
    for (uint32_t i = 0; i < GetShaderMapCount(); ++i)
    {
        const NiTexturingShaderMap* pkMap = m_spShaderMaps->GetAt(i);
        if (pkMap == nullptr)
            continue;
        kLines.Add(ViewerStringUInt("Shader Map", i));
        kLines.Add(ViewerStringUInt("m_uiID", pkMap->GetID()));
        pkMap->AddMapDebugLines(kLines);
    }
}
