/*
 * Looks a name up below an object first and then among its ancestors, with an optional name that
 * bounds the climb.
 */
#include "client/app/helpers/FindObjectByNameUpward.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

namespace
{
bool NameEqualsUpward(const char* pcA, const char* pcB)
{
    return pcA != nullptr && pcB != nullptr && std::strcmp(pcA, pcB) == 0;
}
}

NiAVObject* FindObjectByNameUpward(NiAVObject* pkObject, const char* pcName, const char* pcStopName)
{
    if (pkObject == nullptr || pcName == nullptr)
        return nullptr;
    if (NameEqualsUpward(pcStopName, pkObject->GetName()))
        return nullptr;

    if (NiAVObject* pkHit = pkObject->FindObjectByName(pcName))
        return pkHit;

    // Only the ancestors themselves are compared, not their other children, so a sibling of the
    // start object is not found.
    for (NiNode* pkParent = pkObject->GetParent(); pkParent != nullptr; pkParent = pkParent->GetParent())
    {
        const char* pcParentName = pkParent->GetName();
        if (pcParentName == nullptr)
            continue;
        // Tested before the match, so an ancestor bearing both the stop name and the wanted name
        // ends the search with null.
        if (NameEqualsUpward(pcStopName, pcParentName))
            return nullptr;
        if (std::strcmp(pcParentName, pcName) == 0)
            return pkParent;
    }
    return nullptr;
}
