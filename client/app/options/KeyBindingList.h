#pragma once
// Bindings of keys and mouse buttons, with a trigger and a modifier condition, to command
// numbers of one game state. Evaluate, once per frame, posts the command of every binding whose
// condition holds to the state's message queue, unless a text entry has the keyboard focus.
// Main thread only.
#include "engine/core/object/NiRefObject.h"

#include <cstdint>
#include <functional>
#include <vector>

class NiInputKeyboard;
class NiInputMouse;
class PgFrameWork;

struct KeyBinding
{
    int32_t iCommand = 0;
    int32_t iKey = 0;
    uint32_t uiModifierMask = 0;
    int32_t iTrigger = 0;    // 0 pressed, 1 released, 2 held
    int32_t iMatchMode = 0;  // 0 any bit of the mask, 1 all of them; other values never fire
    bool bIsKeyboard = true;
    int32_t iButton = 0;     // mouse button 0..7
};

class KeyBindingList : public NiRefObject
{
public:
    KeyBindingList() = default;
    ~KeyBindingList() override = default;

    void SetTarget(PgFrameWork* pkTarget) { m_pkTarget = pkTarget; }
    PgFrameWork* GetTarget() const { return m_pkTarget; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }

    // Replaces the binding of the command (all fields, keyboard) in place, or appends one.
    void SetBinding(int32_t iCommand, int32_t iKey, int32_t iTrigger, uint32_t uiModifierMask, int32_t iMatchMode);
    // The same for a mouse button; modifier code 1 gives mask 0x100, 4 gives 0x400, 64 gives
    // 0x4000, anything else 0.
    void SetMouseBinding(int32_t iCommand, int32_t iButton, int32_t iTrigger, uint32_t uiModifierCode, int32_t iMatchMode);
    // Remove the first keyboard (mouse) binding with that key (button) and mask.
    void RemoveBinding(int32_t iKey, uint32_t uiModifierMask);
    void RemoveMouseBinding(int32_t iButton, uint32_t uiModifierMask);
    // Removes the first binding (keyboard or mouse) of the command; nothing when there is none.
    void RemoveCommand(int32_t iCommand);

    // Posts (command, 0, 0) to the target for every binding that holds on this frame's input;
    // nothing when disabled, without a target, or while a text entry is focused.
    void Evaluate(const NiInputKeyboard* pkKeyboard, const NiInputMouse* pkMouse);

    const std::vector<KeyBinding>& GetBindings() const { return m_kBindings; }

    // Answers whether a text entry has the keyboard focus (the UI toolkit's focused edit box).
    static void SetTextEntryFocusQuery(std::function<bool()> kQuery);

private:
    KeyBinding* FindCommand(int32_t iCommand);

    PgFrameWork* m_pkTarget = nullptr;
    std::vector<KeyBinding> m_kBindings;
    bool m_bEnabled = true;
};
