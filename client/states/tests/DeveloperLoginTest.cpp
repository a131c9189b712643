// The developer login: the remembered entries (bounded, checked index, no password kept), and the
// dialog's OK (server address and port, blanks for empty boxes, the name cut to 18 by the login).
#include "client/states/DeveloperLogin.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/app/net/PgNetSession.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <string>

// Runs the reader and the submit step of the developer login against a scratch file whose path is
// passed to both. The read test writes a text, parses it into a fresh record and compares the
// result, the server index and the ID. The submit test calls the login directly, without a form,
// then checks the login singletons and the text left in the file. Its steps share that file, so
// their order matters.
class DeveloperLoginTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_kPath = std::string(GetProgramDir()) + "logininfo_test.txt";
    }
    void TearDown() override
    {
        os::DeleteFileA(m_kPath.c_str());
        FrontEndTest::TearDown();
    }
    // ASSERT_TRUE leaves only this helper on failure; the calling test records the failure and
    // carries on.
    void WriteFile(const std::string& kText) { ASSERT_TRUE(os::WriteWholeFile(m_kPath.c_str(), kText.data(), kText.size())); }
    std::string FileText()
    {
        // An unreadable file gives "(none)", which keeps it distinct from an empty one.
        const auto kBytes = os::ReadWholeFile(m_kPath.c_str(), 4096);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string("(none)");
    }

    std::string m_kPath;
};

TEST_F(DeveloperLoginTest, RememberedEntriesAreReadWithBoundsAndACheckedIndex)
{
    struct Case
    {
        const char* pcName;
        std::string kText;
        bool bRead;
        int iServer;
        const char* pcId;
    };
    // Indices 0 to 2 are accepted, so 3 is the first one refused. The 256-letter ID is one over
    // its limit, and the last text is 704 bytes long though it starts with a valid entry.
    const Case akCases[] = {
        {"two fields", "2 tester", true, 2, "tester"},
        {"an older file's password is dropped", "1 tester secret\n", true, 1, "tester"},
        {"index past the list", "3 tester", false, 0, ""},
        {"negative index", "-1 tester", false, 0, ""},
        {"no number", "x tester", false, 0, ""},
        {"no ID", "1 ", false, 0, ""},
        {"an ID over 255 bytes", "0 " + std::string(256, 'a'), false, 0, ""},
        {"a file over 600 bytes", "0 a " + std::string(700, 'b'), false, 0, ""},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        WriteFile(kCase.kText);
        // A new record for each case: after a refused read it must still show server 0 and an
        // empty ID.
        DeveloperLoginInfo kInfo;
        EXPECT_EQ(ReadDeveloperLoginInfo(m_kPath.c_str(), kInfo), kCase.bRead);
        EXPECT_EQ(kInfo.iServer, kCase.iServer);
        EXPECT_EQ(kInfo.kId, kCase.pcId);
    }
    os::DeleteFileA(m_kPath.c_str());
    DeveloperLoginInfo kInfo;
    EXPECT_FALSE(ReadDeveloperLoginInfo(m_kPath.c_str(), kInfo));
}

TEST_F(DeveloperLoginTest, OkLogsInWithTheServerAndRemembersNoPassword)
{
    AccountFrameWork kState;
    ASSERT_TRUE(SubmitDeveloperLogin(kState, 1, "abcdefghijklmnopqrstuvwxyz", "secret", m_kPath.c_str()));
    EXPECT_STREQ(LoginServerInfo::Instance().GetServerAddress(), kDeveloperServers[1]);
    EXPECT_EQ(LoginServerInfo::Instance().GetPort(), 9010);
    EXPECT_STREQ(NetworkManager::Instance().GetLoginSession()->GetServerAddress(), kDeveloperServers[1]);
    // Of the 26 letters, a to r are the 18 kept; the file below remembers all 26.
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), "abcdefghijklmnopqr");
    EXPECT_STREQ(PlayerCharData::Get().GetPassword(), "");
    EXPECT_EQ(FileText(), "1 abcdefghijklmnopqrstuvwxyz");

    // Empty boxes log in with a single blank.
    ASSERT_TRUE(SubmitDeveloperLogin(kState, 0, "", "", m_kPath.c_str()));
    EXPECT_STREQ(PlayerCharData::Get().GetAccountName(), " ");
    // Index 0, the separating blank, then the blank that stands in for the ID.
    EXPECT_EQ(FileText(), "0  ");
    // No server selected: nothing.
    EXPECT_FALSE(SubmitDeveloperLogin(kState, -1, "x", "y", m_kPath.c_str()));
    EXPECT_FALSE(SubmitDeveloperLogin(kState, 3, "x", "y", m_kPath.c_str()));
    // The previous entry is still there, so neither refused call wrote to the file.
    EXPECT_EQ(FileText(), "0  ");
}
