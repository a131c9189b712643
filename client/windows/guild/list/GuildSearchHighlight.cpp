/*
 * Walks a cell from its start and returns a copy of it, either unchanged or with its first match
 * wrapped in colour markup.
 */
#include "client/windows/guild/list/GuildSearchHighlight.h"

#include "platform/os/CodePage.h"

namespace
{
constexpr std::string_view kOpenTag = "{color,yellow,";
constexpr std::string_view kCloseTag = "}";
}  // namespace

std::string HighlightSearchMatch(std::string_view kCell, std::string_view kSearch)
{
    if (kCell.empty() || kSearch.empty())
        return std::string(kCell);
    const bool bSearchLead = IsLeadByte(static_cast<uint8_t>(kSearch[0]));
    size_t uiAt = 0;
    while (uiAt < kCell.size())
    {
        const uint8_t ucFirst = static_cast<uint8_t>(kCell[uiAt]);
        // A candidate starts with the same byte, and both or neither of the two are lead bytes.
        if (ucFirst == static_cast<uint8_t>(kSearch[0]) && IsLeadByte(ucFirst) == bSearchLead &&
            kCell.substr(uiAt, kSearch.size()) == kSearch)
        {
            // Searching "abcd" for "bc" stops at offset 1 and gives "a{color,yellow,bc}d".
            std::string kOut;
            kOut.reserve(kCell.size() + kOpenTag.size() + kCloseTag.size());
            kOut.append(kCell.substr(0, uiAt));
            kOut.append(kOpenTag);
            kOut.append(kSearch);
            kOut.append(kCloseTag);
            kOut.append(kCell.substr(uiAt + kSearch.size()));
            return kOut;
        }
        // Stepping over the whole character keeps uiAt on a character start, so a trail byte is
        // not tested as the beginning of a match.
        uiAt += CharLengthAt(kCell, uiAt);
    }
    return std::string(kCell);
}
