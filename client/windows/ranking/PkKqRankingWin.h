#pragma once
// PkKqRankingWin: the final table of a kingdom quest. The in-game state empties it, stores the
// message's mode, adds one row per ranked entry in message order and opens it: six cells per row
// (place, name, first value, the second value negated, third value, fourth value), the winner's
// name in quotes above the table and the own character's row green. Built from "Game\RankingWin.nif"
// (hidden, registered) by CreatePkKqRankingWin; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class PgWinText;
class RankingOwner;
class SlideBarWin;
class SlideListWin;

class PkKqRankingWin : public PgWinFrame
{
public:
    static constexpr uint32_t kCaptionKey = 3774100545u;
    static constexpr uint32_t kCloseLabelKey = 2293405856u;
    static constexpr uint32_t kColumnCount = 6;

    // The scene's frame, panels, skin, title, the caption "Txt02" and the winner text "Txt01"
    // (either missing fails), the close buttons, the table "Text01" with its row template, the
    // slide bar and the six column headers; placed at the screen centre.
    bool LoadFromScene(PgEventSink* pkOwner, RankingOwner* pkGame);

    // Empties the table.
    void Clear();
    // Stores the message's mode; nothing of it is shown.
    void SetMode(uint32_t uiMode) { m_uiMode = uiMode; }
    uint32_t GetMode() const { return m_uiMode; }
    // Appends a row; the first row's name goes above the table as "\" name \"". The flag bytes are
    // not shown.
    void AddRow(const char* pcName, uint32_t uiA, uint32_t uiB, uint32_t uiC, uint8_t ucFlagBits, uint8_t ucFlag,
                uint32_t uiD);
    // 1 closes the window, 4 scrolls the table to the slide bar; others do nothing.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    SlideListWin* GetList() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    PgWinText* GetWinnerText() const { return m_pkWinnerText; }
    PgWinText* GetCaption() const { return m_pkCaption; }

private:
    RankingOwner* m_pkGame = nullptr;
    PgWinText* m_pkWinnerText = nullptr;
    PgWinText* m_pkCaption = nullptr;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    uint32_t m_uiMode = 0;
};

PkKqRankingWin* CreatePkKqRankingWin(PgEventSink* pkOwner, RankingOwner* pkGame);
