/*
 * Turns one frame's keyboard and mouse state into command numbers posted to a target. The setters
 * look a command up before storing it, so the list holds at most one binding per command, either a
 * key or a mouse button. Evaluate walks the list in order: a helper per device tests the trigger
 * and delivers the modifier word, ModifiersMatch checks that word against the binding's mask, and
 * a match is posted. The text-focus query is one process-wide function shared by all lists, not a
 * member of each.
 */
#include "client/app/options/KeyBindingList.h"

#include "client/app/framework/PgFrameWork.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

#include <algorithm>

namespace
{
constexpr int32_t kMouseButtonCount = 8;

std::function<bool()>& TextEntryFocusQuery()
{
    // Built on first use, so the query can be installed during static initialization of another
    // file. It starts empty, which Evaluate takes as no text entry being focused.
    static std::function<bool()> s_kQuery;
    return s_kQuery;
}

// The trigger condition of a keyboard binding and the modifier word that goes with it.
bool KeyConditionHolds(const KeyBinding& kBinding, const NiInputKeyboard& kKeyboard, uint32_t& ruiModifiers)
{
    // Checked before the cast: a negative key would otherwise turn into a huge unsigned key code.
    if (kBinding.iKey < 0 || kBinding.iKey >= static_cast<int32_t>(NiInputKeyboard::kKeyCodeCount))
        return false;
    const uint32_t uiKey = static_cast<uint32_t>(kBinding.iKey);
    switch (kBinding.iTrigger)
    {
    case 0:
        return kKeyboard.IsKeyJustPressed(uiKey, ruiModifiers);
    case 1:
        return kKeyboard.IsKeyJustReleased(uiKey, ruiModifiers);
    case 2:
        // A held key is paired with the modifiers of this moment; the two edge triggers leave it
        // to the keyboard call to fill the word.
        ruiModifiers = kKeyboard.GetModifiers();
        return kKeyboard.IsKeyDown(uiKey);
    default:
        return false;
    }
}

bool ButtonConditionHolds(const KeyBinding& kBinding, const NiInputMouse& kMouse, uint32_t& ruiModifiers)
{
    if (kBinding.iButton < 0 || kBinding.iButton >= kMouseButtonCount)
        return false;
    const InputButton& kButton = kMouse.GetButton(static_cast<uint32_t>(kBinding.iButton));
    switch (kBinding.iTrigger)
    {
    case 0:
        return kButton.IsJustPressed(ruiModifiers);
    case 1:
        return kButton.IsJustReleased(ruiModifiers);
    case 2:
        // The word comes from the button itself, not from the keyboard, so a mouse binding can be
        // tested without a keyboard.
        ruiModifiers = kButton.m_uiModifiers;
        return kButton.m_ucDown != 0;
    default:
        return false;
    }
}

// A zero mask means no modifier at all, not "don't care": the binding is blocked by any set bit,
// whatever its match mode. With a nonzero mask, extra bits are ignored. For mask 0x500, the word
// 0x100 passes mode 0 but fails mode 1, while 0x4500 passes both.
bool ModifiersMatch(const KeyBinding& kBinding, uint32_t uiModifiers)
{
    if (kBinding.uiModifierMask == 0)
        return uiModifiers == 0;
    if (kBinding.iMatchMode == 0)
        return (uiModifiers & kBinding.uiModifierMask) != 0;
    if (kBinding.iMatchMode == 1)
        return (uiModifiers & kBinding.uiModifierMask) == kBinding.uiModifierMask;
    return false;
}
}  // namespace

void KeyBindingList::SetTextEntryFocusQuery(std::function<bool()> kQuery)
{
    TextEntryFocusQuery() = std::move(kQuery);
}

// The pointer goes into the vector's storage, so it must be used before anything is appended or
// erased.
KeyBinding* KeyBindingList::FindCommand(int32_t iCommand)
{
    for (KeyBinding& rkBinding : m_kBindings)
        if (rkBinding.iCommand == iCommand)
            return &rkBinding;
    return nullptr;
}

void KeyBindingList::SetBinding(int32_t iCommand, int32_t iKey, int32_t iTrigger, uint32_t uiModifierMask,
                                int32_t iMatchMode)
{
    // Starts from the defaults, so a key that replaces a mouse binding leaves no old button number
    // behind.
    KeyBinding kBinding;
    kBinding.iCommand = iCommand;
    kBinding.iKey = iKey;
    kBinding.iTrigger = iTrigger;
    kBinding.uiModifierMask = uiModifierMask;
    kBinding.iMatchMode = iMatchMode;
    kBinding.bIsKeyboard = true;
    // Overwriting in place keeps the binding's position, and with it the order in which Evaluate
    // posts commands.
    if (KeyBinding* pkExisting = FindCommand(iCommand))
        *pkExisting = kBinding;
    else
        m_kBindings.push_back(kBinding);
}

void KeyBindingList::SetMouseBinding(int32_t iCommand, int32_t iButton, int32_t iTrigger, uint32_t uiModifierCode,
                                     int32_t iMatchMode)
{
    KeyBinding kBinding;
    kBinding.iCommand = iCommand;
    kBinding.iButton = iButton;
    kBinding.iTrigger = iTrigger;
    // An unlisted code such as 2 gives mask 0, so the button then fires only with no modifier
    // held. RemoveMouseBinding compares the converted mask: a binding made with code 4 is removed
    // with 0x400, not with 4.
    kBinding.uiModifierMask = uiModifierCode == 1 ? 0x100u : uiModifierCode == 4 ? 0x400u : uiModifierCode == 64 ? 0x4000u : 0u;
    kBinding.iMatchMode = iMatchMode;
    kBinding.bIsKeyboard = false;
    if (KeyBinding* pkExisting = FindCommand(iCommand))
        *pkExisting = kBinding;
    else
        m_kBindings.push_back(kBinding);
}

void KeyBindingList::RemoveBinding(int32_t iKey, uint32_t uiModifierMask)
{
    const auto kFound = std::find_if(m_kBindings.begin(), m_kBindings.end(), [&](const KeyBinding& kBinding) {
        // The device flag is needed because mouse bindings keep iKey at 0 and would otherwise
        // match key 0. The trigger is not compared.
        return kBinding.bIsKeyboard && kBinding.iKey == iKey && kBinding.uiModifierMask == uiModifierMask;
    });
    if (kFound != m_kBindings.end())
        m_kBindings.erase(kFound);
}

void KeyBindingList::RemoveMouseBinding(int32_t iButton, uint32_t uiModifierMask)
{
    const auto kFound = std::find_if(m_kBindings.begin(), m_kBindings.end(), [&](const KeyBinding& kBinding) {
        return !kBinding.bIsKeyboard && kBinding.iButton == iButton && kBinding.uiModifierMask == uiModifierMask;
    });
    if (kFound != m_kBindings.end())
        m_kBindings.erase(kFound);
}

void KeyBindingList::RemoveCommand(int32_t iCommand)
{
    auto it = std::find_if(m_kBindings.begin(), m_kBindings.end(),
                           [&](const KeyBinding& kBinding) { return kBinding.iCommand == iCommand; });
    if (it != m_kBindings.end())
        m_kBindings.erase(it);
}

void KeyBindingList::Evaluate(const NiInputKeyboard* pkKeyboard, const NiInputMouse* pkMouse)
{
    if (!m_bEnabled || m_pkTarget == nullptr)
        return;
    // Asked once before the loop, so the whole frame uses one answer. The emptiness test comes
    // first because calling an empty std::function throws.
    const bool bTextFocused = TextEntryFocusQuery() && TextEntryFocusQuery()();
    for (const KeyBinding& kBinding : m_kBindings)
    {
        uint32_t uiModifiers = 0;
        bool bHolds = false;
        if (kBinding.bIsKeyboard)
            bHolds = pkKeyboard != nullptr && KeyConditionHolds(kBinding, *pkKeyboard, uiModifiers);
        else
            bHolds = pkMouse != nullptr && ButtonConditionHolds(kBinding, *pkMouse, uiModifiers);
        // Widening through the signed type keeps a negative command intact: -1 arrives as all one
        // bits and casts back to -1.
        if (bHolds && ModifiersMatch(kBinding, uiModifiers) && !bTextFocused)
            m_pkTarget->PostFrameWorkMessage(static_cast<uintptr_t>(static_cast<intptr_t>(kBinding.iCommand)), 0, 0);
    }
}
