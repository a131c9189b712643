/*
 * Builds helpers by default construction; a copy starts the same way, and CopyInto then fills it
 * within the cloning context.
 */
#include "engine/animation/legacy/NiSequenceStreamHelper.h"

NiSequenceStreamHelper::~NiSequenceStreamHelper() = default;

NiObject* NiSequenceStreamHelper::CreateObject()
{
    return new NiSequenceStreamHelper;
}

NiObject* NiSequenceStreamHelper::NewCopy(NiCloningContext& kContext)
{
    NiSequenceStreamHelper* pkCopy = new NiSequenceStreamHelper;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}
