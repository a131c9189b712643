#pragma once
// The events the NPC dialog raises through its event sink, and the record of its action event,
// which the in-game state reads (GameNpc::OnScriptCommand). Records live only while the
// event is delivered.
#include <cstdint>

namespace NpcDialogEvent
{
// A text for the chat window as a system message {const char*}.
constexpr int kShowText = 24;
// The answer of a modeless message box {pointer to the 32-bit answer: 0 yes}.
constexpr int kMessageBoxAnswer = 26;
// The dialog is done (no argument).
constexpr int kFinished = 35;
// A button's action {ScriptCommandRecord}.
constexpr int kAction = 36;
// A popup menu entry was chosen {PopupChoice}.
constexpr int kPopupChoice = 14;
}  // namespace NpcDialogEvent

// Event 36: the action text of the clicked button, the dialog it belongs to (the quest id of a
// quest dialog, 0xFFFF for NPC menus and plain texts), the dialog's tag byte and the reward the
// player picked (-1 when no reward choice applies).
struct ScriptCommandRecord
{
    const char* pcText = nullptr;
    uint16_t usQuestId = 0;
    uint8_t ucQuestStep = 0;
    // -1 when the dialog carries no quest value.
    int32_t iQuestValue = -1;
};
