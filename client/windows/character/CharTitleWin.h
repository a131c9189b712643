#pragma once
// CharTitleWin: the list of every title the player character holds, character titles first, then
// weapon titles, each row coloured by its grade, and the choice of the displayed title: OK on a
// row kept with grade 2 sends the title choice (24/1) and closes the window, on grade 3 only
// closes it; any other row, or no row selected, changes nothing and keeps the window open. The row
// records have room for kMaxRows rows; titles beyond them are not listed. Only the slide bar
// scrolls the list (the page buttons move nothing).
//
// Made by CreateCharTitleWin (hidden, registered) from "Game\CharTitle.nif" by the character
// status window on first use; refilled by Refresh. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/character/CharacterWindowsOwner.h"

#include <cstdint>
#include <optional>
#include <vector>

class MainChar;
class SlideBarWin;
class SlideListWin;
struct WindowRequest;

// One row of the list as the window keeps it: title id (10 for a weapon title), packed byte
// (level in bits 0-5, the grade's low two bits in bits 6-7), monster id (0 for character titles)
// and the grade that colours the row.
struct TitleRowRecord
{
    uint8_t ucTitleId = 0;
    uint8_t ucPacked = 0;
    uint16_t usMonsterId = 0;
    uint8_t ucGrade = 0;

    uint8_t GetLevel() const { return ucPacked & 0x3F; }
    uint8_t GetKeptGrade() const { return static_cast<uint8_t>(ucPacked >> 6); }
    bool operator==(const TitleRowRecord&) const = default;
};

// The title lists of a main character as the list reads them: its character titles (id and packed
// byte) and its weapon titles (level, monster id, state as the grade), in its order.
OwnTitleList OwnTitlesOf(const MainChar& kMain);

class CharTitleWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaxRows = 243;
    static constexpr uint8_t kWeaponTitleId = 10;
    static constexpr uintptr_t kOkCommand = 9;
    static constexpr uintptr_t kScrollCommand = 10;
    static constexpr uintptr_t kRowCommand = 11;
    static constexpr uintptr_t kPrevPageCommand = 12;
    static constexpr uintptr_t kNextPageCommand = 13;
    static constexpr uint32_t kTitleKey = 0x68A182C6;
    static constexpr uint32_t kOkKey = 0xA5FAD5ED;

    // The row records of the titles in list order: grade-0 titles are left out, at most kMaxRows.
    static std::vector<TitleRowRecord> MakeRowRecords(const OwnTitleList& kTitles);
    // The row colour of a grade (bytes r, g, b).
    static void GradeColour(uint8_t ucGrade, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB);
    // The title choice of a row record (24/1: title id, level, monster id for weapon titles).
    static WindowRequest MakeChoiceRequest(const TitleRowRecord& kRow);

    bool LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

    // Empties the list and adds one row per title of the owner's lists; the slide bar takes the
    // list's scroll range. Nothing without a list.
    void Refresh();
    // The chosen row's grade decides: 2 sends the choice and closes, 3 closes; else nothing.
    void SelectTitle();
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The frame's mouse handling sees each running press once more than it holds, so that a press
    // the list or a button took still reaches the frame's own tests; the presses come back down
    // afterwards and lose their handled marks.
    void ProcessMouse(bool& rbHovered) override;

    SlideListWin* GetList() const { return m_pkList; }
    SlideBarWin* GetSlideBar() const { return m_pkSlideBar; }
    const std::vector<TitleRowRecord>& GetRows() const { return m_kRows; }

private:
    void AddTitleRow(const TitleRowRecord& kRow);

    CharacterWindowsOwner* m_pkGame = nullptr;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    std::vector<TitleRowRecord> m_kRows;
};

CharTitleWin* CreateCharTitleWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);
