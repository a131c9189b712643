/*
 * Adds the palette's type name as a header line below the lines of its NiObject base.
 */
#include "engine/core/NiAVObjectPalette.h"

#include "engine/core/DebugLineArray.h"

NiAVObjectPalette::~NiAVObjectPalette() = default;

void NiAVObjectPalette::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAVObjectPalette::ms_kTypeRecord.GetName()));
}
