/*
 * Fetches texts by key from the two text tables and fills arguments into them. Both public lookups
 * go through FetchText, which finds the row, plays its voice and sound through the installed hooks
 * and returns a pointer into the loaded table. A key that a loaded table lacks goes into a shared
 * record of misses, which can be read, cleared or reported as it grows. FormatTableText stands
 * apart: it works on any format string and touches neither the tables nor the hooks.
 */
#include "client/data/text/TextLookup.h"

#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"

#include <cstring>
#include <utility>

namespace
{
// Every failed lookup returns this same array, so callers get a valid pointer and never null.
const char kEmptyText[] = "";

TextSoundHooks& InstalledTextSoundHooks()
{
    static TextSoundHooks s_kHooks;
    return s_kHooks;
}

struct MissingTextRecord
{
    MissingTextKey m_akKeys[kMaxMissingTextKeys];
    size_t m_uiCount = 0;
    std::function<void(const MissingTextKey&)> m_kReport;
};

// Created on first use, so lookups and setters work regardless of the order in which static
// objects are built.
MissingTextRecord& Missing()
{
    static MissingTextRecord s_kRecord;
    return s_kRecord;
}

// A miss is kept and reported once; no allocation (a fixed list, searched only on a miss).
void RecordMissingText(uint8_t ucTable, uint32_t uiKey)
{
    MissingTextRecord& kRecord = Missing();
    for (size_t i = 0; i < kRecord.m_uiCount; ++i)
        if (kRecord.m_akKeys[i].m_ucTable == ucTable && kRecord.m_akKeys[i].m_uiKey == uiKey)
            return;
    const MissingTextKey kKey{ucTable, uiKey};
    // Stored before the report runs: while there is room, a report that itself looks up the same
    // key ends at the search above instead of recursing. Once the list is full a new key is not
    // stored, so a later miss of it is reported again.
    if (kRecord.m_uiCount < kMaxMissingTextKeys)
        kRecord.m_akKeys[kRecord.m_uiCount++] = kKey;
    if (kRecord.m_kReport)
        kRecord.m_kReport(kKey);
}

const char* FetchText(const TextTableFile* pkTable, uint8_t ucTable, uint32_t uiKey)
{
    // A table that is not loaded says nothing about its data, so this is not recorded as a miss.
    if (pkTable == nullptr)
        return kEmptyText;
    const TextIndexEntry* pkEntry = pkTable->FindEntry(uiKey);
    if (pkEntry == nullptr)
    {
        RecordMissingText(ucTable, uiKey);
        return kEmptyText;
    }
    // Both names are terminated within their fields (checked at load): five bytes compare "None".
    TextSoundHooks& kHooks = InstalledTextSoundHooks();
    // The comparison is exact, including case. The hooks run before the text is read from the
    // entry, so a hook must not unload the table.
    if (std::strcmp(pkEntry->m_pcVoice, "None") != 0 && kHooks.m_kPlayVoice)
        kHooks.m_kPlayVoice(pkEntry->m_pcVoice);
    if (std::strcmp(pkEntry->m_pcSound, "None") != 0 && kHooks.m_kPlaySound)
        kHooks.m_kPlaySound(pkEntry->m_pcSound);
    return pkEntry->m_pcText;
}
}

void SetTextSoundHooks(TextSoundHooks kHooks)
{
    InstalledTextSoundHooks() = std::move(kHooks);
}

size_t GetMissingTextKeyCount()
{
    return Missing().m_uiCount;
}

MissingTextKey GetMissingTextKey(size_t uiIndex)
{
    // An index past the end gives table 0, which no recorded miss has, since the lookups pass 1 or
    // 2.
    return uiIndex < Missing().m_uiCount ? Missing().m_akKeys[uiIndex] : MissingTextKey{};
}

void ClearMissingTextKeys()
{
    // The old entries stay in the array and are overwritten. A key missed again after this counts
    // as new and is reported again.
    Missing().m_uiCount = 0;
}

void SetMissingTextReport(std::function<void(const MissingTextKey&)> kReport)
{
    Missing().m_kReport = std::move(kReport);
}

const char* GetTextByHash(uint32_t uiKey)
{
    return FetchText(TextData::GetInstance(), 1, uiKey);
}

const char* GetText2ByHash(uint32_t uiKey)
{
    return FetchText(TextData2::GetInstance(), 2, uiKey);
}

std::string FormatTableText(const char* pcFormat, std::initializer_list<std::string_view> kArgs)
{
    std::string kOut;
    if (pcFormat == nullptr)
        return kOut;
    auto kNext = kArgs.begin();
    // Each pass handles one plain character or one whole conversion. The scans below stop at the
    // terminator, so a '%' at the very end is copied as it stands.
    for (const char* pc = pcFormat; *pc != '\0'; ++pc)
    {
        if (*pc != '%')
        {
            kOut.push_back(*pc);
            continue;
        }
        if (pc[1] == '%')
        {
            kOut.push_back('%');
            ++pc;
            continue;
        }
        // A conversion: flags, a width of at most two digits, a precision, a length, then one of
        // d, i, u, s. Anything else is not a conversion of ours and is copied as written.
        const char* pcSpec = pc + 1;
        bool bLeft = false;
        bool bZero = false;
        while (*pcSpec == '-' || *pcSpec == '0' || *pcSpec == '+' || *pcSpec == ' ' || *pcSpec == '#')
        {
            // Only '-' and '0' have an effect; '+', blank and '#' are read past.
            bLeft = bLeft || *pcSpec == '-';
            bZero = bZero || *pcSpec == '0';
            ++pcSpec;
        }
        size_t uiWidth = 0;
        int iDigits = 0;
        // A third digit ends the width and is then no valid kind: "%100d" is copied to the output
        // unchanged.
        while (*pcSpec >= '0' && *pcSpec <= '9' && iDigits < 2)
        {
            uiWidth = uiWidth * 10 + static_cast<size_t>(*pcSpec - '0');
            ++pcSpec;
            ++iDigits;
        }
        // The precision is skipped without effect, so "%.2s" with "abc" gives "abc".
        if (*pcSpec == '.')
        {
            ++pcSpec;
            for (int i = 0; i < 2 && *pcSpec >= '0' && *pcSpec <= '9'; ++i)
                ++pcSpec;
        }
        while (*pcSpec == 'l' || *pcSpec == 'h')
            ++pcSpec;
        const char cKind = *pcSpec;
        if (cKind != 'd' && cKind != 'i' && cKind != 'u' && cKind != 's')
        {
            // Only the '%' is copied and pc stays on it, so the loop goes on with the character
            // after it as plain text.
            kOut.push_back('%');
            continue;
        }
        // With no argument left this stays empty, but a width is still filled: "%3d" then gives
        // three blanks.
        std::string_view kArg;
        if (kNext != kArgs.end())
            kArg = *kNext++;
        // Checking the size first keeps the subtraction below from wrapping; an argument longer
        // than the width is never cut.
        if (kArg.size() < uiWidth && !bLeft)
        {
            // Zeros pad numbers after their sign; texts are padded with blanks.
            const bool bPadZeros = bZero && cKind != 's';
            // The sign is written before the zeros: "%03d" with "-5" gives "-05", not "0-5".
            const size_t uiSign = bPadZeros && !kArg.empty() && (kArg[0] == '-' || kArg[0] == '+') ? 1 : 0;
            kOut.append(kArg.substr(0, uiSign));
            kOut.append(uiWidth - kArg.size(), bPadZeros ? '0' : ' ');
            kOut.append(kArg.substr(uiSign));
        }
        else
        {
            kOut.append(kArg);
            if (kArg.size() < uiWidth)
                kOut.append(uiWidth - kArg.size(), ' ');
        }
        // Stops on the kind letter; the loop's own step moves past it.
        pc = pcSpec;
    }
    return kOut;
}
