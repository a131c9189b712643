#pragma once
// What the account state takes from front-end parts built elsewhere, each through a replaceable
// operation that the owning library installs at start-up. An operation nobody installed is
// passed over and reported once ("<name>: not built; skipped"). Main thread only.
#include <cstdint>
#include <functional>

class AccountFrameWork;
class ByteReader;
class CharSelectFrameWork;
class PgWin;

// What the character selection state tells its scene and windows.
enum class CharSelectUi : int
{
    kMenuButtonsEnabled,    // every menu button takes input
    kMenuButtonsDisabled,   // none does (a request is outstanding)
    kStartDeleteEnabled,    // the start and delete buttons take input again
    kStartDeleteDisabled,
    kNoCharacterText,       // the menu shows that the account has no character
    kCreateHighlighted,     // the create caption in its highlighted colour
    kAvatarTextShown,       // the avatar text of the slot (argument) is shown again
    kNameInputClosed,       // the name input window closes when visible
    kDeleteInputOpened,     // the name input window opens in delete mode, empty, focused
    kAvatarRemoved,         // the character of the slot (argument) leaves its anchor
};

struct FrontEndSeams
{
    // The world selection window (with its exit window), created hidden with the account state
    // as its owner; null when it cannot be built.
    std::function<PgWin*(AccountFrameWork* pkOwner)> kCreateWorldWindow;
    // Refreshes the world window's status lamps from the stored world list.
    std::function<void(PgWin* pkWorldWindow)> kRefreshWorldStatus;
    // The world number selected in the world window; negative when none.
    std::function<int(PgWin* pkWorldWindow)> kGetSelectedWorld;
    // The login scene's screen-effect settings ("Account\Account.conf" under the menu folder).
    std::function<void(const char* pcPath)> kLoadScreenEffectSettings;
    // The character selection screen: its menu and name input windows, the 3D scene and the
    // avatars standing at their anchors. Enter answers false when the screen cannot be built
    // (the state's entry then fails); update runs the picking, fairy and avatar animation steps.
    std::function<bool(CharSelectFrameWork* pkState)> kEnterCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState, float fTime)> kUpdateCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState)> kDrawCharSelectScreen;
    std::function<void(CharSelectFrameWork* pkState)> kLeaveCharSelectScreen;

    // The character data blocks of a zone login that other parts read (department 4: the skill
    // state flag of the base record, quest lists, skills, passive skills, inventory, titles,
    // charged effects); answers whether the block was taken.
    std::function<bool(int iCommand, ByteReader& rkPayload)> kCharacterDataBlock;
    // The link state's map preparation for the target map (the map-change record's index, or the
    // map of the new zone's entry record when bNewZone): world, main character, sound, position.
    // Answers false when the position cannot be reached (the in-game state then gets 239).
    std::function<bool(bool bNewZone, uint16_t usMapIndex, uint32_t uiX, uint32_t uiY)> kPrepareLinkMap;
    // After a link's zone login: the in-game state takes the zone and world sessions again.
    std::function<void()> kTakeGameSessions;
    // The learned and passive skill lists emptied (a link that ends in the account login).
    std::function<void()> kClearLearnedSkills;
    // The prison countdown window's remaining time (program-wide seconds) set to 0.
    std::function<void()> kResetPrisonTime;
};

FrontEndSeams& GetFrontEndSeams();
