#pragma once
// The guild academy's windows: the academy page of the community windows (GuildAcademyWin) with
// its notice editor, the academy menu of the guild NPC, the ranking, honour and selection lists,
// and the money and item compensation windows. Each is built from its UI scene file by the game
// window pattern and registered under its class name (RegisterAcademyWindows). The honour window
// and the ranking window would carry the same root name; the honour window takes its own
// ("GuildAcademyHonorWin") so that saved positions and look-ups tell them apart.
//
// What the windows need of the guild features and the in-game state comes through
// AcademyWindowHooks (an unset hook answers its neutral value or does nothing). Requests go out
// through the character requests' sender (world session unless said). Main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class EditBoxWin;
class PgWinBut;
class PgWinText;
class SlideBarWin;
class SlideListWin;

namespace AcademyWindowClass
{
constexpr const char* kMenu = "GuildAcademyMenuWin";
constexpr const char* kRanking = "GuildAcademyRanking";
constexpr const char* kHonor = "GuildAcademyHonorWin";
constexpr const char* kMoneyCompensation = "GuildAcademyMoneyCompensation";
constexpr const char* kItemCompensation = "GuildAcademyItemCompensation";
constexpr const char* kStorage = "GuildAcademyStorageWin";
constexpr const char* kAcademy = "GuildAcademyWin";
constexpr const char* kSelect = "GuildAcademySelect";
constexpr const char* kNoticeEditor = "GuildAcademyNoticeEditorWin";
}  // namespace AcademyWindowClass

struct AcademyWindowHooks
{
    // A line in the chat window.
    std::function<void(const char* pcText)> kPrint;
    // The own guild standing: in a guild (the tournament information's in-guild flag), the guild
    // master, a grade at most the limit, and the name of the own guild (null while unknown).
    std::function<bool()> kInGuild;
    std::function<bool()> kGuildMaster;
    std::function<bool(uint8_t ucLimit)> kGradeAtMost;
    std::function<const char*()> kOwnGuildName;
    // The community windows: close the shown page, switch to a tab.
    std::function<void()> kCloseSocialTab;
    std::function<void(int32_t iTab)> kCommunityTab;
    // Whisper and party invitation of a name.
    std::function<void(const char* pcName)> kWhisper;
    std::function<void(const char* pcName)> kPartyInvite;
    // The guild NPC menu moved to a place and opened when hidden.
    std::function<void(int32_t iX, int32_t iY)> kOpenGuildNpcMenuAt;
    // Wheel scrolling of a list with its bar.
    std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)> kWheelScroll;
    // The academy storage window is shown.
    std::function<bool()> kStorageShown;
    // The in-game state's friend-add window brought to the front (the academy page takes it
    // along when it comes to the front).
    std::function<void()> kBringFriendAddToFront;
};
AcademyWindowHooks& GetAcademyWindowHooks();

// Hides the shared tooltip when it shows the tooltip of one of the window's controls; another
// window's tooltip stays.
void HideOwnSharedTooltip(const PgWin& kWin);

// Registers the academy windows' factories (idempotent).
void RegisterAcademyWindows();

// ---- Academy menu ------------------------------------------------------------------------------

class GuildAcademyMenuWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayCloseSound() override { SilenceChildWindows(); }
};
GuildAcademyMenuWin* CreateGuildAcademyMenuWin(PgEventSink* pkOwner);
// 38/77 {int32 kind}.
void SendAcademyRankingRequest(int32_t iKind);

// ---- Sortable list windows ---------------------------------------------------------------------

// A list window's list, its bar and one order toggle per column.
class AcademyListWin : public PgWinFrame
{
public:
    SlideListWin* GetList() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    void Update(float fTime) override;

protected:
    // The list at the area node with the row and column nodes, and the bar of the usual nodes.
    bool BuildList(class GameWindowBuild& kBuild, const char* pcArea, std::initializer_list<const char*> kRow,
                   std::initializer_list<const char*> kColumns, uintptr_t uiSlideCommand);
    void SlideMoved();
    // Refresh and the bar's range.
    void RefreshList();

    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
};

class GuildAcademyRanking : public AcademyListWin
{
public:
    static constexpr size_t kEntrySize = 40;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The body of 38/78 (result checked by the controller); entries clamped to the body.
    void FillFromRanking(std::span<const uint8_t> kBody);
    void RenameInRanking(const CharNameKey& kOld, const CharNameKey& kNew);
    PgWinText* GetDateText() const { return m_pkDate; }

private:
    PgWinText* m_pkDate = nullptr;
    std::array<bool, 4> m_abDescending{};
    uint32_t m_uiSortColumn = 0;
};
GuildAcademyRanking* CreateGuildAcademyRanking(PgEventSink* pkOwner);

// One page of the honour answer 38/74 as the honour window reads it: the first-page bit, the
// academy's name (16 bytes), the time and the number of the header, and the entries (27 bytes
// each: name, class, level and two times), their count clamped to the whole entries the body
// holds. False when the body is shorter than its 31-byte header.
struct AcademyHonourEntry
{
    std::string kName;
    uint8_t ucClass = 0;
    uint32_t uiFirstTime = 0;
    uint8_t ucLevel = 0;
    uint32_t uiSecondTime = 0;
};
struct AcademyHonourPage
{
    bool bFirstPage = false;
    std::string kAcademy;
    uint32_t uiTime = 0;
    uint16_t usNumber = 0;
    std::vector<AcademyHonourEntry> kEntries;
};
bool ReadAcademyHonourPage(std::span<const uint8_t> kBody, AcademyHonourPage& rkOut);

class GuildAcademyHonorWin : public AcademyListWin
{
public:
    static constexpr size_t kEntrySize = 27;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Fill(std::span<const uint8_t> kBody);
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetDateText() const { return m_pkDate; }
    PgWinText* GetNumberText() const { return m_pkNumber; }

private:
    PgWinText* m_pkName = nullptr;
    PgWinText* m_pkDate = nullptr;
    PgWinText* m_pkNumber = nullptr;
    std::array<bool, 5> m_abDescending{};
    uint32_t m_uiSortColumn = 0;
    uint32_t m_uiEntries = 0;
};
GuildAcademyHonorWin* CreateGuildAcademyHonorWin(PgEventSink* pkOwner);

class GuildAcademySelect : public AcademyListWin
{
public:
    static constexpr size_t kEntrySize = 38;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void FillFromList(std::span<const uint8_t> kBody);
    int32_t GetEntryCount() const { return m_iEntryCount; }
    PgWin* GetConfirmBox() const { return m_pkConfirm; }

private:
    std::string SelectedAcademy() const;
    PgWin* m_pkConfirm = nullptr;
    int32_t m_iEntryCount = 0;
    std::array<bool, 5> m_abDescending{};
};
GuildAcademySelect* CreateGuildAcademySelect(PgEventSink* pkOwner);

// ---- Academy page ------------------------------------------------------------------------------

class GuildAcademyNoticeEditorWin;

class GuildAcademyWin : public AcademyListWin
{
public:
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void Update(float fTime) override {}
    void OnDestroy() override;
    // The friend-add window comes to the front with the page.
    void OnBroughtToFront() override;

    void Refresh();
    void RebuildMemberList();
    void RenameMember(const CharNameKey& kOld, const CharNameKey& kNew);
    void RemoveMember(const CharNameKey& kName);

    SlideListWin* GetNoticeList() const { return m_pkNotice; }
    PgWinText* GetMasterLine() const { return m_pkMasterLine; }
    PgWinText* GetCountLine() const { return m_pkCountLine; }
    PgWinText* GetTimeLine() const { return m_pkTimeLine; }
    PgWinBut* GetNoticeButton() const { return m_pkNoticeButton; }
    GuildAcademyNoticeEditorWin* GetNoticeEditor() const { return m_pkEditor; }
    PgWin* GetMemberMenu() const { return m_pkMenu; }
    // The menu items the last member menu held, in order.
    const std::vector<uintptr_t>& GetMenuItems() const { return m_kMenuItems; }

private:
    // The selected row's name (false without a selection).
    bool SelectedName(CharNameKey& rkName) const;
    void OpenMemberMenu();
    void Print(const char* pcText);

    SlideListWin* m_pkNotice = nullptr;
    SlideBarWin* m_pkNoticeBar = nullptr;
    PgWinText* m_pkMasterLine = nullptr;
    PgWinText* m_pkCountLine = nullptr;
    PgWinText* m_pkTimeLine = nullptr;
    PgWinBut* m_pkNoticeButton = nullptr;
    GuildAcademyNoticeEditorWin* m_pkEditor = nullptr;
    PgWin* m_pkMenu = nullptr;
    std::vector<uintptr_t> m_kMenuItems;
    uint32_t m_uiSortColumn = 0;
    bool m_bLevelOrder = false;
    std::string m_kPrinted;
};
GuildAcademyWin* CreateGuildAcademyWin(PgEventSink* pkOwner);

class GuildAcademyNoticeEditorWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaxLength = 400;
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    EditBoxWin* GetNoticeBox() const { return m_pkBox; }

private:
    EditBoxWin* m_pkBox = nullptr;
};
GuildAcademyNoticeEditorWin* CreateGuildAcademyNoticeEditorWin(PgEventSink* pkOwner);

// ---- Money compensation ------------------------------------------------------------------------

class GuildAcademyMoneyCompensation : public PgWinFrame
{
public:
    static constexpr int kRows = 10;
    static constexpr uint8_t kBandCodes[kRows] = {10, 16, 21, 26, 31, 36, 41, 46, 51, 56};

    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void Update(float fTime) override;

    // The body of 38/50: entries clamped to the body, unknown band codes skipped; then 38/109,
    // marked as this window's own request (the storage's money for the table, not the storage
    // window).
    void FillFromTable(std::span<const uint8_t> kBody);
    // Set by the table's own storage request; the in-game state clears it when the contents
    // arrive and then opens no storage window for them.
    bool IsStorageRequested() const { return m_bStorageRequested; }
    void ClearStorageRequest() { m_bStorageRequested = false; }
    void SetEditable(bool bEditable);
    void ClearAmounts();
    EditBoxWin* GetAmountBox(int iRow, int iCoin) const;
    PgWinText* GetInfoLine() const { return m_pkInfo1; }
    // The storage money's text of a coin (0 gem .. 3 copper); null outside.
    PgWinText* GetStorageText(int iCoin) const { return iCoin >= 0 && iCoin < 4 ? m_apkStorage[size_t(iCoin)] : nullptr; }
    PgWin* GetPayBox() const { return m_pkPayBox; }

private:
    void Print(uint32_t uiKey);
    std::array<EditBoxWin*, kRows * 4> m_apkBoxes{};
    std::array<PgWinText*, 4> m_apkStorage{};
    PgWinText* m_pkInfo1 = nullptr;
    PgWinText* m_pkInfo2 = nullptr;
    PgWin* m_pkPayBox = nullptr;
    bool m_bStorageRequested = false;
};
GuildAcademyMoneyCompensation* CreateGuildAcademyMoneyCompensation(PgEventSink* pkOwner);

// The text of an academy summary line: dovera members, members, value B, value A.
std::string AcademySummaryLine();
