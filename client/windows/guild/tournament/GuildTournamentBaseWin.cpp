/*
 * Runs a four-button tournament menu whose clicks lead to requests to department 29. Schedule,
 * storage and guild list send at once. Applying takes two steps: AskEntryFee shows the fee in a
 * box remembered in m_pkFeeBox, and OnEvent sends the application when that box reports
 * acceptance. The window also makes a guild list window at load and destroys it along with itself.
 */
#include "client/windows/guild/tournament/GuildTournamentBaseWin.h"

#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/list/GuildListBase.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr uint32_t kGtbTitleKey = 764379807u;
constexpr uint32_t kGtbFeeAskKey2 = 760566930u;

void SendTo(bool bWorld, uint8_t ucCommand, std::vector<uint8_t> kBody = {})
{
    // bWorld is handed on to choose the server; of the requests here only 145 passes false.
    // Without a body the size is 0.
    SendCharRequest(29, ucCommand, kBody.data(), kBody.size(), bWorld);
}

// The first GuildTournamentRequire row's fee (its 32-bit amount at byte 3).
bool EntryFee(int64_t& riFee)
{
    const GuildTournamentRequireTable* pkTable = GuildTournamentRequireTable::GetInstance();
    if (pkTable == nullptr || pkTable->GetRowCount() == 0)
        return false;
    ByteReader kRow = pkTable->GetRowReader(0);
    kRow.Skip(3);
    // Read as unsigned into 64 bits, so an amount above 2147483647 stays positive. It is written
    // even when the check below fails.
    riFee = kRow.U32();
    return kRow.Ok();
}
}  // namespace

std::string GuildTournamentFeeText(int64_t iFee)
{
    return TournamentMoneyText(iFee);
}

bool GuildTournamentBaseWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildMenu.nif", "GuildTournamentBaseWin", pkOwner) || !kBuild.CommonNodes(0))
        return false;
    // The title is the one text the load insists on; the buttons' results are not tested.
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGtbTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    TextOverButton(kBuild.Button(kCmdApply, "Btn01"), GetTextByHash(3671642601u), 5, 1);
    TextOverButton(kBuild.Button(kCmdGuildList, "Btn02"), GetText2ByHash(1990264805u), 5, 1);
    TextOverButton(kBuild.Button(kCmdSchedule, "Btn03"), GetTextByHash(371399222u), 5, 1);
    TextOverButton(kBuild.Button(kCmdStorage, "Btn04"), GetTextByHash(3872969780u), 5, 1);
    // Made without an owner, so OnDestroy here has to remove it. It comes after the last failure
    // exit, so a failed load leaves no list window behind.
    m_pkGuildList = CreateGTGuildListWin(nullptr);
    kBuild.Place(0.6f, 0.6f);
    return true;
}

void GuildTournamentBaseWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The manager may have destroyed the list window earlier, so the pointer is checked with it
    // first.
    if (m_pkGuildList != nullptr && kUi.IsAlive(m_pkGuildList))
        kUi.DestroyWindow(m_pkGuildList);
    m_pkGuildList = nullptr;
    PgWinFrame::OnDestroy();
}

// Gives null, and asks nothing, when the fee can't be read; without the box no application can
// follow.
MessageWin* GuildTournamentBaseWin::AskEntryFee()
{
    int64_t iFee = 0;
    if (!EntryFee(iFee))
        return nullptr;
    const std::string kFee = GuildTournamentFeeText(iFee);
    const std::string kText = FormatGameText(GetText2ByHash(kGtbFeeAskKey2), {std::string_view(kFee)});
    // The finished text goes in as an argument to "%s", so a percent sign inside it is not taken
    // as a format.
    m_pkFeeBox = ShowMessageWin(2, "%s", kText.c_str());
    // Makes this window the receiver of the answer, which arrives in OnEvent.
    if (m_pkFeeBox != nullptr)
        m_pkFeeBox->SetOwner(this);
    return m_pkFeeBox;
}

void GuildTournamentBaseWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
        case kCmdApply:
            AskEntryFee();
            break;
        case kCmdSchedule:
            // Set before the request goes out, so the mark is already there when the answer comes.
            if (GuildTournamentMatches* pkMatches = GetGuildTournamentMatches())
                pkMatches->SetOpenScheduleOnAnswer(true);
            SendTo(true, 126);
            break;
        case kCmdStorage:
            SendTo(false, 145);
            break;
        case kCmdGuildList:
            SendTo(true, 233);
            break;
        default:
            break;
    }
}

void GuildTournamentBaseWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // m_pkFeeBox is null while no question is open, so a null sender would match it; hence the
    // separate test. Answers from other boxes are ignored.
    if (iKind != MessageWin::kAnswerEvent || pkSender == nullptr || pkSender != m_pkFeeBox)
        return;
    // Forgotten before the answer is looked at, so one question leads to one application at most.
    m_pkFeeBox = nullptr;
    // uiData carries the address of a 32-bit answer, where 0 means accepted. Without data the
    // answer counts as 1, a refusal.
    const uint32_t uiAnswer = uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : 1;
    if (uiAnswer != 0)
        return;
    const auto& kGuild = GetGuildWinHooks().kOwnGuildId;
    // Without the hook the guild id is 0, and the application still goes out with it.
    const uint32_t uiGuild = kGuild ? kGuild() : 0u;
    std::vector<uint8_t> kBody;
    PutU32(kBody, uiGuild);
    SendTo(true, 122, std::move(kBody));
}

GuildTournamentBaseWin* CreateGuildTournamentBaseWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildTournamentBaseWin>(pkOwner);
}
