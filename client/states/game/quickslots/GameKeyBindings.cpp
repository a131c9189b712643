// The in-game state's default key bindings: keys turned into the state's framework messages (Enter
// opens the chat input, Escape, the function keys, the quick-slot keys with and without modifiers,
// the window keys), evaluated once per frame by the game logic while no text entry has the focus.
#include "client/app/options/KeyBindingList.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/UiWindowManager.h"

namespace
{
// Key codes of the keyboard device.
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyOne = 2;      // 1 to 0, minus and equals: 2 to 13
constexpr int32_t kKeyTab = 15;
constexpr int32_t kKeyEnter = 28;
constexpr int32_t kKeySlash = 53;
constexpr int32_t kKeyF1 = 59;      // F1 to F6: 59 to 64
constexpr int32_t kKeyF9 = 67;

constexpr int32_t kReleased = 1;
constexpr int32_t kPressed = 0;

struct DefaultBinding
{
    int32_t iCommand;
    int32_t iKey;
};

// The window and action keys, in the order they are set (X is set twice).
constexpr DefaultBinding kLetterBindings[] = {
    {101, 44}, {102, 18}, {103, 16}, {104, 46}, {105, 23}, {106, 37}, {107, 47}, {108, 33}, {109, 50},
    {151, 35}, {160, 48}, {161, 120}, {15, 38}, {110, 25}, {19, 45}, {180, 125}, {19, 45},
};
// Command 233 is set to G, O, T, R and Z in turn: each replaces the one before.
constexpr int32_t kCommand233Keys[] = {34, 24, 20, 19, 44};
}  // namespace

GameQuickSlots::GameQuickSlots(GameFrameWork& rkGame) : m_rkGame(rkGame) {}

GameQuickSlots::~GameQuickSlots() = default;

void GameQuickSlots::NewKeyBindings()
{
    m_spKeyMap = new KeyBindingList();
    m_spKeyMap->SetTarget(&m_rkGame);
}

bool GameQuickSlots::BuildKeyBindings()
{
    if (!m_spKeyMap)
        m_spKeyMap = new KeyBindingList();
    m_spKeyMap->SetTarget(&m_rkGame);
    KeyBindingList& rkMap = *m_spKeyMap;
    rkMap.SetBinding(10, kKeyEnter, kReleased, 0, 0);
    rkMap.SetBinding(232, kKeySlash, kReleased, 0, 0);
    rkMap.SetBinding(27, kKeyEscape, kReleased, 0, 0);
    for (int32_t i = 0; i < 6; ++i)
        rkMap.SetBinding(28 + i, kKeyF1 + i, kReleased, 0, 0);
    rkMap.SetBinding(191, kKeyF9, kReleased, 0, 0);
    rkMap.SetBinding(42, kKeyTab, kReleased, 0, 0);
    // The quick-slot keys: plain on release, then with each modifier on the press.
    for (int32_t k = 0; k < 12; ++k)
        rkMap.SetBinding(43 + k, kKeyOne + k, kReleased, 0, 0);
    for (int32_t k = 0; k < 12; ++k)
        rkMap.SetBinding(55 + k, kKeyOne + k, kPressed, 0x40, 0);
    for (int32_t k = 0; k < 12; ++k)
        rkMap.SetBinding(67 + k, kKeyOne + k, kPressed, 0x01, 0);
    for (int32_t k = 0; k < 12; ++k)
        rkMap.SetBinding(79 + k, kKeyOne + k, kPressed, 0x04, 0);
    for (const DefaultBinding& rkBinding : kLetterBindings)
        rkMap.SetBinding(rkBinding.iCommand, rkBinding.iKey, kReleased, 0, 0);
    for (int32_t iKey : kCommand233Keys)
        rkMap.SetBinding(233, iKey, kReleased, 0, 0);
    return true;
}

void GameQuickSlots::EvaluateKeyBindings()
{
    if (!m_spKeyMap)
        return;
    UiWindowManager& rkUi = UiWindowManager::Get();
    m_spKeyMap->Evaluate(rkUi.GetKeyboard(), rkUi.GetMouse());
}

void GameQuickSlots::ReleaseKeyBindings()
{
    if (m_spKeyMap)
        m_spKeyMap->SetTarget(nullptr);
    m_spKeyMap = nullptr;
}

void InstallGameKeyBindings()
{
    // No binding posts while an edit box holds the keyboard focus (a typed "z" is a letter of the
    // line, not the window key).
    KeyBindingList::SetTextEntryFocusQuery([] { return GetFocusedEditBox() != nullptr; });
}
