/*
 * Copies the party record into two parallel rows of member windows and applies actions to a whole
 * row. Both rows are refilled by index, so window i of either look stands for member i, and a look
 * switch can carry state across by index alone. The caller holds the rows and the mode byte;
 * nothing is kept here between calls.
 */
#include "client/windows/party/PartyWindowSet.h"

#include "client/characters/PartyInfo.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/party/PartyMemberWin.h"

#include <cstring>

PartyMemberWinBase* AsPartyMemberWin(PgWin* pkWin)
{
    return dynamic_cast<PartyMemberWinBase*>(pkWin);
}

void RefreshPartyWindowRow(const PartyWindowRow& kRow)
{
    if (kRow[0] == nullptr)
        return;
    // Clearing first empties the windows past the member count: with two members listed, windows 2
    // and 3 stay without one.
    for (PgWin* pkWin : kRow)
        if (PartyMemberWinBase* pkParty = AsPartyMemberWin(pkWin))
            pkParty->SetMember(nullptr);
    const PartyInfo& kParty = PartyInfo::Get();
    for (int i = 0; i < kParty.GetMemberCount() && i < static_cast<int>(kRow.size()); ++i)
        if (PartyMemberWinBase* pkParty = AsPartyMemberWin(kRow[static_cast<size_t>(i)]))
            pkParty->SetMember(kParty.GetMember(i));
}

void RefreshPartyWindows(const PartyWindowRow& kFull, const PartyWindowRow& kCompact)
{
    RefreshPartyWindowRow(kFull);
    RefreshPartyWindowRow(kCompact);
}

void SetPartyWindowsHidden(const PartyWindowRow& kCurrent, bool bHidden)
{
    const int iCount = PartyInfo::Get().GetMemberCount();
    if (iCount <= 0 || kCurrent[0] == nullptr)
        return;
    for (int i = 0; i < iCount && i < static_cast<int>(kCurrent.size()); ++i)
        if (PgWin* pkWin = kCurrent[static_cast<size_t>(i)])
            pkWin->SetAppCulled(bHidden);
}

void TogglePartyWindowLook(const PartyWindowRow& kFull, const PartyWindowRow& kCompact, uint8_t& rucMode)
{
    if (kFull[0] == nullptr)
        return;
    const PartyWindowRow& kFrom = rucMode == 0 ? kFull : kCompact;
    const PartyWindowRow& kTo = rucMode == 0 ? kCompact : kFull;
    UiWindowManager& kUi = UiWindowManager::Get();
    for (size_t i = 0; i < kFrom.size(); ++i)
    {
        if (kFrom[i] != nullptr)
            kUi.CloseWindow(kFrom[i]);
        if (kTo[i] != nullptr)
            kUi.OpenWindow(kTo[i]);
        // A slot that is null or of another class in either look passes no filter on.
        PartyMemberWinBase* pkFrom = AsPartyMemberWin(kFrom[i]);
        PartyMemberWinBase* pkTo = AsPartyMemberWin(kTo[i]);
        if (pkFrom != nullptr && pkTo != nullptr)
            pkTo->SetBuffFilter(pkFrom->GetBuffFilter());
    }
    // Any non-zero mode counts as compact and goes back to 0. The refill gives the windows just
    // opened their members at once.
    rucMode = rucMode == 0 ? 1 : 0;
    RefreshPartyWindows(kFull, kCompact);
}

bool RequestPartyBuffMenu(const PartyWindowRow& kCurrent, const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return false;
    for (PgWin* pkWin : kCurrent)
    {
        PartyMemberWinBase* pkParty = AsPartyMemberWin(pkWin);
        const char* pcShown = pkParty != nullptr ? pkParty->GetMemberName() : nullptr;
        // Comparing 16 bytes at most lets a name that fills its field match without a terminator.
        if (pcShown != nullptr && std::strncmp(pcShown, pcName, 16) == 0)
        {
            pkParty->RequestMenu();
            return true;
        }
    }
    return false;
}
