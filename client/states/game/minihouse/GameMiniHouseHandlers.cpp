// The in-game state's MH (department 35) handlers: the furniture loaded, listed, moved, labelled,
// valued, flagged and removed; visitors, seats and portals; the house information, name, visitor
// limit, greeting and notice; the edit mode; and the answers to the house requests. The house
// state (GameMiniHouseState) keeps all of it; the world's furniture objects and seats follow
// (GameMiniHouseWorld.h, GameMiniHouseSeats.h). Every body is read through the bounded reader: a short message is dropped,
// every count is clamped to the whole records the message holds and to the house's limits, texts
// are copied terminated within their fields, and server text is never a format.
#include "client/app/net/NetworkManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/effect/EffectManager.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Accepted code of most answers below: saved settings, house information, enter and leave,
// password, open flag and greeting. The enter/leave answer and RESULT56 carry it as 32 bits, the
// others as 16.
constexpr uint16_t kCodeHouseOk = 4481;
constexpr uint16_t kCodeSettingOk = 4545;
constexpr uint16_t kCodeEditOn = 4546;
constexpr uint16_t kCodeEditOff = 4547;
constexpr uint16_t kCodeResult4560 = 4560;
constexpr uint16_t kCodeResult5312 = 5312;
// A furniture answer with this code ends at once: nothing is printed and no piece changes.
constexpr uint16_t kCodeFurnitureQuiet = 5824;
constexpr uint16_t kCodeStandUpOk = 5896;
constexpr uint16_t kCodeStandUp2Ok = 5912;
// Handle 2, item 2, x, y and z 4 each, rotation 4, state 1: 2 + 2 + 12 + 4 + 1 = 21. Must change
// together with ReadPlacement, since it is also the divisor that bounds the record counts.
constexpr size_t kPlacementBytes = 21;
// Character handle 2, furniture handle 2, action position 1, action 1.
constexpr size_t kSeatBytes = 6;
constexpr size_t kPortalBytes = 6;
constexpr size_t kViewPortalBytes = 60;
// One seat byte and a 2-byte character handle. These entries of the information answer carry no
// furniture handle, unlike the 6-byte seat records.
constexpr size_t kInfoSeatBytes = 3;
// Three bytes are read, a handle and a value. The fourth still belongs to the record and has to be
// stepped over.
constexpr size_t kFlagRecordBytes = 4;
constexpr size_t kLabelTextBytes = 272;
// In a furniture load message this marker means that no further load message follows, so the
// client may answer.
constexpr uint8_t kLastPacketMarker = 255;
// Framework messages posted when an enter or leave answer is accepted on an ordinary map.
constexpr uintptr_t kMsgHouseEntered = 193;
constexpr uintptr_t kMsgHouseLeft = 204;
// Keys for GetText2ByHash. The visit-cancelled key further down goes through GetTextByHash
// instead, so the two groups cannot be swapped.
constexpr uint32_t kText2LoadFailed = 0xB5DE3031;
constexpr uint32_t kText2UnknownVisitor = 0x21292B8C;
constexpr uint32_t kText2EditAnnouncement = 0x728986AA;
constexpr uint32_t kText2HouseNamed = 0x2E328F88;
constexpr uint32_t kText2VisitorLimit = 0x1F3C4B8E;
constexpr uint32_t kText2NoticeOn = 0x27453F96;
constexpr uint32_t kText2NoticeOff = 0xE2EB542F;
constexpr uint32_t kText2NoticeSet = 0x6B858CD0;
constexpr uint32_t kTextVisitCancelled = 0x4241667A;
// Stands in for the greeting a visitor may not read; its length says nothing about the real text.
constexpr char kHiddenGreeting[] = "........";
// Byte offsets within an effect table row. The effect name fills 32 bytes from 146, so the sound
// name starts at 146 + 32 = 178 and ends before byte 210.
constexpr size_t kEffectRowEffectAt = 146;
constexpr size_t kEffectRowSoundAt = 178;
constexpr size_t kEffectRowNameBytes = 32;

// The value the message handlers return on every path, early exits included. They parse a copy of
// the reader, so their own reads do not move the payload this is given.
int HouseLength(const ByteReader& rkPayload)
{
    return game_handlers::HandledLength(rkPayload);
}

// Takes 32 bits because two of the answers carry a 32-bit code; the 16-bit codes widen without
// loss.
void PrintError(GameFrameWork& rkState, uint32_t uiCode)
{
    rkState.PrintSystemMessage(GetErrorCodeText(static_cast<int32_t>(uiCode)));
}

// A result code answer: the error text unless it is the success code.
void ResultAnswer(GameFrameWork& rkState, ByteReader& rkPayload, uint16_t usSuccess)
{
    // Reads from a copy, so the caller can still read the same code from the start of the payload,
    // as the greeting answer does. A message too short for a code prints nothing.
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (kBody.Ok() && usCode != usSuccess)
        PrintError(rkState, usCode);
}

// A 21-byte placement record as 35/9 and 35/36 carry it.
bool ReadPlacement(ByteReader& rkReader, FurniturePlacement& rkOut)
{
    // The sub-reader confines the field reads to this record's 21 bytes, and the next record
    // starts after them whatever is read here.
    ByteReader kRecord = rkReader.Sub(kPlacementBytes);
    rkOut.usHandle = kRecord.U16();
    rkOut.usItemId = kRecord.U16();
    rkOut.iX = kRecord.I32();
    rkOut.iY = kRecord.I32();
    rkOut.iZ = kRecord.I32();
    rkOut.fRotation = kRecord.F32();
    rkOut.ucState = kRecord.U8();
    // The output may already be partly filled when this is false, so a caller must drop the
    // placement. The callers use a fresh one per record and stop at the first failure.
    return kRecord.Ok();
}

// The furniture in the state and its object in the world; false when either refused it.
bool AddFurnitureEverywhere(const FurniturePlacement& kPlacement)
{
    // The state takes the piece first, because it may refuse it and then no world object must be
    // made.
    if (!GameMiniHouseState::Get().AddFurniture(kPlacement))
        return false;
    if (AddHouseFurnitureObject(kPlacement))
        return true;
    // The world refused the piece, so the state's entry is taken back. Otherwise later moves,
    // labels and values would find a piece that has no object.
    GameMiniHouseState::Get().RemoveFurniture(kPlacement.usHandle);
    return false;
}

// The edit mode is held twice, by the house state and by the world's house. Setting it through
// here keeps the two equal.
void SetEditMode(uint8_t ucMode)
{
    GameMiniHouseState::Get().ucEditMode = ucMode;
    WorldMap::Get().GetMiniHouse().SetHouseEditMode(ucMode);
}

// Copies a text into a fixed field, cut to the field size less one; a null text empties it. A
// 21-byte field takes at most 20 bytes. The source must not lie within the destination, which is
// cleared before the copy.
void CopyText(char* pcDest, size_t uiDestBytes, const char* pcText)
{
    // Clearing the whole field supplies the terminator and also removes the tail of a longer
    // earlier text, which matters for the password fields.
    std::memset(pcDest, 0, uiDestBytes);
    if (pcText != nullptr)
        std::memcpy(pcDest, pcText, strnlen(pcText, uiDestBytes - 1));
}

// The leave-furniture step of the main character.
void LeaveFurnitureStep(bool bWalkToActionPosition)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    // Motion mode 4 is ended before the character is taken off the furniture. The unseat handler
    // tests for the same mode to decide whether this step is needed.
    if (pkMain->GetMotionMode() == 4)
        pkMain->SetMotionMode(0);
    LeaveHouseFurniture(pkMain, bWalkToActionPosition);
}

// The edit announcement in the house's announcement window (ColorInfo row 50, rows cleared
// first, shown until it is replaced).
void ShowHouseAnnouncement(AnnounceWin* pkAnnounce, const char* pcText)
{
    pkAnnounce->Show(pcText, 0, 0, 0, true, 1000000.0f);
}


// Map kind 0. The enter/leave answer acts only here, while the seat list and unseat handlers do
// nothing here.
bool IsOrdinaryMap()
{
    return WorldMap::Get().mapKind == 0;
}
}  // namespace

// ---- Requests and rules of the house ------------------------------------------------------------

bool GameMiniHouse::ApplyVisitRule()
{
    // Cancels a visit still waiting for its answer: notes the time, tells the player and closes
    // the join window. Returns true only if a visit was pending, so a second call straight after
    // returns false and prints nothing.
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (!rkHouse.bVisitPending)
        return false;
    rkHouse.fVisitTime = m_rkGame.GetFrameTimeNow();
    rkHouse.bVisitPending = false;
    m_rkGame.PrintSystemMessage(GetTextByHash(kTextVisitCancelled));
    CloseMHJoinWin();
    return true;
}

void GameMiniHouse::CloseMHJoinWin()
{
    // The window may not exist yet, so it is tested before it is handed to the window manager.
    if (m_rkGame.GetWindows().m_pkMHJoinWin != nullptr)
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkMHJoinWin);
}

bool GameMiniHouse::SendHousePassword(uint8_t ucKind, const char* pcText)
{
    // A pending visit is cancelled before the password goes out, so its join window and flag do
    // not outlast the new request.
    ApplyVisitRule();
    // The text takes at most 10 bytes and stays terminated within the 11-byte body.
    std::vector<uint8_t> kBody(11, 0);
    // Byte 0 is the kind and the text starts at byte 1. A 4-character password fills bytes 1 to 4
    // and leaves 5 to 10 zero; a null text leaves all ten zero.
    kBody[0] = ucKind;
    if (pcText != nullptr)
        std::memcpy(kBody.data() + 1, pcText, strnlen(pcText, 10));
    return m_rkGame.SendRequest(BuildRawRequest(35, 16, RequestRoute::Current, kBody.data(), kBody.size()));
}

// ---- Settings, furniture and house information (35/4 to 35/74) -----------------------------------------

int GameMiniHouse::On_NC_MH_SETTINGSAVE_ACK(ByteReader& rkPayload)
{
    // The settings the player entered wait in kPendingInfo until this answer. Acceptance moves
    // them into the house's information; a refusal leaves that information as it was.
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (usCode != kCodeHouseOk)
    {
        // A refused house: its request waits no longer, so no later house answer or password
        // takes it for a visit still under way.
        PrintError(m_rkGame, usCode);
        rkHouse.bVisitPending = false;
        return HouseLength(rkPayload);
    }
    // The entered settings become the house's information.
    HouseInfo& rkInfo = rkHouse.kInfo;
    const HouseInfo& kEntered = rkHouse.kPendingInfo;
    // Field by field on purpose: owner, value, notice and notice flag are not part of this copy,
    // so copying the whole structure would overwrite them.
    rkInfo.ucMaxVisitors = kEntered.ucMaxVisitors;
    CopyText(rkInfo.acName, sizeof(rkInfo.acName), kEntered.acName);
    rkInfo.ucOpenFlag = kEntered.ucOpenFlag;
    CopyText(rkInfo.acGreeting, sizeof(rkInfo.acGreeting), kEntered.acGreeting);
    // The new house's password is the owner's information from now on; the pending copy goes.
    CopyText(rkInfo.acPassword, sizeof(rkInfo.acPassword), kEntered.acPassword);
    // Only the password is wiped. The pending name and greeting must stay, because the information
    // answer reads them again for an owner's house.
    std::memset(rkHouse.kPendingInfo.acPassword, 0, sizeof(rkHouse.kPendingInfo.acPassword));
    // The refresh is given no values, so the information has to be complete before this call.
    RefreshHouseInfoWindow(m_rkGame);
    ApplyVisitRule();
    return HouseLength(rkPayload);
}

// Places one batch of the house's furniture. A house may arrive in several such messages, and the
// marker byte tells which is the last.
int GameMiniHouse::On_NC_MH_FURNITURELOAD_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    const uint8_t ucMarker = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The limit passed equals the count itself, so the bytes left are what can lower it: a count
    // of 10 with 50 bytes left gives 2 records of 21 bytes.
    const size_t uiCount = kBody.ClampCount(ucCount, kPlacementBytes, ucCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        FurniturePlacement kPlacement;
        if (!ReadPlacement(kBody, kPlacement))
            break;
        // A refused piece is told and the next one is still placed.
        if (!AddFurnitureEverywhere(kPlacement))
            m_rkGame.PrintSystemMessage(GetText2ByHash(kText2LoadFailed));
    }
    // Tested outside the loop, so the answer goes out even when the last message holds no
    // furniture or some pieces were refused.
    if (ucMarker == kLastPacketMarker)
    {
        const uint8_t ucOne = 1;
        m_rkGame.SendRequest(BuildRawRequest(35, 29, RequestRoute::Current, &ucOne, 1));
    }
    return HouseLength(rkPayload);
}

// Reads the house's information at fixed offsets: code at 0, visitor limit at 4, open flag at 5,
// name from 6, owner from 107, value at 139, and seat entries from 140 on.
int GameMiniHouse::On_NC_MH_INFO_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    kBody.Seek(4);
    const uint8_t ucLimit = kBody.U8();
    const uint8_t ucOpen = kBody.U8();
    char acName[HouseInfo::kNameBytes + 1];
    kBody.FieldText(acName, sizeof(acName), HouseInfo::kNameBytes);
    kBody.Seek(107);
    char acOwner[17];
    kBody.FieldText(acOwner, sizeof(acOwner), 16);
    kBody.Seek(139);
    const uint8_t ucValue = kBody.U8();
    // One check covers all the reads and seeks above. A message that ends before byte 140 changes
    // nothing, since no state has been touched yet.
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkInfo = rkHouse.kInfo;
    if (usCode == kCodeHouseOk)
    {
        // This owner text goes to the edit owner. The information's own owner name is taken from
        // the first seat entry's character below.
        CopyText(rkHouse.acEditOwner, sizeof(rkHouse.acEditOwner), acOwner);
        // As many seat entries as the house has visitors, and never more than the message holds.
        const size_t uiSeats = kBody.ClampCount(rkHouse.GetVisitors().size(), kInfoSeatBytes, GameMiniHouseState::kSeatLimit);
        for (size_t i = 0; i < uiSeats; ++i)
        {
            // Both fields are read before the character is looked up, so an unknown character does
            // not shift the entries that follow.
            const uint8_t ucSeat = kBody.U8();
            const uint16_t usHandle = kBody.U16();
            Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
            if (pkChar != nullptr)
            {
                // The furniture handle keeps its default, as this message carries none.
                HouseSeat kSeat;
                kSeat.usCharHandle = usHandle;
                kSeat.usActionPosition = ucSeat;
                rkHouse.AddSeat(kSeat);
                SeatHouseCharacter(pkChar, kSeat);
            }
            // The first entry names the owner. If that character is not known here the player is
            // told, and the owner name already held stays.
            if (i == 0)
            {
                if (pkChar != nullptr)
                    CopyText(rkInfo.acOwner, sizeof(rkInfo.acOwner), pkChar->GetName());
                else
                    m_rkGame.PrintSystemMessage(GetText2ByHash(kText2UnknownVisitor));
            }
        }
    }
    else
    {
        PrintError(m_rkGame, usCode);
    }
    // Reached for a refused code as well as for an accepted one: name, value, open flag and limit
    // come from the message either way.
    CopyText(rkInfo.acName, sizeof(rkInfo.acName), acName);
    rkInfo.ucValue = ucValue;
    rkInfo.ucOpenFlag = ucOpen;
    rkInfo.ucMaxVisitors = ucLimit;
    // The house's "sub-mode 2" is its owner (the house role of the world, 1 visitor, 2 owner): the
    // owner's house just made keeps the name and greeting it was made with; with nothing entered
    // (an existing house) the server's name stands, or the settings would show an empty name.
    if (IsMiniHouseOwner() && rkHouse.kPendingInfo.acName[0] != '\0')
    {
        CopyText(rkInfo.acName, sizeof(rkInfo.acName), rkHouse.kPendingInfo.acName);
        CopyText(rkInfo.acGreeting, sizeof(rkInfo.acGreeting), rkHouse.kPendingInfo.acGreeting);
    }
    // The information window shows what just arrived (the owner, the name, the limit) before its
    // tab is shown: a visit through a town portal had put the portal's house name there.
    RefreshHouseInfoWindow(m_rkGame);
    ShowMiniHouseTab(0);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_EDIT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The cast gives null both for a missing window and for one of another type, so the null tests
    // below cover the two cases.
    auto* pkAnnounce = dynamic_cast<AnnounceWin*>(m_rkGame.GetWindows().m_pkMHAnnounceWin);
    if (usCode == kCodeEditOn)
    {
        SetEditMode(GameMiniHouseState::kEditModeNormal);
        // The announcement needs a non-zero mini-house mode as well as the window. Clearing it in
        // the branch below asks for the window alone.
        if (WorldMap::Get().miniHouseMode != 0 && pkAnnounce != nullptr)
            ShowHouseAnnouncement(pkAnnounce, GetText2ByHash(kText2EditAnnouncement));
    }
    else if (usCode == kCodeEditOff)
    {
        SetEditMode(GameMiniHouseState::kEditModeNormal);
        if (pkAnnounce != nullptr)
            pkAnnounce->ClearLines();
    }
    else
    {
        PrintError(m_rkGame, usCode);
    }
    return HouseLength(rkPayload);
}

// Mode 1 opens the notice box with the edit text and any other value closes it, in both cases only
// while the map's mini-house mode is 1.
int GameMiniHouse::On_NC_MH_EDITMODE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucMode = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    const bool bMapModeOne = WorldMap::Get().miniHouseMode == 1;
    if (ucMode == 1)
    {
        SetEditMode(GameMiniHouseState::kEditModeNormal);
        if (bMapModeOne)
            WorldMap::Get().ShowNoticeBox(GetText2ByHash(kText2EditAnnouncement));
        return HouseLength(rkPayload);
    }
    if (bMapModeOne)
        WorldMap::Get().CloseNoticeBox();
    SetEditMode(GameMiniHouseState::kEditModeNormal);
    return HouseLength(rkPayload);
}

// The message carries a flag, not the greeting itself. The masked or empty text replaces the
// greeting in both the settings form and the information, so the two windows agree.
int GameMiniHouse::On_NC_MH_GREETING_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucFlag = kBody.U8();
    // The owner keeps the greeting it knows; a visitor sees it masked (flag 0) or none.
    if (!kBody.Ok() || IsMiniHouseOwner())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    const char* pcGreeting = ucFlag == 0 ? kHiddenGreeting : "";
    CopyText(rkHouse.kSettingsForm.acGreeting, sizeof(rkHouse.kSettingsForm.acGreeting), pcGreeting);
    CopyText(rkHouse.kInfo.acGreeting, sizeof(rkHouse.kInfo.acGreeting), pcGreeting);
    ShowHouseSettingField(m_rkGame, HouseSettingField::kGreeting, pcGreeting, 0);
    RefreshHouseInfoWindow(m_rkGame);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_NAME_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // Up to 20 bytes: a shorter message gives the name it holds.
    char acName[HouseInfo::kNameBytes + 1] = {};
    // A message with 5 bytes gives a 5-byte name, and bytes past the limit are ignored. An empty
    // message is dropped, so it cannot blank the name.
    const size_t uiBytes = std::min(kBody.Remaining(), HouseInfo::kNameBytes);
    if (uiBytes == 0)
        return HouseLength(rkPayload);
    kBody.FieldText(acName, sizeof(acName), uiBytes);
    // The size is that of the local buffer, so the name fields of the information and of the form
    // must both be at least kNameBytes + 1 bytes long.
    CopyText(GameMiniHouseState::Get().kInfo.acName, sizeof(acName), acName);
    CopyText(GameMiniHouseState::Get().kSettingsForm.acName, sizeof(acName), acName);
    ShowHouseSettingField(m_rkGame, HouseSettingField::kName, acName, 0);
    RefreshHouseInfoWindow(m_rkGame);
    m_rkGame.PrintSystemMessage(GetText2ByHash(kText2HouseNamed));
    return HouseLength(rkPayload);
}

// Stores a new label for a piece the house already has; a handle not in the state is ignored. The
// text is the rest of the message, cut to the label field less its terminator.
int GameMiniHouse::On_NC_MH_FURNITURELABEL_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    FurniturePlacement* pkFurniture = GameMiniHouseState::Get().FindFurniture(usHandle);
    if (pkFurniture == nullptr)
        return HouseLength(rkPayload);
    const size_t uiBytes = std::min(kBody.Remaining(), sizeof(pkFurniture->acLabel) - 1);
    kBody.FieldText(pkFurniture->acLabel, sizeof(pkFurniture->acLabel), uiBytes);
    // The world's piece keeps its owner's name and label for a plate made later; a plate on show
    // takes "owner label" now.
    if (FurnitureObject* pkObject = WorldMap::Get().GetMiniHouse().GetFurniture().Find(usHandle))
    {
        pkObject->SetOwnerName(GameMiniHouseState::Get().FurnitureOwner(*pkFurniture));
        pkObject->SetLabel(pkFurniture->acLabel);
    }
    // The owner and label together can be longer than the buffer. snprintf then cuts the text at
    // 271 bytes and terminates it.
    char acText[kLabelTextBytes];
    // A plate shows what fits of "owner label".
    if (std::snprintf(acText, sizeof(acText), "%s %s", GameMiniHouseState::Get().FurnitureOwner(*pkFurniture),
                      pkFurniture->acLabel) < 0)
        acText[0] = '\0';
    OverheadText::Get().SetFurniturePlateText(usHandle, acText);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_MAXVISITOR_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucLimit = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The limit goes into the information and the settings form before the windows are refreshed,
    // since the information refresh is not handed the value.
    GameMiniHouseState::Get().kInfo.ucMaxVisitors = ucLimit;
    GameMiniHouseState::Get().kSettingsForm.ucMaxVisitors = ucLimit;
    ShowHouseSettingField(m_rkGame, HouseSettingField::kMaxVisitors, nullptr, ucLimit);
    RefreshHouseInfoWindow(m_rkGame);
    m_rkGame.PrintSystemMessage(GetText2ByHash(kText2VisitorLimit));
    return HouseLength(rkPayload);
}

// Any non-zero flag counts as on. Text, information and form all use that same test, so they
// cannot disagree about a value such as 2.
int GameMiniHouse::On_NC_MH_NOTICEFLAG_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucFlag = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    m_rkGame.PrintSystemMessage(GetText2ByHash(ucFlag != 0 ? kText2NoticeOn : kText2NoticeOff));
    GameMiniHouseState::Get().kInfo.bNoticeFlag = ucFlag != 0;
    GameMiniHouseState::Get().kSettingsForm.bNoticeFlag = ucFlag != 0;
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_NOTICE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // The first byte is stepped over and not used. The notice is the rest of the message, cut to
    // kNoticeBytes.
    if (!kBody.Skip(1))
        return HouseLength(rkPayload);
    HouseInfo& rkInfo = GameMiniHouseState::Get().kInfo;
    const size_t uiBytes = std::min(kBody.Remaining(), HouseInfo::kNoticeBytes);
    kBody.FieldText(rkInfo.acNotice, sizeof(rkInfo.acNotice), uiBytes);
    HouseInfo& rkForm = GameMiniHouseState::Get().kSettingsForm;
    // Copied from the information's field, not from the message, so the form receives the text
    // already cut and terminated.
    CopyText(rkForm.acNotice, sizeof(rkForm.acNotice), rkInfo.acNotice);
    m_rkGame.PrintSystemMessage(GetText2ByHash(kText2NoticeSet));
    return HouseLength(rkPayload);
}

// ---- Furniture, visitors, seats and portals (35/5 to 35/103) -----------------------------------------

int GameMiniHouse::On_NC_MH_PORTAL_CMD(ByteReader& rkPayload)
{
    // Steps over 2 bytes and passes on one 60-byte record whole. With fewer than 62 bytes no node
    // is added.
    ByteReader kBody = rkPayload;
    kBody.Skip(2);
    // The span is a view and owns nothing, so the node map must take what it needs during the
    // call.
    const std::span<const uint8_t> kRecord = kBody.Span(kViewPortalBytes);
    if (kBody.Ok())
        HousePortalNodeMap::Get().AddNode(kRecord);
    return HouseLength(rkPayload);
}

// Walks the packed item records twice over: here to place the furniture that stands in the house,
// then in the inventory, which reads the same message for the items themselves.
int GameMiniHouse::On_NC_MH_INVENTORY_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    // The records start at byte 2; byte 1 is not read here.
    if (!kBody.Ok() || !kBody.Seek(2))
        return HouseLength(rkPayload);
    // Each packed record gives its own length; a record with bit 0 of its byte 5 set is placed
    // furniture whose placement follows in the record.
    for (uint32_t i = 0; i < ucCount && !kBody.AtEnd(); ++i)
    {
        // Records differ in length, so the next start is computed from this one: a record at 2
        // with length 40 puts the next at 42.
        const size_t uiStart = kBody.Position();
        ByteReader kRecord(kBody.Rest());
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = ReadItemEntry(kRecord, usLocation, uiLength);
        // A zero length would leave the reader on the same record, and a length past the end
        // cannot be followed. Either one ends the walk, but the inventory still gets the message.
        if (uiLength == 0 || !kBody.Seek(uiStart + uiLength))
            break;
        // A second reader limited to this record, so the offsets below count from its start and
        // cannot run into the next item.
        ByteReader kFields(kBody.Data() + uiStart, uiLength);
        kFields.Seek(5);
        // Items without bit 0, or whose object could not be made, are skipped. The outer reader
        // already stands at the next record, so continuing is enough.
        if ((kFields.U8() & 1) == 0 || spItem == nullptr)
            continue;
        FurniturePlacement kPlacement;
        // Within the record the handle is at 6, the position at 12, 16 and 20, the rotation at 24
        // and the state at 32. A placed record therefore needs at least 33 bytes.
        kFields.Seek(6);
        kPlacement.usHandle = kFields.U16();
        kFields.Seek(12);
        kPlacement.iX = kFields.I32();
        kPlacement.iY = kFields.I32();
        kPlacement.iZ = kFields.I32();
        kPlacement.fRotation = kFields.F32();
        kFields.Seek(32);
        kPlacement.ucState = kFields.U8();
        // The item id comes from the parsed item, as the fields read here do not include it.
        kPlacement.usItemId = spItem->GetItemId();
        if (kFields.Ok())
            AddFurnitureEverywhere(kPlacement);
    }
    // Given the payload itself, which the walk above left untouched by reading from a copy.
    Inventory::Get().ReadInventoryMessage(rkPayload);
    const uint8_t ucOne = 1;
    // The same answer the furniture load sends after its last message; here there is no marker to
    // wait for.
    m_rkGame.SendRequest(BuildRawRequest(35, 29, RequestRoute::Current, &ucOne, 1));
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_VISITORIN_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucKind = kBody.U8();
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The visitor count (35/11's seat entries) and the world's house characters, whose value the
    // house panel shows beside each character.
    GameMiniHouseState::Get().AddVisitor(usHandle, ucKind);
    WorldMap::Get().GetMiniHouse().AddHouseChar(usHandle, ucKind);
    RefreshHousePanelCharacters(m_rkGame);
    return HouseLength(rkPayload);
}

// Undoes what a visitor's arrival and seating set up: the visitor entry, the world's house
// character and, if there was one, the seat.
int GameMiniHouse::On_NC_MH_VISITOROUT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    rkHouse.RemoveVisitor(usHandle);
    WorldMap::Get().GetMiniHouse().RemoveHouseChar(usHandle);
    // RemoveSeat tells whether the visitor had a seat, so the world's seat object is removed only
    // for one who was sitting.
    if (rkHouse.RemoveSeat(usHandle))
        RemoveHouseSeatObject(usHandle);
    // Only the owner grabs in a house (furniture, or a visitor in grab mode 5): a visitor leaving
    // lets the owner's grab and target go.
    if (WorldMap::Get().mapKind == 5 && IsMiniHouseOwner())
    {
        ReleaseHouseGrabbedFurniture();
        // The whole target is let go, whichever it was, not just one that pointed at the visitor
        // who left.
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SelectTarget(nullptr);
    }
    RefreshHousePanelCharacters(m_rkGame);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_ENTERLEAVE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiResult = kBody.U32();
    const uint8_t ucEnter = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    if (uiResult != kCodeHouseOk)
    {
        PrintError(m_rkGame, uiResult);
        return HouseLength(rkPayload);
    }
    // The code was accepted, but the framework hears of it only on an ordinary map. Elsewhere the
    // answer passes without effect.
    if (IsOrdinaryMap())
        m_rkGame.PostFrameWorkMessage(ucEnter != 0 ? kMsgHouseEntered : kMsgHouseLeft, 0, 0);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT4481_ACK(ByteReader& rkPayload)
{
    ResultAnswer(m_rkGame, rkPayload, kCodeHouseOk);
    return HouseLength(rkPayload);
}

// The answer to a new house password (35/43): the house keeps the new password only once the
// server has accepted it; the pending copy is wiped either way.
int GameMiniHouse::On_NC_MH_PASSWORD_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (usCode != kCodeHouseOk)
        PrintError(m_rkGame, usCode);
    else if (rkHouse.bPasswordPending)
        CopyText(rkHouse.kInfo.acPassword, sizeof(rkHouse.kInfo.acPassword), rkHouse.acPendingPassword);
    // The flag is cleared together with the text. The flag guards the copy above, so an accepted
    // answer with no password waiting cannot replace the house's password with an emptied one.
    std::memset(rkHouse.acPendingPassword, 0, sizeof(rkHouse.acPendingPassword));
    rkHouse.bPasswordPending = false;
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_LEAVE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // A refused leave prints its text and stops here, so the dice game and the mouse-control
    // window stay as they are.
    if (usCode != kCodeHouseOk)
    {
        PrintError(m_rkGame, usCode);
        return HouseLength(rkPayload);
    }
    // The house's leave answer while at the dice table ends the game there locally.
    if (DiceGameMgr* pkDice = GetDiceGameMgr(); pkDice != nullptr && pkDice->IsJoined())
        pkDice->OnLeaveAnswer();
    if (m_rkGame.GetWindows().m_pkMHMouseControlWin != nullptr)
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkMHMouseControlWin);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT4545_ACK(ByteReader& rkPayload)
{
    ResultAnswer(m_rkGame, rkPayload, kCodeSettingOk);
    return HouseLength(rkPayload);
}

// Moves a piece the house already has. The record in the state is updated first and then handed to
// the world, so the two hold the same position.
int GameMiniHouse::On_NC_MH_FURNITUREMOVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    kBody.Skip(1);
    const uint16_t usHandle = kBody.U16();
    const int32_t iX = kBody.I32();
    const int32_t iY = kBody.I32();
    const int32_t iZ = kBody.I32();
    const float fRotation = kBody.F32();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    FurniturePlacement* pkFurniture = GameMiniHouseState::Get().FindFurniture(usHandle);
    if (pkFurniture == nullptr)
        return HouseLength(rkPayload);
    pkFurniture->iX = iX;
    pkFurniture->iY = iY;
    pkFurniture->iZ = iZ;
    // Rotation 0 in the message means no change: a piece turned to 1.5 keeps 1.5 when 0 arrives.
    // The world is told the same through the flag.
    const bool bRotate = fRotation != 0.0f;
    if (bRotate)
        pkFurniture->fRotation = fRotation;
    PlaceHouseFurnitureObject(*pkFurniture, bRotate);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_SETTING_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok() || usCode == kCodeSettingOk)
        return HouseLength(rkPayload);
    PrintError(m_rkGame, usCode);
    // Besides the printed text the refusal is kept as a flag in the state; this handler sets it
    // and does not clear it on success.
    GameMiniHouseState::Get().bSettingFailed = true;
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_FURNITURELIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The grabbed piece is let go before the list is applied, so the grab does not span a change
    // of the furniture.
    ReleaseHouseGrabbedFurniture();
    const size_t uiCount = kBody.ClampCount(ucCount, kPlacementBytes, ucCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        FurniturePlacement kPlacement;
        if (!ReadPlacement(kBody, kPlacement))
            break;
        // The state byte in the record is overridden with 1 for pieces that come by this list. The
        // load message keeps the byte it was sent.
        kPlacement.ucState = 1;
        // A refused piece is passed over without a text here, unlike in the load message.
        AddFurnitureEverywhere(kPlacement);
    }
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_FURNITUREGONE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    kBody.Skip(1);
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // The emotion window closes when it shows the furniture that went.
    if (m_rkGame.GetWindows().m_pkMHEmotionWin != nullptr && GameMiniHouseState::Get().usEmotionFurniture == usHandle)
        UiWindowManager::Get().CloseWindow(m_rkGame.GetWindows().m_pkMHEmotionWin);
    RemoveHouseFurniture(usHandle);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT4560_ACK(ByteReader& rkPayload)
{
    ResultAnswer(m_rkGame, rkPayload, kCodeResult4560);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_REVIVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const int32_t iX = kBody.I32();
    const int32_t iY = kBody.I32();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // An unknown character gives null here and the message ends without a move or an effect.
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 35, 42);
    if (pkChar == nullptr)
        return HouseLength(rkPayload);
    // The message gives x and y only, so the character's present height is kept.
    const NiPoint3 kTarget(static_cast<float>(iX), static_cast<float>(iY), pkChar->GetPosition().z);
    pkChar->MoveTo(kTarget);
    game_handlers::PlayEffectAtChar("RevivalTarget", *pkChar, m_rkGame.GetFrameTimeNow());
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT54_ACK(ByteReader& rkPayload)
{
    ResultAnswer(m_rkGame, rkPayload, kCodeHouseOk);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT56_ACK(ByteReader& rkPayload)
{
    // Not passed through ResultAnswer, which reads 16 bits: this answer's code takes 32.
    ByteReader kBody = rkPayload;
    const uint32_t uiCode = kBody.U32();
    if (kBody.Ok() && uiCode != kCodeHouseOk)
        PrintError(m_rkGame, uiCode);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_RESULT5312_ACK(ByteReader& rkPayload)
{
    ResultAnswer(m_rkGame, rkPayload, kCodeResult5312);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_FURNITUREVALUE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // The two values come before the handle in this message, the reverse of the usual order.
    const uint16_t usA = kBody.U16();
    const uint16_t usB = kBody.U16();
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    FurniturePlacement* pkFurniture = GameMiniHouseState::Get().FindFurniture(usHandle);
    if (pkFurniture == nullptr)
        return HouseLength(rkPayload);
    pkFurniture->usValueA = usA;
    pkFurniture->usValueB = usB;
    // The piece plays its animation row (a), the second row (b) waiting after it.
    WorldMap::Get().GetMiniHouse().PlayFurnitureAnimation(usHandle, static_cast<int16_t>(usA), static_cast<int16_t>(usB));
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_FURNITURE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok() || usResult == kCodeFurnitureQuiet)
        return HouseLength(rkPayload);
    // These three codes change the piece and are handed on with its handle. The remaining codes
    // are plain errors and print their text.
    if (usResult == 5831 || usResult == 5832 || usResult == 5839)
        ApplyHouseFurnitureResult(usHandle, usResult);
    else
        PrintError(m_rkGame, usResult);
    return HouseLength(rkPayload);
}

// Finds the effect table row whose first two bytes equal the row number sent, then plays that
// row's effect and sound at each listed character that is known here.
int GameMiniHouse::On_NC_MH_OBJEFFECT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usRow = kBody.U16();
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    const MiniHouseFurnitureObjEffectTable* pkTable = MiniHouseFurnitureObjEffectTable::GetInstance();
    if (pkTable == nullptr)
        return HouseLength(rkPayload);
    ByteReader kRow;
    bool bFound = false;
    // The loop stops before the next row is fetched, so after a hit kRow still holds the row that
    // matched.
    for (uint32_t i = 0; i < pkTable->GetRowCount() && !bFound; ++i)
    {
        kRow = pkTable->GetRowReader(i);
        // The key is read from a copy, which leaves kRow at its start for the seeks below. Testing
        // Ok keeps a row too short for a key from passing as a match.
        ByteReader kKey = kRow;
        bFound = kKey.U16() == usRow && kKey.Ok();
    }
    if (!bFound)
        return HouseLength(rkPayload);
    char acEffect[kEffectRowNameBytes + 1] = {};
    char acSound[kEffectRowNameBytes + 1] = {};
    ByteReader kEffect = kRow;
    // A row that ends before the offset leaves the name empty, and one that ends within the field
    // gives the part it holds.
    if (kEffect.Seek(kEffectRowEffectAt))
        kEffect.FieldText(acEffect, sizeof(acEffect), std::min(kEffect.Remaining(), kEffectRowNameBytes));
    ByteReader kSound = kRow;
    if (kSound.Seek(kEffectRowSoundAt))
        kSound.FieldText(acSound, sizeof(acSound), std::min(kSound.Remaining(), kEffectRowNameBytes));
    // An empty name and a lone "-" both mean that there is nothing to play. Effect and sound are
    // judged separately, so a row may have just one of them.
    const bool bEffect = acEffect[0] != '\0' && std::strcmp(acEffect, "-") != 0;
    const bool bSound = acSound[0] != '\0' && std::strcmp(acSound, "-") != 0;
    // Two bytes per handle: a count of 8 with 6 bytes left handles 3 characters.
    const size_t uiCount = kBody.ClampCount(usCount, 2, usCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        Char* pkChar = CharMgr::Get().FindByHandle(kBody.U16());
        if (pkChar == nullptr)
            continue;
        if (bEffect)
            game_handlers::PlayEffectAtChar(acEffect, *pkChar, m_rkGame.GetFrameTimeNow());
        // The sound is kept to players, while the effect plays at any character found.
        if (bSound && pkChar->IsPlayer())
            SoundManager::GetInstance().Play3DSound(acSound, pkChar->GetPosition());
    }
    return HouseLength(rkPayload);
}

// The answer to a new open flag (35/67): accepted, the house takes the flag sent; refused, the
// settings' switch turns back to the house's flag (the house's own flag never changed).
int GameMiniHouse::On_NC_MH_SETTINGFLAG_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // Without a pending flag an accepted answer changes nothing, so an old pending value cannot be
    // applied a second time.
    if (usCode == kCodeHouseOk && rkHouse.bOpenFlagPending)
        rkHouse.kInfo.ucOpenFlag = rkHouse.ucPendingOpenFlag;
    else if (usCode != kCodeHouseOk)
    {
        // The switch the player turned shows the house's flag again, or the next save would
        // read the refused value back out of the window and send it once more.
        rkHouse.kSettingsForm.ucOpenFlag = rkHouse.kInfo.ucOpenFlag;
        ShowHouseSettingField(m_rkGame, HouseSettingField::kOpenFlag, nullptr, rkHouse.kInfo.ucOpenFlag);
    }
    // Cleared for an accepted and a refused answer alike, since the request is over in both cases.
    rkHouse.bOpenFlagPending = false;
    return HouseLength(rkPayload);
}

// The answer to a new greeting (35/72): the house keeps the greeting sent only once the server has
// accepted it; a refusal prints its text and leaves the old greeting.
int GameMiniHouse::On_NC_MH_RESULT73_ACK(ByteReader& rkPayload)
{
    // Prints the refusal, if there is one. It reads from its own copy, so the code can be read
    // again below to decide about the greeting.
    ResultAnswer(m_rkGame, rkPayload, kCodeHouseOk);
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (usCode == kCodeHouseOk && rkHouse.bGreetingPending)
        CopyText(rkHouse.kInfo.acGreeting, sizeof(rkHouse.kInfo.acGreeting), rkHouse.acPendingGreeting);
    // The waiting greeting is dropped whatever the answer was; by now an accepted one is already
    // in the information.
    std::memset(rkHouse.acPendingGreeting, 0, sizeof(rkHouse.acPendingGreeting));
    rkHouse.bGreetingPending = false;
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_PORTALLIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    // Limited by the message and by the house's portal limit. With 20 bytes left, 20 / 6 gives 3
    // portals. They are added to those already held; the list is not emptied first.
    const size_t uiCount = kBody.ClampCount(usCount, kPortalBytes, GameMiniHouseState::kPortalLimit);
    for (size_t i = 0; i < uiCount; ++i)
    {
        HousePortal kPortal;
        kPortal.uiValue = kBody.U32();
        kPortal.usId = kBody.U16();
        GameMiniHouseState::Get().AddPortal(kPortal);
    }
    // Synchronised once after the loop, so the window takes in the whole list at one time.
    SyncHousePortalWindow(m_rkGame.GetWindows().m_pkMHPortalListWin);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_PORTALADD_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    HousePortal kPortal;
    kPortal.uiValue = kBody.U32();
    kPortal.usId = kBody.U16();
    // Tested after both fields, so a portal read only in part is not added. The window is
    // synchronised regardless.
    if (kBody.Ok())
        GameMiniHouseState::Get().AddPortal(kPortal);
    SyncHousePortalWindow(m_rkGame.GetWindows().m_pkMHPortalListWin);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_PORTALREMOVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usId = kBody.U16();
    // A message too short for an id must not remove a portal by a value that was never sent.
    if (kBody.Ok())
        GameMiniHouseState::Get().RemovePortal(usId);
    SyncHousePortalWindow(m_rkGame.GetWindows().m_pkMHPortalListWin);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_FURNITUREFLAGS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    const size_t uiCount = kBody.ClampCount(ucCount, kFlagRecordBytes, ucCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // Taking the full 4-byte record moves the reader past its unread last byte, so the next
        // handle is read from the right place.
        ByteReader kRecord = kBody.Sub(kFlagRecordBytes);
        const uint16_t usHandle = kRecord.U16();
        const uint8_t ucValue = kRecord.U8();
        if (FurniturePlacement* pkFurniture = GameMiniHouseState::Get().FindFurniture(usHandle))
            pkFurniture->ucFlagValue = ucValue;
        // The world is given the variant even when the state has no such piece, with the value
        // first and the handle second.
        WorldMap::Get().GetMiniHouse().SetFurnitureVariant(ucValue, usHandle);
    }
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_STANDUP_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    // The first 4 bytes are not used; the code follows at byte 4.
    kBody.Skip(4);
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok() || usCode == kCodeStandUpOk)
        return HouseLength(rkPayload);
    PrintError(m_rkGame, usCode);
    // In this answer the main character leaves the furniture on a code other than the accepted
    // one. The second stand-up answer below does so on its accepted code, so the two cannot share
    // one body.
    LeaveFurnitureStep(true);
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_SEATLIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    // Seats belong to a house, so on an ordinary map the list is ignored.
    if (!kBody.Ok() || IsOrdinaryMap())
        return HouseLength(rkPayload);
    const size_t uiCount = kBody.ClampCount(usCount, kSeatBytes, GameMiniHouseState::kSeatLimit);
    for (size_t i = 0; i < uiCount; ++i)
    {
        HouseSeat kSeat;
        // Character, furniture, action position and the action the character performs there.
        kSeat.usCharHandle = kBody.U16();
        kSeat.usFurnitureHandle = kBody.U16();
        kSeat.usActionPosition = kBody.U8();
        kSeat.ucAction = kBody.U8();
        Char* pkChar = CharMgr::Get().FindByHandle(kSeat.usCharHandle);
        if (pkChar == nullptr)
            continue;
        // A player whose model still waits in the build queue is finished first: it sits with
        // its body, and no later build puts it back to standing.
        CharMgr::Get().BuildPendingNow(pkChar);
        // The same seat record goes to the state and to the world, as the unseat and visitor-out
        // handlers later remove it from both by the character's handle.
        GameMiniHouseState::Get().AddSeat(kSeat);
        SeatHouseCharacter(pkChar, kSeat);
    }
    return HouseLength(rkPayload);
}

int GameMiniHouse::On_NC_MH_STANDUP2_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCode = kBody.U16();
    if (!kBody.Ok())
        return HouseLength(rkPayload);
    if (usCode != kCodeStandUp2Ok)
    {
        PrintError(m_rkGame, usCode);
        return HouseLength(rkPayload);
    }
    // Accepted: the main character leaves the furniture, walking to its action position. A refusal
    // has returned above and leaves it seated.
    LeaveFurnitureStep(true);
    return HouseLength(rkPayload);
}

// Takes the listed characters off their seats. Others step off at once, whereas the main character
// goes through its own leave step after its seat is gone.
int GameMiniHouse::On_NC_MH_UNSEAT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok() || IsOrdinaryMap())
        return HouseLength(rkPayload);
    // The body is a plain list of 2-byte handles, so a count of 5 with 6 bytes left unseats at
    // most 3.
    const size_t uiCount = kBody.ClampCount(usCount, 2, usCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        const uint16_t usHandle = kBody.U16();
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        if (pkChar == nullptr)
            continue;
        const bool bMain = game_handlers::IsMainCharHandle(usHandle);
        if (!bMain)
            StepOffHouseSeat(pkChar);
        GameMiniHouseState::Get().RemoveSeat(usHandle);
        RemoveHouseSeatObject(usHandle);
        // bMain is tested first, so the main character is used only when the handle is its own.
        // The step runs only in motion mode 4, and false asks for no walk to the action position.
        if (bMain && g_PKMAINCHAR->GetMotionMode() == 4)
            LeaveFurnitureStep(false);
    }
    return HouseLength(rkPayload);
}
