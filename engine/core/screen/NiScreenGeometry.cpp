/*
 * Gives a triangle shape its own class: a factory, a copy made by passing a fresh object to the
 * inherited CopyInto, and one header line after the inherited debug output.
 */
#include "engine/core/screen/NiScreenGeometry.h"

#include "engine/core/system/DebugLineArray.h"

NiScreenGeometry::NiScreenGeometry() = default;

NiScreenGeometry::~NiScreenGeometry() = default;

NiObject* NiScreenGeometry::CreateObject()
{
    return new NiScreenGeometry;
}

NiObject* NiScreenGeometry::NewCopy(NiCloningContext& kContext)
{
    NiScreenGeometry* pkCopy = new NiScreenGeometry;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiScreenGeometry::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriShape::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenGeometry::ms_kTypeRecord.GetName()));
}
