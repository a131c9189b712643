// The dice table's manager: the department-43 messages, the player's requests and the table's
// state. The per-frame step and the bet tooltips are in DiceGameMgr_frame.cpp.
#include "client/states/game/dice/DiceGameMgr.h"

#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// These are lookup keys for GetText2ByHash, not texts; changing a digit selects another entry.
constexpr uint32_t kTextJoinNotice = 594415481;
constexpr uint32_t kTextSatDown = 2140193749;
constexpr uint32_t kTextStoodUp = 927277203;
constexpr uint32_t kTextTableEmpty = 2326113465;
constexpr uint32_t kTextAskLeave = 3438546429;
constexpr uint32_t kTextLeaveAfterRoll = 3754999757;
constexpr uint32_t kTextLeft = 1194662697;
constexpr uint32_t kTextLimit = 2106490755;
constexpr uint32_t kTextWinner = 1195778186;
constexpr uint32_t kTextDealerWaiting = 914247794;
// Amount per click for coin choices below kMaxCoin. The choice kMaxCoin itself is also allowed but
// has no entry here: CoinStep gives 0 for it, and the bet code treats it as "as much as possible".
constexpr uint32_t kCoinSteps[DiceGameMgr::kMaxCoin] = {100, 1000, 10000, 100000, 1000000};
// Offset at which the handle list of a join answer starts: the count of other players is the byte
// at offset 49, the last of the fixed part.
constexpr size_t kJoinFixedLength = 50;
// One entry is a 16-bit handle, a 32-bit bet code and a 32-bit amount: 2 + 4 + 4 bytes.
constexpr size_t kStakeEntryLength = 10;

// The static is built on first use and starts out null. It holds the reference that keeps the
// manager alive between CreateDiceGameMgr and ReleaseDiceGameMgr.
NiRefPtr<DiceGameMgr>& Singleton()
{
    static NiRefPtr<DiceGameMgr> s_spMgr;
    return s_spMgr;
}
}  // namespace

bool DiceGameServices::LoadRules(DiceOutcomeTable& rkOutcomes, DiceRateTable& rkRates)
{
    return LoadDiceRulesFromTable(rkOutcomes, rkRates);
}

// The sum is 64 bits wide because a single stake may already be 0xFFFFFFFF; two such stakes would
// wrap a 32-bit total.
uint64_t DicePlayerBets::Total() const
{
    uint64_t ul = 0;
    for (uint32_t ui : auiStakes)
        ul += ui;
    return ul;
}

DiceGameMgr::DiceGameMgr(DiceGameServices* pkServices) : m_pkServices(pkServices) {}

// The view is asked for each time rather than stored, and it may be null with or without services.
// Callers test it, so the round state is still kept up to date when there is no table to draw on.
DiceTableView* DiceGameMgr::Table() const
{
    return m_pkServices != nullptr ? m_pkServices->GetTable() : nullptr;
}

void DiceGameMgr::Reply(int iCommand, const void* pBody, int iLength)
{
    if (m_pkServices != nullptr)
        m_pkServices->Send(iCommand, pBody, iLength);
}

void DiceGameMgr::PrintAndAnnounce(const char* pcText)
{
    if (m_pkServices == nullptr)
        return;
    m_pkServices->PrintSystem(pcText);
    m_pkServices->Announce(pcText);
}

// Joining stays disabled unless the rules load and the rate table is complete; RequestJoin depends
// on this flag. The round state and table status set here are placeholders that an accepted join
// replaces.
void DiceGameMgr::OnStart()
{
    m_iRoundState = 1;
    m_uiTableStatus = 2;
    m_ucJoinEnabled = 0;
    if (m_pkServices != nullptr && m_pkServices->LoadRules(m_kOutcomes, m_kRates))
    {
        m_ucJoinEnabled = m_kRates.IsComplete() ? 1 : 0;
        if (m_ucJoinEnabled != 0)
            m_uiCoin = 0;
    }
}

// Takes the answer to the notice or leave box, event kind 26. Answer 0 confirms. Any other value,
// or no data at all, counts as a refusal and clears both marks, so that either box can be shown
// again.
void DiceGameMgr::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != 26)
        return;
    uint32_t uiAnswer = 1;
    // uiData is the address of a 32-bit answer. memcpy reads it without relying on its alignment
    // or type.
    if (uiData != 0)
        std::memcpy(&uiAnswer, reinterpret_cast<const void*>(uiData), sizeof(uiAnswer));
    if (uiAnswer == 0)
    {
        // A confirmed notice ends here. Without this step, confirming a mere notice could go on to
        // the leave request below.
        if (m_ucNoticeBox != 0)
        {
            m_ucNoticeBox = 0;
            return;
        }
        // Only a leave question asked by this manager sends the leave.
        if (m_ucLeaveBox == 0)
            return;
        Reply(5, nullptr, 0);
        m_ucLeaveBox = 0;
        return;
    }
    m_ucLeaveBox = 0;
    m_ucNoticeBox = 0;
}

// Returns true when the message is dealt with, which includes messages dropped as too short. False
// is for other departments and unknown commands. Handlers read all their fields first and test
// Ok() afterwards, before changing anything.
bool DiceGameMgr::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 43)
        return false;
    // The caller's reader is const and keeps its position; the handlers receive copies of this
    // one.
    ByteReader kReader = rkPayload;
    switch (iCommand)
    {
    case 2:
        OnJoinAnswer(kReader);
        return true;
    case 3:
    {
        const uint16_t usHandle = kReader.U16();
        if (!kReader.Ok())
            return true;
        // emplace leaves an existing entry alone, so a repeated message for a seated player does
        // not wipe the stakes recorded for that player.
        m_kPlayers.emplace(usHandle, DicePlayerBets{});
        if (const char* pcName = m_pkServices != nullptr ? m_pkServices->FindCharName(usHandle) : nullptr)
            PrintAndAnnounce(FormatTableText(GetText2ByHash(kTextSatDown), {pcName}).c_str());
        // The head count is the divisor of the popularity share. It is refreshed here only between
        // rounds, so someone sitting down during betting does not shift the levels already shown.
        if (m_iRoundState == 0)
            m_usPlayerCount = static_cast<uint16_t>(std::min<size_t>(m_kPlayers.size(), 0xFFFF));
        return true;
    }
    case 4:
        OnStakeList(kReader);
        return true;
    case 5:
        RequestLeave();
        return true;
    case 6:
    {
        const uint16_t usCode = kReader.U16();
        if (!kReader.Ok())
            return true;
        if (usCode == kLeaveOk)
            OnLeaveAnswer();
        else if (m_pkServices != nullptr)
            m_pkServices->PrintSystem(GetErrorCodeText(usCode));
        return true;
    }
    case 7:
        OnPlayerLeaves(kReader);
        return true;
    case 8:
    case 9:
        return true;
    case 10:
        if (IsJoined())
            OnLeaveAnswer();
        return true;
    case 11:
    case 15:
    {
        // The echo carries exactly the 16-bit value the server sent; a shorter message is dropped.
        const uint16_t usValue = kReader.U16();
        if (kReader.Ok())
            Reply(iCommand, &usValue, sizeof(usValue));
        return true;
    }
    case 14:
    {
        const uint16_t usCode = kReader.U16();
        // Seek takes an offset from the start of the message; this one skips the two bytes after
        // the code.
        kReader.Seek(4);
        const uint32_t uiValue = kReader.U32();
        const int64_t llMoney = kReader.I64();
        if (kReader.Ok() && usCode == kExpectedMoney && m_pkServices != nullptr)
            m_pkServices->FillExpectedMoney(uiValue, llMoney);
        return true;
    }
    case 18:
        if (m_pkServices != nullptr)
            m_pkServices->CloseWindow(DiceGameServices::kRewardMoney);
        return true;
    case 22:
        Reply(22, nullptr, 0);
        return true;
    case 25:
        OnHallOfFame(kReader, rkPayload);
        return true;
    case 26:
    // The server hands back a bet or a withdrawal to be made again. It goes out as a new request
    // with its own number, and no stake changes until that request is answered.
    case 29:
    {
        const uint32_t uiCode = kReader.U32();
        const uint32_t uiAmount = kReader.U32();
        // Only a known bet is asked for again.
        if (!kReader.Ok() || uiCode >= kDiceBetCount)
            return true;
        if (iCommand == 26)
            SendBet(uiCode, uiAmount);
        else
            SendWithdraw(uiCode, uiAmount);
        return true;
    }
    case 27:
        OnBetAnswer(kReader);
        return true;
    case 28:
        OnOtherStake(kReader, false);
        return true;
    case 30:
        OnWithdrawAnswer(kReader);
        return true;
    case 31:
        OnOtherStake(kReader, true);
        return true;
    case 32:
        Reply(32, nullptr, 0);
        return true;
    case 33:
    // Commands 33 and 34 each have their own success code, and both lead to state 2, where
    // PlaceBet and WithdrawBet refuse. Any other code is shown as an error and leaves the state
    // alone.
    case 34:
    {
        const uint16_t usCode = kReader.U16();
        if (!kReader.Ok())
            return true;
        if (usCode == (iCommand == 33 ? kBettingClosed : kRolling))
        {
            // Sounds are released only on the step out of state 1, so a repeated command 33 does
            // not release them again.
            if (iCommand == 33 && m_iRoundState == 1 && m_pkServices != nullptr)
                m_pkServices->ReleaseInterfaceSounds();
            m_iRoundState = 2;
        }
        else if (m_pkServices != nullptr)
            m_pkServices->PrintSystem(GetErrorCodeText(usCode));
        return true;
    }
    case 38:
        OnResult(kReader);
        return true;
    case 39:
        OnActions(kReader);
        return true;
    case 42:
        OnWinners(kReader);
        return true;
    case 43:
        OnNewRound(kReader);
        return true;
    case 44:
        OnCountdown(kReader);
        return true;
    default:
        return false;
    }
}

// Branches on the answer code: a refusal is announced, a notice opens a box, an unknown code is
// printed as a number, and success rebuilds the whole table state from the message.
void DiceGameMgr::OnJoinAnswer(ByteReader kReader)
{
    // This copy is taken before any read. It supplies the total length and the raw history bytes,
    // whatever position kReader has reached.
    const ByteReader kBody = kReader;
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return;
    if (usCode == kJoinRefused)
    {
        if (m_pkServices != nullptr)
            m_pkServices->Announce(GetErrorCodeText(usCode));
        return;
    }
    if (usCode == kJoinNotice)
    {
        kReader.Seek(47);
        const uint16_t usNumber = kReader.U16();
        // One notice at a time: while the mark is set, a further notice is ignored.
        if (!kReader.Ok() || m_ucNoticeBox != 0 || m_pkServices == nullptr)
            return;
        const std::string kText = FormatTableText(GetText2ByHash(kTextJoinNotice), {std::to_string(usNumber)});
        // The mark is set only if the box really opened, since OnEvent uses it to tell a notice
        // answer from a leave answer.
        if (m_pkServices->ShowNotice(this, kText.c_str()))
            m_ucNoticeBox = 1;
        return;
    }
    if (usCode != kJoinOk)
    {
        if (m_pkServices != nullptr)
            m_pkServices->PrintSystem(std::to_string(usCode).c_str());
        return;
    }
    // A join answer too short for its fixed part is dropped whole.
    if (kBody.Size() < kJoinFixedLength)
        return;
    // Offsets in the fixed part: seven rolls of three bytes from 2, the round state at 23, the two
    // times at 31 and 33, the fee at 37, the limit at 39 and the number of others at 49.
    kReader.Seek(23);
    const int32_t iState = kReader.I32();
    kReader.Seek(31);
    const uint16_t usBetting = kReader.U16();
    const uint16_t usRemaining = kReader.U16();
    kReader.Seek(37);
    const uint16_t usFee = kReader.U16();
    const uint32_t uiLimit = kReader.U32();
    kReader.Seek(49);
    const uint8_t ucOthers = kReader.U8();
    if (!kReader.Ok())
        return;

    // Every fixed field has been read and checked by now, so a broken answer leaves the earlier
    // table state untouched. From here on it is replaced.
    DiceTableView* pkTable = Table();
    m_fFade = 0.0f;
    m_uiTableStatus = 0;
    if (pkTable != nullptr)
        pkTable->SetFade(0.0f, false);
    m_kPlayers.clear();
    m_kPending.clear();
    m_iRoundState = iState;
    // Times arrive in tenths of a second: 300 becomes 30.0.
    m_fBettingTime = usBetting / 10.0f;
    m_fRemainingAtJoin = usRemaining / 10.0f;
    m_ucOthersAtJoin = ucOthers;
    m_usHouseFee = usFee;
    m_uiPayoutLimit = uiLimit;
    if (pkTable != nullptr)
    {
        pkTable->AddHistory(nullptr, true);
        // The rolls are added from the back of the message forwards, bytes 20-22 first and bytes
        // 2-4 last. The roll at offset 2 therefore ends up as the latest, where OnNewRound later
        // adds its own.
        for (int i = 6; i >= 0; --i)
            pkTable->AddHistory(kBody.Data() + 2 + i * 3, false);
    }
    // Only the handles the message holds are read.
    const size_t uiHandles = std::min<size_t>(ucOthers, (kBody.Size() - kJoinFixedLength) / 2);
    kReader.Seek(kJoinFixedLength);
    for (size_t i = 0; i < uiHandles; ++i)
        m_kPlayers.emplace(kReader.U16(), DicePlayerBets{});
    // The own seat is added separately so that own stakes have an entry to go to. If the list
    // already named this handle, emplace changes nothing.
    if (m_pkServices != nullptr)
        m_kPlayers.emplace(m_pkServices->GetOwnHandle(), DicePlayerBets{});
    m_usPlayerCount = static_cast<uint16_t>(std::min<size_t>(uiHandles + 1, 0xFFFF));

    if (m_pkServices != nullptr)
        m_pkServices->OpenWindow(DiceGameServices::kTable);
    if (pkTable != nullptr)
    {
        pkTable->SetMyAmount(0);
        pkTable->PlaceCountdown(0.0f, true);
        if (m_uiPayoutLimit != 0)
            pkTable->SetLimitText(FormatTableText(GetText2ByHash(kTextLimit), {FormatMoney(m_uiPayoutLimit)}));
    }
    // This must run before the elapsed time is worked out, because it sets m_fBettingElapsed to 0.
    ClearRoundFlags();
    // Joining in mid-betting picks up the clock where it stands: 30.0 seconds in total with 12.0
    // remaining gives 18.0 elapsed. The lower bound covers a remaining time longer than the total.
    m_fBettingElapsed = m_iRoundState == 1 ? std::max(0.0f, m_fBettingTime - m_fRemainingAtJoin) : 0.0f;
    const float fWidth = pkTable != nullptr ? pkTable->GetBarWidth() : 0.0f;
    // The marker travels the bar width less 25. With a width of 325, 30 seconds of betting and 18
    // elapsed, it stands at 300 / 30 * 18 = 180. Testing the betting time first avoids a division
    // by zero.
    m_fProgress = m_iRoundState == 1 && m_fBettingTime > 0.0f
                      ? std::min(fWidth - 25.0f, (fWidth - 25.0f) / m_fBettingTime * m_fBettingElapsed)
                      : 0.0f;
    // Without a table, or with a bar narrower than 25, the formula goes negative; the marker then
    // stays at the start.
    if (m_fProgress < 0.0f)
        m_fProgress = 0.0f;
    if (pkTable != nullptr)
        pkTable->PlaceCountdown(m_fProgress, false);
    if (m_pkServices != nullptr)
    {
        m_pkServices->PlayUiSound(32);
        m_pkServices->SetMapMusic(false);
    }
    m_ucLeavePending = 0;
    // Joining in state 2 or 3 means the current roll is under way. The wait flag stays set until
    // OnNewRound clears it.
    m_ucWait = m_iRoundState == 2 || m_iRoundState == 3 ? 1 : 0;
    if (pkTable != nullptr)
        pkTable->UpdateLights(true, false, false);
    SelectCoin(0);
    if (pkTable != nullptr)
        pkTable->EnableCoinButtons(m_uiPayoutLimit);
    m_ucJoined = 1;
}

// Resets the clocks, sound marks and result marks of one round. Stakes, players, the round state
// and the length of the betting time are left alone; callers set those themselves.
void DiceGameMgr::ClearRoundFlags()
{
    m_ucClockStarted = 0;
    m_ucStartSound = 0;
    m_ucClockSound = 0;
    m_ucAlarm = 0;
    m_ucLogoShown = 0;
    m_fBettingElapsed = 0.0f;
    m_fClockTime = 0.0f;
    m_fResultTime = 0.0f;
    m_fLightTimer = 0.0f;
    m_ucResultMarked = 0;
    m_ucResultShown = 0;
    m_uiShownWinnings = 0;
}

// Adds to a stake and does not replace it. An unknown handle or bet code is ignored, so callers
// need not test either, and 0xFFFFFFF0 plus 0x20 stops at 0xFFFFFFFF.
void DiceGameMgr::ApplyStake(uint16_t usHandle, uint32_t uiCode, uint32_t uiAmount)
{
    auto it = m_kPlayers.find(usHandle);
    if (it == m_kPlayers.end() || uiCode >= kDiceBetCount)
        return;
    uint32_t& ruiStake = it->second.auiStakes[uiCode];
    // A stake never wraps: the server's sum stays within 32 bits.
    ruiStake = uiAmount > 0xFFFFFFFFu - ruiStake ? 0xFFFFFFFFu : ruiStake + uiAmount;
}

void DiceGameMgr::OnStakeList(ByteReader kReader)
{
    const uint8_t ucFlags = kReader.U8();
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok())
        return;
    // Bit 0 marks the first message of a list and bit 1 the last. Flags 3 is a complete list and
    // leaves m_iBatch at 0; flags 1 opens a list and sets it to 1; flags 2 closes that list.
    const bool bFirst = (ucFlags & 1) != 0, bLast = (ucFlags & 2) != 0;
    if (bFirst && m_iBatch == 0)
        m_iBatch = bLast ? 0 : 1;
    else if (bLast && m_iBatch != 0)
        m_iBatch = 0;
    else
        return;
    // The stated count is limited by the bytes present: a count of 5 with 34 bytes left reads 3
    // entries.
    const size_t uiCount = std::min<size_t>(usCount, kReader.Remaining() / kStakeEntryLength);
    for (size_t i = 0; i < uiCount; ++i)
    {
        const uint16_t usHandle = kReader.U16();
        const uint32_t uiCode = kReader.U32();
        const uint32_t uiAmount = kReader.U32();
        // The skip comes after all three reads, so a bad entry does not throw the following ones
        // out of step.
        if (!HasPlayer(usHandle) || uiCode >= kDiceBetCount)
            continue;
        if (uiAmount != 0)
            ApplyStake(usHandle, uiCode, uiAmount);
        UpdateBetPopularity(uiCode, false);
    }
}

// A flag other than 0 means the player goes at the end of the round: the entry is only marked, and
// OnNewRound removes it. With 0 the player is removed at once.
void DiceGameMgr::OnPlayerLeaves(ByteReader kReader)
{
    const uint8_t ucLeaving = kReader.U8();
    const uint16_t usHandle = kReader.U16();
    if (!kReader.Ok())
        return;
    auto it = m_kPlayers.find(usHandle);
    if (it == m_kPlayers.end())
        return;
    if (ucLeaving != 0)
    {
        it->second.ucLeaving = 1;
        return;
    }
    // The stakes are copied because erasing the entry destroys them, and the loop below still
    // needs to know which bets the player was on.
    const DicePlayerBets kBets = it->second;
    m_kPlayers.erase(it);
    // The levels are refreshed after the removal, so the departed player no longer counts among
    // the bettors.
    if (m_iRoundState == 1)
        for (uint32_t c = 0; c < kDiceBetCount; ++c)
            if (kBets.auiStakes[c] != 0)
                UpdateBetPopularity(c, false);
    // While anyone left still has a stake, the round goes on and neither the state nor the head
    // count changes.
    for (const auto& [usOther, kOther] : m_kPlayers)
        if (kOther.Any())
            return;
    if (const char* pcName = m_pkServices != nullptr ? m_pkServices->FindCharName(usHandle) : nullptr)
        m_pkServices->Announce(FormatTableText(GetText2ByHash(kTextStoodUp), {pcName}).c_str());
    m_iRoundState = 0;
    m_usPlayerCount = static_cast<uint16_t>(std::min<size_t>(m_kPlayers.size(), 0xFFFF));
}

// Finds the request an answer belongs to by its number. The entry is removed at once, so a
// repeated answer has no second effect. False means a short message or an unknown number; rusCode
// may have been written even then.
bool DiceGameMgr::TakePendingAnswer(ByteReader& rkReader, uint16_t& rusCode, Pending& rkRequest)
{
    rusCode = rkReader.U16();
    const uint16_t usNumber = rkReader.U16();
    if (!rkReader.Ok())
        return false;
    auto it = m_kPending.find(usNumber);
    if (it == m_kPending.end())
        return false;
    rkRequest = it->second;
    m_kPending.erase(it);
    return true;
}

// Own stakes grow here, on the server's consent, not when the bet is sent. The answer holds only a
// code and a number, so the bet and the amount come from the stored request. Codes other than
// success and refusal change nothing.
void DiceGameMgr::OnBetAnswer(ByteReader kReader)
{
    uint16_t usCode = 0;
    Pending kRequest;
    if (!TakePendingAnswer(kReader, usCode, kRequest))
        return;
    if (usCode == kBetOk)
    {
        const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
        if (kRequest.uiAmount != 0)
            ApplyStake(usOwn, kRequest.uiCode, kRequest.uiAmount);
        DiceTableView* pkTable = Table();
        if (pkTable != nullptr && StakeOf(usOwn, kRequest.uiCode) != 0)
            pkTable->SetBetStaked(kRequest.uiCode, true);
        // An accepted bet puts the table into the betting state, also when it was idle in state 0.
        m_iRoundState = 1;
        if (pkTable != nullptr)
            pkTable->ThrowChip(kRequest.uiCode, m_uiCoin);
        UpdateBetPopularity(kRequest.uiCode, true);
        if (m_pkServices != nullptr)
            m_pkServices->PlayUiSound(35);
        // The own sum is taken after ApplyStake, so it includes the bet just accepted.
        if (pkTable != nullptr)
            pkTable->SetMyAmount(OwnStakeSum());
    }
    else if (usCode == kBetRefused)
        PrintAndAnnounce(GetErrorCodeText(usCode));
}

void DiceGameMgr::OnOtherStake(ByteReader kReader, bool bWithdraw)
{
    const uint16_t usHandle = kReader.U16();
    const uint32_t uiCode = kReader.U32();
    const uint32_t uiAmount = kReader.U32();
    if (!kReader.Ok() || uiCode >= kDiceBetCount)
        return;
    // Own changes come in through OnBetAnswer and OnWithdrawAnswer; taking them here as well would
    // count them twice.
    if (m_pkServices != nullptr && usHandle == m_pkServices->GetOwnHandle())
        return;
    auto it = m_kPlayers.find(usHandle);
    if (it == m_kPlayers.end())
        return;
    uint32_t& ruiStake = it->second.auiStakes[uiCode];
    if (bWithdraw)
    {
        // A withdrawal larger than the recorded stake leaves 0; a plain unsigned subtraction would
        // wrap to a huge stake.
        ruiStake = uiAmount > ruiStake ? 0 : ruiStake - uiAmount;
        RoundResetCheck(uiCode);
        return;
    }
    if (uiAmount != 0)
        ApplyStake(usHandle, uiCode, uiAmount);
    m_iRoundState = 1;
    UpdateBetPopularity(uiCode, false);
}

// Counterpart of OnBetAnswer: the own stake shrinks only once the server agrees. A refusal is
// announced, and any other code goes to the system messages.
void DiceGameMgr::OnWithdrawAnswer(ByteReader kReader)
{
    uint16_t usCode = 0;
    Pending kRequest;
    if (!TakePendingAnswer(kReader, usCode, kRequest))
        return;
    if (usCode == kWithdrawOk)
    {
        const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
        auto itOwn = m_kPlayers.find(usOwn);
        if (itOwn != m_kPlayers.end() && kRequest.uiCode < kDiceBetCount)
        {
            uint32_t& ruiStake = itOwn->second.auiStakes[kRequest.uiCode];
            ruiStake = kRequest.uiAmount > ruiStake ? 0 : ruiStake - kRequest.uiAmount;
            // The mark on the bet goes out only when nothing is left on it; a partial withdrawal
            // keeps it lit.
            if (ruiStake == 0 && Table() != nullptr)
                Table()->SetBetStaked(kRequest.uiCode, false);
        }
        if (Table() != nullptr)
            Table()->SetMyAmount(OwnStakeSum());
        RoundResetCheck(kRequest.uiCode);
    }
    else if (usCode == kWithdrawRefused)
    {
        if (m_pkServices != nullptr)
            m_pkServices->Announce(GetErrorCodeText(usCode));
    }
    else if (m_pkServices != nullptr)
        m_pkServices->PrintSystem(GetErrorCodeText(usCode));
}

// Called after each withdrawal that took effect. If anyone still has a stake, only the popularity
// of this bet is redrawn. Once the last stake is gone, the table falls back to state 0 and the
// head count is brought up to date.
void DiceGameMgr::RoundResetCheck(uint32_t uiCode)
{
    for (const auto& [usHandle, kBets] : m_kPlayers)
        if (kBets.Any())
        {
            UpdateBetPopularity(uiCode, false);
            return;
        }
    PrintAndAnnounce(GetText2ByHash(kTextTableEmpty));
    m_iRoundState = 0;
    m_usPlayerCount = static_cast<uint16_t>(std::min<size_t>(m_kPlayers.size(), 0xFFFF));
    if (Table() != nullptr)
        Table()->UpdateLights(true, false, false);
    UpdateBetPopularity(uiCode, false);
}

void DiceGameMgr::OnResult(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    // Braced initialisers are evaluated from left to right, so the three faces are read in message
    // order.
    uint8_t aucFaces[3] = {kReader.U8(), kReader.U8(), kReader.U8()};
    if (!kReader.Ok() || usCode != kResult)
        return;
    // A face outside 1-6 is no roll: the result is refused, nothing is shown or marked.
    int32_t iIndex = m_iOutcomeIndex;
    // The index is worked out in a local, so a refused roll cannot disturb m_iOutcomeIndex. The
    // members change only after this test.
    if (!DiceOutcomeIndex(aucFaces, &iIndex))
        return;
    m_iRoundState = 3;
    m_iOutcomeIndex = iIndex;
    std::copy(std::begin(aucFaces), std::end(aucFaces), m_aucResult);
    if (Table() != nullptr)
        Table()->ShowResult(aucFaces);
    char acLine[32];
    std::snprintf(acLine, sizeof(acLine), "%d %d %d\n", aucFaces[0] * 100, aucFaces[1] * 100, aucFaces[2] * 100);
    os::OutputDebugStringA(acLine);
}

// Closes the finished round: the roll goes into the history, stakes are cleared, players marked as
// leaving are removed, and the flags are reset for the next betting.
void DiceGameMgr::OnNewRound(ByteReader kReader)
{
    const uint32_t uiStatus = kReader.U32();
    uint8_t aucRoll[3] = {kReader.U8(), kReader.U8(), kReader.U8()};
    if (!kReader.Ok())
        return;
    m_uiTableStatus = uiStatus;
    DiceTableView* pkTable = Table();
    if (pkTable != nullptr)
        pkTable->AddHistory(aucRoll, false);
    // Stakes are cleared before the leaving players are handled. RequestLeave asks a question of a
    // player with stakes in state 1; with no stakes and state 0 it sends the leave directly.
    for (auto& [usHandle, kBets] : m_kPlayers)
        kBets.auiStakes.fill(0);
    if (pkTable != nullptr)
        pkTable->ResetTable();
    m_iRoundState = 0;
    const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
    // The iterator is advanced by hand because erase invalidates it and returns the next one.
    for (auto it = m_kPlayers.begin(); it != m_kPlayers.end();)
    {
        if (it->second.ucLeaving == 0)
        {
            ++it;
            continue;
        }
        if (it->first == usOwn)
        {
            // The own seat goes with the leave request; the rest waits for its answer.
            it->second.ucLeaving = 0;
            RequestLeave();
            return;
        }
        it = m_kPlayers.erase(it);
    }
    if (m_pkServices != nullptr)
    {
        m_pkServices->DealerSay(GetText2ByHash(kTextDealerWaiting));
        m_ucDealerOpen = 1;
    }
    // The count is taken after the removals, so the next round's popularity shares rest on the
    // players still seated.
    m_usPlayerCount = static_cast<uint16_t>(std::min<size_t>(m_kPlayers.size(), 0xFFFF));
    // Requests from the old round are forgotten. A late answer then finds no entry in
    // TakePendingAnswer and cannot put a stake on the new round.
    m_kPending.clear();
    ClearRoundFlags();
    m_ucWait = 0;
}

// A kind other than 0 only sets how long betting lasts. Kind 0 restarts the clock and the bar from
// the beginning and keeps the length set before.
void DiceGameMgr::OnCountdown(ByteReader kReader)
{
    const uint8_t ucKind = kReader.U8();
    const uint16_t usTime = kReader.U16();
    if (!kReader.Ok())
        return;
    if (ucKind != 0)
    {
        m_fBettingTime = usTime / 10.0f;
        return;
    }
    m_ucClockSound = 0;
    m_ucAlarm = 0;
    m_fProgress = 0.0f;
    m_fBettingElapsed = 0.0f;
    if (Table() != nullptr)
        Table()->PlaceCountdown(0.0f, true);
    if (m_pkServices != nullptr)
        m_pkServices->ReleaseInterfaceSounds();
}

void DiceGameMgr::OnHallOfFame(ByteReader kReader, const ByteReader& rkBody)
{
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok() || usCode != kHallOfFame || m_pkServices == nullptr || Table() == nullptr)
        return;
    if (!m_pkServices->IsWindowVisible(DiceGameServices::kHallOfFame))
        m_pkServices->OpenWindow(DiceGameServices::kHallOfFame);
    // The whole message is passed on, not kReader, which has already moved past the code.
    m_pkServices->FillHallOfFame(rkBody);
}

void DiceGameMgr::OnActions(ByteReader kReader)
{
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok() || m_pkServices == nullptr)
        return;
    for (uint8_t i = 0; i < ucCount; ++i)
    {
        const uint16_t usHandle = kReader.U16();
        const uint32_t uiKey = kReader.U32();
        // The list is abandoned at the first entry that is cut short or whose action cannot be
        // played; actions already started are left running.
        if (!kReader.Ok() || !m_pkServices->PlayCharAction(usHandle, uiKey))
            return;
    }
}

void DiceGameMgr::OnWinners(ByteReader kReader)
{
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok() || m_pkServices == nullptr)
        return;
    for (uint8_t i = 0; i < ucCount; ++i)
    {
        const uint16_t usHandle = kReader.U16();
        const uint32_t uiAmount = kReader.U32();
        if (!kReader.Ok())
            return;
        const char* pcName = m_pkServices->FindCharName(usHandle);
        // An entry without a known name or with amount 0 is passed over, and the loop goes on with
        // the next winner.
        if (pcName != nullptr && uiAmount != 0)
            m_pkServices->Announce(FormatTableText(GetText2ByHash(kTextWinner), {pcName, FormatMoney(uiAmount)}).c_str());
    }
}

// ---- Requests --------------------------------------------------------------------------------------

bool DiceGameMgr::RequestJoin()
{
    if (m_ucJoinEnabled == 0)
    {
        if (m_pkServices != nullptr)
            m_pkServices->PrintSystem("Initialize Failed. Join not enable");
        return false;
    }
    // When already seated nothing is sent, yet the result is still true: false is reserved for a
    // table that cannot be joined.
    if (m_ucJoined == 0)
        Reply(1, nullptr, 0);
    return true;
}

// Leaves in one of three ways. With a stake in state 1 the player is asked first, and OnEvent
// sends the request. In state 2 or 3 the own seat is marked, and OnNewRound comes back here.
// Otherwise the request goes out now. The result is the round state.
int32_t DiceGameMgr::RequestLeave()
{
    const uint16_t usOwn = m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0;
    auto it = m_kPlayers.find(usOwn);
    const bool bStaked = it != m_kPlayers.end() && it->second.Any();
    // A pending leave for the house skips the question, and a question already open is not asked
    // twice.
    if (bStaked && m_iRoundState == 1 && m_ucLeavePending == 0 && m_ucLeaveBox == 0)
    {
        if (m_pkServices != nullptr && m_pkServices->AskLeave(this, GetText2ByHash(kTextAskLeave)))
            m_ucLeaveBox = 1;
        return m_iRoundState;
    }
    if (m_iRoundState == 2 || m_iRoundState == 3)
    {
        if (it != m_kPlayers.end())
            it->second.ucLeaving = 1;
        PrintAndAnnounce(GetText2ByHash(kTextLeaveAfterRoll));
        return m_iRoundState;
    }
    // While the question is open its answer decides, so no request is sent behind it.
    if (m_ucLeaveBox == 0)
        Reply(5, nullptr, 0);
    return m_iRoundState;
}

void DiceGameMgr::LeaveForHouse()
{
    // The mark is set before RequestLeave, which reads it to skip the question. OnLeaveAnswer
    // reads it later to leave the house once the table has been left.
    m_ucLeavePending = 1;
    if (IsJoined())
        RequestLeave();
}

// Takes the player off the table, whether the server accepted a request or sent command 10
// unasked. The windows opened for the game are closed, its sounds released and the map music,
// turned off on joining, is switched back on.
void DiceGameMgr::OnLeaveAnswer()
{
    m_ucJoined = 0;
    if (DiceTableView* pkTable = Table())
    {
        pkTable->ResetTable();
        pkTable->HideBettingLogo();
    }
    m_kPlayers.clear();
    m_kPending.clear();
    if (m_pkServices != nullptr)
    {
        for (DiceGameServices::Window e : {DiceGameServices::kTable, DiceGameServices::kMinimized, DiceGameServices::kHelp,
                                            DiceGameServices::kHallOfFame, DiceGameServices::kRateSheet,
                                            DiceGameServices::kDealer})
            m_pkServices->CloseWindow(e);
        m_pkServices->ReleaseInterfaceSounds();
        m_pkServices->ReleaseFirstBankSounds();
        m_pkServices->SetMapMusic(true);
    }
    m_ucDealerOpen = 0;
    PrintAndAnnounce(GetText2ByHash(kTextLeft));
    if (m_ucLeavePending != 0)
    {
        // The mark is cleared before the call, so a further leave answer would not leave the house
        // a second time.
        m_ucLeavePending = 0;
        if (m_pkServices != nullptr)
            m_pkServices->LeaveMiniHouse();
    }
}

// The counter wraps from 65535 to 0, so a number may come round again while its old request is
// still open; such numbers are skipped.
uint16_t DiceGameMgr::NextRequestNumber()
{
    uint16_t usNumber = m_usNextRequest++;
    // At most 65536 numbers are in use, so a free one is always found.
    while (m_kPending.count(usNumber) != 0)
        usNumber = m_usNextRequest++;
    return usNumber;
}

// Body layout: the bet code in bytes 0-3, the amount in 4-7 and the request number in 8-9, in the
// machine's own byte order. Both bets and withdrawals use it; only the command differs.
void DiceGameMgr::SendStakeRequest(int iCommand, uint32_t uiCode, uint32_t uiAmount)
{
    if (uiCode >= kDiceBetCount)
        return;
    const uint16_t usNumber = NextRequestNumber();
    // The request is stored before it is sent, so that its answer finds an entry however soon it
    // comes.
    m_kPending[usNumber] = Pending{uiCode, uiAmount};
    uint8_t aucBody[10];
    std::memcpy(aucBody, &uiCode, 4);
    std::memcpy(aucBody + 4, &uiAmount, 4);
    std::memcpy(aucBody + 8, &usNumber, 2);
    Reply(iCommand, aucBody, sizeof(aucBody));
}

void DiceGameMgr::SendBet(uint32_t uiCode, uint32_t uiAmount)
{
    SendStakeRequest(26, uiCode, uiAmount);
}

void DiceGameMgr::SendWithdraw(uint32_t uiCode, uint32_t uiAmount)
{
    SendStakeRequest(29, uiCode, uiAmount);
}

uint32_t DiceGameMgr::CoinStep() const
{
    return m_uiCoin < kMaxCoin ? kCoinSteps[m_uiCoin] : 0;
}

// The total is held at 0xFFFFFFFF when it exceeds 32 bits; a plain cast would show a small, wrong
// sum.
uint32_t DiceGameMgr::OwnStakeSum() const
{
    const DicePlayerBets* pkOwn = FindPlayer(m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0);
    const uint64_t ul = pkOwn != nullptr ? pkOwn->Total() : 0;
    return ul > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ul);
}

// Works out how much the next click may add. Example: limit 50000, 45000 staked on this bet and
// nowhere else, 48000 in hand, coin 10000. The coin would pass the limit, so the step drops to the
// room of 5000; free money is 3000, so the result is 3000.
uint32_t DiceGameMgr::RoomOnBet(uint32_t uiCode) const
{
    const DicePlayerBets* pkOwn = FindPlayer(m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0);
    if (pkOwn == nullptr || uiCode >= kDiceBetCount)
        return 0;
    const uint64_t ulMax = m_kRates.MaxBet(uiCode, m_uiPayoutLimit);
    const uint64_t ulCur = pkOwn->auiStakes[uiCode];
    const uint64_t ulRoom = ulCur >= ulMax ? 0 : ulMax - ulCur;
    // The money in hand less everything already staked, never below 0.
    const int64_t llMoney = m_pkServices != nullptr ? m_pkServices->GetOwnMoney() : 0;
    const uint64_t ulStaked = pkOwn->Total();
    // The comparison comes before the subtraction because the values are unsigned: a negative
    // purse or one smaller than the stakes must give 0, not a huge number.
    const uint64_t ulFree = llMoney <= 0 || static_cast<uint64_t>(llMoney) <= ulStaked
                                ? 0
                                : static_cast<uint64_t>(llMoney) - ulStaked;
    // The largest coin asks for the whole room on the bet at once; the stake then stays within the
    // money in hand (PlaceBet), the server judging the rest.
    if (m_uiCoin >= kMaxCoin)
        return ulRoom > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ulRoom);
    uint64_t ulStep = CoinStep();
    // Holding control asks for the full limit; the next test cuts that down to the room left if
    // something is already staked.
    if (m_pkServices != nullptr && m_pkServices->IsControlHeld())
        ulStep = ulMax;
    if (ulCur + ulStep > ulMax)
        ulStep = ulRoom;
    const uint64_t ulAmount = std::min(ulStep, ulFree);
    return ulAmount > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ulAmount);
}

void DiceGameMgr::PlaceBet(uint32_t uiCode)
{
    // Bets are taken in state 0, where an accepted one starts the betting, and in state 1.
    // RoomOnBet returns 0 for an unknown bet or an unseated player, so nothing is sent for those.
    if (m_iRoundState != 0 && m_iRoundState != 1)
        return;
    uint32_t uiAmount = RoomOnBet(uiCode);
    // Never more than the money in hand.
    const int64_t llMoney = GetOwnMoney();
    // This limit matters for the kMaxCoin choice, whose amount in RoomOnBet does not look at the
    // money. The comparison is signed, so a negative purse gives 0.
    if (llMoney < static_cast<int64_t>(uiAmount))
        uiAmount = llMoney <= 0 ? 0u : static_cast<uint32_t>(llMoney);
    if (uiAmount != 0)
        SendBet(uiCode, uiAmount);
}

void DiceGameMgr::WithdrawBet(uint32_t uiCode)
{
    if ((m_iRoundState != 0 && m_iRoundState != 1) || uiCode >= kDiceBetCount)
        return;
    const DicePlayerBets* pkOwn = FindPlayer(m_pkServices != nullptr ? m_pkServices->GetOwnHandle() : 0);
    if (pkOwn == nullptr)
        return;
    const uint32_t uiCur = pkOwn->auiStakes[uiCode];
    uint32_t uiStep = CoinStep();
    // The kMaxCoin choice and the control key both take back the entire stake. CoinStep is 0 for
    // that choice and would otherwise withdraw nothing.
    if (m_uiCoin >= kMaxCoin || (m_pkServices != nullptr && m_pkServices->IsControlHeld()))
        uiStep = uiCur;
    // With coin 1000, a stake of 2500 gives back 1000 and a stake of 300 gives back 300. The
    // recorded stake stays as it is until OnWithdrawAnswer.
    const uint32_t uiAmount = std::min(uiCur, uiStep);
    if (uiAmount != 0)
        SendWithdraw(uiCode, uiAmount);
}

void DiceGameMgr::RequestHallOfFame()
{
    Reply(22, nullptr, 0);
}

void DiceGameMgr::SendReportRequest(uint16_t usValue)
{
    Reply(11, &usValue, sizeof(usValue));
}

void DiceGameMgr::SendReportAnswer(uint16_t usValue)
{
    Reply(15, &usValue, sizeof(usValue));
}

// The visibility of the table window alone decides the direction, so with both windows closed the
// table is opened.
void DiceGameMgr::ToggleMinimized()
{
    if (m_pkServices == nullptr)
        return;
    if (m_pkServices->IsWindowVisible(DiceGameServices::kTable))
    {
        m_pkServices->CloseWindow(DiceGameServices::kTable);
        m_pkServices->OpenWindow(DiceGameServices::kMinimized);
    }
    else
    {
        m_pkServices->CloseWindow(DiceGameServices::kMinimized);
        m_pkServices->OpenWindow(DiceGameServices::kTable);
    }
}

void DiceGameMgr::OpenHelp()
{
    if (m_pkServices != nullptr)
        m_pkServices->OpenWindow(DiceGameServices::kHelp);
}

void DiceGameMgr::OpenRateSheet()
{
    if (m_pkServices != nullptr)
        m_pkServices->OpenWindow(DiceGameServices::kRateSheet);
}

void DiceGameMgr::SelectCoin(uint32_t uiIndex)
{
    // kMaxCoin itself is accepted although it has no step amount; a larger index leaves the
    // present choice standing.
    if (uiIndex > kMaxCoin)
        return;
    m_uiCoin = uiIndex;
    if (DiceTableView* pkTable = Table())
        pkTable->ShowCoinChosen(uiIndex);
}

// ---- Queries ---------------------------------------------------------------------------------------

int64_t DiceGameMgr::GetOwnMoney() const
{
    return m_pkServices != nullptr ? m_pkServices->GetOwnMoney() : 0;
}

// The pointer leads into m_kPlayers and must not be kept across a removal or a clear. Null means
// the handle is not at the table.
const DicePlayerBets* DiceGameMgr::FindPlayer(uint16_t usHandle) const
{
    auto it = m_kPlayers.find(usHandle);
    return it != m_kPlayers.end() ? &it->second : nullptr;
}

uint32_t DiceGameMgr::StakeOf(uint16_t usHandle, uint32_t uiCode) const
{
    const DicePlayerBets* pk = FindPlayer(usHandle);
    return pk != nullptr && uiCode < kDiceBetCount ? pk->auiStakes[uiCode] : 0;
}

uint32_t DiceGameMgr::TotalStakeOn(uint32_t uiCode) const
{
    if (uiCode >= kDiceBetCount)
        return 0;
    // Many players' stakes can pass 32 bits together, so the sum is wide and is cut off at the
    // end.
    uint64_t ul = 0;
    for (const auto& [usHandle, kBets] : m_kPlayers)
        ul += kBets.auiStakes[uiCode];
    return ul > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ul);
}

// Rates a bet by the share of players on it, not by the money. The result is -1 for no bettors or
// an unknown bet, otherwise 0 to 4 in steps of a fifth: 3 bettors of 10 players is 0.3, level 1.
int32_t DiceGameMgr::PopularityLevel(uint32_t uiCode) const
{
    if (uiCode >= kDiceBetCount)
        return -1;
    size_t n = 0;
    for (const auto& [usHandle, kBets] : m_kPlayers)
        n += kBets.auiStakes[uiCode] != 0 ? 1 : 0;
    if (n == 0)
        return -1;
    // A head count of 0 would divide by zero; a bet with bettors then counts as fully popular,
    // level 4.
    const float fShare = m_usPlayerCount != 0 ? static_cast<float>(n) / m_usPlayerCount : 1.0f;
    if (fShare < 0.2f)
        return 0;
    if (fShare < 0.4f)
        return 1;
    if (fShare < 0.6f)
        return 2;
    if (fShare < 0.8f)
        return 3;
    return 4;
}

void DiceGameMgr::UpdateBetPopularity(uint32_t uiCode, bool bSound)
{
    DiceTableView* pkTable = Table();
    if (pkTable == nullptr || uiCode >= kDiceBetCount)
        return;
    const int32_t iLevel = PopularityLevel(uiCode);
    // Level -1 means hidden. The view then gets 0 in place of the negative level.
    pkTable->ShowBetPopularity(uiCode, iLevel >= 0, iLevel < 0 ? 0 : iLevel, bSound);
}

// Splits the amount into four groups, each followed by its own unit text, and leaves out groups
// that are 0. For 1234567890 the groups are 12, 34, 567 and 890. An amount of 0 gives an empty
// string.
std::string DiceGameMgr::FormatMoney(uint64_t ulAmount) const
{
    if (ulAmount == 0)
        return std::string();
    const uint64_t aul[4] = {ulAmount / 100000000, ulAmount / 1000000 % 100, ulAmount / 1000 % 1000, ulAmount % 1000};
    const uint32_t auiKeys[4] = {1197446809, 1201903011, 2562037231, 2293209589};
    std::string k;
    for (int i = 0; i < 4; ++i)
        if (aul[i] != 0)
            k += std::to_string(aul[i]) + GetTextByHash(auiKeys[i]);
    return k;
}

// ---- The run's manager -----------------------------------------------------------------------------

DiceGameMgr* GetDiceGameMgr()
{
    return Singleton().get();
}

// Creates the manager on the first call and returns the same one afterwards. The services of a
// later call are ignored while a manager exists, but the owner is replaced each time.
DiceGameMgr* CreateDiceGameMgr(DiceGameServices* pkServices, PgEventSink* pkOwner)
{
    NiRefPtr<DiceGameMgr>& rsp = Singleton();
    if (!rsp)
        rsp = new DiceGameMgr(pkServices);
    rsp->SetOwner(pkOwner);
    return rsp.get();
}

void ReleaseDiceGameMgr()
{
    NiRefPtr<DiceGameMgr>& rsp = Singleton();
    if (!rsp)
        return;
    // The owner is detached and the subtree marked finished while the reference still holds the
    // object; dropping the reference first could destroy it. Afterwards the pointer is null, so
    // the next CreateDiceGameMgr builds a new manager.
    rsp->SetOwner(nullptr);
    rsp->MarkSubtreeFinished();
    rsp = nullptr;
}
