/*
 * Handles the server's guild (29) and academy (38) messages and keeps the guild member table that
 * they change. OnPacket routes each command to a handler, and events raised afterwards tell
 * listeners to read the table again. Invitations take two steps: a handler stores the names and
 * opens a modeless box, and OnEvent later builds the answer from the stored names. Whatever lies
 * outside the table, such as leaving the guild or printing a system message, goes through the
 * installed GuildMemberOwner, which may be absent, so its uses test for null.
 */
#include "client/characters/guild/GuildMgr.h"

#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/academy/GuildAcademyMemberList.h"
#include "client/characters/character/Char.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/world/effect/EffectManager.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
constexpr uint32_t kGuildTextBusy = 0xBBAFBBE5;
constexpr uint32_t kGuildTextInvitation = 0x210BFF34;
constexpr uint32_t kGuildTextTournamentLeft = 0x89E6C3E3;
constexpr uint32_t kGuildTextMemberConnected = 0x868973E4;

NiRefPtr<GuildMgr>& GuildMgrGlobal()
{
    static NiRefPtr<GuildMgr> s_spMgr;
    return s_spMgr;
}

// False when the message ends before the full name. Callers that ignore the result test the
// reader's Ok() after their last read instead.
bool ReadGuildName(ByteReader& rkReader, CharNameKey& rkName)
{
    return rkReader.Bytes(rkName.aucBytes, CharNameKey::kSize);
}

// A 16-byte name as a terminated text.
std::string GuildNameText(const CharNameKey& kName)
{
    return kName.Text();
}

std::string GuildFormatted(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetTextByHash(uiKey), kArgs);
}

void ShowGuildResultBox(const std::string& kText)
{
    ShowMessageWin(1, "%s", kText.c_str());
}

GuildMemberOwner*& MemberOwnerSlot()
{
    static GuildMemberOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}
}  // namespace

void SetGuildMemberOwner(GuildMemberOwner* pkOwner)
{
    MemberOwnerSlot() = pkOwner;
}

GuildMemberOwner* GetGuildMemberOwner()
{
    return MemberOwnerSlot();
}

GuildMgr::GuildMgr(PgEventNode* pkParent) : PgEventNode(pkParent) {}

GuildMgr* EnsureGuildMgr()
{
    if (!GuildMgrGlobal())
        GuildMgrGlobal() = new GuildMgr();
    return GuildMgrGlobal().get();
}

GuildMgr* GetGuildMgr()
{
    return GuildMgrGlobal().get();
}

// The same object as GetGuildMgr, seen as its base table; null until EnsureGuildMgr has run.
GuildMemberTable* GetGuildInfo()
{
    return GuildMgrGlobal().get();
}

void ReleaseGuildMgr()
{
    if (GuildMgrGlobal())
        GuildMgrGlobal()->Finish();
    GuildMgrGlobal() = nullptr;
}

void GuildMgr::OnFinish()
{
    // The comparison keeps the finish of some other GuildMgr node from clearing the global
    // reference.
    if (GuildMgrGlobal().get() == this)
        GuildMgrGlobal() = nullptr;
}

bool GuildMgr::IsOwnName(const CharNameKey& kName) const
{
    // The player's name is brought into the same fixed-size key form as the names in messages, so
    // the two can be compared directly.
    return CharNameKey::FromText(PlayerCharData::Get().GetName()) == kName;
}

// Either the system option or a joined dice game is enough to refuse. Without an owner only the
// option counts.
bool GuildMgr::RefuseAutomatically() const
{
    if (GetSystemOptions().ucAgRej != 0)
        return true;
    const GuildMemberOwner* pkOwner = GetGuildMemberOwner();
    return pkOwner != nullptr && pkOwner->DiceGameJoined();
}

void GuildMgr::PostNotice(const std::string& kText)
{
    // The event carries a bare character pointer, so the text is kept in the member to outlive the
    // dispatch. The next notice overwrites it; a listener that needs the text for longer must copy
    // it.
    m_kNotice = kText;
    DispatchPhase(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()), 1);
}

void GuildMgr::RaiseEvent(int iKind)
{
    DispatchPhase(iKind, 0, 1);
}

MessageWin* GuildMgr::ShowInvitationBox(const CharNameKey& kFirst, const CharNameKey& kSecond)
{
    // The text takes the names in reverse order of the message: the second name fills the first
    // place.
    const std::string kText = GuildFormatted(kGuildTextInvitation, {GuildNameText(kSecond), GuildNameText(kFirst)});
    MessageWin* pkBox = ShowMessageWinModeless(2, "%s", kText.c_str());
    // Owning the box is what brings its answer to OnEvent. When no box could be made the caller
    // stores null, which OnEvent can't match because it turns away a null source.
    if (pkBox != nullptr)
        pkBox->SetOwner(this);
    return pkBox;
}

bool GuildMgr::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    const std::span<const uint8_t> kBody(rkPayload.Data(), rkPayload.Size());
    if (iDepartment == 29)
    {
        // A case that breaks goes on to the member-list event below the switch, while one that
        // returns skips it; Remove returns because it raises that event itself. The handlers'
        // results are ignored, so a refused body still counts as handled and, after a break, still
        // raises the event. Commands 15, 23, 29 and 33 are claimed without any action.
        switch (iCommand)
        {
        case 10: Handle0(kBody); return true;
        case 11: Handle1(kBody); return true;
        case 13: OnGuildResult(kBody); return true;
        case 15: case 23: case 29: case 33: return true;
        case 27: StoreRange(kBody); break;
        case 54: Append(kBody); break;
        case 55: Remove(kBody); return true;
        case 56: OnMemberRemoved(kBody); break;
        case 57: SetGrade(kBody); break;
        case 58: SetValue32(kBody); return true;
        case 59: SetValue16(kBody); break;
        case 60: SetText(kBody); return true;
        case 61: SetDovera(kBody); break;
        case 62: StampLogout(kBody); break;
        case 63: SetValueC(kBody); return true;
        case 64: SetValueB(kBody); break;
        case 65: SetMapName(kBody); return true;
        case 66: SetValueA(kBody); break;
        default: return false;
        }
        // The member list changed (or was asked to): the guild window rebuilds it.
        RaiseEvent(kEventMemberLeft);
        return true;
    }
    if (iDepartment == 38)
    {
        switch (iCommand)
        {
        case 42: OnAcademyResult42(kBody); return true;
        case 43: OnAcademyInvitation(kBody); return true;
        case 45: OnAcademyResult45(kBody); return true;
        case 46: OnAcademyMemberJoined(kBody); return true;
        default: return false;
        }
    }
    return false;
}

bool GuildMgr::Handle0(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    // The name is read only to reach the code behind it; the Ok() test below covers both reads.
    ReadGuildName(kReader, kName);
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return false;
    if (usCode == 3287)
        PostNotice(GetTextByHash(kGuildTextBusy));
    return true;
}

bool GuildMgr::Handle1(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kFirst;
    CharNameKey kSecond;
    if (!ReadGuildName(kReader, kFirst) || !ReadGuildName(kReader, kSecond))
        return false;
    if (RefuseAutomatically())
    {
        // The zeroed last byte is the refusal, the same value OnEvent sends when the box is
        // answered with no.
        uint8_t aucAnswer[CharNameKey::kSize + 1] = {};
        std::memcpy(aucAnswer, kFirst.aucBytes, CharNameKey::kSize);
        SendCharRequest(29, 12, aucAnswer, sizeof(aucAnswer), true);
        return true;
    }
    // The answer comes later, through OnEvent, so the inviter's name has to be kept until then.
    m_kFirstName = kFirst;
    m_pkGuildBox = ShowInvitationBox(kFirst, kSecond);
    return true;
}

bool GuildMgr::OnAcademyInvitation(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kFirst;
    CharNameKey kSecond;
    if (!ReadGuildName(kReader, kFirst) || !ReadGuildName(kReader, kSecond))
        return false;
    if (RefuseAutomatically())
    {
        // Refused in the form the box's own "no" takes: 38/44 with both names and answer 0, the
        // academy's own answer to its invitation. Not 29/12, the guild invitation's answer, whose
        // body names one inviter only: the server would take it for an answer to a guild invitation
        // that was never made. The option and the dice game refuse the same way.
        uint8_t aucAnswer[2 * CharNameKey::kSize + 1] = {};
        std::memcpy(aucAnswer, kFirst.aucBytes, CharNameKey::kSize);
        std::memcpy(aucAnswer + CharNameKey::kSize, kSecond.aucBytes, CharNameKey::kSize);
        SendCharRequest(38, 44, aucAnswer, sizeof(aucAnswer), true);
        return true;
    }
    m_kFirstName = kFirst;
    m_kSecondName = kSecond;
    m_pkAcademyBox = ShowInvitationBox(kFirst, kSecond);
    return true;
}

void GuildMgr::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSource)
{
    if (iKind != kEventBoxAnswer || pkSource == nullptr)
        return;
    // The event data is the address of the answer, not the answer itself. A zero address becomes
    // 2, which is neither yes nor no: the box is forgotten and no reply is sent.
    const uint32_t uiAnswer = uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : 2;
    if (pkSource == m_pkGuildBox)
    {
        if (uiAnswer <= 1)
        {
            uint8_t aucAnswer[CharNameKey::kSize + 1] = {};
            std::memcpy(aucAnswer, m_kFirstName.aucBytes, CharNameKey::kSize);
            // The box and the server count the other way round: box answer 0 is sent as 1
            // (accept), and box answer 1 as 0 (refuse).
            aucAnswer[CharNameKey::kSize] = uiAnswer == 0 ? 1 : 0;
            SendCharRequest(29, 12, aucAnswer, sizeof(aucAnswer), true);
        }
        // Forgetting the box here means that a second event from it finds no match and sends no
        // second answer.
        m_pkGuildBox = nullptr;
    }
    if (pkSource == m_pkAcademyBox)
    {
        if (uiAnswer <= 1)
        {
            uint8_t aucAnswer[2 * CharNameKey::kSize + 1] = {};
            std::memcpy(aucAnswer, m_kFirstName.aucBytes, CharNameKey::kSize);
            std::memcpy(aucAnswer + CharNameKey::kSize, m_kSecondName.aucBytes, CharNameKey::kSize);
            // The same reversal as for the guild box, but the byte sits behind two names, so the
            // body is one name longer.
            aucAnswer[2 * CharNameKey::kSize] = uiAnswer == 0 ? 1 : 0;
            SendCharRequest(38, 44, aucAnswer, sizeof(aucAnswer), true);
        }
        m_pkAcademyBox = nullptr;
    }
}

// The steps that Remove and OnMemberRemoved share. It raises no event, which is left to the
// callers.
bool GuildMgr::RemoveAndForgetAcademyName(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    // The base table gets the whole body and reads the name again for itself. If it removes
    // nothing, the academy data and the mark stay as they are.
    if (!ReadGuildName(kReader, kName) || !GuildMemberTable::Remove(kBody))
        return false;
    // The academy master left: the mark goes and the academy forgets the name.
    academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
    if (pkAcademy != nullptr && pkAcademy->IsMaster(kName))
    {
        EffectManager::Get().SetExclusiveEffect(0);
        pkAcademy->GetInfo().kMaster.Clear();
    }
    return true;
}

bool GuildMgr::Remove(std::span<const uint8_t> kBody)
{
    if (!RemoveAndForgetAcademyName(kBody))
        return false;
    // The helper has already read a full name from this body, so its length needs no further test.
    const CharNameKey kName = CharNameKey::FromBytes(kBody.data());
    // When the player is the one who left, the whole list ends, not just one entry.
    if (IsOwnName(kName))
    {
        GuildMemberOwner* pkOwner = GetGuildMemberOwner();
        if (pkOwner != nullptr)
            pkOwner->LeaveGuild();
        const CharNameKey kTournament = pkOwner != nullptr ? pkOwner->GetGuildName() : CharNameKey();
        PostNotice(GuildFormatted(kGuildTextTournamentLeft, {GuildNameText(kTournament)}));
        // Setting the count to zero empties the table for everything that loops up to GetCount. It
        // happens before the event, so listeners rebuild from the empty list.
        m_uiCount = 0;
    }
    RaiseEvent(kEventMemberLeft);
    return true;
}

bool GuildMgr::OnMemberRemoved(std::span<const uint8_t> kBody)
{
    // No event here: OnPacket raises it after command 56. The player's own name gets no special
    // treatment on this path, unlike in Remove.
    return RemoveAndForgetAcademyName(kBody);
}

bool GuildMgr::SetDovera(std::span<const uint8_t> kBody)
{
    // The table is updated first, and a body it refuses gives no notice.
    if (!GuildMemberTable::SetDovera(kBody))
        return false;
    const CharNameKey kName = CharNameKey::FromBytes(kBody.data());
    const GuildMemberOwner* pkOwner = GetGuildMemberOwner();
    // The notice is for other members only, and only while the owner reports login notices as on.
    if (pkOwner != nullptr && pkOwner->LoginNoticeOn() && !IsOwnName(kName))
        PostNotice(GuildFormatted(kGuildTextMemberConnected, {GuildNameText(kName)}));
    return true;
}

bool GuildMgr::OnAcademyMemberJoined(std::span<const uint8_t> kBody)
{
    constexpr size_t kEntryOffset = CharNameKey::kSize;
    // The body is a name followed by one member entry, so anything shorter than both together is
    // refused before the table is touched.
    if (kBody.size() < kEntryOffset + GuildMemberField::kSize)
        return false;
    const GuildMemberOwner* pkOwner = GetGuildMemberOwner();
    // The entry is added only when the player is in a guild. Otherwise this step is skipped and
    // the academy part below still runs; a failed append ends the handling.
    if (pkOwner != nullptr && pkOwner->IsInGuild() && !AppendAfterName(kBody))
        return false;
    // The member named after the first 16 bytes moved from the academy into the guild.
    GuildAcademyMemberTable* pkAcademyMembers = GetGuildAcademyMemberTable();
    // The entry begins with the joining member's own name, so that name is read at offset 16, not
    // at the start of the body.
    const CharNameKey kJoined = CharNameKey::FromBytes(kBody.data() + kEntryOffset);
    // If the academy list doesn't hold the name, no event is raised and no request is sent.
    if (pkAcademyMembers == nullptr || !pkAcademyMembers->RemoveMember(kJoined))
        return false;
    // If it is the player who moved, the academy data must stop counting them as an academy
    // member.
    if (IsOwnName(kJoined))
        if (academy::GuildAcademyData* pkAcademy = GetGuildAcademyData())
            pkAcademy->SetAcademyMember(false);
    RaiseEvent(kEventAcademyJoined);
    if (pkOwner != nullptr && pkOwner->AcademySelectWinShown())
        SendCharRequest(38, 11, nullptr, 0, true);
    return true;
}

bool GuildMgr::OnGuildResult(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    ReadGuildName(kReader, kName);
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return false;
    // The five codes from 3288 to 3292 share one text with the name filled in. An unlisted code
    // shows nothing but still returns true: the result says that the body was long enough, not
    // that the code was known.
    if (usCode >= 3288 && usCode <= 3292)
        ShowGuildResultBox(GuildFormatted(0x31824D8E, {GuildNameText(kName)}));
    else if (usCode == 3293)
        ShowGuildResultBox(GetText2ByHash(0x0821F67A));
    else if (usCode == 3294)
    {
        if (GuildMemberOwner* pkOwner = GetGuildMemberOwner())
            pkOwner->PrintSystemMessage(GetText2ByHash(0xB6D4B72D));
    }
    else if (usCode == 7121)
        ShowGuildResultBox(GetText2ByHash(0x718555DF));
    return true;
}

bool GuildMgr::OnAcademyResult42(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    ReadGuildName(kReader, kName);
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return false;
    // The body has the layout of OnGuildResult, but every result here goes out as a notice instead
    // of a box. Only 6089 puts the name into its text.
    switch (usCode)
    {
    case 6080: PostNotice(GetTextByHash(0xB1DBBE52)); break;
    case 6081:
    case 6082:
    case 6087: PostNotice(GetTextByHash(0x7DDDB5F7)); break;
    case 6083: PostNotice(GetTextByHash(kGuildTextBusy)); break;
    case 6084: PostNotice(GetTextByHash(0x80D5CBDB)); break;
    case 6085: PostNotice(GetTextByHash(0xC4C9EA1F)); break;
    case 6086: PostNotice(GetTextByHash(0x23542449)); break;
    case 6088: PostNotice(GetTextByHash(0x96E2E7DD)); break;
    case 6089: PostNotice(GuildFormatted(0xBDBBBE16, {GuildNameText(kName)})); break;
    default: break;
    }
    return true;
}

bool GuildMgr::OnAcademyResult45(std::span<const uint8_t> kBody)
{
    ByteReader kReader(kBody);
    CharNameKey kName;
    ReadGuildName(kReader, kName);
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return false;
    switch (usCode)
    {
    // This is the text that 6089 uses in OnAcademyResult42, so both results read the same to the
    // player.
    case 6096: PostNotice(GuildFormatted(0xBDBBBE16, {GuildNameText(kName)})); break;
    case 6097: PostNotice(GuildFormatted(0x66C0CFEF, {GuildNameText(kName)})); break;
    case 6098:
    case 6100: PostNotice(GetTextByHash(0xC4C9EA1F)); break;
    case 6099: PostNotice(GetTextByHash(0x66C0CFEF)); break;
    default: break;
    }
    return true;
}

int GuildMgr::CountDoveraMembers() const
{
    int iCount = 0;
    for (int i = 0; i < GetCount(); ++i)
        if ((GetStatus(i) & 1u) != 0)
            ++iCount;
    return iCount;
}

void AttachAcademyBuff(Char* pkChar)
{
    EffectId uiMark = 0;
    // The mark on the body node, started now and played as its scene says (not forced to loop);
    // the next mark, or none, replaces it.
    EffectManager& rkEffects = EffectManager::Get();
    // A null character skips the attaching and leaves the id at 0, so calling with null takes the
    // present mark away, as RemoveAndForgetAcademyName does when the master leaves.
    if (pkChar != nullptr && !rkEffects.AttachEffectToNode(&uiMark, "GuildAcademyBuff", pkChar->GetRoot(), nullptr,
                                                           pkChar->GetHandle(), rkEffects.Now(), false, false, false,
                                                           true))
        uiMark = 0;
    rkEffects.SetExclusiveEffect(uiMark);
}
