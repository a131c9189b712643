/*
 * SetMount finds the mount's table row and takes the name, the hunger maximum and three portraits
 * from it; SetHunger then draws the bar, its caps and the text against that maximum, so the mount
 * has to be set first. The face follows the stored hunger, except while the just-fed timer runs,
 * when SetHunger leaves it alone and Update puts it right afterwards. Folding hides the details
 * while values keep arriving, and unfolding applies the stored hunger again. A drop is checked
 * against the same table row and, if accepted, feeds the mount within the same call.
 */
#include "client/windows/mount/RidePetWin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/OsServices.h"

#include <string>

namespace
{
constexpr size_t kRpwNameAt = 34;
constexpr size_t kRpwNoFeedAt = 130;
constexpr size_t kRpwFeedAt = 132;
constexpr size_t kRpwHungerMaxAt = 198;
// Three fields of 16 bytes in a row: 234 + 16 = 250 and 250 + 16 = 266. Their order is that of the
// kFace indices, so the index of a field is also the index of its portrait.
constexpr size_t kRpwPortraitAt[3] = {234, 250, 266};
constexpr size_t kRpwLongField = 32;
constexpr size_t kRpwPortraitField = 16;
constexpr uint32_t kRpwVelocityKey = 0xE4F43647;  // second text table
constexpr uint32_t kRpwNoFeedKey = 0x71A9AB9A;
constexpr uint32_t kRpwWrongFeedKey = 0xBBEEADED;
constexpr const char* kRpwDefaultPortrait = "coll01";
constexpr int kRpwShowTextEvent = 24;
// Drags from the bag carry source 0 and content 0 (an item); value 3 is the item object.
constexpr int32_t kRpwFromBag = 0;
constexpr uintptr_t kRpwContentItem = 0;

// A text field of the row at the offset; empty past a short row.
std::string RpwField(ByteReader kRow, size_t uiAt, size_t uiWidth)
{
    if (!kRow.Seek(uiAt) || kRow.Remaining() < uiWidth)
        return std::string();
    return kRow.FieldText(uiWidth);
}

// A portrait name from the data table is a plain file name: one that names a folder or climbs out
// of the portrait folder is not loaded.
bool RpwPlainName(const std::string& kName)
{
    // "coll01" passes, while "a/b", "c:x" and "..x" do not. An empty name, as RpwField gives for a
    // short row, is refused too.
    return !kName.empty() && kName.find_first_of("/\\:") == std::string::npos && kName.find("..") == std::string::npos;
}

// "game\MobPortrait\<name>.png" under the menu resources, else the ".tga" variant; null when
// neither file is there.
NiRefPtr<NiTexture> RpwLoadPortrait(const std::string& kName)
{
    if (!RpwPlainName(kName))
        return nullptr;
    // The ".png" is tried first. A file that is there but does not load is passed over like a
    // missing one, so the ".tga" still gets its turn.
    for (const char* pcExtension : {".png", ".tga"})
    {
        const std::string kFile = "game\\MobPortrait\\" + kName + pcExtension;
        const char* pcPath = MakePath(GetResMenuPath(), kFile.c_str());
        if (pcPath == nullptr || pcPath[0] == '\0' || !os::FileExists(pcPath))
            continue;
        NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromFile(pcPath);
        if (spTexture)
            return NiRefPtr<NiTexture>(spTexture.get());
    }
    return nullptr;
}
}  // namespace

// Leaves rkRow untouched when it returns false, so a caller's fresh view keeps its defaults.
bool FindRidingRow(uint16_t usMountId, RidingRowView& rkRow)
{
    const RidingTable* pkTable = RidingTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    const uint32_t uiCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The id is read from a copy, which leaves kRow where the field offsets are counted from.
        // Ok() is tested as well, so that a failed read is not taken for a matching id.
        ByteReader kId = kRow;
        if (kId.U16() != usMountId || !kId.Ok())
            continue;
        // Starts from an empty view so that nothing the caller had in it shows through where a
        // short row leaves fields out.
        rkRow = RidingRowView();
        rkRow.usMountId = usMountId;
        rkRow.kDisplayName = RpwField(kRow, kRpwNameAt, kRpwLongField);
        ByteReader kNoFeed = kRow;
        if (kNoFeed.Seek(kRpwNoFeedAt))
            rkRow.ucNoFeed = kNoFeed.U8();
        rkRow.kFeedName = RpwField(kRow, kRpwFeedAt, kRpwLongField);
        ByteReader kHunger = kRow;
        if (kHunger.Seek(kRpwHungerMaxAt))
        {
            const uint16_t usMax = kHunger.U16();
            // A value read past the end of the row is dropped and the maximum becomes 0.
            rkRow.usHungerMax = kHunger.Ok() ? usMax : 0;
        }
        for (size_t f = 0; f < 3; ++f)
            rkRow.akPortraits[f] = RpwField(kRow, kRpwPortraitAt[f], kRpwPortraitField);
        return true;
    }
    return false;
}

RidePetWin::RidePetWin() = default;
RidePetWin::~RidePetWin() = default;

bool RidePetWin::LoadFromScene(PgEventSink* pkOwner)
{
    // Kept because CanDrop hands the owner to the feed command.
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\PetFace.nif", "RidePetWin", pkOwner))
        return false;
    SetEnabled(true);
    // The window is a drop target: a feed item dropped anywhere on it reaches CanDrop.
    SetAcceptsDrops(true);
    m_pkPanel03 = kBuild.Image("Panel03", kGameWinTexture);
    if (m_pkPanel03 != nullptr)
        m_pkPanel03->SetEnabled(false);
    // Without the default portrait's file, the face is built with the window's own texture
    // instead.
    m_spDefaultFace = RpwLoadPortrait(kRpwDefaultPortrait);
    UiNodeImage kFace;
    // Scene positions become window positions by taking off the frame's origin; the gauges below
    // do the same.
    if (BuildUiNodeImage(kBuild.GetScene(), "FaceCut_Mon",
                         m_spDefaultFace ? m_spDefaultFace.get() : FindUiTexture(kGameWinTexture), kFace))
        m_pkFace = CreateImageControl(kFace.m_iX - kBuild.GetOriginX(), kFace.m_iY - kBuild.GetOriginY(),
                                      kFace.m_spImage.get(), this, nullptr, 0);
    if (m_pkFace != nullptr && m_spDefaultFace)
        m_pkFace->SetTexture(m_spDefaultFace.get());
    // The portrait takes no input of its own: its right click reaches the frame, which folds.
    if (m_pkFace != nullptr)
        m_pkFace->SetEnabled(false);
    if (PgWinImage* pkPanel04 = kBuild.Image("Panel04", kGameWinTexture))
        pkPanel04->SetEnabled(false);
    m_pkPanel02 = kBuild.Image("Panel02", kGameWinTexture);
    if (m_pkPanel02 != nullptr)
        m_pkPanel02->SetEnabled(false);
    // The two arrays run in parallel, each node name filling the pointer at the same index. A node
    // that is missing leaves its pointer null, and SetHunger then does nothing, since it needs all
    // three gauges.
    GaugeBar** appkGauges[3] = {&m_pkStartCap, &m_pkEndCap, &m_pkBar};
    const char* const apcGauges[3] = {"Fill_HP_Start", "Fill_HP_End", "Fill_HP"};
    for (int i = 0; i < 3; ++i)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        NiRefPtr<WinStateImage> spImage =
            CreateWinStateImage(kBuild.GetScene(), apcGauges[i], iX, iY, FindUiTexture(kGameWinTexture));
        if (!spImage)
            continue;
        *appkGauges[i] = CreateGaugeBar(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), spImage.get(), this,
                                        GaugeBar::FILL_KEEP_LEFT);
    }
    if (m_pkBar != nullptr)
        m_pkBar->SetEnabled(false);
    for (GaugeBar* pkCap : {m_pkStartCap, m_pkEndCap})
        if (pkCap != nullptr)
            pkCap->SetEnabled(false);
    // The texts given here only stand in until SetMount, SetHunger and SetVelocity write the real
    // ones.
    m_pkName = kBuild.TextAtNode("CharName", "TestName", 5);
    m_pkHunger = kBuild.TextAtNode("Num_Hungry", "-1000X1000", 5);
    m_pkVelocity = kBuild.TextAtNode("Num_Velocity", "-", 5);
    kBuild.Place(0.0f, 0.23f);
    return true;
}

NiTexture* RidePetWin::GetShownFace() const
{
    return m_pkFace != nullptr ? m_pkFace->GetTexture() : nullptr;
}

// A portrait that did not load, or an index past 2, leaves the face as it is.
void RidePetWin::ShowFace(uint32_t uiFace)
{
    if (m_pkFace != nullptr && uiFace < 3 && m_aspPortraits[uiFace])
        m_pkFace->SetTexture(m_aspPortraits[uiFace].get());
}

void RidePetWin::SetMount(uint32_t uiMountId)
{
    // Stored before the lookup, because CanDrop has its own rule for a mount without a row and
    // needs the id for it.
    m_uiMountId = uiMountId;
    RidingRowView kRow;
    // The id is checked before it is cut to 16 bits; otherwise 65537 would become 1 and find
    // another mount's row.
    if (uiMountId > 0xFFFF || !FindRidingRow(static_cast<uint16_t>(uiMountId), kRow))
        return;
    m_iHungerMax = kRow.usHungerMax;
    if (m_pkName != nullptr)
        m_pkName->SetText(kRow.kDisplayName.c_str());
    for (size_t f = 0; f < 3; ++f)
    {
        NiRefPtr<NiTexture> spTexture = RpwLoadPortrait(kRow.akPortraits[f]);
        // A portrait that cannot be loaded comes back null and replaces the old one, so the
        // previous mount's picture is not kept for this one.
        if (spTexture.get() != m_aspPortraits[f].get())
            m_aspPortraits[f] = spTexture;
    }
    // The new mount counts as hungry until the next SetHunger; the bar and the hunger text change
    // only then.
    m_iHunger = 0;
    ShowFace(kFaceHungry);
}

void RidePetWin::UpdateFace()
{
    ShowFace(m_iHunger > 0 ? kFaceFed : kFaceHungry);
}

void RidePetWin::SetHunger(int32_t iValue)
{
    // With any of these parts missing the call ends here and the stored hunger does not change
    // either.
    if (m_pkBar == nullptr || m_pkStartCap == nullptr || m_pkEndCap == nullptr || m_pkHunger == nullptr)
        return;
    m_pkBar->SetValues(static_cast<float>(m_iHungerMax), static_cast<float>(iValue));
    // The caps are left alone while folded, or a new hunger value would bring them back into a
    // folded panel. With a maximum of 100, a hunger of 0 shows neither cap, 40 shows the start cap
    // and 100 shows both.
    if (m_ucExpanded != 0)
    {
        m_pkStartCap->SetVisible(iValue > 0);
        m_pkEndCap->SetVisible(iValue == m_iHungerMax);
    }
    m_pkHunger->SetText(FormatGameText("%d/%d", {int64_t{iValue}, int64_t{m_iHungerMax}}).c_str());
    // Stored before UpdateFace, which picks the portrait from it. While the just-fed face is up,
    // the stored value waits for Update.
    m_iHunger = iValue;
    if (!IsFedFaceShown())
        UpdateFace();
}

// Starts the two seconds in which IsFedFaceShown holds SetHunger off the face. The timer starts
// even if the mount has no just-fed portrait.
void RidePetWin::ShowFedFace()
{
    ShowFace(kFaceJustFed);
    m_kFaceTimer.m_fDuration = kFedFaceSeconds;
    m_kFaceTimer.Start(GetWindowClock().fNow, OneShotTimer::kPassed);
}

void RidePetWin::SetVelocity(int32_t iVelocity)
{
    m_iVelocity = iVelocity;
    if (m_pkVelocity != nullptr)
        m_pkVelocity->SetText(FormatGameText(GetText2ByHash(kRpwVelocityKey), {int64_t{iVelocity}}).c_str());
}

void RidePetWin::SetExpanded(bool bExpanded)
{
    m_ucExpanded = bExpanded ? 1 : 0;
    // The portrait and Panel04 are not in this list: they stay visible when folded, which leaves
    // the portrait there for the right click that unfolds the panel.
    for (PgWin* pkPart : {static_cast<PgWin*>(m_pkName), static_cast<PgWin*>(m_pkHunger),
                          static_cast<PgWin*>(m_pkVelocity), static_cast<PgWin*>(m_pkBar),
                          static_cast<PgWin*>(m_pkStartCap), static_cast<PgWin*>(m_pkEndCap),
                          static_cast<PgWin*>(m_pkPanel02), static_cast<PgWin*>(m_pkPanel03)})
        if (pkPart != nullptr)
            pkPart->SetVisible(bExpanded);
    // The loop has just shown both caps, whatever the hunger; SetHunger hides those that do not
    // fit it. It relies on m_ucExpanded being set already.
    if (bExpanded)
        SetHunger(m_iHunger);
}

void RidePetWin::Update(float fTime)
{
    // The face goes back to fed or hungry by the latest hunger, including one that arrived while
    // the timer ran.
    if (m_kFaceTimer.Update(fTime) == OneShotTimer::kPassed)
        UpdateFace();
}

void RidePetWin::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The click is looked up in the window manager by pointer position, as the portrait itself is
    // disabled. The frame's own mouse handling runs afterwards in either case.
    if (m_pkFace != nullptr && kUi.Released(UI_BUTTON_RIGHT).IsSet() &&
        m_pkFace->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
        SetExpanded(m_ucExpanded == 0);
    PgWinFrame::ProcessMouse(rbHovered);
}

// The event carries the text's address as a number, not a copy of the text.
void RidePetWin::PrintToOwner(const char* pcText)
{
    // Event 24: the in-game state prints the text as a system message.
    SendEvent(kRpwShowTextEvent, reinterpret_cast<uintptr_t>(pcText), this);
}

// Does more than test: when it returns true, the drop has been accepted and the feed command has
// been dealt with here. A drag that is not a feed item from the bag is refused without a message.
bool RidePetWin::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    // The third value is read as a pointer below, so the source, the content kind and a non-zero
    // value are all checked before the cast.
    if (pkIcon == nullptr || pkIcon->m_iKind != kRpwFromBag || pkIcon->m_auiValues[1] != kRpwContentItem ||
        pkIcon->m_auiValues[2] == 0)
        return false;
    const auto* pkItem = reinterpret_cast<const ItemObject*>(pkIcon->m_auiValues[2]);
    if (pkItem->GetItemClass() != kFeedItemClass)
        return false;
    RidingRowView kRow;
    const bool bRow = m_uiMountId <= 0xFFFF && FindRidingRow(static_cast<uint16_t>(m_uiMountId), kRow);
    // Two marks in the row can say that the mount takes no feed: a non-zero ucNoFeed or "-" as the
    // feed name.
    const bool bTakesFeed = bRow && kRow.ucNoFeed == 0 && kRow.kFeedName != "-";
    ItemInfoColumns kInfo;
    // The item fits only if its internal name equals the row's feed name exactly; an item without
    // an info row never fits.
    const bool bFeed = ItemInfoColumns::Find(pkItem->GetItemId(), kInfo) && kRow.kFeedName == kInfo.acInternalName;
    // A mount without a row is fed whatever the item (the server decides).
    if (!bRow || (bTakesFeed && bFeed))
    {
        // The in-game state's action command object, as the quick-slot bars run it.
        if (const auto& kRun = GetShortCutServices().kRunActionCommand)
            kRun(static_cast<uint32_t>(pkIcon->m_auiValues[0]), m_pkOwner);
        return true;
    }
    // Reached only for a mount with a row. One that takes feed but got another item gets the
    // wrong-feed text, one that takes none gets the no-feed text.
    PrintToOwner(GetTextByHash(bTakesFeed ? kRpwWrongFeedKey : kRpwNoFeedKey));
    return false;
}

RidePetWin* CreateRidePetWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<RidePetWin>(pkOwner);
}

void RegisterMountWindows()
{
    // Registered under the name that LoadFromScene also gives the window. The maker's integer
    // argument is not used.
    RegisterGameWindow("RidePetWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateRidePetWin(pkOwner); });
}
