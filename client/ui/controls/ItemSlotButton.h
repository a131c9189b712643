#pragma once
// Square slot buttons that show an item, a skill or an action as an icon cut from an icon sheet
// (a grid of cells numbered row by row from 0): ItemSlotButton (icon quad, quick-slot key,
// cool-time sweep, dimming), IconSlotBut (items: count text), IconMaterialBut (skills: four
// upgrade-level bars). The quick-slot windows register slots in the cool-time registry so that a
// cool-down started for a key sweeps every slot showing that key. Main thread only.
#include "client/ui/controls/CoolTimeSweep.h"
#include "client/ui/window/PgWinBut.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/screen/NiScreenElements.h"

#include "platform/os/ByteReader.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GaugeBar;
class NiMaterialProperty;
class UiLabel;

class ItemSlotButton : public PgWinItemBut
{
public:
    static constexpr uint16_t kNoKey = 0xFFFF;

    ItemSlotButton() = default;
    // Leaves the cool-time registry (as OnDestroy does).
    ~ItemSlotButton() override;
    // A destroyed slot leaves the cool-time registry, so no cool-down start reaches it.
    void OnDestroy() override;

    // Shows or hides the icon and the sweep, not the window.
    void SetVisible(bool bVisible) override;
    // Whether the icon is shown; false without an icon.
    bool IsVisible() const override;
    // When the sweep has stopped since the last frame, the finish hook plays once.
    void Update(float fTime) override;
    // The per-frame title look: while the shown item carries a weapon title (the caller knows the
    // item) a thin gold frame is drawn over the icon; hidden otherwise and while the icon is hidden.
    void UpdateWeaponTitle(bool bTitled);
    bool IsWeaponTitleShown() const { return m_spTitleFrame && !m_spTitleFrame->GetAppCulled(); }
    NiScreenElements* GetTitleFrame() const { return m_spTitleFrame.get(); }
    // With hover frames on and the pointer inside: the over frame while the left button is up,
    // the click frame while it is down; otherwise neither. Then the item-button handling.
    void ProcessMouse(bool& rbHovered) override;
    // A press made on the slot that leaves it with the left button still held is the slot's
    // click (the lift of its entry), once; the button lets go of the press and the capture.
    void LiftOnDragOut();

    // Sets the sheet; when the index differs from the stored one and is not -1 the icon shows
    // that cell; then stores the index.
    virtual void SetIcon(NiTexture* pkTexture, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight);
    // A w x h icon quad at (0, 0) with texturing and alpha-blending properties, and hidden
    // clones of the shared frames "ItemClick" and "ItemOver" of "Game\ItemPick.nif" (loaded by
    // the first button that needs them).
    virtual void InitIcon(uint32_t uiWidth, uint32_t uiHeight);
    virtual void SetIconTexture(NiTexture* pkTexture);
    // The icon quad's texture coordinates = the cell's rectangle over the sheet's size.
    virtual void SetIconCell(NiTexture* pkTexture, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight);

    // Stops a running sweep, stores the key; any key but 0xFFFF marks the slot assigned and sets
    // its cool-time refresh mark, so that a cool-down still running for the key is shown again.
    void SetKey(uint16_t usKey);
    bool HasCoolTimeRefreshMark() const { return m_bCoolTimeRefresh; }
    // Clears the mark; whether it was set.
    bool TakeCoolTimeRefreshMark() { return std::exchange(m_bCoolTimeRefresh, false); }
    uint16_t GetKey() const { return m_usKey; }
    bool IsAssigned() const { return m_bAssigned; }
    // Makes the sweep on first use (input disabled), then starts it.
    void StartCoolTime(float fNow, float fDuration, float fElapsed);
    CoolTimeSweep* GetSweep() const { return m_spSweep.get(); }
    // Emissive 0.4 grey (dim) or white through a material on the button's node.
    void SetDimmed(bool bDim);
    void SetTint(uint8_t ucR, uint8_t ucG, uint8_t ucB);
    NiMaterialProperty* GetTintMaterial() const { return m_spTint.get(); }

    NiScreenElements* GetIcon() const { return m_spIcon.get(); }
    // The sheet the icon is cut from (null before one is set).
    NiTexture* GetIconTexture() const { return m_spIconTexturing ? m_spIconTexturing->GetBaseTexture() : nullptr; }
    void SetHoverFrames(bool bEnabled);
    NiAVObject* GetOverFrame() const { return m_spOverFrame.get(); }
    NiAVObject* GetClickFrame() const { return m_spClickFrame.get(); }
    // Drops the shared frame sources (they are loaded again on next use).
    static void ReleaseSharedFrames();
    int32_t GetIconIndex() const { return m_iIconIndex; }
    bool IsCreated() const { return m_spIcon.get() != nullptr; }

    // The cell rectangle {x, y} of an index in a sheet of the width; false for index -1 or a
    // cell wider than the sheet.
    static bool CellOrigin(uint32_t uiSheetWidth, int32_t iIndex, uint32_t uiCellWidth, uint32_t uiCellHeight,
                           uint32_t& ruiX, uint32_t& ruiY);

    // The effect a slot plays when its cool-down ends: a one-shot scene animation that the
    // effect module makes ("WeaponTitle"); the slot makes it on the first end, plays it on itself
    // at every end and advances it every frame.
    class FinishEffect
    {
    public:
        virtual ~FinishEffect() = default;
        virtual void Play(NiNode* pkOn, float fNow) = 0;
        // Takes the effect away once it has run.
        virtual void Update(float fTime) = 0;
    };
    using FinishEffectMaker = std::unique_ptr<FinishEffect> (*)();
    static void SetFinishEffectMaker(FinishEffectMaker pfnMaker);
    FinishEffect* GetFinishEffect() const { return m_upFinishEffect.get(); }

protected:
    NiRefPtr<NiScreenElements> m_spIcon;
    NiRefPtr<NiTexturingProperty> m_spIconTexturing;
    int32_t m_iIconIndex = -1;
    uint16_t m_usKey = kNoKey;
    NiRefPtr<CoolTimeSweep> m_spSweep;
    bool m_bSweepWasRunning = false;
    std::unique_ptr<FinishEffect> m_upFinishEffect;
    bool m_bAssigned = false;
    bool m_bCoolTimeRefresh = false;
    NiRefPtr<NiMaterialProperty> m_spTint;
    NiRefPtr<NiAVObject> m_spOverFrame;
    NiRefPtr<NiAVObject> m_spClickFrame;
    bool m_bHoverFrames = false;
    uint32_t m_uiIconWidth = 0;
    uint32_t m_uiIconHeight = 0;
    // Made on the first titled frame.
    NiRefPtr<NiScreenElements> m_spTitleFrame;
    bool m_bTitled = false;
};

ItemSlotButton* CreateItemSlotButton(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent);

// The cool-time slot registry: slots in order of registration (each once); a slot leaves it when
// it is destroyed.
void RegisterCoolTimeSlot(ItemSlotButton* pkSlot);
std::vector<ItemSlotButton*>& GetCoolTimeSlots();
void ClearCoolTimeSlots();
// Clears the refresh mark of every registered slot; true when any slot had it.
bool TakeCoolTimeRefreshMarks();
// Every registered slot whose key equals (16-bit) and whose icon is shown starts its sweep.
void StartCoolTimeForKey(uint16_t usKey, float fNow, float fDuration, float fElapsed);

// The icon fields of an item's view row: icon, second icon and overlay (cell index and sheet
// name; a name starting with "-" or index -1 means none), and the grade frame's outer and inner
// colours (bytes).
struct ItemViewIcons
{
    int32_t m_iIcon = -1;
    std::string m_kIconFile;
    int32_t m_iSecond = -1;
    std::string m_kSecondFile;
    int32_t m_iOverlay = -1;
    std::string m_kOverlayFile;
    std::array<uint32_t, 3> m_auiOuter{};
    std::array<uint32_t, 3> m_auiInner{};

    // The fields at their byte positions in an item view row (u32 at 34, 32-byte name at 38,
    // u32 at 70, name at 74, u32 at 106, name at 110, six u32 at 142); false for a short row.
    static bool Read(ByteReader& rkRow, ItemViewIcons& rkOut);
};

// Item slots: a 32 x 32 icon with a right-aligned count text at (18, 20), a grade frame, a
// second icon and an overlay.
class IconSlotBut : public ItemSlotButton
{
public:
    static constexpr int32_t kPercentItemClass = 24;

    ~IconSlotBut() override;
    void SetVisible(bool bVisible) override;
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);

    // The count text of a shown object: class 24 shows the value as a percentage of the maximum
    // ("%d%%", 0 when the maximum is 0); other objects show their count ("%d") from 2 on and
    // nothing below. Writes at most uiSize bytes; answers whether the text is shown.
    static bool FormatCountText(int32_t iItemClass, int64_t iValue, uint32_t uiMaximum, int64_t iCount, char* pcOut,
                                size_t uiSize);
    // Applies FormatCountText to the count text.
    void SetCount(int32_t iItemClass, int64_t iValue, uint32_t uiMaximum, int64_t iCount);
    void SetCountVisible(bool bVisible);
    // Sets the text into the count text and shows it (a "0" under the picture of an item the
    // player does not own).
    void SetCountText(const char* pcText);
    UiLabel* GetCountText() const { return m_pkCountText; }

    // Shows the view fields: grade frame, icon (cell 32 x 32 of its sheet), second icon and
    // overlay; the button is enabled.
    void ShowView(const ItemViewIcons& kView);
    // The item view row at that index; -1 (or a missing row) clears. The count text is cleared.
    void SetItemIndex(int32_t iViewIndex);
    // Grade frame hidden, icons cleared and hidden, button disabled, count text cleared.
    void ClearView();
    // An item shown by its id (the item module's objects and records come here): the view row
    // of the id, then the count text: class 24 as the value's percentage of the item's maximum
    // (u32 at 106 of its info row; 0% when that is 0), else the count. False, the slot cleared,
    // without a view row.
    bool ShowItem(uint16_t usItemId, int32_t iItemClass, int64_t iValue, int64_t iCount);
    // An item record (the 16-bit item id after its first byte): its view row, and the item info
    // value (u32 at 106) as the count from 2 on. False for a short record or an unknown item.
    bool SetFromRecord(const uint8_t* pucRecord, size_t uiSize);
    bool IsGradeShown() const { return m_bOuterShown; }
    bool IsInnerGradeShown() const { return m_bInnerShown; }
    NiScreenElements* GetSecondIcon() const { return m_spSecond.get(); }
    NiScreenElements* GetOverlay() const { return m_spOverlay.get(); }
    NiScreenElements* GetGradeOuter() const { return m_spOuter.get(); }

private:
    // Shows the view row of the item id; false, the slot cleared, without one.
    bool ShowItemView(uint16_t usItemId);

    UiLabel* m_pkCountText = nullptr;
    bool m_bCountEnabled = true;
    NiRefPtr<NiScreenElements> m_spSecond;
    NiRefPtr<NiTexturingProperty> m_spSecondTexturing;
    int32_t m_iSecondIndex = -1;
    NiRefPtr<NiScreenElements> m_spOverlay;
    NiRefPtr<NiTexturingProperty> m_spOverlayTexturing;
    int32_t m_iOverlayIndex = -1;
    NiRefPtr<NiScreenElements> m_spOuter;
    NiRefPtr<NiScreenElements> m_spInner;
    bool m_bOuterShown = false;
    bool m_bInnerShown = false;
};

// Icon sheets by name (the font service's icon cache by default; null restores it).
using UiIconSheetSource = NiTexture* (*)(const char* pcName);
void SetUiIconSheetSource(UiIconSheetSource pfnSource);
NiTexture* LookupIconSheet(const char* pcName);
// Item view rows by index (the item view table by default; null restores it); a reader over
// nothing when there is no such row.
using ItemViewRowSource = ByteReader (*)(int32_t iIndex);
void SetItemViewRowSource(ItemViewRowSource pfnSource);
// Item view rows and item info rows by item id (the two item tables by default; null restores).
using ItemRowByIdSource = ByteReader (*)(uint16_t usItemId);
void SetItemRowByIdSources(ItemRowByIdSource pfnView, ItemRowByIdSource pfnInfo);

IconSlotBut* CreateIconSlotBut(int32_t iX, int32_t iY, PgWin* pkParent);

// Skill slots: four level bars cut from interface texture 7 around a 32 x 32 icon.
class IconMaterialBut : public ItemSlotButton
{
public:
    static constexpr uint16_t kNoSkill = 0xFFFF;
    static constexpr float kLevelBarMaximum = 16.0f;

    ~IconMaterialBut() override;
    // Also the four bars.
    void SetVisible(bool bVisible) override;
    // False without interface texture 7. Bars (top, right, left, bottom) with maximum 1 and
    // value 0; the button joins the live list.
    bool Create(int32_t iX, int32_t iY, PgWin* pkParent);

    // Byte 0 top, 1 right, 2 left, 3 bottom: value 3 x level + 1 (0 for level 0) of 16.
    void SetLevels(uint32_t uiPacked);
    uint32_t GetLevels() const;
    // 0xFFFF clears: icon hidden, button hidden and disabled. Otherwise, with the skill's view
    // row: the colour quad takes the row's colour, the icon its cell; shown and enabled; ids
    // below 20000 show both colour quads and take their levels from the skill data, higher ids
    // hide the quads.
    void SetItemIndex(uint16_t usSkillId);
    uint16_t GetItemIndex() const { return m_usSkillId; }
    GaugeBar* GetBar(uint32_t uiBar) const { return uiBar < 4 ? m_apkBars[uiBar] : nullptr; }
    // The icon takes the blend of the node "Plane01" of "Game\IconMaterial.nif" (a plain
    // blending one when the file or node is missing).
    void ReloadMaterial();
    // The icon takes a plain blending alpha property.
    void ClearIcon();
    // Colours of the colour quad and of the second colour quad, 0 to 255 each.
    void SetColor(float fR, float fG, float fB, float fA);
    void SetOverlayColor(float fR, float fG, float fB, float fA);
    NiScreenElements* GetColorQuad() const { return m_spColorQuad.get(); }
    NiScreenElements* GetOverlayQuad() const { return m_spOverlayQuad.get(); }

    static const std::vector<IconMaterialBut*>& GetLiveButtons();

private:
    std::array<uint8_t, 4> m_aucLevels = {0, 0, 0, 0};
    GaugeBar* m_apkBars[4] = {nullptr, nullptr, nullptr, nullptr};
    uint16_t m_usSkillId = kNoSkill;
    bool m_bListed = false;
    NiRefPtr<NiScreenElements> m_spColorQuad;
    NiRefPtr<NiScreenElements> m_spOverlayQuad;
};

// Skill view rows by skill id (the active skill view table by default; null restores it).
using SkillViewRowSource = ByteReader (*)(uint16_t usSkillId);
void SetSkillViewRowSource(SkillViewRowSource pfnSource);

IconMaterialBut* CreateIconMaterialBut(int32_t iX, int32_t iY, PgWin* pkParent);
// Every live skill slot takes its levels from the skill data again.
void RefreshAllLevelBars();
