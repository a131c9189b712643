// The packet-listener tree: offers in depth-first pre-order to every node, the update pass
// (children first, start once, finished nodes leave after OnFinish), moving a node, emptying the
// tree, and game events from the root (each node's owner before the node).
#include "client/app/framework/PgEventNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace event_node_tests
{
std::vector<std::string>& NodeLog()
{
    static std::vector<std::string> s_kLog;
    return s_kLog;
}

class RecordingNode final : public PgEventNode
{
public:
    RecordingNode(const char* pcName, PgEventNode* pkParent = nullptr, bool bTakes = false)
        : PgEventNode(pkParent), m_kName(pcName), m_bTakes(bTakes)
    {
    }
    ~RecordingNode() override { NodeLog().push_back("~" + m_kName); }
    void OnStart() override { NodeLog().push_back("start " + m_kName); }
    void OnFinish() override { NodeLog().push_back("finish " + m_kName); }
    void Update(float fTime) override { NodeLog().push_back("update " + m_kName + " " + std::to_string(int(fTime))); }
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override
    {
        ByteReader kReader = rkPayload;
        NodeLog().push_back("packet " + m_kName + " " + std::to_string(iDepartment) + "/" + std::to_string(iCommand) +
                        " " + std::to_string(kReader.U8()));
        if (m_bFinishOnPacket)
            Finish();
        return m_bTakes;
    }
    void OnEvent(int iKind, uintptr_t, PgEventSink*) override
    {
        NodeLog().push_back("event " + m_kName + " " + std::to_string(iKind));
    }
    std::string m_kName;
    bool m_bTakes = false;
    bool m_bFinishOnPacket = false;
};

class OwnerSink final : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t, PgEventSink*) override { NodeLog().push_back("owner " + std::to_string(iKind)); }
};

class PgEventNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FinishEventTree();
        NodeLog().clear();
    }
    void TearDown() override
    {
        FinishEventTree();
        NodeLog().clear();
    }
    static bool Offer(int iDepartment, int iCommand, uint8_t ucByte)
    {
        ByteReader kReader(&ucByte, 1);
        return OfferPacketToTree(iDepartment, iCommand, kReader);
    }
    EngineStartupScope m_kEngine;
};
}  // namespace event_node_tests
using event_node_tests::NodeLog;
using event_node_tests::OwnerSink;
using event_node_tests::PgEventNodeTest;
using event_node_tests::RecordingNode;

TEST_F(PgEventNodeTest, EveryNodeIsOfferedEveryMessageParentBeforeChildren)
{
    auto* pkA = new RecordingNode("a");
    new RecordingNode("a1", pkA, true);
    new RecordingNode("a2", pkA);
    new RecordingNode("b", nullptr, true);
    EXPECT_TRUE(Offer(12, 8, 7));
    const std::vector<std::string> kExpected = {"packet a 12/8 7", "packet a1 12/8 7", "packet a2 12/8 7",
                                                "packet b 12/8 7"};
    EXPECT_EQ(NodeLog(), kExpected);
}

TEST_F(PgEventNodeTest, NobodyTakingAMessageAnswersFalse)
{
    new RecordingNode("a");
    EXPECT_FALSE(Offer(43, 2, 0));
    EXPECT_EQ(GetEventTreeRoot().GetChildren().size(), 1u);
}

TEST_F(PgEventNodeTest, UpdateStartsOnceStepsChildrenFirstAndDropsFinishedNodes)
{
    auto* pkParent = new RecordingNode("p");
    auto* pkChild = new RecordingNode("c", pkParent);
    UpdateEventTree(1.0f);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"start c", "update c 1", "start p", "update p 1"}));
    NodeLog().clear();
    // A finished parent with an unfinished child stays; both leave together, child first.
    pkParent->Finish();
    UpdateEventTree(2.0f);
    EXPECT_EQ(GetEventTreeRoot().GetChildren().size(), 1u);
    pkChild->m_bFinishOnPacket = true;
    Offer(8, 46, 1);
    NodeLog().clear();
    UpdateEventTree(3.0f);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"update c 3", "finish c", "~c", "update p 3", "finish p", "~p"}));
    EXPECT_TRUE(GetEventTreeRoot().GetChildren().empty());
}

TEST_F(PgEventNodeTest, ANodeFinishedBeforeItStartedGetsOneUpdateButNoStart)
{
    auto* pkNode = new RecordingNode("n");
    pkNode->Finish();
    UpdateEventTree(4.0f);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"update n 4", "finish n", "~n"}));
}

TEST_F(PgEventNodeTest, AttachingMovesANodeKeepingOneReference)
{
    auto* pkA = new RecordingNode("a");
    auto* pkB = new RecordingNode("b");
    auto* pkMoved = new RecordingNode("m", pkA);
    pkB->AttachChild(pkMoved);
    EXPECT_TRUE(pkA->GetChildren().empty());
    ASSERT_EQ(pkB->GetChildren().size(), 1u);
    EXPECT_EQ(pkB->GetChildren().back().get(), pkMoved);
    EXPECT_EQ(pkMoved->GetParent(), pkB);
    EXPECT_EQ(pkMoved->GetRefCount(), 1u);
    // Removing a node that is not listed changes nothing.
    EXPECT_EQ(pkA->RemoveChild(pkMoved).get(), nullptr);
}

TEST_F(PgEventNodeTest, EmptyingTheTreeGivesEveryNodeOneLastUpdateAndFinish)
{
    auto* pkA = new RecordingNode("a");
    new RecordingNode("a1", pkA);
    FinishEventTree();
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"update a1 0", "finish a1", "~a1", "update a 0", "finish a", "~a"}));
    EXPECT_TRUE(GetEventTreeRoot().GetChildren().empty());
    // The tree takes nodes again after being emptied.
    new RecordingNode("next");
    NodeLog().clear();
    UpdateEventTree(5.0f);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"start next", "update next 5"}));
}

// Down from the root every node in pre-order, each owner before its node; up from a node its
// parent, then the parent's parent, to the root, and no other node.
TEST_F(PgEventNodeTest, RootEventsReachNodesInPreOrderOwnerFirstAndEventsSentUpEveryAncestor)
{
    OwnerSink kOwner;
    auto* pkA = new RecordingNode("a");
    pkA->SetOwner(&kOwner);
    auto* pkA1 = new RecordingNode("a1", pkA);
    new RecordingNode("b");
    BroadcastRootEvent(31, 0);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"owner 31", "event a 31", "event a1 31", "event b 31"}));

    NodeLog().clear();
    auto* pkLeaf = new RecordingNode("leaf", pkA1);
    new RecordingNode("below", pkLeaf);
    new RecordingNode("sibling", pkA1);
    pkLeaf->BubbleUp(41, 0, pkLeaf);
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"event a1 41", "owner 41", "event a 41"}));
    pkA->SetOwner(nullptr);
}

TEST_F(PgEventNodeTest, ReleasingTheTreeFreesTheRootAndLeavesHeldNodesWithoutAParent)
{
    // A root that exists already is freed with the tree: no engine object of the tree is left.
    GetEventTreeRoot();
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    new RecordingNode("a");
    NiRefPtr<RecordingNode> spHeld = new RecordingNode("held");
    ReleaseEventTree();
    // Every node finished first; "a" goes with the pass, "held" stays with its holder.
    EXPECT_EQ(NodeLog(), (std::vector<std::string>{"update a 0", "finish a", "update held 0", "finish held", "~a"}));
    EXPECT_EQ(spHeld->GetParent(), nullptr);
    // The root and node "a" are gone, the node held here is alive.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);
    spHeld = nullptr;
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore - 1);
    // A second release does nothing; the next use makes a new root that takes nodes again.
    ReleaseEventTree();
    new RecordingNode("next");
    EXPECT_EQ(GetEventTreeRoot().GetChildren().size(), 1u);
}
