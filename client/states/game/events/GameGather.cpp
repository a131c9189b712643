// The gathering and production controllers: their requests, the server's answers and the bars.
#include "client/states/game/events/GameGather.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/world/effect/EffectManager.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Carries gathering and production between the player, the server and the screen. A gathering runs
// through the states of GatherController: a start event is checked and sent as a request, the
// server's answer starts the bar and the character's action, and a stop, the bar's end or a later
// answer leads back to idle. Production keeps no such state; ProductionController acts on its
// window's events at once and lets the answers finish, continue or stop the run. Both controllers
// record themselves in file-level pointers, and InstallGathering ties their making and finishing
// to two steps of the game state.
constexpr uint16_t kResultOk = 0x0B01;
constexpr uint32_t kTextCannotGather = 0x6C92597B;
constexpr uint32_t kTextNoTool = 0xFF3B7E8D;
constexpr uint32_t kTextToolNotUsable = 0xBFF72827;
constexpr uint32_t kTextProductionStopped = 0x0B312958;
constexpr uint32_t kTextProductionFailed = 0xCEF24328;
constexpr uint32_t kChargedBagKind = 2;
constexpr uint32_t kChargedFastGatherKind = 5;
constexpr uint32_t kBagCells = 96;
constexpr uint32_t kBaseUsableCells = 48;
constexpr uint32_t kCellsPerBagEffect = 24;
constexpr int32_t kGatherBarPeriodMs = 1000;
// Byte offset of the cast time in an active skill row. It depends on the row's layout, so a change
// of the table's columns must be followed here.
constexpr size_t kCastingTimeOffset = 191;
constexpr uint16_t kNoItem = 0xFFFF;

// These pointers own nothing. A constructor sets its pointer, and the destructor clears it only
// while it still names the same object.
GatherController* g_pkGatherController = nullptr;
ProductionController* g_pkProductionController = nullptr;

// An installed kSend hook takes the request in place of the state, not in addition to it. With
// neither a hook nor a state the request is dropped silently, which is the case after
// SetGameState(nullptr).
void Send(GameFrameWork* pkState, const GameRequest& kRequest)
{
    const GatherHooks& rkHooks = GetGatherHooks();
    if (rkHooks.kSend)
        rkHooks.kSend(kRequest);
    else if (pkState != nullptr)
        pkState->SendRequest(kRequest);
}

// Builds a request of department 8, the one both controllers send to. Stop and cancel commands
// such as 48, 50 and 57 use the empty default body.
GameRequest Request(uint16_t usCommand, const std::vector<uint8_t>& kBody = {})
{
    return BuildRawRequest(8, usCommand, RequestRoute::Current, kBody.data(), kBody.size());
}

// Low byte first: the value 0x1234 becomes the bytes 0x34, 0x12.
std::vector<uint8_t> U16Body(uint16_t usValue)
{
    return {static_cast<uint8_t>(usValue & 0xFF), static_cast<uint8_t>(usValue >> 8)};
}

// One gather row's columns; false for a row too short to hold them.
bool ReadGatherRow(ByteReader kRow, GatherRowView& rkOut)
{
    // The columns sit at fixed byte offsets: skill id at 0, kind at 34, tool name from 38, held
    // item's name at 134 and time at 166. The reader came in by value, so seeking here does not
    // move the caller's reader.
    rkOut.usSkillId = kRow.U16();
    kRow.Seek(34);
    rkOut.uiKind = kRow.U32();
    kRow.FieldText(rkOut.acToolName, sizeof(rkOut.acToolName), 32);
    kRow.Seek(134);
    kRow.FieldText(rkOut.acHeldItemName, sizeof(rkOut.acHeldItemName), 32);
    kRow.Seek(166);
    rkOut.uiTimeMs = kRow.U32();
    // One check at the end covers the reads above. On false the view may be partly filled, so
    // callers must not use it then.
    return kRow.Ok();
}

// Keeps the table's order, on which FindGatherToolRow relies when several rows could match.
// Without a loaded table the list is empty, which callers see as a kind without rows.
std::vector<GatherRowView> GatherRowsOfKind(uint32_t uiKind)
{
    std::vector<GatherRowView> kRows;
    const GatherTable* pkTable = GatherTable::GetInstance();
    if (pkTable == nullptr)
        return kRows;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        GatherRowView kRow;
        if (ReadGatherRow(pkTable->GetRowReader(i), kRow) && kRow.uiKind == uiKind)
            kRows.push_back(kRow);
    }
    return kRows;
}

// The internal name of an item (ItemInfo text at 2); empty without a row.
std::string ItemName(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    ByteReader kRow = pkTable != nullptr ? pkTable->GetReaderById(usItemId) : ByteReader();
    if (kRow.Size() == 0 || !kRow.Seek(2))
        return {};
    const std::string kName = kRow.FieldText(32);
    // A truncated row gives the empty name, which FindGatherToolRow never matches against a tool.
    return kRow.Ok() ? kName : std::string();
}

// The id of the item whose internal name is the text; 0xFFFF without one.
uint16_t ItemIdByName(const char* pcName)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || pcName == nullptr || pcName[0] == '\0')
        return kNoItem;
    // A linear scan in which the first row with the name wins. The comparison is exact, including
    // upper and lower case.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        // One byte longer than the 32-byte field and zeroed for each row, so the text ends for
        // strcmp even when the name fills the field.
        char acName[33] = {};
        kRow.FieldText(acName, sizeof(acName), 32);
        if (kRow.Ok() && std::strcmp(acName, pcName) == 0)
            return usId;
    }
    return kNoItem;
}

// The gather kind of a gathering object (its monster type; an object without one is kind 1).
uint32_t GatherKindOf(const Char& kObject)
{
    const CharMobRow* pkRow = kObject.GetMobRow();
    return GatherKindOfType(pkRow != nullptr ? pkRow->uiMobType : 0);
}

// The gather row of the object's kind for the tool a gatherer holds (the shared gather-row
// lookup): an item without a row (or none, 0xFFFF) is no tool, which the kinds that need none
// (0 and 2) answer with their first row.
bool FindRowForTool(const Char& kObject, uint16_t usToolId, GatherRowView& rkOut)
{
    const uint8_t* pucRow = FindGatherRow(GatherKindOf(kObject), usToolId);
    const GatherTable* pkTable = GatherTable::GetInstance();
    if (pucRow == nullptr || pkTable == nullptr)
        return false;
    // FindGatherRow gives only the row's address. The loop looks for the index with the same
    // address, so that the columns can be read through the row's bounded reader instead of the raw
    // pointer.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
        if (pkTable->GetRow(i) == pucRow)
            return ReadGatherRow(pkTable->GetRowReader(i), rkOut);
    return false;
}

// The gatherer must not be null; both callers test it first. The held item may be 0xFFFF when it
// comes from message 47.
void StartGatherAction(Char* pkGatherer, const Char& kObject, uint16_t usHeldItem)
{
    pkGatherer->StartGathering(&kObject, usHeldItem);
}

// Accepts null, so the result of FindByHandle can be passed straight in for a character this
// client does not know.
void EndGatherAction(Char* pkGatherer)
{
    if (pkGatherer != nullptr)
        pkGatherer->EndGathering();
}

void CancelBar(TimedBarWin* pkBar)
{
    if (pkBar != nullptr)
        pkBar->Cancel();
}

void ResetProductionWin(ProductionWin* pkWin)
{
    if (pkWin != nullptr)
        pkWin->StopProduction();
}

// Started at the current frame time: an effect started at time 0 would count as long over and go
// in the next effect update, unseen.
void PlayProductionEffect(const char* pcEffect, const Char& kChar)
{
    EffectManager& rkEffects = EffectManager::Get();
    rkEffects.PlayEffectAt(pcEffect, kChar.GetLookAtCameraPoint(), kChar.GetHeadingVector(), rkEffects.Now(), 1.0f);
}
}  // namespace

// The hooks are one static object made on the first call. The reference is writable, so a kSend
// set through it applies to the requests of both controllers from then on.
GatherHooks& GetGatherHooks()
{
    static GatherHooks s_kHooks;
    return s_kHooks;
}

bool FindGatherToolRow(uint32_t uiKind, GatherRowView& rkRow, bool& rbUsable)
{
    // The rows of the kind are collected once, so the bag scan below does not read the whole table
    // again for each cell. When the function returns false, rkRow and rbUsable keep the caller's
    // values.
    const std::vector<GatherRowView> kRows = GatherRowsOfKind(uiKind);
    for (const GatherRowView& kRow : kRows)
        if (std::strcmp(kRow.acToolName, "-") == 0)
        {
            rkRow = kRow;
            rbUsable = true;
            return true;
        }
    uint32_t uiBagEffects = 0;
    SumChargedEffectValue(kChargedBagKind, uiBagEffects);
    // With an effect sum of 1 this is 48 + 24 = 72, so a tool in cell 71 is usable and one in cell
    // 72 is not. A sum of 2 already covers all 96 cells. The product is taken in 64 bits so that a
    // large sum cannot wrap round to a small limit.
    const uint64_t ulUsableCells = kBaseUsableCells + static_cast<uint64_t>(kCellsPerBagEffect) * uiBagEffects;
    for (uint32_t uiCell = 0; uiCell < kBagCells; ++uiCell)
    {
        const ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, uiCell);
        if (pkItem == nullptr)
            continue;
        const std::string kName = ItemName(pkItem->GetItemId());
        // Cells are visited in rising order, so the first match has the lowest cell. If that one
        // lies beyond the usable cells, any later match would too, and stopping here loses
        // nothing.
        for (const GatherRowView& kRow : kRows)
            if (!kName.empty() && kName == kRow.acToolName)
            {
                rkRow = kRow;
                rbUsable = uiCell < ulUsableCells;
                return true;
            }
    }
    return false;
}

// ---- GatherController ----------------------------------------------------------------------------------

GatherController::GatherController()
{
    // The controller made last becomes the current one.
    g_pkGatherController = this;
}

GatherController::~GatherController()
{
    // A finished controller may be destroyed after its successor was made. Without this test its
    // destructor would clear the pointer to the new one.
    if (g_pkGatherController == this)
        g_pkGatherController = nullptr;
}

// The state is kept twice: m_pkGameState receives the requests, and the node's owner receives the
// events. Both must change together, and null cuts both.
void GatherController::SetGameState(GameFrameWork* pkState)
{
    m_pkGameState = pkState;
    SetOwner(pkState);
}

void GatherController::OnStart()
{
    m_pkGatherBar = CreateGatherBarWin(nullptr);
    // The controller still runs without a bar: message 46 tests for null and CancelBar ignores it.
    if (m_pkGatherBar != nullptr)
    {
        m_pkGatherBar->SetOwner(this);
        m_pkGatherBar->SetVisible(false);
        m_pkGatherBar->SetPlaySounds(false);
    }
    m_iGatherState = kIdle;
}

void GatherController::PostText(uint32_t uiKey)
{
    // The owner (the in-game state) shows it; the node passes it on to its handlers.
    SendEvent(GameEventType::kShowText, reinterpret_cast<uintptr_t>(GetTextByHash(uiKey)), this);
}

void GatherController::StartGathering(Char* pkTarget)
{
    MainChar* pkMain = g_PKMAINCHAR;
    // A start is accepted only when idle, so a second one during a pending request or a running
    // gathering is ignored without a text.
    if (pkTarget == nullptr || pkMain == nullptr || m_iGatherState != kIdle || pkTarget->IsTargetSequence300Or400())
        return;
    const uint32_t uiKind = GatherKindOf(*pkTarget);
    const uint16_t usSkill = FindGatherSkillOfKind(uiKind);
    // A kind without a gathering skill ends quietly here; the refusals below tell the player why.
    if (usSkill == 0xFFFF)
        return;
    if (!IsGatheringSkill(usSkill) || pkMain->HasLinkedObject())
    {
        PostText(kTextCannotGather);
        return;
    }
    GatherRowView kRow;
    bool bUsable = false;
    if (!FindGatherToolRow(uiKind, kRow, bUsable))
    {
        PostText(kTextNoTool);
        return;
    }
    if (!bUsable)
    {
        PostText(kTextToolNotUsable);
        return;
    }
    // Only the target's handle is sent. The row found above serves as a local check, and the tool
    // that counts is the one the server names in message 46.
    Send(m_pkGameState, Request(45, U16Body(pkTarget->GetHandle())));
    // Until message 46 moves this on to kGathering, stop and bar-ended events have no effect.
    m_iGatherState = kRequested;
}

// Ends the bar and the character's action but leaves m_iGatherState alone; each caller sets the
// state itself.
void GatherController::EndOwnGathering()
{
    CancelBar(m_pkGatherBar);
    EndGatherAction(g_PKMAINCHAR);
}

void GatherController::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    switch (iKind)
    {
    case kEventStart:
        StartGathering(reinterpret_cast<Char*>(uiData));
        return;
    case kEventStop:
        // A stop is only asked for here. The bar and the action go on until message 51 ends them,
        // and the new state keeps a second stop from sending the request again.
        if (m_iGatherState == kGathering)
        {
            Send(m_pkGameState, Request(50));
            m_iGatherState = kStopRequested;
        }
        return;
    case kEventBarEnded:
        // In kStopRequested this event is ignored, so a bar that ends after request 50 does not
        // send request 48 as well.
        if (m_iGatherState == kGathering)
        {
            // Only a cancelled bar, with the argument 0, is reported to the server. A bar that ran
            // to its end sends nothing and just ends the action; message 51 is handled in whatever
            // state it arrives.
            if (uiData == 0)
                Send(m_pkGameState, Request(48));
            EndOwnGathering();
            m_iGatherState = kIdle;
        }
        return;
    default:
        return;
    }
}

// True means the message belongs to this controller, even when its body is too short and nothing
// was done with it.
bool GatherController::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 8)
        return false;
    ByteReader kReader = rkPayload;
    CharMgr& kChars = CharMgr::Get();
    switch (iCommand)
    {
    case 46:
    {
        const uint16_t usTool = kReader.U16();
        const uint16_t usTarget = kReader.U16();
        const uint16_t usResult = kReader.U16();
        if (!kReader.Ok())
            return true;
        if (usResult != kResultOk)
        {
            // With the state idle first, a bar-ended event arriving from here on is ignored and
            // sends no request 48.
            m_iGatherState = kIdle;
            EndOwnGathering();
            return true;
        }
        Char* pkTarget = kChars.FindByHandle(usTarget);
        GatherRowView kRow;
        if (pkTarget == nullptr || g_PKMAINCHAR == nullptr || !FindRowForTool(*pkTarget, usTool, kRow))
            return true;
        const uint16_t usHeld = ItemIdByName(kRow.acHeldItemName);
        if (usHeld == kNoItem)
            return true;
        // The row's time is in milliseconds and is halved under a charged effect of kind 5: 3000
        // becomes 1500, and an odd value loses its half.
        uint32_t uiTimeMs = kRow.uiTimeMs;
        if (HasChargedEffectKind(kChargedFastGatherKind))
            uiTimeMs /= 2;
        const char cTool = kRow.acToolName[0];
        // The bar's style follows the first letter of the tool name: A gives 5, C or M gives 4 and
        // anything else 3, which includes the row without a tool, named "-".
        const int32_t iStyle = cTool == 'A' ? 5 : (cTool == 'C' || cTool == 'M') ? 4 : 3;
        if (m_pkGatherBar != nullptr)
        {
            UiWindowManager::Get().OpenWindow(m_pkGatherBar);
            m_pkGatherBar->Start(kGatherBarPeriodMs, static_cast<int32_t>(uiTimeMs), iStyle);
        }
        StartGatherAction(g_PKMAINCHAR, *pkTarget, usHeld);
        m_iGatherState = kGathering;
        return true;
    }
    case 47:
    {
        // The fields come in another order than in message 46: gatherer, target, then tool. This
        // message only drives the named character's action; the bar and the gathering state stay
        // untouched.
        const uint16_t usGatherer = kReader.U16();
        const uint16_t usTarget = kReader.U16();
        const uint16_t usTool = kReader.U16();
        if (!kReader.Ok())
            return true;
        Char* pkGatherer = kChars.FindByHandle(usGatherer);
        Char* pkTarget = kChars.FindByHandle(usTarget);
        GatherRowView kRow;
        if (pkGatherer != nullptr && pkTarget != nullptr && FindRowForTool(*pkTarget, usTool, kRow))
            StartGatherAction(pkGatherer, *pkTarget, ItemIdByName(kRow.acHeldItemName));
        return true;
    }
    case 49:
    {
        const uint16_t usGatherer = kReader.U16();
        // The second handle is not used, but reading it makes a message without it fail the check
        // below.
        kReader.U16();
        if (!kReader.Ok())
            return true;
        Char* pkGatherer = kChars.FindByHandle(usGatherer);
        EndGatherAction(pkGatherer);
        // The bar belongs to the player's own gathering, so it is cancelled only when the handle
        // names the main character.
        if (pkGatherer != nullptr && pkGatherer == g_PKMAINCHAR)
            CancelBar(m_pkGatherBar);
        return true;
    }
    case 51:
    {
        const uint16_t usResult = kReader.U16();
        const uint16_t usObject = kReader.U16();
        if (!kReader.Ok())
            return true;
        // The object's sequence plays only on success, while the player's own bar and action end
        // below on either result.
        if (usResult == kResultOk)
            if (Char* pkObject = kChars.FindByHandle(usObject))
                pkObject->PlaySequence300();
        EndOwnGathering();
        m_iGatherState = kIdle;
        return true;
    }
    case 52:
    {
        const uint16_t usGatherer = kReader.U16();
        const uint16_t usObject = kReader.U16();
        if (!kReader.Ok())
            return true;
        // This message has no result field. The object's sequence and the gatherer's action are
        // handled separately, so one still happens when the other character is unknown here.
        if (Char* pkObject = kChars.FindByHandle(usObject))
            pkObject->PlaySequence300();
        EndGatherAction(kChars.FindByHandle(usGatherer));
        return true;
    }
    default:
        // Department 8 is shared with ProductionController, so its commands must be left unclaimed
        // here.
        return false;
    }
}

// ---- ProductionController ------------------------------------------------------------------------------

ProductionController::ProductionController()
{
    g_pkProductionController = this;
}

ProductionController::~ProductionController()
{
    // The window no longer reports to this controller; the reference goes with it.
    if (m_spProductionWin)
    {
        m_spProductionWin->SetOwner(nullptr);
        // The wheel callback captures this controller. Dropping the reference does not by itself
        // destroy the window, so the callback has to be cleared before the controller is gone.
        m_spProductionWin->SetWheelScroll(nullptr);
    }
    if (g_pkProductionController == this)
        g_pkProductionController = nullptr;
}

void ProductionController::ReleaseProductionWin()
{
    // Moved into a local first, so GetProductionWin already gives null while the window is taken
    // down and a nested call finds nothing to do. The local reference keeps the window valid to
    // the end of the function.
    NiRefPtr<ProductionWin> spWin = std::move(m_spProductionWin);
    m_spProductionWin = nullptr;
    if (!spWin)
        return;
    spWin->SetOwner(nullptr);
    spWin->SetWheelScroll(nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    if (kUi.IsAlive(spWin.get()))
        kUi.DestroyWindow(spWin.get());
}

void ProductionController::SetGameState(GameFrameWork* pkState)
{
    m_pkGameState = pkState;
    SetOwner(pkState);
}

void ProductionController::OnStart()
{
    // Lets go of a window from an earlier start, so that a second OnStart does not leave two of
    // them reporting here.
    ReleaseProductionWin();
    m_spProductionWin = dynamic_cast<ProductionWin*>(CreateRegisteredGameWindow("ProductionWin", nullptr, 0));
    if (m_spProductionWin)
    {
        m_spProductionWin->SetOwner(this);
        // The wheel scrolls the recipe list while the in-game state exists.
        m_spProductionWin->SetWheelScroll([this](SlideListWin* pkList, SlideBarWin* pkBar) {
            // The state is read when the wheel turns, not when the callback is made, so after
            // SetGameState(nullptr) the wheel does nothing.
            if (m_pkGameState != nullptr)
                m_pkGameState->ListWheelScroll(pkList, pkBar);
        });
    }
    m_pkProductionBar = CreateCastingBarWin(nullptr, 1);
    if (m_pkProductionBar != nullptr)
    {
        m_pkProductionBar->SetOwner(this);
        m_pkProductionBar->SetPlaySounds(false);
        UiWindowManager::Get().OpenWindow(m_pkProductionBar);
        m_pkProductionBar->SetVisible(false);
    }
}

void ProductionController::PostText(uint32_t uiKey)
{
    SendEvent(GameEventType::kShowText, reinterpret_cast<uintptr_t>(GetTextByHash(uiKey)), this);
}

// Stops the character's action and the bar but not the window's run. Callers also call
// ResetProductionWin when the window must stop.
void ProductionController::StopOwnProduction()
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->ReturnToIdle();
    CancelBar(m_pkProductionBar);
}

void ProductionController::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    switch (iKind)
    {
    case kEventSelectProduct:
        // The argument is the address of a uint16_t, not the id itself, so the sender must keep
        // that value alive while the event is delivered.
        if (uiData != 0 && m_spProductionWin)
            m_spProductionWin->OpenFor(*reinterpret_cast<const uint16_t*>(uiData));
        return;
    case GameEventType::kShowText:
        // The window's texts go on to the state (a text this node raised itself stops here).
        if (pkSender != this)
            SendEvent(iKind, uiData, this);
        return;
    case kEventProduce:
    {
        if (uiData == 0)
            return;
        const uint16_t usSkill = *reinterpret_cast<const uint16_t*>(uiData);
        Send(m_pkGameState, Request(53, U16Body(usSkill)));
        if (m_pkProductionBar != nullptr)
        {
            UiWindowManager& kUi = UiWindowManager::Get();
            // OnStart left the bar open but hidden, and an earlier item may have left it open too,
            // so it is closed before it is opened anew.
            kUi.CloseWindow(m_pkProductionBar);
            kUi.OpenWindow(m_pkProductionBar);
            const ActiveSkillTable* pkSkills = ActiveSkillTable::GetInstance();
            ByteReader kRow = pkSkills != nullptr ? pkSkills->GetReaderById(usSkill) : ByteReader();
            // Without a skill row, or with one too short for the cast time, the bar is not
            // started. The request has already gone out, and the result still comes from the
            // server.
            if (kRow.Size() != 0 && kRow.Seek(kCastingTimeOffset))
            {
                const uint32_t uiCastMs = kRow.U32();
                if (kRow.Ok())
                    m_pkProductionBar->Start(static_cast<int32_t>(uiCastMs), false);
            }
        }
        // The action starts without waiting for an answer; message 54 or a failed result in
        // message 59 brings the character back to idle.
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->StartActionByName("ActionProduct");
        return;
    }
    case kEventStop:
        // Unlike gathering, a stop takes effect here at once and does not wait for the server.
        Send(m_pkGameState, Request(57));
        StopOwnProduction();
        ResetProductionWin(m_spProductionWin.get());
        return;
    default:
        return;
    }
}

bool ProductionController::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    ByteReader kReader = rkPayload;
    // Tested before the department check below, which would otherwise turn this message away. The
    // entry is changed only when both the id and the value were read whole.
    if (iDepartment == 18 && iCommand == 29)
    {
        const uint16_t usSkill = kReader.U16();
        const uint32_t uiValue = kReader.U32();
        if (kReader.Ok())
            LearnedSkillList::Get().SetSkillEntryValue(usSkill, uiValue);
        return true;
    }
    if (iDepartment != 8)
        return false;
    CharMgr& kChars = CharMgr::Get();
    switch (iCommand)
    {
    case 54:
        PostText(kTextProductionStopped);
        StopOwnProduction();
        ResetProductionWin(m_spProductionWin.get());
        return true;
    // Claimed without any effect, so that it does not count as an unknown message.
    case 55:
        return true;
    // These three begin with a character's handle and share its lookup. 56 starts the production
    // action, 58 ends it, and 60 ends it and plays the success effect.
    case 56:
    case 58:
    case 60:
    {
        const uint16_t usHandle = kReader.U16();
        Char* pkChar = kReader.Ok() ? kChars.FindByHandle(usHandle) : nullptr;
        if (pkChar == nullptr)
            return true;
        if (iCommand == 56)
        {
            pkChar->StartActionByName("ActionProduct");
        }
        else
        {
            pkChar->ReturnToIdle();
            if (iCommand == 60)
                PlayProductionEffect("PrdctSucc", *pkChar);
        }
        return true;
    }
    case 59:
    {
        // The first field is not used but has to be read to reach the result.
        kReader.U16();
        const uint16_t usResult = kReader.U16();
        MainChar* pkMain = g_PKMAINCHAR;
        if (!kReader.Ok())
            return true;
        if (usResult == kResultOk)
        {
            if (m_pkProductionBar != nullptr)
                m_pkProductionBar->Finish();
            bool bMore = false;
            if (m_spProductionWin)
            {
                // The list is refreshed before ProductionStep says whether the run goes on.
                m_spProductionWin->RefreshList();
                bMore = m_spProductionWin->ProductionStep();
            }
            if (pkMain != nullptr)
            {
                // While more items follow, the character stays in the production action between
                // them. Without a window bMore stays false and the character returns to idle.
                if (!bMore)
                    pkMain->ReturnToIdle();
                PlayProductionEffect("PrdctSucc", *pkMain);
            }
        }
        else
        {
            PostText(kTextProductionFailed);
            StopOwnProduction();
            if (pkMain != nullptr)
                PlayProductionEffect("PrdctFail", *pkMain);
            // One failure ends the whole run, including items that were still to be made.
            ResetProductionWin(m_spProductionWin.get());
        }
        return true;
    }
    default:
        return false;
    }
}

GatherController* GetGatherController()
{
    return g_pkGatherController;
}

ProductionController* GetProductionController()
{
    return g_pkProductionController;
}

void InstallGathering()
{
    GameSeams& rkSeams = GetGameSeams();
    // The receiver installed before is copied and then captured by value, so the chain stays whole
    // after kStep is replaced.
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kGatherProduceControllers)
        {
            // Made under the tree's root (which holds them); the state owns their events.
            NiRefPtr<GatherController> spGather(new GatherController());
            spGather->SetGameState(pkState);
            NiRefPtr<ProductionController> spProduction(new ProductionController());
            spProduction->SetGameState(pkState);
            return;
        }
        // There is no return in this branch, so the step also goes on to the receivers installed
        // before. The making step above ends here and is not passed on.
        if (eStep == GameStep::kReleaseListenerManagers)
        {
            // Finished now, dropped by the tree's next pass: they no longer tell the state.
            if (GatherController* pkGather = GetGatherController())
            {
                pkGather->SetGameState(nullptr);
                pkGather->Finish();
            }
            if (ProductionController* pkProduction = GetProductionController())
            {
                pkProduction->SetGameState(nullptr);
                // Called here because the controller's destructor only detaches the window and
                // does not destroy it.
                pkProduction->ReleaseProductionWin();
                pkProduction->Finish();
            }
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
    };
}
