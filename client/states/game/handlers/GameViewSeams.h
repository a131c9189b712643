#pragma once
// What the VIEW, ACT and BAT handlers of the in-game state take from parts built elsewhere
// (equipment display, the mini map, ground items, speech balloons and the battle windows), each
// through a replaceable operation that the owning library installs at start-up. An operation nobody installed is
// passed over (a query answers its neutral value) and reported once ("<name>: not built;
// skipped"). Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class Char;

struct GameViewSeams
{
    // ---- Characters' looks and marks -------------------------------------------------------
    // The item shown in the character's equipment (upgrade level 0 for a plain change).
    std::function<void(Char* pkChar, uint16_t usItemId, uint8_t ucUpgrade)> kChangeEquipment;
    std::function<void(Char* pkChar, uint8_t ucSlot)> kRemoveEquipment;
    // The overhead title text and the weapon-title flag of a player.
    std::function<void(Char* pkChar, const char* pcTitle, bool bWeaponTitle)> kSetTitle;
    // The appearance flag of a player (record byte 142).
    std::function<void(Char* pkChar, bool bFlag)> kSetAppearFlag;

    // ---- World and windows of the view --------------------------------------------------------
    // Monster records (64 bytes each) given to the mini map.
    std::function<void(std::span<const uint8_t> kRecords)> kMiniMapAddMonsters;
    // A 16-byte item-drop record queued until the dropping character is ready.
    std::function<void(std::span<const uint8_t> kRecord)> kQueueItemDrop;
    // A 15-byte ground-item record placed on the ground.
    std::function<void(std::span<const uint8_t> kRecord)> kAddGroundItem;
    // The door's block data applied with the flag (1 closed, 0 open); the name is terminated.
    std::function<void(const char* pcDoorName, uint8_t ucFlag)> kApplyDoorBlock;
    // Every abnormal state of the character of that kind takes the value as its remaining value.
    std::function<void(Char* pkChar, uint32_t uiKind, uint32_t uiValue)> kSetAbStateValue;
    // The abnormal-state effect of a 12-byte record on the character with the handle.
    std::function<void(uint16_t usHandle, uint32_t uiKind, uint32_t uiSecond, uint32_t uiValue)> kShowAbStateEffect;

    // ---- Chat ---------------------------------------------------------------------------------
    // The block list's entry of the 16-byte name: -1 when the name is not listed, else the kind
    // of its entry (the low byte of its value).
    std::function<int32_t(const char (&acName)[16])> kBlockListKind;
    std::function<void(uint16_t usHandle, const char* pcText)> kShowSpeechBalloon;
    // The chat display window told of a whisper unless its sub-panel is shown.
    std::function<void(const char (&acName)[16])> kNotifyWhisper;
    // The recent whisper names of the chat input (99 names).
    std::function<void(const char* pcName)> kAddRecentWhisperName;

    // ---- Movement, actions, rides -------------------------------------------------------------
    // The activity-kind byte of a character (the main character's from the held item when
    // bFromInventory).
    std::function<void(Char* pkChar, uint8_t ucKind, bool bFromInventory)> kSetActivityKind;
    // Whether either of the main character's push counters is positive.
    std::function<bool()> kMainCharPushActive;

    // ---- Battle -------------------------------------------------------------------------------
    // The heal effect over the character.
    std::function<void(uint16_t usHandle)> kShowHeal;
    // One ammunition unit consumed when a class-26 item is equipped.
    std::function<void()> kConsumeAmmunition;
    // The screen overlay's colour effect of the state (76 or 370): reset, or its pulse started.
    std::function<void(bool bStart, uint32_t uiStateIndex)> kScreenOverlay;
    // The abnormal-state bit (0 to 391) of a player whose spawn record still waits to be built,
    // set or cleared; false when no record of the handle waits.
    std::function<bool(uint16_t usHandle, uint32_t uiStateIndex, bool bSet)> kQueuedAbStateBit;
    // Beginner tip raised when it is pending.
    std::function<void(uint32_t uiTip)> kRaiseTip;
};

GameViewSeams& GetGameViewSeams();

// Installs the operations the characters carry out (equipment, the weapon effect's flag and the
// abnormal-state bits of queued spawn records); the others stay with the parts that own them.
void InstallGameViewCharacterSeams();
// Activity kinds of characters.
void InstallGameViewReceivers();

// An effect attached to the character (it follows the character), started at the frame time;
// nothing for a null character or name, or when the effect's scene cannot be had.
void AttachCharEffectNow(Char* pkChar, const char* pcEffect);

// Calls the operation when installed (true), else reports it once under the name (false).
template <class F, class... Args>
bool CallViewSeam(const F& kFunction, const char* pcName, Args&&... kArgs);

// The report of an operation nobody installed (once per name).
void ReportViewSeam(const char* pcName);

template <class F, class... Args>
bool CallViewSeam(const F& kFunction, const char* pcName, Args&&... kArgs)
{
    if (!kFunction)
    {
        ReportViewSeam(pcName);
        return false;
    }
    kFunction(std::forward<Args>(kArgs)...);
    return true;
}
