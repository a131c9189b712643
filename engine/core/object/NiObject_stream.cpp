#include "engine/core/object/NiObject.h"

#include "engine/core/stream/NiObjectStream.h"

void NiObject::LoadBinary(NiObjectStream& kStream)
{
    const uint32_t uiVersion = kStream.GetFileVersion();
    if (uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 6) && uiVersion <= NiObjectStream::PackVersion(10, 1, 0, 113))
    {
        uint32_t uiGroupIndex = 0;
        StreamReadUInt32(kStream, uiGroupIndex);
        // An index beyond the group table (a malformed file) gives no group.
        SetGroup(kStream.GetGroupFromIndex(uiGroupIndex));
    }
}

bool NiObject::RegisterForSave(NiObjectStream& kStream)
{
    return kStream.RegisterSaveObject(this);
}

void NiObject::CopyThroughStream(NiRefPtr<NiObject>& rspCopy)
{
    rspCopy = nullptr;
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(this);
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    // Both steps are checked: after a failed save or load the top-level list may still hold this
    // very object, which is not a copy.
    if (!kStream.Save(spBuffer, uiSize))
        return;
    if (!kStream.Load(spBuffer.get(), uiSize))
        return;
    rspCopy = kStream.GetObjectAt(0);
}
