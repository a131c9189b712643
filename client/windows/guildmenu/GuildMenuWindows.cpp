/*
 * Builds the guild menu and the guild master's menu, and runs the request to leave a guild as an
 * event node of its own. GuildMenuWin answers its buttons from the hooks, with a message box for a
 * refusal, and opens the master menu it created. For a leave it attaches a GuildLeaveRequest,
 * which sends on start and finishes on the server's answer or after a wait. A single static
 * pointer names the waiting request, so repeated commands share it, and it has to be cleared
 * before a new one can be made.
 */
#include "client/windows/guildmenu/GuildMenuWindows.h"

#include "client/windows/guildmenu/GuildPropensityWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"

#include <cstdio>

namespace
{
constexpr uint32_t kGmTitleKey = 909982867u;
constexpr uint32_t kGmLeaveKey = 2512443362u;
constexpr uint32_t kGmLoginNoticeKey = 443905921u;
constexpr uint32_t kGmNotMasterKey = 673398324u;
constexpr uint32_t kGmNotInGuildKey = 1988193177u;
constexpr uint32_t kGmMasterCannotLeaveKey = 909839724u;
constexpr uint32_t kGmLeftKey = 1590749673u;
// Looked up in the second text table with GetText2ByHash, unlike the other keys here.
constexpr uint32_t kGmLeaveRefusedKey2 = 1836233940u;
constexpr uint32_t kGmLeaveFailedKey = 221919384u;
// In button order: entry 0 captions Btn01 and entry 5 captions Btn06.
constexpr uint32_t kGmMasterLabels[6] = {3374660422u, 2105470940u, 2329274850u, 2194398434u, 3536446694u, 3572182807u};
constexpr const char* kGmCreateWinClass = "GuildCreateWin";

// The request still waiting for its answer, or null. It is cleared on the answer, on the timeout
// and in the destructor.
GuildLeaveRequest* s_pkGmLeaveRequest = nullptr;

void GmBox(const char* pcText)
{
    // The text is copied first, with null becoming empty, and the box is given the copy. The "%s"
    // format keeps percent signs in a text from being read as format codes.
    GuildMenuLastBoxText() = pcText != nullptr ? pcText : "";
    ShowMessageWin(1, "%s", GuildMenuLastBoxText().c_str());
}

void GmCentre(PgWin& rkWin)
{
    const UiWindowManager& kUi = UiWindowManager::Get();
    rkWin.PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.5f);
}
}  // namespace

GuildMenuHooks& GetGuildMenuHooks()
{
    static GuildMenuHooks s_kHooks;
    return s_kHooks;
}

std::string& GuildMenuLastBoxText()
{
    static std::string s_kText;
    return s_kText;
}

// Shared by the whole program run and off at first; GuildMenuWin flips it and shows it in its
// label.
bool& GuildLoginNoticeOn()
{
    static bool s_bOn = false;
    return s_bOn;
}

// ---- GuildMasterMenuWin -------------------------------------------------------------------------

bool GuildMasterMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildMenu.nif", "GuildMasterMenuWin", pkOwner) || !kBuild.CommonNodes(kGmTitleKey))
        return false;
    char acStem[16];
    for (uint32_t i = 0; i < 6; ++i)
    {
        std::snprintf(acStem, sizeof(acStem), "Btn%02u", i + 1);
        // Commands run on from kCmdWarBoard in button order, so the order of the labels and that
        // of the commands must stay in step.
        PgWinBut* pkButton = kBuild.Button(kCmdWarBoard + i, acStem);
        if (pkButton == nullptr)
            continue;
        CreateButtonCaption(pkButton, GetTextByHash(kGmMasterLabels[i]));
        // Only the war board is offered; the other entries never act.
        if (i != 0)
            pkButton->SetEnabled(false);
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Tells the owner side to open the war board; the window itself opens nothing.
void GuildMasterMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kCmdWarBoard)
        DispatchPhase(kEventOpenWarBoard, 0, 1);
}

GuildMasterMenuWin* CreateGuildMasterMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildMasterMenuWin>(pkOwner);
}

// ---- GuildMenuWin -------------------------------------------------------------------------------

bool GuildMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildMenu.nif", "GuildMenuWin", pkOwner) || !kBuild.CommonNodes(kGmTitleKey))
        return false;
    if (PgWinBut* pkLeave = kBuild.Button(kCmdLeave, "Btn02"))
        CreateButtonCaption(pkLeave, GetTextByHash(kGmLeaveKey));
    if (PgWinBut* pkNotice = kBuild.Button(kCmdLoginNotice, "Btn01"))
        m_pkLoginLabel = CreateButtonCaption(pkNotice, "");
    // Comes after the caption is created, so the empty caption gets its text at once. If the
    // button was missing, only the stored string is built.
    RebuildLoginLabel();
    // The owned windows: the guild creation window (when its class is registered) and the master
    // menu, both answering to this menu. The window manager owns them.
    m_pkCreateWin = CreateRegisteredGameWindow(kGmCreateWinClass, this, 0);
    // Both windows get this menu as their owner, so their events come to OnEvent here.
    m_pkMasterMenu = CreateGuildMasterMenuWin(this);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GuildMenuWin::RebuildLoginLabel()
{
    // Joins the notice text and the state mark: (O) when the notice is on, (X) when it is off.
    m_kLoginLabel = FormatTableText("%s%s", {GetTextByHash(kGmLoginNoticeKey), GuildLoginNoticeOn() ? "(O)" : "(X)"});
    if (m_pkLoginLabel != nullptr)
        m_pkLoginLabel->SetText(m_kLoginLabel.c_str());
}

void GuildMenuWin::OpenMasterMenu()
{
    const GuildMenuHooks& h = GetGuildMenuHooks();
    // A missing hook counts as not being the master, so the refusal box appears.
    if (h.kIsGuildMaster && h.kIsGuildMaster())
    {
        if (m_pkMasterMenu != nullptr)
        {
            // Centred again at each opening, using the screen size of that moment.
            GmCentre(*m_pkMasterMenu);
            UiWindowManager::Get().OpenWindow(m_pkMasterMenu);
        }
        return;
    }
    GmBox(GetTextByHash(kGmNotMasterKey));
}

void GuildMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const GuildMenuHooks& h = GetGuildMenuHooks();
    switch (uiA)
    {
    case kCmdLeave:
        // Tested in this order: a player without a guild gets that message, then a master is
        // refused, and only an ordinary member reaches the request. Without the kInGuild hook the
        // player counts as having no guild.
        if (!h.kInGuild || !h.kInGuild())
            GmBox(GetTextByHash(kGmNotInGuildKey));
        else if (h.kIsGuildMaster && h.kIsGuildMaster())
            GmBox(GetTextByHash(kGmMasterCannotLeaveKey));
        else
            // A request already waiting for its answer is reused: nothing is sent again.
            GetGuildLeaveRequest()->SetOwner(this);
        break;
    case kCmdLoginNotice:
        GuildLoginNoticeOn() = !GuildLoginNoticeOn();
        RebuildLoginLabel();
        break;
    case kCmdMasterMenu: OpenMasterMenu(); break;
    default: break;
    }
}

void GuildMenuWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    // Handled here and not passed to the base class; other events go on to it.
    if (iKind == kEventMemberMenu)
    {
        OpenMasterMenu();
        return;
    }
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
}

GuildMenuWin* CreateGuildMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildMenuWin>(pkOwner);
}

// ---- GuildLeaveRequest --------------------------------------------------------------------------

GuildLeaveRequest::GuildLeaveRequest() : PgEventNode(nullptr) {}

GuildLeaveRequest::~GuildLeaveRequest()
{
    // The test matters because a finished request has already given up the pointer, which may by
    // now name a newer one.
    if (s_pkGmLeaveRequest == this)
        s_pkGmLeaveRequest = nullptr;
}

// Without the hook nothing is sent, and the request ends by its timeout.
void GuildLeaveRequest::OnStart()
{
    const GuildMenuHooks& h = GetGuildMenuHooks();
    if (h.kSendLeave)
        h.kSendLeave();
}

void GuildLeaveRequest::Update(float fTime)
{
    if (GetState() != kStarted)
        return;
    // A negative start time means the clock has not begun. The first update after the start only
    // records the time: if it comes at 100, the wait is measured from 100.
    if (m_fStarted < 0.0f)
    {
        m_fStarted = fTime;
        return;
    }
    // No answer: the request gives up, so that a later leave command asks the server again.
    if (fTime - m_fStarted > kAnswerWaitSeconds)
    {
        if (s_pkGmLeaveRequest == this)
            s_pkGmLeaveRequest = nullptr;
        Finish();
    }
}

// Returns false on every path, even after handling the answer.
bool GuildLeaveRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 29 || GetState() != kStarted)
        return false;
    // Reading from a copy leaves the caller's reader at its position.
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    // An answer too short to hold the result is ignored, and the request keeps waiting until
    // another answer or the timeout.
    if (!kBody.Ok())
        return false;
    if (usResult == kResultRefused)
        GmBox(GetText2ByHash(kGmLeaveRefusedKey2));
    else if (usResult == kResultDone)
    {
        const GuildMenuHooks& h = GetGuildMenuHooks();
        // The name is fetched before kLeftGuild runs, while the hook can still be asked about the
        // guild being left.
        const std::string kGuild = h.kGuildName ? h.kGuildName() : std::string();
        m_kNotice = FormatTableText(GetTextByHash(kGmLeftKey), {kGuild});
        // Printed once, by the in-game state: the menu that owns this node passes its events on
        // to the controller both as sender and on the way up, so a dispatch would print it twice more.
        if (h.kPrint)
            h.kPrint(m_kNotice.c_str());
        if (h.kLeftGuild)
            h.kLeftGuild();
    }
    else
        GmBox(GetTextByHash(kGmLeaveFailedKey));
    // Released before finishing, so that the next leave command creates a new request instead of
    // getting this ended one.
    if (s_pkGmLeaveRequest == this)
        s_pkGmLeaveRequest = nullptr;
    Finish();
    return false;
}

// Creates the request on first need, without an owner; the caller attaches it with SetOwner.
GuildLeaveRequest* GetGuildLeaveRequest()
{
    if (s_pkGmLeaveRequest == nullptr)
        s_pkGmLeaveRequest = new GuildLeaveRequest();
    return s_pkGmLeaveRequest;
}

// Only looks: null when no request is waiting, and none is created.
GuildLeaveRequest* FindGuildLeaveRequest()
{
    return s_pkGmLeaveRequest;
}

void RegisterGuildMenuWindows()
{
    RegisterGameWindow("GuildMenuWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildMenuWin(pkOwner); });
    // The owner passed by the registry is ignored for this window, whose factory takes none.
    RegisterGameWindow("GuildCombatPropensityChangeWin",
                       [](PgEventSink*, int32_t) -> PgWin* { return CreateGuildCombatPropensityChangeWin(); });
}
