// The wedding listener's routing and answers, and the set-item lookups.
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/handlers/GamePrison.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

namespace
{
constexpr uint32_t kWeddingInfoBox = 1;
constexpr uint32_t kWeddingQuestionBox = 5;
constexpr uint32_t kTextWeddingDate = 0x7AFED2CE;
constexpr uint32_t kTextWeddingDateChanged = 0x8908C0D3;
constexpr uint32_t kTextAnswerRefused = 0xEE1DE136;
constexpr uint32_t kTextAskAnswer = 0xCAEDDB1D;
constexpr uint32_t kTextAskAnswerModeless = 0x0A6E6E51;
constexpr uint32_t kText2ResultFailed = 0x89C0CDB9;
// The proposal record's six values (bytes 13 to 16 are not read).
constexpr size_t kValueOffsets[WeddingListener::kValueCount] = {9, 17, 21, 25, 29, 33};

// The order follows the WeddingOp values, because GetWeddingOpName uses the value as the index.
constexpr const char* kOpNames[] = {"Wedding information window", "Wedding information window record",
                                    "Wedding operations", "Wedding answer window"};
// An operation added to WeddingOp without a name above stops the build here.
static_assert(std::size(kOpNames) == static_cast<size_t>(WeddingOp::kCount));

NiRefPtr<WeddingListener>& WeddingSingleton()
{
    static NiRefPtr<WeddingListener> s_spListener;
    return s_spListener;
}

// Without an installed window hook the operation is only reported by name, and the message still
// counts as taken. A pointer passed in uiA or uiB belongs to the payload being handled, so a hook
// must not keep it after it returns.
void RunOp(WeddingOp eOp, uintptr_t uiA = 0, uintptr_t uiB = 0)
{
    const WeddingHooks& rkHooks = GetWeddingHooks();
    if (rkHooks.kWindowOp)
        rkHooks.kWindowOp(eOp, uiA, uiB);
    else
        ReportSeam(GetWeddingOpName(eOp));
}

}  // namespace

const char* GetWeddingOpName(WeddingOp eOp)
{
    // A negative value wraps to a huge index, so the one range test below covers both ends; kCount
    // gives the empty name too.
    const auto uiIndex = static_cast<size_t>(eOp);
    return uiIndex < std::size(kOpNames) ? kOpNames[uiIndex] : "";
}

WeddingHooks& GetWeddingHooks()
{
    static WeddingHooks s_kHooks;
    return s_kHooks;
}

WeddingListener::WeddingListener() = default;

void WeddingListener::PostText(const char* pcText)
{
    // The owner (the in-game state) shows it; the listener's own handling passes it on.
    SendEvent(kEventShowText, reinterpret_cast<uintptr_t>(pcText), this);
}

// Sends (8, 94) when the question opened by code 4996 is answered with 0. Events of other kinds,
// and answers that arrive while none is awaited, are dropped.
void WeddingListener::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != kEventAnswer || m_ucAwaitingAnswer == 0)
        return;
    // Starts as a refusal, so an answer event without data sends nothing.
    uint32_t uiAnswer = 1;
    if (uiData != 0)
        std::memcpy(&uiAnswer, reinterpret_cast<const void*>(uiData), sizeof(uiAnswer));
    // A refusal ends the question: a later first-button answer of any box sends nothing.
    if (uiAnswer != 0)
    {
        m_ucAwaitingAnswer = 0;
        return;
    }
    const GameRequest kRequest = BuildEmptyRequest(8, 94, RequestRoute::Current);
    if (GetWeddingHooks().kSend)
        GetWeddingHooks().kSend(kRequest);
    else
        NetworkManager::Instance().Send(8, 94, nullptr, 0);
    m_ucAwaitingAnswer = 0;
}

// True takes the message, false leaves it to the other receivers. The proposal record must hold 33
// + 4 = 37 bytes, the end of its last value.
bool WeddingListener::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    // A copy, so the seeks and reads below do not move the reader that is handed to the hooks.
    ByteReader kReader = rkPayload;
    if (iDepartment == 4 && iCommand == 129)
    {
        // A record too short for its values changes nothing.
        if (kReader.Size() < kValueOffsets[kValueCount - 1] + 4)
            return true;
        kReader.Seek(8);
        // Only the low four bits count: a byte of 0x35 gives kind 5.
        m_ucProposalKind = kReader.U8() & 0x0F;
        for (size_t i = 0; i < kValueCount; ++i)
        {
            // Each value is sought by its own offset because they do not lie end to end: the first
            // covers bytes 9 to 12, the second starts at 17.
            kReader.Seek(kValueOffsets[i]);
            m_aiValues[i] = kReader.I32();
        }
        RunOp(WeddingOp::kRefreshInfoWin);
        return true;
    }
    if (iDepartment == 4 && iCommand == 148)
    {
        RunOp(WeddingOp::kInfoWinPayload, reinterpret_cast<uintptr_t>(rkPayload.Data()), rkPayload.Size());
        return true;
    }
    if (iDepartment != 8)
        return false;
    switch (iCommand)
    {
    case 78:
    case 80:
    case 82:
    case 89:
        // The second argument is the address of the reader itself, unlike (4, 148) above, which
        // passes the raw bytes and their length.
        RunOp(WeddingOp::kWeddingOperation, static_cast<uintptr_t>(iCommand), reinterpret_cast<uintptr_t>(&rkPayload));
        return true;
    case 84:
        OnDateAck(kReader);
        return true;
    case 87:
        OnAnswerAck(kReader, rkPayload);
        return true;
    case 90:
        // Taken without any effect, so the message goes no further.
        return true;
    case 93:
        OnResultAck(kReader);
        return true;
    default:
        return false;
    }
}

void WeddingListener::OnDateAck(ByteReader kReader)
{
    // The code takes two bytes and the time four; with fewer than six left nothing is shown.
    const uint16_t usCode = kReader.U16();
    const uint32_t uiTime = kReader.U32();
    if (!kReader.Ok())
        return;
    if (usCode == 4864 || usCode == 4870)
    {
        // A time the clock cannot show leaves the date empty; the box still tells the answer.
        const std::string kDate = FormatLocalDate(uiTime);
        const uint32_t uiText = usCode == 4864 ? kTextWeddingDate : kTextWeddingDateChanged;
        ShowMessageWinModeless(kWeddingInfoBox, "%s", FormatTableText(GetTextByHash(uiText), {kDate}).c_str());
        return;
    }
    PostText(GetErrorCodeText(usCode));
}

// kReader is a copy read for the code, while kPayload keeps its position, so the hook can still
// read the record from the code on.
void WeddingListener::OnAnswerAck(ByteReader kReader, const ByteReader& kPayload)
{
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return;
    if (usCode == 4928)
        RunOp(WeddingOp::kAnswerWinPayload, reinterpret_cast<uintptr_t>(&kPayload));
    else if (usCode == 4930)
        ShowMessageWinModeless(kWeddingInfoBox, "%s", GetTextByHash(kTextAnswerRefused));
    else
        PostText(GetErrorCodeText(usCode));
}

void WeddingListener::OnResultAck(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return;
    switch (usCode)
    {
    case 4992:
        PostText(GetTextByHash(0x69B4ABA3));
        return;
    case 4998:
        PostText(GetTextByHash(0x7CBCC7B9));
        return;
    case 4999:
        PostText(GetTextByHash(0x1030E51D));
        return;
    case 4996:
        if (MessageWin* pkBox = ShowMessageWin(kWeddingQuestionBox, "%s", GetTextByHash(kTextAskAnswer)))
            pkBox->SetOwner(this);
        // From here an answer of 0, which reaches OnEvent through the owner set above, sends (8,
        // 94).
        m_ucAwaitingAnswer = 1;
        return;
    case 4997:
        // Unlike 4996, this case leaves m_ucAwaitingAnswer as it is, so the box opens no question
        // of its own.
        if (MessageWin* pkBox = ShowMessageWinModeless(kWeddingInfoBox, "%s", GetTextByHash(kTextAskAnswerModeless)))
            pkBox->SetOwner(this);
        return;
    case 5001:
        ShowMessageWinModeless(kWeddingInfoBox, "%s", GetText2ByHash(kText2ResultFailed));
        return;
    default:
        PostText(GetErrorCodeText(usCode));
        return;
    }
}

// A listener already made comes back with its proposal values and awaiting flag as they were; only
// its owner is set anew.
WeddingListener* GetWeddingListener(PgEventSink* pkOwner)
{
    NiRefPtr<WeddingListener>& rspListener = WeddingSingleton();
    if (!rspListener)
        rspListener = new WeddingListener();
    rspListener->SetOwner(pkOwner);
    return rspListener.get();
}

WeddingListener* PeekWeddingListener()
{
    return WeddingSingleton().get();
}

// Does nothing when there is no listener, so the leaving step and ReleaseGameCaches can both call
// it.
void ReleaseWeddingListener()
{
    NiRefPtr<WeddingListener>& rspListener = WeddingSingleton();
    if (!rspListener)
        return;
    // The owner is cleared before the reference is dropped, so a listener that something else
    // still holds no longer points to the state being left.
    rspListener->SetOwner(nullptr);
    rspListener->MarkSubtreeFinished();
    rspListener = nullptr;
}

// Wraps the step receiver found at the time of the call: a second call would nest another wrapper,
// and a receiver assigned later without chaining would replace this one.
void InstallWeddingListener()
{
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // The listener is made at each entry into the game (a node of the event tree, which takes
        // the wedding messages) and let go when the game is left: leaving finishes the event
        // tree, and a listener kept past it would hear no message of the next entry.
        if (eStep == GameStep::kListenerManagers)
            GetWeddingListener(pkState);
        // The owner test spares a listener that another state has meanwhile taken over through
        // GetWeddingListener.
        if (eStep == GameStep::kReleaseListenerManagers)
            if (WeddingListener* pkListener = PeekWeddingListener(); pkListener != nullptr &&
                                                                  pkListener->GetOwner() == static_cast<PgEventSink*>(pkState))
                ReleaseWeddingListener();
        // Every step goes on, the two handled above included. The test is needed because calling
        // an empty std::function throws.
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
    };
}
