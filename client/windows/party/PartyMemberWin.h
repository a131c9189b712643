#pragma once
// The party member windows: one small window per other party member with the member's name,
// level, class icon, HP and SP bars, the leader mark, the face (portrait, or the logged-off,
// other-map or mini-house face) and up to 15 buffs and 15 debuffs of the member's character. Two
// looks share one class body: the full window (PartyMemberWin, "Game\PtyWin.nif") and the compact
// one (MiniPartyMemberWin, "Game\PtyWin_Mini.nif": no level, portrait or faces). The in-game
// state makes four of each (slot 0-3, stacked down the left edge from a third of the screen's
// height); the party window set (PartyWindowSet.h) fills window i with party member i every frame.
// A buff filter (bits 0-3: buff kinds 1, 2, 3, 0; bit 4: debuffs) chooses the kinds shown; its
// menu opens when the state asks for it, and expand buttons bring back hidden kinds. Main thread
// only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class AbStateIconBut;
class GaugeBar;
class PartyWindowOwner;
class PgWinBut;
class PgWinImage;
class PgWinText;
class StackPanelWin;
struct PartyAbState;
struct PartyMember;
class WinStateImage;

// The slots a window holds per row.
constexpr uint32_t kPartyAbStateSlots = 15;

// The placing of a member's abnormal states: the buff slots take, in list order, the shown states
// of kind 1, then 2, then 3, then 0 (each only while its filter bit 0, 1, 2, 3 is set), at most
// 15; the debuff slots the shown states of kind 4 (while bit 4 is set), at most 15. States without
// a view row or with the display flag 0 are skipped. Answers the list positions per slot (the
// counts in ruiBuffs and ruiDebuffs).
struct PartyAbStatePlacing
{
    std::array<uint32_t, kPartyAbStateSlots> auiBuffs{};
    std::array<uint32_t, kPartyAbStateSlots> auiDebuffs{};
    uint32_t uiBuffs = 0;
    uint32_t uiDebuffs = 0;
};
PartyAbStatePlacing PlacePartyAbStates(const std::vector<PartyAbState>& kStates, uint32_t uiFilter);

class PartyMemberWinBase : public PgWinFrame
{
public:
    static constexpr uint32_t kAllKinds = 0x1F;
    static constexpr uint32_t kBuffBits = 0x0F;
    static constexpr uint32_t kDebuffBit = 0x10;
    // The filter menu's entries (1014-1018 for bits 0-4) and their texts (second table).
    static constexpr uint32_t kFirstMenuEntry = 1014;
    static constexpr uint32_t kMenuTextKeys[5] = {896084029u, 896283009u, 895890319u, 3676119622u, 3725843426u};
    // The expand buttons' commands.
    static constexpr uintptr_t kBuffExpandCommand = 0;
    static constexpr uintptr_t kDebuffExpandCommand = 1;

    ~PartyMemberWinBase() override;

    // The window of the slot (0-3) from its scene, stacked down the left edge; false when UI
    // texture 4, the scene, the frame, "Fill_HP", "Fill_SP" or any "CharBuffBox00".."14" is
    // missing.
    bool LoadFromScene(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot);

    // The name shown; null or "" when none (or when the window has no name control).
    const char* GetMemberName() const;
    // Shows the entry (name, colour, bars, caps, level, leader mark, class icon; the window shown),
    // or with null clears the name (and level) and hides the window.
    void SetMember(const PartyMember* pkMember);
    const PartyMember* GetMember() const { return m_pkShown; }
    // Stores the filter, ticks the menu's entries to it and shows an expand button only while all
    // its kinds are filtered out.
    void SetBuffFilter(uint32_t uiBits);
    uint32_t GetBuffFilter() const { return m_uiBuffFilter; }
    // The state asks for the filter menu: it opens at the window's place at the next update.
    void RequestMenu() { m_bMenuRequest = true; }
    bool IsMenuRequested() const { return m_bMenuRequest; }

    // Per frame while visible: the menu request, the abnormal-state slots and the face.
    void Update(float fTime) override;
    // The expand buttons: 0 adds the four buff kinds, 1 the debuffs.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The menu's ticks (kind 14 with entries 1014-1018) set or clear their filter bits; a plain
    // entry (no tick box) switches its bit.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // A left release over the window targets the member; a right release opens its menu.
    void ProcessMouse(bool& rbHovered) override;
    void OnDestroy() override;

    bool IsFull() const { return m_bFull; }
    // The state index shown in a slot (-1 when empty).
    int32_t GetShownBuff(uint32_t uiSlot) const { return uiSlot < kPartyAbStateSlots ? m_aiShownBuffs[uiSlot] : -1; }
    int32_t GetShownDebuff(uint32_t uiSlot) const
    {
        return uiSlot < kPartyAbStateSlots ? m_aiShownDebuffs[uiSlot] : -1;
    }
    AbStateIconBut* GetBuffIcon(uint32_t uiSlot) const { return uiSlot < kPartyAbStateSlots ? m_apkBuffIcons[uiSlot] : nullptr; }
    PgWinImage* GetBuffBox(uint32_t uiSlot) const { return uiSlot < kPartyAbStateSlots ? m_apkBuffBoxes[uiSlot] : nullptr; }
    PgWinImage* GetDebuffBox(uint32_t uiSlot) const { return uiSlot < kPartyAbStateSlots ? m_apkDebuffBoxes[uiSlot] : nullptr; }
    GaugeBar* GetHpBar() const { return m_pkHp; }
    GaugeBar* GetSpBar() const { return m_pkSp; }
    GaugeBar* GetHpStartCap() const { return m_pkHpStart; }
    GaugeBar* GetHpEndCap() const { return m_pkHpEnd; }
    GaugeBar* GetSpStartCap() const { return m_pkSpStart; }
    GaugeBar* GetSpEndCap() const { return m_pkSpEnd; }
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetLevelText() const { return m_pkLevel; }
    PgWinImage* GetChiefMark() const { return m_pkChief; }
    PgWinImage* GetPortrait() const { return m_pkPortrait; }
    PgWinImage* GetLogOffFace() const { return m_pkFaceLogOff; }
    PgWinImage* GetOtherMapFace() const { return m_pkFaceOtherMap; }
    PgWinImage* GetMiniHouseFace() const { return m_pkFaceMiniHouse; }
    PgWinBut* GetBuffExpand() const { return m_pkBuffExpand; }
    PgWinBut* GetDebuffExpand() const { return m_pkDebuffExpand; }
    PgWinImage* GetClassIcon() const { return m_pkClassIcon; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    // The class icon's column in its sheet (0-3).
    uint32_t GetClassColumn() const { return m_uiClassColumn; }

protected:
    explicit PartyMemberWinBase(bool bFull);

private:
    void ClearSlots();
    void ShowStates(const std::vector<PartyAbState>& kStates);
    void UpdateFace(bool bInView, const struct PartyMemberView& kView);
    void UpdateExpandButtons();
    void SetClassIcon(uint8_t ucClass);

    const bool m_bFull;
    PartyWindowOwner* m_pkGame = nullptr;
    uint32_t m_uiBuffFilter = kAllKinds;
    bool m_bMenuRequest = false;
    PgWinImage* m_pkChief = nullptr;
    PgWinText* m_pkLevel = nullptr;
    PgWinText* m_pkName = nullptr;
    GaugeBar* m_pkHp = nullptr;
    GaugeBar* m_pkSp = nullptr;
    GaugeBar* m_pkHpStart = nullptr;
    GaugeBar* m_pkHpEnd = nullptr;
    GaugeBar* m_pkSpStart = nullptr;
    GaugeBar* m_pkSpEnd = nullptr;
    PgWinImage* m_pkPortrait = nullptr;
    PgWinImage* m_pkFaceLogOff = nullptr;
    PgWinImage* m_pkFaceOtherMap = nullptr;
    PgWinImage* m_pkFaceMiniHouse = nullptr;
    const PartyMember* m_pkShown = nullptr;
    NiRefPtr<StackPanelWin> m_spMenu;
    std::array<AbStateIconBut*, kPartyAbStateSlots> m_apkBuffIcons{};
    std::array<AbStateIconBut*, kPartyAbStateSlots> m_apkDebuffIcons{};
    std::array<PgWinImage*, kPartyAbStateSlots> m_apkBuffBoxes{};
    std::array<PgWinImage*, kPartyAbStateSlots> m_apkDebuffBoxes{};
    std::array<int32_t, kPartyAbStateSlots> m_aiShownBuffs{};
    std::array<int32_t, kPartyAbStateSlots> m_aiShownDebuffs{};
    PgWinBut* m_pkBuffExpand = nullptr;
    PgWinBut* m_pkDebuffExpand = nullptr;
    PgWinImage* m_pkClassIcon = nullptr;
    NiRefPtr<WinStateImage> m_spClassImage;
    NiRefPtr<WinStateImage> m_spPortraitImage;
    uint32_t m_uiClassColumn = 0;
    bool m_bLeftArmed = false;
    bool m_bRightArmed = false;
};

// The full look.
class PartyMemberWin final : public PartyMemberWinBase
{
public:
    PartyMemberWin();
};

// The compact look.
class MiniPartyMemberWin final : public PartyMemberWinBase
{
public:
    MiniPartyMemberWin();
};

// Registered and built, or null.
PartyMemberWin* CreatePartyMemberWin(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot);
MiniPartyMemberWin* CreateMiniPartyMemberWin(PgEventSink* pkOwner, PartyWindowOwner* pkGame, uint32_t uiSlot);
