/*
 * Implements a single texture map: a shared texture, its clamp and filter modes, its coordinate
 * set and an optional transform that it owns. Loading copes with several file layouts by version,
 * while saving writes a single layout. The texture is not set while the map is read: LoadBinary
 * passes over its link id, and the owning property supplies the texture afterwards through
 * SetTexture.
 */
#include "engine/core/property/NiTexturingMap.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiTexture.h"

namespace
{
// Indexed by ClampMode value, so the order must follow the enumeration; the filter table below
// depends on FilterMode in the same way.
const char* const kapcTexturingClampNames[NiTexturingMap::CLAMP_MAX_MODES] = {
    "CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T"};
const char* const kapcTexturingFilterNames[NiTexturingMap::FILTER_MAX_MODES] = {
    "FILTER_NEAREST",         "FILTER_BILERP",         "FILTER_TRILERP", "FILTER_NEAREST_MIPNEAREST",
    "FILTER_NEAREST_MIPLERP", "FILTER_BILERP_MIPNEAREST"};
} // namespace

NiTexturingMap::NiTexturingMap() = default;

NiTexturingMap::NiTexturingMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp, uint32_t eFilter,
                               std::unique_ptr<NiTextureTransform> spTransform)
    : m_spTexture(pkTexture), m_eClamp(eClamp), m_eFilter(eFilter), m_uiTexCoord(uiTexCoord),
      m_spTransform(std::move(spTransform))
{
}

// The transform is cloned because a unique_ptr has one owner; changing the copy's transform leaves
// the source's alone.
NiTexturingMap::NiTexturingMap(const NiTexturingMap& kOther)
    : m_spTexture(kOther.m_spTexture), m_eClamp(kOther.m_eClamp), m_eFilter(kOther.m_eFilter),
      m_uiTexCoord(kOther.m_uiTexCoord),
      m_spTransform(kOther.m_spTransform ? std::make_unique<NiTextureTransform>(*kOther.m_spTransform) : nullptr)
{
}

NiTexturingMap::~NiTexturingMap() = default;

void NiTexturingMap::SetTexture(NiTexture* pkTexture)
{
    m_spTexture = pkTexture;
}

void NiTexturingMap::SetTextureTransform(std::unique_ptr<NiTextureTransform> spTransform)
{
    // The former transform is destroyed here, so pointers obtained earlier from
    // GetTextureTransform become invalid.
    m_spTransform = std::move(spTransform);
}

void NiTexturingMap::LoadBinary(NiObjectStream& kStream)
{
    // The texture itself is taken in the property's ResolveLinks, in this order.
    kStream.ReadLinkId();
    kStream.ReadUInt32(m_eClamp);
    kStream.ReadUInt32(m_eFilter);
    kStream.ReadUInt32(m_uiTexCoord);
    // Bad file values are replaced rather than rejected: a clamp of 7 becomes WRAP_S_WRAP_T and
    // reading goes on.
    if (m_eClamp >= CLAMP_MAX_MODES)
        m_eClamp = WRAP_S_WRAP_T;
    if (m_eFilter >= FILTER_MAX_MODES)
        m_eFilter = FILTER_BILERP;

    const uint32_t uiVersion = kStream.GetFileVersion();
    uint16_t usIgnored = 0;
    if (uiVersion < kTwoWordsVersion)
    {
        kStream.ReadUInt16(usIgnored);
        kStream.ReadUInt16(usIgnored);
    }
    if (uiVersion < kOneWordVersion)
        kStream.ReadUInt16(usIgnored);

    // Drops any earlier transform, so that a file without one leaves none behind.
    m_spTransform.reset();
    if (uiVersion >= kTransformVersion)
    {
        uint8_t ucHasTransform = 0;
        kStream.ReadUInt8(ucHasTransform);
        if (ucHasTransform == 1)
        {
            m_spTransform = std::make_unique<NiTextureTransform>();
            m_spTransform->LoadBinary(kStream);
        }
    }
}

void NiTexturingMap::SaveBinary(NiObjectStream& kStream)
{
    kStream.SaveLinkId(m_spTexture.get());
    kStream.WriteUInt32(m_eClamp);
    kStream.WriteUInt32(m_eFilter);
    kStream.WriteUInt32(m_uiTexCoord);
    kStream.WriteUInt8(m_spTransform ? 1 : 0);
    if (m_spTransform)
        m_spTransform->SaveBinary(kStream);
}

bool NiTexturingMap::IsEqual(const NiTexturingMap& kOther) const
{
    if (m_spTexture)
    {
        if (!m_spTexture->IsEqual(kOther.m_spTexture.get()))
            return false;
    }
    else if (kOther.m_spTexture)
    {
        return false;
    }
    if (m_eClamp != kOther.m_eClamp || m_eFilter != kOther.m_eFilter || m_uiTexCoord != kOther.m_uiTexCoord)
        return false;
    if (m_spTransform && kOther.m_spTransform)
        return *m_spTransform == *kOther.m_spTransform;
    // At most one transform is present at this point, so the maps are equal only when neither has
    // one.
    return !m_spTransform && !kOther.m_spTransform;
}

void NiTexturingMap::AddMapDebugLines(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringPointer("m_spTexture ", m_spTexture.get()));
    const char* pcClamp = GetClampModeName(m_eClamp);
    // The mode setters do not check ranges, so a value without a name is shown as a number.
    kLines.Add(pcClamp ? ViewerStringText("m_eClamp ", pcClamp) : ViewerStringUInt("m_eClamp ", m_eClamp));
    const char* pcFilter = GetFilterModeName(m_eFilter);
    kLines.Add(pcFilter ? ViewerStringText("m_eFilter ", pcFilter) : ViewerStringUInt("m_eFilter ", m_eFilter));
    kLines.Add(ViewerStringUInt("m_uiTexCoord ", m_uiTexCoord));
}

const char* NiTexturingMap::GetClampModeName(uint32_t uiClamp)
{
    return uiClamp < CLAMP_MAX_MODES ? kapcTexturingClampNames[uiClamp] : nullptr;
}

const char* NiTexturingMap::GetFilterModeName(uint32_t uiFilter)
{
    return uiFilter < FILTER_MAX_MODES ? kapcTexturingFilterNames[uiFilter] : nullptr;
}
