/*
 * Creates, clones and lists a triangle shape over screen-element data; everything else, such as
 * holding that data, is left to NiTriShape.
 */
#include "engine/core/screen/NiScreenElements.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/screen/NiScreenElementsData.h"

NiScreenElements::NiScreenElements() = default;

NiScreenElements::NiScreenElements(NiScreenElementsData* pkData) : NiTriShape(pkData) {}

NiScreenElements::~NiScreenElements() = default;

NiObject* NiScreenElements::CreateObject()
{
    return new NiScreenElements;
}

NiObject* NiScreenElements::NewCopy(NiCloningContext& kContext)
{
    // The copy starts without data; CopyInto then gives it what a clone shares or copies.
    NiScreenElements* pkCopy = new NiScreenElements;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiScreenElements::GetDebugLines(DebugLineArray& kLines) const
{
    NiTriShape::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenElements::ms_kTypeRecord.GetName()));
}
