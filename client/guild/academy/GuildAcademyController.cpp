/*
 * Turns guild academy messages into changes of the academy data, calls on the academy windows and
 * events for the owner. OnPacket routes each message by department and command; most of department
 * 38 is sorted by OnAcademyMessage, either to a handler of its own or by a leading 16-bit result
 * code to a window or a text. The handlers share the academy data, which the constructor publishes
 * by address, and the window slots, which stay null until OnStart fills them. One static reference
 * keeps the controller, and the free window getters look it up on each call, so they answer null
 * before creation and after release.
 */
#include "client/guild/academy/GuildAcademyController.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/AcademyWire.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyItemCompensationWin.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"

#include <cinttypes>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kTextMasterChanged = 52642655u;
constexpr uint32_t kTextStored = 3422424607u;
constexpr uint32_t kTextGiven = 860397161u;
// Indexed in step with aiParts in FormatAcademyMoney: gem, gold, silver, copper. Changing one
// order without the other puts the wrong word behind a number.
constexpr uint32_t kMoneyWords[4] = {1197446809u, 1201903011u, 2562037231u, 2293209589u};

// A function-local static is built on first use, so callers do not depend on the start-up order of
// globals. It is answered by reference because creation and release assign to it.
NiRefPtr<GuildAcademyController>& ControllerGlobal()
{
    static NiRefPtr<GuildAcademyController> s_spController;
    return s_spController;
}

// Accepts null. A window that is open in the manager but hidden counts as not shown, so callers
// open it again.
bool IsShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

// The result texts of the answers that only print (0: nothing).
struct ResultText
{
    uint16_t usResult;
    uint32_t uiKey;
};

// The first row with the code wins. A code without a row gives 0, which PrintKey drops: in the
// table of command 32, 6057 finds a text while 6060 has no row and prints nothing.
uint32_t FindText(std::initializer_list<ResultText> kTable, uint16_t usResult)
{
    for (const ResultText& kRow : kTable)
        if (kRow.usResult == usResult)
            return kRow.uiKey;
    return 0;
}

// The item name: the text at byte 34 of the item's table row (empty without a row).
std::string ItemName(uint16_t usItem)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr)
        return {};
    ByteReader kRow = pkTable->GetReaderById(usItem);
    // This seek is the one test made on the row, so a row too short to reach byte 34 also gives an
    // empty name.
    if (!kRow.Seek(34))
        return {};
    return academy::BoundedText(kRow, 255);
}

// Compares names as CharNameKey values and passes over null entries and the player's own
// character. FindCharByName makes no such exception, so the two are not interchangeable.
Char* FindOtherCharByName(const CharNameKey& kName)
{
    for (Char* pkChar : CharMgr::Get().GetChars())
    {
        if (pkChar == nullptr || pkChar == static_cast<Char*>(g_PKMAINCHAR))
            continue;
        if (CharNameKey::FromText(pkChar->GetName()) == kName)
            return pkChar;
    }
    return nullptr;
}

Char* FindCharByName(const CharNameKey& kName)
{
    // The lookup takes char while the key holds raw bytes, hence the copy. All 16 bytes are copied
    // and no terminator is added, so a name that fills the key reaches the lookup unterminated.
    char acName[16];
    std::memcpy(acName, kName.aucBytes, sizeof(acName));
    return CharMgr::Get().FindByName16(acName);
}
}  // namespace

std::string FormatAcademyMoney(int64_t iAmount)
{
    const int64_t aiParts[4] = {MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount),
                                MoneyCopperPart(iAmount)};
    std::string kText;
    // Zero parts are left out with their word: parts 0, 3, 0, 25 give "3", the gold word, "25",
    // the copper word. An amount of 0 gives an empty text.
    for (int i = 0; i < 4; ++i)
    {
        if (aiParts[i] == 0)
            continue;
        char acPart[32];
        // PRId64 supplies the right length modifier for int64_t on each platform. The longest
        // value takes 20 characters with its sign, so 32 bytes hold it and the terminator.
        std::snprintf(acPart, sizeof(acPart), "%" PRId64, aiParts[i]);
        kText += acPart;
        kText += GetTextByHash(kMoneyWords[i]);
    }
    // The notice's buffer holds 256 bytes.
    if (kText.size() > 255)
        kText.resize(255);
    return kText;
}

// One set of hooks serves the whole program and outlives any controller. kAddStateWindow is read
// just once, in OnStart, so it must be set before that; kShowInventory is read at each successful
// storage answer.
GuildAcademyControllerHooks& GuildAcademyController::GetHooks()
{
    static GuildAcademyControllerHooks s_kHooks;
    return s_kHooks;
}

GuildAcademyController::GuildAcademyController() : PgEventNode(nullptr)
{
    // Other code reaches the data through this pointer to a member, so the pointer must be
    // withdrawn before the object dies.
    SetGuildAcademyData(&m_kData);
}

GuildAcademyController::~GuildAcademyController()
{
    // Clears the published pointer just when it is still this object's, so data published by
    // someone else in the meantime stays in place.
    if (GetGuildAcademyData() == &m_kData)
        SetGuildAcademyData(nullptr);
}

GuildAcademyController* CreateGuildAcademyController(PgEventSink* pkOwner)
{
    // A second call makes no new controller; it keeps the data and windows of the existing one and
    // changes the owner.
    if (!ControllerGlobal())
        ControllerGlobal() = new GuildAcademyController();
    ControllerGlobal()->SetOwner(pkOwner);
    return ControllerGlobal().get();
}

void ReleaseGuildAcademyController()
{
    if (ControllerGlobal())
    {
        // The published data is withdrawn here and not left to the destructor, because another
        // holder of a reference can keep the object alive after this function drops its own.
        ControllerGlobal()->Finish();
        if (GetGuildAcademyData() == &ControllerGlobal()->GetData())
            SetGuildAcademyData(nullptr);
    }
    ControllerGlobal() = nullptr;
}

GuildAcademyController* GetGuildAcademyController()
{
    return ControllerGlobal().get();
}

namespace
{
PgWin* SlotOf(AcademyWindowSlot eSlot)
{
    GuildAcademyController* pkController = GetGuildAcademyController();
    return pkController != nullptr ? pkController->GetWindow(eSlot) : nullptr;
}
}  // namespace

PgWin* GetGuildAcademyMenuWin() { return SlotOf(AcademyWindowSlot::kMenu); }
PgWin* GetGuildAcademyRankingWin() { return SlotOf(AcademyWindowSlot::kRanking); }
PgWin* GetGuildAcademyHonorWin() { return SlotOf(AcademyWindowSlot::kHonor); }
PgWin* GetGuildAcademyMoneyCompensationWin() { return SlotOf(AcademyWindowSlot::kMoneyCompensation); }
PgWin* GetGuildAcademyItemCompensationWin() { return SlotOf(AcademyWindowSlot::kItemCompensation); }
PgWin* GetGuildAcademyStorageWin() { return SlotOf(AcademyWindowSlot::kStorage); }

PgWin* GuildAcademyController::GetWindow(AcademyWindowSlot eSlot) const
{
    // The unsigned cast turns a negative slot into a huge index, so one comparison refuses both
    // ends: -1 and kCount (6) both give null.
    const auto uiIndex = static_cast<size_t>(eSlot);
    return uiIndex < m_apkWindows.size() ? m_apkWindows[uiIndex] : nullptr;
}

void GuildAcademyController::OnStart()
{
    // The menu is made without owner, the others for the in-game state; every window's events
    // reach the controller.
    const char* const apcClasses[] = {AcademyWindowClass::kMenu,
                                      AcademyWindowClass::kRanking,
                                      AcademyWindowClass::kHonor,
                                      AcademyWindowClass::kMoneyCompensation,
                                      AcademyWindowClass::kItemCompensation,
                                      AcademyWindowClass::kStorage};
    // Catches a slot added without a class name. It checks the number and not the order, so the
    // names must be kept in enum order by hand.
    static_assert(std::size(apcClasses) == static_cast<size_t>(AcademyWindowSlot::kCount));
    for (size_t i = 0; i < m_apkWindows.size(); ++i)
    {
        PgWin* pkWin = CreateRegisteredGameWindow(apcClasses[i], i == 0 ? nullptr : GetOwner(), 0);
        // A window that could not be made is stored as null, which is why the users of the slots
        // test them.
        m_apkWindows[i] = pkWin;
        if (pkWin != nullptr)
            pkWin->SetOwner(this);
    }
    if (const auto& kAdd = GetHooks().kAddStateWindow)
        for (PgWin* pkWin : m_apkWindows)
            if (pkWin != nullptr)
                kAdd(pkWin);
    AttachChild(new GuildAcademyMemberList(this));
}

// The events of this file leave here. The data is the text pointer for a notice and stays 0 for
// the refresh events.
void GuildAcademyController::Raise(int iKind, uintptr_t uiData)
{
    DispatchPhase(iKind, uiData, 1);
}

void GuildAcademyController::Print(const std::string& kText)
{
    // The event carries a bare character pointer, so the text is kept in a member and not in a
    // temporary. The pointer holds until the next Print; a receiver that needs the text longer
    // must copy it.
    m_kNotice = kText;
    Raise(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()));
}

void GuildAcademyController::PrintKey(uint32_t uiKey)
{
    // Key 0 is FindText's answer for an unlisted code.
    if (uiKey != 0)
        Print(GetTextByHash(uiKey));
}

void GuildAcademyController::ShowBox(const std::string& kText)
{
    m_kBoxText = kText;
    // The text goes in as an argument to "%s", so a percent sign in it is shown as it is and never
    // read as a format.
    ShowMessageWinModeless(1, "%s", kText.c_str());
}

bool GuildAcademyController::IsInGuild() const
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    // Being in a guild is read from the IsRunning state of the guild tournament info; without that
    // info the answer is false.
    return pkInfo != nullptr && pkInfo->IsRunning();
}

// bKeepWhenAbsent decides what happens when no character has the name: true leaves the mark where
// it is, false passes null on and so takes the mark off its present carrier.
void GuildAcademyController::MarkMaster(const CharNameKey& kName, bool bKeepWhenAbsent)
{
    Char* pkChar = FindCharByName(kName);
    if (pkChar == nullptr && bKeepWhenAbsent)
        return;
    AttachAcademyBuff(pkChar);
}

bool GuildAcademyController::StopMarkOfDeleted(const CharNameKey& kName)
{
    // An empty key is refused first, so it is never compared with a master name that has been
    // cleared.
    if (kName.IsEmpty() || !m_kData.IsMaster(kName))
        return false;
    // No character carries the mark any more.
    AttachAcademyBuff(nullptr);
    // No event is raised here; the caller learns of the change from the return value.
    m_kData.GetInfo().kMaster.Clear();
    return true;
}

bool GuildAcademyController::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    // The payload is const and the handlers take their reader by value, so reading here never
    // moves the caller's position. The return value tells whether the message belongs to this
    // node, not whether it worked: a cut-off 4/151 still answers true.
    ByteReader kReader = rkPayload;
    if (iDepartment == 4 && iCommand == 151)
        return OnAcademyInfo(kReader);
    if (iDepartment == 45 && iCommand == 14)
    {
        OnMasterNamed(kReader);
        return true;
    }
    if (iDepartment == 12 && (iCommand == 48 || iCommand == 50))
    {
        OnStorageMoneyAnswer(iCommand, kReader);
        return true;
    }
    if (iDepartment != 38)
        return false;
    return OnAcademyMessage(iCommand, kReader);
}

bool GuildAcademyController::OnAcademyInfo(ByteReader kReader)
{
    const uint32_t uiId = kReader.U32();
    const uint8_t ucMember = kReader.U8();
    if (!kReader.Ok())
        return true;
    // With id 0 the message ends here: the membership flag of the data is cleared, no academy info
    // is read and no refresh is raised.
    if (uiId == 0)
    {
        m_kData.SetAcademyMember(false);
        return true;
    }
    // Read into a local first, so a message that breaks off midway leaves the held info whole.
    academy::GuildAcademyInfo kInfo;
    if (!kInfo.Read(kReader))
        return true;
    m_kData.GetInfo() = kInfo;
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetGuildId(static_cast<int32_t>(uiId));
    if (ucMember != 0)
    {
        m_kData.SetAcademyMember(true);
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetAcademyMember(true);
        // Only other characters carry the mark from this message.
        if (Char* pkMaster = FindOtherCharByName(kInfo.kMaster))
            AttachAcademyBuff(pkMaster);
    }
    Raise(kEventAcademyRefresh);
    return true;
}

void GuildAcademyController::OnMasterNamed(ByteReader kReader)
{
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return;
    m_kData.GetInfo().kMaster = kName;
    // The name is stored even when the master's character is not around; the present mark then
    // stays.
    MarkMaster(kName, true);
    Raise(kEventAcademyRefresh);
}

// Serves 38/91 directly and 38/129 once its first 16 bytes are skipped. Unlike OnMasterNamed it
// drops the mark when the new master is not found, and it prints a text instead of raising a
// refresh.
void GuildAcademyController::OnMasterChanged(ByteReader kReader)
{
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return;
    m_kData.GetInfo().kMaster = kName;
    MarkMaster(kName, false);
    Print(FormatTableText(GetTextByHash(kTextMasterChanged), {kName.Text()}));
}

void GuildAcademyController::OnValues(ByteReader kReader)
{
    const uint16_t usResult = kReader.U16();
    // The three values follow 2 bytes of result and 20 skipped bytes, at offsets 22, 26 and 30, so
    // the message needs 34 bytes.
    kReader.Skip(20);
    const uint32_t uiA = kReader.U32();
    const uint32_t uiB = kReader.U32();
    const uint32_t uiTime = kReader.U32();
    // One check after all the reads covers them together; a short message or another result
    // changes nothing.
    if (!kReader.Ok() || usResult != 6584)
        return;
    academy::GuildAcademyInfo& rkInfo = m_kData.GetInfo();
    rkInfo.uiValueA = uiA;
    rkInfo.uiValueB = uiB;
    rkInfo.uiTime = uiTime;
    Raise(kEventAcademyRefresh);
    Raise(kEventGuildRefresh);
}

void GuildAcademyController::OnNotice(ByteReader kReader)
{
    if (!kReader.Skip(2))
        return;
    if (IsInGuild() || m_kData.HasAcademy())
    {
        const std::string kText = academy::BoundedText(kReader, academy::GuildAcademyInfo::kNoticeSize - 1);
        m_kData.GetInfo().SetNotice(kText.data(), kText.size());
    }
    // Raised even when the text was not stored, as long as the two leading bytes were there.
    Raise(kEventAcademyRefresh);
}

void GuildAcademyController::OnDissolved()
{
    if (m_kData.HasAcademy())
        m_kData.SetAcademy(false);
    // The member table is emptied whether or not an academy was held.
    if (GuildAcademyMemberTable* pkTable = GetGuildAcademyMemberTable())
        pkTable->SetCount(0);
    Raise(kEventGuildRefresh);
}

void GuildAcademyController::OnRelations(ByteReader kReader)
{
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok())
        return;
    // An entry takes 5 bytes, a 4-byte guild id and a state byte. A count of 10 with 23 bytes left
    // is cut to 4 entries, so the loop stays within the message.
    const size_t uiHeld = kReader.ClampCount(usCount, 5, usCount);
    for (size_t i = 0; i < uiHeld; ++i)
    {
        const int32_t iGuild = kReader.I32();
        const uint8_t ucState = kReader.U8();
        m_kData.InsertRelation(iGuild, ucState);
        // A hostile entry raises the check flag; a list without one leaves the flag as it was.
        if (ucState == academy::GuildAcademyData::kHostile)
            m_kData.SetRelationCheck(true);
    }
}

void GuildAcademyController::OnRelation(ByteReader kReader, bool bSet)
{
    const int32_t iGuild = kReader.I32();
    const uint8_t ucState = kReader.U8();
    // Both values are read before anything is changed, so a short message leaves the relations
    // alone. bSet is true for command 125 and false for 126.
    if (!kReader.Ok())
        return;
    m_kData.SetRelationCheck(bSet);
    m_kData.SetRelation(iGuild, ucState, bSet);
}

// The fixed head is read and checked first, then the kind decides: 2 is money, 0 and 1 are items,
// anything else is ignored. bAcademySide is true for 38/115 and false for 38/117, which use
// different texts.
void GuildAcademyController::OnCompensationNotice(ByteReader kReader, bool bAcademySide)
{
    const uint8_t ucScope = kReader.U8();
    const uint8_t ucKind = kReader.U8();
    CharNameKey kName;
    kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
    const uint16_t usItem = kReader.U16();
    kReader.Skip(1);
    // These two fields change meaning with the kind: for money they are the low and high half of
    // one 64-bit amount, for kind 1 they are two separate numbers put into the text.
    const uint32_t uiFirst = kReader.U32();
    const uint32_t uiSecond = kReader.U32();
    if (!kReader.Ok())
        return;
    const bool bInGuild = IsInGuild();
    const std::string kWho = kName.Text();
    // The arguments are views of local strings, which is fine because the text is built before
    // Send returns. Their order must suit the placeholders of the text.
    auto Send = [this](uint32_t uiKey, std::initializer_list<std::string_view> kArgs) {
        Print(FormatTableText(GetTextByHash(uiKey), kArgs));
    };
    if (ucKind == 2)
    {
        // The 38/117 form changes nothing outside a guild.
        if (!bAcademySide && !bInGuild)
            return;
        const uint32_t uiTotalLow = kReader.U32();
        const uint32_t uiTotalHigh = kReader.U32();
        if (!kReader.Ok())
            return;
        // The storage total is set before the amount is tested, so a notice with amount 0 still
        // updates the money but prints nothing.
        AcademyStorageSlots::Get().SetMoney(uiTotalLow, uiTotalHigh);
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
        // low 5 give 4294967301; a high half with its top bit set gives a negative amount, which
        // the next test drops.
        const int64_t iAmount = static_cast<int64_t>((uint64_t(uiSecond) << 32) | uiFirst);
        if (iAmount <= 0)
            return;
        const std::string kMoney = FormatAcademyMoney(iAmount);
        if (!bAcademySide)
            Send(2206111151u, {kWho, kMoney});
        else if (ucScope == 3)
            Send(4081468459u, {kWho, kMoney});
        else if (bInGuild)
            Send(1502634657u, {kWho, kMoney});
        return;
    }
    if (ucKind != 0 && ucKind != 1)
        return;
    const std::string kItem = ItemName(usItem);
    const std::string kFirst = std::to_string(uiFirst);
    const std::string kSecond = std::to_string(uiSecond);
    if (!bAcademySide)
    {
        // In this form the item number 0xFFFF prints nothing.
        if (!bInGuild || usItem == 0xFFFF)
            return;
        if (ucKind == 0)
            Send(1587568272u, {kWho, kItem});
        else
            Send(2868884191u, {kWho, kFirst, kSecond, kItem});
        return;
    }
    if (ucKind == 0)
    {
        if (ucScope == 3)
            Send(2525170372u, {kWho, kItem});
        else if (bInGuild)
            Send(1164733048u, {kWho, kItem});
        return;
    }
    // Kind 1 with both numbers 0 has nothing to announce.
    if (uiFirst == 0 && uiSecond == 0)
        return;
    if (ucScope == 3)
        Send(1194699638u, {kWho, kFirst, kSecond, kItem});
    else if (bInGuild)
        Send(2764093892u, {kWho, kFirst, kSecond, kItem});
}

void GuildAcademyController::OnStorageMoneyAnswer(int iCommand, ByteReader kReader)
{
    if (!kReader.Skip(8))
        return;
    const uint16_t usResult = kReader.U16();
    if (!kReader.Ok())
        return;
    // Each command has its own success code: 6112 counts for 48 alone and 6560 for 50 alone.
    if ((iCommand == 48 && usResult == 6112) || (iCommand == 50 && usResult == 6560))
    {
        if (const auto& kShow = GetHooks().kShowInventory)
            kShow();
        return;
    }
    // The commands number their refusals differently, so each has its own table; 6115 stands in
    // both. An unlisted code, such as 6563 for command 50, prints nothing.
    if (iCommand == 48)
        PrintKey(FindText({{6113, 2290775967u}, {6114, 2180767455u}, {6115, 2747250449u}, {6116, 756689201u},
                           {6117, 1808582883u}, {6118, 3276797536u}, {6119, 1988193177u}, {6120, 3571006528u}},
                          usResult));
    else
        PrintKey(FindText({{6115, 2747250449u}, {6561, 2290775967u}, {6562, 3271894326u}, {6564, 3710458925u},
                           {6565, 3276797536u}, {6566, 1988193177u}, {6567, 3571006528u}},
                          usResult));
}

bool GuildAcademyController::OnAcademyMessage(int iCommand, ByteReader kReader)
{
    // Taken before anything is read, so the windows get the body with its result code still in
    // front. A span is a view and owns nothing, so it must not be kept beyond the life of the
    // payload.
    const std::span<const uint8_t> kBody = kReader.Rest();
    // Reads from a copy so that kReader stays at the start of the body; false when the body is too
    // short for a code.
    auto Result = [&kReader](uint16_t& rusResult) {
        ByteReader kCopy = kReader;
        rusResult = kCopy.U16();
        return kCopy.Ok();
    };
    uint16_t usResult = 0;
    switch (iCommand)
    {
    case 8: OnValues(kReader); return true;
    case 38: OnNotice(kReader); return true;
    case 91: OnMasterChanged(kReader); return true;
    case 129:
        if (kReader.Skip(16))
            OnMasterChanged(kReader);
        return true;
    case 95: OnDissolved(); return true;
    case 124: OnRelations(kReader); return true;
    case 125: OnRelation(kReader, true); return true;
    case 126: OnRelation(kReader, false); return true;
    case 115: OnCompensationNotice(kReader, true); return true;
    case 117: OnCompensationNotice(kReader, false); return true;
    // Claimed here without any effect.
    case 18: case 28: case 47: return true;
    default: break;
    }
    // Sorts out foreign commands before the body is looked at: they answer false whatever they
    // hold, while a listed command with a body too short for a code answers true and does nothing.
    // A new answer command must be added both here and in the switch below.
    switch (iCommand)
    {
    case 32: case 50: case 54: case 58: case 62: case 66: case 70: case 74: case 78: break;
    default: return false;
    }
    if (!Result(usResult))
        return true;
    switch (iCommand)
    {
    case 32:
        PrintKey(FindText({{6056, 3472414932u}, {6057, 3472414932u}, {6058, 3276797536u}, {6059, 252460580u},
                           {6061, 2531452893u}, {6062, 1029917518u}},
                          usResult));
        return true;
    case 50:
        if (usResult == 6272)
        {
            // A dynamic_cast of null gives null, so one test covers a window that was not made and
            // one of another class.
            auto* pkWin = dynamic_cast<GuildAcademyMoneyCompensation*>(GetWindow(AcademyWindowSlot::kMoneyCompensation));
            if (pkWin == nullptr)
                return true;
            pkWin->FillFromTable(kBody);
            // A window already on screen gets the new table but keeps its editable state; the
            // state is set just when the window is opened here, from whether the player's own
            // character is the master.
            if (!IsShown(pkWin))
            {
                UiWindowManager::Get().OpenWindow(pkWin);
                pkWin->SetEditable(m_kData.IsOwnCharMaster());
            }
            return true;
        }
        PrintKey(FindText({{6273, 3472414932u}, {6274, 489651314u}, {6276, 489651314u}, {6275, 3276797536u},
                           {6277, 3571006528u}},
                          usResult));
        return true;
    case 54:
        if (usResult == GuildAcademyItemCompensation::kTableFollows)
        {
            auto* pkWin = dynamic_cast<GuildAcademyItemCompensation*>(GetWindow(AcademyWindowSlot::kItemCompensation));
            if (pkWin == nullptr)
                return true;
            pkWin->Fill(kBody);
            // Called after each fill, also when the window is already on screen and is not opened
            // again.
            pkWin->Refresh();
            if (!IsShown(pkWin))
                UiWindowManager::Get().OpenWindow(pkWin);
            return true;
        }
        PrintKey(FindText({{6281, 3472414932u}, {6282, 489651314u}, {6283, 3276797536u}, {6284, 1988193177u},
                           {6285, 489651314u}},
                          usResult));
        return true;
    case 58:
        if (usResult == 6336)
        {
            ShowBox(GetTextByHash(kTextStored));
            return true;
        }
        // Sent with an empty body for each result but 6336, even for a code without a text below.
        SendCharRequest(38, 49, nullptr, 0, true);
        PrintKey(FindText({{6273, 3472414932u}, {6274, 489651314u}, {6276, 489651314u}, {6275, 3276797536u},
                           {6277, 3571006528u}},
                          usResult));
        return true;
    case 62:
        if (usResult == 6408)
        {
            ShowBox(GetTextByHash(kTextStored));
            return true;
        }
        // The item counterpart of the request under command 58: each result but 6408 sends 38/53.
        SendCharRequest(38, 53, nullptr, 0, true);
        PrintKey(FindText({{6409, 3472414932u}, {6410, 1988193177u}, {6412, 1988193177u}, {6411, 3276797536u},
                           {6413, 489651314u}},
                          usResult));
        return true;
    case 66:
        if (usResult == 6480)
        {
            // The amounts are cleared on success alone, so a refusal leaves them in the window.
            // The box appears even when there is no window to clear.
            if (auto* pkWin = dynamic_cast<GuildAcademyMoneyCompensation*>(GetWindow(AcademyWindowSlot::kMoneyCompensation)))
                pkWin->ClearAmounts();
            ShowBox(GetTextByHash(kTextGiven));
            return true;
        }
        PrintKey(FindText({{6481, 3472414932u}, {6482, 1988193177u}, {6484, 1988193177u}, {6483, 3276797536u},
                           {6485, 3571006528u}},
                          usResult));
        return true;
    case 70:
        if (usResult == 6552)
        {
            // As with the money amounts, a refusal leaves the slots filled.
            if (auto* pkWin = dynamic_cast<GuildAcademyItemCompensation*>(GetWindow(AcademyWindowSlot::kItemCompensation)))
                pkWin->ClearSlots();
            ShowBox(GetTextByHash(kTextGiven));
            return true;
        }
        PrintKey(FindText({{6553, 3472414932u}, {6554, 1988193177u}, {6556, 1988193177u}, {6555, 3276797536u},
                           {6557, 3571006528u}},
                          usResult));
        return true;
    case 74:
        if (usResult == 6568)
        {
            auto* pkWin = dynamic_cast<GuildAcademyHonorWin*>(GetWindow(AcademyWindowSlot::kHonor));
            if (pkWin == nullptr)
                return true;
            // Filled before it is opened, so the window never comes up with the content of an
            // earlier answer; one already shown is just filled again.
            pkWin->Fill(kBody);
            if (!IsShown(pkWin))
                UiWindowManager::Get().OpenWindow(pkWin);
            return true;
        }
        PrintKey(FindText({{6569, 3472414932u}, {6570, 3276797536u}, {6571, 3571006528u}}, usResult));
        return true;
    case 78:
        if (usResult == 6576)
        {
            auto* pkWin = dynamic_cast<GuildAcademyRanking*>(GetWindow(AcademyWindowSlot::kRanking));
            if (pkWin == nullptr)
                return true;
            pkWin->FillFromRanking(kBody);
            if (!IsShown(pkWin))
                UiWindowManager::Get().OpenWindow(pkWin);
            return true;
        }
        PrintKey(FindText({{6577, 3472414932u}, {6578, 3276797536u}, {6579, 3571006528u}}, usResult));
        return true;
    default: return false;
    }
}
