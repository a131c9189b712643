#pragma once
// CharSetParts: an equipment set model (a "set" scene file) bound to its Body, Leg and Shoes
// geometry for up to three levels of detail. Reference-counted and counted among the engine's
// live objects; the root keeps the geometry alive, the part pointers are plain. Shared by every
// character that wears the set (the resource cache holds it). Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAVObject;
class NiGeometry;

class CharSetParts : public NiRefObject
{
public:
    enum Part : uint32_t
    {
        PART_BODY = 0,
        PART_LEG = 1,
        PART_SHOES = 2,
    };
    static constexpr uint32_t kPartCount = 3;
    static constexpr uint32_t kLodCount = 3;

    CharSetParts() = default;

    // Takes the root (releasing the old one), clears the parts, then binds "LOD0" to "LOD2"
    // (each a node with Body, Leg and Shoes geometry below it; each complete level counts one);
    // when any level fails, binds Body, Leg and Shoes below the root as level 0 (counting one).
    // True when the three levels or the level without LOD were found; false for a null root.
    // Levels found before a failed one stay stored and counted.
    bool Bind(NiAVObject* pkRoot);

    uint32_t GetLodCount() const { return m_uiLodCount; }
    NiAVObject* GetRoot() const { return m_spRoot.get(); }
    NiGeometry* GetPart(uint32_t uiPart, uint32_t uiLod) const
    {
        return uiPart < kPartCount && uiLod < kLodCount ? m_apkParts[uiPart * kLodCount + uiLod] : nullptr;
    }
    // Whether the three LOD groups were all found (the set has LOD groups).
    bool HasLodGroups() const { return m_bLodGroups; }

    static const char* PartName(uint32_t uiPart);

protected:
    ~CharSetParts() override = default;

private:
    uint32_t m_uiLodCount = 0;
    NiRefPtr<NiAVObject> m_spRoot;
    NiGeometry* m_apkParts[kPartCount * kLodCount] = {};
    bool m_bLodGroups = false;
};
