/*
 * Gives the property classes their common update, load and debug steps. The flags word sits in
 * different places by file version, so LoadBinary and LoadFlags work as a pair through the stream:
 * a subclass must call LoadBinary first, then LoadFlags.
 */
#include "engine/core/property/NiProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/object/NiTimeController.h"

NiProperty::NiProperty() = default;

NiProperty::~NiProperty() = default;

void NiProperty::Update(float fTime)
{
    // The controller being run is held, so one that unlinks itself is not freed under us.
    NiRefPtr<NiTimeController> spController = GetControllerHead();
    while (spController)
    {
        spController->Update(fTime);
        spController = spController->GetNext();
    }
}

void NiProperty::LoadBinary(NiObjectStream& kStream)
{
    NiObjectNET::LoadBinary(kStream);
    if (kStream.GetFileVersion() <= kLegacyFlagsVersion)
    {
        uint16_t usFlags = 0;
        // Read even for classes without flags, such as NiMaterialProperty; otherwise their first
        // field would start two bytes early.
        kStream.ReadUInt16(usFlags);
        kStream.SetLegacyPropertyFlags(usFlags);
    }
}

void NiProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiObjectNET::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiProperty::ms_kTypeRecord.GetName()));
}

uint16_t NiProperty::LoadFlags(NiObjectStream& kStream, uint16_t usLegacyMask)
{
    if (kStream.GetFileVersion() > kLegacyFlagsVersion)
    {
        uint16_t usFlags = 0;
        kStream.ReadUInt16(usFlags);
        return usFlags;
    }
    // Bits outside the mask are dropped: a stored 0x0005 with mask 0x0001 gives 0x0001.
    return uint16_t(kStream.GetLegacyPropertyFlags() & usLegacyMask);
}
