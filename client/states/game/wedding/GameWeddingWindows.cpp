// The wedding windows' place in the in-game state.
#include "client/states/game/wedding/GameWeddingWindows.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace
{
// Looks the game state up afresh on each call instead of keeping a pointer. The cast gives null
// when no such frame work is found or it has another type, so callers test the result before use.
GameFrameWork* CurrentGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

// Slot order is fixed: 0 propose input, 1 propose output, 2 propose result, 3 entry. MakeWindows
// fills the slots in that order and RunWindowOp casts by the same indexes, so the two must change
// together.
struct WeddingWindowSet
{
    PgWin* apkWins[4] = {};
};

WeddingWindowSet& Windows()
{
    static WeddingWindowSet s_kSet;
    return s_kSet;
}

WeddingData& Data()
{
    static WeddingData s_kData;
    return s_kData;
}

// The info window belongs to the game state's own windows, not to the four slots here. Null when
// there is no game state or the window is not a WeddingInfoWin.
WeddingInfoWin* InfoWin()
{
    GameFrameWork* pkState = CurrentGame();
    return pkState != nullptr ? dynamic_cast<WeddingInfoWin*>(pkState->GetWindows().m_pkWeddingInfoWin) : nullptr;
}

// The record from the listener's proposal values (date; the partner's name in the four words that
// follow; the partner's value).
void TakeListenerRecord()
{
    WeddingData& rk = Data();
    const WeddingListener* pkListener = PeekWeddingListener();
    // Without a listener the record keeps its earlier values.
    if (pkListener == nullptr)
        return;
    const auto& raiValues = pkListener->GetProposalValues();
    rk.ucState = pkListener->GetProposalKind();
    rk.uiDate = static_cast<uint32_t>(raiValues[0]);
    // Copies raw bytes out of the integer words, so value 0 is the date, values 1 to 4 hold the
    // name and value 5 is the partner's value.
    std::memcpy(rk.acPartner, &raiValues[1], sizeof(rk.acPartner));
    rk.iPartnerValue = raiValues[5];
}

// Passes the windows' needs on to the current game state and the character manager. Calls that
// need the state do nothing while there is none.
class GameWeddingOwner final : public WeddingWindowOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->SendRequest(kRequest);
    }
    // Succeeds only for a target the character manager knows and that is not the player's own
    // character. On false rusHandle is left untouched.
    bool GetSelectedTarget(uint16_t& rusHandle) const override
    {
        const MainChar* pkMain = g_PKMAINCHAR;
        if (pkMain == nullptr)
            return false;
        const Char* pkTarget = CharMgr::Get().FindByHandle(pkMain->GetTargetHandle());
        if (pkTarget == nullptr || pkTarget == pkMain)
            return false;
        rusHandle = pkTarget->GetHandle();
        return true;
    }
    const char* FindCharName(uint16_t usHandle) const override
    {
        const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        return pkChar != nullptr ? pkChar->GetName() : nullptr;
    }
    void PrintSystemMessage(const char* pcText) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->PrintSystemMessage(pcText);
    }
    const WeddingData& GetWeddingData() const override { return Data(); }
    void PostCommunityTabEvent(uint32_t uiTab) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->Social().PostCommunityTabEvent(uiTab);
    }
    void CloseSocialTabWin() override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->Social().CloseSocialTabWin();
    }
    void HideTextTooltipOf(PgWin* pkOwner) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->Social().HideTextTooltipOf(pkOwner);
    }
    const char* FindMapName(uint16_t usMapId) const override
    {
        const MapInfoTable* pkTable = MapInfoTable::GetInstance();
        if (pkTable == nullptr)
            return nullptr;
        ByteReader kRow = pkTable->GetReaderById(usMapId);
        // The name text follows the id and the 12-byte map name, bounded by the row.
        if (kRow.Data() == nullptr || kRow.Size() <= 14)
            return nullptr;
        const char* pc = reinterpret_cast<const char*>(kRow.Data() + 14);
        // strnlen stops at the end of the row when the text has no terminator; a 40-byte row gives
        // at most 26 characters. The returned pointer refers to this member, so the next call
        // overwrites it.
        m_kMapName.assign(pc, strnlen(pc, kRow.Size() - 14));
        return m_kMapName.c_str();
    }

private:
    mutable std::string m_kMapName;
};

GameWeddingOwner& Owner()
{
    static GameWeddingOwner s_kOwner;
    return s_kOwner;
}

void MakeWindows()
{
    const char* apcClasses[4] = {"WeddingProposeInputWin", "WeddingProposeOutputWin", "WeddingProposeResultWin",
                                 "WeddingEntryWin"};
    // Only empty slots are filled, so running the step again does not replace or leak windows that
    // already exist.
    for (uint32_t i = 0; i < 4; ++i)
        if (Windows().apkWins[i] == nullptr)
            Windows().apkWins[i] = CreateRegisteredGameWindow(apcClasses[i], nullptr, 0);
}

void DestroyWindows()
{
    for (PgWin*& rpkWin : Windows().apkWins)
    {
        if (rpkWin != nullptr)
            UiWindowManager::Get().DestroyWindow(rpkWin);
        // The reference clears the slot itself, so GetWeddingWindow stops returning the destroyed
        // window and MakeWindows can create it again.
        rpkWin = nullptr;
    }
}

// The meaning of uiA and uiB depends on the operation. The info payload passes a data address and
// a size, the wedding operation a command number and a ByteReader address, the answer payload a
// ByteReader address in uiA. The pointed-to data must stay valid for the call.
void RunWindowOp(WeddingOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    switch (eOp)
    {
    case WeddingOp::kRefreshInfoWin:
        // The record is updated even when no info window exists to refresh.
        TakeListenerRecord();
        if (WeddingInfoWin* pkInfo = InfoWin())
            pkInfo->RefreshState();
        return;
    case WeddingOp::kInfoWinPayload:
        if (WeddingInfoWin* pkInfo = InfoWin())
            pkInfo->FillFromInfo(ByteReader(reinterpret_cast<const uint8_t*>(uiA), static_cast<size_t>(uiB)));
        return;
    case WeddingOp::kWeddingOperation:
    {
        // Bound before the command is looked at, so uiB must point to a reader for every command
        // number.
        const ByteReader& rkBody = *reinterpret_cast<const ByteReader*>(uiB);
        switch (uiA)
        {
        case 78:
            // A window already on screen is left as it is.
            if (PgWin* pkInput = Windows().apkWins[0]; pkInput != nullptr && !pkInput->IsVisible())
                UiWindowManager::Get().OpenWindow(pkInput);
            return;
        case 80:
            if (auto* pkOutput = dynamic_cast<WeddingProposeOutputWin*>(Windows().apkWins[1]))
                pkOutput->ShowProposal(rkBody);
            return;
        case 82:
            if (auto* pkResult = dynamic_cast<WeddingProposeResultWin*>(Windows().apkWins[2]))
                pkResult->ShowResult(rkBody);
            return;
        case 89:
        {
            // Reads from a copy, so the caller's reader does not move. A body too short for the
            // code prints nothing, and neither does code 4928.
            ByteReader kReader = rkBody;
            const uint16_t usCode = kReader.U16();
            if (kReader.Ok() && usCode != 4928)
                Owner().PrintSystemMessage(GetErrorCodeText(usCode));
            return;
        }
        default:
            return;
        }
    }
    case WeddingOp::kAnswerWinPayload:
        if (auto* pkEntry = dynamic_cast<WeddingEntryWin*>(Windows().apkWins[3]))
        {
            pkEntry->Fill(*reinterpret_cast<const ByteReader*>(uiA));
            UiWindowManager::Get().OpenWindow(pkEntry);
        }
        return;
    default:
        return;
    }
}
}  // namespace

const WeddingData& GetWeddingData()
{
    return Data();
}

// Null for an index above 3, and for a slot whose window is not made or already destroyed.
PgWin* GetWeddingWindow(uint32_t uiIndex)
{
    return uiIndex < 4 ? Windows().apkWins[uiIndex] : nullptr;
}

// Whether the record names a partner (an empty name matches no character).
static bool WeddingRecordHasPartner(const WeddingData& rk)
{
    return rk.acPartner[0] != '\0';
}

void ClearWeddingPartnerIfNamed(const char (&acName)[16])
{
    WeddingData& rk = Data();
    // The empty-name test comes first, so a record without a partner is never treated as a match.
    if (!WeddingRecordHasPartner(rk) || !SameWeddingName(rk.acPartner, acName))
        return;
    // Resets the whole record, date and state included, not just the name.
    rk = WeddingData{};
    if (WeddingInfoWin* pkInfo = InfoWin())
        pkInfo->ClearTexts();
}

void RenameWeddingPartner(const char (&acOld)[16], const char (&acNew)[16])
{
    WeddingData& rk = Data();
    if (!WeddingRecordHasPartner(rk) || !SameWeddingName(rk.acPartner, acOld))
        return;
    // Only the name changes; the state, date and partner value stay.
    std::memcpy(rk.acPartner, acNew, sizeof(rk.acPartner));
    if (WeddingInfoWin* pkInfo = InfoWin())
        pkInfo->RefreshState();
}

void InstallGameWeddingWindows()
{
    WeddingWindowOwnerSlot() = &Owner();
    GetWeddingHooks().kWindowOp = &RunWindowOp;
    GameSeams& rkSeams = GetGameSeams();
    // The handler installed earlier is captured by value before being replaced, so the new one can
    // pass each step on to it.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kListenerManagers)
        {
            // Starts each listener step with an empty record. Releasing destroys only the windows,
            // so the old record would otherwise remain.
            Data() = WeddingData{};
            MakeWindows();
        }
        if (eStep == GameStep::kReleaseListenerManagers)
            DestroyWindows();
        // Runs after the wedding work, for the two handled steps too. With no earlier handler,
        // only steps not handled here are reported.
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else if (eStep != GameStep::kListenerManagers && eStep != GameStep::kReleaseListenerManagers)
            ReportSeam(GetGameStepName(eStep));
    };
}
