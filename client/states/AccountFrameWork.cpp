/*
 * Runs the login screen as a state driven once per frame: Update polls the login session, which
 * hands packets to OnPacket, then handles input and flushes the requests queued on the way. The
 * server's seed leads to the version request, its acceptance to the token login and build text,
 * and the world list replaces the login panel with the world window. A chosen world yields an
 * address and key, stored for the world login state that is started beside this one. Message
 * boxes, keys and other states answer through OnFrameWorkMessage. Failed attempts set
 * m_bQuitPending, which turns the answer of their box into a quit request.
 */
#include "client/states/AccountFrameWork.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/hair/HairShopFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/KeyBindingList.h"
#include "client/app/sound/SoundManager.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/AccountWin.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/states/DeveloperLogin.h"
#include "client/states/DeveloperLoginWin.h"
#include "client/states/LinkFrameWork.h"
#include "client/states/LoadingFrameWork.h"
#include "client/states/LoginWorldNetFrameWork.h"
#include "client/states/WorldSelectWin.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameCaches.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/states/game/handlers/GameChar59.h"
#include "client/states/game/handlers/GameOverheadSeams.h"
#include "client/states/game/quests/GameQuestSeams.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/frame/GameWorldSteps.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
// The timer lives outside the object, so it carries on when the state is left and entered again.
// The separate flag is needed because 0 is a possible tick count and could not mean "not started".
bool s_bWorldStatusTimerStarted = false;
uint32_t s_uiWorldStatusTime = 0;
} // namespace

bool AccountFrameWork::ms_bIntroShown = false;
bool AccountFrameWork::ms_bDeveloperLoginOffered = false;

void AccountFrameWork::SetDeveloperLoginOffered(bool bOffered)
{
    ms_bDeveloperLoginOffered = bOffered;
}

bool AccountFrameWork::IsDeveloperLoginOffered()
{
    return ms_bDeveloperLoginOffered;
}

AccountFrameWork::AccountFrameWork() = default;

AccountFrameWork::~AccountFrameWork()
{
    // Covers a state destroyed without having been left. After OnLeave this is a second release,
    // so ReleaseScene must stand being called twice.
    ReleaseScene();
}

void AccountFrameWork::ResetIntroShownForTest()
{
    ms_bIntroShown = false;
}

void AccountFrameWork::ResetWorldStatusTimerForTest()
{
    s_bWorldStatusTimerStarted = false;
    s_uiWorldStatusTime = 0;
}

bool AccountFrameWork::IsLauncherLogin()
{
    // The application sets the launcher-mode switch in every start (its single-instance check
    // depends on it); a launcher login is one that came with the launcher's token.
    const LoginServerInfo& kLogin = LoginServerInfo::Instance();
    return kLogin.IsLauncherMode() && kLogin.GetToken()[0] != '\0';
}

// Ends the program (the manager's quit request) and says why in the debugger output.
void AccountFrameWork::Quit(const char* pcReason)
{
    os::OutputDebugStringA(FormatText("AccountFrameWork: quit (%s)\n", pcReason));
    PgFrameWorkManager::Instance().RequestQuit(0);
}

// ---- Entering and leaving ------------------------------------------------------------------------

bool AccountFrameWork::OnEnter(const FrameWorkMessage*)
{
    // The same object can be entered again, so whatever an earlier stay left behind is cleared
    // before anything is built.
    m_spIntroMusic = nullptr;
    m_pkIntroController = nullptr;
    m_abCuePlayed[0] = m_abCuePlayed[1] = false;
    m_pkFirstLogo = m_pkSecondLogo = nullptr;
    m_afCueTimes[0] = m_afCueTimes[1] = 0.0f;
    // Zero means "not set yet": the first Update stores its own time here.
    m_fSceneStartTime = 0.0f;
    m_bQuitPending = false;

    if (!BuildScreenImages())
    {
        // The build may have stopped halfway; DestroyWindows skips null pointers, so it also
        // clears up a partial set.
        DestroyWindows();
        return false;
    }
    NetworkManager& kNetwork = NetworkManager::Instance();
    m_pkLoginSession = kNetwork.GetLoginSession();
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    if (m_pkLoginSession != nullptr)
    {
        // Address and port must be in the session before Login at the end of this method, because
        // ConnectStored uses what is stored there.
        m_pkLoginSession->SetServerAddress(kLogin.GetServerAddress());
        m_pkLoginSession->SetServerPort(kLogin.GetPort());
    }
    m_pkWorldSession = kNetwork.GetWorldSession();
    m_bWorldRequestSent = false;
    if (!m_spKeyBindings)
    {
        // F5 posts MSG_WORLD_STATUS_KEY to the target, which asks for the world status at once
        // instead of waiting for the timer.
        m_spKeyBindings = new KeyBindingList();
        m_spKeyBindings->SetBinding(MSG_WORLD_STATUS_KEY, static_cast<int32_t>(kKeyF5), 1, 0, 0);
    }
    m_spKeyBindings->SetTarget(this);
    if (!BuildScene())
    {
        // A failed entry takes down the scene and also the windows that were built before it.
        ReleaseScene();
        DestroyWindows();
        return false;
    }
    BuildShadows();

    // The flag is static, so the music starts on the first successful build of a run and not when
    // the player comes back to this screen.
    if (!ms_bIntroShown)
        StartIntroMusic();
    ms_bIntroShown = true;

    PgFrameWork::OnEnter(nullptr);
    // The panel starts out closed, because a connection is tried first. It opens when
    // MSG_BACK_TO_PANEL arrives outside launcher mode, or when the player leaves the world list.
    if (m_pkLoginPanel != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkLoginPanel);
    // The full text of the server option, when one was given; without it the session keeps the
    // record's address (an empty text would leave it nothing to connect to).
    if (m_pkLoginSession != nullptr && kLogin.GetServerAddressCopy()[0] != '\0')
        m_pkLoginSession->SetServerAddress(kLogin.GetServerAddressCopy());
    // No account name is needed here: the token goes out later, once the server has accepted the
    // version. The attempt is not marked as an entry attempt, so losing it shows a box.
    if (IsLauncherLogin())
        Login("", "");
    else
    {
        // Panel mode: the account typed earlier in the run stays the session's (back from the
        // character selection or logged out of the game, the next world login names it again);
        // the first entry has none yet.
        const std::string kAccount = PlayerCharData::Get().GetAccountName();
        Login(kAccount.c_str(), "");
        // Must follow Login, which clears the flag. If connecting failed, Login has already shown
        // its box and the session is not connected, so the flag stays false.
        m_bEntryAttempt = m_pkLoginSession != nullptr && m_pkLoginSession->IsConnected();
    }
    ScreenEffectManager::LoadSettings(MakePath(GetResMenuPath(), "Account\\Account.conf"));
    return true;
}

void AccountFrameWork::OnLeave()
{
    if (m_spIntroMusic)
    {
        m_spIntroMusic->Stop();
        m_spIntroMusic = nullptr;
    }
    ReleaseScene();
    m_spKeyBindings = nullptr;
    // The windows go before the sheets released below, so that no window is left drawing from a
    // released texture.
    DestroyWindows();
    // The login panel's sheet and the world list's two (its parts and the world-name atlas): no
    // other screen reads them, and a return to this state reads them again.
    for (const int32_t iSheet : {3, 16, 17})
        ReleaseUiTexture(iSheet);
    m_bWorldRequestSent = false;
    m_bQuitPending = false;
    m_bEntryAttempt = false;
    // Only the pointers are dropped. Nothing is disconnected here, so a state that follows can go
    // on using an open session.
    m_pkLoginSession = nullptr;
    m_pkWorldSession = nullptr;
    PgFrameWork::OnLeave();
}

void AccountFrameWork::DestroyWindows()
{
    // The developer login form answers to this state: it goes with the state's windows.
    DestroyDeveloperLoginWin();
    UiWindowManager& kManager = UiWindowManager::Get();
    PgWin* apkWindows[] = {m_pkVignette, m_pkAgeImage, m_pkLogoImage, m_pkLoginPanel, m_pkWorldWindow,
                           m_pkPublisherImage};
    for (PgWin* pkWin : apkWindows)
        if (pkWin != nullptr)
            kManager.DestroyWindow(pkWin);
    // Cleared so that a repeated call finds nothing to destroy and the null checks elsewhere in
    // the state hold.
    m_pkVignette = m_pkAgeImage = m_pkLogoImage = m_pkPublisherImage = nullptr;
    m_pkLoginPanel = nullptr;
    m_pkWorldWindow = nullptr;
    // Events still queued for the destroyed windows go with them.
    kManager.DiscardEvents();
}

// ---- Per frame ------------------------------------------------------------------------------------

void AccountFrameWork::Update(float fFrameTime)
{
    // Polling comes first, so that requests queued by the packet handlers still leave with this
    // frame's Flush.
    if (m_pkLoginSession != nullptr)
        m_pkLoginSession->PollAndDispatch(this, NetSession::kPollCount);

    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fFrameTime);
    if (m_spKeyBindings)
        m_spKeyBindings->Evaluate(kUi.GetKeyboard(), nullptr);

    // The form opens when the key is released, and only if InstallFrontEndStates turned the offer
    // on.
    if (ms_bDeveloperLoginOffered && KeyWasReleased(kUi.GetKeyboard(), kKeyF1))
        OpenDeveloperLoginWin(this, GetDeveloperLoginInfoPath().c_str());

    UpdateShadows();
    // fFrameTime is a running time and not a step. If the first frame comes at 120.5, that becomes
    // the start, and a frame at 121.0 updates the scene with 0.5.
    if (m_fSceneStartTime == 0.0f)
        m_fSceneStartTime = fFrameTime;
    UpdateIntro(fFrameTime);

    // Sends what packets, buttons and keys have queued during this frame; the Send methods
    // themselves only append to the session.
    if (m_pkLoginSession != nullptr)
        m_pkLoginSession->Flush();
    if (m_spSceneRoot)
        m_spSceneRoot->Update(fFrameTime - m_fSceneStartTime, true);

    CheckLostConnections();

    // Status is asked for only while the world list can be seen. The stored time is not reset when
    // the list closes, so a list reopened after more than ten seconds sends a request in its first
    // frame.
    if (m_pkWorldWindow != nullptr && m_pkWorldWindow->IsVisible())
    {
        // The unsigned difference survives the wrap of the tick count: from 0xFFFFFF00 to
        // 0x00002800 it is 0x2900, or 10496 ms, which is over the 10000 ms limit and sends a
        // request.
        const uint32_t uiNow = os::GetTickCount();
        if (!s_bWorldStatusTimerStarted)
        {
            s_bWorldStatusTimerStarted = true;
            // The first sight of the list only starts the clock, as the list has just come from
            // the server.
            s_uiWorldStatusTime = uiNow;
        }
        else if (uiNow - s_uiWorldStatusTime > kWorldStatusIntervalMs)
        {
            SendWorldStatusRequest();
            s_uiWorldStatusTime = uiNow;
        }
    }
    SoundManager::GetInstance().Update(fFrameTime, nullptr);
}

// Turns a session marked as lost into one reaction: a quiet return to the panel for the entry
// attempt, or a box whose answer leads there. Index 0 is the login session and 1 the world
// session, matching the order of the texts.
void AccountFrameWork::CheckLostConnections()
{
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    const uint32_t auiOtherTexts[2] = {kTextLoginLost, kTextWorldLost};
    PgNetSession* apkSessions[2] = {m_pkLoginSession, m_pkWorldSession};
    for (int i = 0; i < 2; ++i)
    {
        if (apkSessions[i] == nullptr || !apkSessions[i]->IsErrorDisconnect())
            continue;
        // Losing either connection gives up both, since the player has to start again from the
        // panel.
        NetworkManager::Instance().CloseAllSessions();
        // Closing clears the error mark; should a session be left marked, it is cleared here so
        // that one lost connection shows one box.
        apkSessions[i]->Disconnect();
        // A pending duplicate-login notice rules out the quiet return, because the player must be
        // told about it.
        if (i == 0 && m_bEntryAttempt && !kLogin.IsDisconnectNotice())
        {
            // The login server closed the attempt made on entering: it wants the account typed.
            m_bEntryAttempt = false;
            os::OutputDebugStringA("AccountFrameWork: the login server asks for the account\n");
            // Called directly, without a box, and with 0 as the last word, so it can't be taken
            // for the answer of a failure box.
            OnFrameWorkMessage(MSG_BACK_TO_PANEL, 0, 0);
            continue;
        }
        m_bEntryAttempt = false;
        uint32_t uiText = auiOtherTexts[i];
        // On_NC_ACCOUNT_RESULT_CMD set the notice while the connection was still up. It replaces
        // the general text and is cleared, so that it explains one disconnection only.
        if (kLogin.IsDisconnectNotice())
        {
            uiText = kTextDuplicateLogin;
            kLogin.SetDisconnectNotice(false);
        }
        ShowBox(uiText, MSG_BACK_TO_PANEL);
    }
}

void AccountFrameWork::Draw()
{
    // Without a camera nothing is drawn, the windows included.
    if (!m_spCamera)
        return;
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    // The scene goes first so that the windows lie on top of it.
    DrawLoginScene();
    if (pkRenderer != nullptr)
        UiWindowManager::Get().Render(pkRenderer);
}

// ---- Messages of the login session ----------------------------------------------------------------

int AccountFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    // Handlers return the payload length for a packet they took, even one they could not read; 0
    // stands for a packet this state does not handle.
    if (iDepartment == kDeptMisc)
        return iCommand == NC_MISC_SEED_ACK ? On_NC_MISC_SEED_ACK(rkPayload) : 0;
    // Notices are accepted and dropped here, with nothing shown.
    if (iDepartment == kDeptAct)
        return iCommand == NC_ACT_NOTICE_CMD ? static_cast<int>(rkPayload.Size()) : 0;
    if (iDepartment != kDeptAccount)
        return 0;
    switch (iCommand)
    {
    case NC_ACCOUNT_VERSION_FAIL_ACK: return On_NC_ACCOUNT_VERSION_FAIL_ACK(rkPayload);
    case NC_ACCOUNT_VERSION_OK_ACK: return On_NC_ACCOUNT_VERSION_OK_ACK(rkPayload);
    // Nothing to do yet: the screen changes when the world list arrives.
    case NC_ACCOUNT_LOGIN_OK_CMD: return static_cast<int>(rkPayload.Size());
    case NC_ACCOUNT_LOGIN_FAIL_ACK: return On_NC_ACCOUNT_LOGIN_FAIL_ACK(rkPayload);
    case NC_ACCOUNT_WORLD_LIST_ACK: return On_NC_ACCOUNT_WORLD_LIST_ACK(rkPayload);
    case NC_ACCOUNT_WORLD_SELECT_ACK: return On_NC_ACCOUNT_WORLD_SELECT_ACK(rkPayload);
    case NC_ACCOUNT_RESULT_CMD: return On_NC_ACCOUNT_RESULT_CMD(rkPayload);
    case NC_ACCOUNT_WORLD_STATUS_ACK: return On_NC_ACCOUNT_WORLD_STATUS_ACK(rkPayload);
    default: return 0;
    }
}

int AccountFrameWork::On_NC_MISC_SEED_ACK(ByteReader& rkPayload)
{
    uint16_t usSeed = 0;
    if (!ReadSeedAck(rkPayload, usSeed))
        return static_cast<int>(rkPayload.Size());
    // The seed is set before SendVersion, so that the version request is already queued under it.
    if (m_pkLoginSession != nullptr)
        m_pkLoginSession->SetScrambleSeed(usSeed);
    SendVersion();
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_VERSION_FAIL_ACK(ByteReader& rkPayload)
{
    VersionStamp kStamp;
    if (!ReadVersionStamp(rkPayload, kStamp))
        return static_cast<int>(rkPayload.Size());
    // The server's version is stored before the box is shown. Answering the box posts
    // MSG_VERSION_REJECTED, which closes the sessions and quits.
    LoginServerInfo::Instance().SetServerVersion(kStamp.usYear, kStamp.aucBytes[0], kStamp.aucBytes[1],
                                                 kStamp.aucBytes[2]);
    ShowBox(kTextVersionRejected, MSG_VERSION_REJECTED);
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_VERSION_OK_ACK(ByteReader& rkPayload)
{
    // Sent in panel mode too, where SendTokenLogin passes a null token to the builder.
    SendTokenLogin();
    SendBuildText();
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_LOGIN_FAIL_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResultCode(rkPayload, usCode))
        return static_cast<int>(rkPayload.Size());
    const bool bLauncher = IsLauncherLogin();
    // Both messages end the program: MSG_QUIT does so itself, and MSG_BACK_TO_PANEL does through
    // the pending quit that ShowFailureBox sets.
    ShowFailureBox(GetErrorCodeText(usCode), bLauncher ? MSG_QUIT : MSG_BACK_TO_PANEL);
    if (m_pkLoginSession != nullptr)
        m_pkLoginSession->Disconnect();
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_WORLD_LIST_ACK(ByteReader& rkPayload)
{
    // An unreadable list leaves the windows as they are.
    if (!LoginServerInfo::Instance().SetWorldList(rkPayload))
        return static_cast<int>(rkPayload.Size());
    // With the list here the entry attempt has succeeded, so a later loss of the login session is
    // reported with a box.
    m_bEntryAttempt = false;
    UiWindowManager& kUi = UiWindowManager::Get();
    if (m_pkLoginPanel != nullptr)
        kUi.CloseWindow(m_pkLoginPanel);
    if (m_pkWorldWindow != nullptr)
        kUi.OpenWindow(m_pkWorldWindow);
    os::OutputDebugStringA("AccountFrameWork: world list received\n");
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_WORLD_SELECT_ACK(ByteReader& rkPayload)
{
    WorldSelectAck kAck;
    if (!ReadWorldSelectAck(rkPayload, kAck))
        return static_cast<int>(rkPayload.Size());
    // Cleared for refusals as well as successes; otherwise ChooseWorld would ignore further
    // choices.
    m_bWorldRequestSent = false;
    if (kAck.ucResult < kWorldSelectFirstSuccess)
    {
        // The result is the index into the refusal texts: 0 takes the first and 5 the last.
        // kWorldSelectFirstSuccess must therefore not exceed the six entries of the table.
        ShowFailureBox(GetTextByHash(kTextWorldRefusals[kAck.ucResult]), MSG_BACK_TO_PANEL);
        return static_cast<int>(rkPayload.Size());
    }
    // A result above the success range has no text of its own, so the box is empty, but it still
    // counts as a failed attempt.
    if (kAck.ucResult > kWorldSelectLastSuccess)
    {
        ShowFailureBox("", MSG_BACK_TO_PANEL);
        return static_cast<int>(rkPayload.Size());
    }
    if (m_pkWorldSession != nullptr)
    {
        m_pkWorldSession->SetServerAddress(kAck.acAddress);
        m_pkWorldSession->SetServerPort(kAck.usPort);
    }
    // Kept in PlayerCharData, because the state started below is another object and gets no
    // arguments.
    PlayerCharData::Get().SetLoginKey(kAck.aucWorldKey);
    os::OutputDebugStringA("server_ack\n");
    if (m_pkLoginSession != nullptr)
        m_pkLoginSession->Disconnect();
    // Drops any earlier world connection, so that the next connect uses the address and port just
    // stored.
    if (m_pkWorldSession != nullptr)
        m_pkWorldSession->Disconnect();
    // StartFrameWork leaves this state running, which it must be to receive the outcome, such as
    // MSG_AVATAR_LIST_RECEIVED or MSG_WORLD_LOGIN_REFUSED.
    StartFrameWork(GetFrameWorkId(kLoginWorldNetFrameWork), nullptr);
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    // Only remembers the reason. CheckLostConnections shows it once the connection is marked as
    // lost.
    if (ReadResultCode(rkPayload, usCode) && usCode == kResultDuplicateLogin)
        LoginServerInfo::Instance().SetDisconnectNotice(true);
    return static_cast<int>(rkPayload.Size());
}

int AccountFrameWork::On_NC_ACCOUNT_WORLD_STATUS_ACK(ByteReader& rkPayload)
{
    // Overwrites the same stored list that the world window opened with. Unlike the first list, it
    // opens no window and only refreshes the lamps of a visible one.
    if (!LoginServerInfo::Instance().SetWorldList(rkPayload))
        return static_cast<int>(rkPayload.Size());
    if (m_pkWorldWindow != nullptr && m_pkWorldWindow->IsVisible())
        m_pkWorldWindow->RefreshLamps();
    return static_cast<int>(rkPayload.Size());
}

// ---- Requests ---------------------------------------------------------------------------------------

namespace
{
// Queues one account packet: the opcode first, then the payload that completes it. A null session
// drops the request silently.
void SendOnSession(PgNetSession* pkSession, int iCommand, const void* pData, size_t uiLength)
{
    if (pkSession == nullptr)
        return;
    pkSession->AppendOpcode(MakeOpcode(kDeptAccount, iCommand));
    pkSession->EndPacket(pData, static_cast<int>(uiLength));
}
} // namespace

void AccountFrameWork::SendVersion()
{
    uint8_t aucPayload[kVersionReqSize];
    // The builder fills aucPayload while the arguments are evaluated and returns its length, so
    // the buffer is complete before SendOnSession reads it. The other requests with a payload work
    // the same way.
    SendOnSession(m_pkLoginSession, NC_ACCOUNT_VERSION_REQ, aucPayload, BuildVersionReq(aucPayload));
}

void AccountFrameWork::SendBuildText()
{
    uint8_t aucPayload[kBuildTextReqSize];
    SendOnSession(m_pkLoginSession, NC_ACCOUNT_BUILD_TEXT_REQ, aucPayload, BuildBuildTextReq(aucPayload));
}

void AccountFrameWork::SendWorldSelect(uint8_t ucWorld)
{
    uint8_t aucPayload[1];
    SendOnSession(m_pkLoginSession, NC_ACCOUNT_WORLD_SELECT_REQ, aucPayload, BuildWorldSelectReq(ucWorld, aucPayload));
}

void AccountFrameWork::SendTokenLogin()
{
    uint8_t aucPayload[kTokenLoginSize];
    const LoginServerInfo& kLogin = LoginServerInfo::Instance();
    // Only a launcher start carries a token; a token text left from anything else is not sent.
    const char* pcToken = IsLauncherLogin() ? kLogin.GetToken() : nullptr;
    SendOnSession(m_pkLoginSession, NC_ACCOUNT_TOKEN_LOGIN_REQ, aucPayload, BuildTokenLoginReq(pcToken, aucPayload));
}

void AccountFrameWork::SendWorldStatusRequest()
{
    SendOnSession(m_pkLoginSession, NC_ACCOUNT_WORLD_STATUS_REQ, nullptr, 0);
}

// ---- Operations of the windows ------------------------------------------------------------------

void AccountFrameWork::Login(const char* pcId, const char* pcPassword)
{
    (void)pcPassword;  // never kept: no request of the login road carries it
    // Any new login counts as the player's own until OnEnter says otherwise.
    m_bEntryAttempt = false;
    // One byte longer than the limit and zeroed, because strncpy writes no terminator when the
    // name fills the limit; a longer name is cut.
    char acId[AccountWin::kIdMaxLength + 1] = {};
    if (pcId != nullptr)
        std::strncpy(acId, pcId, AccountWin::kIdMaxLength);
    PlayerCharData::Get().SetAccount(acId, "");
    // Locked before connecting, so the panel takes no second submission while this one is under
    // way.
    if (m_pkLoginPanel != nullptr)
        m_pkLoginPanel->Lock();
    if (m_pkLoginSession == nullptr || m_pkLoginSession->ConnectStored())
        return;
    ResetLoginPanel();
    ShowFailureBox(GetTextByHash(kTextConnectFailed), MSG_BACK_TO_PANEL);
}

void AccountFrameWork::ChooseWorld()
{
    const int iWorld = m_pkWorldWindow != nullptr ? m_pkWorldWindow->GetSelectedWorld() : -1;
    // The request carries the world as one byte, so numbers outside 0 to 255 are refused instead
    // of being cut. -1 stands for no window or no selection.
    if (iWorld < 0 || iWorld > 255 || m_bWorldRequestSent)
        return;
    SendWorldSelect(static_cast<uint8_t>(iWorld));
    m_bWorldRequestSent = true;
}

void AccountFrameWork::LeaveWorldList()
{
    if (IsLauncherLogin())
    {
        if (m_pkLoginSession != nullptr)
            m_pkLoginSession->Disconnect();
        if (m_pkWorldSession != nullptr)
            m_pkWorldSession->Disconnect();
        Quit("left the world list in launcher mode");
    }
    else
    {
        // A choice still unanswered is forgotten, so that the next list accepts a new one.
        m_bWorldRequestSent = false;
        if (m_pkWorldWindow != nullptr)
            UiWindowManager::Get().CloseWindow(m_pkWorldWindow);
        ResetLoginPanel();
        OpenLoginPanel();
    }
    NetworkManager::Instance().CloseAllSessions();
}

void AccountFrameWork::QuitFromPanel()
{
    Quit("the panel's Quit button");
}

// ---- Framework messages -----------------------------------------------------------------------------

void AccountFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB)
{
    // The answer of a failure box ends the program once the box's own message has been handled.
    const bool bQuitAfter = uiB == kFailureBoxAnswer && m_bQuitPending;
    switch (uiId)
    {
    case MSG_WORLD_CONNECT_FAILED:
        // Message 0 makes this a box whose answer posts nothing; the panel is reset at once
        // instead.
        ShowBox(kTextWorldConnectFailed, 0);
        ResetLoginPanel();
        break;
    case MSG_AVATAR_LIST_RECEIVED:
        // SwitchTo replaces this state, whereas StartFrameWork, used for the zone login below,
        // runs the other one beside it.
        SwitchTo(GetFrameWorkId(kCharSelectFrameWork), nullptr);
        break;
    case MSG_WORLD_LOGIN_REFUSED:
    {
        // The code is cut to its low 16 bits and printed in octal, so 72 shows as 110.
        const char* pcText = FormatText("%s error_code: %o", GetTextByHash(kTextWorldError),
                                        static_cast<unsigned>(static_cast<uint16_t>(uiA)));
        MessageWin* pkBox = ShowMessageWin(1, "%s", pcText);
        (void)pkBox;
        ResetLoginPanel();
        break;
    }
    case MSG_START_ZONE_LOGIN:
        StartFrameWork(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
        break;
    case MSG_WORLD_ERROR:
        ShowBox(kTextWorldError, 0);
        ResetLoginPanel();
        break;
    case MSG_QUIT:
        Quit("a box in launcher mode");
        break;
    case MSG_WORLD_ERROR_2:
        ShowBox(kTextWorldError2, 0);
        ResetLoginPanel();
        break;
    case MSG_TO_LOADING:
        SwitchTo(GetFrameWorkId(kLoadingFrameWork), nullptr);
        break;
    case MSG_WORLD_ERROR_3:
        ShowBox(kTextWorldError3, 0);
        ResetLoginPanel();
        break;
    case MSG_VERSION_REJECTED:
        // The connections are closed before the quit is requested.
        NetworkManager::Instance().CloseAllSessions();
        Quit("version refused");
        break;
    case MSG_WORLD_STATUS_KEY:
        SendWorldStatusRequest();
        break;
    case MSG_BACK_TO_PANEL:
        // The way back to the panel ends any world choice, answered or not.
        m_bWorldRequestSent = false;
        if (IsLauncherLogin())
        {
            if (m_pkLoginSession != nullptr)
                m_pkLoginSession->Disconnect();
            if (m_pkWorldSession != nullptr)
                m_pkWorldSession->Disconnect();
            Quit("back to the panel in launcher mode");
            NetworkManager::Instance().CloseAllSessions();
        }
        else
        {
            if (m_pkWorldWindow != nullptr)
                UiWindowManager::Get().CloseWindow(m_pkWorldWindow);
            ResetLoginPanel();
            OpenLoginPanel();
        }
        break;
    default:
        break;
    }
    if (bQuitAfter)
    {
        m_bQuitPending = false;
        Quit("the failed attempt's box was answered");
    }
}

// ---- Boxes and the panel ------------------------------------------------------------------------------

void AccountFrameWork::ShowBox(uint32_t uiTextKey, uintptr_t uiMessage)
{
    // The text goes through "%s", so a percent sign in it is not read as a format.
    MessageWin* pkBox = ShowMessageWin(1, "%s", GetTextByHash(uiTextKey));
    if (pkBox == nullptr || uiMessage == 0)
        return;
    FrameWorkMessage kConfirm;
    kConfirm.auiArgs[0] = uiMessage;
    // All three buttons carry the same message, so the result does not depend on which one answers
    // the box.
    pkBox->SetButtonCommands(this, &kConfirm, &kConfirm, &kConfirm);
}

void AccountFrameWork::ShowFailureBox(const char* pcText, uintptr_t uiMessage)
{
    // Set before the box exists and taken back if none can be shown; after that it stays set until
    // an answer marked kFailureBoxAnswer or a leave or new entry clears it.
    m_bQuitPending = true;
    MessageWin* pkBox = ShowMessageWin(1, "%s", pcText != nullptr ? pcText : "");
    if (pkBox == nullptr)
    {
        // Without a box there is nothing to answer: the attempt ends the program at once.
        m_bQuitPending = false;
        Quit("a failed attempt without a box");
        return;
    }
    FrameWorkMessage kConfirm;
    kConfirm.auiArgs[0] = uiMessage;
    // Word 2 reaches OnFrameWorkMessage as uiB, where it is compared with the same constant. Word
    // 1, which becomes uiA, is left alone.
    kConfirm.auiArgs[2] = kFailureBoxAnswer;
    pkBox->SetButtonCommands(this, &kConfirm, &kConfirm, &kConfirm);
}

void AccountFrameWork::ResetLoginPanel()
{
    if (m_pkLoginPanel != nullptr)
        m_pkLoginPanel->Reset();
}

void AccountFrameWork::OpenLoginPanel()
{
    if (m_pkLoginPanel != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkLoginPanel);
}

// ---- Registration -------------------------------------------------------------------------------------

void InstallFrontEndStates(bool bPublisherEdition)
{
    // Nothing is built here: the creators are stored and make a new state object each time they
    // are called.
    AccountFrameWork::SetDeveloperLoginOffered(bPublisherEdition);
    SetFrameWorkCreator(kAccountFrameWork, [] { return std::unique_ptr<PgFrameWork>(new AccountFrameWork()); });
    InstallCharCreateFrameWork();
    InstallHairShopFrameWork();
    SetFrameWorkCreator(kLoginWorldNetFrameWork,
                        [] { return std::unique_ptr<PgFrameWork>(new LoginWorldNetFrameWork()); });
    SetFrameWorkCreator(kZoneLoginNetFrameWork,
                        [] { return std::unique_ptr<PgFrameWork>(new ZoneLoginNetFrameWork()); });
    SetFrameWorkCreator(kCharSelectFrameWork, [] { return std::unique_ptr<PgFrameWork>(new CharSelectFrameWork()); });
    SetFrameWorkCreator(kLoadingFrameWork, [] { return std::unique_ptr<PgFrameWork>(new LoadingFrameWork()); });
    SetFrameWorkCreator(kLinkFrameWork, [] { return std::unique_ptr<PgFrameWork>(new LinkFrameWork()); });
    InstallGameState();
}
