#pragma once
// PkRealTiemRankWin: the live score board of a running kingdom quest. Every score update adds or
// replaces one character's record, ranks all records by their first value (1 = highest), sorts
// them in the order the player chose with the column headers and shows the own record first and
// then the leading nine others. The toggle button hides and shows the rows. A map change empties
// and hides it; the chosen order and the rows flag survive. Built from "Game\KDScoreRealTime.nif"
// (hidden, registered) by CreatePkRealTiemRankWin; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class PgWinBut;
class PgWinText;
class RankingOwner;
class SlideListWin;

struct RankRecord
{
    std::string kName;
    uint32_t uiFirst = 0;
    uint32_t uiSecond = 0;
    uint32_t uiThird = 0;
    uint32_t uiRank = 0;
};

class PkRealTiemRankWin : public PgWinFrame
{
public:
    static constexpr uint32_t kShownOthers = 9;
    static constexpr uint32_t kColumnCount = 5;

    enum class SortOrder : uint8_t
    {
        RankAscending = 1,
        FirstDescending = 2,
        NameAscending = 3,
        SecondDescending = 4,
        ThirdDescending = 5,
    };

    bool LoadFromScene(PgEventSink* pkOwner, RankingOwner* pkGame);

    // Adds or replaces the record of the name, ranks, sorts, refreshes and shows the board.
    void UpdateScore(const char* pcName, uint32_t uiFirst, uint32_t uiThird, uint32_t uiSecond);
    // Drops every record, empties the list and hides the board.
    void Clear();
    // Shows or hides every child but the toggle button and the title.
    void SetRowsVisible(bool bVisible);
    // 0 toggles the rows; 1-5 choose the order (see SortOrder); others are ignored.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Rebuilds the list: the own record first, then the first nine others in the current order.
    void RefreshList();

    const std::vector<RankRecord>& GetRecords() const { return m_kRecords; }
    SortOrder GetSortOrder() const { return m_eOrder; }
    bool AreRowsVisible() const { return m_ucRowsVisible != 0; }
    SlideListWin* GetList() const { return m_pkList; }
    PgWinBut* GetToggleButton() const { return m_pkToggle; }

private:
    void SortRecords(SortOrder eOrder);
    void AddRecordRow(const RankRecord& kRecord, bool bOwn);

    RankingOwner* m_pkGame = nullptr;
    SlideListWin* m_pkList = nullptr;
    PgWinBut* m_apkHeaders[5] = {};
    PgWinBut* m_pkToggle = nullptr;
    PgWinText* m_pkTitle = nullptr;
    uint8_t m_ucRowsVisible = 1;
    std::vector<RankRecord> m_kRecords;
    SortOrder m_eOrder = SortOrder::FirstDescending;
};

PkRealTiemRankWin* CreatePkRealTiemRankWin(PgEventSink* pkOwner, RankingOwner* pkGame);
