#pragma once
// CharInfoWin: the character status window. It shows the own character's name and level, class,
// title, guild (while the guild tournament runs), experience within the level, honour, the five
// base stats with the points invested in them, the derived combat values, HP and SP, free stat
// points, kill points and the number of stat-reset items, all read again from the player's
// records every frame while it is shown (the window keeps no copy). Its raise buttons spend a free
// point on a stat (4/92), its lower buttons (shown while a stat-reset item is carried) take one
// back (4/98), one request at a time through the current stat-point listener; it opens the
// character title and stat title windows (made on first use) and toggles the stat details panel.
//
// Made by CreateCharInfoWin (hidden, registered) from "Game\ChrStatus.nif"; the in-game state
// opens and closes it. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/window/PgWinSizableFrame.h"

#include <array>
#include <cstdint>
#include <string>

class CharacterWindowsOwner;
class CharTitleWin;
class PgWinBut;
class PgWinText;
class StatBonusWin;
class StatTitleWin;

class CharInfoWin : public PgWinFrame
{
public:
    // Commands of the buttons.
    static constexpr uintptr_t kOpenStatTitleCommand = 8;
    static constexpr uintptr_t kRaiseStrCommand = 9;   // 9..13: strength, dexterity, constitution, intelligence, mental
    static constexpr uintptr_t kLowerStrCommand = 14;  // 14..18 likewise
    static constexpr uintptr_t kOpenCharTitleCommand = 19;
    static constexpr uintptr_t kStatDetailsCommand = 20;
    // The stat index of each button row (the order of the requests and of the invested bytes):
    // strength 0, dexterity 2, constitution 1, intelligence 3, mental power 4.
    static constexpr uint8_t kRowStatIndex[5] = {0, 2, 1, 3, 4};

    static constexpr uint32_t kTitleKey = 0xD6F6DEDF;
    static constexpr uint32_t kSubNameButtonKey = 0x1C3E377A;
    static constexpr uint32_t kStatDetailsButtonKey = 0xE9F84123;

    CharInfoWin();
    ~CharInfoWin() override;

    // Builds the frame, the buttons and the label/value texts from the scene. False when UI
    // texture 4, the scene, the frame or any node but "KillPoint"/"KillPointVal" is missing.
    bool LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

    // The values read again from the player's records (every frame while shown).
    void Update(float fTime) override;
    void Refresh();
    // Closing closes the character title window too, then plays the close sound.
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The class text: the ClassName row's display name of the class id, or empty without a row.
    void SetClassName(uint8_t ucClass);
    // The title (sub-name) text.
    void SetTitleText(const char* pcText);
    void OpenStatTitleWin();
    void OpenCharTitleWin();
    // The toolkit's stat bonus box: the further stats (ids 18 to 27) under their labels.
    StatBonusWin* GetStatDetailsPanel() const { return m_pkDetails; }
    CharTitleWin* GetCharTitleWin() const { return m_pkCharTitleWin; }
    StatTitleWin* GetStatTitleWin() const { return m_pkStatTitleWin; }

    // The text controls, by what they show (null when the node was missing).
    enum Text : uint32_t
    {
        kSubName,
        kClass,
        kGuild,
        kHp,
        kSp,
        kFreePoints,
        kNameLevel,
        kExp,
        kStr,
        kDex,
        kCon,
        kInt,
        kMen,
        kWeaponClass,
        kArmorClass,
        kToHit,
        kToBlock,
        kMagicAttack,
        kMagicResistance,
        kHonour,
        kKillPoints,
        kResetCount,
        kTextCount,
    };
    PgWinText* GetText(Text eText) const { return m_apkTexts[eText]; }
    PgWinBut* GetLowerButton(uint32_t uiRow) const { return uiRow < 5 ? m_apkLower[uiRow] : nullptr; }

    // "%d (+%d)" (effective, points) or "%d" without points; the colour by effective against base.
    static void ShowStatWithPoints(PgWinText* pkText, int32_t iBase, int32_t iEffective, int32_t iPoints);
    // "%d" or "%d ~ %d"; the colour by the effective minimum against the base minimum.
    static void ShowRangeStat(PgWinText* pkText, int32_t iBaseMin, int32_t iEffectiveMin, int32_t iEffectiveMax);
    // "%d"; white at the base, green above, red below.
    static void ShowSingleStat(PgWinText* pkText, int32_t iBase, int32_t iEffective);
    // The value in decimal with "," between the last groups of three digits.
    static std::string FormatGroupedInt64(int64_t iValue);
    // Hundredths as "<integer with groups>.<two digits>M", "-" before a negative value.
    static std::string FormatHundredthsM(int64_t iHundredths);
    // The experience line and, for a current value of a million or more, the tooltip text
    // (empty below that).
    struct ExpLine
    {
        std::string kLine;
        std::string kTooltip;
    };
    static ExpLine MakeExpLine(uint64_t ulExp, uint64_t ulLevelStart, uint64_t ulNextLevel);

private:
    void ToggleStatDetails();

    CharacterWindowsOwner* m_pkGame = nullptr;
    std::array<PgWinText*, kTextCount> m_apkTexts{};
    std::array<PgWinBut*, 5> m_apkLower{};
    StatTitleWin* m_pkStatTitleWin = nullptr;
    CharTitleWin* m_pkCharTitleWin = nullptr;
    StatBonusWin* m_pkDetails = nullptr;
};

CharInfoWin* CreateCharInfoWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);
