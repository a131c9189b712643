#pragma once
// The captioned and drawn pictures of the sample windows' labelled nodes: the inventory's page
// numbers, item-page tabs and coins, the skill window's three tabs and its rows' level and empower
// buttons, the trade window's lock button, the action window's page tabs, the chat windows'
// buttons, the quest journal's kind balls and the dice table's bet cells, die faces and digits.
// Each is a cell of the interface skin picture ("Game\MainInterface", interface texture 4,
// which these windows draw their nodes with) of the size of the node that shows it, so that its
// letters land one texel to a pixel. The cells lie in the skin's lowest rows and in the corner
// above them right of the message box's pictures, apart from the skin's own cells
// (kUiSkinLabelAreas). Deterministic; no outside art.
#include "client/windows/sample/SampleUiSkin.h"

#include <cstdint>
#include <span>

class UiSceneWriter;

enum class UiSkinLabel : uint8_t
{
    InvPage1, InvPage2, InvPage3, InvPage4,      // the page numbers over the inventory's page tabs
    CoinGem, CoinGold, CoinSilver, CoinCopper,   // 12 x 12 coins beside the money amounts
    InvGiftOff, InvGiftOn, InvMallOff, InvMallOn, // the compensation and charged-item page tabs
    LockNor, LockOver, LockClick, LockLocked,     // the trade window's lock button (and the partner's)
    ActiveTabNor, ActiveTabOver, ActiveTabClick,  // the skill window's tabs
    PassiveTabNor, PassiveTabOver, PassiveTabClick,
    ProductionTabNor, ProductionTabOver, ProductionTabClick,
    EmoteTabOff, EmoteTabOn, PremiumTabOff, PremiumTabOn,  // the action window's two page tabs
    // The chat windows' buttons: scroll down (a triangle pointing down) and to the newest line
    // (the triangle over a bar), the lock toggle open and shut (a padlock), the line filter (a
    // funnel) in its three looks.
    ScrollDown, ScrollToEnd, ChatUnlocked, ChatLocked, ChatFilterNor, ChatFilterOver, ChatFilterClick,
    DiceBetFirst,  // the dice table's 52 bet cells in bet-code order
    DiceBetLast = DiceBetFirst + 51,
    // The six community pages' tab buttons in the row's order (friends, master, guild, wedding,
    // party matching, academy), each in its resting look and its lit look (hover and press).
    CommunityTabFirst,
    CommunityTabLast = CommunityTabFirst + 11,
    CheckTicked,  // a check box's checked picture: a light tick on a pressed box
    // The small cells last, where the last areas' corners still take them.
    DiceFaceFirst,  // the dice table's six die faces (pips), face 1 first
    DiceFaceLast = DiceFaceFirst + 5,
    DiceDigitFirst,  // the dice table's digits 0-9 (stakes, winnings and money)
    DiceDigitLast = DiceDigitFirst + 9,
    // Drawn buttons after the others (so that no earlier cell moves), in their normal, hover and
    // pressed looks: the tabbed chat window's command-panel button (a speech bubble holding a
    // slash), its spam button (a speech bubble under a red no-entry ring) and its block-list button
    // (a list with a red cross); the skill window's rows' next-level (a plus) and previous-level (a
    // minus) buttons; its empower button (captioned "POWER"; its pressed look is its normal one).
    ChatCommandNor, ChatCommandOver, ChatCommandClick,
    ChatSpamNor, ChatSpamOver, ChatSpamClick,
    ChatBlockListNor, ChatBlockListOver, ChatBlockListClick,
    SkillLevelNextNor, SkillLevelNextOver, SkillLevelNextClick,
    SkillLevelPrevNor, SkillLevelPrevOver, SkillLevelPrevClick,
    SkillEmpowerNor, SkillEmpowerOver,
    // The quest journal's kind marks: a round ball per quest kind 0-4 (normal, epic, job, event,
    // in-dungeon), each its own colour, see-through around it.
    QuestBallFirst,
    QuestBallLast = QuestBallFirst + 4,
    Count
};

// The label of the dice table's bet cell of a bet code (0-51).
constexpr UiSkinLabel DiceBetLabel(uint32_t uiCode)
{
    return static_cast<UiSkinLabel>(static_cast<uint32_t>(UiSkinLabel::DiceBetFirst) + (uiCode <= 51 ? uiCode : 51));
}

// The label of a die face (1-6) and of a digit (0-9) of the dice table.
constexpr UiSkinLabel DiceFaceLabel(uint32_t uiFace)
{
    return static_cast<UiSkinLabel>(static_cast<uint32_t>(UiSkinLabel::DiceFaceFirst) +
                                    (uiFace >= 1 && uiFace <= 6 ? uiFace - 1 : 0));
}

constexpr UiSkinLabel DiceDigitLabel(uint32_t uiDigit)
{
    return static_cast<UiSkinLabel>(static_cast<uint32_t>(UiSkinLabel::DiceDigitFirst) + (uiDigit <= 9 ? uiDigit : 0));
}

// The quest journal's ball of a quest kind (0-4; another kind gives kind 0's).
constexpr uint32_t kQuestBallCount = 5;
constexpr UiSkinLabel QuestBallLabel(uint32_t uiKind)
{
    return static_cast<UiSkinLabel>(static_cast<uint32_t>(UiSkinLabel::QuestBallFirst) +
                                    (uiKind < kQuestBallCount ? uiKind : 0));
}

// The community tab count and the label of a tab's look (tab 0-5 in the row's order; lit: the
// hover and pressed look).
constexpr uint32_t kCommunityTabCount = 6;
constexpr UiSkinLabel CommunityTabLabel(uint32_t uiTab, bool bLit)
{
    return static_cast<UiSkinLabel>(static_cast<uint32_t>(UiSkinLabel::CommunityTabFirst) +
                                    2 * (uiTab < kCommunityTabCount ? uiTab : kCommunityTabCount - 1) + (bLit ? 1 : 0));
}

// The areas of the skin picture the labels take, filled in this order: beside and below the stance
// cells (left of the house tabs' cells, which hold the last rows' right half), the free band
// between the skin's cells and the menu buttons, then the free corners left among the skin's
// cells (below the tab cells, below the rim cell, right of the menu buttons, below the slot cell),
// and last the corner above the skin's rows right of the message box's pictures (which end at
// x 300 and take the picture's other rows above kUiSkinTop).
constexpr UiSkinCell kUiSkinLabelAreas[8] = {{144, 400, 368, 48}, {0, 448, 256, 64}, {0, 256, 512, 64},
                                             {128, 224, 128, 32}, {320, 232, 128, 24}, {432, 320, 80, 80},
                                             {448, 224, 32, 32},  {304, 0, 208, 144}};
// The one label area above kUiSkinTop.
constexpr UiSkinCell kUiSkinUpperLabelArea = kUiSkinLabelAreas[7];

// The label's cell of the skin picture; an empty cell past the end.
UiSkinCell GetUiLabelCell(UiSkinLabel eLabel);
// The caption a label carries (empty for the coins, which are drawn).
const char* GetUiLabelCaption(UiSkinLabel eLabel);
// The colour (0xRRGGBB) of the label's caption letters, of a coin's face or of a tick.
uint32_t GetUiLabelInk(UiSkinLabel eLabel);

// Paints every label cell into the kUiSkinSide x kUiSkinSide ARGB skin picture; the skin's own
// cells must be painted first (a caption's background is its part's look). Nothing when the span
// is smaller than the picture.
void PaintUiLabels(std::span<uint32_t> kArgb);

// Points the writer's rectangle node of the name at the label's cell; false when there is no such
// rectangle node.
bool PointUiLabelNode(UiSceneWriter& kWriter, const char* pcName, UiSkinLabel eLabel);

// Points the chat windows' buttons the writer holds (after ApplyUiSkin) at their drawn looks: the
// lock toggle's two states, and the three looks of the filter, command-panel, spam and block-list
// buttons; answers how many it pointed.
uint32_t PointChatButtonLabels(UiSceneWriter& kWriter);
// Points the skill window's row templates the writer holds (after ApplyUiSkin) at their drawn
// looks: "NextLevel" and "PreLevel" in their three states, "ImPowerClick" (its normal and pressed
// state) and "ImPowerOver"; answers how many it pointed.
uint32_t PointSkillRowButtonLabels(UiSceneWriter& kWriter);
// Points the quest journal's kind icons the writer holds ("IconQstNor", "IconQstEpic",
// "IconQstJob", "IconQstEvent", "IconQstInDun", kinds 0-4) at their balls; answers how many.
uint32_t PointQuestKindBalls(UiSceneWriter& kWriter);

// The community pages take one another's place (a tab shows its page where the last one stood),
// so every page is as high and holds its tab row at the same height from its top: a click meant
// for the next tab finds it there on whichever page is shown.
constexpr float kCommunityPageHeight = 400.0f;
constexpr float kCommunityTabRowY = 378.0f;
// The community pages' tab row: the six tab buttons (stems "Friend", "Master", "Guild", "Wedding",
// "PartyMatch", "GuildAcademy", each with the three state suffixes given) side by side from
// (x, kCommunityTabRowY), the same size, order and spacing on every page.
void AddCommunityTabRow(UiSceneWriter& kWriter, const char* const (&apcStates)[3], float fX);
// Points the tab row's nodes the writer holds at their captioned looks (after ApplyUiSkin): the
// "Nor" node at the resting look, "Over" and "Click" at the lit one; answers how many it pointed.
uint32_t PointCommunityTabLabels(UiSceneWriter& kWriter);
