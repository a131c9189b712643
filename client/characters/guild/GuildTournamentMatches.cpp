/*
 * Turns the server's guild tournament messages into stored match data, chat lines, notices and
 * calls to the windows that show them. Handle picks a handler by department and command; the
 * handler reads its fields, checks the reader, and only then changes the bracket, the standing or
 * the current match. The windows are reached through four replaceable owner pointers, and a
 * missing owner just means that nothing is shown. Guild names in the texts come from the bracket,
 * so a bracket message has to arrive before later messages can name their guilds. Questions to the
 * player go out as modeless boxes whose answers come back through OnEvent and are sent on as
 * requests.
 */
#include "client/characters/guild/GuildTournamentMatches.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "engine/core/object/NiRefPtr.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <ctime>

namespace
{
// The single instance lives in a function-local static, so it is constructed on first use and no
// caller depends on the initialization order of other files. The reference held here keeps the
// object alive until ReleaseGuildTournamentMatches.
NiRefPtr<GuildTournamentMatches>& TournamentGlobal()
{
    static NiRefPtr<GuildTournamentMatches> s_spTournament;
    return s_spTournament;
}

// The four owners are borrowed pointers: nothing here deletes them, so an owner has to be
// withdrawn before it is destroyed. Each use tests for null first.
GuildTournamentMatchOwner* s_pkMatchOwner = nullptr;
GuildTournamentItemOwner* s_pkItemOwner = nullptr;
GuildTournamentGuildPageOwner* s_pkGuildPageOwner = nullptr;
GuildTournamentScheduleOwner* s_pkScheduleOwner = nullptr;

// Installs the new owner and hands back the one before it, so that whoever installs an owner for a
// while can put the earlier one back afterwards.
template <class T>
T* ExchangeOwner(T*& rpkSlot, T* pkOwner)
{
    T* pkBefore = rpkSlot;
    rpkSlot = pkOwner;
    return pkBefore;
}

// Print and Notice each keep this many of their latest texts.
constexpr size_t kGtmKeptTexts = 32;
constexpr uint16_t kGtmNoItem = 0xFFFF;
// Sizes and limits for data taken from messages. The maximum counts go to ClampCount together with
// the record size, so a large count in a message can't make a loop or an allocation grow past
// them.
constexpr size_t kGtmGuildRecordSize = 42;
constexpr size_t kGtmMaxGuildRecords = 64;
constexpr size_t kGtmMaxMarks = 256;
constexpr size_t kGtmMaxMembers = 200;
constexpr uint8_t kGtmStorageSlots = 36;

// Match announcements by match number: 0-7, 8-15, 16-23, 24-27, 28-29.
uint32_t RoundTextKey(uint8_t ucMatch)
{
    if (ucMatch <= 7)
        return 335239502u;
    if (ucMatch <= 15)
        return 335305038u;
    if (ucMatch <= 23)
        return 472124271u;
    if (ucMatch <= 27)
        return 3620467248u;
    if (ucMatch <= 29)
        return 1719369604u;
    // Zero means that the match number has no round text; OnAnnouncement then leaves out the round
    // line and posts only the general one. Match 24, for example, falls in the fourth group, while
    // match 30 ends up here.
    return 0;
}

// Text1 and Text2 differ only in the table the key is looked up in. A key belongs to one of the
// two tables, so the functions can't be swapped for each other.
std::string Text1(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetTextByHash(uiKey), kArgs);
}

std::string Text2(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetText2ByHash(uiKey), kArgs);
}

std::string Number(int64_t iValue)
{
    return std::to_string(iValue);
}

// Reads one fixed-size name field. An empty result can mean an empty name as well as a short
// message, so callers test the reader's Ok before they use the name.
std::string ReadName(ByteReader& rkReader)
{
    CharNameKey kName;
    if (!rkReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return {};
    return kName.Text();
}

// The item's name (ItemInfo: id, then a 32-byte name); empty without the row.
std::string TournamentItemName(uint16_t usItem)
{
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    if (pkItems == nullptr)
        return {};
    ByteReader kRow = pkItems->GetReaderById(usItem);
    // An empty row reader means that there is no such item. The seek steps over the 2-byte id to
    // the name field behind it.
    if (kRow.Size() == 0 || !kRow.Seek(2))
        return {};
    std::string kName = kRow.FieldText(32);
    return kRow.Ok() ? kName : std::string();
}

// The player's guild id as the installed hook reports it, or 0 without a hook. OnResult treats 0
// as having no guild, so the player then counts neither as winner nor as loser.
uint32_t OwnGuild()
{
    const auto& kHook = GuildTournamentMatches::GetHooks().kOwnGuild;
    return kHook ? kHook() : 0;
}
}  // namespace

// Empties the slots and both counters but leaves the header values and the stage alone; OnBracket
// overwrites those two itself right after calling this.
void GuildTournamentBracket::ClearSlots()
{
    akSlots = {};
    uiCounterA = 0;
    uiCounterB = 0;
}

// Linear search of the bracket slots by guild id. The name is returned as a copy, so it stays
// valid when the bracket is replaced later. A guild that isn't in the bracket gives an empty text,
// which callers put into their sentences as it is.
std::string GuildTournamentBracket::GuildName(uint32_t uiGuild) const
{
    // Guild 0 is answered before the search, otherwise it would match the first slot that holds no
    // guild.
    if (uiGuild == 0)
        return {};
    for (const Slot& kSlot : akSlots)
        if (kSlot.uiGuild == uiGuild)
            return kSlot.kName.Text();
    return {};
}

// Splits the amount into gem, gold, silver and copper parts and joins those that aren't zero, each
// number followed directly by its unit text. An amount with only gold and copper parts gives two
// pieces; if all four parts are zero the text is empty.
std::string TournamentMoneyText(int64_t iAmount)
{
    const int64_t aiParts[] = {MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount),
                               MoneyCopperPart(iAmount)};
    const uint32_t auiUnits[] = {1197446809u, 1201903011u, 2562037231u, 2293209589u};
    std::string kText;
    for (size_t i = 0; i < 4; ++i)
        if (aiParts[i] != 0)
            kText += std::to_string(aiParts[i]) + GetTextByHash(auiUnits[i]);
    return kText;
}

// Reads the entry conditions from the first row of the table: a byte, a 16-bit value and a 32-bit
// fee widened to 64 bits. The outputs are written before the final check, so they count only when
// the result is true.
bool FindTournamentEntryRow(uint8_t& rucByte, uint16_t& rusValue, int64_t& riFee)
{
    const GuildTournamentRequireTable* pkTable = GuildTournamentRequireTable::GetInstance();
    if (pkTable == nullptr || pkTable->GetRowCount() == 0)
        return false;
    ByteReader kRow = pkTable->GetRowReader(0);
    rucByte = kRow.U8();
    rusValue = kRow.U16();
    riFee = kRow.U32();
    return kRow.Ok();
}

// Finds the row whose first byte equals the kind and returns its text and mode. The kind arrives
// as 16 bits but the row holds only a byte, so a kind above 255 finds nothing. As in
// FindTournamentEntryRow, the outputs count only on true.
bool FindGTIViewRow(uint16_t usKind, std::string& rkText, uint8_t& rucMode)
{
    const GTIViewTable* pkTable = GTIViewTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint8_t ucKind = kRow.U8();
        // A row that is too short, or of another kind, is passed over and the search goes on. In a
        // matching row the text takes the 32 bytes from offset 34 to 65, and the mode byte follows
        // at 66.
        if (!kRow.Ok() || ucKind != usKind || !kRow.Seek(34))
            continue;
        rkText = kRow.FieldText(32);
        if (!kRow.Seek(66))
            return false;
        rucMode = kRow.U8();
        return kRow.Ok();
    }
    return false;
}

GuildTournamentMatchOwner* SetGuildTournamentMatchOwner(GuildTournamentMatchOwner* pkOwner)
{
    return ExchangeOwner(s_pkMatchOwner, pkOwner);
}

GuildTournamentItemOwner* SetGuildTournamentItemOwner(GuildTournamentItemOwner* pkOwner)
{
    return ExchangeOwner(s_pkItemOwner, pkOwner);
}

GuildTournamentGuildPageOwner* SetGuildTournamentGuildPageOwner(GuildTournamentGuildPageOwner* pkOwner)
{
    return ExchangeOwner(s_pkGuildPageOwner, pkOwner);
}

GuildTournamentScheduleOwner* SetGuildTournamentScheduleOwner(GuildTournamentScheduleOwner* pkOwner)
{
    return ExchangeOwner(s_pkScheduleOwner, pkOwner);
}

GuildTournamentMatchOwner* GetGuildTournamentMatchOwner()
{
    return s_pkMatchOwner;
}

GuildTournamentItemOwner* GetGuildTournamentItemOwner()
{
    return s_pkItemOwner;
}

GuildTournamentGuildPageOwner* GetGuildTournamentGuildPageOwner()
{
    return s_pkGuildPageOwner;
}

GuildTournamentScheduleOwner* GetGuildTournamentScheduleOwner()
{
    return s_pkScheduleOwner;
}

// Sends through the zone hook when one is installed, and in that case nothing goes to the network
// manager. The world version below works the same way but ends in SendToWorld, so the choice of
// function decides which server gets the request.
void SendGuildTournamentZoneRequest(int iDepartment, int iCommand, std::span<const uint8_t> kBody)
{
    const auto& kHook = GuildTournamentMatches::GetHooks().kSendZone;
    if (kHook)
        kHook(iDepartment, iCommand, kBody);
    else
        NetworkManager::Instance().Send(iDepartment, iCommand, kBody.data(), static_cast<int>(kBody.size()));
}

void SendGuildTournamentWorldRequest(int iDepartment, int iCommand, std::span<const uint8_t> kBody)
{
    const auto& kHook = GuildTournamentMatches::GetHooks().kSendWorld;
    if (kHook)
        kHook(iDepartment, iCommand, kBody);
    else
        NetworkManager::Instance().SendToWorld(iDepartment, iCommand, kBody.data(), static_cast<int>(kBody.size()));
}

// The hooks are shared by all users of the class and returned by reference, so they can be set
// before any instance exists.
GuildTournamentHooks& GuildTournamentMatches::GetHooks()
{
    static GuildTournamentHooks s_kHooks;
    return s_kHooks;
}

GuildTournamentMatches::GuildTournamentMatches()
{
    ResetMatch();
}

// Replaces the whole match record with a fresh one. The standing and the bracket are separate
// members and keep their values.
void GuildTournamentMatches::ResetMatch()
{
    m_kMatch = GuildTournamentMatch{};
}

bool GuildTournamentMatches::IsTournamentOpponent(uint32_t uiGuild) const
{
    // Both conditions are needed: OnMatchEnd sets the opponent to 0, so without the running test a
    // query for guild 0 would be answered with yes between matches.
    return uiGuild == m_kStanding.uiOpponent && IsMatchRunning();
}

bool GuildTournamentMatches::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    return Handle(iDepartment, iCommand, std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()));
}

// Posts a chat line as a notice event and keeps it in the list of recent texts. Notice does the
// same with its own list and event kind.
void GuildTournamentMatches::Print(const std::string& kText)
{
    m_kPrinted.push_back(kText);
    // One text is added per call, so removing the oldest one is enough to hold the list at 32.
    if (m_kPrinted.size() > kGtmKeptTexts)
        m_kPrinted.erase(m_kPrinted.begin());
    // The event carries a raw pointer to the characters, so the text is first stored in a member.
    // Notice shares that member: a receiver that needs the text after the next Print or Notice has
    // to copy it.
    m_kEventText = kText;
    DispatchPhase(kEventNotice, reinterpret_cast<uintptr_t>(m_kEventText.c_str()), 1);
}

void GuildTournamentMatches::Notice(const std::string& kText)
{
    m_kNoticed.push_back(kText);
    if (m_kNoticed.size() > kGtmKeptTexts)
        m_kNoticed.erase(m_kNoticed.begin());
    m_kEventText = kText;
    DispatchPhase(kEventWarNotice, reinterpret_cast<uintptr_t>(m_kEventText.c_str()), 1);
}

// Prints the text of a result code. A code without a text gives a null pointer, which becomes an
// empty line, because a std::string must not be built from null.
void GuildTournamentMatches::ErrorText(uint16_t usResult)
{
    const char* pcText = GetErrorCodeText(usResult);
    Print(pcText != nullptr ? pcText : "");
}

// Chooses the color for the notice that follows, so handlers call it before Notice and not after.
void GuildTournamentMatches::SetColor(uint32_t uiRow)
{
    if (s_pkMatchOwner != nullptr)
        s_pkMatchOwner->SetNoticeColor(uiRow);
}

void GuildTournamentMatches::OpenBox(const std::string& kText, bool bInvitation)
{
    // The text is passed as an argument to "%s", so a percent sign in it is shown and not taken
    // for a conversion.
    MessageWin* pkBox = ShowMessageWinModeless(2, "%s", kText.c_str());
    // With this object as its owner, the box reports its answer to OnEvent, which recognizes it by
    // the pointer stored below.
    if (pkBox != nullptr)
        pkBox->SetOwner(this);
    if (bInvitation)
    {
        // Only the latest box of each kind is remembered. If a second invitation opens while the
        // first is still up, the answer of the first no longer matches and is ignored.
        m_pkInvitationBox = pkBox;
        m_bInvitationPending = true;
    }
    else
    {
        m_pkResultBox = pkBox;
        m_bResultPending = true;
    }
}

void GuildTournamentMatches::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSource)
{
    // The data of a box answer is the address of a 32-bit button number, so it must not be read
    // before the event kind is known and the address is found not to be null.
    if (iKind != kEventBoxAnswer || uiData == 0 || pkSource == nullptr)
        return;
    const uint32_t uiAnswer = *reinterpret_cast<const uint32_t*>(uiData);
    // Each answer belongs to the box that asked: a click on one box never answers the other.
    if (m_bInvitationPending && pkSource == m_pkInvitationBox && uiAnswer <= 1)
    {
        // The button number is turned round for the server: button 0 sends 1 (take part), button 1
        // sends 0. Any other number sends nothing and leaves the invitation pending.
        const uint8_t ucTakePart = uiAnswer == 0 ? 1 : 0;
        SendGuildTournamentZoneRequest(29, 156, std::span<const uint8_t>(&ucTakePart, 1));
        m_bInvitationPending = false;
        m_pkInvitationBox = nullptr;
    }
    else if (m_bResultPending && pkSource == m_pkResultBox && uiAnswer == 0)
    {
        SendGuildTournamentZoneRequest(4, 185, std::span<const uint8_t>());
        m_bResultPending = false;
        m_pkResultBox = nullptr;
    }
}

// Returns whether the command belongs to the tournament, not whether it could be carried out: a
// message that is too short is dropped but still answered with true. False is returned only for a
// department or command that has no case here.
bool GuildTournamentMatches::Handle(int iDepartment, int iCommand, std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    const GuildTournamentHooks& kHooks = GetHooks();
    if (iDepartment == 12 && iCommand == 39)
    {
        const uint32_t uiLow = kReader.U32();
        const uint32_t uiHigh = kReader.U32();
        const uint16_t usResult = kReader.U16();
        // All three fields are read before the check, so the money is changed only by a complete
        // message. Of the results, 5248 alone stores the two halves of the amount; the others
        // print a line.
        if (!kReader.Ok())
            return true;
        switch (usResult)
        {
        case 5248: GuildTournamentStorage::Get().SetMoney(uiLow, uiHigh); break;
        case 5249: Print(GetTextByHash(102962815u)); break;
        case 5250: Print(GetTextByHash(2747250449u)); break;
        case 5251: Print(GetTextByHash(3324775987u)); break;
        default: Print(GetTextByHash(2110508257u)); break;
        }
        return true;
    }
    if (iDepartment != 29)
        return false;
    switch (iCommand)
    {
    case 123:
        // The result stands at offset 6; the bytes before it aren't used.
        if (kReader.Seek(6))
        {
            const uint16_t usResult = kReader.U16();
            if (kReader.Ok())
                OnEntryResult(usResult);
        }
        return true;
    case 127: OnBracket(kBody); return true;
    case 128:
        if (!kBody.empty())
            OnStage(kBody[0]);
        return true;
    case 131: OnMatchStart(kReader); return true;
    case 132: OnMatchEnd(); return true;
    case 144: OnAnnouncement(kReader); return true;
    case 148: OnStorageNotice(kReader); return true;
    case 155: OpenBox(GetTextByHash(3453096765u), true); return true;
    case 157:
    {
        const uint16_t usResult = kReader.U16();
        // Result 5184 needs no message and ends here without a word.
        if (!kReader.Ok() || usResult == 5184)
            return true;
        if (usResult == 5188)
            Print(GetTextByHash(2160768469u));
        else
            Print("Error : " + Number(usResult) + "\n");
        return true;
    }
    case 173:
    case 203:
    case 212:
    case 220:
    {
        const uint16_t usResult = kReader.U16();
        // These four commands report only failures. The code for success depends on the command:
        // 6720 for 173 and 6976 for the other three, and in that case nothing is printed.
        if (kReader.Ok() && usResult != (iCommand == 173 ? 6720 : 6976))
            ErrorText(usResult);
        return true;
    }
    case 181:
    {
        const uint16_t usResult = kReader.U16();
        if (!kReader.Ok())
            return true;
        if (usResult == 6744)
            Print(GetText2ByHash(3342867235u));
        else
            ErrorText(usResult);
        return true;
    }
    case 191:
    {
        const uint16_t usResult = kReader.U16();
        const uint32_t uiCount = kReader.U32();
        if (!kReader.Ok())
            return true;
        // The count is valid only together with result 3137. It is stored in the standing as well
        // as passed on, so it is kept even when no item window is installed.
        if (usResult == 3137)
        {
            m_kStanding.uiStorageCount = uiCount;
            if (s_pkItemOwner != nullptr)
                s_pkItemOwner->SetStorageCount(uiCount);
        }
        else
            ErrorText(usResult);
        return true;
    }
    case 194:
    {
        // This message carries no result code; the new count stands at offset 8 and is taken over
        // as it is. The refresh event goes out after the standing is updated, so a listener that
        // reads the standing finds the new number.
        if (!kReader.Seek(8))
            return true;
        const uint32_t uiCount = kReader.U32();
        if (!kReader.Ok())
            return true;
        m_kStanding.uiStorageCount = uiCount;
        DispatchPhase(kEventGuildRefresh, 0, 1);
        if (s_pkItemOwner != nullptr)
            s_pkItemOwner->SetStorageCount(uiCount);
        return true;
    }
    case 196: OnGuildWindowLine(kReader); return true;
    case 204:
    {
        const uint16_t usResult = kReader.U16();
        const uint16_t usHandle = kReader.U16();
        if (!kReader.Ok())
            return true;
        if (usResult == 6976 || usResult == 6993)
        {
            // The character of the handle takes up the flag ("ActionFlag"), or goes back to idle.
            if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
            {
                if (usResult == 6976)
                    pkChar->StartFlagAction();
                else
                    pkChar->ReturnToIdle();
            }
        }
        else
            ErrorText(usResult);
        return true;
    }
    case 205: OnKill(kReader); return true;
    case 206:
    {
        const uint16_t usValue = kReader.U16();
        if (kReader.Ok() && s_pkItemOwner != nullptr)
            s_pkItemOwner->SetSkillPoints(usValue);
        return true;
    }
    case 208:
    {
        const uint16_t usResult = kReader.U16();
        const uint16_t usValue = kReader.U16();
        if (!kReader.Ok())
            return true;
        // The value is used only on success, to start the cool time; on any other result it is
        // read but ignored.
        if (usResult == 6976)
        {
            if (s_pkItemOwner != nullptr)
                s_pkItemOwner->StartSkillCoolTime(usValue);
        }
        else
            ErrorText(usResult);
        return true;
    }
    case 209:
    {
        const uint32_t uiGuild = kReader.U32();
        const uint16_t usSkill = kReader.U16();
        if (!kReader.Ok() || s_pkItemOwner == nullptr)
            return true;
        // The skill's name comes from the item owner, so without that owner, or without a name for
        // the skill, the whole notice is left out instead of being shown with a gap.
        const std::string kSkill = s_pkItemOwner->SkillName(usSkill);
        if (kSkill.empty())
            return true;
        SetColor(50);
        Notice(Text2(2592644821u, {m_kBracket.GuildName(uiGuild), kSkill}));
        return true;
    }
    case 210: OnDicePhase(kReader); return true;
    case 213: OnDiceRoll(kReader); return true;
    case 214:
    {
        const uint32_t uiValue = kReader.U32();
        if (kReader.Ok() && uiValue == 5 && s_pkMatchOwner != nullptr)
            s_pkMatchOwner->StartDiceCountdown();
        return true;
    }
    case 216: OnMapEntered(kReader); return true;
    case 221: OnStatus(kBody); return true;
    case 222:
    {
        const std::string kA = ReadName(kReader);
        const std::string kB = ReadName(kReader);
        const uint32_t uiFlag = kReader.U32();
        if (!kReader.Ok())
            return true;
        // Three texts for the same event. If the first name is the player's own, the text names
        // only the other one. Otherwise the flag picks the text, and with flag 0 the names are
        // passed in reverse order, because that text expects the second name first.
        const std::string kOwn = kHooks.kOwnName ? kHooks.kOwnName() : std::string();
        if (!kOwn.empty() && kA == kOwn)
            Print(Text2(3858099207u, {kB}));
        else if (uiFlag != 0)
            Print(Text2(2426644717u, {kA, kB}));
        else
            Print(Text2(1329432451u, {kB, kA}));
        return true;
    }
    case 223:
    {
        const std::string kA = ReadName(kReader);
        const std::string kB = ReadName(kReader);
        if (kReader.Ok())
            Print(Text2(3708369735u, {kB, kA}));
        return true;
    }
    case 224:
    {
        const uint32_t uiKind = kReader.U32();
        if (kReader.Ok() && uiKind == 5 && s_pkMatchOwner != nullptr)
            s_pkMatchOwner->PlayScene(0, "GuildTStart");
        return true;
    }
    case 225:
    {
        const std::string kName = ReadName(kReader);
        if (kReader.Ok())
            Print(Text2(2441385624u, {kName}));
        return true;
    }
    case 226: OnResult(kReader); return true;
    case 234: OnGuildList(kReader); return true;
    case 237:
    {
        const uint32_t uiKind = kReader.U32();
        const uint8_t ucByte = kReader.U8();
        const std::string kName = ReadName(kReader);
        if (!kReader.Ok() || s_pkMatchOwner == nullptr)
            return true;
        // Kind 1 needs no name. Kind 2 is announced only if the byte is 1, and every other
        // combination is ignored.
        if (uiKind == 1)
            s_pkMatchOwner->ShowAnnouncement(GetText2ByHash(2162545615u));
        else if (uiKind == 2 && ucByte == 1)
            s_pkMatchOwner->ShowAnnouncement(Text2(4093719108u, {kName}));
        return true;
    }
    case 240:
    case 241:
    {
        const uint16_t usKind = kReader.U16();
        std::string kText;
        uint8_t ucMode = 0;
        if (!kReader.Ok() || !FindGTIViewRow(usKind, kText, ucMode))
            return true;
        // Command 240 has one text whatever the mode is. Command 241 picks its text by the row's
        // mode, and a mode other than 1 or 2 prints nothing.
        if (iCommand == 240)
            Print(Text2(3848936527u, {kText}));
        else if (ucMode == 1)
            Print(Text2(1710344924u, {kText}));
        else if (ucMode == 2)
            Print(Text2(2918308297u, {kText}));
        return true;
    }
    case 242: OnFlag(kReader); return true;
    case 243: OnMarks(kReader); return true;
    case 248:
    {
        const int64_t iMoney = kReader.I64();
        if (kReader.Ok())
            ShowMessageWin(1, "%s", Text2(3506437614u, {TournamentMoneyText(iMoney)}).c_str());
        return true;
    }
    default: return false;
    }
}

// Translates the result of a tournament entry into texts. Several codes share a line, such as 3396
// with 7238 and 3399 with 7234. An unknown code is printed as a number so that it can still be
// reported.
void GuildTournamentMatches::OnEntryResult(uint16_t usResult)
{
    switch (usResult)
    {
    case 7232:
    {
        // The one result that is shown twice, as a notice and in the chat; the text is looked up
        // once and used for both.
        const std::string kText = GetTextByHash(2211103438u);
        Notice(kText);
        Print(kText);
        return;
    }
    case 3393: Print("DB Get Error"); return;
    case 3394: Print("DB Set Error"); return;
    case 3395: Print(GetTextByHash(3100128563u)); return;
    case 3396:
    case 7238: Print(GetTextByHash(1420077985u)); return;
    case 3397: Print("Participation Recording Error"); return;
    case 3399:
    case 7234: Print(GetTextByHash(1988193177u)); return;
    case 3400: Print(GetTextByHash(927810676u)); return;
    case 3401: Print(GetText2ByHash(2629087016u)); return;
    case 3402: Print(GetText2ByHash(1567511759u)); return;
    case 7233: return;
    case 7236:
    {
        int64_t iFee = 0;
        uint8_t ucByte = 0;
        uint16_t usValue = 0;
        // The text needs the fee from the entry table. Without a readable row nothing is printed,
        // rather than a wrong amount. The next case follows the same rule for its two numbers.
        if (FindTournamentEntryRow(ucByte, usValue, iFee))
            Print(Text2(3354757640u, {TournamentMoneyText(iFee)}));
        return;
    }
    case 7237:
    {
        uint8_t ucByte = 0;
        uint16_t usValue = 0;
        int64_t iFee = 0;
        if (FindTournamentEntryRow(ucByte, usValue, iFee))
            Print(Text2(3304379124u, {Number(ucByte), Number(usValue)}));
        return;
    }
    case 7239: Print(GetText2ByHash(2749668300u)); return;
    default: Print("Error : " + Number(usResult) + "\n"); return;
    }
}

// Replaces the bracket and refreshes the schedule window from the same message. Result 3392 means
// that the data follows; any other result is printed and leaves the bracket as it was.
void GuildTournamentMatches::OnBracket(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    const uint16_t usResult = kReader.U16();
    if (!kReader.Ok())
        return;
    if (usResult == 3393)
    {
        Print("DB Get Error");
        return;
    }
    if (usResult != 3392)
    {
        Print("Error : " + Number(usResult) + "\n");
        return;
    }
    // The whole bracket must be there before anything is replaced.
    constexpr size_t kBracketSize = 2 + 4 * GuildTournamentBracket::kHeaderValues + 1 +
                                    GuildTournamentBracket::kSlots * GuildTournamentBracket::kSlotSize;
    // The size counts the 2-byte result, the 32-bit header values, the stage byte and all slots. A
    // shorter message leaves the old bracket complete, and since the length is known from here on,
    // the reads below need no checks of their own. Extra bytes at the end are accepted.
    if (kBody.size() < kBracketSize)
        return;
    m_kBracket.ClearSlots();
    for (uint32_t& ruiValue : m_kBracket.auiHeader)
        ruiValue = kReader.U32();
    m_kBracket.ucStage = kReader.U8();
    for (GuildTournamentBracket::Slot& rkSlot : m_kBracket.akSlots)
    {
        // The order of the reads is the layout of a slot: state byte, guild id, name. It can't be
        // changed without shifting all the slots that follow.
        rkSlot.ucState = kReader.U8();
        rkSlot.uiGuild = kReader.U32();
        kReader.Bytes(rkSlot.kName.aucBytes, CharNameKey::kSize);
    }
    GuildTournamentScheduleOwner* pkSchedule = s_pkScheduleOwner;
    if (pkSchedule == nullptr)
        return;
    pkSchedule->ClearSchedule();
    pkSchedule->ShowScheduleStage(m_kBracket.ucStage);
    // The window gets the whole message, result included, so it has to apply the same offsets. The
    // request to open it is cleared only after a successful fill; until then it stays set and the
    // next bracket message tries again.
    if (pkSchedule->FillSchedule(kBody) && m_bOpenSchedule)
    {
        pkSchedule->OpenSchedule();
        m_bOpenSchedule = false;
    }
}

void GuildTournamentMatches::OnStage(uint8_t ucStage)
{
    // Stage 11 is ignored completely: neither the bracket nor the window changes.
    if (ucStage == 11)
        return;
    // Stage 1 drops the guilds of the old bracket, so GuildName finds none until the next bracket
    // message fills the slots again. The stage kept in the bracket isn't touched here; the new one
    // goes only to the schedule window.
    if (ucStage == 1)
        m_kBracket.ClearSlots();
    if (s_pkScheduleOwner != nullptr)
        s_pkScheduleOwner->ShowScheduleStage(ucStage);
}

void GuildTournamentMatches::OnMatchStart(ByteReader& rkBody)
{
    const uint32_t uiGuild1 = rkBody.U32();
    const uint32_t uiGuild2 = rkBody.U32();
    const uint16_t usNumber = rkBody.U16();
    const uint32_t uiOwn = rkBody.U32();
    if (!rkBody.Ok())
        return;
    // The numbers and both guilds are stored before the test for a missing guild, so the match
    // record is updated even when there is no opponent and the match doesn't start.
    m_kMatch.iOwnNumber = usNumber;
    m_kStanding.uiOwnGuild = uiOwn;
    m_kMatch.uiMatchGuild1 = uiGuild1;
    m_kMatch.uiMatchGuild2 = uiGuild2;
    // A guild id of 0 means that one side is missing. The player gets a line about it, and the
    // standing is not set to running.
    if (uiGuild1 == 0 || uiGuild2 == 0)
    {
        Print(GetTextByHash(942153611u));
        return;
    }
    m_kStanding.iMatchState = GuildTournamentStanding::kMatchRunning;
    // The opponent is the side that isn't the player's own. With guilds 10 and 20 and own guild 10
    // it is 20; with own guild 20 the test fails and it is 10.
    m_kStanding.uiOpponent = uiGuild1 == uiOwn ? uiGuild2 : uiGuild1;
    const std::string kName = m_kBracket.GuildName(m_kStanding.uiOpponent);
    if (!kName.empty())
        m_kStanding.kOpponentName = kName;
    // The hook is called last, once state, opponent and name are all set, because it gets all
    // three from the standing.
    if (GetHooks().kMatchStateChanged)
        GetHooks().kMatchStateChanged(m_kStanding.iMatchState, m_kStanding.uiOpponent, m_kStanding.kOpponentName);
}

// Undoes what OnMatchStart set up. The standing is cleared before the hook runs, so a listener
// that asks IsTournamentOpponent in the middle of the call already gets no for an answer.
void GuildTournamentMatches::OnMatchEnd()
{
    const GuildTournamentHooks& kHooks = GetHooks();
    m_kStanding.iMatchState = GuildTournamentStanding::kNoMatchRunning;
    m_kStanding.uiOpponent = 0;
    m_kStanding.kOpponentName.clear();
    if (kHooks.kMatchStateChanged)
        kHooks.kMatchStateChanged(m_kStanding.iMatchState, 0, std::string());
    if (s_pkItemOwner != nullptr)
        s_pkItemOwner->CloseSkills();
    // The match record is emptied before the owner's windows are reset, so an owner that reads
    // GetGuildTournamentMatch during the two calls below sees no leftovers of the finished match.
    ResetMatch();
    if (s_pkMatchOwner != nullptr)
    {
        s_pkMatchOwner->ResetStatusForNewMatch();
        s_pkMatchOwner->CloseFlags();
    }
}

void GuildTournamentMatches::OnAnnouncement(ByteReader& rkBody)
{
    const uint8_t ucMatch = rkBody.U8();
    // The two skipped bytes are not used. The byte after them must be 0, otherwise the
    // announcement is dropped without a text and without a request.
    rkBody.Skip(2);
    const uint8_t ucSkip = rkBody.U8();
    const uint32_t uiA = rkBody.U32();
    const uint32_t uiB = rkBody.U32();
    if (!rkBody.Ok() || ucSkip != 0)
        return;
    SetColor(0);
    const std::string kA = m_kBracket.GuildName(uiA);
    const std::string kB = m_kBracket.GuildName(uiB);
    // With two guilds there can be two notices, the round's and the general one; with the second
    // guild 0 there is a single text naming only the first. Both ways send the same empty request
    // 29/126 to the world server.
    if (uiB != 0)
    {
        if (const uint32_t uiKey = RoundTextKey(ucMatch); uiKey != 0)
            Notice(Text1(uiKey, {kA, kB}));
        Notice(Text1(3671924027u, {kA, kB}));
        SendGuildTournamentWorldRequest(29, 126, std::span<const uint8_t>());
    }
    else
    {
        SendGuildTournamentWorldRequest(29, 126, std::span<const uint8_t>());
        Notice(Text1(1600288165u, {kA}));
    }
}

void GuildTournamentMatches::OnStorageNotice(ByteReader& rkBody)
{
    const uint8_t ucKind = rkBody.U8();
    const uint8_t ucSub = rkBody.U8();
    const std::string kName = ReadName(rkBody);
    const uint16_t usItem = rkBody.U16();
    const uint8_t ucSlot = rkBody.U8();
    const int64_t iCount = rkBody.I64();
    if (!rkBody.Ok())
        return;
    // Money is handled before the item test, since this kind doesn't use the item field: an item
    // number of 0xFFFF must not suppress a money notice. An amount of 0 gives no notice.
    if (ucKind == 2)
    {
        if (iCount != 0)
            Notice(Text1(721287981u, {kName, TournamentMoneyText(iCount)}));
        return;
    }
    if (usItem == kGtmNoItem)
        return;
    const std::string kItem = TournamentItemName(usItem);
    const std::string kCount = Number(iCount);
    if (ucKind == 0 && ucSub == 0)
    {
        // A count of 1 or less uses the text without a number and clears the slot. With a count of
        // 5 the text shows the number, and the slot's record isn't touched here.
        if (iCount <= 1)
        {
            Notice(Text1(3703093454u, {kName, kItem}));
            // Only a slot of the storage is emptied, its record and its window's button; another
            // number names no slot.
            if (ucSlot < kGtmStorageSlots)
            {
                GuildTournamentStorage::Get().RemoveItem(ucSlot);
                if (s_pkItemOwner != nullptr)
                    s_pkItemOwner->ClearStorageSlot(ucSlot);
            }
        }
        else
            Notice(Text1(805766189u, {kName, kCount, kItem}));
    }
    else if (ucKind == 0 && ucSub == 1)
    {
        // Here too the count only picks the text with or without a number, but the stored items
        // stay as they are.
        if (iCount > 1)
            Notice(Text2(3907376365u, {kName, kItem, kCount}));
        else
            Notice(Text2(2492893326u, {kName, kItem}));
    }
    else if (ucKind == 1 && ucSub == 0)
        Notice(Text1(805766189u, {kName, kCount, kItem}));
    else if (ucKind == 1 && ucSub == 1)
        Notice(Text2(3907376365u, {kName, kItem, kCount}));
}

void GuildTournamentMatches::OnGuildWindowLine(ByteReader& rkBody)
{
    const uint16_t usResult = rkBody.U16();
    const uint8_t ucKind = rkBody.U8();
    const uint32_t uiTime = rkBody.U32();
    const uint8_t ucByte7 = rkBody.U8();
    const uint8_t ucByte8 = rkBody.U8();
    if (!rkBody.Ok())
        return;
    // Any result but 7016 is an error text for the chat, and the line in the guild window keeps
    // its last content.
    if (usResult != 7016)
    {
        ErrorText(usResult);
        return;
    }
    std::string kLine;
    switch (ucKind)
    {
    case 0: kLine = GetText2ByHash(776245648u); break;
    case 1:
        // The second byte chooses between two texts; any other value returns early, so the window
        // keeps the line it shows rather than getting an empty one.
        if (ucByte8 == 0)
            kLine = GetText2ByHash(2324271748u);
        else if (ucByte8 == 1)
            kLine = GetText2ByHash(2527721201u);
        else
            return;
        break;
    case 2:
    {
        // The pattern is a table text: only the conversions strftime knows are used, at most 63
        // characters come out.
        const std::time_t tTime = static_cast<std::time_t>(uiTime);
        std::tm kLocal{};
        // A time that can't be converted leaves the line unchanged. localtime_r fills the local
        // structure, so no shared buffer is involved, and the date comes out in the player's own
        // time zone.
        if (localtime_r(&tTime, &kLocal) == nullptr)
            return;
        char acDate[64] = {};
        std::strftime(acDate, sizeof(acDate), GetText2ByHash(2057801379u), &kLocal);
        kLine = acDate;
        break;
    }
    case 3: kLine = GetText2ByHash(3942315581u); break;
    case 4:
        // A number of 0 has no line; the window isn't touched in that case.
        if (ucByte7 == 0)
            return;
        kLine = Text2(3774742011u, {Number(ucByte7)});
        break;
    default: return;
    }
    if (s_pkGuildPageOwner != nullptr)
        s_pkGuildPageOwner->SetGuildWindowLine(kLine);
}

void GuildTournamentMatches::OnKill(ByteReader& rkBody)
{
    const std::string kA = ReadName(rkBody);
    const std::string kB = ReadName(rkBody);
    const uint32_t uiGuild = rkBody.U32();
    const uint32_t uiFlag = rkBody.U32();
    // Without a guild the event is dropped whole: no notice, and the named character isn't sent
    // back to idle.
    if (!rkBody.Ok() || uiGuild == 0)
        return;
    // Color row 1 stands for the second guild of the match and row 0 for any other, so the match
    // guilds must have been stored by OnMatchStart or OnMapEntered before this.
    SetColor(uiGuild == m_kMatch.uiMatchGuild2 ? 1 : 0);
    Notice(Text2(uiFlag == 0 ? 341058918u : 542672007u, {kA, m_kBracket.GuildName(uiGuild), kB}));
    // The first named character goes back to idle, the same call that ends the flag action in
    // command 204. A character not found by name is skipped.
    if (Char* pkChar = CharMgr::Get().FindByName(kA.c_str()))
        pkChar->ReturnToIdle();
}

void GuildTournamentMatches::OnDicePhase(ByteReader& rkBody)
{
    // The message is read into a copy that starts from the current match. A message that ends
    // early leaves the match as it was, and fields it doesn't carry, such as the two match guilds,
    // survive when the copy is taken over.
    GuildTournamentMatch kNext = m_kMatch;
    kNext.uiSideAGuild = rkBody.U32();
    kNext.usSideANumber = rkBody.U16();
    rkBody.Bytes(kNext.kSideAName.aucBytes, CharNameKey::kSize);
    kNext.uiSideBGuild = rkBody.U32();
    kNext.usSideBNumber = rkBody.U16();
    rkBody.Bytes(kNext.kSideBName.aucBytes, CharNameKey::kSize);
    if (!rkBody.Ok())
        return;
    m_kMatch = kNext;
    SetColor(0);
    Notice(GetText2ByHash(2951743785u));
    if (s_pkMatchOwner != nullptr)
        s_pkMatchOwner->OpenDice();
}

// Stores a roll with the side whose guild it names, so OnDicePhase has to have set the sides
// before. A guild on neither side stores nothing, but the result is still passed on below.
void GuildTournamentMatches::OnDiceRoll(ByteReader& rkBody)
{
    const uint32_t uiGuild = rkBody.U32();
    const uint32_t uiRoll = rkBody.U32();
    if (!rkBody.Ok())
        return;
    if (uiGuild == m_kMatch.uiSideAGuild)
    {
        m_kMatch.uiRollGuildA = uiGuild;
        m_kMatch.uiRollValueA = uiRoll;
    }
    else if (uiGuild == m_kMatch.uiSideBGuild)
    {
        m_kMatch.uiRollGuildB = uiGuild;
        m_kMatch.uiRollValueB = uiRoll;
    }
    // The roll is stored first, so the window can read it from the match. It is told only whose
    // roll it was: 0 for the player's own guild, 1 for the other.
    if (s_pkMatchOwner != nullptr)
        s_pkMatchOwner->ShowDiceResult(uiGuild == OwnGuild() ? 0u : 1u);
}

void GuildTournamentMatches::OnMapEntered(ByteReader& rkBody)
{
    const uint16_t usResult = rkBody.U16();
    const uint8_t ucValue = rkBody.U8();
    const uint32_t uiGuild1 = rkBody.U32();
    const uint32_t uiGuild2 = rkBody.U32();
    if (!rkBody.Ok())
        return;
    if (usResult != 6976)
    {
        ErrorText(usResult);
        return;
    }
    // Entering the map sets the flag behind IsOnTournamentMap and the two match guilds, but not
    // the running state; that comes from OnMatchStart. The guilds are needed already here because
    // OnKill and OnFlag tell the sides apart by them.
    m_kStanding.bOnTournamentMap = true;
    m_kStanding.iMapValue = ucValue;
    m_kMatch.uiMatchGuild1 = uiGuild1;
    m_kMatch.uiMatchGuild2 = uiGuild2;
    if (s_pkMatchOwner != nullptr)
        s_pkMatchOwner->ShowQuitPanel(true);
}

// Splits a status message into a 17-byte head (mode, guild, score, flags, count) and its member
// records. It touches no member data; the output is reset first, so nothing of an earlier message
// remains, and it may be used only if the flag comes back true.
void GuildTournamentMatches::DecodeStatus(std::span<const uint8_t> kBody, TournamentStatusMessage& rkOut, bool& rbOk)
{
    ByteReader kReader(kBody);
    rkOut = TournamentStatusMessage{};
    rkOut.ucMode = kReader.U8();
    rkOut.uiGuild = kReader.U32();
    rkOut.iScore = kReader.I32();
    rkOut.iFlags = kReader.I32();
    const uint32_t uiCount = kReader.U32();
    rbOk = kReader.Ok();
    if (!rbOk)
        return;
    // The count is clamped to the records the message holds.
    const size_t uiRecords = kReader.ClampCount(uiCount, TournamentMemberRecord::kSize, kGtmMaxMembers);
    rkOut.kMembers.resize(uiRecords);
    for (TournamentMemberRecord& rkRecord : rkOut.kMembers)
    {
        kReader.Bytes(rkRecord.kName.aucBytes, CharNameKey::kSize);
        for (uint32_t& ruiValue : rkRecord.auiValues)
            ruiValue = kReader.U32();
    }
    rbOk = kReader.Ok();
}

void GuildTournamentMatches::OnStatus(std::span<const uint8_t> kBody)
{
    TournamentStatusMessage kStatus;
    bool bOk = false;
    DecodeStatus(kBody, kStatus, bOk);
    GuildTournamentMatchOwner* pkScreen = s_pkMatchOwner;
    // The message is fully decoded before this test, so a broken one never clears the screen.
    // Modes above 1 are ignored.
    if (!bOk || kStatus.ucMode > 1 || pkScreen == nullptr)
        return;
    // Mode 1 starts the list anew, while mode 0 adds to or updates what is already shown.
    if (kStatus.ucMode == 1)
        pkScreen->ClearStatus();
    if (kStatus.kMembers.empty())
    {
        // In mode 0 a message without members still carries guild, score and flags, so the screen
        // is called once with a null record. An owner's ShowStatus therefore has to accept null.
        if (kStatus.ucMode == 0)
            pkScreen->ShowStatus(kStatus, nullptr);
    }
    else
        for (const TournamentMemberRecord& kRecord : kStatus.kMembers)
            pkScreen->ShowStatus(kStatus, &kRecord);
    pkScreen->OpenCompactStatusIfFullHidden();
}

void GuildTournamentMatches::OnResult(ByteReader& rkBody)
{
    const uint32_t uiWinner = rkBody.U32();
    const uint32_t uiLoser = rkBody.U32();
    const uint32_t uiX = rkBody.U32();
    const uint16_t usScoreX = rkBody.U16();
    const uint32_t uiY = rkBody.U32();
    const uint16_t usScoreY = rkBody.U16();
    if (!rkBody.Ok())
        return;
    SetColor(0);
    if (s_pkMatchOwner != nullptr)
    {
        s_pkMatchOwner->CloseDice();
        s_pkMatchOwner->ShowFinalStatus();
    }
    // Without a guild of their own, or as a member of a third guild, the player gets neither scene
    // nor score notice. The dice window, the final status and the box at the end are the same for
    // everybody.
    const uint32_t uiOwn = OwnGuild();
    const bool bWin = uiOwn != 0 && uiOwn == uiWinner;
    const bool bLose = uiOwn != 0 && uiOwn == uiLoser;
    if (bWin || bLose)
    {
        if (s_pkMatchOwner != nullptr)
            s_pkMatchOwner->PlayScene(bWin ? 1 : 2, bWin ? "GuildTWin" : "GuildTSLose");
        // X and Y don't tell who won; they only pair each guild with its score. With own guild 7,
        // X = 9 with 3 points and Y = 7 with 5, the test is false, so the own name comes from Y
        // and the scores are passed as 5 and 3.
        const bool bOwnX = uiOwn == uiX;
        // Both names are copies: the second look-up cannot overwrite the first.
        const std::string kOwnName = m_kBracket.GuildName(bOwnX ? uiX : uiY);
        const std::string kOtherName = m_kBracket.GuildName(bOwnX ? uiY : uiX);
        Notice(Text2(bWin ? 3808626493u : 3809096782u,
                     {kOwnName, kOtherName, Number(bOwnX ? usScoreX : usScoreY), Number(bOwnX ? usScoreY : usScoreX)}));
    }
    // Opened as the result box, not as an invitation: button 0 makes OnEvent send request 4/185.
    OpenBox(GetText2ByHash(2224417229u), false);
}

void GuildTournamentMatches::OnGuildList(ByteReader& rkBody)
{
    const uint16_t usResult = rkBody.U16();
    const uint8_t ucFlags = rkBody.U8();
    if (!rkBody.Ok())
        return;
    GuildTournamentGuildPageOwner* pkPage = s_pkGuildPageOwner;
    // Result 7243 carries no records that are read here; the page is told to show its whole list.
    // Result 7240 brings records, and everything else is an error.
    if (usResult == 7243)
    {
        if (pkPage != nullptr)
        {
            pkPage->ShowWholeGuildList();
            pkPage->OpenGuildList();
        }
        return;
    }
    if (usResult != 7240)
    {
        ErrorText(usResult);
        return;
    }
    // The count stands at offset 7 and the records begin right after it at 9. The four bytes
    // between the flags and the count aren't used.
    rkBody.Seek(7);
    const uint16_t usCount = rkBody.U16();
    if (!rkBody.Ok() || pkPage == nullptr)
        return;
    // Bit 0 of the flags starts a new list. Without it the records are added to those already
    // there, so a list can be spread over several messages.
    if ((ucFlags & 1) != 0)
        pkPage->ClearGuildList();
    // Only the records the message holds are added.
    const size_t uiCount = rkBody.ClampCount(usCount, kGtmGuildRecordSize, kGtmMaxGuildRecords);
    // The records are handed on as raw 42-byte pieces, at most 64 per message; taking them apart
    // is left to the page.
    for (size_t i = 0; i < uiCount; ++i)
        pkPage->AddGuildListRecord(rkBody.Span(kGtmGuildRecordSize));
    pkPage->OpenGuildList();
}

void GuildTournamentMatches::OnFlag(ByteReader& rkBody)
{
    const uint8_t ucState = rkBody.U8();
    const uint32_t uiGuild = rkBody.U32();
    if (!rkBody.Ok())
        return;
    SetColor(50);
    // The sides run opposite to the guild numbers: the second match guild is side 0, the first is
    // side 1. A guild that is neither keeps -1, which changes no flag on the screen, but the
    // notice below is still posted.
    int iSide = -1;
    if (uiGuild == m_kMatch.uiMatchGuild2)
        iSide = 0;
    else if (uiGuild == m_kMatch.uiMatchGuild1)
        iSide = 1;
    // States 0 and 1 hide the flag and use one text; 2 and above show it and use the other.
    const bool bShow = ucState >= 2;
    if (iSide >= 0 && s_pkMatchOwner != nullptr)
        s_pkMatchOwner->ShowFlag(iSide, bShow);
    Notice(Text2(bShow ? 556302468u : 606215730u, {m_kBracket.GuildName(uiGuild)}));
}

void GuildTournamentMatches::OnMarks(ByteReader& rkBody)
{
    const uint16_t usCount = rkBody.U16();
    if (!rkBody.Ok())
        return;
    GuildTournamentMatchOwner* pkScreen = s_pkMatchOwner;
    if (pkScreen == nullptr)
        return;
    // The message replaces all marks, so the old ones go first; a count of 0 simply leaves the
    // screen without marks. A message too short to hold the count has returned earlier and clears
    // nothing.
    pkScreen->ClearMarks();
    // A mark is two 32-bit values, hence 8 bytes per record. The count is limited to the records
    // present and to 256, so the reads in the loop stay inside the message.
    const size_t uiCount = rkBody.ClampCount(usCount, 8, kGtmMaxMarks);
    for (size_t i = 0; i < uiCount; ++i)
    {
        const uint32_t uiA = rkBody.U32();
        const uint32_t uiB = rkBody.U32();
        pkScreen->AddMark(uiA, uiB);
    }
}

// Creates the instance on the first call. Later calls return the same object with its state intact
// but replace its owner, so the last caller is the one that receives the events.
GuildTournamentMatches* CreateGuildTournamentMatches(PgEventSink* pkOwner)
{
    if (!TournamentGlobal())
        TournamentGlobal() = new GuildTournamentMatches();
    TournamentGlobal()->SetOwner(pkOwner);
    return TournamentGlobal().get();
}

GuildTournamentMatches* GetGuildTournamentMatches()
{
    return TournamentGlobal().get();
}

// Points into the live instance: the pointer is null without one and must not be kept past
// ReleaseGuildTournamentMatches.
const GuildTournamentMatch* GetGuildTournamentMatch()
{
    return TournamentGlobal() ? &TournamentGlobal()->GetMatch() : nullptr;
}

// Safe to call at any time: without an instance the answer is an empty text, the same as for a
// guild that isn't in the bracket.
std::string GetTournamentBracketName(uint32_t uiGuild)
{
    return TournamentGlobal() ? TournamentGlobal()->GetBracket().GuildName(uiGuild) : std::string();
}

bool IsOnTournamentMap()
{
    return TournamentGlobal() && TournamentGlobal()->GetStanding().bOnTournamentMap;
}

void ReleaseGuildTournamentMatches()
{
    // The owner is detached before the reference is dropped. If someone else still holds a
    // reference, the object lives on, and it must not send events to an owner that may be gone by
    // then.
    if (TournamentGlobal())
        TournamentGlobal()->SetOwner(nullptr);
    TournamentGlobal() = nullptr;
}
