/*
 * Builds a party member window from its scene, fills it from a member entry and refreshes it each
 * frame. LoadFromScene creates the controls and must succeed before SetMember, which uses the HP
 * and SP bars without a null test. SetMember keeps a pointer to the entry; Update reads it again
 * to look up the character's view by name, then refills the state slots and picks the face. The
 * filter bits tie the popup menu, the expand buttons and the slot placing together: a change
 * through either control shows in the slots at the next Update of a visible window.
 */
#include "client/windows/party/PartyMemberWin.h"

#include "client/characters/PartyInfo.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kPartyClassIconTexture = 19;  // "Game\Maininterface_3"
constexpr uint32_t kPartyMenuTexture = 1;        // "Common\FrameBox"
// The array index is the filter bit, so kind 0 sits last: filter 0x09 (bits 0 and 3) chooses kinds
// 1 and 0.
constexpr uint32_t kPartyBuffKinds[] = {1, 2, 3, 0};  // the buff kinds in filter-bit order

// Shown and taking input together (with the children), or hidden and disabled.
void PartyShowControl(PgWin* pkWin, bool bShown)
{
    // Controls made from optional scene nodes may be null, so callers pass their pointers here
    // unchecked.
    if (pkWin == nullptr)
        return;
    pkWin->SetVisible(bShown);
    pkWin->SetEnabled(bShown);
    pkWin->SetChildrenEnabled(bShown);
}

void PartySetShown(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}

// A control that takes no mouse input, shown or hidden.
template <class T>
T* PartyPassive(T* pkWin, bool bShown)
{
    // Null passes straight through and the pointer is handed back, so a creation call can be
    // wrapped directly in an assignment.
    if (pkWin != nullptr)
    {
        pkWin->SetEnabled(false);
        pkWin->SetVisible(bShown);
    }
    return pkWin;
}

// The four corners of a quad's first texture set, vertex by vertex (each marks the change).
void SetQuadCoords(NiScreenElementsData* pkQuad, float fL, float fT, float fR, float fB)
{
    // The vertices run left-top, left-bottom, right-bottom, right-top; another order would turn or
    // mirror the picture.
    pkQuad->SetTexCoord(0, 0, 0, NiFloatPair(fL, fT));
    pkQuad->SetTexCoord(0, 1, 0, NiFloatPair(fL, fB));
    pkQuad->SetTexCoord(0, 2, 0, NiFloatPair(fR, fB));
    pkQuad->SetTexCoord(0, 3, 0, NiFloatPair(fR, fT));
}

// The member's 16-byte name as a terminated text.
std::string PartyNameOf(const PartyMember& kMember)
{
    // A name that fills the whole field has no terminator, so the length is bounded by the field's
    // size.
    const auto* pcName = reinterpret_cast<const char*>(kMember.aucName.data());
    return std::string(pcName, strnlen(pcName, kMember.aucName.size()));
}

// The class table's name of the class id, "" without a row.
std::string PartyClassNameOf(uint8_t ucClass)
{
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (pkTable == nullptr)
        return {};
    // A linear search in which rows that can't be read are passed over and the first row with the
    // id wins.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ClassNameRow kRow;
        if (pkTable->ReadRow(i, kRow) && kRow.m_ucClassId == ucClass)
            return std::string(kRow.m_kName);
    }
    return {};
}
}  // namespace

PartyAbStatePlacing PlacePartyAbStates(const std::vector<PartyAbState>& kStates, uint32_t uiFilter)
{
    PartyAbStatePlacing kOut;
    // Appends the list positions of one kind's states. The count carries over between calls, so
    // the limit of 15 holds for the four buff kinds together, and kinds placed earlier take the
    // slots first.
    auto Place = [&](uint32_t uiKind, std::array<uint32_t, kPartyAbStateSlots>& rkSlots, uint32_t& ruiCount) {
        for (uint32_t i = 0; i < kStates.size() && ruiCount < kPartyAbStateSlots; ++i)
        {
            const PartyAbState& kState = kStates[i];
            if (!kState.bHasView || !kState.bShown || kState.uiKind != uiKind)
                continue;
            rkSlots[ruiCount++] = i;
        }
    };
    // With filter 0x1F and states of kinds 0, 1, 4, 1 (all with a view and shown), the buff slots
    // get positions 1, 3, 0 and the debuff slots position 2.
    for (uint32_t uiBit = 0; uiBit < 4; ++uiBit)
        if ((uiFilter & (1u << uiBit)) != 0)
            Place(kPartyBuffKinds[uiBit], kOut.auiBuffs, kOut.uiBuffs);
    if ((uiFilter & PartyMemberWinBase::kDebuffBit) != 0)
        Place(4, kOut.auiDebuffs, kOut.uiDebuffs);
    return kOut;
}

PartyMemberWin* CreatePartyMemberWin(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot)
{
    return CreateGameWindow<PartyMemberWin>(pkOwner, pkGame, uiSlot);
}

MiniPartyMemberWin* CreateMiniPartyMemberWin(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot)
{
    return CreateGameWindow<MiniPartyMemberWin>(pkOwner, pkGame, uiSlot);
}

PartyMemberWinBase::PartyMemberWinBase(bool bFull) : m_bFull(bFull) {}

PartyMemberWinBase::~PartyMemberWinBase() = default;

PartyMemberWin::PartyMemberWin() : PartyMemberWinBase(true) {}

MiniPartyMemberWin::MiniPartyMemberWin() : PartyMemberWinBase(false) {}

bool PartyMemberWinBase::LoadFromScene(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot)
{
    m_pkGame = pkGame;
    // A slot above 3 is treated as 3, for the window's place as well as for its name.
    uiSlot = std::min<uint32_t>(uiSlot, 3);
    // The class initialises these arrays to 0, which would read as a state index; -1 is the value
    // for an empty slot.
    m_aiShownBuffs.fill(-1);
    m_aiShownDebuffs.fill(-1);
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, m_bFull ? "Game\\PtyWin.nif" : "Game\\PtyWin_Mini.nif", "PartyMemberWin", pkOwner,
                      m_bFull ? "Panel03" : "Panel01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    const int32_t iOX = kBuild.GetOriginX();
    const int32_t iOY = kBuild.GetOriginY();
    // Makes a bar from a scene node. Node positions are in scene coordinates, so the window's
    // origin is subtracted to place the bar inside the window. The answer is null when the node's
    // image can't be built.
    auto Gauge = [&](const char* pcNode, bool bShown) -> GaugeBar* {
        UiNodeImage kImage;
        if (!BuildUiNodeImage(pkScene, pcNode, FindUiTexture(kGameWinTexture), kImage))
            return nullptr;
        return PartyPassive(CreateGaugeBar(kImage.m_iX - iOX, kImage.m_iY - iOY, kImage.m_spImage.get(), this,
                                      GaugeBar::FILL_KEEP_LEFT),
                       bShown);
    };

    PartyPassive(kBuild.Image("Panel02", kGameWinTexture), true);
    if (m_bFull)
    {
        UiNodeImage kMask;
        if (BuildUiNodeImage(pkScene, "FaceCut_Mask", FindUiTexture(kGameWinTexture), kMask))
        {
            // The image is kept beside the control because UpdateFace rewrites its quad's texture
            // coordinates when a portrait arrives.
            m_spPortraitImage = kMask.m_spImage;
            m_pkPortrait = PartyPassive(
                CreateImageControl(kMask.m_iX - iOX, kMask.m_iY - iOY, kMask.m_spImage.get(), this, nullptr, 0), true);
        }
        // The three substitute faces start hidden; UpdateFace later shows one face and hides the
        // others.
        m_pkFaceOtherMap = PartyPassive(kBuild.Image("FaceCut_OtherMap", kGameWinTexture), false);
        m_pkFaceLogOff = PartyPassive(kBuild.Image("FaceCut_LogOff", kGameWinTexture), false);
        m_pkFaceMiniHouse = PartyPassive(kBuild.Image("FaceCut_MiniHouse", kGameWinTexture), false);
        PartyPassive(kBuild.Image("Panel04", kGameWinTexture), true);
    }
    // The caps may be missing, as they are reached through a null-tolerant helper. They stay
    // hidden until SetMember compares the values.
    m_pkHpStart = Gauge("Fill_HP_Start", false);
    m_pkSpStart = Gauge("Fill_SP_Start", false);
    m_pkHpEnd = Gauge("Fill_HP_End", false);
    m_pkSpEnd = Gauge("Fill_SP_End", false);
    m_pkHp = Gauge("Fill_HP", true);
    m_pkSp = Gauge("Fill_SP", true);
    // SetMember dereferences both bars unchecked, so a window without them must not be built.
    if (m_pkHp == nullptr || m_pkSp == nullptr)
        return false;
    m_pkName = kBuild.TextAtNode("CharName", "", 4);
    m_pkChief = PartyPassive(kBuild.Image("Chief_Party", kGameWinTexture), !m_bFull);
    if (m_bFull)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iW = 0;
        int32_t iH = 0;
        if (GetNodeScreenRect(pkScene, "Num_Level", iX, iY, iW, iH))
        {
            // The level text takes the leader mark's size when there is one, otherwise its own
            // node's size. The clamp to 0 keeps a negative size from becoming a huge unsigned one.
            const uint32_t uiW = m_pkChief != nullptr ? static_cast<uint32_t>(m_pkChief->GetWidth()) : static_cast<uint32_t>(std::max(iW, 0));
            const uint32_t uiH = m_pkChief != nullptr ? static_cast<uint32_t>(m_pkChief->GetHeight()) : static_cast<uint32_t>(std::max(iH, 0));
            m_pkLevel = CreateTextControl(iX - iOX, iY - iOY, uiW, uiH, FindUiFont(0), this, nullptr, 0);
            if (m_pkLevel != nullptr)
            {
                m_pkLevel->SetAlign(5);
                // The same placeholder SetMember uses for a member whose ucValid is 0.
                m_pkLevel->SetText("?");
                m_pkLevel->SetEnabled(false);
            }
        }
    }

    for (uint32_t i = 0; i < kPartyAbStateSlots; ++i)
    {
        for (bool bDebuff : {false, true})
        {
            char acNode[24];
            // Two digits are printed, so the nodes run from 00 to 14; the longest name,
            // "CharDBuffBox14", is 14 characters and fits the buffer with its terminator.
            std::snprintf(acNode, sizeof(acNode), bDebuff ? "CharDBuffBox%02u" : "CharBuffBox%02u", i);
            int32_t iX = 0;
            int32_t iY = 0;
            int32_t iW = 0;
            int32_t iH = 0;
            if (!GetNodeScreenRect(pkScene, acNode, iX, iY, iW, iH))
            {
                // Every buff slot is required; a look without debuff slots shows none.
                if (!bDebuff)
                    return false;
                continue;
            }
            PgWinImage* pkBox = PartyPassive(kBuild.Image(acNode, kGameWinTexture), false);
            // The icon sits 2 pixels inside its box on each side, hence 4 less in width and
            // height: a 20-pixel box holds a 16-pixel icon. Boxes smaller than 4 pixels give size
            // 0.
            AbStateIconBut* pkIcon = CreateAbStateIconBut(iX - iOX + 2, iY - iOY + 2, static_cast<uint32_t>(std::max(iW - 4, 0)),
                                                          static_cast<uint32_t>(std::max(iH - 4, 0)), this, false);
            PartyShowControl(pkIcon, false);
            (bDebuff ? m_apkDebuffBoxes : m_apkBuffBoxes)[i] = pkBox;
            (bDebuff ? m_apkDebuffIcons : m_apkBuffIcons)[i] = pkIcon;
        }
    }
    m_pkBuffExpand = kBuild.ButtonFromNodes(kBuffExpandCommand, {"BuffExtendNor", "BuffExtendClick", "BuffExtendOver"});
    m_pkDebuffExpand =
        kBuild.ButtonFromNodes(kDebuffExpandCommand, {"DeBuffExtendNor", "DeBuffExtendClick", "DeBuffExtendOver"});
    // Either button may be null. They start hidden because the filter set further down has all
    // kinds on.
    for (PgWinBut* pkButton : {m_pkBuffExpand, m_pkDebuffExpand})
        if (pkButton != nullptr)
        {
            pkButton->SetTooltipText("Open");
            pkButton->SetTooltipWindow(GetSharedUiTooltip());
            pkButton->SetVisible(false);
        }
    kBuild.Image("Panel_job", kGameWinTexture);
    UiNodeImage kJob;
    if (BuildUiNodeImage(pkScene, "Char_Job", FindUiTexture(kPartyClassIconTexture), kJob))
    {
        // Kept so that SetClassIcon can move the quad to another cell of the sheet.
        m_spClassImage = kJob.m_spImage;
        m_pkClassIcon = CreateImageControl(kJob.m_iX - iOX, kJob.m_iY - iOY, kJob.m_spImage.get(), this, nullptr, 0);
        if (m_pkClassIcon != nullptr)
            m_pkClassIcon->SetTooltipWindow(GetSharedUiTooltip());
    }

    m_spMenu = CreateStackPanelWin(FindUiTexture(kPartyMenuTexture), 4, 4, this);
    if (m_spMenu)
    {
        m_spMenu->Clear();
        // The index i is at once the filter bit, the offset of the entry's id and the index of its
        // text key; OnEvent relies on this to turn an id back into a bit.
        for (uint32_t i = 0; i < 5; ++i)
        {
            const char* pcText = GetText2ByHash(kMenuTextKeys[i]);
            const uint32_t uiEntry = kFirstMenuEntry + i;
            PopupMenuEntry* pkEntry = CreatePopupMenuLabel(pcText, uiEntry, 0, nullptr, nullptr, 0);
            // Without the tick box's scene the entry is a plain one.
            if (pkEntry == nullptr)
                pkEntry = CreatePopupMenuItem(pcText, uiEntry, 0, nullptr, nullptr, 0, false);
            if (pkEntry == nullptr)
                continue;
            pkEntry->SetTag(uiEntry);
            // An entry the panel doesn't take would be left without a place in the menu, so it is
            // destroyed here.
            if (!m_spMenu->AddItem(pkEntry))
                UiWindowManager::Get().DestroyWindow(pkEntry);
        }
        m_spMenu->Layout(0);
        m_spMenu->SetVisible(false);
    }
    // Must come after the menu's entries and the expand buttons exist, since it sends the ticks to
    // the former and sets the visibility of the latter.
    SetBuffFilter(kAllKinds);
    SetEnabled(true);
    SetMovable(false);
    // Window 0 at a third of the screen's height on the left edge, the others stacked below it.
    kBuild.Place(0.0f, 0.33f);
    // The offset is added to the place just set: with a top of 200 and a height of 60, slot 2
    // lands at 320.
    SetPosition(GetX(), GetY() + static_cast<int32_t>(uiSlot) * GetHeight());
    char acName[32];
    std::snprintf(acName, sizeof(acName), m_bFull ? "PartyWinName%u" : "MiniPartyWinName%u", uiSlot);
    SetName(acName);
    return true;
}

void PartyMemberWinBase::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The menu may already have been destroyed by the window manager, so it is destroyed here only
    // while still alive. The reference is dropped either way, before the base class tears down the
    // frame.
    if (m_spMenu && kUi.IsAlive(m_spMenu.get()))
        kUi.DestroyWindow(m_spMenu.get());
    m_spMenu = nullptr;
    m_pkShown = nullptr;
    PgWinFrame::OnDestroy();
}

const char* PartyMemberWinBase::GetMemberName() const
{
    return m_pkName != nullptr ? m_pkName->GetText() : nullptr;
}

void PartyMemberWinBase::SetClassIcon(uint8_t ucClass)
{
    // The columns don't follow the order of the class lines: 8, 15 and 22 give columns 1, 3 and 2,
    // and any other line gives 0. The column is stored before the icon is tested, so
    // GetClassColumn answers even without an icon.
    switch (GetCharClassLine(ucClass))
    {
    case 8: m_uiClassColumn = 1; break;
    case 15: m_uiClassColumn = 3; break;
    case 22: m_uiClassColumn = 2; break;
    default: m_uiClassColumn = 0; break;
    }
    if (m_pkClassIcon == nullptr)
        return;
    // A 16 x 16 cell in the third 16-pixel row of the class icon sheet.
    if (m_spClassImage && m_spClassImage->GetTexture() != nullptr)
        if (NiScreenElementsData* pkQuad = m_spClassImage->GetQuad(0))
        {
            uint32_t uiW = 0;
            uint32_t uiH = 0;
            UiTextureSize(m_spClassImage->GetTexture(), uiW, uiH);
            // A texture size of 0 would divide by zero below; the quad then keeps its old
            // coordinates.
            if (uiW != 0 && uiH != 0)
            {
                // Pixels are turned into fractions of the sheet: on a 256 x 256 texture, column 2
                // spans 32 to 48 pixels, so 0.125 to 0.1875 across, and the fixed row gives the
                // same range down.
                const float fL = static_cast<float>(m_uiClassColumn * 16) / static_cast<float>(uiW);
                const float fR = static_cast<float>((m_uiClassColumn + 1) * 16) / static_cast<float>(uiW);
                const float fT = 32.0f / static_cast<float>(uiH);
                const float fB = 48.0f / static_cast<float>(uiH);
                SetQuadCoords(pkQuad, fL, fT, fR, fB);
            }
        }
    m_pkClassIcon->SetTooltipText(PartyClassNameOf(ucClass).c_str());
}

void PartyMemberWinBase::SetMember(const PartyMember* pkMember)
{
    if (pkMember == nullptr)
    {
        // The emptied name also makes ProcessMouse ignore clicks, as it acts only on a non-empty
        // name.
        if (m_pkName != nullptr)
            m_pkName->SetText("");
        if (m_pkLevel != nullptr)
            m_pkLevel->SetText("");
        m_pkShown = nullptr;
        SetVisible(false);
        return;
    }
    // The entry is held by pointer, not copied, and Update reads it in later frames. It must stay
    // alive until the next SetMember or until OnDestroy.
    m_pkShown = pkMember;
    const std::string kName = PartyNameOf(*pkMember);
    if (m_pkName != nullptr)
    {
        m_pkName->SetText(kName.c_str());
        // White while ucDovera is set, grey otherwise; UpdateFace uses the same field to choose
        // the logged-off face.
        if (pkMember->ucDovera != 0)
            m_pkName->SetColorBytes(255, 255, 255, 255);
        else
            m_pkName->SetColorBytes(128, 128, 128, 255);
    }
    // The maximum goes first, the current value second.
    m_pkHp->SetValues(static_cast<float>(pkMember->uiMaxHp), static_cast<float>(pkMember->uiHp));
    m_pkHp->UpdateFill();
    m_pkSp->SetValues(static_cast<float>(pkMember->uiMaxSp), static_cast<float>(pkMember->uiSp));
    m_pkSp->UpdateFill();
    // The start caps show for any value above 0, the end caps only at the exact maximum: 50 of 100
    // shows the start cap alone, 100 of 100 both.
    PartySetShown(m_pkHpStart, pkMember->uiHp > 0);
    PartySetShown(m_pkSpStart, pkMember->uiSp > 0);
    PartySetShown(m_pkHpEnd, pkMember->uiHp == pkMember->uiMaxHp);
    PartySetShown(m_pkSpEnd, pkMember->uiSp == pkMember->uiMaxSp);
    if (m_pkLevel != nullptr)
        m_pkLevel->SetText(pkMember->ucValid != 0 ? std::to_string(pkMember->uiLevel).c_str() : "?");
    // The name fields are compared as they stand, not as terminated texts.
    PartySetShown(m_pkChief, pkMember->aucName == PartyInfo::Get().GetLeaderName());
    SetClassIcon(pkMember->ucClass);
    SetVisible(true);
}

void PartyMemberWinBase::UpdateExpandButtons()
{
    // The debuffs are a single bit, while the buff button needs all four of its bits clear: filter
    // 0x10 shows the buff button, 0x11 shows neither.
    PartyShowControl(m_pkDebuffExpand, (m_uiBuffFilter & kDebuffBit) == 0);
    PartyShowControl(m_pkBuffExpand, (m_uiBuffFilter & kBuffBits) == 0);
}

void PartyMemberWinBase::SetBuffFilter(uint32_t uiBits)
{
    // Bits beyond the five known kinds are dropped, so the stored filter stays within 0 to 0x1F.
    m_uiBuffFilter = uiBits & kAllKinds;
    if (m_spMenu)
        for (uint32_t i = 0; i < 5; ++i)
        {
            PopupCheckState kState{kFirstMenuEntry + i, (m_uiBuffFilter >> i) & 1u};
            // The message carries the address of a local that lives for one pass of the loop, so a
            // receiver has to read it during the call and not keep the pointer.
            m_spMenu->BroadcastDown(PopupMenuEntry::kCheckKind, reinterpret_cast<uintptr_t>(&kState), m_spMenu.get());
        }
    UpdateExpandButtons();
}

void PartyMemberWinBase::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // Going through SetBuffFilter also ticks the menu's entries and hides the button again, as its
    // kinds are now on.
    if (uiA == kBuffExpandCommand)
        SetBuffFilter(m_uiBuffFilter | kBuffBits);
    else if (uiA == kDebuffExpandCommand)
        SetBuffFilter(m_uiBuffFilter | kDebuffBit);
}

void PartyMemberWinBase::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    if (iKind != PopupMenuEntry::kChoiceKind || uiData == 0)
        return;
    // For this event kind the integer payload is the address of a PopupChoice, which is why 0 was
    // turned away above.
    const auto* pkChoice = reinterpret_cast<const PopupChoice*>(uiData);
    if (pkChoice->m_uiTag < kFirstMenuEntry || pkChoice->m_uiTag >= kFirstMenuEntry + 5)
        return;
    // Entry 1016 gives bit 2 (value 4), which stands for buff kind 3; entry 1018 gives bit 4, the
    // debuffs.
    const uint32_t uiBit = 1u << (pkChoice->m_uiTag - kFirstMenuEntry);
    // An entry with a tick box tells its new tick; a plain one (made when the tick box's scene is
    // missing) has none to tell, so its click switches the kind.
    bool bTicked = (m_uiBuffFilter & uiBit) == 0;
    // The cast yields null for a plain entry, so the switched value set above stands unless a
    // tick-box entry with the chosen id is found.
    if (m_spMenu)
        for (uint32_t i = 0; i < m_spMenu->GetEntryCount(); ++i)
            if (auto* pkCheck = dynamic_cast<PopupMenuCheckItem*>(m_spMenu->GetEntry(i));
                pkCheck != nullptr && pkCheck->GetEntryTag() == pkChoice->m_uiTag)
                bTicked = pkChoice->m_uiTicked != 0;
    // The filter is changed directly, without SetBuffFilter's broadcast of the ticks to the menu,
    // so the expand buttons have to be updated separately below.
    if (bTicked)
        m_uiBuffFilter |= uiBit;
    else
        m_uiBuffFilter &= ~uiBit;
    UpdateExpandButtons();
}

void PartyMemberWinBase::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    const bool bInside = IsVisible() && IsPointInside(kUi.GetPointerX(), kUi.GetPointerY());
    // A click counts only when it was pressed and released over the window. A press outside clears
    // the mark, so dragging onto the window and letting go does nothing.
    if (kUi.Pressed(UI_BUTTON_LEFT).IsSet())
        m_bLeftArmed = bInside;
    if (kUi.Pressed(UI_BUTTON_RIGHT).IsSet())
        m_bRightArmed = bInside;
    const char* pcName = GetMemberName();
    // A window without a name or without its owner takes no clicks.
    const bool bNamed = pcName != nullptr && pcName[0] != '\0' && m_pkGame != nullptr;
    // Releases are tested after presses, so a press and release reported in the same frame still
    // make a click. The mark is cleared on release wherever the pointer is.
    if (kUi.Released(UI_BUTTON_LEFT).IsSet())
    {
        if (bInside && m_bLeftArmed && bNamed)
            m_pkGame->SelectPartyMemberTarget(pcName);
        m_bLeftArmed = false;
    }
    if (kUi.Released(UI_BUTTON_RIGHT).IsSet())
    {
        if (bInside && m_bRightArmed && bNamed)
            m_pkGame->ShowPartyMemberMenu(pcName);
        m_bRightArmed = false;
    }
    PgWinFrame::ProcessMouse(rbHovered);
}

void PartyMemberWinBase::ClearSlots()
{
    // ShowStates touches just the slots it fills, so the remains of the last frame have to be
    // hidden and reset to -1 first.
    for (uint32_t i = 0; i < kPartyAbStateSlots; ++i)
    {
        PartyShowControl(m_apkBuffIcons[i], false);
        PartyShowControl(m_apkDebuffIcons[i], false);
        PartySetShown(m_apkBuffBoxes[i], false);
        PartySetShown(m_apkDebuffBoxes[i], false);
        m_aiShownBuffs[i] = -1;
        m_aiShownDebuffs[i] = -1;
    }
}

void PartyMemberWinBase::ShowStates(const std::vector<PartyAbState>& kStates)
{
    // The placing holds positions in kStates, not the states themselves, so it is valid only for
    // this same list.
    const PartyAbStatePlacing kPlacing = PlacePartyAbStates(kStates, m_uiBuffFilter);
    auto Fill = [&](const std::array<uint32_t, kPartyAbStateSlots>& kSlots, uint32_t uiCount,
                    std::array<AbStateIconBut*, kPartyAbStateSlots>& kIcons,
                    std::array<PgWinImage*, kPartyAbStateSlots>& kBoxes, std::array<int32_t, kPartyAbStateSlots>& kShown) {
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            const PartyAbState& kState = kStates[kSlots[i]];
            // The index is recorded even when the slot has no icon control, as happens for debuffs
            // in a look without debuff nodes.
            kShown[i] = kState.iStateIndex;
            if (AbStateIconBut* pkIcon = kIcons[i])
            {
                pkIcon->SetAbState(kState.iStateIndex);
                pkIcon->SetTooltipText(kState.kName.c_str());
                pkIcon->SetTooltipWindow(GetSharedUiTooltip());
                PartyShowControl(pkIcon, true);
            }
            PartySetShown(kBoxes[i], true);
        }
    };
    Fill(kPlacing.auiBuffs, kPlacing.uiBuffs, m_apkBuffIcons, m_apkBuffBoxes, m_aiShownBuffs);
    Fill(kPlacing.auiDebuffs, kPlacing.uiDebuffs, m_apkDebuffIcons, m_apkDebuffBoxes, m_aiShownDebuffs);
}

void PartyMemberWinBase::UpdateFace(bool bInView, const PartyMemberView& kView)
{
    if (!m_bFull)
        return;
    enum class Face
    {
        kPortrait,
        kLogOff,
        kOtherMap,
        kMiniHouse
    } eFace = Face::kOtherMap;
    // Logged off comes first: no entry, or ucDovera 0. Otherwise a valid member in view shows the
    // portrait, or the mini-house face when bRemoved is set. What remains, such as a valid member
    // not in view, keeps the other-map face.
    if (m_pkShown == nullptr || m_pkShown->ucDovera == 0)
        eFace = Face::kLogOff;
    else if (m_pkShown->ucValid != 0 && bInView)
        eFace = kView.bRemoved ? Face::kMiniHouse : Face::kPortrait;
    // The character's portrait replaces the mask's picture whole.
    if (eFace == Face::kPortrait && m_pkPortrait != nullptr && kView.pkPortrait != nullptr &&
        m_pkPortrait->GetTexture() != kView.pkPortrait)
    {
        // Reached only when the texture differs from the current one, so the texture and the quad
        // aren't set again every frame.
        m_pkPortrait->SetTexture(kView.pkPortrait);
        if (NiScreenElementsData* pkQuad = m_spPortraitImage ? m_spPortraitImage->GetQuad(0) : nullptr)
            SetQuadCoords(pkQuad, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // One value drives the four faces, so at most one is visible at a time.
    PartySetShown(m_pkPortrait, eFace == Face::kPortrait);
    PartySetShown(m_pkFaceLogOff, eFace == Face::kLogOff);
    PartySetShown(m_pkFaceOtherMap, eFace == Face::kOtherMap);
    PartySetShown(m_pkFaceMiniHouse, eFace == Face::kMiniHouse);
}

void PartyMemberWinBase::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // A hidden window stops here, so a menu request made meanwhile stays pending until the window
    // is visible again.
    if (!IsVisible())
        return;
    if (m_bMenuRequest)
    {
        if (m_spMenu)
        {
            m_spMenu->SetPosition(GetX(), GetY());
            UiWindowManager::Get().OpenPopup(nullptr, m_spMenu.get());
        }
        // Cleared even when there is no menu, so the request isn't tried again each frame.
        m_bMenuRequest = false;
    }
    // Comes before the lookup, so a member who isn't in view ends up with empty slots rather than
    // those of the last frame.
    ClearSlots();
    PartyMemberView kView;
    bool bInView = false;
    if (m_pkShown != nullptr && m_pkGame != nullptr)
    {
        const std::string kName = PartyNameOf(*m_pkShown);
        // The view is filled for this frame only. When the lookup fails, UpdateFace still runs to
        // choose a face but reads nothing from the view.
        bInView = m_pkGame->GetPartyMemberView(kName.c_str(), kView);
        if (bInView)
            ShowStates(kView.kStates);
    }
    UpdateFace(bInView, kView);
}
