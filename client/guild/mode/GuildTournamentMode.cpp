/*
 * Turns the guild messages of the server into the player's stored guild data, and tells windows
 * and the in-game state about the changes through events. OnPacket picks a handler by department
 * and command; the handler reads its whole body first, then changes the info, then raises a
 * refresh or prints a text. Most changes need the in-guild flag, because the profile bytes remain
 * after a guild is left. Update asks again for the war list and the current record page while
 * automatic refresh is on. The free functions at the end manage the single shared mode and answer
 * with null or zero when there is none.
 */
#include "client/guild/mode/GuildTournamentMode.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/guild/academy/GuildAcademyController.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/guild/npc/GuildNpcMenuWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <ctime>

namespace
{
constexpr uint32_t kTextCreateRefused3272 = 4197062783u;
constexpr uint32_t kTextGuildCreated = 608115798u;
constexpr uint32_t kTextWarRequestFailed = 4031062084u;
constexpr uint32_t kTextProfileNote = 53549465u;
constexpr uint32_t kTextProfileNoteDate = 742868383u;
constexpr uint32_t kTextOwnWarDeclared = 2900150318u;
constexpr uint32_t kTextWarDeclared = 2900102190u;
constexpr uint32_t kTextWarDuration = 223483002u;
constexpr uint32_t kTextWarStarted = 1778306791u;
constexpr uint32_t kTextGuildRenamed2 = 2161952192u;
// Indexed by the result byte of a war's end, in the same order as the counters in OnWarEnded:
// wins, losses, draws.
constexpr uint32_t kTextWarResults[3] = {4164756617u, 3087188296u, 3192006448u};
// One byte less than the field, 511 of 512, so that a zero always ends the notice.
constexpr size_t kNoticeChars = GuildProfileField::kNoticeSize - 1;

NiRefPtr<GuildTournamentMode>& ModeGlobal()
{
    static NiRefPtr<GuildTournamentMode> s_spMode;
    return s_spMode;
}

// Table texts take their arguments as strings, so numbers are turned into text before formatting.
std::string Decimal(int64_t iValue)
{
    return std::to_string(iValue);
}

std::string FormatKey(uint32_t uiKey, std::initializer_list<std::string_view> kArgs)
{
    return FormatTableText(GetTextByHash(uiKey), kArgs);
}

// The text of a result code of the guild creation answer's refusals (0: none).
uint32_t CreateRefusalText(uint16_t usCode)
{
    switch (usCode)
    {
    case 3224: case 3227: case 3229: case 3230: case 3269: case 3270: return 103959714u;
    case 3225: return 290388830u;
    case 3226: case 3268: return 2734746972u;
    case 3228: case 3267: return 19721572u;
    case 3266: return 3586182202u;
    // Code 3272 also ends here: OnCreateResult prints its text as a notice and shows no box for
    // it.
    default: return 0;
    }
}

void SetMainCharGuild(int32_t iGuildId)
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetGuildId(iGuildId);
}

// One window to create: the registered class name, the slot that keeps the pointer, whether the
// mode becomes its owner, and the argument given to its creation. A window that is not owned is
// created with a null owner.
struct WindowMaking
{
    const char* pcClass;
    GuildModeWindow eSlot;
    bool bOwned;
    int32_t iArg;
};

// The controller's windows in the order its start makes them.
constexpr WindowMaking kWindowOrder[] = {
    {GuildWindowClass::kNpcMenu, GuildModeWindow::kNpcMenu, true, 0},
    {GuildWindowClass::kTournamentBase, GuildModeWindow::kTournamentBase, true, 0},
    {GuildWindowClass::kTournamentSchedule, GuildModeWindow::kTournamentSchedule, true, 0},
    {GuildWindowClass::kTournamentStorage, GuildModeWindow::kTournamentStorage, true, 0},
    {GuildWindowClass::kTournamentDice, GuildModeWindow::kTournamentDice, false, 0},
    {GuildWindowClass::kTournamentSkill, GuildModeWindow::kTournamentSkill, false, 0},
    {GuildWindowClass::kTournamentMiniSkill, GuildModeWindow::kTournamentMiniSkill, false, 0},
    {GuildWindowClass::kTournamentStatus, GuildModeWindow::kTournamentStatus, false, 0},
    {GuildWindowClass::kTournamentStatusMini, GuildModeWindow::kTournamentStatusMini, false, 0},
};

// The slot is handed out by reference so that the setter and the getter share one pointer. The
// mode does not own the object behind it.
GuildModeOwner*& ModeOwnerSlot()
{
    static GuildModeOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}

// A new guild's master (the player) heads its academy: the academy record starts over with the
// master and a limit of 50 members, and the academy flag is set.
void InitAcademyOfNewGuild(const CharNameKey& kMaster)
{
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    if (pkData == nullptr)
        return;
    // A fresh record replaces the old one as a whole, so counters left from an earlier guild's
    // academy do not carry over.
    academy::GuildAcademyInfo kInfo;
    kInfo.kMaster = kMaster;
    kInfo.usMemberLimit = 50;
    pkData->GetInfo() = kInfo;
    pkData->SetAcademy(true);
}

void CloseAcademyMenu()
{
    // A menu that does not exist or is hidden is left alone.
    if (PgWin* pkMenu = GetGuildAcademyMenuWin(); pkMenu != nullptr && pkMenu->IsVisible())
        UiWindowManager::Get().CloseWindow(pkMenu);
}
}  // namespace

// Whoever sets the owner must replace it or pass null before that object is destroyed, because
// only the bare pointer is kept. With null, the handlers skip the sounds and the clearing of
// window texts.
void SetGuildModeOwner(GuildModeOwner* pkOwner)
{
    ModeOwnerSlot() = pkOwner;
}

GuildModeOwner* GetGuildModeOwner()
{
    return ModeOwnerSlot();
}

// Without academy data the name is empty, which OnOwnProfile takes as no master to mark.
CharNameKey GetGuildAcademyMasterName()
{
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    return pkData != nullptr ? pkData->GetInfo().kMaster : CharNameKey();
}

// The master's name and the member limit stay; only the member count, the two values and the time
// return to zero.
void ClearGuildAcademyCounters()
{
    academy::GuildAcademyData* pkData = GetGuildAcademyData();
    if (pkData == nullptr)
        return;
    academy::GuildAcademyInfo& rkInfo = pkData->GetInfo();
    rkInfo.usMemberCount = 0;
    rkInfo.uiValueA = 0;
    rkInfo.uiValueB = 0;
    rkInfo.uiTime = 0;
}

GuildTournamentMode::GuildTournamentMode() : m_spNameCache(new GuildNameCache()) {}

GuildTournamentMode::~GuildTournamentMode()
{
    // The standing points into this object, so it must not outlive it. The comparison leaves a
    // standing that someone else has set since then untouched.
    if (GetGuildStanding() == &m_kInfo)
        SetGuildStanding(nullptr);
    if (m_spNameCache)
        m_spNameCache->Finish();
}

PgWin* GuildTournamentMode::GetWindow(GuildModeWindow eSlot) const
{
    const size_t uiSlot = static_cast<size_t>(eSlot);
    // A slot out of range gives null, as does a window that could not be made, so callers test the
    // result.
    return uiSlot < m_apkWindows.size() ? m_apkWindows[uiSlot] : nullptr;
}

void GuildTournamentMode::OnStart()
{
    // The table's order is the order of creation. Windows marked as owned send their events to
    // this mode; the others get no owner here.
    for (const WindowMaking& kMaking : kWindowOrder)
        m_apkWindows[static_cast<size_t>(kMaking.eSlot)] =
            CreateRegisteredGameWindow(kMaking.pcClass, kMaking.bOwned ? this : nullptr, kMaking.iArg);
    // Only these four windows are handed to the in-game state, and one that was not created is
    // passed over.
    if (GuildModeOwner* pkOwner = GetGuildModeOwner())
        for (GuildModeWindow eSlot : {GuildModeWindow::kTournamentBase, GuildModeWindow::kTournamentSchedule,
                                      GuildModeWindow::kTournamentStorage, GuildModeWindow::kNpcMenu})
            if (PgWin* pkWin = GetWindow(eSlot))
                pkOwner->AddStateWindow(pkWin);
    static const char* const s_apcScenes[3] = {"GuildTStart.nif", "GuildTWin.nif", "GuildTLose.nif"};
    for (int i = 0; i < 3; ++i)
        m_aspScenes[i] = LoadNifAsNode(MakePath(GetResEffectPath(), s_apcScenes[i]));
    // Both flags are the same window class; the argument 0 or 1 tells them apart.
    m_apkWindows[static_cast<size_t>(GuildModeWindow::kTournamentFlag0)] =
        CreateRegisteredGameWindow(GuildWindowClass::kTournamentFlag, nullptr, 0);
    m_apkWindows[static_cast<size_t>(GuildModeWindow::kTournamentFlag1)] =
        CreateRegisteredGameWindow(GuildWindowClass::kTournamentFlag, nullptr, 1);
    m_apkWindows[static_cast<size_t>(GuildModeWindow::kMenu)] =
        CreateRegisteredGameWindow(GuildWindowClass::kMenu, this, 0);
    // A creation request still open from before must not block a new one.
    m_bCreationPending = false;
    // As a child of this node, the member manager joins the listener tree below the mode.
    AttachChild(EnsureGuildMgr());
}

// Runs with the current time and keeps it even when nothing is sent. A request goes out only
// inside a guild, with automatic refresh on, and once more than the refresh period has passed
// since the last one. Handlers that change the war list set the last time to zero, which makes the
// next refresh due as soon as the clock itself is past one period.
void GuildTournamentMode::Update(float fTime)
{
    m_fNow = fTime;
    if (!m_kInfo.IsRunning() || !m_bAutoRefresh || !(fTime - m_fLastRefresh > kWarRefreshPeriod))
        return;
    SendCharRequest(29, 38, nullptr, 0, true);
    // Asks for the page on show, so a refresh does not move the player back to the first one. Page
    // 2 starts at record 20.
    SendWarPage(m_uiWarRecordPage * 10);
    m_fLastRefresh = fTime;
}

void GuildTournamentMode::SendWarPage(uint32_t uiFirst)
{
    // Two 16-bit numbers, low byte first: the first record and a count of 10. A first record of
    // 300 gives the bytes 44, 1, 10, 0.
    const uint8_t aucBody[4] = {static_cast<uint8_t>(uiFirst), static_cast<uint8_t>(uiFirst >> 8), 10, 0};
    SendCharRequest(29, 36, aucBody, sizeof(aucBody), true);
}

void GuildTournamentMode::RequestNextWarRecordPage()
{
    // With 25 records, page 1 may go on because 20 is below 25, while page 2 may not because 30 is
    // not. The 64-bit product cannot wrap. The page number itself changes only when the answer
    // arrives in OnWarRecords.
    if ((static_cast<uint64_t>(m_uiWarRecordPage) + 1) * 10 < m_uiWarRecordTotal)
        SendWarPage((m_uiWarRecordPage + 1) * 10);
}

void GuildTournamentMode::RequestPreviousWarRecordPage()
{
    // The test also keeps the unsigned page number from wrapping below zero.
    if (m_uiWarRecordPage >= 1)
        SendWarPage((m_uiWarRecordPage - 1) * 10);
}

void GuildTournamentMode::Raise(int iKind, uintptr_t uiData, int iPhase)
{
    DispatchPhase(iKind, uiData, iPhase);
}

void GuildTournamentMode::Print(const std::string& kText, int iPhase)
{
    // Listeners receive only a pointer to the characters, so the text is stored in a member first.
    // The next Print overwrites it, and a listener that needs it longer must copy it.
    m_kNotice = kText;
    Raise(kEventNotice, reinterpret_cast<uintptr_t>(m_kNotice.c_str()), iPhase);
}

void GuildTournamentMode::PrintAndNotice(const std::string& kText)
{
    // This text has its own member because Print reuses the other one; the war notice's pointer
    // therefore survives later chat lines, such as the duration printed after a declaration.
    m_kWarNotice = kText;
    Print(kText, 0);
    Raise(kEventWarNotice, reinterpret_cast<uintptr_t>(m_kWarNotice.c_str()), 0);
}

void GuildTournamentMode::ShowBox(const std::string& kText)
{
    // The text goes in as an argument of a fixed format, so a percent sign in a guild's name is
    // shown as it is.
    ShowMessageWin(1, "%s", kText.c_str());
}

void GuildTournamentMode::CloseCreateWin()
{
    // The cast gives null both for a missing window and for one of another class, and then nothing
    // is closed.
    if (auto* pkMenu = dynamic_cast<GuildNpcMenuWin*>(GetWindow(GuildModeWindow::kNpcMenu)))
        pkMenu->CloseCreateWin();
}

// Receives what the mode's windows send. Opening the member menu and passing events to it both
// depend on the window having been created.
void GuildTournamentMode::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    switch (iKind)
    {
    case kEventBoxAnswer:
        // The mode's own boxes are notices; the tournament's questions answer to its match
        // handler (GuildTournamentMatches), which opened them.
        break;
    case kEventOpenMemberMenu:
        if (PgWin* pkMenu = GetWindow(GuildModeWindow::kMenu))
            UiWindowManager::Get().OpenWindow(pkMenu);
        break;
    case kEventMemberMenu:
        if (PgWin* pkMenu = GetWindow(GuildModeWindow::kMenu))
            pkMenu->OnEvent(iKind, uiData, pkSender);
        break;
    case kEventRequest:
    {
        const auto* pkRequest = reinterpret_cast<const GuildRequestRecord*>(uiData);
        // Only the guild creation request, 29/5, is passed on, and only while no earlier one waits
        // for its answer. This keeps repeated presses of a button from sending it twice.
        if (pkRequest == nullptr || pkRequest->usDepartment != 29 || pkRequest->usCommand != 5 || m_bCreationPending)
            break;
        // A null body is sent with length 0, whatever length the record states.
        SendCharRequest(29, 5, pkRequest->pucBody, pkRequest->pucBody != nullptr ? pkRequest->uiLength : 0, true);
        m_bCreationPending = true;
        break;
    }
    case kEventOpenWarBoard:
        // A window asked for the war board: the in-game state opens it.
        if (pkSender != this)
            Raise(kEventOpenWarBoard, uiData);
        break;
    default: break;
    }
}

// Returns true for a message that belongs here even if its body is too short to use, and false for
// one left to other listeners. Each handler receives its own copy of the reader, so reading in one
// place does not move the position in another.
bool GuildTournamentMode::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    const ByteReader kReader = rkPayload;
    if (iDepartment == 4 && iCommand == 18)
    {
        OnOwnProfile(kReader);
        return true;
    }
    if (iDepartment == 15 && iCommand == 12)
    {
        OnNpcMenu();
        return true;
    }
    if (iDepartment != 29)
        return false;
    switch (iCommand)
    {
    case 6: OnCreateResult(kReader); return true;
    // These commands are claimed but change nothing in the mode.
    case 8: case 17: case 19: case 21: case 31: return true;
    case 25: OnProfile(kReader); return true;
    case 35: OnWarRequestResult(kReader); return true;
    case 37: OnWarRecords(kReader); return true;
    case 39: OnWarList(kReader); return true;
    case 43: case 44: OnValues(kReader); return true;
    case 45: OnNotice(kReader); return true;
    case 46:
    {
        ByteReader kBody = kReader;
        const uint8_t ucValue = kBody.U8();
        // The reader is checked after reading, so a missing byte does not store a meaningless
        // value.
        if (kBody.Ok() && m_kInfo.IsRunning())
            m_kInfo.Profile()[GuildProfileField::kByte29] = ucValue;
        return true;
    }
    case 47: OnProfileNote(kReader); return true;
    case 48: OnGuildClosed(); return true;
    case 50: OnWarDeclared(kReader); return true;
    case 51: OnWarStarted(kReader); return true;
    case 52: OnWarEnded(kReader); return true;
    case 53: OnWarCleared(); return true;
    case 141:
    {
        ByteReader kBody = kReader;
        const uint16_t usHandle = kBody.U16();
        const int32_t iGuildId = kBody.I32();
        // Ownership of a monster is recorded for guilds in general, so there is no test of the
        // player's own membership.
        if (kBody.Ok())
            if (GuildMap* pkMap = GetGuildMapSingleton())
                pkMap->Set(usHandle, iGuildId);
        return true;
    }
    case 182:
    {
        ByteReader kBody = kReader;
        const int32_t iGuildId = kBody.I32();
        const uint8_t ucValue = kBody.U8();
        // Outside a guild the profile of the guild left is no longer the player's to change.
        if (kBody.Ok() && m_kInfo.IsRunning() && iGuildId == m_kInfo.GetGuildId())
        {
            m_kInfo.Profile()[GuildProfileField::kCreationByte] = ucValue;
            Raise(kEventGuildRefresh);
        }
        return true;
    }
    case 174: OnRenamed(kReader); return true;
    default: break;
    }
    // The tournament's messages (its matches, flags, status and storage) are left to its own
    // listener (GuildTournamentMatches' node in the same tree).
    return false;
}

// The caller must pass at least 843 bytes, as the copy does not check the length. Both callers
// take a span of exactly that size and test the reader first.
void GuildTournamentMode::TakeProfile(const uint8_t* pucProfile)
{
    std::memcpy(m_kInfo.Profile().data(), pucProfile, GuildProfileField::kSize);
    // The notice is shown as a terminated text: the last byte of its field stays zero.
    m_kInfo.Profile()[GuildProfileField::kNotice + kNoticeChars] = 0;
    // The flag, the main character's guild id and the name cache follow the profile at once, so
    // window texts and name plates agree on the guild.
    m_kInfo.SetInGuild(true);
    SetMainCharGuild(m_kInfo.GetGuildId());
    m_spNameCache->StoreKnown(m_kInfo.GetGuildId(), m_kInfo.GetGuildName());
}

void GuildTournamentMode::OnOwnProfile(ByteReader kReader)
{
    const uint32_t uiInGuild = kReader.U32();
    if (!kReader.Ok())
        return;
    // The leading number alone decides membership. At zero no profile is read, and the old bytes
    // stay behind a cleared flag.
    if (uiInGuild == 0)
    {
        m_kInfo.SetInGuild(false);
        return;
    }
    const std::span<const uint8_t> kProfile = kReader.Span(GuildProfileField::kSize);
    if (!kReader.Ok())
        return;
    TakeProfile(kProfile.data());
    Raise(kEventGuildRefresh);
    // The member mark is taken off before the master is looked for.
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetAcademyMember(false);
    // The academy master carries the academy's mark.
    const CharNameKey kName = GetGuildAcademyMasterName();
    if (kName.IsEmpty())
        return;
    // The player is compared by name first and needs no search; another master is marked only if
    // that character is present in the character manager.
    if (kName == CharNameKey::FromText(PlayerCharData::Get().GetName()))
    {
        AttachAcademyBuff(g_PKMAINCHAR);
        return;
    }
    char acName[CharNameKey::kSize];
    // The name is copied as 16 plain bytes, without an added terminator.
    std::memcpy(acName, kName.aucBytes, CharNameKey::kSize);
    if (Char* pkMaster = CharMgr::Get().FindByName16(acName))
        AttachAcademyBuff(pkMaster);
}

void GuildTournamentMode::OnNpcMenu()
{
    // The request has no body and goes out before any window changes, even if the menu window is
    // missing.
    SendCharRequest(8, 11, nullptr, 0, false);
    // The academy menu is closed first, so the two menus do not stand open together.
    CloseAcademyMenu();
    if (PgWin* pkMenu = GetWindow(GuildModeWindow::kNpcMenu))
        UiWindowManager::Get().OpenWindow(pkMenu);
    else
        ReportSeam("Guild NPC menu");
}

// Handles the answer to the request sent from OnEvent. The body is read in full before the code is
// looked at, so a refusal must also carry the id, name and creation byte to be accepted.
void GuildTournamentMode::OnCreateResult(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    const int32_t iGuildId = kReader.I32();
    CharNameKey kName;
    kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
    const uint8_t ucCreation = kReader.U8();
    if (!kReader.Ok())
        return;
    // Any complete answer, good or bad, allows the next creation request. A short one returns
    // earlier and leaves the request pending.
    m_bCreationPending = false;
    if (usCode == 3272)
        Print(GetTextByHash(kTextCreateRefused3272));
    if (usCode == GuildCodes::kSuccess)
    {
        const uint32_t uiNow = static_cast<uint32_t>(std::time(nullptr));
        std::array<uint8_t, GuildProfileField::kSize>& rkProfile = m_kInfo.Profile();
        // No full profile comes with this answer, so one is built here: everything is zeroed, then
        // the id, name, starting values and times are filled in. Wins, losses, draws and the
        // notice thus begin empty.
        rkProfile.fill(0);
        m_kInfo.SetProfileU32(GuildProfileField::kId, static_cast<uint32_t>(iGuildId));
        std::memcpy(rkProfile.data() + GuildProfileField::kName, kName.aucBytes, CharNameKey::kSize);
        rkProfile[GuildProfileField::kCreationByte] = ucCreation;
        rkProfile[GuildProfileField::kByte29] = 1;
        rkProfile[GuildProfileField::kValue44] = 1;
        rkProfile[GuildProfileField::kValue46] = 100;
        // Three 32-bit times lie side by side, at offsets 49, 53 and 57.
        for (size_t i = 0; i < 3; ++i)
            m_kInfo.SetProfileU32(GuildProfileField::kWarTimes + 4 * i, uiNow);
        m_kInfo.SetProfileU32(GuildProfileField::kNoteTime, uiNow);
        m_kInfo.SetProfileU32(GuildProfileField::kNoticeTime, uiNow);
        // Membership is set before the events below, so that a listener asking about the guild
        // already gets the new one.
        m_kInfo.SetInGuild(true);
        m_kInfo.ClearWars();
        SetMainCharGuild(iGuildId);
        m_spNameCache->StoreKnown(iGuildId, kName);
        // The player who founded the guild becomes the academy's master, hence the player's own
        // name and not the guild's.
        InitAcademyOfNewGuild(CharNameKey::FromText(PlayerCharData::Get().GetName()));
        Raise(kEventAcademyRefresh);
        AttachAcademyBuff(g_PKMAINCHAR);
        ShowBox(FormatKey(kTextGuildCreated, {kName.Text()}));
    }
    else if (const uint32_t uiText = CreateRefusalText(usCode))
        ShowBox(GetTextByHash(uiText));
    // The creation window closes after a refusal too; the box or notice tells the player why.
    CloseCreateWin();
}

void GuildTournamentMode::OnProfile(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    const std::span<const uint8_t> kProfile = kReader.Span(GuildProfileField::kSize);
    // A code other than success, or a body shorter than the profile, leaves the stored guild as it
    // was.
    if (kReader.Ok() && usCode == GuildCodes::kSuccess)
        TakeProfile(kProfile.data());
}

void GuildTournamentMode::OnWarRequestResult(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok())
        return;
    switch (usCode)
    {
    // Five codes share one text and differ only by the number behind it: 3361 prints the text
    // followed by (3361). Code 3369 uses the same text without a number.
    case 3360: case 3361: case 3365: case 3366: case 3367:
        Print(FormatTableText("%s(%d)", {GetTextByHash(kTextWarRequestFailed), Decimal(usCode)}));
        break;
    case 3362: Print(GetTextByHash(1803776455u)); break;
    case 3363: Print(GetTextByHash(2900558907u)); break;
    case 3364: Print(GetTextByHash(3785254537u)); break;
    case 3368: Print(GetTextByHash(3981115271u)); break;
    case 3369: Print(GetTextByHash(kTextWarRequestFailed)); break;
    // These two texts come from the second text lookup, so their keys do not work with
    // GetTextByHash.
    case 7104: Print(GetText2ByHash(52170156u)); break;
    case 7105: Print(GetText2ByHash(1499684240u)); break;
    // Any other code prints nothing.
    default: break;
    }
}

// Replaces the stored page of war records. The event is raised even when the answer failed, and
// the windows then show the records kept from before.
void GuildTournamentMode::OnWarRecords(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    const uint16_t usTotal = kReader.U16();
    const uint16_t usFirst = kReader.U16();
    const uint16_t usCount = kReader.U16();
    if (kReader.Ok() && usCode == GuildCodes::kSuccess)
    {
        std::vector<GuildWarRecord>& rkRecords = m_kInfo.WarRecords();
        rkRecords.clear();
        // The count is cut to what the remaining bytes hold and to 100 records, so the loop does
        // not read past the body. If 5 are announced but 100 bytes remain, 2 records of 42 bytes
        // are read.
        const size_t uiReadable =
            kReader.ClampCount(usCount, GuildWarRecord::kSize, GuildTournamentInfo::kWarRecordCapacity);
        for (size_t i = 0; i < uiReadable; ++i)
        {
            GuildWarRecord kRecord;
            kReader.Bytes(kRecord.aucBytes.data(), GuildWarRecord::kSize);
            rkRecords.push_back(kRecord);
        }
        m_uiWarRecordTotal = usTotal;
        // The server gives the first record's index, from which the page follows: 20 becomes page
        // 2.
        m_uiWarRecordPage = usFirst / 10u;
    }
    Raise(kEventWarRecords);
}

void GuildTournamentMode::OnWarList(ByteReader kReader)
{
    const uint16_t usCode = kReader.U16();
    const uint8_t ucFlags = kReader.U8();
    const uint16_t usCount = kReader.U16();
    if (kReader.Ok() && usCode == GuildCodes::kSuccess)
    {
        // The lowest flag bit starts a new list. Without it the entries are added to the present
        // one, which lets a long list come in several messages.
        if ((ucFlags & 1) != 0)
            m_kInfo.ClearWars();
        // The upper limit given is the count itself, so only the message's length shortens it
        // here; the cap of 500 is applied by AddOrReplaceWar.
        const size_t uiReadable = kReader.ClampCount(usCount, GuildWarEntryField::kSize, usCount);
        for (size_t i = 0; i < uiReadable; ++i)
        {
            GuildWarEntry kEntry;
            kReader.Bytes(kEntry.aucBytes.data(), GuildWarEntryField::kSize);
            // A key that is already listed is overwritten and not doubled.
            m_kInfo.AddOrReplaceWar(kEntry);
        }
    }
    Raise(kEventWarList);
}

void GuildTournamentMode::OnValues(ByteReader kReader)
{
    // The first 24 bytes are not used; the two values follow them.
    kReader.Skip(24);
    const uint32_t uiA = kReader.U32();
    const uint32_t uiB = kReader.U32();
    if (!kReader.Ok() || !m_kInfo.IsRunning())
        return;
    m_kInfo.SetProfileU32(GuildProfileField::kValueA, uiA);
    m_kInfo.SetProfileU32(GuildProfileField::kValueB, uiB);
}

void GuildTournamentMode::OnNotice(ByteReader kReader)
{
    const uint32_t uiTime = kReader.U32();
    CharNameKey kWriter;
    kReader.Bytes(kWriter.aucBytes, CharNameKey::kSize);
    kReader.Skip(2);
    if (kReader.Ok() && m_kInfo.IsRunning())
    {
        std::array<uint8_t, GuildProfileField::kSize>& rkProfile = m_kInfo.Profile();
        m_kInfo.SetProfileU32(GuildProfileField::kNoticeTime, uiTime);
        std::memcpy(rkProfile.data() + GuildProfileField::kNoticeWriter, kWriter.aucBytes, CharNameKey::kSize);
        // At most 511 characters up to the message's end or its terminator; the rest of the
        // field is cleared so no earlier notice shows through.
        uint8_t* pucNotice = rkProfile.data() + GuildProfileField::kNotice;
        // Clearing all 512 bytes and copying at most 511 leaves the terminator in place.
        std::memset(pucNotice, 0, GuildProfileField::kNoticeSize);
        const size_t uiAvailable = std::min(kReader.Remaining(), kNoticeChars);
        const std::span<const uint8_t> kText = kReader.Span(uiAvailable);
        for (size_t i = 0; i < kText.size() && kText[i] != 0; ++i)
            pucNotice[i] = kText[i];
    }
    // Raised for an unusable message as well; the windows then draw the unchanged notice.
    Raise(kEventGuildRefresh);
}

void GuildTournamentMode::OnProfileNote(ByteReader kReader)
{
    CharNameKey kName;
    kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
    const uint8_t ucByte = kReader.U8();
    const uint32_t uiTime = kReader.U32();
    // Outside a guild neither the profile changes nor the box appears.
    if (!kReader.Ok() || !m_kInfo.IsRunning())
        return;
    m_kInfo.Profile()[GuildProfileField::kNoteByte] = ucByte;
    m_kInfo.SetProfileU32(GuildProfileField::kNoteTime, uiTime);
    // Zeroed at the start, so the date is an empty text if the time cannot be converted.
    char acDate[31] = {};
    const std::time_t iTime = static_cast<std::time_t>(uiTime);
    // The time is shown in the computer's local zone, in a pattern taken from the text table.
    std::tm kLocal{};
    if (localtime_r(&iTime, &kLocal) != nullptr)
        std::strftime(acDate, sizeof(acDate), GetTextByHash(kTextProfileNoteDate), &kLocal);
    ShowBox(FormatKey(kTextProfileNote, {kName.Text(), acDate}));
}

// The academy is reset only if the player was still in a guild, while the member list, the refresh
// event and the window texts are handled in either case.
void GuildTournamentMode::OnGuildClosed()
{
    if (m_kInfo.IsRunning())
    {
        m_kInfo.SetInGuild(false);
        // The guild's end is its academy's: the flag goes with the counters, so a later academy
        // notice is no longer taken.
        if (academy::GuildAcademyData* pkAcademy = GetGuildAcademyData())
            pkAcademy->SetAcademy(false);
        ClearGuildAcademyCounters();
    }
    if (GuildMgr* pkMembers = GetGuildMgr())
        pkMembers->ClearMembers();
    Raise(kEventGuildRefresh);
    if (GuildModeOwner* pkOwner = GetGuildModeOwner())
        pkOwner->ClearGuildWinTexts();
}

void GuildTournamentMode::OnWarDeclared(ByteReader kReader)
{
    GuildWarEntry kEntry;
    if (!kReader.Bytes(kEntry.aucBytes.data(), GuildWarEntryField::kSize))
        return;
    // The key is the declaring guild's id, so equality with the own id means that the player's
    // guild declared this war.
    const bool bOwn = static_cast<int32_t>(kEntry.GetKey()) == m_kInfo.GetGuildId();
    if (m_kInfo.IsRunning() && bOwn)
    {
        uint8_t* pucProfile = m_kInfo.Profile().data();
        const uint8_t* pucEntry = kEntry.aucBytes.data();
        // Twenty bytes cover two neighbouring fields, the other guild's 4-byte id and 16-byte
        // name, which lie in the same order in the profile.
        std::memcpy(pucProfile + GuildProfileField::kWarOtherId, pucEntry, 20);
        pucProfile[GuildProfileField::kWarByte] = pucEntry[GuildWarEntryField::kByte20];
        pucProfile[GuildProfileField::kWarState] = pucEntry[GuildWarEntryField::kState];
        // Twelve bytes take in the entry's two times and the state value behind them, since 26 + 8
        // is 34. The state value becomes the profile's third time, which OnWarEnded reads again.
        std::memcpy(pucProfile + GuildProfileField::kWarTimes, pucEntry + GuildWarEntryField::kTimes, 12);
        std::memcpy(pucProfile + GuildProfileField::kWarBlock1, pucEntry + GuildWarEntryField::kBlock1,
                    GuildWarEntryField::kBlockSize);
        std::memcpy(pucProfile + GuildProfileField::kWarBlock2, pucEntry + GuildWarEntryField::kBlock2,
                    GuildWarEntryField::kBlockSize);
    }
    if (m_kInfo.IsRunning())
        m_kInfo.AddOrReplaceWar(kEntry);
    // Makes the next automatic refresh due early, so the server's own list soon replaces this
    // local change.
    m_fLastRefresh = 0.0f;
    PrintAndNotice(FormatKey(bOwn ? kTextOwnWarDeclared : kTextWarDeclared, {kEntry.GetOtherName()}));
    const uint32_t uiDuration = kEntry.GetDuration();
    // Splits seconds into hours, minutes and seconds: 5430 gives 1, 30 and 30.
    Print(FormatKey(kTextWarDuration, {Decimal(uiDuration / 3600), Decimal(uiDuration / 60 % 60), Decimal(uiDuration % 60)}),
          0);
    m_kInfo.AddOrReplaceWar(kEntry);
    Raise(kEventWarList);
}

void GuildTournamentMode::OnWarStarted(ByteReader kReader)
{
    CharNameKey kName;
    kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
    const uint32_t uiKey = kReader.U32();
    const uint32_t uiValue = kReader.U32();
    if (!kReader.Ok())
        return;
    if (m_kInfo.IsRunning())
        if (GuildWarEntry* pkEntry = m_kInfo.FindWarKey(uiKey))
        {
            // State 2 is what IsAtWar and IsAtWarWith test, so the relation to that guild's
            // players changes from here on. A key that is not listed changes nothing, but the
            // notice and the sound still follow.
            pkEntry->aucBytes[GuildWarEntryField::kState] = 2;
            CommunityDetail::WriteU32(pkEntry->aucBytes.data() + GuildWarEntryField::kStateValue, uiValue);
        }
    Raise(kEventWarList);
    PrintAndNotice(FormatKey(kTextWarStarted, {kName.Text()}));
    if (GuildModeOwner* pkOwner = GetGuildModeOwner())
        pkOwner->PlayUiSound(7);
}

// A war the player's guild declared stays listed with state 3 until OnWarCleared removes it; a war
// declared by another guild leaves the list at once. The notice and the sound do not depend on
// membership.
void GuildTournamentMode::OnWarEnded(ByteReader kReader)
{
    CharNameKey kName;
    kReader.Bytes(kName.aucBytes, CharNameKey::kSize);
    const uint32_t uiKey = kReader.U32();
    kReader.Skip(8);
    const uint32_t uiValue = kReader.U32();
    const uint8_t ucResult = kReader.U8();
    if (!kReader.Ok())
        return;
    if (m_kInfo.IsRunning())
    {
        if (static_cast<int32_t>(uiKey) == m_kInfo.GetGuildId())
        {
            if (GuildWarEntry* pkEntry = m_kInfo.FindWarKey(uiKey))
            {
                pkEntry->aucBytes[GuildWarEntryField::kState] = 3;
                // The value comes from the profile's third war time, copied there when the war was
                // declared.
                CommunityDetail::WriteU32(pkEntry->aucBytes.data() + GuildWarEntryField::kStateValue,
                                          m_kInfo.GetProfileU32(GuildProfileField::kWarTimes + 8));
            }
        }
        else
            m_kInfo.RemoveWarKey(uiKey);
        m_kInfo.SetProfileU32(GuildProfileField::kWarValue, uiValue);
        static constexpr size_t s_auiCounters[3] = {GuildProfileField::kWins, GuildProfileField::kLosses,
                                                    GuildProfileField::kDraws};
        // Result 0 adds a win, 1 a loss and 2 a draw. The test guards the array, and a higher
        // result changes no counter.
        if (ucResult < 3)
            m_kInfo.SetProfileU32(s_auiCounters[ucResult], m_kInfo.GetProfileU32(s_auiCounters[ucResult]) + 1);
    }
    m_fLastRefresh = 0.0f;
    Raise(kEventWarList);
    if (GuildModeOwner* pkOwner = GetGuildModeOwner())
        pkOwner->PlayUiSound(8);
    // The same limit protects the array of texts; beyond it the war ends without a notice.
    if (ucResult < 3)
        PrintAndNotice(FormatKey(kTextWarResults[ucResult], {kName.Text()}));
}

// Ends the player's own declared war for good: the profile forgets the state and the other guild's
// id, and the entry goes, its key being the own guild's id.
void GuildTournamentMode::OnWarCleared()
{
    if (m_kInfo.IsRunning())
    {
        m_kInfo.Profile()[GuildProfileField::kWarState] = 0;
        m_kInfo.SetProfileU32(GuildProfileField::kWarOtherId, 0);
        m_kInfo.RemoveWarKey(static_cast<uint32_t>(m_kInfo.GetGuildId()));
    }
    m_fLastRefresh = 0.0f;
    Raise(kEventWarList);
}

void GuildTournamentMode::OnRenamed(ByteReader kReader)
{
    const int32_t iGuildId = kReader.I32();
    CharNameKey kName;
    if (!kReader.Bytes(kName.aucBytes, CharNameKey::kSize))
        return;
    // The cache takes the name of any renamed guild, so name plates show it without a new request.
    // The profile changes only for the player's own.
    m_spNameCache->StoreKnown(iGuildId, kName);
    if (m_kInfo.IsRunning() && iGuildId == m_kInfo.GetGuildId())
        std::memcpy(m_kInfo.Profile().data() + GuildProfileField::kName, kName.aucBytes, CharNameKey::kSize);
    Print(GetText2ByHash(kTextGuildRenamed2));
}

// Creates the mode at the first call; later calls return the same object and only give it the new
// owner.
GuildTournamentMode* CreateGuildTournamentMode(PgEventSink* pkOwner)
{
    if (!ModeGlobal())
    {
        ModeGlobal() = new GuildTournamentMode();
        // The relation of the player to other players reads the war list and the match.
        SetGuildStanding(&ModeGlobal()->GetInfo());
    }
    ModeGlobal()->SetOwner(pkOwner);
    return ModeGlobal().get();
}

void ReleaseGuildTournamentMode()
{
    if (ModeGlobal())
    {
        ModeGlobal()->Finish();
        // Done here and not left to the destructor alone, because another reference could keep the
        // mode alive after this one is dropped.
        if (GetGuildStanding() == &ModeGlobal()->GetInfo())
            SetGuildStanding(nullptr);
    }
    ModeGlobal() = nullptr;
}

GuildTournamentMode* GetGuildTournamentMode()
{
    return ModeGlobal().get();
}

// The pointer is good only while the mode exists, so callers ask again each time and do not store
// it.
GuildTournamentInfo* GetGuildTournamentInfo()
{
    return ModeGlobal() ? &ModeGlobal()->GetInfo() : nullptr;
}

// May send a request, as the cache asks for an id it does not hold. The text returned is
// overwritten by the next successful lookup, so copy it before asking for a second name.
const char* GetGuildNameById(int32_t iGuildId)
{
    GuildTournamentMode* pkMode = ModeGlobal().get();
    return pkMode != nullptr && pkMode->GetNameCache() != nullptr ? pkMode->GetNameCache()->GetName(iGuildId) : nullptr;
}

void SetWarListAutoRefresh(bool bOn)
{
    if (ModeGlobal())
        ModeGlobal()->SetWarListAutoRefresh(bOn);
}

// Without a mode the age is 0, the same as just refreshed.
float GetWarListRefreshAge()
{
    return ModeGlobal() ? ModeGlobal()->GetWarListRefreshAge() : 0.0f;
}
