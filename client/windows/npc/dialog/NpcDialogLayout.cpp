/*
 * Finds a readable box size for a dialog text and collects that text within a byte limit.
 * FitDialogWidth tries widths by bisection and asks MeasureWrappedHeight for the height at each
 * one, so width and height always change together. WidestFixedRecord is a separate lower bound
 * that the width search does not apply to its result. The text functions all go through
 * DialogTextBuffer, which decides where a long text is cut.
 */
#include "client/windows/npc/dialog/NpcDialogLayout.h"

#include "platform/os/CodePage.h"

#include <algorithm>

namespace
{
constexpr uint32_t kFitRounds = 50;
constexpr uint32_t kFitStep = 5;
constexpr double kFitRatio = 2.4;
constexpr uint32_t kShortTail = 60;
constexpr uint32_t kTailPadding = 40;
constexpr uint32_t kNoRemainder = 99999999;
constexpr size_t kNameBytes = 16;

// Wider than 2.4 : 1. A box of no height counts as wide when it has any width.
bool TooWide(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiHeight == 0)
        return uiWidth != 0;
    return static_cast<double>(uiWidth) / static_cast<double>(uiHeight) > kFitRatio;
}
}  // namespace

uint32_t MeasureWrappedHeight(const std::vector<DialogLineRecord>& kRecords, uint32_t uiWidth)
{
    // The raised width stays local: the caller's width is unchanged even when a fixed record
    // forces the rows to be measured wider.
    for (const DialogLineRecord& kRecord : kRecords)
        if (kRecord.bFixed)
            uiWidth = std::max(uiWidth, kRecord.uiWidth);
    uint32_t uiHeight = 0;
    for (const DialogLineRecord& kRecord : kRecords)
    {
        // A width of 0 wraps nothing: every record keeps one row.
        const uint32_t uiRows = uiWidth != 0 ? kRecord.uiWidth / uiWidth : 0;
        // At width 100 a record 250 wide has quotient 2 and takes 3 rows, while one exactly 100
        // wide keeps a single row.
        if (uiRows >= 1 && kRecord.uiWidth != uiWidth)
            uiHeight += kRecord.uiHeight * (uiRows + 1);
        else
            uiHeight += kRecord.uiHeight;
    }
    return uiHeight;
}

void FitDialogWidth(const std::vector<DialogLineRecord>& kRecords, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    uint32_t uiW = ruiWidth;
    uint32_t uiH = ruiHeight;
    uint32_t uiHigh = uiW;
    uint32_t uiLow = 0;
    uint32_t uiStep = uiW;
    // The starting width is the upper bound, so this loop only narrows. A box that is not too wide
    // at the start makes the step 0 and keeps its width. One record of 1000 by 16 goes through
    // 500, 250, 125 and 187 and stops at 201, where it takes 5 rows.
    for (uint32_t uiRound = 0; uiRound < kFitRounds && uiStep > kFitStep; ++uiRound)
    {
        if (TooWide(uiW, uiH))
        {
            uiHigh = uiW;
            uiStep = uiHigh - uiLow;
            uiW = uiHigh - uiStep / 2;
        }
        else
        {
            uiLow = uiW;
            uiStep = uiHigh - uiLow;
            uiW = uiLow + uiStep / 2;
        }
        uiH = MeasureWrappedHeight(kRecords, uiW);
    }
    // Without records this value remains, which is far above the tail limit, so no widening
    // follows.
    uint32_t uiShortest = kNoRemainder;
    for (const DialogLineRecord& kRecord : kRecords)
    {
        // A fixed record does not wrap, so its whole width counts as its last row.
        if (kRecord.bFixed)
            uiShortest = std::min(uiShortest, kRecord.uiWidth);
        else if (uiW != 0)
            uiShortest = std::min(uiShortest, kRecord.uiWidth % uiW);
    }
    if (uiShortest < kShortTail)
    {
        uiW = uiW + uiShortest + kTailPadding;
        uiH = MeasureWrappedHeight(kRecords, uiW);
    }
    // The cap comes after the widening, because the added tail can push the width past it.
    if (uiW > kDialogMaxBoxWidth)
    {
        uiW = kDialogMaxBoxWidth;
        uiH = MeasureWrappedHeight(kRecords, uiW);
    }
    ruiWidth = uiW;
    ruiHeight = uiH;
}

uint32_t WidestFixedRecord(const std::vector<DialogLineRecord>& kRecords)
{
    uint32_t uiWidest = 0;
    for (const DialogLineRecord& kRecord : kRecords)
        if (kRecord.bFixed)
            uiWidest = std::max(uiWidest, kRecord.uiWidth);
    return uiWidest;
}

void DialogTextBuffer::Append(std::string_view kText)
{
    if (m_bFull || m_uiCapacity == 0)
        return;
    // The stored text never exceeds capacity - 1, and capacity 0 has already returned, so this
    // subtraction cannot wrap below zero.
    const size_t uiRoom = m_uiCapacity - 1 - m_kText.size();
    if (kText.size() <= uiRoom)
    {
        m_kText.append(kText);
        return;
    }
    m_kText.append(kText.substr(0, FitCodePage(kText, uiRoom)));
    // Without the flag, a later short text could still fit in the leftover bytes and would follow
    // directly after the cut.
    m_bFull = true;
}

std::string DialogTextBuffer::Bounded(std::string_view kText)
{
    DialogTextBuffer kBuffer;
    kBuffer.Append(kText);
    return kBuffer.Get();
}

std::string DialogOwnName(std::string_view kName)
{
    return std::string(kName.substr(0, FitCodePage(kName, kNameBytes)));
}

std::string ReplacePlayerNameTag(std::string_view kText, std::string_view kName)
{
    const std::string kShown = DialogOwnName(kName);
    DialogTextBuffer kOut;
    size_t uiAt = 0;
    // The text is read by whole characters, so the tag test only looks at the start of one. An
    // inserted name is not scanned again, and a '%' without a following 'n' is copied as it is.
    while (uiAt < kText.size() && !kOut.IsFull())
    {
        if (kText[uiAt] == '%' && uiAt + 1 < kText.size() && kText[uiAt + 1] == 'n')
        {
            kOut.Append(kShown);
            uiAt += 2;
            continue;
        }
        const size_t uiLength = CharLengthAt(kText, uiAt);
        kOut.Append(kText.substr(uiAt, uiLength));
        uiAt += uiLength;
    }
    return kOut.Get();
}
