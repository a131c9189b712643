#pragma once
// The guild tournament's skill windows. GTTSkillWin lists the tournament skills of the
// GuildTournamentSkill table on two tabs (kind 1 first, kind 0 second), nine per page with their
// point cost; a click on a skill the guild can afford (cost up to the points) sends 29/207 with
// its skill id, and a used skill sweeps its cool time. GTTMiniSkillWin is the small icon with the
// points; a click on it opens the full window, and every close of the full window brings the icon
// back. The guild controller makes both at its start; the tournament's messages feed them (29/206
// the points, 29/208 a used skill). Requests go through GTTSkillWinHooks. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class PgWinBut;
class PgWinImage;
class PgWinText;
class SkillSlotButton;

struct GTTSkillWinHooks
{
    // A request to the zone server (department 29).
    std::function<void(int iDepartment, int iCommand, std::span<const uint8_t> kBody)> kSendZone;
};
GTTSkillWinHooks& GetGTTSkillWinHooks();

// One GuildTournamentSkill row as the windows read it.
struct GTTSkillRow
{
    uint16_t usNumber = 0;
    uint16_t usSkillId = 0;
    uint16_t usCost = 0;
    int32_t iKind = 0;
    uint32_t uiCoolMs = 0;
};
// The row at that index of the table (the index the slot buttons report); false without it.
bool ReadGTTSkillRow(int32_t iIndex, GTTSkillRow& rkRow);

class GTTSkillWin : public PgWinFrame
{
public:
    static constexpr uint32_t kSlots = 9;
    static constexpr uintptr_t kCmdClose = 11;
    static constexpr uintptr_t kCmdUse = 12;
    static constexpr uintptr_t kCmdSecond = 13;
    static constexpr uintptr_t kCmdTab1 = 14;
    static constexpr uintptr_t kCmdTab2 = 15;
    static constexpr uintptr_t kCmdPrevPage = 16;
    static constexpr uintptr_t kCmdNextPage = 17;
    static constexpr uint32_t kTitleText2Key = 3186895418;
    static constexpr uint32_t kTab1Text2Key = 3137260852;
    static constexpr uint32_t kTab2Text2Key = 3056866627;
    static constexpr uint32_t kLabelText2Key = 3289046226;

    // From "Game\GuildSkill.nif" (window name "GTTSkillWin"); centred; the page filled. False
    // without the scene or the frame.
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnDestroy() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Every close of the open window opens the compact icon (unless both are being closed).
    void PlayCloseSound() override;

    void SetPoints(int32_t iPoints);
    // Every slot of the current kind that shows the skill id sweeps the cool time of the table's
    // rows of that id, from the current frame time.
    void StartCoolTime(uint16_t usSkillId);
    // The page of the current kind: the first nine skills of that kind in table order.
    void FillPage();
    // Sends 29/207 for the slot's skill when the points cover its cost; true when sent.
    bool UseSkill(uint32_t uiSlot);
    void SelectTab(int32_t iKind);

    int32_t GetPoints() const { return m_iPoints; }
    int32_t GetKind() const { return m_iKind; }
    int32_t GetLastRow() const { return m_iLastRow; }
    // The table row a slot of a kind shows (-1: empty).
    int32_t GetShownRow(int32_t iKind, uint32_t uiSlot) const;
    SkillSlotButton* GetSlotButton(int32_t iKind, uint32_t uiSlot) const;
    PgWinText* GetCostText(uint32_t uiSlot) const { return uiSlot < kSlots ? m_apkCost[uiSlot] : nullptr; }
    PgWinText* GetPointsText() const { return m_pkPoints; }
    // Both windows closed without bringing the icon back (a reset of the tournament).
    static void CloseBoth();

private:
    static size_t SetIndex(int32_t iKind) { return iKind == 1 ? 1 : 0; }

    std::array<std::array<SkillSlotButton*, kSlots>, 2> m_aapkSlots{};  // [0] kind 0, [1] kind 1
    std::array<std::array<int32_t, kSlots>, 2> m_aaiShown{};
    std::array<PgWinText*, kSlots> m_apkCost{};
    std::array<PgWinBut*, 2> m_apkTab{};
    std::array<PgWinImage*, 2> m_apkTabOn{};
    PgWinText* m_pkPoints = nullptr;
    PgWinText* m_pkLabel = nullptr;
    int32_t m_iPoints = 0;
    int32_t m_iPage = 1;
    int32_t m_iKind = 1;
    int32_t m_iLastRow = -1;
    bool m_bQuietClose = false;
};

class GTTMiniSkillWin : public PgWinFrame
{
public:
    // From "Game\GuildSkill_Min.nif" (window name "GTTMiniSkillWin"); at 0.8 x 0.7 of the screen.
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnDestroy() override;
    // A left button let go over the icon closes this window and opens the full one.
    void Update(float fTime) override;
    void SetPoints(int32_t iPoints);

    int32_t GetPoints() const { return m_iPoints; }
    PgWinImage* GetIcon() const { return m_pkIcon; }
    PgWinText* GetPointsText() const { return m_pkPoints; }

private:
    PgWinImage* m_pkIcon = nullptr;
    PgWinText* m_pkPoints = nullptr;
    int32_t m_iPoints = 0;
};

GTTSkillWin* CreateGTTSkillWin(PgEventSink* pkOwner);
GTTMiniSkillWin* CreateGTTMiniSkillWin(PgEventSink* pkOwner);
// The windows made last (null once destroyed).
GTTSkillWin* FindGTTSkillWin();
GTTMiniSkillWin* FindGTTMiniSkillWin();
