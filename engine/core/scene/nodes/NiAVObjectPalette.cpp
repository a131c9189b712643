/*
 * Supplies the out-of-line destructor and the debug lines of the abstract palette, base class's
 * lines first.
 */
#include "engine/core/scene/nodes/NiAVObjectPalette.h"

#include "engine/core/system/DebugLineArray.h"

NiAVObjectPalette::~NiAVObjectPalette() = default;

void NiAVObjectPalette::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAVObjectPalette::ms_kTypeRecord.GetName()));
}
