/*
 * Turns 32-bit keys into table texts and fills text formats with arguments. Both lookups share
 * FetchText and differ only in the table they search; a hit also fires the installed sound hooks
 * before the text is returned. FormatTableText stands apart and touches neither tables nor hooks.
 */
#include "client/data/TextLookup.h"

#include "client/data/TextData.h"
#include "client/data/TextData2.h"

#include <cstring>
#include <utility>

namespace
{
const char kEmptyText[] = "";

TextSoundHooks& InstalledTextSoundHooks()
{
    static TextSoundHooks s_kHooks;
    return s_kHooks;
}

const char* FetchText(const TextTableFile* pkTable, uint32_t uiKey)
{
    if (pkTable == nullptr)
        return kEmptyText;
    const TextIndexEntry* pkEntry = pkTable->FindEntry(uiKey);
    if (pkEntry == nullptr)
        return kEmptyText;
    // Both names are terminated within their fields (checked at load): five bytes compare "None".
    TextSoundHooks& kHooks = InstalledTextSoundHooks();
    // Calling an empty std::function throws, so a hook that is not installed is skipped.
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

const char* GetTextByHash(uint32_t uiKey)
{
    return FetchText(TextData::GetInstance(), uiKey);
}

const char* GetText2ByHash(uint32_t uiKey)
{
    return FetchText(TextData2::GetInstance(), uiKey);
}

// One pass over the format: "%s: %d%%" with the arguments "HP" and "50" gives "HP: 50%".
std::string FormatTableText(const char* pcFormat, std::initializer_list<std::string_view> kArgs)
{
    std::string kOut;
    if (pcFormat == nullptr)
        return kOut;
    auto kNext = kArgs.begin();
    for (const char* pc = pcFormat; *pc != '\0'; ++pc)
    {
        if (*pc != '%')
        {
            kOut.push_back(*pc);
            continue;
        }
        // At the last character pc[1] is the terminator, so a closing '%' reaches the last branch
        // and is kept.
        if (pc[1] == '%')
        {
            kOut.push_back('%');
            ++pc;
        }
        else if (pc[1] == 's' || pc[1] == 'd')
        {
            if (kNext != kArgs.end())
                kOut.append(*kNext++);
            // Steps over the conversion letter even when the arguments have run out, so the letter
            // never shows in the text.
            ++pc;
        }
        else
        {
            kOut.push_back('%');
        }
    }
    return kOut;
}
