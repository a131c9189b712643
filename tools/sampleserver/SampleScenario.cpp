#include "tools/sampleserver/SampleScenario.h"

#include "platform/os/File.h"

#include <charconv>
#include <sstream>

namespace
{
constexpr size_t kMaxLine = 4096;
constexpr uint64_t kMaxFile = 64 * 1024;

std::vector<std::string> Words(const std::string& kLine)
{
    std::vector<std::string> kWords;
    std::string kWord;
    for (char c : kLine)
    {
        if (c == ' ' || c == '\t' || c == '\r' || c == ',')
        {
            if (!kWord.empty())
                kWords.push_back(kWord);
            kWord.clear();
        }
        else
            kWord += c;
    }
    if (!kWord.empty())
        kWords.push_back(kWord);
    return kWords;
}

bool Number(const std::string& kText, long lMin, long lMax, long& rlOut)
{
    long lValue = 0;
    const auto kResult = std::from_chars(kText.data(), kText.data() + kText.size(), lValue);
    if (kResult.ec != std::errc() || kResult.ptr != kText.data() + kText.size() || lValue < lMin || lValue > lMax)
        return false;
    rlOut = lValue;
    return true;
}

bool AnswersFromWords(const std::vector<std::string>& kWords, size_t uiFirst, std::vector<ScenarioAnswer>& rkOut,
                      std::string& rkError)
{
    std::vector<ScenarioAnswer> kAnswers;
    for (size_t i = uiFirst; i < kWords.size(); ++i)
    {
        ScenarioAnswer kAnswer;
        if (kWords[i] == "accept")
            kAnswer.eKind = ScenarioAnswer::kAccept;
        else if (kWords[i] == "drop")
            kAnswer.eKind = ScenarioAnswer::kDrop;
        else if (kWords[i] == "duplicate")
            kAnswer.eKind = ScenarioAnswer::kDuplicate;
        else if (kWords[i] == "refuse")
        {
            long lCode = 0;
            if (i + 1 >= kWords.size() || !Number(kWords[i + 1], 0, 65535, lCode))
            {
                rkError = "refuse needs a code 0..65535";
                return false;
            }
            kAnswer.eKind = ScenarioAnswer::kRefuse;
            kAnswer.usCode = static_cast<uint16_t>(lCode);
            ++i;
        }
        else
        {
            rkError = "unknown answer '" + kWords[i] + "'";
            return false;
        }
        kAnswers.push_back(kAnswer);
    }
    if (kAnswers.empty())
    {
        rkError = "no answers";
        return false;
    }
    rkOut = std::move(kAnswers);
    return true;
}
} // namespace

ScenarioAnswer SampleScenario::AnswerFor(size_t uiIndex) const
{
    if (kLoginAnswers.empty())
        return ScenarioAnswer{};
    return kLoginAnswers[uiIndex < kLoginAnswers.size() ? uiIndex : kLoginAnswers.size() - 1];
}

bool ParseAnswers(const std::string& kText, std::vector<ScenarioAnswer>& rkOut, std::string& rkError)
{
    return AnswersFromWords(Words(kText), 0, rkOut, rkError);
}

bool ParseScenario(const std::string& kText, SampleScenario& rkOut, std::string& rkError)
{
    SampleScenario kScenario;
    kScenario.kLoginAnswers.clear();
    std::istringstream kStream(kText);
    std::string kLine;
    int iLine = 0;
    auto Fail = [&](const std::string& kWhy) {
        rkError = "line " + std::to_string(iLine) + ": " + kWhy;
        return false;
    };
    while (std::getline(kStream, kLine))
    {
        ++iLine;
        if (kLine.size() > kMaxLine)
            return Fail("line too long");
        const size_t uiHash = kLine.find('#');
        if (uiHash != std::string::npos)
            kLine.resize(uiHash);
        const std::vector<std::string> kWords = Words(kLine);
        if (kWords.empty())
            continue;
        const std::string& kKey = kWords[0];
        long lValue = 0;
        if (kKey == "login_port")
        {
            if (kWords.size() != 2 || !Number(kWords[1], 0, 65535, lValue))
                return Fail("login_port needs a port 0..65535");
            kScenario.iLoginPort = static_cast<int>(lValue);
        }
        else if (kKey == "seed")
        {
            if (kWords.size() != 2 || !Number(kWords[1], 0, 65535, lValue))
                return Fail("seed needs a value 0..65535");
            kScenario.usSeed = static_cast<uint16_t>(lValue);
        }
        else if (kKey == "account")
        {
            if (kWords.size() != 3 || kWords[1].size() > 18 || kWords[2].size() > 16)
                return Fail("account needs a name (at most 18) and a password (at most 16)");
            kScenario.kAccountName = kWords[1];
            kScenario.kAccountPassword = kWords[2];
        }
        else if (kKey == "login_answers")
        {
            std::string kWhy;
            if (!AnswersFromWords(kWords, 1, kScenario.kLoginAnswers, kWhy))
                return Fail(kWhy);
        }
        else if (kKey == "world")
        {
            long lNumber = 0, lStatus = 0;
            if (kWords.size() != 4 || !Number(kWords[1], 0, 255, lNumber) || kWords[2].size() > 16 ||
                !Number(kWords[3], 0, 255, lStatus))
                return Fail("world needs a number 0..255, a name of at most 16 bytes and a status 0..255");
            if (kScenario.kWorlds.size() >= 255)
                return Fail("too many worlds");
            kScenario.kWorlds.push_back(ScenarioWorld{static_cast<uint8_t>(lNumber), kWords[2],
                                                      static_cast<uint8_t>(lStatus)});
        }
        else if (kKey == "world_select")
        {
            long lResult = 0, lPort = 0;
            if (kWords.size() != 4 || !Number(kWords[1], 0, 255, lResult) || kWords[2].size() > 16 ||
                !Number(kWords[3], 0, 65535, lPort))
                return Fail("world_select needs a result 0..255, an address of at most 16 bytes and a port");
            kScenario.ucWorldSelectResult = static_cast<uint8_t>(lResult);
            kScenario.kWorldManagerAddress = kWords[2];
            kScenario.iWorldManagerPort = static_cast<int>(lPort);
        }
        else
            return Fail("unknown directive '" + kKey + "'");
    }
    if (kScenario.kLoginAnswers.empty())
        kScenario.kLoginAnswers.push_back(ScenarioAnswer{});
    rkOut = std::move(kScenario);
    return true;
}

bool LoadScenario(const char* pcPath, SampleScenario& rkOut, std::string& rkError)
{
    const auto kBytes = os::ReadWholeFile(pcPath, kMaxFile);
    if (!kBytes)
    {
        rkError = std::string("cannot read ") + (pcPath != nullptr ? pcPath : "(null)") + " (or it is over 64 KB)";
        return false;
    }
    return ParseScenario(std::string(kBytes->begin(), kBytes->end()), rkOut, rkError);
}

std::string FormatScenario(const SampleScenario& kScenario)
{
    std::ostringstream kOut;
    kOut << "# Sample server scenario (written by sampledata).\n";
    kOut << "login_port " << kScenario.iLoginPort << "\n";
    kOut << "seed " << kScenario.usSeed << "\n";
    if (!kScenario.kAccountName.empty())
        kOut << "account " << kScenario.kAccountName << " " << kScenario.kAccountPassword << "\n";
    kOut << "login_answers";
    for (const ScenarioAnswer& kAnswer : kScenario.kLoginAnswers)
    {
        switch (kAnswer.eKind)
        {
        case ScenarioAnswer::kAccept: kOut << " accept"; break;
        case ScenarioAnswer::kDrop: kOut << " drop"; break;
        case ScenarioAnswer::kDuplicate: kOut << " duplicate"; break;
        case ScenarioAnswer::kRefuse: kOut << " refuse " << kAnswer.usCode; break;
        }
    }
    kOut << "\n";
    for (const ScenarioWorld& kWorld : kScenario.kWorlds)
        kOut << "world " << static_cast<int>(kWorld.ucNumber) << " " << kWorld.kName << " "
             << static_cast<int>(kWorld.ucStatus) << "\n";
    kOut << "world_select " << static_cast<int>(kScenario.ucWorldSelectResult) << " "
         << kScenario.kWorldManagerAddress << " " << kScenario.iWorldManagerPort << "\n";
    return kOut.str();
}

SampleScenario MakeSampleScenario()
{
    SampleScenario kScenario;
    kScenario.iLoginPort = 9010;
    kScenario.usSeed = 1234;
    kScenario.kAccountName = "sample";
    kScenario.kAccountPassword = "sample123";
    // The first handshake carries no account (the client connects on its own when the login
    // screen opens): the server closes it, and the client opens its login panel.
    kScenario.kLoginAnswers = {ScenarioAnswer{ScenarioAnswer::kDrop, 0}, ScenarioAnswer{ScenarioAnswer::kAccept, 0}};
    kScenario.kWorlds = {ScenarioWorld{1, "Marova", 6}, ScenarioWorld{2, "Dovera", 9}};
    kScenario.ucWorldSelectResult = 6;
    kScenario.kWorldManagerAddress = "127.0.0.1";
    kScenario.iWorldManagerPort = 9011;
    return kScenario;
}
