// The name plates, guild lines and speech balloons of the overhead texts: who gets one, what it
// says, in which colour, where it sits and when it goes.
#include "client/characters/overhead/OverheadText.h"

#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBalloonColour = 0xE4DAB2;
constexpr uint32_t kTextKeyAcademyTag = 0x86A3E3E4;
constexpr uint32_t kTextKeyHouseName = 0x93B1FCE9;

float Distance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    const float fZ = kA.z - kB.z;
    return std::sqrt(fX * fX + fY * fY + fZ * fZ);
}

// The element whose owner character lies farthest from the main character, when farther than
// the new owner's point (an owner no longer known counts as farthest of all); the elements bSkip
// answers true for are passed over. Null when none is farther.
template <class T, class Skip>
T* FarthestOwnedElement(const std::list<std::unique_ptr<T>>& kElements, const NiPoint3& kNewOwner, Skip bSkip)
{
    // Without a main character the distances are measured from the world origin, so the comparison
    // still works.
    const NiPoint3 kOrigin = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetPosition() : NiPoint3(0, 0, 0);
    T* pkFarthest = nullptr;
    // Starting from the new owner's own distance, with a strict comparison below, means an element
    // is given up for a nearer newcomer and not for one at equal distance. With the newcomer at 30
    // and owners at 25, 30 and 42, the element at 42 is returned; with owners at 25 and 30, null
    // is.
    float fFarthest = Distance(kNewOwner, kOrigin);
    for (const auto& spElement : kElements)
    {
        if (bSkip(*spElement))
            continue;
        const Char* pkOwner = CharMgr::Get().FindByHandle(spElement->m_usKey);
        // A missing owner gets a value close to the largest float, so it beats real distances. A
        // second missing owner ties with the first and does not replace it.
        const float fOwner = pkOwner != nullptr ? Distance(pkOwner->GetPosition(), kOrigin) : 3.4e38f;
        if (fOwner > fFarthest)
        {
            fFarthest = fOwner;
            pkFarthest = spElement.get();
        }
    }
    return pkFarthest;
}

// Without a hook the answer is -1, which fails both tests the callers make: status 2, and status
// zero or above.
int32_t TournamentStatus(int32_t iGuildId)
{
    const auto& kHook = OverheadText::GetHooks().kTournamentStatus;
    return kHook ? kHook(iGuildId) : -1;
}

int32_t TournamentState()
{
    const auto& kHook = OverheadText::GetHooks().kTournamentState;
    return kHook ? kHook() : 0;
}

// The fallback of -1 also differs from guild id 0, which stands for no guild, so a main character
// without a guild does not match a monster when the hook is absent.
int32_t GuildOfMonster(uint16_t usHandle)
{
    const auto& kHook = OverheadText::GetHooks().kGuildOfMonster;
    return kHook ? kHook(usHandle) : -1;
}

bool IsPinned(const Char* pkChar)
{
    const auto& kHook = OverheadText::GetHooks().kIsPinned;
    return kHook && kHook(pkChar);
}

void Pointer(int32_t& riX, int32_t& riY)
{
    const auto& kHook = OverheadText::GetHooks().kPointer;
    if (kHook)
        kHook(riX, riY);
    else
    {
        riX = UiWindowManager::Get().GetPointerX();
        riY = UiWindowManager::Get().GetPointerY();
    }
}

// The order of the tests decides which option applies. A pinned character is allowed before an
// option is read, and NPCs and mobs are sorted out first, so the last option covers the remaining
// characters other than the main one.
bool NameOptionAllows(const Char& kChar)
{
    const SystemOptions& kOptions = GetSystemOptions();
    if (IsPinned(&kChar))
        return true;
    if (kChar.IsNpc())
        return kOptions.ucNpcName != 0;
    if (kChar.IsMob())
        return kOptions.ucMonName != 0;
    if (&kChar == static_cast<const Char*>(g_PKMAINCHAR))
        return kOptions.ucMyChrName != 0;
    return kOptions.ucOtChrName != 0;
}

// A mob without a table row reports type 0, which matches none of the types tested in this file,
// so it is treated as an ordinary mob.
uint32_t MobType(const Char& kChar)
{
    const CharMobRow* pkRow = kChar.GetMobRow();
    return pkRow != nullptr ? pkRow->uiMobType : 0;
}
}  // namespace

// ---- Name plates ---------------------------------------------------------------------------

uint32_t OverheadText::CharPlateCreationColour(const Char& kChar)
{
    if (&kChar == static_cast<const Char*>(g_PKMAINCHAR))
        return 0xFFC61F;
    if (kChar.IsNpc())
        return 0xFFF332;
    // This must come before the general mob test, which would otherwise colour these mobs by guild
    // or level gap.
    if (kChar.IsMobOfType8To10())
        return 0xEE82EE;
    if (kChar.IsMob())
    {
        if (g_PKMAINCHAR != nullptr && GuildOfMonster(kChar.GetHandle()) == g_PKMAINCHAR->GetGuildId())
            return kWhite;
        // The gap is mob level minus player level, so it is positive when the mob is the higher of
        // the two.
        return LevelGapColour(kChar.GetMobLevel() - static_cast<int32_t>(PlayerCharData::Get().GetLevel()));
    }
    return kWhite;
}

// The thresholds are tested from the top down, so each test needs just its lower bound. A level 45
// mob against a level 40 player gives 5 and so 0xFFA025; a gap of 6 gives 0xBE251D, -2 to 2 gives
// 0xFFF332, -5 to -3 gives 0x5AE756, and -6 or less gives 0xC0C0C0.
uint32_t OverheadText::LevelGapColour(int32_t d)
{
    {
        if (d >= 6)
            return 0xBE251D;
        if (d >= 3)
            return 0xFFA025;
        if (d >= -2)
            return 0xFFF332;
        if (d >= -5)
            return 0x5AE756;
        return 0xC0C0C0;
    }
}

NamePlate* OverheadText::FindNamePlate(uint16_t usHandle) const
{
    return FindElement(m_kPlates, usHandle);
}

// Character (0), item (1) and furniture (2) plates share one list, so the key alone could return a
// plate of another kind. Callers that mean one kind must look it up here.
NamePlate* OverheadText::FindNamePlateOfKind(uint16_t usHandle, int32_t iKind) const
{
    for (const auto& spPlate : m_kPlates.kElements)
        if (spPlate->m_usKey == usHandle && spPlate->m_iKind == iKind)
            return spPlate.get();
    return nullptr;
}

int32_t OverheadText::TakePlateCell(const NiPoint3& kNewOwner)
{
    const int32_t iCell = FirstFreeCell(m_kPlates);
    if (iCell >= 0)
        return iCell;
    // The character plate whose owner is farthest from the main character gives way, when it is
    // farther than the new owner; it is removed before its cell is taken. Item and furniture
    // plates never give way.
    NamePlate* pkFarthest = FarthestOwnedElement(m_kPlates.kElements, kNewOwner,
                                                 [](const NamePlate& kPlate) { return kPlate.m_iKind != 0; });
    // Every cell is taken and no character plate lies farther away. AddCharPlate then gives up,
    // and as the character still has no plate, the next pass tries again.
    if (pkFarthest == nullptr)
        return -1;
    // The cell number is copied first because the plate must not be read once it has been removed.
    const int32_t iTaken = pkFarthest->m_iCell;
    RemoveNamePlate(pkFarthest);
    return iTaken;
}

// rpkHovered holds the best plate so far and is handed to the comparison, so running this over the
// plates one after another leaves a single winner whatever their number.
void OverheadText::HoverTestPlate(NamePlate& rkPlate, NamePlate*& rpkHovered)
{
    int32_t iMouseX = 0;
    int32_t iMouseY = 0;
    Pointer(iMouseX, iMouseY);
    if (IsHoverNearer(rkPlate, iMouseX, iMouseY, rpkHovered))
        rpkHovered = &rkPlate;
}

void OverheadText::RemoveNamePlate(NamePlate* pkPlate)
{
    RemoveElement(m_kPlates, pkPlate);
}

// Set m_uiColor and m_iTitleLen before calling this. Both are compared here with the values last
// drawn, and a change made afterwards waits for the next call.
void OverheadText::SetPlateText(NamePlate& rkPlate, const std::string& kText)
{
    if (kText.empty())
    {
        // The cell keeps its pixels; only the stored text goes.
        rkPlate.m_kText.clear();
        rkPlate.m_kLayout.iLineCount = 0;
        return;
    }
    // Redrawing is skipped when text, colour and title length all match the last drawing. The same
    // name turning from white to red is therefore redrawn. After a clear the stored text is empty,
    // so the old name coming back also differs and is drawn again.
    if (kText == rkPlate.m_kText && rkPlate.m_uiColor == rkPlate.m_uiDrawnColor &&
        rkPlate.m_iTitleLen == rkPlate.m_iDrawnTitleLen)
        return;
    rkPlate.m_kText = kText;
    DrawElementText(m_kPlates, rkPlate, rkPlate.m_iTitleLen);
    rkPlate.m_uiDrawnColor = rkPlate.m_uiColor;
    rkPlate.m_iDrawnTitleLen = rkPlate.m_iTitleLen;
}

// Safe to repeat for one handle, since an existing character plate is returned as it is. Null
// means an unknown character, a null name, an excluded mob type, or no cell to be had.
NamePlate* OverheadText::AddCharPlate(uint16_t usHandle, const char* pcName)
{
    if (NamePlate* pkPlate = FindNamePlateOfKind(usHandle, 0))
        return pkPlate;
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || pcName == nullptr)
        return nullptr;
    if (pkChar->IsMob())
    {
        // These types must be refused before TakePlateCell runs, because that call may already
        // remove another character's plate to make room.
        const uint32_t uiType = MobType(*pkChar);
        if (uiType == 13 || uiType == 19 || uiType == 20)
            return nullptr;
    }
    // The range is the world camera's; the pass only calls this for characters within it.
    const int32_t iCell = TakePlateCell(pkChar->GetPosition());
    if (iCell < 0)
        return nullptr;
    NamePlate* pkPlate = CreateElement(m_kPlates, iCell, usHandle);
    if (pkPlate == nullptr)
        return nullptr;
    // The colour has to be in place before SetPlateText below, which records it as the drawn
    // colour.
    pkPlate->m_uiColor = CharPlateCreationColour(*pkChar);
    pkPlate->m_kHoverText = pcName;
    pkPlate->m_iKind = 0;
    SetPlateText(*pkPlate, pcName);
    return pkPlate;
}

// One pass marks plates that must go, adds missing ones, removes the marked ones and then updates
// the rest. A plate marked during that final update is past the removal step, so it goes in the
// next pass.
void OverheadText::UpdateNamePlates(float fTime, const NiCamera* pkCamera)
{
    std::vector<Char*> kStoreOwners;
    for (Char* pkChar : CharMgr::Get().GetChars())
    {
        NamePlate* pkPlate = FindNamePlateOfKind(pkChar->GetHandle(), 0);
        if (!pkChar->IsShown() || pkChar->IsFarHidden())
        {
            if (pkPlate != nullptr)
                pkPlate->m_bKeep = false;
            continue;
        }
        if (pkChar->IsDoor())
            continue;
        if (pkChar->IsMob() && MobType(*pkChar) == 11)
            continue;
        if (DistanceFromCamera(pkChar->GetPosition(), pkCamera) > kMaxDistance)
        {
            if (pkPlate != nullptr)
                pkPlate->m_bKeep = false;
            continue;
        }
        if (pkChar->IsActMode5())
        {
            // An open store shows its sign in place of the plate.
            kStoreOwners.push_back(pkChar);
            continue;
        }
        // The option is read again in each pass, so switching it adds or removes plates without
        // further notice to this class.
        const bool bAllowed = NameOptionAllows(*pkChar);
        if (pkPlate == nullptr && bAllowed)
            AddCharPlate(pkChar->GetHandle(), pkChar->GetName());
        else if (pkPlate != nullptr && !bAllowed)
            pkPlate->m_bKeep = false;
    }
    SelectStoreSigns(kStoreOwners, pkCamera);
    GatherItemPlates(pkCamera);
    GatherFurniturePlates(pkCamera);
    // Removal comes before the update loop, so plates already marked are not placed or hover
    // tested again.
    RemoveUnkept(m_kPlates);
    for (const auto& spPlate : m_kPlates.kElements)
    {
        switch (spPlate->m_iKind)
        {
        case 0: PlateUpdateCharacter(*spPlate, fTime, pkCamera); break;
        case 1: PlateUpdateItem(*spPlate, fTime, pkCamera); break;
        case 2: PlateUpdateFurniture(*spPlate, fTime, pkCamera); break;
        default: break;
        }
    }
}

void OverheadText::PlateUpdateCharacter(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera)
{
    // UpdateNamePlates walks the characters that exist, so a plate whose owner is gone is noticed
    // here, by its handle finding nothing.
    Char* pkChar = CharMgr::Get().FindByHandle(rkPlate.m_usKey);
    if (pkChar == nullptr)
    {
        rkPlate.m_bKeep = false;
        return;
    }
    const MainChar* pkMain = g_PKMAINCHAR;
    const bool bMain = pkChar == static_cast<const Char*>(pkMain);
    // Empty text means that the drawn text stays as it is. Mobs leave it empty unless a title or
    // act mode 4 fills it below, and so keep the name given at creation.
    std::string kText;
    if (pkChar->IsNpc())
    {
        rkPlate.m_uiColor = 0xFFA500;
        kText = pkChar->GetName();
    }
    else if (pkChar->IsMob())
    {
        if (pkMain != nullptr && GuildOfMonster(pkChar->GetHandle()) == pkMain->GetGuildId())
            rkPlate.m_uiColor = kWhite;
        else if (TournamentState() == 2 && pkMain != nullptr && pkMain->GetGuildId() != pkChar->GetGuildId())
            rkPlate.m_uiColor = kRed;
    }
    else if (bMain)
    {
        rkPlate.m_uiColor = 0x81E2D3;
        kText = pkChar->GetName();
    }
    else
    {
        // The tests below run from weakest to strongest and the last one to write wins: white,
        // then the party colour, then the various reasons for red.
        uint32_t uiColour = kWhite;
        const bool bParty = PartyInfo::Get().FindMember(MakePartyName(pkChar->GetName())) != nullptr;
        if (bParty)
            uiColour = 0x36C0FA;
        const int32_t iGuild = pkChar->GetGuildId();
        const int32_t iOwnGuild = pkMain != nullptr ? pkMain->GetGuildId() : 0;
        if (TournamentStatus(iGuild) == 2)
            uiColour = kRed;
        const uint8_t A = pkChar->IsAcademyMember() ? 1 : 0;
        // The map's hostility bits of the main character (bit 0 those outside the party, bit 1
        // every other player), as its relation test reads them.
        const uint8_t B = pkMain != nullptr ? pkMain->GetRelationFlags() : 0;
        const int32_t iMapType = OverheadText::GetHooks().kMapType ? OverheadText::GetHooks().kMapType() : 0;
        // The academy's relation table (while the academy controller lives): switched on by its
        // relation messages, it names the hostile guilds.
        const academy::GuildAcademyData* pkAcademy = GetGuildAcademyData();
        const bool bAcademyActive = pkAcademy != nullptr && pkAcademy->IsRelationCheckOn();
        auto AcademyRelation2 = [pkAcademy](int32_t iId) { return pkAcademy != nullptr && pkAcademy->IsHostileGuild(iId); };
        // Bit 1 applies to party members too, bit 0 just to those outside the party. With flags 1
        // a party member keeps the party colour here; with flags 2 or 3 it enters this block.
        if ((B & 2) != 0 || ((B & 1) != 0 && !bParty))
        {
            if (iMapType != 4)
                uiColour = kRed;
            else
            {
                // On map type 4 the outcome of this chain is white for a shared non-zero guild and
                // red otherwise. Two members of guild 7 get white and no later test in the chain
                // fires. For guild 7 against 9 the result is red, either from the chain or, at
                // tournament status 2, from the test further up. Two characters without a guild
                // end red because the zero tests follow this one.
                if (iGuild == iOwnGuild && (A == 1 || iGuild != 0))
                    uiColour = kWhite;
                if (iGuild == 0)
                    uiColour = kRed;
                if (iOwnGuild == 0)
                    uiColour = kRed;
                if (TournamentStatus(iGuild) != 2 && iGuild != iOwnGuild)
                    uiColour = kRed;
                if (!AcademyRelation2(iGuild) && iGuild != iOwnGuild)
                    uiColour = kRed;
            }
        }
        // Bit 0 spares party members in the block above, so on map type 4 they are judged
        // separately here.
        if (iMapType == 4 && (B & 1) != 0 && bParty)
        {
            // While the academy's relation check is on, its table alone decides and the tournament
            // status is not consulted in this block.
            if (bAcademyActive)
            {
                if (AcademyRelation2(iGuild))
                    uiColour = kRed;
            }
            else
            {
                const int32_t iStatus = TournamentStatus(iGuild);
                // With status 1 an ordinary member turns red and an academy member keeps the
                // colour so far; with status 2 both turn red. A status of -1 changes nothing.
                if (iStatus >= 0 && (A != 1 || iStatus == 2))
                    uiColour = kRed;
            }
        }
        if (TournamentState() == 2 && iGuild != iOwnGuild)
            uiColour = kRed;
        // State 335 on either side is enough, and as the last test it overrides party and guild
        // colours alike.
        if ((pkMain != nullptr && pkMain->GetStateCount(335) > 0) || pkChar->GetStateCount(335) > 0)
            uiColour = kRed;
        rkPlate.m_uiColor = uiColour;
        kText = pkChar->GetName();
    }
    if (!kText.empty())
        rkPlate.m_kHoverText = kText;
    if (pkChar->HasTitle() && !pkChar->IsHouseMode())
    {
        // The length covers the title without the space after it. Title "Brave" and name "Ann"
        // give the text "Brave Ann" with a title length of 5.
        rkPlate.m_iTitleLen = static_cast<int32_t>(pkChar->GetTitle().size());
        kText = pkChar->GetTitle() + " " + pkChar->GetName();
        rkPlate.m_kHoverText = kText;
    }
    else
        rkPlate.m_iTitleLen = 0;
    // The hidden plate keeps its place in the list. Returning here also skips drawing, placement
    // and the hover test, so it cannot become the hovered plate through this call.
    if (pkChar->IsActMode5())
    {
        rkPlate.m_spQuad->SetAppCulled(true);
        return;
    }
    if (pkChar->GetActMode() == 4)
    {
        // This replaces the plain or titled name built above, on the plate as well as in the hover
        // text.
        kText = FormatTableText(GetTextByHash(kTextKeyHouseName), {pkChar->GetName()});
        rkPlate.m_kHoverText = kText;
    }
    // Passing empty text on would clear the stored text and the line count of a plate that should
    // stay as drawn.
    if (!kText.empty())
        SetPlateText(rkPlate, kText);
    const float fOffsetY = bMain ? 30.0f : 22.0f;
    if (!PlaceElement(rkPlate, rkPlate.m_spQuad.get(), NamePlatePosOf(*pkChar), 3.0f, 139.0f, fOffsetY, pkCamera,
                      fTime))
    {
        // Out of range: the pass removes it. Hidden by a failed projection: stays.
        if (DistanceFromCamera(pkChar->GetPosition(), pkCamera) > kMaxDistance)
            rkPlate.m_bKeep = false;
        return;
    }
    // The test follows placement so that it uses this frame's position; a plate that could not be
    // placed has already returned.
    HoverTestPlate(rkPlate, m_pkHoveredPlate);
    rkPlate.m_spQuad->Update(fTime, true);
}

// ---- Guild lines ---------------------------------------------------------------------------

GuildLine* OverheadText::FindGuildLine(uint16_t usHandle) const
{
    return FindElement(m_kGuildLines, usHandle);
}

void OverheadText::RemoveGuildLine(GuildLine* pkLine)
{
    RemoveElement(m_kGuildLines, pkLine);
}

// Empty text hides the parent node but keeps the line and its cell. Colour mode 1 gives yellow, 2
// red and other values green.
void OverheadText::SetGuildText(GuildLine& rkLine, const std::string& kText, int32_t iColorMode)
{
    if (kText.empty())
    {
        rkLine.m_kText.clear();
        rkLine.m_kLayout.iLineCount = 0;
        rkLine.m_spParent->SetAppCulled(true);
        return;
    }
    // This stands before the early return, so a line hidden earlier is shown again even when
    // nothing needs redrawing.
    rkLine.m_spParent->SetAppCulled(false);
    // A zero draw count forces the first drawing, even if text and mode happen to equal the stored
    // values.
    if (kText == rkLine.m_kText && iColorMode == rkLine.m_iColorMode && rkLine.m_uiDrawCount != 0)
        return;
    rkLine.m_kText = kText;
    rkLine.m_iColorMode = iColorMode;
    rkLine.m_uiColor = iColorMode == 1 ? 0xFFFF00 : (iColorMode == 2 ? kRed : 0x00FF00);
    DrawElementText(m_kGuildLines, rkLine, 0);
}

// Unlike AddCharPlate this returns null when the line already exists, and also for a character
// without a guild. A new line has no text yet; GuildLineUpdate fills it later in the same pass.
GuildLine* OverheadText::AddGuildLine(uint16_t usHandle)
{
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || pkChar->GetGuildId() == 0 || FindGuildLine(usHandle) != nullptr)
        return nullptr;
    int32_t iCell = FirstFreeCell(m_kGuildLines);
    if (iCell < 0)
    {
        // No line is exempt here, so the farthest owner's line gives way whoever it belongs to.
        GuildLine* pkFarthest = FarthestOwnedElement(m_kGuildLines.kElements, pkChar->GetPosition(),
                                                     [](const GuildLine&) { return false; });
        if (pkFarthest == nullptr)
            return nullptr;
        iCell = pkFarthest->m_iCell;
        RemoveGuildLine(pkFarthest);
    }
    return CreateElement(m_kGuildLines, iCell, usHandle);
}

void OverheadText::UpdateGuildLines(float fTime, const NiCamera* pkCamera)
{
    const SystemOptions& kOptions = GetSystemOptions();
    for (Char* pkChar : CharMgr::Get().GetChars())
    {
        GuildLine* pkLine = FindGuildLine(pkChar->GetHandle());
        if (!pkChar->IsShown() || pkChar->IsFarHidden())
        {
            if (pkLine != nullptr)
                pkLine->m_bKeep = false;
            continue;
        }
        // An existing line out of range is not marked here; GuildLineUpdate does that, and the
        // following pass removes it.
        if (pkChar->IsDoor() || DistanceFromCamera(pkChar->GetPosition(), pkCamera) > kMaxDistance)
            continue;
        const bool bMain = pkChar == static_cast<const Char*>(g_PKMAINCHAR);
        if (pkLine == nullptr)
        {
            // Mobs get no line from this test. NPCs fall under the option for other characters
            // here, although their name plates follow the NPC option, and being pinned makes no
            // difference.
            if ((bMain && kOptions.ucMyChrName != 0) || (!bMain && !pkChar->IsMob() && kOptions.ucOtChrName != 0))
                AddGuildLine(pkChar->GetHandle());
        }
        else if ((bMain && kOptions.ucMyChrName == 0) || (!bMain && !pkChar->IsMob() && kOptions.ucOtChrName == 0))
            pkLine->m_bKeep = false;
    }
    RemoveUnkept(m_kGuildLines);
    for (const auto& spLine : m_kGuildLines.kElements)
        GuildLineUpdate(*spLine, fTime, pkCamera);
}

void OverheadText::GuildLineUpdate(GuildLine& rkLine, float fTime, const NiCamera* pkCamera)
{
    Char* pkChar = CharMgr::Get().FindByHandle(rkLine.m_usKey);
    if (pkChar == nullptr)
    {
        rkLine.m_bKeep = false;
        return;
    }
    if (pkChar->IsActMode5())
    {
        rkLine.m_spQuad->SetAppCulled(true);
        return;
    }
    // A character who leaves the guild loses the line by the same route as one who moves out of
    // range.
    if (DistanceFromCamera(pkChar->GetPosition(), pkCamera) > kMaxDistance || pkChar->GetGuildId() == 0)
    {
        rkLine.m_bKeep = false;
        return;
    }
    const int32_t iGuild = pkChar->GetGuildId();
    const int32_t iStatus = TournamentStatus(iGuild);
    // Status -1 gives mode 0 and green, 0 or 1 gives mode 1 and yellow, and 2 gives mode 2 and
    // red.
    const int32_t iMode = iStatus == 2 ? 2 : (iStatus >= 0 ? 1 : 0);
    const auto& kNameHook = OverheadText::GetHooks().kGuildName;
    const char* pcGuild = kNameHook ? kNameHook(iGuild) : nullptr;
    // A guild whose name is not available hides the line without removing it, so the line appears
    // in the first pass that finds a name.
    if (pcGuild == nullptr)
        SetGuildText(rkLine, std::string(), 0);
    else if (pkChar->IsAcademyMember())
    {
        const char* pcTag = GetTextByHash(kTextKeyAcademyTag);
        // Academy members get mode 0 whatever the tournament status. A missing tag text leaves
        // empty brackets, as in "[][Name]", since building a string from null is not allowed.
        SetGuildText(rkLine, std::string("[") + (pcTag != nullptr ? pcTag : "") + "][" + pcGuild + "]", 0);
    }
    else
        SetGuildText(rkLine, std::string("[") + pcGuild + "]", iMode);
    if (pcGuild == nullptr)
        return;
    const bool bMain = pkChar == static_cast<const Char*>(g_PKMAINCHAR);
    // Both offsets are 17 more than those in PlateUpdateCharacter (47 against 30, 39 against 22),
    // which keeps the spacing between name and guild line equal. Change the two places together.
    const float fOffsetY = bMain ? 47.0f : 39.0f;
    if (!PlaceElement(rkLine, rkLine.m_spQuad.get(), NamePlatePosOf(*pkChar), 3.0f, 104.0f, fOffsetY, pkCamera, fTime))
        return;
    rkLine.m_spParent->Update(fTime, true);
}

// ---- Speech balloons -----------------------------------------------------------------------

SpeechBalloon* OverheadText::FindSpeechBalloon(uint16_t usHandle) const
{
    return FindElement(m_kBalloons, usHandle);
}

void OverheadText::RemoveSpeechBalloon(SpeechBalloon* pkBalloon)
{
    RemoveElement(m_kBalloons, pkBalloon);
}

bool OverheadText::IsBalloonLayerShown() const
{
    return m_kBalloons.spLayer && !m_kBalloons.spLayer->GetAppCulled();
}

// A speaker who already has a balloon gets it rewritten in place, so there is at most one per
// handle and no second cell is used.
SpeechBalloon* OverheadText::ShowSpeechBalloon(uint16_t usHandle, const char* pcText)
{
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (!IsInitialised() || pkChar == nullptr || pcText == nullptr)
        return nullptr;
    // A speaker out of range gets none (it would take a cell, or the oldest balloon's, only to
    // go at the next pass). Before the first pass no camera is known; that pass decides.
    if (m_pkLastCamera != nullptr && DistanceFromCamera(pkChar->GetPosition(), m_pkLastCamera) > kMaxDistance)
        return nullptr;
    SpeechBalloon* pkBalloon = FindSpeechBalloon(usHandle);
    if (pkBalloon == nullptr)
    {
        // When every cell is taken the oldest balloon gives way.
        pkBalloon = CreateElementInOldestCell(m_kBalloons, usHandle);
        if (pkBalloon == nullptr)
            return nullptr;
        if (pkChar->IsMob())
            m_fBalloonTimeout = kMobBalloonTimeout;
    }
    pkBalloon->m_uiColor = kBalloonColour;
    // A reused balloon may have been marked for removal in the last pass, for instance when its
    // speaker was out of range. Without this the new words would vanish at the next one.
    pkBalloon->m_bKeep = true;
    // While the main character is under state 337 the balloon shows blanks of the same length;
    // the caller's text is never written.
    std::string kText(pcText);
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetStateCount(337) > 0)
        std::fill(kText.begin(), kText.end(), ' ');
    pkBalloon->m_kText = kText;
    if (kText.empty())
        pkBalloon->m_kLayout.iLineCount = 0;
    else
        DrawElementText(m_kBalloons, *pkBalloon, 0);
    // Speaking again restarts the time. With a timeout of 5, a balloon shown at 12 goes in the
    // first pass after 17; a new line at 15 moves that to after 20.
    pkBalloon->m_fShownTime = m_fFrameTime;
    return pkBalloon;
}

void OverheadText::UpdateSpeechBalloons(float fTime, const NiCamera* pkCamera)
{
    // Expired balloons are marked ahead of the removal and go in this same pass, while those
    // marked in the loop below wait for the next. The timeout is one value applied to all
    // balloons.
    for (const auto& spBalloon : m_kBalloons.kElements)
        if (fTime - spBalloon->m_fShownTime > m_fBalloonTimeout)
            spBalloon->m_bKeep = false;
    RemoveUnkept(m_kBalloons);
    for (const auto& spBalloon : m_kBalloons.kElements)
    {
        Char* pkChar = CharMgr::Get().FindByHandle(spBalloon->m_usKey);
        if (pkChar == nullptr || DistanceFromCamera(pkChar->GetPosition(), pkCamera) > kMaxDistance)
        {
            spBalloon->m_bKeep = false;
            continue;
        }
        // A speaker in a guild has the balloon offset by 21 more than one without, as a guild line
        // may sit at the same character.
        const float fOffsetY = pkChar->GetGuildId() != 0 ? 125.0f : 104.0f;
        if (PlaceElement(*spBalloon, spBalloon->m_spQuad.get(), NamePlatePosOf(*pkChar), 3.0f, 74.0f, fOffsetY,
                         pkCamera, fTime))
            spBalloon->m_spQuad->Update(fTime, true);
    }
    m_kBalloons.spLayer->Update(fTime, true);
    // The option hides the layer as a whole. Balloons go on ageing and being placed underneath, so
    // switching it back on shows those still within their time, and IsBalloonLayerShown reports
    // this same flag.
    m_kBalloons.spLayer->SetAppCulled(GetSystemOptions().ucSpeechName == 0);
}
