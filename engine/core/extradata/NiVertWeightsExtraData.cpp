/*
 * Consumes the weights of old files without keeping them. The class has no fields of its own, so
 * cloning and the debug listing handle just the base part and the class header. Loading depends on
 * the file version, and saving writes nothing.
 */
#include "engine/core/extradata/NiVertWeightsExtraData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>

NiVertWeightsExtraData::NiVertWeightsExtraData() = default;

NiVertWeightsExtraData::~NiVertWeightsExtraData() = default;

NiObject* NiVertWeightsExtraData::CreateObject()
{
    return new NiVertWeightsExtraData;
}

NiObject* NiVertWeightsExtraData::NewCopy(NiCloningContext& kContext)
{
    NiVertWeightsExtraData* pkCopy = new NiVertWeightsExtraData;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiVertWeightsExtraData::CopyInto(NiVertWeightsExtraData* pkCopy, NiCloningContext& kContext)
{
    NiExtraData::CopyInto(pkCopy, kContext);
}

void NiVertWeightsExtraData::LoadBinary(NiObjectStream& kStream)
{
    // Returns before the base part too, because these files hold no body at all; reading on would
    // take bytes belonging to whatever comes next.
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(5, 0, 0, 16))
        return;
    NiExtraData::LoadBinary(kStream);

    uint32_t uiCount = 0;
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, 4))
        return;
    // The weights are skipped a piece at a time.
    float afDiscard[256];
    uint32_t uiLeft = uiCount;
    while (uiLeft > 0)
    {
        // A count of 600 is skipped in pieces of 256, 256 and 88.
        const uint32_t uiChunk = std::min<uint32_t>(uiLeft, 256);
        if (!kStream.ReadArray(afDiscard, uiChunk))
            return;
        uiLeft -= uiChunk;
    }
}

// Even the base part is left out, matching the early return in LoadBinary.
void NiVertWeightsExtraData::SaveBinary(NiObjectStream& kStream) {}

void NiVertWeightsExtraData::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiVertWeightsExtraData::ms_kTypeRecord.GetName()));
}
