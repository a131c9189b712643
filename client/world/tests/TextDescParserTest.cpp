/*
 * Writes short description texts to a temporary folder, parses them and compares the tree with the
 * expected one. Each table row goes through TextDescParser and then Dump, which flattens the tree
 * into one string that can be compared at a glance. The second test covers overlong words and a
 * missing file, whose message box is caught by a recorder.
 */
#include "client/world/script/TextDescParser.h"
#include "client/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace descparsertest
{
// The tree as text: each node "kind:value" with its children in brackets.
std::string Dump(const TextDescNode* pkNode)
{
    // The root has neither keyword nor value and shows as ":". A value node has the keyword ":",
    // so "#A : 1" becomes ":[#:A[::1]]".
    std::string kText = pkNode->GetKeyword() + ":" + pkNode->GetValue();
    if (pkNode->GetChildCount() == 0)
        return kText;
    kText += "[";
    for (uint32_t i = 0; i < pkNode->GetChildCount(); ++i)
        kText += (i ? " " : "") + Dump(pkNode->GetChild(i));
    return kText + "]";
}

TEST(TextDescParserTest, GrammarTable)
{
    worldtest::TempFolder kFolder;
    struct Case
    {
        const char* pcWhat;
        std::string kText;
        std::string kTree;
    } const akCases[] = {
        {"item with a quoted value and a block", "#Name : \"two words\" #Size { #W : 5 }",
         ":[#:Name[::two words] #:Size[{:}[#:W[::5]]]]"},
        {"last word without a line break", "#Key : value", ":[#:Key[::value]]"},
        {"top-level closing brace skipped", "} #A : 1", ":[#:A[::1]]"},
        // The token after "#" is always the name, here ":"; the word after it is skipped.
        {"item directly followed by a value", "# : x #B", ":[#:: #:B]"},
        {"comments skipped", "// line\n#A /* block\n #B */ : 1\n/** x **/#C", ":[#:A[::1] #:C]"},
        {"unclosed line comment at the end", "#A : 1 // tail", ":[#:A[::1]]"},
        {"unclosed block comment", "#A : 1 /* never closed", ":[#:A[::1]]"},
        {"unclosed block and quote end with the text", "#A { #B : \"open", ":[#:A[{:[#:B[::open]]]]"},
        {"slash between words separates them", "#A/B", ":[#:A]"},
        {"word characters run together", "#a-b.c\\d_e : 1", ":[#:a-b.c\\d_e[::1]]"},
        {"a byte 0xFF is read like any other", "#A : \"caf\xFF\" #B : 2", ":[#:A[::caf\xFF] #:B[::2]]"},
    };
    for (const Case& kCase : akCases)
    {
        kFolder.WriteText("d.txt", kCase.kText);
        // A new parser for each row, so no result is carried over from the row before.
        TextDescParser kParser;
        NiRefPtr<TextDescNode> spRoot = kParser.Parse(kFolder.Path("d.txt").c_str());
        ASSERT_TRUE(spRoot) << kCase.pcWhat;
        EXPECT_EQ(Dump(spRoot.get()), kCase.kTree) << kCase.pcWhat;
        EXPECT_EQ(kParser.GetResult(), spRoot.get());
    }
}

TEST(TextDescParserTest, LongWordsAreCutAndMissingFilesShowTheirPath)
{
    worldtest::TempFolder kFolder;
    const std::string kLong(300, 'w');
    kFolder.WriteText("long.txt", "#" + kLong + " : v");
    TextDescParser kParser;
    NiRefPtr<TextDescNode> spRoot = kParser.Parse(kFolder.Path("long.txt").c_str());
    ASSERT_TRUE(spRoot);
    ASSERT_EQ(spRoot->GetChildCount(), 1u);
    // The word is cut to 255 characters and the other 45 are dropped. They do not come back as a
    // second word, since the value "v" still follows.
    EXPECT_EQ(spRoot->GetChild(0)->GetValue(), std::string(255, 'w'));
    EXPECT_EQ(spRoot->GetChild(0)->GetChild(0)->GetValue(), "v");

    // Must exist before the failing call so that it catches the message box.
    worldtest::MessageBoxRecorder kBoxes;
    const std::string kMissing = kFolder.Path("missing.txt");
    EXPECT_FALSE(kParser.Parse(kMissing.c_str()));
    // The same parser held a tree from the first file; a failed parse clears it. spRoot keeps its
    // own reference to that tree.
    EXPECT_EQ(kParser.GetResult(), nullptr);
    ASSERT_EQ(kBoxes.Boxes().size(), 1u);
    EXPECT_EQ(kBoxes.Boxes()[0], std::make_pair(kMissing, std::string("FileOpenError")));
}
}
