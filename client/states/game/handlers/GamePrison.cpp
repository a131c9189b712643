// The prison, report and promise handlers of the in-game state and their requests, with the
// block-list requests. Every record is read through the bounded reader: a message too short for
// the fields a handler needs is dropped; fixed-width names and texts are copied terminated.
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/frame/GameSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/CommunityLists.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string_view>

using game_handlers::HandledLength;

namespace
{
constexpr uint32_t kInfoBox = 1;

// Code → text key tables of the answers shown in a modeless box.
struct CodeText
{
    // The code as the answer message carries it; each code stands once in its table, since
    // FindCodeText stops at the first match.
    uint16_t usCode;
    uint32_t uiText;
};
// The keys go to GetTextByHash. A code without a row shows no box at all, so a new answer code
// needs its row here before the player sees anything.
constexpr CodeText kArrestAnswers[] = {{3457, 0x807A9C6A}, {3458, 0x00179876}, {3459, 0x4D889772}, {3460, 0x52889565},
                                       {3461, 0xC4E701DE}, {3462, 0xC0512F1E}, {3463, 0x6AE8F4CF}, {3464, 0x7A97A2DC}};
// Some texts are shared with the arrest answers: 3463 has the same key in both tables, and 3494
// here uses the key that 3462 has there. Changing such a text row changes both answers.
constexpr CodeText kReleaseAnswers[] = {{3463, 0x6AE8F4CF}, {3489, 0x8984E0C2}, {3490, 0xE4E4AFAD}, {3491, 0x848CADD0},
                                        {3492, 0x827FB2D0}, {3493, 0xEEF8242F}, {3494, 0xC0512F1E}};
constexpr CodeText kReportAnswers[] = {{3905, 0xED241873}, {3906, 0x0E1E96A5}, {3907, 0x685FEBD3}, {3908, 0x6773E6DA},
                                       {3909, 0xB2D1E7DA}, {3910, 0xB6BFE821}, {3928, 0xD4D93C40}};

constexpr uint32_t kTextSentence = 0x3A5A878D;
constexpr uint32_t kTextReleased = 0x88939FC3;
constexpr uint32_t kTextReportEmpty = 0xDE3C2B23;
constexpr uint32_t kTextReportCancelled = 0x023C3216;
constexpr uint32_t kTextReportCancelFailed = 0xC3E8E91A;
constexpr uint32_t kTextReportFormClosed = 0x38443D4C;
constexpr uint32_t kTextPromiseAdded = 0x7BCDBCD7;
constexpr uint32_t kTextPromiseTooSoon = 0x62F2AFB0;
constexpr uint32_t kTextPromiseAddedBy = 0xEAF2BFE1;
constexpr uint32_t kTextPromiseEnded = 0xF3FCC131;
constexpr uint32_t kTextPromiseEndedWith = 0x4E3E375C;
constexpr uint32_t kTextPromiseEndedOther = 0x1931172D;
constexpr uint32_t kTextPromiseRemoved = 0xDC481E32;
constexpr uint32_t kTextPromiseLevel = 0x48497076;
constexpr uint32_t kTextPromiseRemovedKind1 = 0x8CA78BD0;
constexpr uint32_t kTextPromiseRemovedKind2 = 0xA4D5C7CF;
constexpr uint32_t kTextItemRewardCount = 0x900FB2E7;
constexpr uint32_t kTextItemReward = 0x31BB639B;
constexpr uint32_t kTextMoneyReward = 0x8EB36C96;
// The kText2 keys are looked up with GetText2ByHash and the kText keys with GetTextByHash; a key
// has to stay with its own lookup.
constexpr uint32_t kText2GraduateFailed = 0x163D3E3C;
constexpr uint32_t kText2Graduated = 0xA5E72706;
constexpr uint32_t kText2GraduateMoney = 0x6E819FB1;
constexpr uint32_t kText2GraduateEnd = 0x850799A6;
// In the order gem, gold, silver, copper, the same order in which FormatPrisonMoneyText fills its
// parts; the two are matched by index alone.
constexpr uint32_t kMoneyUnitTexts[4] = {0x475F9699, 0x47A395A3, 0x98B595EF, 0x88AF99F5};

constexpr uint16_t kReportOk = 3904;
constexpr uint16_t kReportEmptyForm = 3936;
// This code is also a row of kReportAnswers. As the answer to a report it shows that row's text,
// while in the form message it shows kTextReportFormClosed.
constexpr uint16_t kReportClosed = 3928;
// The add and level answers take 5952 and 5969 both as success; the delete and remove answers take
// only 5952 and print the error text for anything else.
constexpr uint16_t kPromiseOk = 5952;
constexpr uint16_t kPromiseOkToo = 5969;
constexpr uint16_t kPromiseTooSoon = 5962;
constexpr uint16_t kGraduateOk = 7264;
constexpr uint16_t kGraduateFailed = 7272;
constexpr uint32_t kGraduateNpcPage = 89;
// Widths of the category and subject fields in the report request. They fix the offsets of what
// follows, so changing one moves the length and the text in the message.
constexpr size_t kCategorySize = 16;
constexpr size_t kSubjectSize = 256;

// Indexed by the value of GamePrisonWindowOp, so the names must stand in the order of the enum.
constexpr const char* kWindowOpNames[] = {
    "Prison countdown window", "Report window sending state", "Report window value", "Report window cancelled state",
    "Report window form",      "Move-mode window values",     "NPC dialog page",
    "Report window opened for a report", "Report window refused",
};
// Catches an operation added without a name, or the reverse. It compares counts only: two names
// swapped would still compile and report the wrong step.
static_assert(std::size(kWindowOpNames) == static_cast<size_t>(GamePrisonWindowOp::kCount));

// Linear search through one of the answer tables, whose length comes from the array type. The
// result 0 means the code is not listed, so no row may use 0 as its text key.
template <size_t N>
uint32_t FindCodeText(const CodeText (&akTable)[N], uint16_t usCode)
{
    for (const CodeText& kEntry : akTable)
        if (kEntry.usCode == usCode)
            return kEntry.uiText;
    return 0;
}

void ShowBox(const char* pcText)
{
    // The text goes through "%s" because it can hold words from a message, such as the reason of a
    // sentence; a percent sign in it is then printed and not read as a format.
    ShowMessageWinModeless(kInfoBox, "%s", pcText);
}

// A 16-byte name field as text (terminated; a full field keeps all 16 bytes).
std::string ReadName16(ByteReader& rkPayload)
{
    return rkPayload.FieldText(16);
}

// Puts one argument into a text table row. The result is a temporary string, so callers use its
// c_str() within the same statement.
std::string Fill(uint32_t uiKey, std::string_view kArgument)
{
    return FormatTableText(GetTextByHash(uiKey), {kArgument});
}

// Copies at most uiSize bytes and adds no terminator. The field must be zeroed beforehand: a
// shorter text is then padded with zeros, and a null text leaves the field empty.
void SetFieldText(uint8_t* pucField, size_t uiSize, const char* pcText)
{
    if (pcText != nullptr)
        std::memcpy(pucField, pcText, strnlen(pcText, uiSize));
}
}  // namespace

// A value outside the enum's range, kCount included, gives an empty name instead of reading past
// the table.
const char* GetGamePrisonWindowOpName(GamePrisonWindowOp eOp)
{
    const auto uiIndex = static_cast<size_t>(eOp);
    return uiIndex < std::size(kWindowOpNames) ? kWindowOpNames[uiIndex] : "";
}

// The one set of hooks for the whole program, built on the first call. Whoever links the windows
// in fills it through this reference, and RunGamePrisonWindowOp reads the same object.
GamePrisonWindowHooks& GetGamePrisonWindowHooks()
{
    static GamePrisonWindowHooks s_kHooks;
    return s_kHooks;
}

// The way by which the handlers reach the prison, report, move-mode and dialog windows. The
// meaning of uiA and uiB depends on the operation: seconds for the countdown, a record's address
// for the report form. With no hook installed the operation is only reported by its name, so the
// handlers go on as usual.
void RunGamePrisonWindowOp(GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    const GamePrisonWindowHooks& rkHooks = GetGamePrisonWindowHooks();
    if (rkHooks.kWindowOp)
        rkHooks.kWindowOp(pkState, eOp, uiA, uiB);
    else
        ReportSeam(GetGamePrisonWindowOpName(eOp));
}

// Reads the fixed head of 7 bytes (code 2, report number 4, state 1) and then the text. On false
// the head was too short and the record must not be used; a message that ends right after the head
// is still valid and has an empty text.
bool ReadReportForm(ByteReader& rkPayload, ReportFormRecord& rkForm)
{
    rkForm = ReportFormRecord();
    rkForm.usCode = rkPayload.U16();
    rkForm.uiReportNumber = rkPayload.U32();
    rkForm.ucState = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    // The form's text: its 128-byte field, terminated (a shorter message leaves the rest empty).
    const std::span<const uint8_t> kRest = rkPayload.Rest();
    // The length stops at the first zero, at the end of the message or at the field size,
    // whichever comes first. With 40 bytes left and no zero among them, 40 bytes are copied and
    // the terminator goes to index 40.
    const size_t uiText = strnlen(reinterpret_cast<const char*>(kRest.data()), std::min(kRest.size(), kReportFormTextSize));
    std::memcpy(rkForm.acText, kRest.data(), uiText);
    rkForm.acText[uiText] = '\0';
    return true;
}

// Splits an amount into its four units and joins those that are not zero, largest first. Parts of
// 0, 3, 0 and 20 give "3" with the gold text followed by "20" with the copper text. Nothing is put
// between them, so any spacing comes from the unit texts. An amount of 0 gives an empty string,
// and the reward handlers return before formatting one.
std::string FormatPrisonMoneyText(int64_t iAmount)
{
    const int64_t aiParts[4] = {MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount),
                                MoneyCopperPart(iAmount)};
    std::string kText;
    for (size_t i = 0; i < 4; ++i)
        if (aiParts[i] != 0)
            kText += std::to_string(aiParts[i]) + GetTextByHash(kMoneyUnitTexts[i]);
    return kText;
}

// ---- Requests ---------------------------------------------------------------------------------------

bool GameSocial::SendDept31Cmd1(const ArrestRecord& kRecord)
{
    // The record's bytes go out unchanged, here as 31/1 and in the next method as 31/9; the two
    // differ in the command alone.
    return m_rkGame.SendRequest(BuildRawRequest(31, 1, RequestRoute::World, kRecord.aucBytes, sizeof(kRecord.aucBytes)));
}

bool GameSocial::SendDept31Cmd9(const ArrestRecord& kRecord)
{
    return m_rkGame.SendRequest(BuildRawRequest(31, 9, RequestRoute::World, kRecord.aucBytes, sizeof(kRecord.aucBytes)));
}

void GameSocial::SetReportText(const std::string& kText)
{
    // Keeps the first kReportTextLimit bytes for a later SendReport, which takes the text from
    // this member and not from an argument. It has to be set before the report is sent.
    m_kReportText = kText.substr(0, kReportTextLimit);
}

// Sends 32/1 with the text stored by SetReportText. An empty text shows a box and sends nothing.
// The stored text is not cleared here, so another call would send it again unless it is replaced.
bool GameSocial::SendReport(const char* pcName, const char* pcCategory, const char* pcSubject)
{
    if (m_kReportText.empty())
    {
        ShowBox(GetTextByHash(kTextReportEmpty));
        return false;
    }
    const size_t uiLength = std::min(m_kReportText.size(), kReportTextLimit);
    // Name 16, category 16, subject 256, length 2, then the text: the length stands at offset 288,
    // the text at 290, and a text of 100 bytes makes a body of 390. The zero fill is what pads the
    // short fields.
    std::vector<uint8_t> kBody(16 + kCategorySize + kSubjectSize + 2 + uiLength, 0);
    SetFieldText(kBody.data(), 16, pcName);
    SetFieldText(kBody.data() + 16, kCategorySize, pcCategory);
    SetFieldText(kBody.data() + 16 + kCategorySize, kSubjectSize, pcSubject);
    uint8_t* pucLength = kBody.data() + 16 + kCategorySize + kSubjectSize;
    // The length goes low byte first: 300 is 0x012C and is sent as 0x2C, 0x01. The text after it
    // has no terminator, so the length alone marks its end.
    pucLength[0] = static_cast<uint8_t>(uiLength & 0xFF);
    pucLength[1] = static_cast<uint8_t>(uiLength >> 8);
    std::memcpy(pucLength + 2, m_kReportText.data(), uiLength);
    return m_rkGame.SendRequest(BuildRawRequest(32, 1, RequestRoute::World, kBody.data(), kBody.size()));
}

bool GameSocial::SendDept32Cmd3(uint32_t uiReportNumber)
{
    // The withdrawal belongs to the report window: without it nothing goes out.
    if (m_rkGame.GetWindows().m_pkReportWin == nullptr)
        return false;
    // Low byte first, whatever the machine's own order: report number 0x01020304 is sent as 04 03
    // 02 01.
    const uint8_t aucBody[4] = {static_cast<uint8_t>(uiReportNumber & 0xFF), static_cast<uint8_t>(uiReportNumber >> 8 & 0xFF),
                                static_cast<uint8_t>(uiReportNumber >> 16 & 0xFF), static_cast<uint8_t>(uiReportNumber >> 24)};
    return m_rkGame.SendRequest(BuildRawRequest(32, 3, RequestRoute::World, aucBody, sizeof(aucBody)));
}

// Opens nothing by itself: the window's side of the hook does the work, and without a report
// window the call has no effect.
void GameSocial::OpenReportWin()
{
    if (m_rkGame.GetWindows().m_pkReportWin != nullptr)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportOpen);
}

// True also comes back for a name that is already listed, so it means that nothing is left to do
// and not that a request went out.
bool GameSocial::SendDept42Cmd3(const uint8_t (&aucName)[16])
{
    // A name the block list holds already is not sent again.
    if (auto* pkBlock = dynamic_cast<BlockListWin*>(m_rkGame.GetWindows().m_pkBlockListWin); pkBlock != nullptr &&
                                                                                   pkBlock->IsListed(aucName))
        return true;
    return m_rkGame.SendRequest(BuildDept42Cmd3(aucName));
}

// The counterpart of SendDept42Cmd3. The list is not checked here, so the request goes out whether
// the name is listed or not.
bool GameSocial::SendBlockRemove(const uint8_t (&aucName)[16])
{
    return m_rkGame.SendRequest(BuildRawRequest(42, 7, RequestRoute::World, aucName, sizeof(aucName)));
}

bool GameSocial::SendDept2Cmd95(const uint8_t (&aucName)[16])
{
    return m_rkGame.SendRequest(BuildRawRequest(2, 95, RequestRoute::World, aucName, sizeof(aucName)));
}

// ---- PRISON -----------------------------------------------------------------------------------------

int GameSocial::On_NC_PRISON_ARREST_ACK(ByteReader& rkPayload)
{
    // The first 16 bytes are not used; the code follows them. The single Ok() test after the reads
    // covers the skip as well, so a message that ends early shows nothing.
    rkPayload.Skip(16);
    const uint16_t usCode = rkPayload.U16();
    if (rkPayload.Ok())
        if (const uint32_t uiText = FindCodeText(kArrestAnswers, usCode); uiText != 0)
            ShowBox(GetTextByHash(uiText));
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PRISON_SENTENCE_CMD(ByteReader& rkPayload)
{
    // The minutes and the name are required, while the reason may be empty. The box, the countdown
    // and the request below all wait for the Ok() test.
    const uint16_t usMinutes = rkPayload.U16();
    const std::string kName = ReadName16(rkPayload);
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The reason runs to the end of the message (or its first zero).
    const std::span<const uint8_t> kRest = rkPayload.Rest();
    const std::string kReason(reinterpret_cast<const char*>(kRest.data()),
                              strnlen(reinterpret_cast<const char*>(kRest.data()), kRest.size()));
    const std::string kMinutes = std::to_string(usMinutes);
    // The order of the arguments is minutes, name, reason, and the text row's placeholders depend
    // on it.
    ShowBox(FormatTableText(GetTextByHash(kTextSentence), {kMinutes, kName, kReason}).c_str());
    // The countdown takes seconds: 5 minutes are passed as 300. The box above is shown even when
    // there is no countdown window.
    if (m_rkGame.GetWindows().m_pkPrisonTimeWin != nullptr)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kPrisonCountdown, static_cast<uintptr_t>(usMinutes) * 60);
    // A sentence of 0 minutes still shows the box and sets the countdown to 0, but sends no 14/10.
    if (usMinutes != 0)
    {
        SendDept14Cmd10();
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PRISON_RELEASE_CMD(ByteReader& rkPayload)
{
    // No field of the message is needed, so the box appears whatever the payload's length.
    ShowBox(GetTextByHash(kTextReleased));
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PRISON_RELEASE_ACK(ByteReader& rkPayload)
{
    // The same layout as the arrest answer, 16 unused bytes and then the code, but looked up in
    // the table of release answers.
    rkPayload.Skip(16);
    const uint16_t usCode = rkPayload.U16();
    if (rkPayload.Ok())
        if (const uint32_t uiText = FindCodeText(kReleaseAnswers, usCode); uiText != 0)
            ShowBox(GetTextByHash(uiText));
    return HandledLength(rkPayload);
}

// ---- REPORT -----------------------------------------------------------------------------------------

int GameSocial::On_NC_REPORT_ACK(ByteReader& rkPayload)
{
    // Skips 16 bytes, then reads a 4-byte value and the result code. The value is handed to the
    // report window only on success.
    rkPayload.Skip(16);
    const uint32_t uiValue = rkPayload.U32();
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    const bool bWindow = m_rkGame.GetWindows().m_pkReportWin != nullptr;
    if (usCode == kReportOk)
    {
        if (bWindow)
            RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportValue, uiValue);
    }
    else
    {
        // The window is told of the refusal even when the code has no text, so its state does not
        // depend on kReportAnswers being complete.
        if (bWindow)
            RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportRefused);
        if (const uint32_t uiText = FindCodeText(kReportAnswers, usCode); uiText != 0)
            ShowBox(GetTextByHash(uiText));
    }
    // Sent after a success and after a refusal alike. Only a message too short to read ends
    // without it.
    m_rkGame.SendRequest(BuildReservedByteRequest(32, 5, RequestRoute::World));
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_REPORT_CANCEL_ACK(ByteReader& rkPayload)
{
    const uint32_t uiValue = rkPayload.U32();
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // Unlike the answer to a new report, a failed cancellation sends no 32/5; it only shows its
    // text.
    if (usCode == kReportOk)
    {
        if (m_rkGame.GetWindows().m_pkReportWin != nullptr)
            RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportCancelled, uiValue);
        // The result is shown even if the report window no longer exists; only the window's own
        // update depends on it.
        ShowBox(GetTextByHash(kTextReportCancelled));
        m_rkGame.SendRequest(BuildReservedByteRequest(32, 5, RequestRoute::World));
    }
    else
    {
        ShowBox(GetTextByHash(kTextReportCancelFailed));
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_REPORT_FORM_CMD(ByteReader& rkPayload)
{
    ReportFormRecord kForm;
    if (!ReadReportForm(rkPayload, kForm))
        return HandledLength(rkPayload);
    const bool bWindow = m_rkGame.GetWindows().m_pkReportWin != nullptr;
    // Runs for every readable form, whatever its code, and before the form is handed over, so that
    // the sending state also ends on a code that brings no form.
    if (bWindow)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportNotSending);
    // The hook gets the address of a local record that is gone when this handler returns, so the
    // window has to copy what it keeps. Both codes pass the form on; without a window they do
    // nothing, while the closed code shows its box either way.
    if ((kForm.usCode == kReportOk || kForm.usCode == kReportEmptyForm) && bWindow)
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kReportForm, reinterpret_cast<uintptr_t>(&kForm));
    else if (kForm.usCode == kReportClosed)
        ShowBox(GetTextByHash(kTextReportFormClosed));
    return HandledLength(rkPayload);
}

// ---- PROMISE ----------------------------------------------------------------------------------------

int GameSocial::On_NC_PROMISE_ADD_ACK(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    // The pointer is used only after the Ok() test below, since a short message gives no 16 bytes
    // to point at.
    const uint8_t* pucName = rkPayload.Span(16).data();
    rkPayload.Skip(6);
    const uint32_t uiTime = rkPayload.U32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    const CharNameKey kName = CharNameKey::FromBytes(pucName);
    if (usCode == kPromiseOk || usCode == kPromiseOkToo)
    {
        if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
            pkWin->AddName(kName);
        PrintSystemMessage(Fill(kTextPromiseAdded, kName.Text()).c_str());
    }
    else if (usCode == kPromiseTooSoon)
    {
        // Here the message's time value is shown as a date; in the other branches it is not used.
        // FormatLocalDate may return an empty text, and the line is then printed without a date.
        PrintSystemMessage(Fill(kTextPromiseTooSoon, FormatLocalDate(uiTime)).c_str());
    }
    else
    {
        PrintSystemMessage(GetErrorCodeText(usCode));
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_ADDED_CMD(ByteReader& rkPayload)
{
    const std::string kName = ReadName16(rkPayload);
    if (rkPayload.Ok())
        PrintSystemMessage(Fill(kTextPromiseAddedBy, kName).c_str());
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_REQUEST_CMD(ByteReader& rkPayload)
{
    uint8_t aucRequest[32] = {};
    if (!rkPayload.Bytes(aucRequest, sizeof(aucRequest)))
        return HandledLength(rkPayload);
    // While a dice game is joined the request is dropped: the player is not asked and no answer
    // goes out from here.
    if (RunGameOperation(&m_rkGame, GameOperation::kDiceGameJoined))
        return HandledLength(rkPayload);
    // The window keeps the request under its next tag and asks the player with that tag.
    if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
        pkWin->AddPendingRequest(aucRequest);
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_DEL_ACK(ByteReader& rkPayload)
{
    const uint8_t ucResult = rkPayload.U8();
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows());
    if (usCode != kPromiseOk)
        PrintSystemMessage(GetErrorCodeText(usCode));
    // Chosen by the result byte, separately from the code: an error text above does not keep this
    // line from being printed. A result above 2 prints nothing here.
    if (ucResult == 0)
        PrintSystemMessage(GetTextByHash(kTextPromiseEnded));
    else if (ucResult == 1)
        PrintSystemMessage(Fill(kTextPromiseEndedWith, pkWin != nullptr ? pkWin->GetPartner().Text() : std::string()).c_str());
    else if (ucResult == 2)
        PrintSystemMessage(GetTextByHash(kTextPromiseEndedOther));
    // Has to come after the messages, because result 1 takes the partner's name from the window.
    if (pkWin != nullptr)
        pkWin->ClearPartner();
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_REMOVE_ACK(ByteReader& rkPayload)
{
    // Here the name comes first and the code second; the level answer below has them the other way
    // round, so the reads cannot be swapped or shared.
    const uint8_t* pucName = rkPayload.Span(16).data();
    const uint16_t usCode = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    const CharNameKey kName = CharNameKey::FromBytes(pucName);
    if (usCode == kPromiseOk)
    {
        PrintSystemMessage(Fill(kTextPromiseRemoved, kName.Text()).c_str());
        if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
            pkWin->RemoveName(kName);
    }
    else
    {
        PrintSystemMessage(GetErrorCodeText(usCode));
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_LEVEL_ACK(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    const uint8_t* pucName = rkPayload.Span(16).data();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    const CharNameKey kName = CharNameKey::FromBytes(pucName);
    if (usCode == kPromiseOk || usCode == kPromiseOkToo)
    {
        // The same call as in the add answer; the window therefore has to cope with a name it may
        // hold already.
        if (HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows()))
            pkWin->AddName(kName);
        PrintSystemMessage(Fill(kTextPromiseLevel, kName.Text()).c_str());
    }
    else
    {
        PrintSystemMessage(GetErrorCodeText(usCode));
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_REMOVED_CMD(ByteReader& rkPayload)
{
    const uint8_t* pucName = rkPayload.Span(16).data();
    const uint8_t ucKind = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    const CharNameKey kName = CharNameKey::FromBytes(pucName);
    HolyPromisWin* pkWin = game_handlers::PromiseWindowOf(m_rkGame.GetWindows());
    uint32_t uiText = 0;
    // Kinds 1 and 2 have texts of their own. Kind 0 depends on who was removed: the ended text if
    // the name is the window's partner, the removed text for another name or without a window. An
    // unknown kind prints nothing.
    if (ucKind == 1)
        uiText = kTextPromiseRemovedKind1;
    else if (ucKind == 2)
        uiText = kTextPromiseRemovedKind2;
    else if (ucKind == 0)
        uiText = pkWin != nullptr && pkWin->GetPartner() == kName ? kTextPromiseEnded : kTextPromiseRemoved;
    if (uiText != 0)
        PrintSystemMessage(Fill(uiText, kName.Text()).c_str());
    // Done for every kind, known or not, and only after the partner was compared above, so that
    // the comparison sees the window as it was before the removal.
    if (pkWin != nullptr)
        pkWin->RemoveName(kName);
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_ITEMREWARD_CMD(ByteReader& rkPayload)
{
    const uint8_t ucCount = rkPayload.U8();
    // Only the entries the message holds are read.
    const size_t uiCount = rkPayload.ClampCount(ucCount, 4, ucCount);
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    for (size_t i = 0; i < uiCount && rkPayload.Ok(); ++i)
    {
        // Both fields are read before any continue, so an item that cannot be shown still uses up
        // its 4 bytes and the next entry starts at the right place.
        const uint16_t usItem = rkPayload.U16();
        const uint16_t usAmount = rkPayload.U16();
        if (pkItems == nullptr)
            continue;
        ByteReader kRow = pkItems->GetReaderById(usItem);
        if (kRow.Size() == 0)
            continue;
        // The item's name is the 64-byte text field at byte 34 of its row; the offset depends on
        // the layout of the item table.
        kRow.Seek(34);
        const std::string kItemName = kRow.FieldText(64);
        // An amount of 0 picks the text without a count and does not mean that the entry is empty.
        if (usAmount != 0)
            PrintSystemMessage(
                FormatTableText(GetTextByHash(kTextItemRewardCount), {kItemName, std::to_string(usAmount)}).c_str());
        else
            PrintSystemMessage(Fill(kTextItemReward, kItemName).c_str());
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_MONEYREWARD_CMD(ByteReader& rkPayload)
{
    const std::string kName = ReadName16(rkPayload);
    const uint64_t ulMoney = rkPayload.U64();
    // A zero amount is dropped here because FormatPrisonMoneyText would give an empty text and the
    // line would name no sum.
    if (!rkPayload.Ok() || ulMoney == 0)
        return HandledLength(rkPayload);
    const std::string kMoney = FormatPrisonMoneyText(static_cast<int64_t>(ulMoney));
    PrintSystemMessage(FormatTableText(GetTextByHash(kTextMoneyReward), {kName, kMoney}).c_str());
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_GRADUATE_ACK(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    const uint32_t uiFirst = rkPayload.U32();
    const uint32_t uiSecond = rkPayload.U32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (usCode == kGraduateOk)
    {
        // On success the two values go to the move-mode window unread; without that window the
        // answer has no effect.
        if (m_rkGame.GetWindows().m_pkMoveModeWin2 != nullptr)
            RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kMoveModeValues, uiFirst, uiSecond);
    }
    else if (m_rkGame.GetWindows().m_pkNPCDialogWin != nullptr)
    {
        // The page is set before the window is opened, so that it does not first appear with the
        // page it showed last. Every code other than 7264 comes here, as long as the dialog window
        // exists.
        RunGamePrisonWindowOp(&m_rkGame, GamePrisonWindowOp::kNpcDialogPage, kGraduateNpcPage);
        UiWindowManager::Get().OpenWindow(m_rkGame.GetWindows().m_pkNPCDialogWin);
    }
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_GRADUATE_FAIL_ACK(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    // Only this one code prints a line; other codes are ignored silently.
    if (rkPayload.Ok() && usCode == kGraduateFailed)
        PrintSystemMessage(GetText2ByHash(kText2GraduateFailed));
    return HandledLength(rkPayload);
}

int GameSocial::On_NC_PROMISE_GRADUATE_CMD(ByteReader& rkPayload)
{
    const int64_t iMoney = rkPayload.I64();
    // The amount is signed, so a negative one is dropped along with 0, and then none of the three
    // lines is printed.
    if (!rkPayload.Ok() || iMoney <= 0)
        return HandledLength(rkPayload);
    // The line needs the own name; without a main character an empty name is used instead of
    // reading through a null pointer.
    const char* pcOwn = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetName() : "";
    PrintSystemMessage(FormatTableText(GetText2ByHash(kText2Graduated), {pcOwn}).c_str());
    PrintSystemMessage(FormatTableText(GetText2ByHash(kText2GraduateMoney), {FormatPrisonMoneyText(iMoney)}).c_str());
    PrintSystemMessage(GetText2ByHash(kText2GraduateEnd));
    return HandledLength(rkPayload);
}

// The local date of a time value in the table's date format (at most 31 characters); empty for a
// time the clock cannot show.
std::string FormatLocalDate(uint32_t uiTime)
{
    const std::time_t tTime = static_cast<std::time_t>(uiTime);
    // The result lies in storage the C library shares between calls, so it is used at once and not
    // kept.
    const std::tm* pkLocal = std::localtime(&tTime);
    if (pkLocal == nullptr)
        return {};
    // Room for 31 characters and the terminator. strftime returns 0 when the date does not fit, so
    // a longer format row gives an empty text and not a shortened date.
    char acDate[32] = {};
    // The format is the text table's own row; its result is cut to the buffer.
    if (std::strftime(acDate, sizeof(acDate), GetTextByHash(0x64CCA7C4), pkLocal) == 0)
        return {};
    return acDate;
}
