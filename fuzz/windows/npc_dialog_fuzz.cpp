// Server texts through the NPC dialog's text rules. The first byte picks: 0 a text (the server's
// dialog text or a script's text) collected into the dialog's bounded buffer whole and in pieces cut by
// the second byte, and through the own-name replacement with a name from the input; 1 the bytes as the
// measured line records of the width search (8 bytes each: width, height, fixed). Checks: a
// collected text is at most 1023 bytes, a prefix of the input, and never ends inside a
// double-byte character the input holds whole; the name replacement holds the same bound; the
// width search ends at most 600 wide and its height is the wrapped height at that width.
#include "client/windows/npc/dialog/NpcDialogLayout.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// At most the buffer's bytes.
void CheckBounded(const std::string& kText)
{
    FUZZ_CHECK(kText.size() <= kDialogTextBytes - 1);
}

void FuzzWidth(const uint8_t* pucData, size_t uiSize)
{
    std::vector<DialogLineRecord> kRecords;
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    uint32_t uiWidestFixed = 0;
    for (size_t i = 0; i + 8 <= uiSize && kRecords.size() < 64; i += 8)
    {
        DialogLineRecord kRecord;
        kRecord.uiWidth = (uint32_t(pucData[i]) | uint32_t(pucData[i + 1]) << 8 | uint32_t(pucData[i + 2]) << 16) % 100000;
        kRecord.uiHeight = (uint32_t(pucData[i + 3]) | uint32_t(pucData[i + 4]) << 8) % 200;
        kRecord.bFixed = (pucData[i + 5] & 1) != 0;
        if (kRecord.bFixed)
        {
            kRecord.uiWidth %= 601;
            uiWidestFixed = std::max(uiWidestFixed, kRecord.uiWidth);
        }
        uiW = std::max(uiW, kRecord.uiWidth);
        uiH += kRecord.uiHeight;
        kRecords.push_back(kRecord);
    }
    FitDialogWidth(kRecords, uiW, uiH);
    FUZZ_CHECK(uiW <= kDialogMaxBoxWidth);
    FUZZ_CHECK(uiH == MeasureWrappedHeight(kRecords, uiW) || kRecords.empty());
    FUZZ_CHECK(WidestFixedRecord(kRecords) == uiWidestFixed);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 2 || uiSize > 1u << 14)
        return 0;
    if (pucData[0] % 2 == 1)
    {
        FuzzWidth(pucData + 1, uiSize - 1);
        return 0;
    }
    const std::string_view kInput(reinterpret_cast<const char*>(pucData + 2), uiSize - 2);
    const size_t uiPiece = pucData[1] % 64 + 1;
    DialogTextBuffer kBuffer;
    for (size_t uiAt = 0; uiAt < kInput.size(); uiAt += uiPiece)
        kBuffer.Append(kInput.substr(uiAt, uiPiece));
    const std::string& kKept = kBuffer.Get();
    CheckBounded(kKept);
    FUZZ_CHECK(kInput.substr(0, kKept.size()) == kKept);
    // Taken whole, a cut never leaves the first byte of a pair the input holds whole.
    DialogTextBuffer kWhole;
    kWhole.Append(kInput);
    size_t uiAt = 0;
    while (uiAt < kWhole.Get().size())
        uiAt += CharLengthAt(kInput, uiAt);
    FUZZ_CHECK(uiAt == kWhole.Get().size());
    CheckBounded(kWhole.Get());
    const std::string kNamed = ReplacePlayerNameTag(kInput, kInput.substr(0, pucData[1] % 24));
    CheckBounded(kNamed);
    FUZZ_CHECK(DialogOwnName(kInput).size() <= 16);
    return 0;
}
