/*
 * Tests that NiOwnedPtrArray deletes its elements when they are replaced, cleared or left at
 * destruction, and that storing past its capacity asserts. A static count of living elements links
 * the steps, so each expectation depends on the stores before it.
 */
#include "engine/core/containers/NiOwnedPtrArray.h"
#include "engine/core/system/NiAssert.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the elements alive, so that a leaked or doubly freed element shows.
struct OwnedArrayElement
{
    explicit OwnedArrayElement(int iValue) : m_iValue(iValue) { ++ms_iAlive; }
    ~OwnedArrayElement() { --ms_iAlive; }
    int m_iValue;
    static int ms_iAlive;
};
int OwnedArrayElement::ms_iAlive = 0;
} // namespace

TEST(NiOwnedPtrArrayTest, SlotsOwnTheirElements)
{
    {
        NiOwnedPtrArray<OwnedArrayElement> kArray(2, 1);
        kArray.SetAt(1, std::make_unique<OwnedArrayElement>(10));
        // The size is one past the highest used slot, while the effective size counts only filled
        // slots: with slot 1 alone filled they are 2 and 1.
        EXPECT_EQ(kArray.GetSize(), 2u);
        EXPECT_EQ(kArray.GetEffectiveSize(), 1u);
        EXPECT_EQ(kArray.GetAt(0), nullptr);
        EXPECT_EQ(kArray.GetAt(1)->m_iValue, 10);

        // Replacing deletes the old element; emptying deletes it too.
        kArray.SetAt(1, std::make_unique<OwnedArrayElement>(11));
        EXPECT_EQ(OwnedArrayElement::ms_iAlive, 1);
        kArray.SetAt(1, nullptr);
        EXPECT_EQ(OwnedArrayElement::ms_iAlive, 0);
        EXPECT_EQ(kArray.GetEffectiveSize(), 0u);

        // Reserve grows and never drops; RemoveAll deletes and keeps the block.
        kArray.SetAt(0, std::make_unique<OwnedArrayElement>(1));
        // A request below the current capacity of 2 changes nothing.
        kArray.Reserve(1);
        EXPECT_EQ(kArray.GetAllocatedSize(), 2u);
        kArray.Reserve(5);
        EXPECT_EQ(kArray.GetAllocatedSize(), 5u);
        EXPECT_EQ(kArray.GetAt(0)->m_iValue, 1);
        // Index 4 is the last slot of the 5 just reserved.
        kArray.SetAt(4, std::make_unique<OwnedArrayElement>(4));
        kArray.RemoveAll();
        EXPECT_EQ(OwnedArrayElement::ms_iAlive, 0);
        EXPECT_EQ(kArray.GetSize(), 0u);
        EXPECT_EQ(kArray.GetAllocatedSize(), 5u);

        // The kept block takes new elements without another Reserve. Two are left in place for the
        // destructor.
        kArray.SetAt(2, std::make_unique<OwnedArrayElement>(2));
        kArray.SetAt(3, std::make_unique<OwnedArrayElement>(3));
        EXPECT_EQ(OwnedArrayElement::ms_iAlive, 2);
    }
    // Destruction deletes the rest.
    EXPECT_EQ(OwnedArrayElement::ms_iAlive, 0);
}

TEST(NiOwnedPtrArrayDeathTest, StoringBeyondTheCapacityIsAProgrammingError)
{
    // Without assertions the store would not end the process, so there would be no death to
    // observe.
    if (!kNiAssertsActive)
        GTEST_SKIP() << "assertions are compiled out";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NiOwnedPtrArray<OwnedArrayElement> kArray(1, 1);
    // With a capacity of 1 only index 0 is valid, so index 1 is the first one refused. The store
    // runs in a child process, which leaves this process's array untouched.
    EXPECT_DEATH(kArray.SetAt(1, std::make_unique<OwnedArrayElement>(1)), "beyond the capacity");
}
