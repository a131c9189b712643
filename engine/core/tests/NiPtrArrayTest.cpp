/*
 * Checks the pointer arrays and the simple value array against exact sizes, reference counts and
 * destruction order. The pointer array tests compare a snapshot of three numbers: the allocated
 * capacity, the used size (one past the last slot in use, holes included) and the count of
 * non-null elements. The reference-counted variants store objects that log their destruction, so a
 * test can tell whether a drop released an object, and when. Within a test the steps share one
 * array, so each expectation depends on the calls before it.
 */
#include "engine/core/containers/NiPtrArray.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/containers/NiRefPtrArray.h"
#include "engine/core/containers/NiSimpleArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Object whose destruction can be observed. Stored straight from new, it has the array as its sole
// owner, so an entry in the log shows that the array let go of it.
class ArrTestItem : public NiRefObject
{
public:
    explicit ArrTestItem(int iId = 0, std::vector<int>* pkLog = nullptr) : m_iId(iId), m_pkLog(pkLog) {}
    ~ArrTestItem() override
    {
        // The log is optional; tests that watch reference or live object counts pass none.
        if (m_pkLog)
            m_pkLog->push_back(m_iId);
    }
    int m_iId;
    // Not owned. The vector must outlive the item, so the tests declare the log before the array
    // that holds the items; locals are destroyed in reverse order.
    std::vector<int>* m_pkLog;
};

// A pooled object counted with a plain counter; Release stands in for the pool's return.
class ArrTestPass : public NiPlainRefCounted<ArrTestPass>
{
public:
    static void Release(ArrTestPass* pkPass)
    {
        // Counted before the delete, so a test can read how many passes were released without
        // touching a freed one.
        ++ms_iReleased;
        delete pkPass;
    }
    // Shared by all passes in the process, so a test that reads it has to reset it first.
    static int ms_iReleased;
};
int ArrTestPass::ms_iReleased = 0;

// Gives the tests distinct addresses to store. The arrays are compared by pointer and the int
// values are never read.
int ArrTestValues[8];

// Snapshot of an array's sizes. The tests fill it by position, as in {6, 4, 3}, so the field order
// of capacity, used size and count must not change.
struct ArrTestState
{
    uint32_t uiCapacity;
    uint32_t uiUsed;
    uint32_t uiCount;
};

// Works for plain and reference-counted arrays alike, since it needs nothing but the three size
// getters.
template <class TArray>
ArrTestState ArrTestStateOf(const TArray& kArray)
{
    return {kArray.GetAllocatedSize(), kArray.GetSize(), kArray.GetEffectiveSize()};
}

bool operator==(const ArrTestState& a, const ArrTestState& b)
{
    return a.uiCapacity == b.uiCapacity && a.uiUsed == b.uiUsed && a.uiCount == b.uiCount;
}
} // namespace

// Runs a table of writes on one array of capacity 4. SetAt never grows the array; it can raise the
// used size, and it adjusts the count when a slot changes between null and non-null.
TEST(NiPtrArrayTest, SetAtKeepsUsedSizeAndCount)
{
    // {index, element (null when < 0), capacity, used, count after the step}
    struct Step
    {
        uint32_t uiIndex;
        int iElement;
        ArrTestState kAfter;
    };
    // The rows build on each other and must keep their order. For example, the null written at 2
    // makes the used size 3, and that is why slot 1 in the next row lies below it.
    const Step akSteps[] = {
        {4, 0, {4, 0, 0}},  // at the capacity: ignored
        {9, 1, {4, 0, 0}},  // beyond the capacity: ignored
        {2, -1, {4, 3, 0}}, // null beyond the used size raises the used size, not the count
        {1, 1, {4, 3, 1}},  // null slot below the used size gets an element
        {1, 2, {4, 3, 1}},  // element replaced by an element
        {1, -1, {4, 3, 0}}, // element replaced by null
        {3, 3, {4, 4, 1}},  // beyond the used size with an element
    };
    NiPtrArray<int> kArray(4, 1);
    for (const Step& kStep : akSteps)
    {
        int* piElement = kStep.iElement < 0 ? nullptr : &ArrTestValues[kStep.iElement];
        kArray.SetAt(kStep.uiIndex, piElement);
        EXPECT_TRUE(ArrTestStateOf(kArray) == kStep.kAfter) << "index " << kStep.uiIndex;
    }
    EXPECT_EQ(kArray.GetAt(3), &ArrTestValues[3]);
    // Reads at and far beyond the capacity answer null instead of touching memory outside the
    // block.
    EXPECT_EQ(kArray.GetAt(4), nullptr);
    EXPECT_EQ(kArray.GetAt(1000), nullptr);
}

// With a grow step of 3 the capacity goes 0, 3, 6: the first Add allocates three slots, the next
// two fit, and the fourth allocates again.
TEST(NiPtrArrayTest, AddGrowsByTheGrowStep)
{
    NiPtrArray<int> kArray(0, 3);
    EXPECT_EQ(kArray.Add(&ArrTestValues[0]), 0u);
    EXPECT_EQ(kArray.GetAllocatedSize(), 3u);
    // Add stores a null too: it takes index 1 and raises the used size, but not the count. That is
    // why the final state has 4 used slots and 3 elements.
    EXPECT_EQ(kArray.Add(nullptr), 1u);
    EXPECT_EQ(kArray.Add(&ArrTestValues[2]), 2u);
    EXPECT_EQ(kArray.GetAllocatedSize(), 3u);
    EXPECT_EQ(kArray.Add(&ArrTestValues[3]), 3u);
    EXPECT_EQ(kArray.GetAllocatedSize(), 6u);
    // The parentheses around the braced value are needed because the preprocessor would otherwise
    // split the macro argument at its commas.
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{6, 4, 3}));
    EXPECT_EQ(kArray.GetAt(0), &ArrTestValues[0]);
    EXPECT_EQ(kArray.GetAt(3), &ArrTestValues[3]);
}

TEST(NiPtrArrayTest, AddWithGrowStepZeroStillStores)
{
    // Growing by zero would leave no slot to store into. The test asks that the element still
    // arrives at index 0 and leaves the resulting capacity open.
    NiPtrArray<int> kArray(0, 0);
    const uint32_t uiIndex = kArray.Add(&ArrTestValues[1]);
    EXPECT_EQ(uiIndex, 0u);
    EXPECT_EQ(kArray.GetAt(uiIndex), &ArrTestValues[1]);
    EXPECT_EQ(kArray.GetEffectiveSize(), 1u);
}

// Null is refused with -1 and changes nothing, unlike Add, which stores it. An element goes into
// the lowest hole, and the array grows when there is none.
TEST(NiPtrArrayTest, AddFirstEmpty)
{
    NiPtrArray<int> kArray(0, 1);
    EXPECT_EQ(kArray.AddFirstEmpty(nullptr), -1);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{0, 0, 0}));
    EXPECT_EQ(kArray.AddFirstEmpty(&ArrTestValues[0]), 0);
    EXPECT_EQ(kArray.AddFirstEmpty(&ArrTestValues[1]), 1);
    EXPECT_EQ(kArray.AddFirstEmpty(&ArrTestValues[2]), 2);
    // Opens a hole below the used size, so the next element has to land at 1 rather than be
    // appended at 3.
    kArray.SetAt(1, nullptr);
    EXPECT_EQ(kArray.GetEffectiveSize(), 2u);
    EXPECT_EQ(kArray.AddFirstEmpty(&ArrTestValues[5]), 1);
    EXPECT_EQ(kArray.GetAt(1), &ArrTestValues[5]);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{3, 3, 3}));
    EXPECT_EQ(kArray.AddFirstEmpty(nullptr), -1);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{3, 3, 3}));
}

TEST(NiPtrArrayTest, SetSizeDropsAndReallocates)
{
    NiPtrArray<int> kArray(5, 1);
    // Leaves a hole at 1, giving capacity 5, used size 5 and count 4 before the first resize.
    for (uint32_t i = 0; i < 5; ++i)
        kArray.SetAt(i, (i == 1) ? nullptr : &ArrTestValues[i]);
    // Drops the elements at 3 and 4. Slots 0 to 2 survive with the hole among them, hence used
    // size 3 but count 2.
    kArray.SetSize(3);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{3, 3, 2}));
    EXPECT_EQ(kArray.GetAt(2), &ArrTestValues[2]);
    // Growing adds capacity alone; the used size and count stay, and the new slots read as null.
    kArray.SetSize(6);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{6, 3, 2}));
    EXPECT_EQ(kArray.GetAt(0), &ArrTestValues[0]);
    EXPECT_EQ(kArray.GetAt(4), nullptr);
    kArray.SetSize(0);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{0, 0, 0}));
    EXPECT_EQ(kArray.GetAt(0), nullptr);
    // After shrinking to nothing the array can still grow by its step of 1.
    EXPECT_EQ(kArray.Add(&ArrTestValues[7]), 0u);
}

TEST(NiPtrArrayTest, RemoveAtAndRemoveAll)
{
    NiPtrArray<int> kArray(4, 1);
    kArray.SetAt(0, &ArrTestValues[0]);
    kArray.SetAt(1, &ArrTestValues[1]);
    kArray.SetAt(2, &ArrTestValues[2]);
    EXPECT_EQ(kArray.RemoveAt(1), &ArrTestValues[1]); // middle: used size stays
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 3, 2}));
    EXPECT_EQ(kArray.RemoveAt(2), &ArrTestValues[2]); // last used: used size - 1
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 2, 1}));
    EXPECT_EQ(kArray.RemoveAt(1), nullptr); // empty last slot: used size - 1, count unchanged
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 1, 1}));
    EXPECT_EQ(kArray.RemoveAt(3), nullptr); // beyond the used size: nothing
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 1, 1}));
    // Jumps the used size from 1 to 4 over two empty slots, so RemoveAll has to clear an array
    // with holes. The capacity stays at 4 afterwards.
    kArray.SetAt(3, &ArrTestValues[3]);
    kArray.RemoveAll();
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 0, 0}));
    EXPECT_EQ(kArray.GetAt(3), nullptr);
    EXPECT_EQ(kArray.GetAt(0), nullptr);
}

TEST(NiRefPtrArrayTest, StoreReplaceAndDropAdjustReferences)
{
    // Baseline for the live object count; comparing differences keeps the test independent of
    // objects that already exist.
    const uint32_t uiStart = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<ArrTestItem> spA = new ArrTestItem(1);
        NiRefPtr<ArrTestItem> spB = new ArrTestItem(2);
        NiRefPtrArray<ArrTestItem> kArray(2, 1);
        kArray.SetAt(5, spA.get()); // beyond the capacity: no reference taken
        EXPECT_EQ(spA->GetRefCount(), 1u);
        kArray.SetAt(0, spA.get());
        EXPECT_EQ(spA->GetRefCount(), 2u);
        kArray.SetAt(0, spB.get());
        EXPECT_EQ(spA->GetRefCount(), 1u);
        EXPECT_EQ(spB->GetRefCount(), 2u);
        // The used size is 1 here, so the two additions land at 1 and 2, the second one growing
        // the capacity from 2 to 3. Each slot holds its own reference, giving spA 1 + 2 = 3.
        EXPECT_EQ(kArray.Add(spA.get()), 1u);
        EXPECT_EQ(kArray.Add(spA.get()), 2u);
        EXPECT_EQ(spA->GetRefCount(), 3u);
        kArray.SetSize(1);
        EXPECT_EQ(spA->GetRefCount(), 1u);
        EXPECT_EQ(spB->GetRefCount(), 2u);
        EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{1, 1, 1}));
        kArray.SetSize(8); // kept element keeps exactly one reference
        EXPECT_EQ(spB->GetRefCount(), 2u);
        EXPECT_EQ(kArray.GetAt(0), spB.get());
        kArray.SetAt(3, spA.get());
        kArray.RemoveAll();
        EXPECT_EQ(spA->GetRefCount(), 1u);
        EXPECT_EQ(spB->GetRefCount(), 1u);
        EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{8, 0, 0}));
        kArray.SetAt(0, spA.get());
        kArray.SetAt(1, spB.get());
        // Owned by the array alone, so SetSize(0) destroys it and the live count falls from start
        // + 3 to start + 2, while spA and spB survive.
        kArray.SetAt(2, new ArrTestItem(3));
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart + 3);
        kArray.SetSize(0);
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart + 2);
        EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{0, 0, 0}));
        kArray.SetSize(2);
        // Left in the array on purpose: the array's destructor has to free it for the live count
        // to return to the baseline.
        kArray.SetAt(0, new ArrTestItem(4));
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart);
}

TEST(NiRefPtrArrayTest, AddFirstEmptyTakesAReference)
{
    NiRefPtr<ArrTestItem> spA = new ArrTestItem(1);
    NiRefPtrArray<ArrTestItem> kArray(0, 2);
    EXPECT_EQ(kArray.AddFirstEmpty(nullptr), -1);
    EXPECT_EQ(kArray.AddFirstEmpty(spA.get()), 0);
    EXPECT_EQ(kArray.AddFirstEmpty(spA.get()), 1);
    EXPECT_EQ(kArray.AddFirstEmpty(spA.get()), 2);
    // One reference from spA plus one for each of the three slots.
    EXPECT_EQ(spA->GetRefCount(), 4u);
    kArray.SetAt(1, nullptr);
    EXPECT_EQ(spA->GetRefCount(), 3u);
    EXPECT_EQ(kArray.AddFirstEmpty(spA.get()), 1);
    EXPECT_EQ(spA->GetRefCount(), 4u);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 3, 3}));
}

// RemoveAt moves the slot's reference into the returned smart pointer, so the object lives on
// until the caller drops it.
TEST(NiRefPtrArrayTest, RemoveAtPassesTheReferenceToTheCaller)
{
    std::vector<int> kDestroyed;
    NiRefPtrArray<ArrTestItem> kArray(4, 1);
    kArray.SetAt(0, new ArrTestItem(10, &kDestroyed));
    kArray.SetAt(1, new ArrTestItem(11, &kDestroyed));
    kArray.SetAt(2, new ArrTestItem(12, &kDestroyed));
    {
        NiRefPtr<ArrTestItem> spTaken = kArray.RemoveAt(2);
        ASSERT_TRUE(spTaken);
        EXPECT_EQ(spTaken->GetRefCount(), 1u);
        EXPECT_TRUE(kDestroyed.empty());
        EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 2, 2}));
    }
    EXPECT_EQ(kDestroyed, std::vector<int>{12});
    // Index 2 is now past the used size and 7 is past the capacity; both answer a null pointer.
    EXPECT_FALSE(kArray.RemoveAt(2));
    EXPECT_FALSE(kArray.RemoveAt(7));
    NiRefPtr<ArrTestItem> spMiddle = kArray.RemoveAt(0);
    EXPECT_TRUE(ArrTestStateOf(kArray) == (ArrTestState{4, 2, 1}));
    EXPECT_EQ(spMiddle->m_iId, 10);
}

TEST(NiRefPtrArrayTest, DestructionReleasesEveryElement)
{
    std::vector<int> kDestroyed;
    {
        NiRefPtrArray<ArrTestItem> kArray(0, 4);
        kArray.Add(new ArrTestItem(1, &kDestroyed));
        kArray.Add(new ArrTestItem(2, &kDestroyed));
        kArray.Add(new ArrTestItem(3, &kDestroyed));
        RefPtrArray<ArrTestItem>& kAlias = kArray;
        EXPECT_EQ(kAlias.GetSize(), 3u);
    }
    ASSERT_EQ(kDestroyed.size(), 3u);
    // The block goes through the array form of RefPtrArrayDelete: last to first.
    EXPECT_EQ(kDestroyed, (std::vector<int>{3, 2, 1}));
}

TEST(NiRefPtrArrayTest, RefPtrArrayDeleteForms)
{
    std::vector<int> kDestroyed;
    // Slot 1 stays null, so the deletion has to pass over an empty pointer: the log reads 3, 1.
    NiRefPtr<ArrTestItem>* pkBlock = new NiRefPtr<ArrTestItem>[3];
    pkBlock[0] = new ArrTestItem(1, &kDestroyed);
    pkBlock[2] = new ArrTestItem(3, &kDestroyed);
    RefPtrArrayDelete(pkBlock, 3);
    EXPECT_EQ(kDestroyed, (std::vector<int>{3, 1}));

    kDestroyed.clear();
    // Allocated with the non-array new, which the language requires to be paired with the
    // non-array delete; hence the separate case for a count of 1.
    NiRefPtr<ArrTestItem>* pkOne = new NiRefPtr<ArrTestItem>(new ArrTestItem(7, &kDestroyed));
    RefPtrArrayDelete(pkOne, 1);
    EXPECT_EQ(kDestroyed, std::vector<int>{7});
    // The element type is spelled out because it can't be deduced from nullptr. The count of 3
    // makes sure that null is tolerated even with a non-zero count.
    RefPtrArrayDelete<ArrTestItem>(nullptr, 3);
}

TEST(NiRefPtrArrayTest, PlainCountedVariantReleasesThroughItsOwnRelease)
{
    ArrTestPass::ms_iReleased = 0;
    ArrTestPass* pkFirst = new ArrTestPass;
    ArrTestPass* pkSecond = new ArrTestPass;
    {
        NiRefPtrArray<ArrTestPass> kPasses(2, 2);
        kPasses.SetAt(0, pkFirst);
        kPasses.SetAt(1, pkSecond);
        EXPECT_EQ(pkFirst->GetRefCount(), 1u);
        // Releases the first pass, so pkFirst dangles from here on and must not be used again.
        kPasses.SetAt(0, pkSecond); // the first pass's last reference goes
        EXPECT_EQ(ArrTestPass::ms_iReleased, 1);
        EXPECT_EQ(pkSecond->GetRefCount(), 2u);
        // Both slots hold the second pass, so two references go but Release runs once, taking the
        // total from 1 to 2.
        kPasses.RemoveAll();
        EXPECT_EQ(ArrTestPass::ms_iReleased, 2);
        kPasses.Add(new ArrTestPass);
    }
    EXPECT_EQ(ArrTestPass::ms_iReleased, 3);
}

TEST(NiSimpleArrayTest, AppendDoublesTheCapacity)
{
    NiSimpleArray<uint32_t> kArray;
    // Capacity after each append: it doubles when full, so the fourth append still fits in 4 and
    // the fifth moves to 8.
    const uint32_t auiExpectedCapacity[] = {1, 2, 4, 4, 8};
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(kArray.Append(100 + i), i);
        EXPECT_EQ(kArray.GetCapacity(), auiExpectedCapacity[i]);
    }
    EXPECT_EQ(kArray.GetSize(), 5u);
    EXPECT_EQ(kArray.GetAt(4), 104u);
    // Index 5 is within the capacity of 8 but past the size, and reads as zero.
    EXPECT_EQ(kArray.GetAt(5), 0u);
    kArray.SetCapacity(8); // unchanged: nothing
    EXPECT_EQ(kArray.GetAt(0), 100u);
    kArray.SetCapacity(16);
    EXPECT_EQ(kArray.GetCapacity(), 16u);
    EXPECT_EQ(kArray.GetAt(3), 103u);
    // Empties the array but keeps its block; SetCapacity(0) below is what gives the block up.
    kArray.RemoveAll();
    EXPECT_EQ(kArray.GetSize(), 0u);
    EXPECT_EQ(kArray.GetCapacity(), 16u);
    kArray.SetCapacity(0);
    EXPECT_EQ(kArray.GetData(), nullptr);
}

TEST(NiSimpleArrayTest, AddUniquePointer)
{
    NiSimpleArray<int*> kArray;
    AddUniquePointer(kArray, &ArrTestValues[0]);
    AddUniquePointer(kArray, &ArrTestValues[1]);
    // Repeats of stored pointers are ignored, so size and capacity stay at 2 until a new pointer
    // doubles the capacity to 4.
    AddUniquePointer(kArray, &ArrTestValues[0]);
    AddUniquePointer(kArray, &ArrTestValues[1]);
    EXPECT_EQ(kArray.GetSize(), 2u);
    EXPECT_EQ(kArray.GetCapacity(), 2u);
    AddUniquePointer(kArray, &ArrTestValues[2]);
    EXPECT_EQ(kArray.GetSize(), 3u);
    EXPECT_EQ(kArray.GetCapacity(), 4u);
    EXPECT_EQ(kArray.GetAt(2), &ArrTestValues[2]);
}
