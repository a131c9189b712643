/*
 * Carries the guild academy's dialogs with the server: joining, leaving, appointing, expelling and
 * setting the notice, all in department 38. Apart from the notice, which is sent at once, a
 * request node asks the player first in OnStart, sends its command from OnEvent when the player
 * agrees, and in OnPacket turns the result code into a text before it finishes. Each kind has one
 * slot that its getter fills on demand and its destructor clears. The hooks, which may be empty,
 * link the nodes to chat output, guild names and the academy windows.
 */
#include "client/characters/academy/AcademyRequests.h"

#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyWire.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <limits>

namespace
{
constexpr uint32_t kTextJoinPrompt = 941367612u;
constexpr uint32_t kTextLeaveQuestion = 2262224825u;
constexpr uint32_t kTextAppointQuestion = 1598918275u;
constexpr uint32_t kTextSelfAppointQuestion = 71969374u;
constexpr uint32_t kTextExpelQuestion = 3252992227u;

// These slots only observe the nodes and do not own them. Each destructor clears its slot, so a
// getter called later makes a new node and does not return a dangling pointer.
AcademyJoinRequest* s_pkJoin = nullptr;
AcademyLeaveRequest* s_pkLeave = nullptr;
AcademyAppointRequest* s_pkAppoint = nullptr;
AcademyAppointRequest* s_pkSelfAppoint = nullptr;
AcademyExpelRequest* s_pkExpel = nullptr;
GuildAcademyNoticeNode* s_pkNotice = nullptr;

template <class T, class... Args>
T* GetOrMake(T*& rpkSlot, Args&&... args)
{
    // The constructor arguments matter only when a node is made; an existing node is returned as
    // it is.
    if (rpkSlot == nullptr)
        rpkSlot = new T(std::forward<Args>(args)...);  // the root's child list holds it
    return rpkSlot;
}

// The body is the fixed-size name field alone, whatever the length of the name.
void SendNamed(int iCommand, const CharNameKey& kName)
{
    SendCharRequest(38, iCommand, kName.aucBytes, CharNameKey::kSize, true);
}

void ShowResultBox(const std::string& kText)
{
    // The text goes in as an argument and not as the format, so a percent sign in a name or a
    // table text is shown as it is.
    ShowMessageWinModeless(1, "%s", kText.c_str());
}

std::string Formatted(uint32_t uiKey, const CharNameKey& kName)
{
    return FormatTableText(GetTextByHash(uiKey), {kName.Text()});
}

// The answer's leading name and result (38/18, 38/23); false when short.
bool ReadNamedResult(const ByteReader& rkPayload, CharNameKey& rkName, uint16_t& rusResult)
{
    // Reading from a copy leaves the caller's reader at its position. Ok is asked once after both
    // reads and covers the name as well as the result.
    ByteReader kReader = rkPayload;
    kReader.Bytes(rkName.aucBytes, CharNameKey::kSize);
    rusResult = kReader.U16();
    return kReader.Ok();
}

bool ReadResult(const ByteReader& rkPayload, uint16_t& rusResult)
{
    ByteReader kReader = rkPayload;
    rusResult = kReader.U16();
    return kReader.Ok();
}
}  // namespace

AcademyRequestHooks& GetAcademyRequestHooks()
{
    static AcademyRequestHooks s_kHooks;
    return s_kHooks;
}

// While this flag is set, AcademyJoinRequest opens no input box and only waits for 38/18. That
// answer clears the flag, whatever its result, so the next join asks for a name again.
bool& AcademyJoinPending()
{
    static bool s_bPending = false;
    return s_bPending;
}

// ---- Common ---------------------------------------------------------------------------------------

void AcademyRequest::OpenQuestion(const std::string& kText, bool bModal)
{
    // The name is fixed when the question opens. The answer handlers send m_kAsked, so a change of
    // m_kName while the box is open cannot redirect the request to somebody the player was not
    // asked about.
    m_kAsked = m_kName;
    MessageWin* pkBox = bModal ? ShowMessageWin(2, "%s", kText.c_str()) : ShowMessageWinModeless(2, "%s", kText.c_str());
    m_pkBox = pkBox;
    if (pkBox != nullptr)
        pkBox->SetOwner(this);
}

// Accepts only the answer of the box this node opened itself and gives back the button's number.
// Callers treat button 0 as consent and every other value as refusal.
bool AcademyRequest::TakeBoxAnswer(int iKind, uintptr_t uiData, PgEventSink* pkSender, uint32_t& ruiButton)
{
    if (iKind != kEventBoxAnswer || m_pkBox == nullptr || pkSender != static_cast<PgEventSink*>(m_pkBox))
        return false;
    // An answer without data becomes the largest value, which is not 0 and so counts as a refusal.
    ruiButton = uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : std::numeric_limits<uint32_t>::max();
    m_pkBox = nullptr;  // the box destroys itself after its answer
    return true;
}

void AcademyRequest::Print(const char* pcText)
{
    // Without a print hook the message is dropped and the request goes on as usual.
    const auto& kPrint = GetAcademyRequestHooks().kPrint;
    if (kPrint && pcText != nullptr)
        kPrint(pcText);
}

void AcademyRequest::PrintKey(uint32_t uiKey)
{
    Print(GetTextByHash(uiKey));
}

void AcademyRequest::PrintFormatted(uint32_t uiKey, const CharNameKey& kName)
{
    Print(Formatted(uiKey, kName).c_str());
}

// ---- Join -----------------------------------------------------------------------------------------

AcademyJoinRequest::~AcademyJoinRequest()
{
    // The comparison keeps the end of one node from clearing a slot that names another.
    if (s_pkJoin == this)
        s_pkJoin = nullptr;
}

void AcademyJoinRequest::OnStart()
{
    // The selection window sent the request itself: only the answer is awaited.
    if (AcademyJoinPending())
        return;
    InputBoxWin* pkBox = CreateInputBoxWin();
    m_pkBox = pkBox;
    if (pkBox == nullptr)
        return;
    pkBox->SetOwner(this);
    pkBox->SetText(GetTextByHash(kTextJoinPrompt));
    UiWindowManager& kUi = UiWindowManager::Get();
    // The fractions 0.5 and 0.5 stand for the middle of the screen in each direction.
    pkBox->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
    kUi.OpenWindow(pkBox);
}

void AcademyJoinRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    if (iKind != kEventInputAnswer)
        return;
    m_pkBox = nullptr;
    const auto* pkAnswer = reinterpret_cast<const InputBoxAnswer*>(uiData);
    // Only code 0 carries a name to send. Any other code, or a missing answer, ends the request
    // without a packet.
    if (pkAnswer == nullptr || pkAnswer->m_uiCode != 0)
    {
        Finish();
        return;
    }
    // The typed text goes through a 16-byte field, the form CharNameKey takes its bytes in.
    uint8_t aucName[16];
    academy::NameField(pkAnswer->m_pcText, aucName);
    m_kName = CharNameKey::FromBytes(aucName);
    SendNamed(17, m_kName);
}

bool AcademyJoinRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 18)
        return false;
    CharNameKey kName;
    uint16_t usResult = 0;
    if (!ReadNamedResult(rkPayload, kName, usResult))
        return true;
    // The selection window's own request ends here: the flag is cleared and 38/11 sent before the
    // result is looked at, so this happens for failures too.
    if (AcademyJoinPending())
    {
        AcademyJoinPending() = false;
        SendCharRequest(38, 11, nullptr, 0, true);
    }
    switch (usResult)
    {
    // Only this result sends the follow-up 38/7 and opens a box; the other known results print a
    // line. A code not listed shows nothing, but the request still finishes.
    case 6024:
        SendCharRequest(38, 7, nullptr, 0, true);
        ShowResultBox(Formatted(798715764u, kName));
        break;
    case 6027: PrintFormatted(1723912175u, kName); break;
    case 6028: case 6030: PrintFormatted(1366193007u, kName); break;
    case 6029: PrintKey(1970600139u); break;
    case 6025: case 6026: PrintKey(1853375888u); break;
    default: break;
    }
    Finish();
    return true;
}

// ---- Leave ----------------------------------------------------------------------------------------

AcademyLeaveRequest::~AcademyLeaveRequest()
{
    if (s_pkLeave == this)
        s_pkLeave = nullptr;
}

void AcademyLeaveRequest::OnStart()
{
    const AcademyRequestHooks& rkHooks = GetAcademyRequestHooks();
    // Without the hook the guild id is 0, and without the name hook the name is null, which the
    // question shows as an empty text.
    const int32_t iGuild = rkHooks.kOwnGuildId ? rkHooks.kOwnGuildId() : 0;
    const char* pcGuild = rkHooks.kGuildName ? rkHooks.kGuildName(iGuild) : nullptr;
    // While the name cache has no name yet the question names no guild.
    OpenQuestion(FormatTableText(GetTextByHash(kTextLeaveQuestion), {pcGuild != nullptr ? pcGuild : ""}), false);
}

void AcademyLeaveRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    uint32_t uiButton = 0;
    if (!TakeBoxAnswer(iKind, uiData, pkSender, uiButton))
        return;
    // After consent the node stays and waits for 38/28, which finishes it. A refusal finishes it
    // here, since no answer will come.
    if (uiButton == 0)
        SendCharRequest(38, 27, nullptr, 0, true);
    else
        Finish();
}

bool AcademyLeaveRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 28)
        return false;
    uint16_t usResult = 0;
    if (!ReadResult(rkPayload, usResult))
        return true;
    const AcademyRequestHooks& rkHooks = GetAcademyRequestHooks();
    switch (usResult)
    {
    // The membership flag and the member count are reset before the window is refreshed, so that
    // it redraws from the new state. Either object may be absent and is then skipped.
    case 6016:
        if (academy::GuildAcademyData* pkData = GetGuildAcademyData())
            pkData->SetAcademyMember(false);
        if (GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable())
            pkTable->SetCount(0);
        if (rkHooks.kRefreshAcademyWin)
            rkHooks.kRefreshAcademyWin();
        // 38/11 is sent only while the selection window is open to use its answer.
        if (rkHooks.kSelectWinShown && rkHooks.kSelectWinShown())
            SendCharRequest(38, 11, nullptr, 0, true);
        ShowMessageWinModeless(1, "%s", GetTextByHash(1654351240u));
        break;
    case 6036: case 6050: PrintKey(1807417539u); break;
    case 6048: PrintKey(40539004u); break;
    case 6049: PrintKey(2330451639u); break;
    case 6051: PrintKey(3472414932u); break;
    case 6052: Print(GetText2ByHash(4249819262u)); break;
    default: break;
    }
    Finish();
    return true;
}

// ---- Appoint --------------------------------------------------------------------------------------

AcademyAppointRequest::~AcademyAppointRequest()
{
    // One class serves both kinds of appointment, so the node may sit in either slot and both are
    // checked.
    if (s_pkAppoint == this)
        s_pkAppoint = nullptr;
    if (s_pkSelfAppoint == this)
        s_pkSelfAppoint = nullptr;
}

void AcademyAppointRequest::OnStart()
{
    if (m_bSelf)
        OpenQuestion(GetTextByHash(kTextSelfAppointQuestion), true);
    else
        OpenQuestion(Formatted(kTextAppointQuestion, m_kName), true);
}

void AcademyAppointRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    uint32_t uiButton = 0;
    if (!TakeBoxAnswer(iKind, uiData, pkSender, uiButton))
        return;
    // The self-appointment sends a name as well, although its question shows none, so m_kName must
    // be set before OnStart in both cases.
    if (uiButton == 0)
        SendNamed(89, m_kAsked);
    else
        Finish();
}

bool AcademyAppointRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 90)
        return false;
    uint16_t usResult = 0;
    // Result 6143 alone has a text. Any other code and a payload too short to read end the request
    // silently.
    if (ReadResult(rkPayload, usResult) && usResult == 6143)
        PrintKey(1723173574u);
    Finish();
    return true;
}

// ---- Expel ----------------------------------------------------------------------------------------

AcademyExpelRequest::~AcademyExpelRequest()
{
    if (s_pkExpel == this)
        s_pkExpel = nullptr;
}

void AcademyExpelRequest::OnStart()
{
    // The question is modeless, unlike the appointment's, so the player can go on using other
    // windows while it is open.
    OpenQuestion(Formatted(kTextExpelQuestion, m_kName), false);
}

void AcademyExpelRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    uint32_t uiButton = 0;
    if (!TakeBoxAnswer(iKind, uiData, pkSender, uiButton))
        return;
    if (uiButton == 0)
        SendNamed(22, m_kAsked);
    else
        Finish();
}

bool AcademyExpelRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 23)
        return false;
    CharNameKey kName;
    uint16_t usResult = 0;
    // A payload too short to read skips the messages, but the request still finishes below.
    if (ReadNamedResult(rkPayload, kName, usResult))
    {
        switch (usResult)
        {
        case 6016: PrintFormatted(3438138879u, kName); break;
        case 6040: PrintKey(3276797536u); break;
        case 6041: PrintKey(1988193177u); break;
        case 6042: PrintKey(252460580u); break;
        case 6043: PrintKey(2226310117u); break;
        case 6044: PrintKey(2291899322u); break;
        case 6045: case 6046: PrintKey(3571006528u); break;
        case 6047: PrintKey(3472414932u); break;
        default: break;
        }
    }
    Finish();
    return true;
}

// ---- Notice ---------------------------------------------------------------------------------------

GuildAcademyNoticeNode::~GuildAcademyNoticeNode()
{
    if (s_pkNotice == this)
        s_pkNotice = nullptr;
}

void GuildAcademyNoticeNode::OnStart()
{
    // The length field also counts the terminating zero, so the text is cut at 0xFFFE bytes: with
    // the zero that makes 0xFFFF, the largest value 16 bits hold.
    const size_t uiLength = m_kText.size() < 0xFFFE ? m_kText.size() : 0xFFFE;
    std::vector<uint8_t> kBody;
    kBody.reserve(uiLength + 3);
    const uint16_t usField = static_cast<uint16_t>(uiLength + 1);
    // The length goes low byte first. The text "abc" becomes 04 00, the three letters and 00: six
    // bytes, which is the text's length plus the 3 reserved above.
    kBody.push_back(uint8_t(usField));
    kBody.push_back(uint8_t(usField >> 8));
    kBody.insert(kBody.end(), m_kText.begin(), m_kText.begin() + static_cast<std::ptrdiff_t>(uiLength));
    kBody.push_back(0);
    SendCharRequest(38, 36, kBody.data(), kBody.size(), true);
}

bool GuildAcademyNoticeNode::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 38 || iCommand != 37)
        return false;
    uint16_t usResult = 0;
    // Key 0 means that there is nothing to show; it remains for a short payload and for results
    // not listed.
    uint32_t uiKey = 0;
    if (ReadResult(rkPayload, usResult))
    {
        switch (usResult)
        {
        case 6072: uiKey = 3276797536u; break;
        case 6073: uiKey = 1988193177u; break;
        case 6074: uiKey = 71048826u; break;
        case 6075: uiKey = 3571006528u; break;
        case 6076: uiKey = 3472414932u; break;
        default: break;
        }
    }
    if (uiKey != 0)
    {
        // The node keeps its own copy of the text, and the hook gets a pointer into that copy.
        m_kNotice = GetTextByHash(uiKey);
        const auto& kPrint = GetAcademyRequestHooks().kPrint;
        if (kPrint)
            kPrint(m_kNotice.c_str());
    }
    Finish();
    return true;
}

// ---- Getters --------------------------------------------------------------------------------------

AcademyJoinRequest* GetAcademyJoinRequest() { return GetOrMake(s_pkJoin); }
AcademyLeaveRequest* GetAcademyLeaveRequest() { return GetOrMake(s_pkLeave); }
// The flag passed here becomes the node's kind when it is made: false asks about another member,
// true about the player. The two kinds have separate slots, so both can exist at once.
AcademyAppointRequest* GetAcademyAppointRequest() { return GetOrMake(s_pkAppoint, false); }
AcademyAppointRequest* GetAcademySelfAppointRequest() { return GetOrMake(s_pkSelfAppoint, true); }
AcademyExpelRequest* GetAcademyExpelRequest() { return GetOrMake(s_pkExpel); }
GuildAcademyNoticeNode* GetOrCreateGuildAcademyNoticeNode() { return GetOrMake(s_pkNotice); }
// The Find functions never make a node. They return null when there is none, so a caller can check
// for a request without starting one.
AcademyJoinRequest* FindAcademyJoinRequest() { return s_pkJoin; }
AcademyLeaveRequest* FindAcademyLeaveRequest() { return s_pkLeave; }
AcademyExpelRequest* FindAcademyExpelRequest() { return s_pkExpel; }
GuildAcademyNoticeNode* FindGuildAcademyNoticeNode() { return s_pkNotice; }
