/*
 * Checks the shared pool behind list nodes: nodes come out cleared, the last one returned is
 * handed out first, and memory is taken in blocks. The pool is static, so its counts carry over
 * between tests and each test has to return what it takes. Shutdown frees the blocks at once when
 * no node is out, and otherwise the return of the last node does it.
 */
#include "engine/core/containers/ListNodePool.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ListNodePoolTest, HandsOutClearedNodesAndReusesTheLastReturned)
{
    void** ppvNode = static_cast<void**>(ListNodePool::TakeNode());
    ASSERT_NE(ppvNode, nullptr);
    EXPECT_EQ(ppvNode[0], nullptr);
    EXPECT_EQ(ppvNode[1], nullptr);
    EXPECT_EQ(ppvNode[2], nullptr);
    // All three pointers are filled with a non-null value, so the null checks after the second
    // take prove that reused nodes are cleared too.
    ppvNode[0] = ppvNode;
    ppvNode[1] = ppvNode;
    ppvNode[2] = ppvNode;
    ListNodePool::ReturnNode(ppvNode);
    void** ppvAgain = static_cast<void**>(ListNodePool::TakeNode());
    EXPECT_EQ(ppvAgain, ppvNode);
    EXPECT_EQ(ppvAgain[0], nullptr);
    EXPECT_EQ(ppvAgain[1], nullptr);
    EXPECT_EQ(ppvAgain[2], nullptr);
    ListNodePool::ReturnNode(ppvAgain);
    ListNodePool::ReturnNode(nullptr);
}

TEST(ListNodePoolTest, BlocksHold2047NodesAndAreFreedAtShutdown)
{
    // With a node still out, the shutdown below would be put off and the zero counts would fail.
    const uint32_t uiInUse = ListNodePool::GetNodesInUse();
    ASSERT_EQ(uiInUse, 0u) << "another test left nodes out";
    ListNodePool::Shutdown();
    EXPECT_EQ(ListNodePool::GetBlockCount(), 0u);
    EXPECT_EQ(ListNodePool::GetFreeNodeCount(), 0u);

    std::vector<void*> kNodes;
    // With N for kBlockNodeCount, a block serves N - 1 nodes, so this loop empties the first one
    // exactly. The next take opens a second block and leaves (N - 1) - 1 = N - 2 nodes free, with
    // N in use.
    for (uint32_t i = 0; i < ListNodePool::kBlockNodeCount - 1; ++i)
        kNodes.push_back(ListNodePool::TakeNode());
    EXPECT_EQ(ListNodePool::GetBlockCount(), 1u);
    EXPECT_EQ(ListNodePool::GetFreeNodeCount(), 0u);
    kNodes.push_back(ListNodePool::TakeNode());
    EXPECT_EQ(ListNodePool::GetBlockCount(), 2u);
    EXPECT_EQ(ListNodePool::GetFreeNodeCount(), ListNodePool::kBlockNodeCount - 2);
    EXPECT_EQ(ListNodePool::GetNodesInUse(), ListNodePool::kBlockNodeCount);

    // Shut-down while nodes are out waits for the last one.
    ListNodePool::Shutdown();
    EXPECT_EQ(ListNodePool::GetBlockCount(), 2u);
    void* pvLast = kNodes.back();
    kNodes.pop_back();
    for (void* pvNode : kNodes)
        ListNodePool::ReturnNode(pvNode);
    // One node is still out, so neither block may go, not even one whose nodes are all back.
    EXPECT_EQ(ListNodePool::GetBlockCount(), 2u);
    ListNodePool::ReturnNode(pvLast);
    EXPECT_EQ(ListNodePool::GetBlockCount(), 0u);
    EXPECT_EQ(ListNodePool::GetFreeNodeCount(), 0u);
    EXPECT_EQ(ListNodePool::GetNodesInUse(), 0u);

    // The pool works again after a shut-down.
    void* pvNode = ListNodePool::TakeNode();
    EXPECT_EQ(ListNodePool::GetBlockCount(), 1u);
    ListNodePool::ReturnNode(pvNode);
}
