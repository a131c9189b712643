/*
 * Adds one 32-bit id to the base texture map and carries it through construction, streaming and
 * comparison, with the base part handled first each time.
 */
#include "engine/core/property/NiTexturingShaderMap.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiTexture.h"

NiTexturingShaderMap::NiTexturingShaderMap() = default;

NiTexturingShaderMap::NiTexturingShaderMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp,
                                           uint32_t eFilter, uint32_t uiID,
                                           std::unique_ptr<NiTextureTransform> spTransform)
    : NiTexturingMap(pkTexture, uiTexCoord, eClamp, eFilter, std::move(spTransform)), m_uiID(uiID)
{
}

NiTexturingShaderMap::NiTexturingShaderMap(const NiTexturingShaderMap& kOther) = default;

NiTexturingShaderMap::~NiTexturingShaderMap() = default;

void NiTexturingShaderMap::LoadBinary(NiObjectStream& kStream)
{
    NiTexturingMap::LoadBinary(kStream);
    // The id follows the whole base part, so this read and the write in SaveBinary must keep the
    // same place and width.
    kStream.ReadUInt32(m_uiID);
}

void NiTexturingShaderMap::SaveBinary(NiObjectStream& kStream)
{
    NiTexturingMap::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiID);
}

bool NiTexturingShaderMap::IsEqual(const NiTexturingShaderMap& kOther) const
{
    // The base call must stay qualified: a plain IsEqual would pick this overload and recurse
    // without end.
    return NiTexturingMap::IsEqual(kOther) && m_uiID == kOther.m_uiID;
}
