/*
 * Runs the guild NPC's menu, whose buttons open windows, send requests or hand over to the
 * registered menu owner, partly depending on whether the player is in a guild. The master's
 * request starts with a confirmation box owned by the menu; its answer leads to a
 * GuildNpcMasterRequest, which asks for a text, sends it as 29/7 and waits for the result in 29/8.
 * g_pkMasterRequest lets the menu find the running request instead of starting another. Closing
 * the menu also ends the conversation on the server, once per opening.
 */
#include "client/windows/guild/npc/GuildNpcMenuWin.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildListController.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/guild/npc/GuildCreateWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
constexpr uint32_t kGnmTitleKey = 909982867u;
constexpr uint32_t kGnmInGuildKey = 1853375888u;
constexpr uint32_t kGnmMasterAskKey2 = 848204409u;
constexpr uint32_t kGnmNotMasterKey = 3756526622u;
constexpr uint32_t kGnmNotInGuildKey = 1988193177u;
constexpr uint32_t kGnmStorageNoGuildKey = 1922102688u;
constexpr uint32_t kGnmPromptKey = 2196755693u;
constexpr uint32_t kGnmRetryPromptKey = 860035480u;
constexpr uint16_t kGnmSuccess = 3137;

struct MenuButton
{
    const char* pcStem;
    uintptr_t uiCommand;
    uint32_t uiLabelKey;
};
// The numbers must equal the kCmd constants that OnEvent5 switches on; a button with another
// number would land in the default case and do nothing.
constexpr MenuButton kGnmButtons[] = {{"Btn01", 5, 2379538907u},  {"Btn02", 9, 2307295463u},
                                      {"Btn03", 11, 764379807u},  {"Btn04", 8, 3806582816u},
                                      {"Btn05", 13, 524691034u},  {"Btn06", 14, 2258887652u}};

// Set by the constructor and cleared by the destructor of the node it points to.
GuildNpcMasterRequest* g_pkMasterRequest = nullptr;
// Null until an owner is registered, so the menu's commands check it before each use.
GuildNpcMenuOwner* g_pkMenuOwner = nullptr;

// The world flag comes first here but last in SendCharRequest. Without a body the request goes out
// with length 0.
void Send(bool bWorld, uint8_t ucDepartment, uint8_t ucCommand, std::vector<uint8_t> kBody = {})
{
    SendCharRequest(ucDepartment, ucCommand, kBody.data(), kBody.size(), bWorld);
}

// A hook that is not set counts as "no", so without the guild hook the player is treated as having
// no guild.
bool Hook(const std::function<bool()>& kHook) { return kHook && kHook(); }

// The master is recognised by a grade of at most 0; without the hook nobody is.
bool IsMaster()
{
    const auto& kHook = GetGuildWinHooks().kHasGradeAtMost;
    return kHook && kHook(0);
}
}  // namespace

void SetGuildNpcMenuOwner(GuildNpcMenuOwner* pkOwner)
{
    g_pkMenuOwner = pkOwner;
}

GuildNpcMenuOwner* GetGuildNpcMenuOwner()
{
    return g_pkMenuOwner;
}

bool GuildNpcMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildMenu.nif", "GuildNpcMenuWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kGnmTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetY(pkTitle->GetY() - 1);
    pkTitle->SetColorBytes(255, 255, 0, 255);
    // The close button is an ordinary button here: it ends the conversation itself.
    kBuild.Button(kCmdClose, "Cls");
    for (const MenuButton& kButton : kGnmButtons)
        TextOverButton(kBuild.Button(kButton.uiCommand, kButton.pcStem), GetTextByHash(kButton.uiLabelKey), 5, 1);
    kBuild.Place(0.5f, 0.5f);
    // Made once with the menu and only opened and closed later; OnDestroy destroys it. The menu is
    // its owner, so the creation request (event 43) comes here first. If it cannot be built the
    // menu still loads, and the create button does nothing for a player without a guild.
    m_pkCreateWin = CreateGuildCreateWin(this);
    return true;
}

void GuildNpcMenuWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may have destroyed the create window already, so the pointer is checked
    // there before it is used.
    if (m_pkCreateWin != nullptr && kUi.IsAlive(m_pkCreateWin))
        kUi.DestroyWindow(m_pkCreateWin);
    m_pkCreateWin = nullptr;
    PgWinFrame::OnDestroy();
}

void GuildNpcMenuWin::SendConversationEnd()
{
    Send(false, 8, 11);
}

void GuildNpcMenuWin::PlayCloseSound()
{
    SilenceChildWindows();
    // Covers closings that did not come from the close button, which has already sent the end
    // itself.
    if (!m_bClosedByButton)
        SendConversationEnd();
    // Closed now: a later close (without an opening between) sends nothing more.
    m_bClosedByButton = true;
}

void GuildNpcMenuWin::CloseCreateWin()
{
    if (m_pkCreateWin != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkCreateWin);
}

void GuildNpcMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    const GuildWinHooks& kHooks = GetGuildWinHooks();
    // Asked once per command, so that the branch and the text chosen inside it agree.
    const bool bInGuild = Hook(kHooks.kInGuild);
    switch (uiA)
    {
        case kCmdCreate:
            if (bInGuild)
                ShowMessageWin(1, "%s", GetTextByHash(kGnmInGuildKey));
            else if (m_pkCreateWin != nullptr)
                UiWindowManager::Get().OpenWindow(m_pkCreateWin);
            break;
        case kCmdMasterRequest:
            if (bInGuild && IsMaster())
            {
                if (m_pkConfirmBox != nullptr)
                    break;  // one confirmation at a time
                m_pkConfirmBox = ShowMessageWin(2, "%s", GetText2ByHash(kGnmMasterAskKey2));
                // The answer comes back to this window's OnEvent, which also clears
                // m_pkConfirmBox. Without the owner the pointer would stay set and block every
                // later request.
                if (m_pkConfirmBox != nullptr)
                    m_pkConfirmBox->SetOwner(this);
            }
            else
                ShowMessageWinModeless(1, "%s", GetTextByHash(bInGuild ? kGnmNotMasterKey : kGnmNotInGuildKey));
            break;
        case kCmdGuildList:
            OpenGuildList();
            break;
        case kCmdClose:
            // Set before CloseWindow, so that PlayCloseSound does not send the conversation's end
            // a second time.
            m_bClosedByButton = true;
            SendConversationEnd();
            UiWindowManager::Get().CloseWindow(this);
            break;
        case kCmdTournament:
            if (g_pkMenuOwner != nullptr)
                g_pkMenuOwner->OpenTournamentMenu();
            break;
        case kCmdAcademyStorage:
            // Nothing is requested while the storage is already shown. Without a registered owner
            // it counts as not shown and the request goes out.
            if (g_pkMenuOwner != nullptr && g_pkMenuOwner->AcademyStorageShown())
                break;
            if (bInGuild)
                Send(false, 38, 109);
            else
                SendEvent(24, reinterpret_cast<uintptr_t>(GetTextByHash(kGnmStorageNoGuildKey)), this);
            break;
        case kCmdAcademyMenu:
            // The academy menu takes the NPC menu's place.
            if (g_pkMenuOwner == nullptr || g_pkMenuOwner->AcademyMenuShown())
                break;
            {
                // The position is read before the close, so the academy menu opens where this one
                // stood. m_bClosedByButton is not set here, which leaves the conversation's end to
                // PlayCloseSound.
                const int32_t iX = GetX();
                const int32_t iY = GetY();
                UiWindowManager::Get().CloseWindow(this);
                g_pkMenuOwner->OpenAcademyMenu(iX, iY);
            }
            break;
        default:
            break;
    }
}

void GuildNpcMenuWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // The sender must be the box that is being waited for; an answer from any other message box is
    // ignored.
    if (iKind != MessageWin::kAnswerEvent || uiData == 0 || pkSender == nullptr || pkSender != m_pkConfirmBox)
        return;
    // Any answer ends the wait, so the next click asks again.
    m_pkConfirmBox = nullptr;
    // Code 0 is the confirmation; every other answer stops here without a request.
    if (*reinterpret_cast<const uint32_t*>(uiData) != 0)
        return;
    const auto& kName = GetGuildWinHooks().kOwnGuildName;
    // The node keeps the guild name until the player has typed the text, because the 29/7 body
    // begins with it. Without the hook a default key is stored.
    GetGuildNpcMasterRequest()->SetGuildName(kName ? kName() : CharNameKey());
}

GuildNpcMenuWin* CreateGuildNpcMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildNpcMenuWin>(pkOwner);
}

// ---- The master's request -----------------------------------------------------------------------

GuildNpcMasterRequest::GuildNpcMasterRequest() : PgEventNode(nullptr)
{
    g_pkMasterRequest = this;
}

// A new node may have taken over the pointer while a finished one still existed. Comparing first
// keeps the old node's end from hiding the new one.
GuildNpcMasterRequest::~GuildNpcMasterRequest()
{
    if (g_pkMasterRequest == this)
        g_pkMasterRequest = nullptr;
}

void GuildNpcMasterRequest::OnStart()
{
    m_bSent = false;
    m_pkBox = CreateInputBoxWin();
    if (m_pkBox == nullptr)
    {
        // Without the box no answer could ever arrive, so the node ends at once instead of
        // waiting.
        Finish();
        return;
    }
    m_pkBox->SetText(GetTextByHash(kGnmPromptKey));
    m_pkBox->SetCloseMode(0);
    // Makes the answer arrive in this node's OnEvent, which accepts it from this box alone.
    m_pkBox->SetOwner(this);
    m_pkBox->PlaceAtFraction(UiWindowManager::Get().GetScreenWidth(), UiWindowManager::Get().GetScreenHeight(), 0.5f,
                             0.5f);
    UiWindowManager::Get().OpenWindow(m_pkBox);
}

void GuildNpcMasterRequest::OnFinish()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The box may be gone before the node finishes, so it is destroyed only while the window
    // manager still knows it.
    if (m_pkBox != nullptr && kUi.IsAlive(m_pkBox))
        kUi.DestroyWindow(m_pkBox);
    m_pkBox = nullptr;
}

void GuildNpcMasterRequest::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (iKind != InputBoxWin::kAnswerEvent || uiData == 0 || pkSender == nullptr || pkSender != m_pkBox)
        return;
    const InputBoxAnswer& kAnswer = *reinterpret_cast<const InputBoxAnswer*>(uiData);
    // Any code but 0 gives up: the box closes and the node ends with nothing sent.
    if (kAnswer.m_uiCode != 0)
    {
        UiWindowManager::Get().CloseWindow(m_pkBox);
        Finish();
        return;
    }
    const char* pcText = kAnswer.m_pcText != nullptr ? kAnswer.m_pcText : "";
    // A text longer than the request's field is sent as an empty field (twelve zero bytes): the
    // server's answer tells the player, and 3331 lets the box ask again.
    const size_t uiLength = std::strlen(pcText);
    const std::string_view kText = uiLength > kTextMax ? std::string_view() : std::string_view(pcText, uiLength);
    std::vector<uint8_t> kBody;
    // The order is fixed: the guild name's key bytes, then the text in a field of 12 bytes.
    PutBytes(kBody, std::span<const uint8_t>(m_kGuildName.aucBytes, CharNameKey::kSize));
    PutNameField(kBody, kText, 12);
    Send(true, 29, 7, std::move(kBody));
    // The box stays open after sending, because the result decides whether it is used again or
    // removed.
    m_bSent = true;
}

// Takes the 29/8 result while the node is still running. Success ends it silently, 3331 keeps it
// for another try, and the other listed codes show a text and end it. Every path returns false,
// even when the result was handled.
bool GuildNpcMasterRequest::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 29 || iCommand != 8 || GetState() == kFinished)
        return false;
    // A reader of its own starts at the first byte and leaves the caller's untouched; a payload
    // too short for the 16-bit result is ignored.
    ByteReader kReader(rkPayload.Data(), rkPayload.Size());
    const uint16_t usResult = kReader.U16();
    if (!kReader.Ok())
        return false;
    uint32_t uiText = 0;
    // Chooses the text table for the message: 3337 and 3338 have their keys in the second one, the
    // other codes in the first.
    bool bSecond = false;
    switch (usResult)
    {
        case kGnmSuccess:
            Finish();
            return false;
        case 3328: case 3329: case 3330: case 3332: case 3334: case 3335:
            uiText = 578060437u;
            break;
        case 3333: uiText = 1953646049u; break;
        case 3337: uiText = 2951454264u; bSecond = true; break;
        case 3338: uiText = 1257408000u; bSecond = true; break;
        case 3331:
            // The same box asks again, its edit line ready for the next text.
            if (m_pkBox != nullptr)
            {
                m_pkBox->SetText(GetTextByHash(kGnmRetryPromptKey));
                if (m_pkBox->GetEdit() != nullptr)
                    m_pkBox->GetEdit()->TakeFocus();
            }
            m_bSent = false;
            return false;
        // An unlisted code changes nothing, so the node and its box go on waiting.
        default:
            return false;
    }
    ShowMessageWinModeless(1, "%s", bSecond ? GetText2ByHash(uiText) : GetTextByHash(uiText));
    Finish();
    return false;
}

// Creates nothing: the result is null when there is no node, and it may be one that has already
// finished.
GuildNpcMasterRequest* FindGuildNpcMasterRequest()
{
    return g_pkMasterRequest;
}

// A running node is reused, so a second confirmation does not bring up a second input box. A
// finished one is passed over, and the constructor of its replacement puts itself into
// g_pkMasterRequest.
GuildNpcMasterRequest* GetGuildNpcMasterRequest()
{
    if (g_pkMasterRequest != nullptr && g_pkMasterRequest->GetState() != PgEventNode::kFinished)
        return g_pkMasterRequest;
    return new GuildNpcMasterRequest();
}
