/*
 * Runs a list of key and mouse bindings against a keyboard and a mouse set by hand, and checks
 * which command numbers come out. The fixture's Frame saves the keyboard state, applies the
 * change, sets the modifier word, evaluates the list and drains the sink that collects the
 * commands. Saving before changing is what makes a press or a release visible as an edge. Frame
 * does not save the mouse state, so the mouse tests do that themselves between frames.
 */
#include "client/app/options/KeyBindingList.h"

#include "client/app/framework/PgFrameWork.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t kKeyA = 30;
constexpr uint32_t kLeftControl = 29;  // modifier bit 1
constexpr uint32_t kLeftShift = 42;    // modifier bit 64
}  // namespace

// Lets a test put key changes in by code through the base class's KeyDown and KeyUp.
class BindingTestKeyboard : public NiInputKeyboard
{
public:
    BindingTestKeyboard() : NiInputKeyboard(nullptr) {}
    void Press(uint32_t uiCode) { KeyDown(uiCode); }
    void Release(uint32_t uiCode) { KeyUp(uiCode); }
};

class BindingTestMouse : public NiInputMouse
{
public:
    BindingTestMouse() : NiInputMouse(nullptr) {}
};

// Stands in for the game as the target of the list: the first message argument is the command
// number, the other two are ignored.
class CommandSink : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t, uintptr_t) override
    {
        m_kCommands.push_back(static_cast<int>(uiArg0));
    }
    std::vector<int> Drain()
    {
        // Cleared before the queued messages are delivered, so the answer holds the commands since
        // the last drain and not those of earlier frames.
        m_kCommands.clear();
        ProcessMessages();
        return m_kCommands;
    }
    std::vector<int> m_kCommands;
};

class KeyBindingListTest : public ::testing::Test
{
protected:
    void SetUp() override { m_spList->SetTarget(&m_kSink); }
    // The query is static and outlives the test. The one set below captures a local variable by
    // reference and must not be called after that test has ended.
    void TearDown() override { KeyBindingList::SetTextEntryFocusQuery(nullptr); }

    // One frame: the previous state is saved, then the change is applied and the list evaluated.
    std::vector<int> Frame(void (*pfnChange)(BindingTestKeyboard&) = nullptr)
    {
        m_kKeyboard.SaveState();
        if (pfnChange)
            pfnChange(m_kKeyboard);
        // The word comes from the test and not from the keys held down, so a modifier can be set
        // without pressing its key.
        m_kKeyboard.SetModifiers(m_uiModifiers);
        m_spList->Evaluate(&m_kKeyboard, &m_kMouse);
        return m_kSink.Drain();
    }

    NiRefPtr<KeyBindingList> m_spList = new KeyBindingList;
    CommandSink m_kSink;
    NiRefPtr<BindingTestKeyboard> m_spKeyboard = new BindingTestKeyboard;
    // Members are initialised in the order they are declared, so the owning pointer has to stand
    // before the reference taken from it.
    BindingTestKeyboard& m_kKeyboard = *m_spKeyboard;
    NiRefPtr<BindingTestMouse> m_spMouse = new BindingTestMouse;
    BindingTestMouse& m_kMouse = *m_spMouse;
    uint32_t m_uiModifiers = 0;
};

TEST_F(KeyBindingListTest, PressedFiresOnceAndNotWithModifiers)
{
    // The arguments are command, key, trigger, modifier mask and match mode. Trigger 0 fires on
    // the press, 1 on the release and 2 while the key is down.
    m_spList->SetBinding(7, kKeyA, 0, 0, 0);
    EXPECT_EQ(Frame([](BindingTestKeyboard& k) { k.Press(kKeyA); }), std::vector<int>{7});
    EXPECT_TRUE(Frame().empty());  // still down
    Frame([](BindingTestKeyboard& k) { k.Release(kKeyA); });
    // A mask of 0 asks for no modifier at all, so the same press with bit 64 set does not fire.
    m_uiModifiers = 64;
    EXPECT_TRUE(Frame([](BindingTestKeyboard& k) { k.Press(kKeyA); }).empty());
}

TEST_F(KeyBindingListTest, ReleasedAndHeldTriggers)
{
    m_spList->SetBinding(1, kKeyA, 1, 0, 0);
    m_spList->SetBinding(2, kKeyA, 2, 0, 0);
    m_spList->SetBinding(3, kKeyA, 9, 0, 0);  // unknown trigger never fires
    // The held trigger already fires in the frame of the press, and in the frame of the release it
    // is silent while command 1 fires.
    EXPECT_EQ(Frame([](BindingTestKeyboard& k) { k.Press(kKeyA); }), std::vector<int>{2});
    EXPECT_EQ(Frame(), std::vector<int>{2});
    EXPECT_EQ(Frame([](BindingTestKeyboard& k) { k.Release(kKeyA); }), std::vector<int>{1});
    EXPECT_TRUE(Frame().empty());
}

TEST_F(KeyBindingListTest, MatchModesOfATwoBitMask)
{
    struct Case
    {
        int iMode;
        uint32_t uiModifiers;
        bool bFires;
    };
    // The mask is 65 = 1 + 64. Mode 0 is content with one of the two bits; mode 1 needs both and
    // ignores others, as 67 & 65 = 65. Mode 5 is unknown and does not match even the exact mask.
    const Case akCases[] = {
        {0, 1, true}, {0, 64, true}, {0, 65, true}, {0, 0, false},
        {1, 1, false}, {1, 65, true}, {1, 67, true}, {5, 65, false},
    };
    for (const Case& kCase : akCases)
    {
        // The held trigger is used because the key stays down from case to case; a pressed trigger
        // would find its edge in the first case alone.
        m_spList->SetBinding(4, kKeyA, 2, 65, kCase.iMode);
        m_uiModifiers = kCase.uiModifiers;
        const std::vector<int> kFired = Frame([](BindingTestKeyboard& k) { k.Press(kKeyA); });
        EXPECT_EQ(!kFired.empty(), kCase.bFires) << kCase.iMode << " " << kCase.uiModifiers;
    }
}

TEST_F(KeyBindingListTest, FocusedTextEntryHoldsEverythingBack)
{
    bool bFocused = true;
    KeyBindingList::SetTextEntryFocusQuery([&] { return bFocused; });
    m_spList->SetBinding(8, kKeyA, 2, 0, 0);
    EXPECT_TRUE(Frame([](BindingTestKeyboard& k) { k.Press(kKeyA); }).empty());
    bFocused = false;
    // The key is not pressed again: its state was kept up to date while the focus held the command
    // back.
    EXPECT_EQ(Frame(), std::vector<int>{8});
}

TEST_F(KeyBindingListTest, SettingAnExistingCommandReplacesInPlace)
{
    m_spList->SetBinding(1, kKeyA, 0, 0, 0);
    m_spList->SetBinding(2, kLeftControl, 0, 0, 0);
    m_spList->SetBinding(1, kLeftShift, 2, 0, 0);
    ASSERT_EQ(m_spList->GetBindings().size(), 2u);
    // Command 1 keeps index 0 with its new key, and the size stays at two.
    EXPECT_EQ(m_spList->GetBindings()[0].iKey, static_cast<int>(kLeftShift));
    m_spList->SetMouseBinding(3, 1, 0, 4, 0);
    // A mouse binding takes a modifier code, which is turned into a mask: 4 gives 0x400, while 2
    // gives an empty mask.
    EXPECT_EQ(m_spList->GetBindings()[2].uiModifierMask, 0x400u);
    m_spList->SetMouseBinding(3, 1, 0, 2, 0);
    EXPECT_EQ(m_spList->GetBindings()[2].uiModifierMask, 0u);
    // Bindings are removed by button or key and not by command number, so commands 3 and 2 go and
    // command 1 is left.
    m_spList->RemoveMouseBinding(1, 0);
    m_spList->RemoveBinding(kLeftControl, 0);
    ASSERT_EQ(m_spList->GetBindings().size(), 1u);
    EXPECT_EQ(m_spList->GetBindings()[0].iCommand, 1);
}

TEST_F(KeyBindingListTest, MouseButtonsAndDisabledLists)
{
    m_spList->SetMouseBinding(5, 1, 2, 0, 0);
    m_spList->SetMouseBinding(6, 9, 2, 0, 0);  // no such button
    m_kMouse.PressButton(1);
    EXPECT_EQ(Frame(), std::vector<int>{5});
    m_spList->SetEnabled(false);
    EXPECT_TRUE(Frame().empty());
    m_spList->SetEnabled(true);
    m_spList->SetTarget(nullptr);
    // Evaluating without a target has to work as well, and the command for the button still held
    // reaches nobody.
    m_spList->Evaluate(&m_kKeyboard, &m_kMouse);
    EXPECT_TRUE(m_kSink.Drain().empty());
}

// Mouse bindings: pressed, released and held on the button's record, with the modifier word that
// record carries (not the keyboard's).
TEST_F(KeyBindingListTest, MouseTriggersUseTheButtonsModifiers)
{
    m_spList->SetMouseBinding(1, 2, 0, 1, 0);  // pressed, with modifier code 1 (mask 0x100)
    m_spList->SetMouseBinding(2, 2, 1, 0, 0);  // released, no modifier
    m_spList->SetMouseBinding(3, 2, 2, 1, 0);  // held, with modifier code 1
    m_spList->SetMouseBinding(4, 2, 7, 0, 0);  // unknown trigger
    m_uiModifiers = 0x100;                     // the keyboard says the same, but is not asked
    m_kMouse.SetModifiers(0x100);
    m_kMouse.PressButton(2);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 3}));
    // Saving makes the press part of the previous state, so the pressed trigger falls silent and
    // the held one goes on.
    m_kMouse.SaveState();
    EXPECT_EQ(Frame(), std::vector<int>{3});
    // The state saved above still has the button down, so clearing it now is a release without
    // another save.
    m_kMouse.ClearButton(2);
    EXPECT_EQ(Frame(), std::vector<int>{2});

    // The button pressed without the modifier: the keyboard's word does not make it match.
    m_kMouse.SaveState();
    m_kMouse.SetModifiers(0);
    m_kMouse.PressButton(2);
    EXPECT_TRUE(Frame().empty());
}
