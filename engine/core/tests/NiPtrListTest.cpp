/*
 * Checks the linked lists of plain and reference-counted pointers: element order, count, both
 * ends, and how a position moves during a walk or a removal. Plain lists are compared by walking
 * them into a vector. The reference-counted tests use items that count their destructions, which
 * shows whether a removal released an item or handed its reference to the caller. One test watches
 * the shared node pool to see that lists give their nodes back.
 */
#include "engine/core/containers/ListNodePool.h"
#include "engine/core/containers/NiPtrList.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/containers/NiRefPtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Supplies distinct addresses; the lists are compared by pointer and the values are never read.
int ListTestValues[6];

class ListTestItem : public NiRefObject
{
public:
    explicit ListTestItem(int* piDestroyed = nullptr) : m_piDestroyed(piDestroyed) {}
    ~ListTestItem() override
    {
        if (m_piDestroyed)
            ++*m_piDestroyed;
    }
    // Not owned and may be null. The counter must outlive the item, so tests declare it before the
    // list and the smart pointers.
    int* m_piDestroyed;
};

// Collects the elements from head to tail. GetNext returns the element at the position and then
// advances it, and a null position ends the walk, so an empty list gives an empty vector.
std::vector<int*> ListTestForward(const NiPtrList<int>& kList)
{
    std::vector<int*> kOut;
    NiPosition kPos = kList.GetHeadPos();
    while (kPos)
        kOut.push_back(kList.GetNext(kPos));
    return kOut;
}

// Appends the addresses of the first iCount values in index order, after whatever the list already
// holds. iCount must not exceed the six values.
void ListTestFill(NiPtrList<int>& kList, int iCount)
{
    for (int i = 0; i < iCount; ++i)
        kList.AddTail(&ListTestValues[i]);
}
} // namespace

// Both add calls return the new element count, not an index, so the results run 1, 2, 3 whichever
// end is used.
TEST(NiPtrListTest, AddTailAndAddHeadOrderAndCount)
{
    NiPtrList<int> kList;
    EXPECT_TRUE(kList.IsEmpty());
    EXPECT_EQ(kList.GetHeadPos(), nullptr);
    EXPECT_EQ(kList.AddTail(&ListTestValues[1]), 1u);
    EXPECT_EQ(kList.AddTail(&ListTestValues[2]), 2u);
    EXPECT_EQ(kList.AddHead(&ListTestValues[0]), 3u);
    EXPECT_EQ(ListTestForward(kList), (std::vector<int*>{&ListTestValues[0], &ListTestValues[1], &ListTestValues[2]}));
    EXPECT_EQ(kList.GetHead(), &ListTestValues[0]);
    EXPECT_EQ(kList.GetTail(), &ListTestValues[2]);
}

// Removes one node from each kind of place in a fresh list, then checks the returned element, the
// advanced position, the remaining order and both ends.
TEST(NiPtrListTest, RemoveAtPosKeepsHeadTailAndCountAndAdvances)
{
    struct Case
    {
        const char* pcName;
        int iListSize;
        int iRemoveIndex;
        std::vector<int> kRemaining; // indices into ListTestValues
        int iNextAfter;              // index of the element the position moves to, -1 for null
    };
    const Case akCases[] = {
        {"head", 3, 0, {1, 2}, 1},
        {"middle", 3, 1, {0, 2}, 2},
        {"tail", 3, 2, {0, 1}, -1},
        {"only node", 1, 0, {}, -1},
    };
    for (const Case& kCase : akCases)
    {
        NiPtrList<int> kList;
        ListTestFill(kList, kCase.iListSize);
        NiPosition kPos = kList.GetHeadPos();
        // Used just to step the position; the returned element is ignored. Two steps reach the
        // tail of a three-node list.
        for (int i = 0; i < kCase.iRemoveIndex; ++i)
            kList.GetNext(kPos);
        EXPECT_EQ(kList.RemoveAtPos(kPos), &ListTestValues[kCase.iRemoveIndex]) << kCase.pcName;
        // The position must already have left the removed node. In the "head" case it stands on
        // value 1, which GetNext then returns.
        if (kCase.iNextAfter < 0)
            EXPECT_EQ(kPos, nullptr) << kCase.pcName;
        else
            EXPECT_EQ(kList.GetNext(kPos), &ListTestValues[kCase.iNextAfter]) << kCase.pcName;

        std::vector<int*> kExpected;
        for (int i : kCase.kRemaining)
            kExpected.push_back(&ListTestValues[i]);
        EXPECT_EQ(ListTestForward(kList), kExpected) << kCase.pcName;
        EXPECT_EQ(kList.GetCount(), kExpected.size()) << kCase.pcName;
        EXPECT_EQ(kList.GetHead(), kExpected.empty() ? nullptr : kExpected.front()) << kCase.pcName;
        EXPECT_EQ(kList.GetTail(), kExpected.empty() ? nullptr : kExpected.back()) << kCase.pcName;
        // The links stay usable at both ends after the removal.
        kList.AddTail(&ListTestValues[5]);
        // In the "only node" case the AddTail above starts from an empty list and has to set both
        // ends, before this call puts a new head in front of it.
        kList.AddHead(&ListTestValues[4]);
        EXPECT_EQ(kList.GetHead(), &ListTestValues[4]) << kCase.pcName;
        EXPECT_EQ(kList.GetTail(), &ListTestValues[5]) << kCase.pcName;
        EXPECT_EQ(kList.GetCount(), kExpected.size() + 2) << kCase.pcName;
    }
}

TEST(NiPtrListTest, RemoveByValueHeadTailAndAll)
{
    NiPtrList<int> kList;
    ListTestFill(kList, 4);
    // Makes value 1 a duplicate: the list is 0, 1, 2, 3, 1, and removing it once leaves 0, 2, 3,
    // 1.
    kList.AddTail(&ListTestValues[1]);
    EXPECT_EQ(kList.Remove(&ListTestValues[1]), &ListTestValues[1]); // first one only
    EXPECT_EQ(ListTestForward(kList),
              (std::vector<int*>{&ListTestValues[0], &ListTestValues[2], &ListTestValues[3], &ListTestValues[1]}));
    // Since an absent element is returned as well, the result doesn't tell whether anything was
    // removed; the unchanged count does.
    EXPECT_EQ(kList.Remove(&ListTestValues[5]), &ListTestValues[5]); // absent: the element passed in
    EXPECT_EQ(kList.GetCount(), 4u);
    EXPECT_EQ(kList.RemoveValue(&ListTestValues[3]), &ListTestValues[3]);
    NiPointerList<int>& kAlias = kList;
    EXPECT_EQ(kAlias.Remove(&ListTestValues[2]), &ListTestValues[2]);
    // The removals by value have left 0 and 1, so these two calls empty the list and the next two
    // must answer null.
    EXPECT_EQ(kList.RemoveHead(), &ListTestValues[0]);
    EXPECT_EQ(kList.RemoveTail(), &ListTestValues[1]);
    EXPECT_EQ(kList.RemoveHead(), nullptr);
    EXPECT_EQ(kList.RemoveTail(), nullptr);
    ListTestFill(kList, 3);
    NiPosition kPos = kList.GetHeadPos();
    kList.GetNext(kPos);
    EXPECT_EQ(kList.RemovePos(kPos), &ListTestValues[1]);
    kList.RemoveAll();
    EXPECT_EQ(kList.GetCount(), 0u);
    EXPECT_EQ(kList.GetHeadPos(), nullptr);
    EXPECT_EQ(kList.GetTail(), nullptr);
}

TEST(NiPtrListTest, NodesComeFromAndReturnToThePool)
{
    // The pool is shared between lists, so the test compares against the number in use at its
    // start.
    const uint32_t uiInUse = ListNodePool::GetNodesInUse();
    {
        NiPtrList<int> kList;
        ListTestFill(kList, 5);
        EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse + 5);
        // The node goes back to the pool at once, not when the list is destroyed; the other four
        // return at the end of the scope.
        kList.RemoveHead();
        EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse + 4);
    }
    EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse);
}

TEST(NiRefPtrListTest, HoldsOneReferencePerNode)
{
    int iDestroyed = 0;
    NiRefPtr<ListTestItem> spA = new ListTestItem(&iDestroyed);
    {
        NiRefPtrList<ListTestItem> kList;
        EXPECT_EQ(kList.AddTail(spA.get()), 1u);
        EXPECT_EQ(kList.AddHead(spA.get()), 2u);
        kList.AddTail(new ListTestItem(&iDestroyed));
        // One reference from spA and one for each of the two nodes that list it.
        EXPECT_EQ(spA->GetRefCount(), 3u);
        NiRefPtr<ListTestItem> spTail = kList.RemoveTail();
        EXPECT_EQ(spTail->GetRefCount(), 1u);
        // Drops the last reference, since RemoveTail passed on the node's own instead of adding
        // one.
        spTail = nullptr;
        EXPECT_EQ(iDestroyed, 1);
        // Stays in the list so that the list's destructor has to release it, bringing the count to
        // 2.
        kList.AddTail(new ListTestItem(&iDestroyed));
    }
    EXPECT_EQ(iDestroyed, 2);
    EXPECT_EQ(spA->GetRefCount(), 1u);
}

TEST(NiRefPtrListTest, RemovalsHandTheReferenceToTheCaller)
{
    int iDestroyed = 0;
    NiRefPtrList<ListTestItem> kList;
    // These raw pointers are used for comparison to the end of the test. They stay valid because
    // each item is held by the list and then by the smart pointer that receives it.
    ListTestItem* pkFirst = new ListTestItem(&iDestroyed);
    ListTestItem* pkSecond = new ListTestItem(&iDestroyed);
    ListTestItem* pkThird = new ListTestItem(&iDestroyed);
    kList.AddTail(pkFirst);
    kList.AddTail(pkSecond);
    kList.AddTail(pkThird);

    NiPosition kPos = kList.GetHeadPos();
    NiRefPtr<ListTestItem> spHead = kList.RemoveAtPos(kPos);
    EXPECT_EQ(spHead.get(), pkFirst);
    EXPECT_EQ(pkFirst->GetRefCount(), 1u);
    EXPECT_EQ(kList.GetNext(kPos), pkSecond);

    // RemoveElement answers null for an absent element, whereas Remove below returns the element
    // passed in.
    NiRefPtr<ListTestItem> spNone = kList.RemoveElement(pkFirst); // no longer listed
    EXPECT_FALSE(spNone);
    EXPECT_EQ(kList.GetCount(), 2u);
    // Takes a further reference to an item the list no longer holds; spHead is what keeps that
    // item alive here.
    NiRefPtr<ListTestItem> spNotListed = kList.Remove(pkFirst);
    EXPECT_EQ(spNotListed.get(), pkFirst);
    EXPECT_EQ(kList.GetCount(), 2u);

    // Removing the tail leaves a single node, so head and tail must both be the second item.
    NiRefPtr<ListTestItem> spThird = kList.RemoveElement(pkThird);
    EXPECT_EQ(spThird.get(), pkThird);
    EXPECT_EQ(pkThird->GetRefCount(), 1u);
    EXPECT_EQ(kList.GetTail(), pkSecond);
    EXPECT_EQ(kList.GetHead(), pkSecond);

    NiRefPtr<ListTestItem> spSecond = kList.Remove(pkSecond);
    EXPECT_EQ(spSecond.get(), pkSecond);
    EXPECT_TRUE(kList.IsEmpty());
    // Every item has left the list, but the smart pointers above still own them.
    EXPECT_EQ(iDestroyed, 0);
    EXPECT_FALSE(kList.RemoveHead());
}

TEST(NiRefPtrListTest, RemoveAllReleasesEveryElement)
{
    int iDestroyed = 0;
    NiRefPtrList<ListTestItem> kList;
    for (int i = 0; i < 4; ++i)
        kList.AddTail(new ListTestItem(&iDestroyed));
    kList.RemoveAll();
    // Checked while the list still exists, so the releases come from RemoveAll and not from the
    // destructor.
    EXPECT_EQ(iDestroyed, 4);
    EXPECT_EQ(kList.GetCount(), 0u);
    EXPECT_EQ(kList.GetHeadPos(), nullptr);
}
