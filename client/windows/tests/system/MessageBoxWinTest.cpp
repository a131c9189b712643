// The server's question box: the question record read from the whole message with every text
// bounded by its width and by the message, the one-, two- and three-answer layouts with the
// results of an earlier question cleared, the answer sent once on a click, and the self-answer of
// a box tied to a place (exactly the allowed distance keeps it, one unit more answers it), and a
// long body wrapped over the lines.
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/system/MessageBoxWin.h"
#include "client/windows/system/QuestionRecord.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace messageboxwin
{
// A 15/1 message: body, level, anchor, the answers (count, then result and label each).
std::vector<uint8_t> Question(const std::string& kBody, uint8_t ucCount, std::vector<std::pair<uint8_t, std::string>> kAnswers,
                              int16_t sAnchor = -1, uint32_t uiX = 0, uint32_t uiY = 0, uint16_t usMax = 0,
                              uint8_t ucLevel = 0)
{
    std::vector<uint8_t> kMessage(142, 0);
    std::memcpy(kMessage.data(), kBody.data(), std::min<size_t>(kBody.size(), 128));
    kMessage[128] = ucLevel;
    kMessage[129] = static_cast<uint8_t>(sAnchor);
    kMessage[130] = static_cast<uint8_t>(static_cast<uint16_t>(sAnchor) >> 8);
    for (int i = 0; i < 4; ++i)
    {
        kMessage[131 + i] = static_cast<uint8_t>(uiX >> (8 * i));
        kMessage[135 + i] = static_cast<uint8_t>(uiY >> (8 * i));
    }
    kMessage[139] = static_cast<uint8_t>(usMax);
    kMessage[140] = static_cast<uint8_t>(usMax >> 8);
    kMessage[141] = ucCount;
    for (size_t i = 0; i < kAnswers.size(); ++i)
    {
        kMessage.push_back(kAnswers[i].first);
        std::vector<uint8_t> kLabel(kAnswers[i].second.begin(), kAnswers[i].second.end());
        // Answers 1 and 2 fill their 32-byte fields; answer 3 runs to the message's end.
        if (i < 2)
            kLabel.resize(32, 0);
        kMessage.insert(kMessage.end(), kLabel.begin(), kLabel.end());
    }
    return kMessage;
}

TEST(QuestionRecordTest, FieldsAreBoundedByTheirWidthAndTheMessage)
{
    QuestionRecord kRecord;
    EXPECT_FALSE(ReadQuestionRecord(std::vector<uint8_t>(141, 'a'), kRecord)) << "short of the answer count";

    // A body without a terminator keeps 127 characters; labels without one keep 31.
    std::vector<uint8_t> kFull = Question(std::string(128, 'b'), 3,
                                          {{7, std::string(32, 'x')}, {8, std::string(32, 'y')}, {9, std::string(40, 'z')}});
    ASSERT_TRUE(ReadQuestionRecord(kFull, kRecord));
    EXPECT_EQ(kRecord.kBody, std::string(127, 'b'));
    EXPECT_EQ(kRecord.akLabel[0], std::string(31, 'x'));
    EXPECT_EQ(kRecord.akLabel[1], std::string(31, 'y'));
    EXPECT_EQ(kRecord.akLabel[2], std::string(31, 'z'));
    EXPECT_EQ(kRecord.aucResult[2], 9);

    // The third label stops at the message's end (no terminator sent).
    std::vector<uint8_t> kShortThird = Question("Go?", 9, {{1, "Yes"}, {2, "No"}, {3, "Later"}});
    ASSERT_TRUE(ReadQuestionRecord(kShortThird, kRecord));
    EXPECT_EQ(kRecord.ucAnswerCount, 3) << "four or more answers count as three";
    EXPECT_EQ(kRecord.akLabel[2], "Later");
    // A message cut inside the second label: the first answer whole, the second cut, no third.
    kShortThird.resize(180);
    ASSERT_TRUE(ReadQuestionRecord(kShortThird, kRecord));
    EXPECT_EQ(kRecord.akLabel[0], "Yes");
    EXPECT_EQ(kRecord.aucResult[1], 2);
    EXPECT_EQ(kRecord.akLabel[1], "No");
    EXPECT_EQ(kRecord.aucResult[2], 0);
    EXPECT_EQ(kRecord.akLabel[2], "");
    kShortThird.resize(176);
    ASSERT_TRUE(ReadQuestionRecord(kShortThird, kRecord));
    EXPECT_EQ(kRecord.akLabel[1], "") << "the label's first byte is past the end";
}

class RecordingBoxOwner : public PgEventSink, public MessageBoxOwner
{
public:
    bool SendQuestionAnswer(uint8_t ucResult) override
    {
        kAnswers.push_back(ucResult);
        return true;
    }
    bool GetOwnGroundPosition(float& rfX, float& rfY) const override
    {
        rfX = fX;
        rfY = fY;
        return true;
    }
    std::vector<uint8_t> kAnswers;
    float fX = 0.0f;
    float fY = 0.0f;
};

class MessageBoxWinTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The box's scene: the panel and five button looks in a row.
        UiSceneWriter kWriter;
        kWriter.AddRect("Panel01", 0, 0, 300, 140);
        const char* const kStates[] = {"Nor", "Click", "Over"};
        for (int i = 0; i < 5; ++i)
        {
            const float fX = 6.0f + 58.0f * static_cast<float>(i);
            for (const char* pcState : kStates)
                kWriter.AddRect(("Btn" + std::string(pcState) + "0" + std::to_string(i + 1)).c_str(), fX, 100, fX + 52, 124);
        }
        ASSERT_TRUE(kWriter.Save(windowtest::MenuFolder() + "Game/MessageWin.nif"));
        m_pkBox = CreateMessageBoxWin(&m_kOwner);
        ASSERT_NE(m_pkBox, nullptr);
    }
    void Show(const std::vector<uint8_t>& kMessage)
    {
        QuestionRecord kRecord;
        ASSERT_TRUE(ReadQuestionRecord(kMessage, kRecord));
        m_pkBox->Show(kRecord);
        ASSERT_TRUE(Ui().OpenWindow(m_pkBox));
    }
    std::vector<uint32_t> Shown() const
    {
        std::vector<uint32_t> kShown;
        for (uint32_t i = 0; i < MessageBoxWin::kButtonCount; ++i)
            if (m_pkBox->GetButton(i)->IsVisible())
                kShown.push_back(i);
        return kShown;
    }

    RecordingBoxOwner m_kOwner;
    MessageBoxWin* m_pkBox = nullptr;
};

TEST_F(MessageBoxWinTest, LayoutsOfOneTwoAndThreeAnswersClearEarlierResults)
{
    Show(Question("Three?", 4, {{11, "A"}, {12, "B"}, {13, "C"}}));
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{0, 3, 4}));
    EXPECT_EQ(m_pkBox->GetResult(4), 11);
    EXPECT_EQ(m_pkBox->GetResult(0), 12);
    EXPECT_EQ(m_pkBox->GetResult(3), 13);
    EXPECT_STREQ(m_pkBox->GetButtonLabel(4)->GetText(), "A");

    Show(Question("Two?", 2, {{21, "Yes"}, {22, "No"}}));
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_pkBox->GetResult(1), 21);
    EXPECT_EQ(m_pkBox->GetResult(2), 22);
    EXPECT_EQ(m_pkBox->GetResult(0), 0) << "the three-answer question's results are gone";
    EXPECT_EQ(m_pkBox->GetResult(4), 0);

    Show(Question("One.", 0, {{31, "OK"}}));
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(m_pkBox->GetResult(0), 31);
    EXPECT_EQ(m_pkBox->GetResult(2), 0);
    EXPECT_STREQ(m_pkBox->GetLine(0)->GetText(), "One.");
}

TEST_F(MessageBoxWinTest, AClickSendsItsResultOnceAndClosesTheBox)
{
    Show(Question("Two?", 2, {{21, "Yes"}, {22, "No"}}));
    m_pkBox->OnEvent5(1, 0);
    EXPECT_EQ(m_kOwner.kAnswers, std::vector<uint8_t>{21});
    EXPECT_FALSE(Ui().IsOpen(m_pkBox));
    m_pkBox->OnEvent5(7, 0);
    EXPECT_EQ(m_kOwner.kAnswers.size(), 1u) << "a command without a button does nothing";
}

TEST_F(MessageBoxWinTest, ABoxTiedToAPlaceAnswersItselfBeyondTheDistanceOnly)
{
    Show(Question("Stay?", 2, {{41, "Yes"}, {42, "No"}}, 5, 1000, 2000, 300));
    m_kOwner.fX = 1300.0f;  // exactly the allowed distance
    m_kOwner.fY = 2000.0f;
    m_pkBox->Update(1.0f);
    EXPECT_TRUE(m_kOwner.kAnswers.empty());
    EXPECT_TRUE(Ui().IsOpen(m_pkBox));
    m_kOwner.fX = 1301.0f;
    m_pkBox->Update(2.0f);
    EXPECT_EQ(m_kOwner.kAnswers, std::vector<uint8_t>{42}) << "the second answer's result";
    EXPECT_FALSE(Ui().IsOpen(m_pkBox));
    EXPECT_EQ(m_pkBox->GetAnchorId(), -1);
    m_pkBox->Update(3.0f);
    EXPECT_EQ(m_kOwner.kAnswers.size(), 1u) << "answered once";

    // An unanchored box never answers by itself.
    Show(Question("Free?", 2, {{51, "Yes"}, {52, "No"}}));
    m_kOwner.fX = 90000.0f;
    m_pkBox->Update(4.0f);
    EXPECT_EQ(m_kOwner.kAnswers.size(), 1u);
    EXPECT_TRUE(Ui().IsOpen(m_pkBox));
}

TEST_F(MessageBoxWinTest, ALongBodyWrapsOverTheLines)
{
    std::string kBody;
    for (int i = 0; i < 12; ++i)
        kBody += "word" + std::to_string(i) + " ";
    Show(Question(kBody, 1, {{1, "OK"}}));
    // 8 pixels a byte over a 284-pixel line: several lines, never more than five.
    std::string kShown;
    for (uint32_t i = 0; i < MessageBoxWin::kLineCount; ++i)
        kShown += m_pkBox->GetLine(i)->GetText() != nullptr ? m_pkBox->GetLine(i)->GetText() : "";
    EXPECT_NE(std::string(m_pkBox->GetLine(1)->GetText()), "");
    EXPECT_LE(kShown.size(), kBody.size());
}

TEST_F(MessageBoxWinTest, ABodyBeyondFiveLinesIsCutAndASingleLineIsCentred)
{
    std::string kBody;
    for (int i = 0; i < 60; ++i)
        kBody += "word" + std::to_string(i % 10) + " ";
    m_pkBox->SetBodyText(kBody.c_str());
    std::string kShown;
    for (uint32_t i = 0; i < MessageBoxWin::kLineCount; ++i)
    {
        PgWinText* pkLine = m_pkBox->GetLine(i);
        ASSERT_NE(pkLine->GetText(), nullptr);
        EXPECT_STRNE(pkLine->GetText(), "") << i;
        EXPECT_EQ(pkLine->GetTextNode()->GetAlignFormat(), 17) << i;  // several lines: alignment 0
        kShown += pkLine->GetText();
    }
    // The five lines hold the start of the text in order; the rest is dropped.
    EXPECT_LT(kShown.size(), kBody.size());
    EXPECT_EQ(kBody.compare(0, kShown.size(), kShown), 0);

    // An emptied line has no text.
    auto Text = [this](uint32_t i) {
        const char* pc = m_pkBox->GetLine(i)->GetText();
        return std::string(pc != nullptr ? pc : "");
    };
    m_pkBox->SetBodyText("Go?");
    EXPECT_EQ(Text(0), "Go?");
    EXPECT_EQ(m_pkBox->GetLine(0)->GetTextNode()->GetAlignFormat(), 18);  // one line: alignment 1
    for (uint32_t i = 1; i < MessageBoxWin::kLineCount; ++i)
        EXPECT_EQ(Text(i), "") << i;
    m_pkBox->SetBodyText("");
    EXPECT_EQ(Text(0), "");
}
}  // namespace messageboxwin
