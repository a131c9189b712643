/*
 * Edits model file names in place and numbers scene nodes, with CountNumberedChildren probing for
 * names in the padded form AppendPaddedNumber writes.
 */
#include "client/world/minihouse/MiniHouseNames.h"

#include "engine/core/scene/nodes/NiAVObject.h"

#include <cstdlib>

void AppendModelExtension(std::string& rkText, int iKind)
{
    if (iKind == 0)
        rkText += ".nif";
    else if (iKind == 1)
        rkText += ".kfm";
}

void InsertBeforeExtension(std::string& rkText, const std::string& kInsert)
{
    // Only the last dot counts: "a.b.nif" with "_02" becomes "a.b_02.nif".
    const size_t uiDot = rkText.rfind('.');
    if (uiDot == std::string::npos || uiDot == 0)
        return;
    rkText.insert(uiDot, kInsert);
}

void EraseTail(std::string& rkText, size_t uiCount)
{
    if (rkText.size() >= uiCount)
        rkText.erase(rkText.size() - uiCount);
}

int ParseNumberAfterPrefix(const std::string& kText, size_t uiCount)
{
    if (kText.size() < uiCount)
        return 0;
    return std::atoi(kText.c_str() + uiCount);
}

void AppendPaddedNumber(std::string& rkText, int iNumber, int iWidth)
{
    if (iWidth > 6 || iNumber > 10000 || iNumber < 0)
        return;
    std::string kDigits = std::to_string(iNumber);
    // The width is a minimum and doesn't cut: at width 3, 7 gives "007" and 1234 stays "1234".
    if (static_cast<int>(kDigits.size()) < iWidth)
        kDigits.insert(0, static_cast<size_t>(iWidth) - kDigits.size(), '0');
    rkText += kDigits;
}

// Answers the last index, not a count: with 000, 001 and 003 present it gives 1. Callers loop up
// to and including it, and -1 makes such a loop do nothing.
int CountNumberedChildren(NiAVObject* pkNode, const char* pcPrefix)
{
    if (pkNode == nullptr || pcPrefix == nullptr)
        return -1;
    int iLast = -1;
    for (int i = 0; i < 100; ++i)
    {
        std::string kName = pcPrefix;
        AppendPaddedNumber(kName, i, 3);
        if (pkNode->FindObjectByName(kName.c_str()) == nullptr)
            break;
        iLast = i;
    }
    return iLast;
}
