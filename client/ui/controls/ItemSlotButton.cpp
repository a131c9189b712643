/*
 * Builds and drives icon buttons for items and skills as stacked screen quads: colour squares, the
 * icon, further layers, then text or bars. A button must be created and given its icon by InitIcon
 * before a picture can be set. Setters read a table row through replaceable sources, choose a
 * sheet and a cell in it, and change the quads' textures, colours and cull flags. Two lists of raw
 * pointers, cool time slots and live skill buttons, let one call reach many buttons, so buttons
 * take themselves out when they die. Hover and click frames are cloned from one shared scene.
 */
#include "client/ui/controls/ItemSlotButton.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Null until a maker is set. Finished cool times then play no effect.
ItemSlotButton::FinishEffectMaker g_pfnFinishEffectMaker = nullptr;

NiTexture* DefaultIconSheet(const char* pcName)
{
    return LoadIconTexture(pcName);
}

// Takes a row position, not an item id. A negative index, one at or past the row count, or an
// absent table gives an empty reader, which later reads report as a failure.
ByteReader DefaultItemViewRow(int32_t iIndex)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    if (pkTable == nullptr || iIndex < 0 || static_cast<uint32_t>(iIndex) >= pkTable->GetRowCount())
        return ByteReader(nullptr, 0);
    return pkTable->GetRowReader(static_cast<uint32_t>(iIndex));
}

UiIconSheetSource g_pfnIconSheet = &DefaultIconSheet;

ByteReader DefaultItemViewById(uint16_t usItemId)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetReaderById(usItemId) : ByteReader(nullptr, 0);
}
ByteReader DefaultItemInfoById(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetReaderById(usItemId) : ByteReader(nullptr, 0);
}
// Sources by item id, as opposed to g_pfnItemViewRow, which goes by row position. The setters
// below put the default back for null, so calls need no test.
ItemRowByIdSource g_pfnItemViewById = &DefaultItemViewById;
ItemRowByIdSource g_pfnItemInfoById = &DefaultItemInfoById;

// The item's value in its info row (u32 at 106); 0 without one.
uint32_t ItemInfoValue(uint16_t usItemId)
{
    ByteReader kRow = g_pfnItemInfoById(usItemId);
    const uint32_t uiValue = kRow.Seek(106) ? kRow.U32() : 0;
    // Checked after the read: a row long enough to seek to 106 but too short for four bytes yields
    // 0 instead of a partial value.
    return kRow.Ok() ? uiValue : 0;
}

// The shared frame sources of the slot buttons.
struct SharedFrames
{
    bool m_bLoaded = false;
    NiRefPtr<NiAVObject> m_spOver;
    NiRefPtr<NiAVObject> m_spClick;
};
// Shared by the slot buttons and filled by the first InitIcon. ReleaseSharedFrames drops the
// references and lets a later InitIcon load again.
SharedFrames g_kFrames;

// A scene object can hang under one parent only, so each button needs its own copy of a shared
// frame. A null source or a clone of another type gives a null pointer, which callers test for.
NiRefPtr<NiAVObject> CloneHidden(NiAVObject* pkSource)
{
    if (pkSource == nullptr)
        return NiRefPtr<NiAVObject>();
    NiObject* pkClone = pkSource->Clone();
    NiRefPtr<NiAVObject> spClone(IsKindOf(&NiAVObject::ms_kTypeRecord, pkClone) ? static_cast<NiAVObject*>(pkClone)
                                                                                : nullptr);
    if (spClone)
        spClone->SetAppCulled(true);
    return spClone;
}

ByteReader DefaultSkillViewRow(uint16_t usSkillId)
{
    const ActiveSkillViewTable* pkTable = ActiveSkillViewTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetReaderById(usSkillId) : ByteReader(nullptr, 0);
}
SkillViewRowSource g_pfnSkillViewRow = &DefaultSkillViewRow;
ItemViewRowSource g_pfnItemViewRow = &DefaultItemViewRow;

// Gives a quad its texturing (when asked), blending and, coloured, its vertex colours as its
// light; hidden at first.
NiRefPtr<NiScreenElements> DressSlotQuad(NiScreenElementsData* pkData, bool bColored,
                                         NiRefPtr<NiTexturingProperty>* pspTexturing)
{
    NiRefPtr<NiScreenElements> spQuad(new NiScreenElements(pkData));
    if (pspTexturing != nullptr)
    {
        *pspTexturing = new NiTexturingProperty();
        (*pspTexturing)->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
        // The caller keeps the pointer too, so that the sheet can be exchanged later without
        // searching the quad's properties.
        spQuad->AttachProperty(pspTexturing->get());
    }
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spQuad->AttachProperty(spAlpha.get());
    if (bColored)
    {
        // The quad shows its vertex colours (and their alpha) as its own light; without this it
        // would be drawn in the default white material, and a tint the button sets on itself
        // must not replace its colour either.
        NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
        spColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        spColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        spQuad->AttachProperty(spColors.get());
    }
    // Attached properties take effect on the quad only after this call.
    spQuad->UpdateProperties();
    spQuad->SetAppCulled(true);
    return spQuad;
}

// A w x h quad at (x, y), textured (with blending) or coloured, hidden at first.
NiRefPtr<NiScreenElements> MakeSlotQuad(float fX, float fY, float fW, float fH, bool bColored,
                                        NiRefPtr<NiTexturingProperty>* pspTexturing)
{
    // Room for one polygon of four vertices and two triangles. As the only polygon it has handle
    // 0, which later colour and cell changes use directly.
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, bColored, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, fX, fY, fW, fH);
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    return DressSlotQuad(spData.get(), bColored, pspTexturing);
}

// The weapon-title frame: four gold bars kThickness wide along the edges of a w x h icon, drawn
// over it, hidden at first.
NiRefPtr<NiScreenElements> MakeTitleFrame(float fW, float fH)
{
    constexpr float kThickness = 2.0f;
    const NiColorRGBA kGold(1.0f, 0.8f, 0.2f, 1.0f);
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, true, 1, 4, 1, 16, 4, 8, 2));
    // The side bars start below the top bar and end above the bottom one, so the corners are not
    // covered twice. For a 32 x 32 icon the horizontal bars are 32 x 2 at y 0 and 30, and the
    // vertical ones 2 x 28 at x 0 and 30.
    const float afBars[4][4] = {{0.0f, 0.0f, fW, kThickness},
                                {0.0f, fH - kThickness, fW, kThickness},
                                {0.0f, kThickness, kThickness, fH - 2.0f * kThickness},
                                {fW - kThickness, kThickness, kThickness, fH - 2.0f * kThickness}};
    for (const auto& afBar : afBars)
    {
        const int iHandle = spData->InsertPolygon(4);
        spData->SetRectangle(iHandle, afBar[0], afBar[1], afBar[2], afBar[3]);
        spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        spData->SetColors(iHandle, kGold);
    }
    spData->UpdateBound();
    return DressSlotQuad(spData.get(), true, nullptr);
}

// Points a layer quad at one 32 x 32 cell of its sheet. With an unknown texture size or an
// unusable index the former coordinates stay.
void SetQuadCell(NiScreenElements* pkQuad, NiTexture* pkTexture, int32_t iIndex)
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    UiTextureSize(pkTexture, uiW, uiH);
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    if (uiH == 0 || !ItemSlotButton::CellOrigin(uiW, iIndex, 32, 32, uiX, uiY))
        return;
    auto* pkData = static_cast<NiScreenElementsData*>(pkQuad->GetModelData());
    // Pixels become fractions of the sheet. In a 256 x 256 sheet, index 10 starts at (64, 32), so
    // the rectangle runs from (0.25, 0.125) to (0.375, 0.25).
    pkData->SetTextureRect(0, 0, uiX / static_cast<float>(uiW), uiY / static_cast<float>(uiH),
                           (uiX + 32) / static_cast<float>(uiW), (uiY + 32) / static_cast<float>(uiH));
    pkData->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
}

// Three ways for a row to say that there is no picture: index -1, an empty sheet name, or a name
// beginning with '-'.
bool NoIcon(const std::string& kFile, int32_t iIndex)
{
    return iIndex == -1 || kFile.empty() || kFile[0] == '-';
}
// Both lists hold plain pointers without ownership. An entry must leave before its button is
// freed, or the walks below would touch freed memory.
std::vector<ItemSlotButton*> g_kCoolTimeSlots;
std::vector<IconMaterialBut*> g_kLiveMaterialButtons;
} // namespace

// Covers a button that is freed without OnDestroy. Erasing an absent pointer does nothing, so both
// paths may run.
ItemSlotButton::~ItemSlotButton()
{
    std::erase(g_kCoolTimeSlots, this);
}

// References may keep a destroyed button alive for a while. It leaves the list here already, so
// cool times no longer reach it.
void ItemSlotButton::OnDestroy()
{
    std::erase(g_kCoolTimeSlots, this);
    PgWinItemBut::OnDestroy();
}

void ItemSlotButton::SetFinishEffectMaker(FinishEffectMaker pfnMaker)
{
    g_pfnFinishEffectMaker = pfnMaker;
}

// Works on the parts, not on the button itself: the icon's cull flag is the record of visibility
// that IsVisible reads back. The title frame returns only if the button is still titled.
void ItemSlotButton::SetVisible(bool bVisible)
{
    if (m_spIcon)
        m_spIcon->SetAppCulled(!bVisible);
    if (m_spSweep)
        m_spSweep->SetShown(bVisible);
    if (m_spTitleFrame)
        m_spTitleFrame->SetAppCulled(!bVisible || !m_bTitled);
}

bool ItemSlotButton::IsVisible() const
{
    return m_spIcon && !m_spIcon->GetAppCulled();
}

// Detects the end of a cool time by comparing the sweep's state with that of the previous call.
// The effect therefore starts once, on the first update after the sweep stops, and then needs
// further updates to advance.
void ItemSlotButton::Update(float fTime)
{
    const bool bRunning = m_spSweep && m_spSweep->IsRunning();
    if (m_bSweepWasRunning && !bRunning)
    {
        // The effect is made at the first finish and reused for later ones.
        if (!m_upFinishEffect && g_pfnFinishEffectMaker != nullptr)
            m_upFinishEffect = g_pfnFinishEffectMaker();
        if (m_upFinishEffect)
            m_upFinishEffect->Play(this, fTime);
    }
    m_bSweepWasRunning = bRunning;
    if (m_upFinishEffect)
        m_upFinishEffect->Update(fTime);
}

void ItemSlotButton::UpdateWeaponTitle(bool bTitled)
{
    m_bTitled = bTitled;
    // The frame is built at the first title and kept afterwards, hidden or shown. It takes its
    // size from the icon, so a title given before InitIcon only sets the flag.
    if (bTitled && !m_spTitleFrame && m_spIcon)
    {
        m_spTitleFrame = MakeTitleFrame(static_cast<float>(m_uiIconWidth), static_cast<float>(m_uiIconHeight));
        AttachChild(m_spTitleFrame.get());
    }
    // A hidden slot must not show a frame around nothing, so the icon's visibility counts as well
    // as the title.
    if (m_spTitleFrame)
        m_spTitleFrame->SetAppCulled(!(bTitled && IsVisible()));
}

// Attaches the icon above whatever the caller attached before and below whatever follows. This is
// why the colour squares are created before this call and the overlays after it.
void ItemSlotButton::InitIcon(uint32_t uiWidth, uint32_t uiHeight)
{
    m_uiIconWidth = uiWidth;
    m_uiIconHeight = uiHeight;
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    const int iHandle = spData->InsertPolygon(4);
    spData->SetRectangle(iHandle, 0.0f, 0.0f, static_cast<float>(uiWidth), static_cast<float>(uiHeight));
    spData->SetTextureRect(iHandle, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    spData->UpdateBound();
    m_spIcon = new NiScreenElements(spData.get());
    m_spIconTexturing = new NiTexturingProperty();
    m_spIconTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    m_spIcon->AttachProperty(m_spIconTexturing.get());
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spIcon->AttachProperty(spAlpha.get());
    // Brings the texturing and blending into effect before the quad is drawn.
    m_spIcon->UpdateProperties();
    AttachChild(m_spIcon.get());

    if (!g_kFrames.m_bLoaded)
    {
        // Set before the load, so a missing scene is tried once and not again for each new button.
        // The frames then stay null and the buttons work without them.
        g_kFrames.m_bLoaded = true;
        if (NiRefPtr<NiNode> spScene = LoadUiScene("Game\\ItemPick.nif"))
        {
            g_kFrames.m_spClick = spScene->FindObjectByName("ItemClick");
            g_kFrames.m_spOver = spScene->FindObjectByName("ItemOver");
        }
    }
    m_spOverFrame = CloneHidden(g_kFrames.m_spOver.get());
    m_spClickFrame = CloneHidden(g_kFrames.m_spClick.get());
    // As the icon: the clones' own picture and blending take effect only once their properties
    // are brought down to them (they were drawn white, without their picture).
    for (NiAVObject* pkFrame : {m_spOverFrame.get(), m_spClickFrame.get()})
        if (pkFrame != nullptr)
        {
            AttachChild(pkFrame);
            pkFrame->UpdateProperties();
        }
}

void ItemSlotButton::ReleaseSharedFrames()
{
    g_kFrames = SharedFrames();
}

void ItemSlotButton::SetHoverFrames(bool bEnabled)
{
    // Switching off hides the frames at once. Switching on leaves them to the next ProcessMouse,
    // which knows the pointer position.
    m_bHoverFrames = bEnabled;
    if (!bEnabled)
        for (NiAVObject* pkFrame : {m_spOverFrame.get(), m_spClickFrame.get()})
            if (pkFrame != nullptr)
                pkFrame->SetAppCulled(true);
}

void ItemSlotButton::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kM = UiWindowManager::Get();
    // With hover frames off this is false, which hides both frames below. With them on, the button
    // state picks one: over while the button is up, click while it is down.
    const bool bInside = m_bHoverFrames && IsPointInside(kM.GetPointerX(), kM.GetPointerY());
    const bool bDown = kM.Down(UI_BUTTON_LEFT).IsSet();
    if (m_spOverFrame)
        m_spOverFrame->SetAppCulled(!(bInside && !bDown));
    if (m_spClickFrame)
        m_spClickFrame->SetAppCulled(!(bInside && bDown));
    // Runs before the base handling, so that a press ended here is no longer pending when the base
    // looks at the mouse.
    LiftOnDragOut();
    PgWinItemBut::ProcessMouse(rbHovered);
}

void ItemSlotButton::LiftOnDragOut()
{
    // A slot's click lifts its entry onto the cursor, and a release anywhere puts it down. A
    // person drags instead: presses on the slot, moves off it with the button held and lets go
    // over the target. Leaving the slot while held is that click, so the entry is on the cursor
    // before the release reaches the window manager's drop. The press ends here: the capture goes
    // and the release belongs to the drop, not to this button.
    UiWindowManager& kM = UiWindowManager::Get();
    // Concerns only a press that this button took and still captures. A pointer merely crossing
    // the slot with the button held does not lift anything.
    if (m_ucPressed == 0 || kM.GetCapture() != this)
        return;
    // The press itself does not count, nor does a moment when something is already being dragged.
    // The pointer must also have left the button.
    if (!kM.Down(UI_BUTTON_LEFT).IsSet() || kM.Pressed(UI_BUTTON_LEFT).IsSet() || kM.GetDrag() != nullptr ||
        IsPointInside(kM.GetPointerX(), kM.GetPointerY()))
        return;
    // The press and the capture are ended before OnClick, so the click handler can start a drag
    // without this button still holding the mouse.
    m_ucPressed = 0;
    kM.ReleaseCapture();
    OnClick();
    if (m_ucClickSound != 0)
        PlayUiSound(UiSound::Click);
}

void ItemSlotButton::SetIconTexture(NiTexture* pkTexture)
{
    if (m_spIconTexturing)
        m_spIconTexturing->SetBaseTexture(pkTexture);
}

// Cells are numbered row by row from the top left. With a sheet 256 wide and cells of 32 x 32
// there are 8 columns, so index 10 lies in column 2 of row 1, at (64, 32). Returns false without
// touching the outputs for a negative index, a zero cell width or a sheet narrower than a cell,
// which also rules out a division by zero. The sheet's height is not checked.
bool ItemSlotButton::CellOrigin(uint32_t uiSheetWidth, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight,
                                uint32_t& ruiX, uint32_t& ruiY)
{
    if (iIndex < 0 || uiCellWidth == 0 || uiSheetWidth < uiCellWidth)
        return false;
    const uint32_t uiColumns = uiSheetWidth / uiCellWidth;
    const uint32_t uiIndex = static_cast<uint32_t>(iIndex);
    ruiX = (uiIndex % uiColumns) * uiCellWidth;
    ruiY = (uiIndex / uiColumns) * uiCellHeight;
    return true;
}

void ItemSlotButton::SetIconCell(NiTexture* pkTexture, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight)
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    UiTextureSize(pkTexture, uiW, uiH);
    uint32_t uiX = 0;
    uint32_t uiY = 0;
    // Nothing changes before InitIcon, for a texture of unknown size or for an index without a
    // cell.
    if (!m_spIcon || uiH == 0 || !CellOrigin(uiW, iIndex, uiCellWidth, uiCellHeight, uiX, uiY))
        return;
    auto* pkData = static_cast<NiScreenElementsData*>(m_spIcon->GetModelData());
    const float fW = static_cast<float>(uiW);
    const float fH = static_cast<float>(uiH);
    pkData->SetTextureRect(0, 0, static_cast<float>(uiX) / fW, static_cast<float>(uiY) / fH,
                           static_cast<float>(uiX + uiCellWidth) / fW, static_cast<float>(uiY + uiCellHeight) / fH);
    // A rectangle of coordinates sets no change mark of its own: without it a slot drawn before
    // keeps showing its previous item's cell.
    pkData->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
}

void ItemSlotButton::SetIcon(NiTexture* pkTexture, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight)
{
    SetIconTexture(pkTexture);
    // The texture is set each time, but the cell is computed only when the index differs from the
    // stored one. Storing -1 in m_iIconIndex therefore forces the computation for the next icon.
    if (iIndex != m_iIconIndex && iIndex != -1)
        SetIconCell(pkTexture, iIndex, uiCellWidth, uiCellHeight);
    m_iIconIndex = iIndex;
}

void ItemSlotButton::SetKey(uint16_t usKey)
{
    // A running cool time belongs to the former key and must not go on under the new one.
    if (m_spSweep)
        m_spSweep->Stop();
    // Without this the next Update would take the stop above for a finished cool time and play the
    // effect.
    m_bSweepWasRunning = false;
    m_usKey = usKey;
    if (usKey != kNoKey)
    {
        m_bAssigned = true;
        // Marks the slot so that TakeCoolTimeRefreshMarks reports it and a cool time already
        // running for the new key can be shown.
        m_bCoolTimeRefresh = true;
    }
}

void ItemSlotButton::StartCoolTime(float fNow, float fDuration, float fElapsed)
{
    // The sweep is created at the first cool time and reused, so slots that never cool down do not
    // carry one. If it cannot be made, the cool time is simply not drawn.
    if (!m_spSweep)
    {
        m_spSweep = CreateCoolTimeSweep(0, 0, this);
        if (!m_spSweep)
            return;
        m_spSweep->SetEnabled(false);
    }
    m_spSweep->Start(fNow, fDuration, fElapsed);
}

void ItemSlotButton::SetDimmed(bool bDim)
{
    // Dimming is a grey tint: 0.4 x 255 gives 102 in each channel, while 1.0 gives 255, the full
    // colour.
    const float fLevel = bDim ? 0.4f : 1.0f;
    SetTint(static_cast<uint8_t>(fLevel * 255.0f), static_cast<uint8_t>(fLevel * 255.0f),
            static_cast<uint8_t>(fLevel * 255.0f));
}

// The properties are attached to the button at the first tint and act on the children that have
// none of their own. Later calls only change the material's emittance, so no further property
// update is made.
void ItemSlotButton::SetTint(uint8_t ucR, uint8_t ucG, uint8_t ucB)
{
    if (!m_spTint)
    {
        NiRefPtr<NiVertexColorProperty> spColors(new NiVertexColorProperty());
        // Vertex colours are ignored and only emittance lights the picture, so the tint alone
        // scales it: 102 becomes 102 / 255 = 0.4 of the texture's brightness.
        spColors->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
        spColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        AttachProperty(spColors.get());
        m_spTint = new NiMaterialProperty();
        AttachProperty(m_spTint.get());
        UpdateProperties();
    }
    m_spTint->SetEmittance(NiColorRGB(ucR / 255.0f, ucG / 255.0f, ucB / 255.0f));
}

ItemSlotButton* CreateItemSlotButton(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent)
{
    return CreateWindowOf<ItemSlotButton>([&](ItemSlotButton& kBut) {
        if (!kBut.Create(iX, iY, uiWidth, uiHeight, pkParent, uintptr_t{0}, uintptr_t{0}))
            return false;
        kBut.InitIcon(uiWidth, uiHeight);
        return true;
    });
}

void RegisterCoolTimeSlot(ItemSlotButton* pkSlot)
{
    // A slot is listed once, however often it is registered. A duplicate would have its cool time
    // started twice for one key.
    if (pkSlot != nullptr && std::find(g_kCoolTimeSlots.begin(), g_kCoolTimeSlots.end(), pkSlot) == g_kCoolTimeSlots.end())
        g_kCoolTimeSlots.push_back(pkSlot);
}

// The live list itself, not a copy: changes made through the reference affect the functions below.
std::vector<ItemSlotButton*>& GetCoolTimeSlots()
{
    return g_kCoolTimeSlots;
}

// Empties the list and asks for its memory back. The slots themselves are not touched.
void ClearCoolTimeSlots()
{
    g_kCoolTimeSlots.clear();
    g_kCoolTimeSlots.shrink_to_fit();
}

bool TakeCoolTimeRefreshMarks()
{
    bool bAny = false;
    for (ItemSlotButton* pkSlot : g_kCoolTimeSlots)
    {
        // The loop does not stop at the first mark. Taking clears, so stopping early would leave
        // marks behind and cause another refresh on the next call.
        if (pkSlot->TakeCoolTimeRefreshMark())
            bAny = true;
    }
    return bAny;
}

void StartCoolTimeForKey(uint16_t usKey, float fNow, float fDuration, float fElapsed)
{
    // The live registry, by index: a slot that leaves it while the walk runs is never reached.
    for (size_t i = 0; i < g_kCoolTimeSlots.size(); ++i)
    {
        ItemSlotButton* pkSlot = g_kCoolTimeSlots[i];
        // Several slots may carry the same key and each gets its own sweep. Hidden ones are
        // skipped.
        if (pkSlot->GetKey() == usKey && pkSlot->IsVisible())
            pkSlot->StartCoolTime(fNow, fDuration, fElapsed);
    }
}

// ---- Item slots -----------------------------------------------------------------------------------

IconSlotBut::~IconSlotBut() = default;

// Showing brings back only the layers in use: index -1 marks an unused picture layer, and the two
// flags say whether the squares have a colour. The label follows only while counts are enabled.
void IconSlotBut::SetVisible(bool bVisible)
{
    ItemSlotButton::SetVisible(bVisible);
    if (m_spSecond)
        m_spSecond->SetAppCulled(!bVisible || m_iSecondIndex == -1);
    if (m_spOverlay)
        m_spOverlay->SetAppCulled(!bVisible || m_iOverlayIndex == -1);
    if (m_spOuter)
        m_spOuter->SetAppCulled(!bVisible || !m_bOuterShown);
    if (m_spInner)
        m_spInner->SetAppCulled(!bVisible || !m_bInnerShown);
    if (m_pkCountText != nullptr && m_bCountEnabled)
        m_pkCountText->SetVisible(bVisible);
}

bool IconSlotBut::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWinItemBut::Create(iX, iY, 32, 32, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    // The outer square reaches one pixel past the 32 x 32 slot on each side. With the inner square
    // and the icon drawn over it, a one pixel rim remains visible.
    m_spOuter = MakeSlotQuad(-1.0f, -1.0f, 34.0f, 34.0f, true, nullptr);
    m_spInner = MakeSlotQuad(0.0f, 0.0f, 32.0f, 32.0f, true, nullptr);
    AttachChild(m_spOuter.get());
    AttachChild(m_spInner.get());
    // The order of attachment is the stacking order: squares, icon, second picture, overlay,
    // count.
    InitIcon(32, 32);
    m_spSecond = MakeSlotQuad(0.0f, 0.0f, 32.0f, 32.0f, false, &m_spSecondTexturing);
    m_spOverlay = MakeSlotQuad(0.0f, 0.0f, 32.0f, 32.0f, false, &m_spOverlayTexturing);
    AttachChild(m_spSecond.get());
    AttachChild(m_spOverlay.get());
    m_pkCountText = CreateUiLabel(18, 20, 14, 12, 0, this);
    if (m_pkCountText == nullptr)
        return false;
    m_pkCountText->SetAlign(2);
    return true;
}

bool IconSlotBut::FormatCountText(int32_t iItemClass, int64_t iValue, uint32_t uiMaximum, int64_t iCount, char* pcOut,
                                  size_t uiSize)
{
    if (pcOut == nullptr || uiSize == 0)
        return false;
    pcOut[0] = '\0';
    if (iItemClass == kPercentItemClass)
    {
        // Whole percent, truncated: value 50 of maximum 200 gives 25%, and 1 of 3 gives 33%.
        // Multiplying first keeps the fraction from being lost, and a maximum of 0 gives 0%.
        const int64_t iPercent = uiMaximum != 0 ? iValue * 100 / static_cast<int64_t>(uiMaximum) : 0;
        std::snprintf(pcOut, uiSize, "%lld%%", static_cast<long long>(iPercent));
        return true;
    }
    // A single item or none shows no number. The output is already an empty string, so callers may
    // use it regardless of the result.
    if (iCount < 2)
        return false;
    std::snprintf(pcOut, uiSize, "%lld", static_cast<long long>(iCount));
    return true;
}

void IconSlotBut::SetCount(int32_t iItemClass, int64_t iValue, uint32_t uiMaximum, int64_t iCount)
{
    if (m_pkCountText == nullptr)
        return;
    char acText[32];
    const bool bShown = FormatCountText(iItemClass, iValue, uiMaximum, iCount, acText, sizeof(acText));
    m_pkCountText->SetText(acText);
    // The text is updated even while counts are disabled, but only the flag together with a usable
    // text makes the label visible.
    m_pkCountText->SetVisible(bShown && m_bCountEnabled);
}

// Free text in place of a number. It also turns counts on, so it appears even after
// SetCountVisible(false). Null is shown as an empty text.
void IconSlotBut::SetCountText(const char* pcText)
{
    if (m_pkCountText == nullptr)
        return;
    m_bCountEnabled = true;
    m_pkCountText->SetText(pcText != nullptr ? pcText : "");
    m_pkCountText->SetVisible(true);
}

void IconSlotBut::SetCountVisible(bool bVisible)
{
    m_bCountEnabled = bVisible;
    // Enabling only sets the flag. The label comes back with the next SetCount or SetVisible.
    if (m_pkCountText != nullptr && !bVisible)
        m_pkCountText->SetVisible(false);
}

void SetUiIconSheetSource(UiIconSheetSource pfnSource)
{
    g_pfnIconSheet = pfnSource != nullptr ? pfnSource : &DefaultIconSheet;
}

void SetSkillViewRowSource(SkillViewRowSource pfnSource)
{
    g_pfnSkillViewRow = pfnSource != nullptr ? pfnSource : &DefaultSkillViewRow;
}

void SetItemRowByIdSources(ItemRowByIdSource pfnView, ItemRowByIdSource pfnInfo)
{
    g_pfnItemViewById = pfnView != nullptr ? pfnView : &DefaultItemViewById;
    g_pfnItemInfoById = pfnInfo != nullptr ? pfnInfo : &DefaultItemInfoById;
}

void SetItemViewRowSource(ItemViewRowSource pfnSource)
{
    g_pfnItemViewRow = pfnSource != nullptr ? pfnSource : &DefaultItemViewRow;
}

// Goes through the replaceable source, so other controls get their sheets from the same place as
// the slots here.
NiTexture* LookupIconSheet(const char* pcName)
{
    return pcName != nullptr ? g_pfnIconSheet(pcName) : nullptr;
}

bool ItemViewIcons::Read(ByteReader& rkRow, ItemViewIcons& rkOut)
{
    // Cleared first, so that values from an earlier row do not survive a failed read.
    rkOut = ItemViewIcons();
    if (!rkRow.Seek(34))
        return false;
    // The fields follow one another without gaps. Each picture is a 4 byte index and a 32 byte
    // name, so three of them fill bytes 34 to 141. The two colours of three u32 each take 142 to
    // 165. The order of the reads must match this layout.
    rkOut.m_iIcon = rkRow.I32();
    rkOut.m_kIconFile = rkRow.FieldText(32);
    rkOut.m_iSecond = rkRow.I32();
    rkOut.m_kSecondFile = rkRow.FieldText(32);
    rkOut.m_iOverlay = rkRow.I32();
    rkOut.m_kOverlayFile = rkRow.FieldText(32);
    for (uint32_t& ruiValue : rkOut.m_auiOuter)
        ruiValue = rkRow.U32();
    for (uint32_t& ruiValue : rkOut.m_auiInner)
        ruiValue = rkRow.U32();
    // One check for the whole sequence: a row that ends early fails here, and callers then clear
    // the view instead of showing half of it.
    return rkRow.Ok();
}

// Resets the flags and indices as well as hiding the quads. SetVisible(true) consults them, and
// stale ones would bring the former item's layers back.
void IconSlotBut::ClearView()
{
    m_bOuterShown = false;
    m_bInnerShown = false;
    for (NiScreenElements* pkQuad : {m_spOuter.get(), m_spInner.get(), m_spSecond.get(), m_spOverlay.get()})
        if (pkQuad != nullptr)
            pkQuad->SetAppCulled(true);
    SetIconTexture(nullptr);
    m_iIconIndex = -1;
    m_iSecondIndex = -1;
    m_iOverlayIndex = -1;
    if (m_spIcon)
        m_spIcon->SetAppCulled(true);
    SetEnabled(false);
    SetCount(0, 0, 0, 0);
}

void IconSlotBut::ShowView(const ItemViewIcons& kView)
{
    // A colour of three zeros means that the row has none.
    auto Any = [](const std::array<uint32_t, 3>& kColor) { return kColor[0] != 0 || kColor[1] != 0 || kColor[2] != 0; };
    auto Color = [](const std::array<uint32_t, 3>& kColor) {
        return NiColorRGBA(static_cast<uint8_t>(kColor[0]) / 255.0f, static_cast<uint8_t>(kColor[1]) / 255.0f,
                           static_cast<uint8_t>(kColor[2]) / 255.0f, 1.0f);
    };
    m_bOuterShown = Any(kView.m_auiOuter);
    // An outer colour needs the inner square too, in black, or the outer one would show through
    // the whole slot instead of only at its rim. With outer (255, 0, 0) and no inner colour the
    // result is a red rim around black.
    m_bInnerShown = m_bOuterShown;
    if (m_bOuterShown)
    {
        static_cast<NiScreenElementsData*>(m_spOuter->GetModelData())->SetColors(0, Color(kView.m_auiOuter));
        static_cast<NiScreenElementsData*>(m_spInner->GetModelData())->SetColors(0, NiColorRGBA(0, 0, 0, 1));
    }
    // An inner colour replaces the black, or stands alone when there is no outer colour.
    if (Any(kView.m_auiInner))
    {
        m_bInnerShown = true;
        static_cast<NiScreenElementsData*>(m_spInner->GetModelData())->SetColors(0, Color(kView.m_auiInner));
    }
    m_spOuter->SetAppCulled(!m_bOuterShown);
    m_spInner->SetAppCulled(!m_bInnerShown);

    if (NoIcon(kView.m_kIconFile, kView.m_iIcon))
    {
        SetIconTexture(nullptr);
        m_iIconIndex = -1;
    }
    else
    {
        SetIcon(g_pfnIconSheet(kView.m_kIconFile.c_str()), kView.m_iIcon, 32, 32);
    }
    struct Layer
    {
        NiScreenElements* m_pkQuad;
        NiTexturingProperty* m_pkTexturing;
        // Refers to the button's own stored index, so the loop can update the member for whichever
        // layer it handles.
        int32_t& m_riIndex;
        const std::string& m_kFile;
        int32_t m_iIndex;
    };
    Layer akLayers[2] = {{m_spSecond.get(), m_spSecondTexturing.get(), m_iSecondIndex, kView.m_kSecondFile, kView.m_iSecond},
                         {m_spOverlay.get(), m_spOverlayTexturing.get(), m_iOverlayIndex, kView.m_kOverlayFile,
                          kView.m_iOverlay}};
    for (Layer& kLayer : akLayers)
    {
        NiTexture* pkSheet = NoIcon(kLayer.m_kFile, kLayer.m_iIndex) ? nullptr : g_pfnIconSheet(kLayer.m_kFile.c_str());
        // A layer without a name or without a loadable sheet is hidden, and the rest of the view
        // is still shown.
        if (pkSheet == nullptr)
        {
            kLayer.m_pkQuad->SetAppCulled(true);
            continue;
        }
        kLayer.m_pkTexturing->SetBaseTexture(pkSheet);
        // As with the icon, the coordinates are computed again only when the cell changes.
        if (kLayer.m_iIndex != kLayer.m_riIndex)
            SetQuadCell(kLayer.m_pkQuad, pkSheet, kLayer.m_iIndex);
        kLayer.m_riIndex = kLayer.m_iIndex;
        kLayer.m_pkQuad->SetAppCulled(false);
    }
    if (m_spIcon)
        m_spIcon->SetAppCulled(false);
    SetEnabled(true);
}

// Shows a view by its row position and no count. A negative index or an unreadable row empties the
// slot.
void IconSlotBut::SetItemIndex(int32_t iViewIndex)
{
    ItemViewIcons kView;
    ByteReader kRow = iViewIndex >= 0 ? g_pfnItemViewRow(iViewIndex) : ByteReader(nullptr, 0);
    if (iViewIndex < 0 || !ItemViewIcons::Read(kRow, kView))
    {
        ClearView();
        return;
    }
    ShowView(kView);
    SetCount(0, 0, 0, 0);
}

// Shows the pictures only. The count is left to the caller on success, while a missing row clears
// both and returns false.
bool IconSlotBut::ShowItemView(uint16_t usItemId)
{
    ItemViewIcons kView;
    ByteReader kRow = g_pfnItemViewById(usItemId);
    if (!ItemViewIcons::Read(kRow, kView))
    {
        ClearView();
        return false;
    }
    ShowView(kView);
    return true;
}

bool IconSlotBut::ShowItem(uint16_t usItemId, int32_t iItemClass, int64_t iValue, int64_t iCount)
{
    if (!ShowItemView(usItemId))
        return false;
    // The info row is consulted only for the percent class, where its value is the maximum: value
    // 30 with 120 in the row shows 25%.
    SetCount(iItemClass, iValue, iItemClass == kPercentItemClass ? ItemInfoValue(usItemId) : 0, iCount);
    return true;
}

bool IconSlotBut::SetFromRecord(const uint8_t* pucRecord, size_t uiSize)
{
    // A null record becomes one of size 0, so the id read below fails and the slot is cleared
    // instead of reading through null.
    ByteReader kRecord(pucRecord, pucRecord != nullptr ? uiSize : 0);
    // The id is the u16 right after the first byte. Nothing further in the record is used here.
    kRecord.Skip(1);
    const uint16_t usItemId = kRecord.U16();
    if (!kRecord.Ok())
    {
        ClearView();
        return false;
    }
    if (!ShowItemView(usItemId))
        return false;
    // The value from the item's info row is passed as the count, not a number taken from the
    // record.
    SetCount(0, 0, 0, ItemInfoValue(usItemId));
    return true;
}

IconSlotBut* CreateIconSlotBut(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<IconSlotBut>([&](IconSlotBut& kBut) { return kBut.Create(iX, iY, pkParent); });
}

// ---- Skill slots ----------------------------------------------------------------------------------

IconMaterialBut::~IconMaterialBut()
{
    // A button whose Create failed was never listed, and erasing it has no effect.
    std::erase(g_kLiveMaterialButtons, this);
}

const std::vector<IconMaterialBut*>& IconMaterialBut::GetLiveButtons()
{
    return g_kLiveMaterialButtons;
}

void IconMaterialBut::SetVisible(bool bVisible)
{
    ItemSlotButton::SetVisible(bVisible);
    for (NiScreenElements* pkQuad : {m_spColorQuad.get(), m_spOverlayQuad.get()})
        if (pkQuad != nullptr)
            pkQuad->SetAppCulled(!bVisible || m_usSkillId >= 20000);
    for (GaugeBar* pkBar : m_apkBars)
        if (pkBar != nullptr)
            pkBar->SetVisible(bVisible);
}

bool IconMaterialBut::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWinItemBut::Create(iX, iY, 32, 32, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    // The skill's colour square lies under the icon, which blends over it through the icon
    // material; drawn after the icon, an opaque square would hide it. The second quad lies over it.
    m_spColorQuad = MakeSlotQuad(0.0f, 0.0f, 32.0f, 32.0f, true, nullptr);
    AttachChild(m_spColorQuad.get());
    InitIcon(32, 32);
    // The four bars are cut from this one texture. Without it creation fails, before the button is
    // put on the live list.
    NiTexture* pkTexture = FindUiTexture(7);
    if (pkTexture == nullptr)
        return false;
    struct BarPlace
    {
        int32_t iX, iY;
        uint32_t uiW, uiH, uiSourceX, uiSourceY, uiKind;
    };
    // Each bar covers half an edge of the slot and grows from a different corner as its kind says.
    // The index in this table is also the byte position in the packed levels.
    static constexpr BarPlace kBars[4] = {
        {0, 0, 16, 4, 0, 0, 2},   // top
        {28, 0, 4, 16, 16, 0, 3}, // right
        {0, 16, 4, 16, 20, 0, 1}, // left
        {16, 28, 16, 4, 0, 4, 0}, // bottom
    };
    for (uint32_t i = 0; i < 4; ++i)
    {
        const BarPlace& k = kBars[i];
        m_apkBars[i] = CreateGaugeBarFromTexture(k.iX, k.iY, pkTexture, k.uiSourceX, k.uiSourceY, k.uiW, k.uiH, this,
                                                 k.uiKind);
        if (m_apkBars[i] == nullptr)
            return false;
        m_apkBars[i]->SetEnabled(false);
        // Maximum 1 and value 0 give length 0, so the bars start empty.
        m_apkBars[i]->SetValues(1.0f, 0.0f);
    }
    // Needs the icon from InitIcon, since it exchanges that quad's blending.
    ReloadMaterial();
    m_spOverlayQuad = MakeSlotQuad(0.0f, 0.0f, 32.0f, 32.0f, true, nullptr);
    AttachChild(m_spOverlayQuad.get());
    SetColor(255.0f, 255.0f, 0.0f, 128.0f);
    // Alpha 0 makes the overlay fully transparent until a colour is set.
    SetOverlayColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Listed last, so RefreshAllLevelBars meets only buttons whose bars exist.
    g_kLiveMaterialButtons.push_back(this);
    m_bListed = true;
    return true;
}

namespace
{
void ReplaceIconAlpha(NiScreenElements* pkIcon, NiAlphaProperty* pkAlpha)
{
    if (pkIcon == nullptr)
        return;
    // Takes a reference before anything is removed, so the property survives even if the icon or a
    // scene was its other owner.
    NiRefPtr<NiAlphaProperty> spAlpha(pkAlpha);
    if (!spAlpha)
    {
        spAlpha = new NiAlphaProperty();
        spAlpha->SetAlphaBlending(true);
    }
    // The old property has to go first, so that the icon ends up with a single alpha property.
    pkIcon->RemoveProperty(NiProperty::ALPHA);
    pkIcon->AttachProperty(spAlpha.get());
    pkIcon->UpdateProperties();
}
} // namespace

void IconMaterialBut::ReloadMaterial()
{
    NiAlphaProperty* pkAlpha = nullptr;
    // The scene must stay referenced until the icon has taken its own reference to the property
    // found inside it. If the scene or the plane is missing, the pointer stays null and plain
    // alpha blending is used.
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\IconMaterial.nif");
    if (spScene)
        if (NiAVObject* pkPlane = spScene->FindObjectByName("Plane01"))
            pkAlpha = static_cast<NiAlphaProperty*>(pkPlane->GetProperty(NiProperty::ALPHA));
    ReplaceIconAlpha(m_spIcon.get(), pkAlpha);
}

// Gives the icon plain alpha blending in place of the scene's. The picture itself stays.
void IconMaterialBut::ClearIcon()
{
    ReplaceIconAlpha(m_spIcon.get(), nullptr);
}

// Parts are given from 0 to 255 and scaled to 0 to 1, so an alpha of 128 is about half
// transparent. Before Create has made the quad the call does nothing.
void IconMaterialBut::SetColor(float fR, float fG, float fB, float fA)
{
    if (m_spColorQuad)
        static_cast<NiScreenElementsData*>(m_spColorQuad->GetModelData())
            ->SetColors(0, NiColorRGBA(fR / 255.0f, fG / 255.0f, fB / 255.0f, fA / 255.0f));
}

void IconMaterialBut::SetOverlayColor(float fR, float fG, float fB, float fA)
{
    if (m_spOverlayQuad)
        static_cast<NiScreenElementsData*>(m_spOverlayQuad->GetModelData())
            ->SetColors(0, NiColorRGBA(fR / 255.0f, fG / 255.0f, fB / 255.0f, fA / 255.0f));
}

void IconMaterialBut::SetLevels(uint32_t uiPacked)
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The lowest byte belongs to bar 0. Packed 0x04030201 gives the top bar 1, the right one
        // 2, the left one 3 and the bottom one 4.
        const uint8_t ucLevel = static_cast<uint8_t>(uiPacked >> (8 * i));
        m_aucLevels[i] = ucLevel;
        // Level 1 gives 4 and level 5 gives 16. Level 0 is treated apart, as the formula would
        // give 1 and leave a trace of a bar where there should be none.
        const float fValue = ucLevel != 0 ? 3.0f * ucLevel + 1.0f : 0.0f;
        // SetValues redraws only when the value or the maximum changed.
        if (m_apkBars[i] != nullptr)
            m_apkBars[i]->SetValues(kLevelBarMaximum, fValue);
    }
}

uint32_t IconMaterialBut::GetLevels() const
{
    // The inverse of SetLevels, from the stored bytes and not from the bar lengths.
    return static_cast<uint32_t>(m_aucLevels[0]) | static_cast<uint32_t>(m_aucLevels[1]) << 8 |
           static_cast<uint32_t>(m_aucLevels[2]) << 16 | static_cast<uint32_t>(m_aucLevels[3]) << 24;
}

namespace
{
// Uses the byte order that SetLevels takes apart again, with element 0 lowest.
uint32_t PackLevels(const std::array<uint8_t, 4>& aucLevels)
{
    return static_cast<uint32_t>(aucLevels[0]) | static_cast<uint32_t>(aucLevels[1]) << 8 |
           static_cast<uint32_t>(aucLevels[2]) << 16 | static_cast<uint32_t>(aucLevels[3]) << 24;
}
} // namespace

void IconMaterialBut::SetItemIndex(uint16_t usSkillId)
{
    // Stored first, because SetVisible below reads it to decide on the square and the overlay.
    m_usSkillId = usSkillId;
    if (usSkillId == kNoSkill)
    {
        SetIconTexture(nullptr);
        SetVisible(false);
        SetEnabled(false);
        return;
    }
    ByteReader kRow = g_pfnSkillViewRow(usSkillId);
    // Icon cell u32 at 39, sheet name 32 bytes at 43, colour u32 at 75, 79, 83.
    int32_t iIcon = -1;
    std::string kFile;
    uint32_t auiColor[3] = {0, 0, 0};
    if (kRow.Seek(39))
    {
        iIcon = kRow.I32();
        kFile = kRow.FieldText(32);
        for (uint32_t& ruiPart : auiColor)
            ruiPart = kRow.U32();
    }
    if (kRow.Size() == 0 || !kRow.Ok())
        return;
    // The row carries no alpha, so the square is made opaque. The icon above it then blends over a
    // solid colour.
    SetColor(static_cast<float>(auiColor[0]), static_cast<float>(auiColor[1]), static_cast<float>(auiColor[2]), 255.0f);
    SetIcon(NoIcon(kFile, iIcon) ? nullptr : g_pfnIconSheet(kFile.c_str()), iIcon, 32, 32);
    SetVisible(true);
    SetEnabled(true);
    // 19999 still has the square, the overlay and upgrade levels, while 20000 has none of them.
    const bool bLevels = usSkillId < 20000;
    m_spColorQuad->SetAppCulled(!bLevels);
    m_spOverlayQuad->SetAppCulled(!bLevels);
    if (bLevels)
    {
        // The button may have shown an id from 20000 up before, which left plain blending on the
        // icon, so the scene's blending is put back.
        ReloadMaterial();
        SetLevels(PackLevels(GetSkillUpgradeLevels(usSkillId)));
    }
    else
    {
        // Without a colour square beneath it the icon goes back to plain blending.
        ClearIcon();
    }
}

IconMaterialBut* CreateIconMaterialBut(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<IconMaterialBut>([&](IconMaterialBut& kBut) { return kBut.Create(iX, iY, pkParent); });
}

// Reads the upgrade levels again for the live skill buttons, so it is the call to make once levels
// have changed. Buttons without a skill are passed over, and bars whose values stay the same are
// not redrawn.
void RefreshAllLevelBars()
{
    for (IconMaterialBut* pkBut : g_kLiveMaterialButtons)
        if (pkBut->GetItemIndex() != IconMaterialBut::kNoSkill)
            pkBut->SetLevels(PackLevels(GetSkillUpgradeLevels(pkBut->GetItemIndex())));
}
