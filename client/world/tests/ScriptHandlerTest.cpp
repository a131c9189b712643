/*
 * Turns script texts into trees of ScriptNode and checks their shape, then checks the handler
 * table and the tree walk on their own. The fixture writes each text to a file, loads it into the
 * tokenizer, sets the keyword symbols and lets ReadScriptTree call the handlers from the table.
 * The resulting tree is either examined node by node or flattened by WalkScriptTree into one line
 * per node. The walk tests build their trees by hand, so they do not depend on the reader.
 */
#include "client/world/script/ScriptHandler.h"
#include "platform/os/File.h"
#include "client/world/script/ScriptNode.h"
#include "client/world/script/TextTokenizer.h"

#include "engine/core/object/NiRefObject.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Reads script texts through a tokenizer with the five keyword symbols and the five handlers.
class ScriptReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // create_directory returns false when the folder already exists, so the loop draws another
        // number until the folder is new and belongs to this test alone.
        std::random_device kRandom;
        do
            m_kRoot = fs::temp_directory_path() / ("marova_script_" + std::to_string(kRandom()));
        while (!fs::create_directory(m_kRoot));
        RegisterScriptHandlers(m_kTable);
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail the test.
        std::error_code kError;
        fs::remove_all(m_kRoot, kError);
    }

    // The tokenizer is a member, so a test can still look at its position after the reading is
    // done.
    NiRefPtr<ScriptNode> Read(const std::string& kText)
    {
        const fs::path kFile = m_kRoot / "script.txt";
        const bool bWritten = os::WriteWholeFile(kFile.c_str(), kText.data(), kText.size());
        EXPECT_TRUE(bWritten);
        // EXPECT_TRUE only records a failure and goes on, so without this return the tokenizer
        // would load a missing or older file.
        if (!bWritten)
            return nullptr;
        EXPECT_TRUE(m_kTokenizer.LoadText(os::ToGamePath(kFile.string()).c_str()));
        // The 5 counts the characters #, {, }, : and the double quote, without the terminating
        // zero. Each of them becomes a token of its own that can be looked up in the handler
        // table.
        m_kTokenizer.SetSymbols("#{}:\"", 5);
        return ReadScriptTree(m_kTokenizer, m_kTable);
    }

    fs::path m_kRoot;
    TextTokenizer m_kTokenizer;
    ScriptHandlerTable m_kTable;
};

namespace
{
// One line per node, indented by its depth: "keyword=value".
bool DescribeScriptNode(ScriptNode* pkNode, void* pvContext, int iDepth)
{
    auto* pkLines = static_cast<std::vector<std::string>*>(pvContext);
    // The walk passes depth 1 for the root, so even the root's line is indented by two spaces. Its
    // keyword and value are empty, which makes it "  =".
    pkLines->push_back(std::string(static_cast<size_t>(iDepth) * 2, ' ') + pkNode->GetKeyword() + "=" +
                       pkNode->GetValue());
    // True lets the walk go on into the children; false would cut the branch off.
    return true;
}

std::vector<std::string> Describe(ScriptNode* pkRoot)
{
    std::vector<std::string> kLines;
    EXPECT_TRUE(WalkScriptTree(pkRoot, DescribeScriptNode, &kLines));
    return kLines;
}

using Lines = std::vector<std::string>;
}

TEST_F(ScriptReaderTest, NamedBlockWithQuotedValue)
{
    const NiRefPtr<ScriptNode> spRoot = Read("#name { key : \"two words\" }\n");
    ASSERT_TRUE(spRoot);
    EXPECT_EQ(spRoot->GetKeyword(), "");
    ASSERT_EQ(spRoot->GetChildCount(), 1u);
    ScriptNode* pkName = spRoot->GetChild(0);
    EXPECT_EQ(pkName->GetKeyword(), "#");
    EXPECT_EQ(pkName->GetValue(), "name");
    ASSERT_EQ(pkName->GetChildCount(), 1u);
    ScriptNode* pkBlock = pkName->GetChild(0);
    // A block's keyword is its opening brace, and its value becomes the closing brace once that
    // has been read. An unclosed block can be recognised by the missing value.
    EXPECT_EQ(pkBlock->GetKeyword(), "{");
    EXPECT_EQ(pkBlock->GetValue(), "}");
    ASSERT_EQ(pkBlock->GetChildCount(), 1u);
    EXPECT_EQ(pkBlock->GetChild(0)->GetKeyword(), ":");
    EXPECT_EQ(pkBlock->GetChild(0)->GetValue(), "two words");
    EXPECT_EQ(pkBlock->GetChild(0)->GetChildCount(), 0u);
}

TEST_F(ScriptReaderTest, TreeTable)
{
    struct Case
    {
        const char* pcName;
        std::string kText;
        Lines kTree;
    };
    // In the expected trees "{=}" is a closed block and "{=" one that the text ended in. A block
    // belongs to a name only when it follows directly: in "#a stuff { :v }" the skipped word makes
    // the block a sibling of #a. A name or value missing at the end of the text produces no node.
    const Case akCases[] = {
        {"nested named blocks",
         "#Shader { #Pass { :Alpha :\"src blend\" } #Other :value }\n",
         {"  =", "    #=Shader", "      {=}", "        #=Pass", "          {=}", "            :=Alpha",
          "            :=src blend", "        #=Other", "          :=value"}},
        {"quoted name", "#\"long name\" { }\n", {"  =", "    #=long name", "      {=}"}},
        {"comments produce nothing", "// #hidden\n#a /* #b { } */ { } \n", {"  =", "    #=a", "      {=}"}},
        {"words without a handler are skipped", "junk more #a { x y :v z }\n",
         {"  =", "    #=a", "      {=}", "        :=v"}},
        {"block after a skipped word is not the name's", "#a stuff { :v }\n",
         {"  =", "    #=a", "    {=}", "      :=v"}},
        {"unclosed block ends at the end of the text", "#a { :v #b { :w ", {"  =", "    #=a", "      {=",
                                                                              "        :=v", "        #=b",
                                                                              "          {=", "            :=w"}},
        {"unclosed quote runs to the end of the text", "#a { :\"open } value", {"  =", "    #=a", "      {=",
                                                                                 "        :=open } value"}},
        {"stray close at the top level is skipped", "} #a } #b\n", {"  =", "    #=a", "    #=b"}},
        {"name missing at the end", "#", {"  ="}},
        {"value missing at the end", "#a :", {"  =", "    #=a"}},
        {"empty quoted value", "#a :\"\" \n", {"  =", "    #=a", "      :="}},
        {"bare quote sets the block's value until it closes", "{ \"inside\" ", {"  =", "    {=inside"}},
        {"double-byte bytes outside quotes are dropped, inside kept", "#\xB0\xA1x :\"\xB0\xA1\" \n",
         {"  =", "    #=x", "      :=\xB0\xA1"}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const NiRefPtr<ScriptNode> spRoot = Read(kCase.kText);
        ASSERT_TRUE(spRoot);
        EXPECT_EQ(Describe(spRoot.get()), kCase.kTree);
    }
}

TEST_F(ScriptReaderTest, DeepNestingIsCappedAndReadingGoesOn)
{
    // 72 blocks more than the reader builds, so the skipped part is itself deeply nested.
    const uint32_t uiLevels = kMaxScriptBlockDepth + 72;
    std::string kText;
    // One block beyond the cap, at index cap + 3, also holds closing braces in quotes, so the
    // skipping meets braces that are text and not structure.
    for (uint32_t i = 0; i < uiLevels; ++i)
        kText += i == kMaxScriptBlockDepth + 3 ? "{ \"}}}\" " : "{ ";
    kText += ":deep ";
    for (uint32_t i = 0; i < uiLevels; ++i)
        kText += "} ";
    kText += "#after\n";

    const NiRefPtr<ScriptNode> spRoot = Read(kText);
    ASSERT_TRUE(spRoot);
    ASSERT_EQ(spRoot->GetChildCount(), 2u);
    uint32_t uiDepth = 0;
    ScriptNode* pkNode = spRoot->GetChild(0);
    ScriptNode* pkDeepest = nullptr;
    // Follows the first child down. Each block on the way must carry its closing brace, which
    // shows that the closes after the skipped part were matched to the right blocks.
    while (pkNode)
    {
        EXPECT_EQ(pkNode->GetKeyword(), "{");
        EXPECT_EQ(pkNode->GetValue(), "}");
        ++uiDepth;
        pkDeepest = pkNode;
        pkNode = pkNode->GetChild(0);
    }
    EXPECT_EQ(uiDepth, kMaxScriptBlockDepth);
    EXPECT_EQ(pkDeepest->GetChildCount(), 0u); // the skipped blocks and ":deep" built nothing
    // "#after" is a child of the root, so the reader came back to the top level after the skipped
    // blocks.
    EXPECT_EQ(spRoot->GetChild(1)->GetKeyword(), "#");
    EXPECT_EQ(spRoot->GetChild(1)->GetValue(), "after");
}

TEST_F(ScriptReaderTest, HostileNestingDoesNotExhaustTheStack)
{
    // With one level of recursion for each brace this text could overflow the stack; the depth cap
    // limits it. None of the blocks is closed, so they all end up inside the root's one child.
    const NiRefPtr<ScriptNode> spRoot = Read(std::string(200000, '{') + " ");
    ASSERT_TRUE(spRoot);
    EXPECT_EQ(spRoot->GetChildCount(), 1u);
}

TEST_F(ScriptReaderTest, RegisteringKeepsTheFirstHandlerAndReleasesTheOther)
{
    ScriptHandlerTable kTable;
    // Taken before the first handler is made. One more object after both calls means that the
    // first is alive and the refused one has been freed.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    NiRefPtr<ScriptHandler> spFirst(new ScriptValueHandler);
    EXPECT_TRUE(RegisterScriptHandler(kTable, ":", spFirst));
    // The test keeps no pointer to this handler, so the refusal itself must release it.
    EXPECT_FALSE(RegisterScriptHandler(kTable, ":", new ScriptNameHandler));
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore + 1);
    EXPECT_EQ(kTable.at(":").get(), spFirst.get());
    EXPECT_STREQ(kTable.at(":")->GetName(), ":");
    // A null keyword and a null handler are refused as well, and the size of 1 below shows that
    // neither left an entry.
    EXPECT_FALSE(RegisterScriptHandler(kTable, nullptr, new ScriptNameHandler));
    EXPECT_FALSE(RegisterScriptHandler(kTable, "#", nullptr));
    EXPECT_EQ(kTable.size(), 1u);

    ScriptHandlerTable kAll;
    RegisterScriptHandlers(kAll);
    ASSERT_EQ(kAll.size(), 5u);
    // The key in the table must be the handler's own name, since tokens are looked up by that key.
    for (const auto& [kKeyword, spHandler] : kAll)
        EXPECT_EQ(kKeyword, spHandler->GetName());
}

TEST_F(ScriptReaderTest, HandlersWithoutParentReadNothing)
{
    // Only loads a text and sets the symbols; the tree is dropped. The word has no handler and is
    // skipped.
    Read("x ");
    const uint32_t uiPosition = m_kTokenizer.GetPosition();
    // Without a parent the handlers must leave the tokenizer where it is. The one for "}" answers
    // false even then, the others true.
    for (const auto& [kKeyword, spHandler] : m_kTable)
        EXPECT_EQ(spHandler->Handle(nullptr, m_kTokenizer, m_kTable), kKeyword != "}") << kKeyword;
    EXPECT_EQ(m_kTokenizer.GetPosition(), uiPosition);
}

namespace
{
struct WalkRecord
{
    std::vector<std::pair<std::string, int>> kVisits;
    // The value of the node at which the callback answers false. Left unset, it matches none of
    // the nodes in these tests.
    std::string kStopAt;
};

bool RecordScriptVisit(ScriptNode* pkNode, void* pvContext, int iDepth)
{
    auto* pkRecord = static_cast<WalkRecord*>(pvContext);
    // Recorded before the comparison, so the node that stops the walk is still in the list.
    pkRecord->kVisits.emplace_back(pkNode->GetValue(), iDepth);
    return pkNode->GetValue() != pkRecord->kStopAt;
}

NiRefPtr<ScriptNode> MakeScriptNode(const char* pcValue)
{
    NiRefPtr<ScriptNode> spNode(new ScriptNode);
    spNode->SetValue(pcValue);
    return spNode;
}
}

TEST(ScriptWalkTest, DepthFirstWithDepthsAndBranchStop)
{
    // root(a(b, c(d)), e)
    const NiRefPtr<ScriptNode> spRoot = MakeScriptNode("root");
    // Kept in variables because children are added to them later. The nodes made within an
    // AddChild call lose their temporary pointer at the end of that statement and live on through
    // the parent's reference.
    const NiRefPtr<ScriptNode> spA = MakeScriptNode("a");
    const NiRefPtr<ScriptNode> spC = MakeScriptNode("c");
    spRoot->AddChild(spA.get());
    spRoot->AddChild(MakeScriptNode("e").get());
    spA->AddChild(MakeScriptNode("b").get());
    spA->AddChild(spC.get());
    spC->AddChild(MakeScriptNode("d").get());
    spRoot->AddChild(nullptr);
    // The null child added just before is ignored, and an index past the end gives null.
    EXPECT_EQ(spRoot->GetChildCount(), 2u);
    EXPECT_EQ(spRoot->GetChild(2), nullptr);

    WalkRecord kAll;
    EXPECT_TRUE(WalkScriptTree(spRoot.get(), RecordScriptVisit, &kAll));
    const std::vector<std::pair<std::string, int>> kExpected = {{"root", 1}, {"a", 2}, {"b", 3}, {"c", 3}, {"d", 4}, {"e", 2}};
    EXPECT_EQ(kAll.kVisits, kExpected);

    // A second walk starts at the same depth again.
    WalkRecord kAgain;
    // The depth is kept between calls, so a walk that did not count back down would start this one
    // deeper than 1.
    EXPECT_TRUE(WalkScriptTree(spRoot.get(), RecordScriptVisit, &kAgain));
    EXPECT_EQ(kAgain.kVisits, kExpected);

    // False stops only that branch; the walk of the parent goes on.
    WalkRecord kStop;
    kStop.kStopAt = "c";
    EXPECT_TRUE(WalkScriptTree(spRoot.get(), RecordScriptVisit, &kStop));
    // "c" is visited but its child "d" is not, while "e", which comes after the stopped branch,
    // still is. The walk as a whole returns true.
    const std::vector<std::pair<std::string, int>> kStopped = {{"root", 1}, {"a", 2}, {"b", 3}, {"c", 3}, {"e", 2}};
    EXPECT_EQ(kStop.kVisits, kStopped);

    WalkRecord kRootStop;
    kRootStop.kStopAt = "root";
    // The result is the answer for the starting node, so only a stop at the root makes the walk
    // return false.
    EXPECT_FALSE(WalkScriptTree(spRoot.get(), RecordScriptVisit, &kRootStop));
    EXPECT_EQ(kRootStop.kVisits.size(), 1u);
}

TEST(ScriptWalkTest, NullNodeAndNullFunction)
{
    WalkRecord kRecord;
    // A null node is an empty tree: nothing is visited and the walk succeeds. A null function is
    // refused with false.
    EXPECT_TRUE(WalkScriptTree(nullptr, RecordScriptVisit, &kRecord));
    EXPECT_TRUE(kRecord.kVisits.empty());
    const NiRefPtr<ScriptNode> spNode = MakeScriptNode("n");
    EXPECT_FALSE(WalkScriptTree(spNode.get(), nullptr, nullptr));

    // The depth is balanced after those calls too.
    EXPECT_TRUE(WalkScriptTree(spNode.get(), RecordScriptVisit, &kRecord));
    ASSERT_EQ(kRecord.kVisits.size(), 1u);
    EXPECT_EQ(kRecord.kVisits[0].second, 1);
}
