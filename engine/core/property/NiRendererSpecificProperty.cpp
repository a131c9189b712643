/*
 * Creates, clones and lists a property that has no data of its own, leaving loading, saving and
 * comparison to the base classes.
 */
#include "engine/core/property/NiRendererSpecificProperty.h"

#include "engine/core/system/DebugLineArray.h"

NiRendererSpecificProperty::NiRendererSpecificProperty() = default;

NiRendererSpecificProperty::~NiRendererSpecificProperty() = default;

NiObject* NiRendererSpecificProperty::CreateObject()
{
    return new NiRendererSpecificProperty;
}

NiObject* NiRendererSpecificProperty::NewCopy(NiCloningContext& kContext)
{
    NiRendererSpecificProperty* pkCopy = new NiRendererSpecificProperty;
    // Calls the NiObjectNET step directly, because neither NiProperty nor this class has fields to
    // add.
    NiObjectNET::CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiRendererSpecificProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRendererSpecificProperty::ms_kTypeRecord.GetName()));
}
