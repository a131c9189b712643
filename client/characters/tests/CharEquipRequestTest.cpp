// Equipment change requests: while the equipment gate is closed, hand and costume kinds wait in
// the holding set and the last request of a kind wins; other kinds go on at once; opening the
// gate applies and empties the set.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"

#include <gtest/gtest.h>

namespace charequiprequest
{
using namespace sample_char;

class CharEquipRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        m_pkChar = new Char;
        m_pkChar->SetHandle(100);
        CharMgr::Get().Register(m_pkChar, false);
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
    }
    static bool IsEmpty(const Char::EquipHoldSet& k)
    {
        return k.usItem10 == 0xFFFF && k.usItem11 == 0xFFFF && k.usItem12 == 0xFFFF && k.usItem13 == 0xFFFF &&
               k.ucLevel10 == 0 && k.ucLevel12 == 0 && k.uiPending == 0 && k.aucTakeOff[0] == 0 &&
               k.aucTakeOff[1] == 0 && k.aucTakeOff[2] == 0 && k.aucTakeOff[3] == 0;
    }

    SampleCharacterScope m_kScope;
    Char* m_pkChar = nullptr;
};

TEST_F(CharEquipRequestTest, PutOnThenTakenOffWhileTheGateIsClosedEndsTakenOff)
{
    m_pkChar->SetEquipGate(7);
    m_pkChar->EquipItemWithLevel(kShieldItem, 3);  // kind 10
    const Char::EquipHoldSet& kA = m_pkChar->GetHoldSetA();
    EXPECT_EQ(kA.usItem10, kShieldItem);
    EXPECT_EQ(kA.ucLevel10, 3);
    EXPECT_EQ(kA.uiPending, 1u);
    m_pkChar->UnequipKind(10);
    EXPECT_EQ(kA.usItem10, 0xFFFF);
    EXPECT_EQ(kA.ucLevel10, 0);
    EXPECT_EQ(kA.aucTakeOff[0], 1) << "take-off of kind 10";
    m_pkChar->ReleaseEquipGate();
    EXPECT_EQ(m_pkChar->GetEquipGate(), 0xFFFF);
    EXPECT_TRUE(IsEmpty(kA));
}

TEST_F(CharEquipRequestTest, TakenOffThenPutOnWhileTheGateIsClosedEndsPutOn)
{
    m_pkChar->SetEquipGate(7);
    m_pkChar->UnequipKind(12);
    const Char::EquipHoldSet& kA = m_pkChar->GetHoldSetA();
    EXPECT_EQ(kA.aucTakeOff[1], 1);
    m_pkChar->EquipItem(kSwordItem, 5);  // kind 12 from an item object: its level counts
    EXPECT_EQ(kA.aucTakeOff[1], 0) << "the newer request of the kind wins";
    EXPECT_EQ(kA.usItem12, kSwordItem);
    EXPECT_EQ(kA.ucLevel12, 5);
    // By id the level is 0.
    m_pkChar->EquipItemById(kSwordItem);
    EXPECT_EQ(kA.ucLevel12, 0);
    m_pkChar->ReleaseEquipGate();
    EXPECT_TRUE(IsEmpty(kA));
    // With the gate open nothing is held.
    m_pkChar->EquipItemWithLevel(kShieldItem, 2);
    EXPECT_TRUE(IsEmpty(m_pkChar->GetHoldSetA()));
    EXPECT_TRUE(IsEmpty(m_pkChar->GetHoldSetB()));
}

TEST_F(CharEquipRequestTest, OtherKindsGoOnAtOnceEvenWhileTheGateIsClosed)
{
    m_pkChar->SetEquipGate(7);
    m_pkChar->EquipItemById(kHelmItem);  // kind 1
    m_pkChar->UnequipKind(1);
    EXPECT_TRUE(IsEmpty(m_pkChar->GetHoldSetA()));
    // An id without an item row is another kind as well.
    m_pkChar->EquipItemById(0x7777);
    EXPECT_TRUE(IsEmpty(m_pkChar->GetHoldSetA()));
    // A closed gate stays closed until released; releasing an open gate does nothing.
    EXPECT_EQ(m_pkChar->GetEquipGate(), 7);
    m_pkChar->ReleaseEquipGate();
    m_pkChar->ReleaseEquipGate();
    EXPECT_EQ(m_pkChar->GetEquipGate(), 0xFFFF);
}
}  // namespace charequiprequest
