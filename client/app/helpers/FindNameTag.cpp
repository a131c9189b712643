/*
 * Finds a tag in an object's name and answers the text behind it: tag "#Hair" in "a#Hair02" gives
 * "02", and a name ending in the tag gives an empty text.
 */
#include "client/app/helpers/FindNameTag.h"

#include "engine/core/object/NiObjectNET.h"

#include <cstring>

const char* FindNameTag(const NiObjectNET* pkObject, const char* pcTag)
{
    if (pkObject == nullptr || pcTag == nullptr)
        return nullptr;
    const char* pcName = pkObject->GetName();
    if (pcName == nullptr)
        return nullptr;
    const char* pcHit = std::strstr(pcName, pcTag);
    return pcHit != nullptr ? pcHit + std::strlen(pcTag) : nullptr;
}
