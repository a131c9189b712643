#pragma once
// NiTexturingProperty (type code 8): the textures of the geometry it applies to.
//
// An ordered set of texture maps (slot 0 base, 1 dark, 2 detail, 3 gloss, 4 glow, 5 bump, 6 and
// above decals), an optional array of shader maps that shaders address by index, and the apply
// mode that says how the base map combines with the lit colour. The property owns its maps (and
// their transforms); maps hold counted references to their textures. Slot 5 only ever holds an
// NiTexturingBumpMap. Map indices are limited to kMaxMapCount, in both arrays, so no caller or
// file can make the property allocate beyond that. Main thread only.
#include "engine/core/property/NiProperty.h"
#include "engine/core/containers/NiOwnedPtrArray.h"
#include "engine/core/property/NiTexturingBumpMap.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingShaderMap.h"

#include <cstdint>
#include <memory>

class NiTexture;

class NiTexturingProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiTexturingProperty, NiProperty)

public:
    using enum NiTexturingMap::ClampMode;
    using enum NiTexturingMap::FilterMode;

    enum ApplyMode : uint32_t
    {
        APPLY_REPLACE = 0,
        APPLY_DECAL = 1,
        APPLY_MODULATE = 2,
        APPLY_MAX_MODES = 3
    };
    // Map slots; decal maps follow from DECAL_BASE on.
    enum MapSlot : uint32_t
    {
        BASE_INDEX = 0,
        DARK_INDEX = 1,
        DETAIL_INDEX = 2,
        GLOSS_INDEX = 3,
        GLOW_INDEX = 4,
        BUMP_INDEX = 5,
        DECAL_BASE = 6,
        DEFAULT_MAP_SLOTS = 7
    };

    // The most slots either map array may have. Map indices at or above it are refused (and a
    // file counting more maps is malformed); index 1024 and up are how animation addresses
    // shader maps, so ordinary maps stay below it.
    static constexpr uint32_t kMaxMapCount = 1024;

    // Versions of the property layout in scene files.
    static constexpr uint32_t kNoBumpSlotVersion = 0x0303000Cu;  // up to 3.3.0.12: no bump slot
    static constexpr uint32_t kShaderMapVersion = 0x05000011u;   // 5.0.0.17: shader maps

    // APPLY_MODULATE, no multi-texture, seven empty map slots, no decals, no shader maps.
    NiTexturingProperty();
    // The same with a base map holding a texture made from the image file
    // (NiSourceTexture::CreateFromFile with the default preferences, no direct load; none when
    // that fails), WRAP_S_WRAP_T, FILTER_BILERP, set 0. The multi-texture flag stays false.
    explicit NiTexturingProperty(const char* pcImageFile);
    // The maps, the shader maps and the shader-map array go with the property.
    ~NiTexturingProperty() override;

    static NiObject* CreateObject();

    uint32_t GetApplyMode() const { return m_eApplyMode; }
    void SetApplyMode(uint32_t eApplyMode) { m_eApplyMode = eApplyMode; }

    // The map slots (used size is the map count; empty slots are null).
    const NiOwnedPtrArray<NiTexturingMap>& GetMaps() const { return m_kMaps; }
    // The map of a slot, or null.
    NiTexturingMap* GetMap(uint32_t uiSlot) const { return m_kMaps.GetAt(uiSlot); }
    NiTexturingMap* GetBaseMap() const { return m_kMaps.GetAt(BASE_INDEX); }
    // The base map's texture, or null.
    NiTexture* GetBaseTexture() const;
    // The bump map (slot 5), or null.
    NiTexturingBumpMap* GetBumpMap() const { return static_cast<NiTexturingBumpMap*>(m_kMaps.GetAt(BUMP_INDEX)); }
    // Stores the map in a slot (null empties it), deleting the map held there before and growing
    // the array when needed; decal slots keep the decal count right. Then the multi-texture flag
    // is recomputed. False, and the map is freed, for a slot at or above kMaxMapCount or a map at
    // slot 5 that is not an NiTexturingBumpMap. Handing in the map the slot already holds is a
    // programming error (an assertion in the test build; otherwise nothing changes).
    bool SetMap(uint32_t uiSlot, std::unique_ptr<NiTexturingMap> spMap);

    // Each first creates a default base map (no texture, WRAP_S_WRAP_T, FILTER_BILERP, set 0) when
    // slot 0 is empty, then sets the base map's texture (reference counted; null removes it),
    // clamp mode (A) or filter mode (B).
    void SetBaseTexture(NiTexture* pkTexture);
    void SetBaseMapParamA(uint32_t uiClampMode);
    void SetBaseMapParamB(uint32_t uiFilterMode);

    // Decal map uiIndex is slot uiIndex + 6. Replacing a slot deletes the old map and keeps the
    // decal count right; a slot beyond the used size grows the array. Afterwards the
    // multi-texture flag is set when the map is present, else recomputed. False, and the map is
    // freed, when the slot would be at or above kMaxMapCount.
    bool SetDecalMap(uint32_t uiIndex, std::unique_ptr<NiTexturingMap> spMap);
    NiTexturingMap* GetDecalMap(uint32_t uiIndex) const;
    uint32_t GetDecalMapCount() const { return m_uiDecalCount; }

    bool GetMultiTexture() const { return m_bMultiTexture; }
    // Stores the flag; when it is false, recomputes it as true when any slot from 1 on holds a map.
    void UpdateMultiTextureFlag(bool bMultiTexture);

    // Creates the shader-map array on first use. Inside the used size the slot is replaced (the
    // old map deleted); beyond it the array grows and stores the map, except that storing null
    // there does nothing. False, and the map is freed, for an index at or above kMaxMapCount.
    bool SetShaderMap(uint32_t uiIndex, std::unique_ptr<NiTexturingShaderMap> spMap);
    // The shader map of an index; null without the array or when the index is not below its used
    // size.
    NiTexturingShaderMap* GetShaderMap(uint32_t uiIndex) const;
    // The shader-map array, or null before the first SetShaderMap (or a file with shader maps).
    const NiOwnedPtrArray<NiTexturingShaderMap>* GetShaderMaps() const { return m_spShaderMaps.get(); }
    // The used size of the shader-map array (0 without one).
    uint32_t GetShaderMapCount() const { return m_spShaderMaps ? m_spShaderMaps->GetSize() : 0; }

    // The name of a map slot in shader files ("NTM_BASE" ... "NTM_BUMP", "NTM_DECAL" for slots
    // from 6 on).
    static const char* GetMapSlotName(uint32_t uiSlot);

    uint32_t Type() const override { return TEXTURING; }

    // A new property and the clone step: apply mode, decal count, multi-texture flag, a copy of
    // every map (slot 5 as a bump map) and shader map; the textures are shared.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: apply mode (3 and 4, and any other value above 2, become 2), map
    // count, per map the has-map value and the map; from 5.0.0.17 the shader maps. Counts beyond
    // the file or kMaxMapCount mark the file malformed.
    void LoadBinary(NiObjectStream& kStream) override;
    // Each present map (and shader map) takes its texture from the link queue; the decal count is
    // recounted. A texture link to another class is dropped and marks the file malformed.
    void ResolveLinks(NiObjectStream& kStream) override;
    // NiObject's registration; when new, each map's and shader map's texture.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The NiObjectNET part, apply mode, map count (used size), per slot a has-map byte and the
    // map, the shader-map count (0 without array), per shader map a has-map byte and the map.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts, apply modes, used sizes, every slot empty in both or holding equal
    // maps (slot 5 as bump maps), and the shader maps absent in both or present with equal counts
    // and slots.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, then per present map its label line with the slot, the
    // bump values for slot 5 and the map's lines; then per present shader map "Shader Map", its
    // id and the map's lines.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the fields described at NewCopy.
    void CopyInto(NiTexturingProperty* pkCopy, NiCloningContext& kContext);

private:
    // Deletes every map and empties the slots (used size 0).
    void DeleteMaps();
    // Deletes every shader map and the array.
    void DeleteShaderMaps();
    // Slot 0's map, created with the defaults when the slot is empty.
    NiTexturingMap* ObtainBaseMap();

    uint32_t m_eApplyMode = APPLY_MODULATE;
    bool m_bMultiTexture = false;
    NiOwnedPtrArray<NiTexturingMap> m_kMaps{DEFAULT_MAP_SLOTS, 1};
    uint32_t m_uiDecalCount = 0;
    std::unique_ptr<NiOwnedPtrArray<NiTexturingShaderMap>> m_spShaderMaps;
};
