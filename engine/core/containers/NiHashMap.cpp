/*
 * Supplies the hash, comparison, copy and release of text keys, with null accepted by each as a
 * key.
 */
#include "engine/core/containers/NiHashMap.h"

#include <cstring>

uint32_t NiTextKeyHash(const char* pcKey)
{
    uint32_t uiHash = 0;
    if (pcKey == nullptr)
        return 0;
    // Bytes are sign-extended, so the hash is the same whether plain char is signed or not. "ab"
    // gives 97 * 33 + 98 = 3299.
    for (const char* pc = pcKey; *pc; ++pc)
        uiHash = uiHash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*pc)));
    return uiHash;
}

bool NiTextKeysEqual(const char* pcA, const char* pcB)
{
    if (pcA == nullptr || pcB == nullptr)
        return pcA == pcB;
    return std::strcmp(pcA, pcB) == 0;
}

char* NiTextKeyCopy(const char* pcKey)
{
    if (pcKey == nullptr)
        return nullptr;
    const size_t uiLen = std::strlen(pcKey);
    char* pcCopy = new char[uiLen + 1];
    std::memcpy(pcCopy, pcKey, uiLen + 1);
    return pcCopy;
}

void NiTextKeyFree(const char* pcKey)
{
    delete[] pcKey;
}
