/*
 * Keeps the outline settings as plain fields and carries them through copying, streaming and the
 * debug dump. Loading and saving walk one fixed field order, so a change to either has to be made
 * in both or files no longer read back. The camera is the exception: a copy shares the pointer,
 * while a file holds only a placeholder for it. Values are stored as they are read, with no range
 * check.
 */
#include "client/world/toon/NsPgToonExtraData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>
#include <cstring>
#include <memory>

NsPgToonExtraData::NsPgToonExtraData() = default;

NsPgToonExtraData::~NsPgToonExtraData()
{
    m_pCamera = nullptr;
}

NiObject* NsPgToonExtraData::CreateObject()
{
    return new NsPgToonExtraData;
}

// The fields are assigned by hand after CopyInto, so a field added to the class keeps its
// constructor default in the copy until it is added here.
NiObject* NsPgToonExtraData::NewCopy(NiCloningContext& kContext)
{
    auto* pkCopy = new NsPgToonExtraData;
    CopyInto(pkCopy, kContext);
    pkCopy->m_bOn = m_bOn;
    pkCopy->m_fRevisionNear = m_fRevisionNear;
    pkCopy->m_fRevisionFar = m_fRevisionFar;
    pkCopy->m_bLineColorRevision = m_bLineColorRevision;
    pkCopy->m_bLineSizeRevision = m_bLineSizeRevision;
    pkCopy->m_bSelfTexture = m_bSelfTexture;
    std::memcpy(pkCopy->m_afLineColor, m_afLineColor, sizeof(m_afLineColor));
    pkCopy->m_fLineSize = m_fLineSize;
    pkCopy->m_fLineEnableLength = m_fLineEnableLength;
    // No reference is added, so the camera has to outlive its use by the copy as well.
    pkCopy->m_pCamera = m_pCamera;
    return pkCopy;
}

void NsPgToonExtraData::LoadBinary(NiObjectStream& kStream)
{
    NiExtraData::LoadBinary(kStream);
    // The body adds up as 1+1+16+4+4+4+1+1+4+4 = 40 bytes. Its order differs from the order in
    // which the class declares the fields.
    kStream.ReadUInt8(m_bOn);
    kStream.ReadUInt8(m_bSelfTexture);
    for (float& fChannel : m_afLineColor)
        kStream.ReadFloat(fChannel);
    kStream.ReadFloat(m_fLineSize);
    // A camera cannot be named in a file: the slot is read past.
    uint32_t uiCameraSlot = 0;
    // These four bytes sit at offset 22 of the body; without reading them the enable length would
    // be taken from the wrong place.
    kStream.ReadUInt32(uiCameraSlot);
    m_pCamera = nullptr;
    kStream.ReadFloat(m_fLineEnableLength);
    kStream.ReadUInt8(m_bLineColorRevision);
    kStream.ReadUInt8(m_bLineSizeRevision);
    kStream.ReadFloat(m_fRevisionNear);
    kStream.ReadFloat(m_fRevisionFar);
}

void NsPgToonExtraData::SaveBinary(NiObjectStream& kStream)
{
    NiExtraData::SaveBinary(kStream);
    kStream.WriteUInt8(m_bOn);
    kStream.WriteUInt8(m_bSelfTexture);
    for (float fChannel : m_afLineColor)
        kStream.WriteFloat(fChannel);
    kStream.WriteFloat(m_fLineSize);
    // No address goes into a file.
    kStream.WriteUInt32(0);
    kStream.WriteFloat(m_fLineEnableLength);
    kStream.WriteUInt8(m_bLineColorRevision);
    kStream.WriteUInt8(m_bLineSizeRevision);
    kStream.WriteFloat(m_fRevisionNear);
    kStream.WriteFloat(m_fRevisionFar);
}

bool NsPgToonExtraData::IsEqual(const NiObject* /*pkOther*/) const
{
    return true;
}

void NsPgToonExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bOn", m_bOn != 0));
    kLines.Add(ViewerStringBool("m_bSelfTexture", m_bSelfTexture != 0));
    char acColor[96];
    const int iLength = std::snprintf(acColor, sizeof(acColor), "D3DXVECTOR4 = (%5.3f,%5.3f,%5.3f,%5.3f)",
                                      double(m_afLineColor[0]), double(m_afLineColor[1]), double(m_afLineColor[2]),
                                      double(m_afLineColor[3]));
    // snprintf returns the length the full text needs, or a negative value on failure. The clamp
    // to 95 keeps the copy inside the buffer when the text was cut. Black opaque gives 39
    // characters, so 40 bytes are allocated.
    const size_t uiLength = iLength < 0 ? 0 : std::min<size_t>(size_t(iLength), sizeof(acColor) - 1);
    std::unique_ptr<char[]> spColor(new char[uiLength + 1]);
    std::memcpy(spColor.get(), acColor, uiLength);
    spColor[uiLength] = '\0';
    kLines.Add(std::move(spColor));
    kLines.Add(ViewerStringFloat("m_fLineSize", m_fLineSize));
    kLines.Add(ViewerStringPointer("m_pCamera", m_pCamera));
    kLines.Add(ViewerStringFloat("m_fLineEnableLength", m_fLineEnableLength));
    kLines.Add(ViewerStringBool("m_bLineColorRevision", m_bLineColorRevision != 0));
    kLines.Add(ViewerStringBool("m_bLineSizeRevision", m_bLineSizeRevision != 0));
    kLines.Add(ViewerStringFloat("m_fRevisionNear", m_fRevisionNear));
    kLines.Add(ViewerStringFloat("m_fRevisionFar", m_fRevisionFar));
}
