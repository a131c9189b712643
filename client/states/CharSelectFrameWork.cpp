/*
 * Runs the character selection state: it shows the screen, talks to the world server and moves on
 * to the game, character creation or the login. Each frame Update polls the world session, whose
 * messages reach OnPacket; the handlers change PlayerCharData and tell the screen through Ui.
 * Player actions test the state's flags first and then queue a request with SendOnWorld, which
 * Update flushes. Boxes made by ShowBox can carry a message id that comes back to
 * OnFrameWorkMessage when confirmed. Two slots must be kept apart: PlayerCharData's selected slot
 * is used to start and rename, m_iSelectedSlot to delete.
 */
#include "client/states/CharSelectFrameWork.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/select/CharSelectScreen.h"
#include "client/states/select/CharSelectUi.h"
#include "client/states/select/CharSelectWindows.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/WorldMap.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace char_select_detail
{
// Byte offsets inside an AvatarRecord. The name field starts at 4; a nonzero byte at 115 makes
// StartGame refuse until the character is renamed, and a successful forced rename clears both 115
// and 116.
constexpr size_t kAvatarName = 4;
constexpr size_t kAvatarMustRename = 115;
constexpr size_t kAvatarRenameSecond = 116;
constexpr uint16_t kUiSoundCreate = 17;

struct RefusalEntry
{
    uint16_t usCode;
    uint32_t uiKey;
};
constexpr RefusalEntry kStartRefusals[] = {
    {321, 0x0E452836u},  {322, 0x325B828Fu},  {323, 0x325B828Fu},  {324, 0x2B4E8FA1u},  {1410, 0xE08E774Bu},
    {1411, 0x36996552u}, {1412, 0x3C92CBA8u}, {1413, 0x209DBCA0u}, {1414, 0x3D956D55u}, {1415, 0x439C695Fu},
    {1416, 0x2B9C7959u}, {1417, 0x328E6DA0u}, {1418, 0x4099779Bu}, {1419, 0x29956D5Fu}, {1420, 0x289566A4u},
    {1421, 0xEE49784Fu}, {1422, 0x2097695Cu}, {1423, 0x32A069A1u}, {1424, 0x05706D45u}, {1425, 0xE796695Eu},
    {1426, 0x7EE9AEA6u}, {1427, 0x37957853u}, {1428, 0x398A715Bu}, {1429, 0xB24FEB22u},
};
// Kept out of the list above because its text comes from the second text table; the entries of the
// list are looked up in the first.
constexpr uint16_t kStartRefusalSecondTable = 328;
constexpr uint32_t kText2StartRefusal328 = 0x719584DDu;
} // namespace char_select_detail

using namespace char_select_detail;

// Static, so the title voice plays on the first entry of a program run and not each time the
// player returns to this screen.
bool CharSelectFrameWork::ms_bTitleSoundPlayed = false;

CharSelectFrameWork::~CharSelectFrameWork()
{
    m_pkWorldSession = nullptr;
}

void CharSelectFrameWork::ResetTitleSoundForTest()
{
    ms_bTitleSoundPlayed = false;
}

// Turns a refusal code into a text key and the table to read it from. 328 gives the second table's
// text, 1410 is found in the list, and an unlisted code such as 500 falls back to the general
// entry failure.
CharSelectFrameWork::RefusalText CharSelectFrameWork::StartRefusalText(uint16_t usCode)
{
    if (usCode == kStartRefusalSecondTable)
        return {kText2StartRefusal328, true};
    for (const RefusalEntry& kEntry : kStartRefusals)
        if (kEntry.usCode == usCode)
            return {kEntry.uiKey, false};
    return {kTextEntryFailed, false};
}

// ---- Entering, the frame, leaving ----------------------------------------------------------------

bool CharSelectFrameWork::OnEnter(const FrameWorkMessage*)
{
    // The screen is entered first, so a failure returns before the music, the world or the
    // inventories are touched.
    if (!EnterCharSelectScreen(this))
        return false;
    // May be null; the methods that use this pointer test it. The session belongs to the
    // NetworkManager, and this state only borrows it.
    m_pkWorldSession = NetworkManager::Instance().GetWorldSession();

    SoundManager& kSound = SoundManager::GetInstance();
    kSound.PlayMusic("Title01.mp3");
    if (!ms_bTitleSoundPlayed)
    {
        ms_bTitleSoundPlayed = true;
        // The file's whole name on the voice bank: the interface bank's play-by-name adds its
        // own folder and extension ("interface\s_title.wav.wav").
        kSound.PlayVoiceFile("s_title.wav");
    }
    // The world and the items reset for the selection screen: the last map's minimap picture,
    // fading sets, pick query, environment cycle and sky released, the current map unloaded, its
    // scene nodes emptied, the inventories cleared, the map name "-".
    WorldMap& kWorld = WorldMap::Get();
    kWorld.ClearForCharSelect();
    kWorld.ResetScene(true);
    Inventory::Get().ClearAll();
    kWorld.SetMapName("-");

    // Cleared on each entry: a start request left over from an earlier visit would make StartGame
    // return at once, and a leftover slot would block CreateCharacter.
    m_iSelectedSlot = -1;
    m_bStartRequested = false;
    m_bDeletePending = false;
    PgFrameWork::OnEnter(nullptr);
    ScreenEffectManager::LoadSettings(MakePath(GetResMenuPath(), "charselect\\charselect.conf"));
    return true;
}

void CharSelectFrameWork::Update(float fFrameTime)
{
    // Messages come in before input and drawing, so the windows work with this frame's answers.
    // Requests made by the input below then leave in the same frame through Flush.
    if (m_pkWorldSession != nullptr)
        m_pkWorldSession->PollAndDispatch(this, NetSession::kPollCount);
    ProcessMessages();
    UiWindowManager& kUi = UiWindowManager::Get();
    kUi.UpdateInput(true);
    kUi.ProcessEvents();
    kUi.Update(fFrameTime);
    UpdateCharSelectScreen(fFrameTime);
    // Tested again, because OnLeave clears the pointer and the steps above handle messages and
    // input that can ask for another state.
    if (m_pkWorldSession != nullptr)
    {
        m_pkWorldSession->Flush();
        if (m_pkWorldSession->IsErrorDisconnect())
        {
            DestroyBox();
            NetworkManager::Instance().CloseAllSessions();
            m_pkWorldSession->Disconnect();
            LoginServerInfo& kLogin = LoginServerInfo::Instance();
            uint32_t uiText = kTextWorldLost;
            // The server's duplicate login result arrives before the connection drops, and
            // OnPacket stores it as a notice. The notice picks the text here and is cleared at
            // once, so a later loss of connection does not show it again.
            if (kLogin.IsDisconnectNotice())
            {
                uiText = kTextDuplicateLogin;
                kLogin.SetDisconnectNotice(false);
            }
            // Confirming this box sends MSG_QUIT, which ends the program.
            ShowBox(GetTextByHash(uiText), MSG_QUIT);
        }
    }
    SoundManager::GetInstance().Update(fFrameTime, nullptr);
}

// The scene is drawn first and the windows after it, so that they lie on top.
void CharSelectFrameWork::Draw()
{
    DrawCharSelectScreen();
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        UiWindowManager::Get().Render(pkRenderer);
}

void CharSelectFrameWork::OnLeave()
{
    // Only the pointer is dropped. The connection stays open for the next state; the ways back to
    // the login that must close it do so themselves.
    m_pkWorldSession = nullptr;
    LeaveCharSelectScreen(this);
    DestroyBox();
    PgFrameWork::OnLeave();
}

// ---- Messages of the world session ---------------------------------------------------------------

int CharSelectFrameWork::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    const int iLength = static_cast<int>(rkPayload.Size());
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    // For the messages handled in this class the result is the payload's length, even when the
    // payload cannot be read; 0 tells the caller that this state does not take the message.
    switch (iDepartment)
    {
    case kDeptAccount:
        if (iCommand != NC_ACCOUNT_RESULT_CMD)
            return 0;
        {
            uint16_t usCode = 0;
            if (ReadResultCode(rkPayload, usCode) && usCode == kResultDuplicateLogin)
                LoginServerInfo::Instance().SetDisconnectNotice(true);
        }
        return iLength;
    case kDeptCharacter:
        if (iCommand == NC_CHARACTER_START_FAIL_ACK)
            return On_NC_CHARACTER_START_FAIL_ACK(rkPayload);
        if (iCommand == NC_CHARACTER_ZONE_ADDRESS_ACK)
            return On_NC_CHARACTER_ZONE_ADDRESS_ACK(rkPayload);
        return 0;
    case kDeptAvatar:
        if (iCommand == NC_AVATAR_DELETE_FAIL_ACK)
            return On_NC_AVATAR_DELETE_FAIL_ACK(rkPayload);
        if (iCommand == NC_AVATAR_DELETE_ACK)
            return On_NC_AVATAR_DELETE_ACK(rkPayload);
        if (iCommand == NC_AVATAR_RENAME_ACK)
            return On_NC_AVATAR_RENAME_ACK(rkPayload);
        return 0;
    // The notice is accepted but not shown: the length is returned without reading the payload.
    case kDeptAct: return iCommand == NC_ACT_NOTICE_CMD ? iLength : 0;
    case kDeptRename: return iCommand == NC_RENAME_RESULT_ACK ? On_NC_RENAME_RESULT_ACK(rkPayload) : 0;
    case kDeptKq: return iCommand == NC_KQ_CHAT_OPTIONS_ACK ? kSettings.OnChatOptions(rkPayload) : 0;
    case kDeptOption:
        switch (iCommand)
        {
        case NC_OPTION_SHORTCUT_ACK:
            // The zone login filled the base record before these answers were asked for.
            return kSettings.OnShortcut(rkPayload, PlayerCharData::Get().GetLevel());
        case NC_OPTION_QUICKSLOT_LAYOUT_ACK: return kSettings.OnQuickSlotLayout(rkPayload);
        case NC_OPTION_CHAT_OPTIONS_ACK: return kSettings.OnChatOptions(rkPayload);
        case NC_OPTION_WINDOW_LAYOUT_ACK: return kSettings.OnWindowLayout(rkPayload);
        case NC_OPTION_KEY_MAPPING_ACK: return kSettings.OnKeyMapping(rkPayload);
        default: return 0;
        }
    case kDeptPrison: return iCommand == NC_PRISON_STATE_ACK ? kSettings.OnPrisonState(rkPayload) : 0;
    case kDeptCharged: return iCommand == NC_CHARGED_STORESLOTS_CMD ? kSettings.OnStoreSlots(rkPayload) : 0;
    default: return 0;
    }
}

int CharSelectFrameWork::On_NC_CHARACTER_START_FAIL_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResultCode(rkPayload, usCode))
        return static_cast<int>(rkPayload.Size());
    const RefusalText kText = StartRefusalText(usCode);
    const char* pcText = kText.bSecondTable ? GetText2ByHash(kText.uiKey) : GetTextByHash(kText.uiKey);
    // MSG_RESET comes back when the box is confirmed. It clears m_bStartRequested and enables the
    // menu again, which StartGame had disabled.
    if (pcText != nullptr)
        ShowBox(pcText, MSG_RESET);
    return static_cast<int>(rkPayload.Size());
}

int CharSelectFrameWork::On_NC_CHARACTER_ZONE_ADDRESS_ACK(ByteReader& rkPayload)
{
    ZoneAddressAck kAck;
    if (!ReadZoneAddressAck(rkPayload, kAck))
        return static_cast<int>(rkPayload.Size());
    LoginServerInfo& kLogin = LoginServerInfo::Instance();
    // Address and port are stored before the zone login is started, so they are in place when it
    // runs. It is started beside this state, not switched to; the change to the game follows later
    // with MSG_TO_GAME.
    kLogin.SetZoneServerAddress(kAck.acAddress);
    kLogin.SetZoneServerPort(kAck.usPort);
    StartFrameWork(GetFrameWorkId(kZoneLoginNetFrameWork), nullptr);
    Ui(CharSelectUi::kCreateHighlighted);
    return static_cast<int>(rkPayload.Size());
}

int CharSelectFrameWork::On_NC_AVATAR_DELETE_FAIL_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    if (!ReadResultCode(rkPayload, usCode))
        return static_cast<int>(rkPayload.Size());
    // This box carries the message 0, so confirming it sends nothing back. The slot and the menu
    // are therefore reset here, not in OnFrameWorkMessage.
    ShowBox(GetTextByHash(usCode == kDeleteRefusedGuild ? kTextDeleteRefusedGuild : kTextDeleteRefused), 0);
    m_iSelectedSlot = -1;
    Ui(CharSelectUi::kMenuButtonsEnabled);
    return static_cast<int>(rkPayload.Size());
}

int CharSelectFrameWork::On_NC_AVATAR_DELETE_ACK(ByteReader& rkPayload)
{
    uint8_t ucSlot = 0;
    if (!ReadByte(rkPayload, ucSlot))
        return static_cast<int>(rkPayload.Size());
    // A slot outside the four places names no avatar.
    if (ucSlot >= kAvatarSlotCount)
        return static_cast<int>(rkPayload.Size());
    PlayerCharData& kData = PlayerCharData::Get();
    // The removal has to come before the avatar count is read below: deleting the last character
    // then gives 0 and the text for an empty list. The selection is dropped only if it pointed at
    // the deleted slot; otherwise it stays.
    kData.RemoveAvatarBySlot(ucSlot);
    if (kData.GetSelectedSlot() == ucSlot)
        kData.SetSelectedSlot(kNoSlot);
    Ui(CharSelectUi::kAvatarRemoved, ucSlot);
    m_iSelectedSlot = -1;
    Ui(CharSelectUi::kMenuButtonsEnabled);
    // The deleted character's text goes with it: the menu tells that no character is selected,
    // or that none is left.
    Ui(kData.GetAvatarCount() == 0 ? CharSelectUi::kNoCharacterText : CharSelectUi::kNoSelectionText);
    Ui(CharSelectUi::kNameInputClosed);
    Ui(CharSelectUi::kCreateHighlighted);
    return static_cast<int>(rkPayload.Size());
}

int CharSelectFrameWork::On_NC_AVATAR_RENAME_ACK(ByteReader& rkPayload)
{
    RenameAck kAck;
    if (!ReadAvatarRenameAck(rkPayload, kAck) || kAck.ucSlot >= kAvatarSlotCount)
        return static_cast<int>(rkPayload.Size());
    if (kAck.usResult == kRenameOk)
    {
        PlayerCharData& kData = PlayerCharData::Get();
        if (const AvatarRecord* pkAvatar = kData.FindAvatarBySlot(kAck.ucSlot))
        {
            // The record found is read-only, so a copy gets the new name and replaces the whole
            // record. The name is copied as a field of fixed size, not as a string that ends at
            // its zero byte.
            AvatarRecord kRecord = *pkAvatar;
            std::memcpy(kRecord.data() + kAvatarName, kAck.aucName, kAvatarNameSize);
            kData.ReplaceAvatar(kRecord);
        }
        Ui(CharSelectUi::kStartDeleteEnabled);
        Ui(CharSelectUi::kAvatarTextShown, kAck.ucSlot);
        Ui(CharSelectUi::kNameInputClosed);
    }
    else if (kAck.usResult == kRenameTaken)
    {
        // The name input stays open here, so the player can try another name at once. Results
        // other than these two change nothing.
        ShowMessageWinModeless(1, "%s", GetTextByHash(kTextRenameTaken));
    }
    return static_cast<int>(rkPayload.Size());
}

int CharSelectFrameWork::On_NC_RENAME_RESULT_ACK(ByteReader& rkPayload)
{
    RenameAck kAck;
    if (!ReadRenameResultAck(rkPayload, kAck) || kAck.ucSlot >= kAvatarSlotCount)
        return static_cast<int>(rkPayload.Size());
    PlayerCharData& kData = PlayerCharData::Get();
    // Looked up before the result is examined, so an answer for a slot without a character shows
    // no message.
    const AvatarRecord* pkAvatar = kData.FindAvatarBySlot(kAck.ucSlot);
    if (pkAvatar == nullptr)
        return static_cast<int>(rkPayload.Size());
    const char* pcText = nullptr;
    // Declared outside the switch because pcText may point into it; it has to live until the
    // message window has been given the text.
    std::string kFilled;
    switch (kAck.usResult)
    {
    case kForcedRenameOk:
    {
        AvatarRecord kRecord = *pkAvatar;
        std::memcpy(kRecord.data() + kAvatarName, kAck.aucName, kAvatarNameSize);
        // Both marks must go with the old name: while the first is set, StartGame asks for a
        // rename instead of starting.
        kRecord[kAvatarMustRename] = 0;
        kRecord[kAvatarRenameSecond] = 0;
        kData.ReplaceAvatar(kRecord);
        Ui(CharSelectUi::kAvatarTextShown, kAck.ucSlot);
        Ui(CharSelectUi::kStartDeleteEnabled);
        pcText = GetText2ByHash(kText2RenameDone);
        break;
    }
    case 8391: pcText = GetText2ByHash(kText2RenameRefused8391); break;
    case 8401: pcText = GetTextByHash(kTextRenameRefused8401); break;
    default:
        // The table's text is a format with one number, filled with the result by the table-text
        // filler (never by printf).
        kFilled = FormatTableText(GetText2ByHash(kText2RenameRefusedOther), {std::to_string(kAck.usResult)});
        pcText = kFilled.c_str();
        break;
    }
    ShowMessageWin(1, "%s", pcText != nullptr ? pcText : "");
    // Closed after a refusal too, unlike after On_NC_AVATAR_RENAME_ACK, where a taken name leaves
    // the input open.
    Ui(CharSelectUi::kNameInputClosed);
    return static_cast<int>(rkPayload.Size());
}

// ---- Framework messages --------------------------------------------------------------------------

void CharSelectFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t, uintptr_t)
{
    switch (uiId)
    {
    case MSG_BACK_9:
    case MSG_BACK_10:
    case MSG_BACK_12:
        // Connections are closed before the switch to the login. MSG_TO_ACCOUNT below makes the
        // same switch without touching them.
        NetworkManager::Instance().DisconnectAll();
        SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr);
        break;
    case MSG_ENTRY_FAILED:
    case MSG_ENTRY_FAILED_13:
        ShowBox(GetTextByHash(kTextEntryFailed), MSG_RESET);
        break;
    case MSG_RESET:
        m_iSelectedSlot = -1;
        m_bStartRequested = false;
        Ui(CharSelectUi::kMenuButtonsEnabled);
        break;
    case MSG_TO_GAME:
    {
        // Before the game the character resource cache is emptied and the base models preloaded.
        CharResourceCache& kCache = CharResourceCache::Get();
        kCache.Clear();
        kCache.PreloadBaseModels();
        SoundManager::GetInstance().StopMusic();
        SwitchTo(GetFrameWorkId(kLoadingFrameWork), nullptr);
        break;
    }
    case MSG_DELETE_CONFIRMED:
        // The menu stays disabled while the request is on its way; the delete answer, good or bad,
        // enables it again. SendDelete reads m_iSelectedSlot, so the slot must not be reset here
        // as it is on cancelling.
        Ui(CharSelectUi::kMenuButtonsDisabled);
        SendDelete();
        m_bDeletePending = false;
        break;
    case MSG_DELETE_CANCELLED:
        m_bDeletePending = false;
        m_iSelectedSlot = -1;
        Ui(CharSelectUi::kMenuButtonsEnabled);
        break;
    case MSG_TO_ACCOUNT: SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr); break;
    case MSG_QUIT:
        NetworkManager::Instance().CloseAllSessions();
        PgFrameWorkManager::Instance().RequestQuit(0);
        break;
    default: break;
    }
}

// ---- Operations ------------------------------------------------------------------------------------

void CharSelectFrameWork::SelectSlot(int32_t iSlot)
{
    // The range is tested before the cast to a byte, where -1 would become 255.
    if (iSlot < 0 || iSlot >= kAvatarSlotCount)
        return;
    PlayerCharData::Get().SetSelectedSlot(static_cast<uint8_t>(iSlot));
}

void CharSelectFrameWork::StartGame()
{
    PlayerCharData& kData = PlayerCharData::Get();
    // Nothing starts while a deletion waits for its answer, without a selection, or a second time
    // after a request. The request flag stays set until MSG_RESET or the next entry, so repeated
    // clicks send one request.
    if (m_bDeletePending || kData.GetSelectedSlot() == kNoSlot || m_bStartRequested)
        return;
    const AvatarRecord* pkAvatar = kData.FindAvatarBySlot(kData.GetSelectedSlot());
    if (pkAvatar == nullptr)
        return;
    if ((*pkAvatar)[kAvatarMustRename] != 0)
    {
        ShowMessageWin(1, "%s", GetText2ByHash(kText2MustRename));
        return;
    }
    m_bStartRequested = true;
    // This box has no follow-up message. It stays as a waiting notice until ShowBox replaces it or
    // OnLeave destroys it.
    ShowBox(GetTextByHash(kTextGameStarting), 0, 0);
    Ui(CharSelectUi::kMenuButtonsDisabled);
    SendStart();
}

void CharSelectFrameWork::CreateCharacter()
{
    // A slot set for deletion blocks creation until the deletion is answered or cancelled and the
    // value is -1 again.
    if (m_iSelectedSlot != -1)
        return;
    if (PlayerCharData::Get().FindFreeSlot() < 0)
    {
        ShowMessageWin(1, "%s", GetTextByHash(kTextNoFreeSlot));
        return;
    }
    SoundManager::GetInstance().PlayUiSound(kUiSoundCreate);
    SwitchTo(GetFrameWorkId(kCharCreateFrameWork), nullptr);
    Ui(CharSelectUi::kCreateHighlighted);
}

void CharSelectFrameWork::Back()
{
    NetworkManager& kNet = NetworkManager::Instance();
    // Both sessions are fetched anew and tested one by one, since either may be missing.
    if (PgNetSession* pkLogin = kNet.GetLoginSession())
        pkLogin->Disconnect();
    if (PgNetSession* pkWorld = kNet.GetWorldSession())
        pkWorld->Disconnect();
    SwitchTo(GetFrameWorkId(kAccountFrameWork), nullptr);
}

void CharSelectFrameWork::OpenDeleteWindow()
{
    if (m_pkNameInputWin != nullptr && UiWindowManager::Get().IsOpen(m_pkNameInputWin))
        return;
    Ui(CharSelectUi::kDeleteInputOpened);
    Ui(CharSelectUi::kStartDeleteDisabled);
}

// ---- Requests --------------------------------------------------------------------------------------

void CharSelectFrameWork::SendOnWorld(int iDepartment, int iCommand, const void* pData, size_t uiLength)
{
    if (m_pkWorldSession == nullptr)
        return;
    // The opcode opens the packet and EndPacket adds the payload and completes it; Update flushes
    // the session later in the frame.
    m_pkWorldSession->AppendOpcode(MakeOpcode(iDepartment, iCommand));
    m_pkWorldSession->EndPacket(pData, static_cast<int>(uiLength));
}

void CharSelectFrameWork::SendStart()
{
    uint8_t aucPayload[1];
    // The build call fills the buffer and returns its length. As an argument it is evaluated
    // before SendOnWorld runs, so the buffer is ready when it is read.
    SendOnWorld(kDeptCharacter, NC_CHARACTER_START_REQ, aucPayload,
                BuildSlotReq(PlayerCharData::Get().GetSelectedSlot(), aucPayload));
}

void CharSelectFrameWork::SendDelete()
{
    // Without a valid slot no request goes out; -1 would otherwise be cast to 255.
    if (m_iSelectedSlot < 0 || m_iSelectedSlot >= kAvatarSlotCount)
        return;
    uint8_t aucPayload[1];
    SendOnWorld(kDeptAvatar, NC_AVATAR_DELETE_REQ, aucPayload,
                BuildSlotReq(static_cast<uint8_t>(m_iSelectedSlot), aucPayload));
}

void CharSelectFrameWork::SendRename(const char* pcName)
{
    uint8_t aucPayload[kRenameReqSize];
    SendOnWorld(kDeptAvatar, NC_AVATAR_RENAME_REQ, aucPayload,
                BuildRenameReq(PlayerCharData::Get().GetSelectedSlot(), pcName, aucPayload));
}

void CharSelectFrameWork::SendForcedRename(const char* pcName)
{
    // The same payload as SendRename but another department and command; its answer comes to
    // On_NC_RENAME_RESULT_ACK instead of On_NC_AVATAR_RENAME_ACK.
    uint8_t aucPayload[kRenameReqSize];
    SendOnWorld(kDeptRename, NC_RENAME_FORCED_REQ, aucPayload,
                BuildRenameReq(PlayerCharData::Get().GetSelectedSlot(), pcName, aucPayload));
}

// ---- Boxes and the screen --------------------------------------------------------------------------

MessageWin* CharSelectFrameWork::GetMessageBox() const
{
    // The window manager may have destroyed the box already, which leaves the stored pointer
    // stale. It is therefore checked with IsAlive before anyone uses it.
    return (m_pkMessageBox != nullptr && UiWindowManager::Get().IsAlive(m_pkMessageBox)) ? m_pkMessageBox : nullptr;
}

void CharSelectFrameWork::DestroyBox()
{
    if (MessageWin* pkBox = GetMessageBox())
        UiWindowManager::Get().DestroyWindow(pkBox);
    m_pkMessageBox = nullptr;
}

void CharSelectFrameWork::ShowBox(const char* pcText, uintptr_t uiMessage, uint32_t uiKind)
{
    // One box at a time: the former one goes before the new one is made. The text is passed as an
    // argument to "%s", so a percent sign in it is printed as it is.
    DestroyBox();
    m_pkMessageBox = ShowMessageWin(uiKind, "%s", pcText != nullptr ? pcText : "");
    if (m_pkMessageBox == nullptr || uiMessage == 0)
        return;
    // The id travels in the first argument and comes back as uiId in OnFrameWorkMessage. 0 is
    // reserved for boxes that need no answer, which is why they return above.
    FrameWorkMessage kConfirm;
    kConfirm.auiArgs[0] = uiMessage;
    m_pkMessageBox->SetButtonCommands(this, &kConfirm, nullptr);
}

void CharSelectFrameWork::Ui(CharSelectUi eWhat, int iSlot)
{
    ApplyCharSelectUi(this, eWhat, iSlot);
}
