/*
 * Implements a marker without data of its own: equality holds for whatever is passed, null
 * included, and the debug lines add just the class name to those of the base.
 */
#include "client/world/toon/NPTR_ISShader_v2.h"

#include "engine/core/system/DebugLineArray.h"

NPTR_ISShader_v2::NPTR_ISShader_v2() = default;

NPTR_ISShader_v2::~NPTR_ISShader_v2() = default;

NiObject* NPTR_ISShader_v2::CreateObject()
{
    return new NPTR_ISShader_v2;
}

NiObject* NPTR_ISShader_v2::NewCopy(NiCloningContext& kContext)
{
    auto* pkCopy = new NPTR_ISShader_v2;
    // The class adds no fields, so CopyInto has only inherited state to carry over.
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

bool NPTR_ISShader_v2::IsEqual(const NiObject* /*pkOther*/) const
{
    return true;
}

void NPTR_ISShader_v2::GetDebugLines(DebugLineArray& kLines) const
{
    NiExtraData::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(ms_kTypeRecord.GetName()));
}
