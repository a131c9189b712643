#pragma once
// NiTexturingMap: one texture map of a texturing property: the texture, how its coordinates
// are clamped or wrapped, how it is filtered, which vertex texture-coordinate set it uses and an
// optional texture-coordinate transform.
//
// A map is owned by its property (NiTexturingProperty), owns its transform and holds a counted
// reference to its texture. Values read from a scene file are kept inside the ranges of the
// enumerations below, so users may index tables with them. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiTextureTransform.h"

#include <cstdint>
#include <memory>

class DebugLineArray;
class NiObjectStream;
class NiTexture;

class NiTexturingMap
{
public:
    enum ClampMode : uint32_t
    {
        CLAMP_S_CLAMP_T = 0,
        CLAMP_S_WRAP_T = 1,
        WRAP_S_CLAMP_T = 2,
        WRAP_S_WRAP_T = 3,
        CLAMP_MAX_MODES = 4
    };
    enum FilterMode : uint32_t
    {
        FILTER_NEAREST = 0,
        FILTER_BILERP = 1,
        FILTER_TRILERP = 2,
        FILTER_NEAREST_MIPNEAREST = 3,
        FILTER_NEAREST_MIPLERP = 4,
        FILTER_BILERP_MIPNEAREST = 5,
        FILTER_MAX_MODES = 6
    };

    // Versions of the map layout in scene files.
    static constexpr uint32_t kTransformVersion = 0x0A00010Au;  // 10.0.1.10: has-transform byte
    static constexpr uint32_t kTwoWordsVersion = 0x0A030004u;   // before 10.3.0.4: two ignored words
    static constexpr uint32_t kOneWordVersion = 0x04010010u;    // before 4.1.0.16: one ignored word

    // No texture, WRAP_S_WRAP_T, FILTER_BILERP, set 0, no transform.
    NiTexturingMap();
    // The texture (reference taken), texture-coordinate set, clamp and filter modes and the
    // transform (owned from here on; may be null).
    NiTexturingMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp = WRAP_S_WRAP_T,
                   uint32_t eFilter = FILTER_BILERP, std::unique_ptr<NiTextureTransform> spTransform = nullptr);
    // The same texture (shared), modes and set, and a new transform built from the source's.
    NiTexturingMap(const NiTexturingMap& kOther);
    NiTexturingMap& operator=(const NiTexturingMap&) = delete;
    virtual ~NiTexturingMap();

    // Texture link id, clamp, filter, set (4 bytes each); the ignored words of old files; from
    // 10.0.1.10 the has-transform byte and, when it is 1, the transform. A clamp or filter mode
    // out of range is replaced by the default.
    virtual void LoadBinary(NiObjectStream& kStream);
    // Texture link id, clamp, filter, set, the has-transform byte and the transform when present.
    virtual void SaveBinary(NiObjectStream& kStream);

    NiTexture* GetTexture() const { return m_spTexture.get(); }
    // Reference counted; null removes the texture.
    void SetTexture(NiTexture* pkTexture);
    uint32_t GetClampMode() const { return m_eClamp; }
    void SetClampMode(uint32_t eClamp) { m_eClamp = eClamp; }
    uint32_t GetFilterMode() const { return m_eFilter; }
    void SetFilterMode(uint32_t eFilter) { m_eFilter = eFilter; }
    uint32_t GetTextureIndex() const { return m_uiTexCoord; }
    void SetTextureIndex(uint32_t uiTexCoord) { m_uiTexCoord = uiTexCoord; }
    NiTextureTransform* GetTextureTransform() const { return m_spTransform.get(); }
    // Replaces (and frees) the transform; null removes it.
    void SetTextureTransform(std::unique_ptr<NiTextureTransform> spTransform);

    // Both textures none or equal (NiObject::IsEqual), equal clamp, filter and set, and the
    // transforms both none or both present and equal.
    bool IsEqual(const NiTexturingMap& kOther) const;
    // "m_spTexture ", "m_eClamp ", "m_eFilter ", "m_uiTexCoord " lines (modes by name).
    void AddMapDebugLines(DebugLineArray& kLines) const;

    // "CLAMP_S_CLAMP_T" ... / "FILTER_NEAREST" ..., or null for a value without a name.
    static const char* GetClampModeName(uint32_t uiClamp);
    static const char* GetFilterModeName(uint32_t uiFilter);

private:
    NiRefPtr<NiTexture> m_spTexture;
    uint32_t m_eClamp = WRAP_S_WRAP_T;
    uint32_t m_eFilter = FILTER_BILERP;
    uint32_t m_uiTexCoord = 0;
    std::unique_ptr<NiTextureTransform> m_spTransform;
};
