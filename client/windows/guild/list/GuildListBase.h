#pragma once
// The guild lists of the game: every guild of the world (GuildListWin, for the guild NPC, fed by
// the guild-list controller from 29/4) and the guilds entered in the tournament (GTGuildListWin,
// fed by the tournament controller from 29/234). Both show the same six columns (running number,
// guild name, master, kind as a text, two numbers) from the same 42-byte records, sort by any
// column but the number (first click descending, the next ascending; one switch per column and
// list, kept for the process), and search by guild name or by master with the match highlighted.
// GuildListBase holds all of it; the two classes differ only in their command numbers and search
// kind codes. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class EditBoxWin;
class PgWinText;
class SlideBarWin;
class SlideListWin;
class StackPanelWin;

struct GuildListEntry
{
    std::string kName;
    std::string kMaster;
    uint32_t uiKind = 0;
    uint32_t uiValue1 = 0;
    uint32_t uiValue2 = 0;
};

// One 42-byte wire record (bytes 0-3 and 40-41 are not read); false for a short record. Names are
// cut at their first zero byte or after 16 bytes.
bool ReadGuildListEntry(std::span<const uint8_t> kRecord, GuildListEntry& rkEntry);

struct GuildListHooks
{
    // The wheel over the list scrolls it (the in-game state's list-wheel operation).
    std::function<void(SlideListWin* pkList, SlideBarWin* pkBar)> kWheelScroll;
};
GuildListHooks& GetGuildListHooks();

class GuildListBase : public PgWinFrame
{
public:
    static constexpr size_t kRecordSize = 42;
    static constexpr uint32_t kSortColumns = 5;  // name, master, kind, value1, value2
    static constexpr uint32_t kMenuByName = 72;
    static constexpr uint32_t kMenuByMaster = 73;

    enum class SearchBy
    {
        kName,
        kMaster,
        kOther,
    };

    // Commands: base + 0 the slide bar, + 1 the number header, + 2 .. + 6 the sort headers, + 7
    // the search-kind button, + 8 search, + 9 show all.
    GuildListBase(uintptr_t uiCommandBase, uint32_t uiKindByName, uint32_t uiKindByMaster,
                  std::array<bool, kSortColumns>& rabToggles);

    // Builds from "Game\GuildList.nif" (window "GuildListWin"); centred. False when the scene, the
    // frame, the title or the list is missing.
    bool LoadFromScene(PgEventSink* pkOwner);

    void Clear();
    // One record; the total, when not 0, is shown. The first record after a clear (or a close)
    // sorts the whole array by name, descending.
    void AddGuild(std::span<const uint8_t> kRecord, uint32_t uiTotal);
    // Rebuilds the rows: with the filter, the entries whose searched field contains the search
    // text; without it, every entry unless a search is active.
    void FillList(bool bFilter);
    void ShowAll();
    // The search box's text (or the given one) searched by the current kind.
    void Search();
    void SearchFor(const std::string& kText);
    void SortByColumn(uint32_t uiColumn);
    void SetSearchKind(uint32_t uiKind);
    // The close hook: the search is reset (the rows and the active search stay).
    void ResetSearch();

    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void PlayCloseSound() override;
    void Update(float fTime) override;
    void OnDestroy() override;

    const std::vector<GuildListEntry>& GetEntries() const { return m_kEntries; }
    SlideListWin* GetList() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkBar; }
    PgWinText* GetCountText() const { return m_pkCount; }
    PgWinText* GetKindLabel() const { return m_pkKindLabel; }
    EditBoxWin* GetSearchBox() const { return m_pkSearchBox; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    uint32_t GetSearchKind() const { return m_uiSearchKind; }
    bool IsSearchActive() const { return m_bSearchActive; }
    bool IsSortedOnce() const { return m_bSortedOnce; }
    const std::string& GetSearchText() const { return m_kSearch; }
    uint32_t GetShownCount() const { return m_uiShown; }

protected:
    // Whether the window fills its rows after each added record.
    virtual bool FillsAfterEachRecord() const = 0;
    // The column whose cells fit their text to the cell ("..." and the whole text as tooltip);
    // none when negative.
    virtual int32_t FitColumn() const { return -1; }
    // Whether the moved slide bar spans every row (the last row may be scrolled to the top) rather
    // than the list's scroll range.
    virtual bool BarSpansAllRows() const { return false; }

private:
    using Compare = std::function<bool(const GuildListEntry&, const GuildListEntry&)>;
    SearchBy KindOf(uint32_t uiKind) const;
    void SortWith(Compare kCompare);
    void AddRow(const GuildListEntry& kEntry);
    void ShowCount(uint32_t uiCount);
    void ToTop();

    uintptr_t m_uiBase;
    uint32_t m_uiKindByName;
    uint32_t m_uiKindByMaster;
    std::array<bool, kSortColumns>& m_rabToggles;
    std::vector<GuildListEntry> m_kEntries;
    Compare m_kCompare;
    uint32_t m_uiSearchKind;
    bool m_bSortedOnce = false;
    bool m_bSearchActive = false;
    uint32_t m_uiShown = 0;
    std::string m_kSearch;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkBar = nullptr;
    PgWinText* m_pkCount = nullptr;
    PgWinText* m_pkKindLabel = nullptr;
    EditBoxWin* m_pkSearchBox = nullptr;
    NiRefPtr<StackPanelWin> m_spMenu;
};

// The guild NPC's list of every guild: commands 12-21, search kinds 22 (name) and 23 (master).
class GuildListWin final : public GuildListBase
{
public:
    GuildListWin();
    static std::array<bool, kSortColumns>& SortToggles();

protected:
    bool FillsAfterEachRecord() const override { return false; }
    // The master's name.
    int32_t FitColumn() const override { return 2; }
};
GuildListWin* CreateGuildListWin(PgEventSink* pkOwner);

// The tournament's list of entered guilds: commands 1-10, search kinds 11 (name) and 12 (master).
class GTGuildListWin final : public GuildListBase
{
public:
    GTGuildListWin();
    static std::array<bool, kSortColumns>& SortToggles();
    // Closing resets the search and, like the tournament menu, plays no sound.
    void PlayCloseSound() override
    {
        SilenceChildWindows();
        ResetSearch();
    }

protected:
    bool FillsAfterEachRecord() const override { return true; }
    bool BarSpansAllRows() const override { return true; }
};
GTGuildListWin* CreateGTGuildListWin(PgEventSink* pkOwner);
