/*
 * Extends a texturing map with six floats, two for luminance and four for a 2 x 2 bump matrix.
 * Loading, saving and comparing run the base class part first and then handle these floats.
 */
#include "engine/core/property/NiTexturingBumpMap.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiTexture.h"

NiTexturingBumpMap::NiTexturingBumpMap() = default;

NiTexturingBumpMap::NiTexturingBumpMap(NiTexture* pkTexture, uint32_t uiTexCoord, uint32_t eClamp, uint32_t eFilter,
                                       std::unique_ptr<NiTextureTransform> spTransform)
    : NiTexturingMap(pkTexture, uiTexCoord, eClamp, eFilter, std::move(spTransform))
{
}

// The base copy constructor runs first, so the copy shares the texture but gets a transform of its
// own.
NiTexturingBumpMap::NiTexturingBumpMap(const NiTexturingBumpMap& kOther) = default;

NiTexturingBumpMap::~NiTexturingBumpMap() = default;

void NiTexturingBumpMap::LoadBinary(NiObjectStream& kStream)
{
    // The base part has a variable length, because ignored words and the transform depend on the
    // file, so it must be read completely before the six floats (24 bytes) can be found.
    NiTexturingMap::LoadBinary(kStream);
    kStream.ReadFloat(m_fLumaScale);
    kStream.ReadFloat(m_fLumaOffset);
    kStream.ReadFloat(m_fBumpMat00);
    kStream.ReadFloat(m_fBumpMat01);
    kStream.ReadFloat(m_fBumpMat10);
    kStream.ReadFloat(m_fBumpMat11);
}

void NiTexturingBumpMap::SaveBinary(NiObjectStream& kStream)
{
    NiTexturingMap::SaveBinary(kStream);
    kStream.WriteFloat(m_fLumaScale);
    kStream.WriteFloat(m_fLumaOffset);
    kStream.WriteFloat(m_fBumpMat00);
    kStream.WriteFloat(m_fBumpMat01);
    kStream.WriteFloat(m_fBumpMat10);
    kStream.WriteFloat(m_fBumpMat11);
}

bool NiTexturingBumpMap::IsEqual(const NiTexturingBumpMap& kOther) const
{
    // IsEqual is not virtual: a call through a NiTexturingMap pointer compares the base part only,
    // so callers must cast to this type to include the floats.
    return NiTexturingMap::IsEqual(kOther) && m_fLumaScale == kOther.m_fLumaScale &&
           m_fLumaOffset == kOther.m_fLumaOffset && m_fBumpMat00 == kOther.m_fBumpMat00 &&
           m_fBumpMat01 == kOther.m_fBumpMat01 && m_fBumpMat10 == kOther.m_fBumpMat10 &&
           m_fBumpMat11 == kOther.m_fBumpMat11;
}

void NiTexturingBumpMap::AddBumpDebugLines(DebugLineArray& kLines) const
{
    // Adds the bump values only; the caller adds the common lines separately through
    // AddMapDebugLines.
    kLines.Add(ViewerStringFloat("m_fLumaScale", m_fLumaScale));
    kLines.Add(ViewerStringFloat("m_fLumaOffset", m_fLumaOffset));
    kLines.Add(ViewerStringFloat("m_fBumpMat00", m_fBumpMat00));
    kLines.Add(ViewerStringFloat("m_fBumpMat01", m_fBumpMat01));
    kLines.Add(ViewerStringFloat("m_fBumpMat10", m_fBumpMat10));
    kLines.Add(ViewerStringFloat("m_fBumpMat11", m_fBumpMat11));
}
