// The dice table's frame step (fade-in, dealer, countdown, lights, result marking) and the bet
// cells' tooltips.
#include "client/states/game/dice/DiceGameMgr.h"

#include "client/data/text/TextLookup.h"

#include <algorithm>
#include <string>

namespace
{
// Runs the dice table's timing while the player is joined and writes the text for a bet cell.
// Update turns the frame time into a delta, which drives the fade-in, the dealer's dialog and then
// either CountdownStep (round state 1) or ResultStep (round state 3). Those steps add the delta to
// timers kept in the manager and use one-shot flags, so a sound or a marking happens once until
// its flag is cleared. Both steps use the table without a null check and rely on Update having
// checked it. BuildBetTooltip stands apart from this and changes nothing.
constexpr uint32_t kFrameTextDealerWaiting = 914247794;
constexpr uint32_t kFrameTextDealerResult = 573767082;
constexpr uint32_t kFrameTextRuleFormat = 810031653;
constexpr uint32_t kFrameTextStakeLimit = 4209355547;
constexpr uint32_t kFrameTextOwnStake = 861019414;
constexpr uint32_t kFrameTextOthersStake = 1311702359;
}  // namespace

void DiceGameMgr::Update(float fTime)
{
    // The clock stands still while nobody is joined, so no delta builds up between two games.
    if (m_ucJoined == 0)
        return;
    // The first frame only sets the zero point. Taking a delta here would count all the time
    // before the join as one huge step.
    if (m_ucClockStarted == 0)
    {
        m_fStartTime = fTime;
        m_fElapsed = 0.0f;
        m_fDelta = 0.0f;
        m_ucClockStarted = 1;
    }
    else
    {
        // A time that runs backwards gives a delta of 0, not a negative one, so no timer below can
        // shrink. m_fElapsed still takes the new value, and the next delta is measured from there.
        const float fElapsed = fTime - m_fStartTime;
        m_fDelta = std::max(0.0f, fElapsed - m_fElapsed);
        m_fElapsed = fElapsed;
    }
    DiceTableView* pkTable = Table();
    // Called both when the fade ends and when the dealer closes; the flag keeps the second call
    // from showing the logo again. Without a table the flag stays clear.
    auto ShowLogoOnce = [&] {
        if (m_ucLogoShown == 0 && pkTable != nullptr)
        {
            pkTable->ShowBettingLogo();
            m_ucLogoShown = 1;
        }
    };
    if (pkTable != nullptr && m_fFade < 1.0f)
    {
        // The fade gains 1.0 per unit of time and is capped there. The block is skipped from then
        // on, so the dealer speaks once for each fade.
        m_fFade = std::min(1.0f, m_fFade + m_fDelta);
        pkTable->SetFade(m_fFade, m_fFade >= 1.0f);
        if (m_fFade >= 1.0f)
        {
            if (m_iRoundState == 1)
                ShowLogoOnce();
            else if (m_pkServices != nullptr)
            {
                // Round state 0 gets the waiting text and 3 the result text; other states open the
                // dialog with no words.
                m_pkServices->DealerSay(m_iRoundState == 0   ? GetText2ByHash(kFrameTextDealerWaiting)
                                        : m_iRoundState == 3 ? GetText2ByHash(kFrameTextDealerResult)
                                                             : "");
                m_ucDealerOpen = 1;
            }
        }
    }
    if (m_pkServices != nullptr && m_ucDealerOpen != 0 && m_pkServices->IsWindowVisible(DiceGameServices::kDealer))
    {
        // While waiting, a press of the left button dismisses the dealer. The start of betting
        // closes the dialog without a click, and in state 3 it stays open until the state changes.
        if ((m_iRoundState == 0 && m_pkServices->IsLeftMouseDown()) || m_iRoundState == 1)
        {
            m_pkServices->CloseWindow(DiceGameServices::kDealer);
            m_ucDealerOpen = 0;
            ShowLogoOnce();
        }
    }
    // The fade and the dealer above also run for a player who waits for the next round; the
    // countdown and the results do not. This check also guarantees the table that both step
    // methods use.
    if (pkTable == nullptr || m_ucWait != 0)
        return;
    if (m_iRoundState == 0)
        pkTable->ShowRemainingTime(0.0f, false);
    if (m_uiTableStatus == 0)
    {
        if (m_ucStartSound == 0 && (m_iRoundState == 0 || m_iRoundState == 1) && m_fElapsed > 2.0f)
        {
            if (m_pkServices != nullptr)
                m_pkServices->PlayUiSound(33);
            m_ucStartSound = 1;
        }
        if (m_iRoundState == 1)
            CountdownStep();
        else if (m_iRoundState == 3)
        {
            m_fProgress = 0.0f;
            pkTable->ShowRemainingTime(0.0f, false);
        }
    }
    else
    {
        m_fProgress = 0.0f;
        pkTable->PlaceCountdown(0.0f, false);
    }
    if (m_iRoundState == 3)
        ResultStep();
}

void DiceGameMgr::CountdownStep()
{
    DiceTableView* pkTable = Table();
    // The marker travels the bar's width less 25 and takes the whole betting time for it. With a
    // width of 325 and a time of 20 it moves 300 / 20 = 15 per unit, so a delta of 0.1 adds 1.5. A
    // betting time of 0 leaves it in place and avoids the division.
    const float fBar = pkTable->GetBarWidth() - 25.0f;
    const float fTotal = m_fBettingTime;
    m_fBettingElapsed += m_fDelta;
    if (m_fProgress < fBar && fTotal > 0.0f)
        m_fProgress = std::min(fBar, m_fProgress + fBar / fTotal * m_fDelta);
    pkTable->PlaceCountdown(m_fProgress, false);
    m_fClockTime += m_fDelta;
    if (m_ucClockSound == 0)
    {
        if (m_pkServices != nullptr)
            m_pkServices->PlayUiSound(39);
        m_fClockTime = 0.0f;
        m_ucClockSound = 1;
    }
    const float fLeft = fTotal - m_fBettingElapsed;
    // Fires once when fewer than 5 units are left, or on the first step if the betting time itself
    // is shorter. The interface sounds are released before sound 40 starts, because the other
    // order would cut off the new sound too.
    if (m_ucAlarm == 0 && fLeft < 5.0f)
    {
        if (m_pkServices != nullptr)
        {
            m_pkServices->ReleaseInterfaceSounds();
            m_pkServices->PlayUiSound(40);
        }
        m_ucAlarm = 1;
    }
    m_fLightTimer += m_fDelta;
    // The chase speeds up as the time runs out.
    const float fStep = fTotal > 0.0f ? 0.1f * fLeft / fTotal : 0.0f;
    // With a betting time of 20 the lights step every 0.1 at the start, every 0.05 with 10 left
    // and every 0.025 with 5 left. The shown time is refreshed on the same beat.
    if (m_fLightTimer > fStep)
    {
        pkTable->UpdateLights(false, true, false);
        m_fLightTimer = 0.0f;
        pkTable->ShowRemainingTime(fLeft, true);
    }
}

void DiceGameMgr::ResultStep()
{
    DiceTableView* pkTable = Table();
    m_fResultTime += m_fDelta;
    const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
    const DicePlayerBets* pkOwn = FindPlayer(usOwn);
    DiceWinList kWins;
    const bool bWins = DiceBetResults(m_kOutcomes, m_iOutcomeIndex, &kWins);
    // Without an own record or a known outcome the method returns with the flag still clear, so
    // the next frame tries again.
    if (m_ucResultMarked == 0 && m_fResultTime > 0.3f)
    {
        if (pkOwn == nullptr || !bWins)
            return;
        uint64_t ulWinnings = 0;
        for (uint32_t c = 0; c < kDiceBetCount; ++c)
            if (pkOwn->auiStakes[c] == 0)
                pkTable->MarkBetResult(c, false, true);
        for (uint8_t i = 0; i < kWins.ucCount; ++i)
        {
            const DiceWinEntry& k = kWins.akEntries[i];
            // The win list's code is used directly as an index and must lie below kDiceBetCount.
            const uint32_t uiStake = pkOwn->auiStakes[static_cast<uint32_t>(k.iCode)];
            if (uiStake != 0)
                ulWinnings += m_kRates.Payout(static_cast<uint32_t>(k.iCode), k.ucMatches, uiStake);
        }
        if (ulWinnings != 0)
        {
            // The fee is in thousandths and rounds down: winnings of 1000 at a fee of 50 lose 50
            // and show 950, while winnings of 19 lose nothing. The result is capped to fit the
            // 32-bit display value.
            const uint64_t ulFee = ulWinnings * m_usHouseFee / 1000;
            const uint64_t ulShown = ulFee >= ulWinnings ? 0 : ulWinnings - ulFee;
            m_uiShownWinnings = ulShown > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ulShown);
            pkTable->SetMyAmount(m_uiShownWinnings);
        }
        m_ucResultMarked = 1;
    }
    if (m_ucResultShown == 0 && m_fResultTime > 3.5f)
    {
        if (m_pkServices != nullptr && m_pkServices->IsWindowVisible(DiceGameServices::kHallOfFame))
            RequestHallOfFame();
        if (pkOwn != nullptr)
        {
            // Every staked bet is first marked as not won, then the loop below marks the winning
            // ones again. Swapping the two loops would wipe out the wins.
            for (uint32_t c = 0; c < kDiceBetCount; ++c)
                if (pkOwn->auiStakes[c] != 0)
                    pkTable->MarkBetResult(c, false, false);
            for (uint8_t i = 0; bWins && i < kWins.ucCount; ++i)
            {
                const uint32_t uiCode = static_cast<uint32_t>(kWins.akEntries[i].iCode);
                if (pkOwn->auiStakes[uiCode] != 0)
                    pkTable->MarkBetResult(uiCode, true, false);
            }
        }
        m_ucResultShown = 1;
        m_fLightTimer = 0.0f;
        return;
    }
    // The lights start on the frame after the marking and then step about every 0.1.
    if (m_ucResultShown != 0)
    {
        m_fLightTimer += m_fDelta;
        if (m_fLightTimer > 0.1f)
        {
            pkTable->UpdateLights(false, false, true);
            m_fLightTimer = 0.0f;
        }
    }
}

std::string DiceGameMgr::BuildBetTooltip(uint32_t uiCode) const
{
    if (uiCode >= kDiceBetCount)
        return std::string();
    // Joins three texts on separate lines, the last one set into the shared rule format.
    auto Rule = [](uint32_t a, uint32_t b, uint32_t c) {
        return std::string(GetText2ByHash(a)) + "\n" + GetText2ByHash(b) + "\n" +
               FormatTableText(GetText2ByHash(kFrameTextRuleFormat), {GetText2ByHash(c)});
    };
    std::string k;
    // The bet codes fall into consecutive groups: 0-1, 2-3, 4-9, 10-15, 16, 17-30, 31-45 and 46
    // upwards. The tests run in rising order, so each needs just its upper bound. Groups 17-30 and
    // 46 upwards have two lines and no rule line.
    if (uiCode <= 1)
        k = Rule(1955976654, 3090622483, 4076346413);
    else if (uiCode <= 3)
        k = Rule(2406384082, 3568444197, 4076346413);
    else if (uiCode <= 9)
        k = Rule(2105045221, 3267105336, 4076348205);
    else if (uiCode <= 15)
        k = Rule(894205563, 2045694400, 573381677);
    else if (uiCode == 16)
        k = Rule(2493892035, 3628537864, 4062977325);
    else if (uiCode <= 30)
        k = std::string(GetText2ByHash(3754999529)) + "\n" + GetText2ByHash(840237707);
    else if (uiCode <= 45)
        k = Rule(777027188, 1928516025, 4076347437);
    else
        k = std::string(GetText2ByHash(2380964551)) + "\n" + GetText2ByHash(792585995);
    k += "\n";
    const uint64_t ulMax = m_kRates.MaxBet(uiCode, m_uiPayoutLimit);
    if (ulMax != 0)
        k += FormatTableText(GetText2ByHash(kFrameTextStakeLimit), {FormatMoney(ulMax)});
    const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
    const uint32_t uiOwn = StakeOf(usOwn, uiCode);
    const uint32_t uiTotal = TotalStakeOn(uiCode);
    if (uiOwn != 0)
    {
        k += '\n';
        k += FormatTableText(GetText2ByHash(kFrameTextOwnStake), {FormatMoney(uiOwn)});
    }
    // The total includes the player's own stake, so the others' share is the difference: 1000 in
    // total with 300 of one's own shows 700. Equal values mean nobody else has staked, and the
    // line is left out.
    if (uiTotal != uiOwn)
    {
        k += '\n';
        k += FormatTableText(GetText2ByHash(kFrameTextOthersStake), {FormatMoney(uiTotal - uiOwn)});
    }
    return k;
}
