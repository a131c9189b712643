/*
 * Turns the line-based text of a scenario into a SampleScenario and back, and builds the default
 * scenario. LoadScenario reads a file and passes its text to ParseScenario, which cuts each line
 * at '#', splits it into words and picks a branch by the first word. The small parsers at the top
 * check one value or word group each and write their output only on success, so a scenario that
 * fails to parse leaves the caller's object as it was and gives an error with its line number.
 * FormatScenario writes the directives in the form those parsers take, so a change to one side
 * needs the same change on the other.
 */
#include "tools/sampleserver/SampleScenario.h"

#include "platform/os/File.h"

#include <charconv>
#include <sstream>

namespace
{
// Bytes of one line, measured before the comment is cut off, so a long comment counts too.
constexpr size_t kMaxLine = 4096;
// The entry count of the key remapping record: 116 pairs of two bytes fill 232 of its 242 bytes.
constexpr size_t kMaxKeyMapEntries = 116;
// The size limit LoadScenario passes to the file reader; its error text names the same 64 KB.
constexpr uint64_t kMaxFile = 64 * 1024;

// Commas separate words just as blanks do, so "1:30,0:31" gives two words, and separators in a row
// give no empty word. The '\r' is listed so that lines ending in CR LF leave nothing on their last
// word. It follows that no value of a scenario can hold a blank or a comma.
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
    // The last word has no separator behind it and would be lost without this.
    if (!kWord.empty())
        kWords.push_back(kWord);
    return kWords;
}

// Reads a whole decimal number within lMin..lMax, both included. The end pointer must reach the
// end of the text, so "12x" fails; an empty text, a leading '+' or a value too big for a long
// fails as well. rlOut changes only on success, and callers rely on the range check when they cast
// to a narrower type.
bool Number(const std::string& kText, long lMin, long lMax, long& rlOut)
{
    long lValue = 0;
    const auto kResult = std::from_chars(kText.data(), kText.data() + kText.size(), lValue);
    if (kResult.ec != std::errc() || kResult.ptr != kText.data() + kText.size() || lValue < lMin || lValue > lMax)
        return false;
    rlOut = lValue;
    return true;
}

// Reads answers from word uiFirst to the end of the line: ParseAnswers starts at 0, the
// login_answers directive at 1 to skip its keyword. "drop refuse 5 accept" gives three answers,
// since a refusal takes two words. The list is built aside, so rkOut keeps its old answers when a
// later word is bad.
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
            // The bound is tested first, so a "refuse" at the end of the line is an error and not
            // a read past the words.
            if (i + 1 >= kWords.size() || !Number(kWords[i + 1], 0, 65535, lCode))
            {
                rkError = "refuse needs a code 0..65535";
                return false;
            }
            kAnswer.eKind = ScenarioAnswer::kRefuse;
            kAnswer.usCode = static_cast<uint16_t>(lCode);
            // Steps over the code; otherwise the next turn would take it for an unknown answer.
            ++i;
        }
        else
        {
            rkError = "unknown answer '" + kWords[i] + "'";
            return false;
        }
        kAnswers.push_back(kAnswer);
    }
    // A successful parse thus yields at least one answer.
    if (kAnswers.empty())
    {
        rkError = "no answers";
        return false;
    }
    rkOut = std::move(kAnswers);
    return true;
}
// "accept" or "refuse <code>" from word uiFirst; the words used go to ruiUsed.
bool AcceptOrRefuse(const std::vector<std::string>& kWords, size_t uiFirst, ScenarioAnswer& rkOut, size_t& ruiUsed)
{
    // ruiUsed lets the caller compare with its word count and so reject words left over. When
    // neither form matches, both outputs stay untouched and the caller words the error.
    long lCode = 0;
    if (uiFirst < kWords.size() && kWords[uiFirst] == "accept")
    {
        rkOut = ScenarioAnswer{ScenarioAnswer::kAccept, 0};
        ruiUsed = 1;
        return true;
    }
    if (uiFirst + 1 < kWords.size() && kWords[uiFirst] == "refuse" && Number(kWords[uiFirst + 1], 0, 65535, lCode))
    {
        rkOut = ScenarioAnswer{ScenarioAnswer::kRefuse, static_cast<uint16_t>(lCode)};
        ruiUsed = 2;
        return true;
    }
    return false;
}

// Serves the answers that AcceptOrRefuse reads, which come out as accept or refuse only. Login
// answers also know drop and duplicate, so FormatScenario writes them with its own switch.
std::string AnswerText(const ScenarioAnswer& kAnswer)
{
    return kAnswer.eKind == ScenarioAnswer::kRefuse ? "refuse " + std::to_string(kAnswer.usCode) : "accept";
}

// A name word: 1..iMax bytes without control characters (the file's words hold no blanks).
bool NameWord(const std::string& kWord, size_t uiMax)
{
    if (kWord.empty() || kWord.size() > uiMax)
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and names
    // with such bytes would be refused as control characters.
    for (char c : kWord)
        if (static_cast<unsigned char>(c) < 0x21 || c == '#')
            return false;
    return true;
}

// An even number of hexadecimal digits, at most uiMax bytes.
bool HexBytes(const std::string& kText, size_t uiMax, std::vector<uint8_t>& rkOut)
{
    // Gives -1 for a character that is no hexadecimal digit; both cases of A to F are taken.
    auto Digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    // The even length makes the read of i + 1 below stay inside the text. An empty text passes and
    // gives no bytes; with uiMax 1024 up to 2048 digits are taken.
    if (kText.size() % 2 != 0 || kText.size() / 2 > uiMax)
        return false;
    std::vector<uint8_t> kBytes;
    for (size_t i = 0; i < kText.size(); i += 2)
    {
        const int iHigh = Digit(kText[i]), iLow = Digit(kText[i + 1]);
        if (iHigh < 0 || iLow < 0)
            return false;
        // "1F" gives 1 * 16 + 15 = 31.
        kBytes.push_back(static_cast<uint8_t>(iHigh * 16 + iLow));
    }
    rkOut = std::move(kBytes);
    return true;
}

// Seconds with at most one decimal ("1", "1.5") to tenths, 0..600 s.
bool Tenths(const std::string& kText, int& riOut)
{
    // The dot must be the last character but one, which allows exactly one decimal. "1.5" has its
    // dot at 1 and size 3, so it passes and gives 1 * 10 + 5 = 15; "1.25" fails on the position,
    // "1." on it too, and ".5" because Number refuses the empty whole part.
    const size_t uiDot = kText.find('.');
    long lWhole = 0, lTenth = 0;
    if (uiDot == std::string::npos)
    {
        if (!Number(kText, 0, 600, lWhole))
            return false;
    }
    else if (uiDot + 2 != kText.size() || !Number(kText.substr(0, uiDot), 0, 600, lWhole) ||
             !Number(kText.substr(uiDot + 1), 0, 9, lTenth))
        return false;
    const long lTotal = lWhole * 10 + lTenth;
    // Needed for the top of the range: "600.5" passes the check of its whole part but comes to
    // 6005 tenths.
    if (lTotal > 6000)
        return false;
    riOut = static_cast<int>(lTotal);
    return true;
}
} // namespace

// Even slots give 1 and odd slots 0. The character directive has no word for the gender, so the
// parser and MakeSampleScenario both take it from here, and FormatScenario does not write it.
uint8_t ScenarioGenderOfSlot(uint8_t ucSlot)
{
    return (ucSlot & 1) != 0 ? 0 : 1;
}

// Returns the first character with that slot, or null when there is none. The pointer leads into
// kCharacters, so it must not be kept across a change to that vector. ParseScenario uses the null
// result as its test for a free slot.
const ScenarioCharacter* SampleScenario::FindCharacter(uint8_t ucSlot) const
{
    for (const ScenarioCharacter& kCharacter : kCharacters)
        if (kCharacter.ucSlot == ucSlot)
            return &kCharacter;
    return nullptr;
}

// An index past the end repeats the last answer: with {drop, accept}, index 0 gives drop, and 1, 2
// and 7 give accept.
ScenarioAnswer SampleScenario::AnswerFor(size_t uiIndex) const
{
    // Without this an empty list would make size() - 1 wrap around and index out of range.
    if (kLoginAnswers.empty())
        return ScenarioAnswer{};
    return kLoginAnswers[uiIndex < kLoginAnswers.size() ? uiIndex : kLoginAnswers.size() - 1];
}

// Takes the words after the "cue" keyword. Each form checks its exact word count, so a surplus
// word matches none of them and ends at the common error below. The cue is filled in a local
// object and copied to rkOut only where a form matches, so the partly filled one of a failed
// attempt is dropped.
bool ParseCue(const std::vector<std::string>& kAllWords, ScenarioCue& rkOut, std::string& rkError)
{
    ScenarioCue kCue;
    long lCode = 0;
    // "on_chat <word>" first: the seconds count from the zone's hearing that say line.
    std::vector<std::string> kWords = kAllWords;
    bool bAnchorOk = true;
    if (!kWords.empty() && kWords[0] == "on_chat")
    {
        // The word count is tested before kWords[1] is read.
        bAnchorOk = kWords.size() >= 2 && !kWords[1].empty() && kWords[1].size() <= 32;
        if (bAnchorOk)
        {
            kCue.kOnChat = kWords[1];
            // With the anchor removed, both kinds of cue read alike: "on_chat stores 0.2 stores"
            // leaves "0.2 stores", which is 2 tenths and the kind.
            kWords.erase(kWords.begin(), kWords.begin() + 2);
        }
    }
    if (bAnchorOk && kWords.size() >= 2 && Tenths(kWords[0], kCue.iTenths))
    {
        if (kWords.size() == 2 && kWords[1] == "close")
        {
            kCue.eKind = ScenarioCue::kClose;
            rkOut = kCue;
            return true;
        }
        if (kWords.size() == 3 && kWords[1] == "system_message" && Number(kWords[2], 0, 65535, lCode))
        {
            kCue.eKind = ScenarioCue::kSystemMessage;
            kCue.usCode = static_cast<uint16_t>(lCode);
            rkOut = kCue;
            return true;
        }
        if (kWords.size() == 2 && kWords[1] == "link")
        {
            kCue.eKind = ScenarioCue::kLink;
            rkOut = kCue;
            return true;
        }
        if (kWords.size() == 2 && kWords[1] == "stores")
        {
            kCue.eKind = ScenarioCue::kStores;
            rkOut = kCue;
            return true;
        }
        long lDepartment = 0, lCommand = 0;
        // Stays npos when there is no third word or it has no slash; the condition below tests
        // that before it cuts the word in two. "12/1" gives department 12 and command 1.
        const size_t uiSlash = kWords.size() >= 3 ? kWords[2].find('/') : std::string::npos;
        // The payload is optional: with three words HexBytes is not called and kPayload stays
        // empty.
        if ((kWords.size() == 3 || kWords.size() == 4) && kWords[1] == "send" && uiSlash != std::string::npos &&
            Number(kWords[2].substr(0, uiSlash), 0, 63, lDepartment) &&
            Number(kWords[2].substr(uiSlash + 1), 0, 1023, lCommand) &&
            (kWords.size() == 3 || HexBytes(kWords[3], 1024, kCue.kPayload)))
        {
            kCue.eKind = ScenarioCue::kSend;
            kCue.iDepartment = static_cast<int>(lDepartment);
            kCue.iCommand = static_cast<int>(lCommand);
            rkOut = kCue;
            return true;
        }
    }
    // Reached by a bad anchor, a bad time and an unmatched form alike, so the text lists the whole
    // syntax.
    rkError = "cue needs [on_chat <word of 1..32 bytes>] seconds 0..600 (one decimal at most), then close, "
              "link, stores, system_message <code> or "
              "send <department 0..63>/<command 0..1023> [hexadecimal payload of at most 1024 bytes]";
    return false;
}

// Takes a bare answer list without a keyword, such as "drop refuse 7", by the same rules as the
// login_answers directive.
bool ParseAnswers(const std::string& kText, std::vector<ScenarioAnswer>& rkOut, std::string& rkError)
{
    return AnswersFromWords(Words(kText), 0, rkOut, rkError);
}

// Stops at the first bad line and then leaves rkOut unchanged. A directive with a single value may
// be repeated and the last one counts, as with login_answers and key_map; world, character, cue
// and view lines add to their lists.
bool ParseScenario(const std::string& kText, SampleScenario& rkOut, std::string& rkError)
{
    SampleScenario kScenario;
    // Drops whatever a new scenario holds, so that an empty list after the loop means the text had
    // no login_answers line.
    kScenario.kLoginAnswers.clear();
    std::istringstream kStream(kText);
    std::string kLine;
    int iLine = 0;
    // Returns false so that a branch can report and leave in one statement. It captures iLine by
    // reference and therefore names the line being read.
    auto Fail = [&](const std::string& kWhy) {
        rkError = "line " + std::to_string(iLine) + ": " + kWhy;
        return false;
    };
    while (std::getline(kStream, kLine))
    {
        // Counts blank and comment lines too, so the number matches what an editor shows.
        ++iLine;
        if (kLine.size() > kMaxLine)
            return Fail("line too long");
        // The cut comes before the split into words, so '#' starts a comment even inside a value,
        // and no value can hold one.
        const size_t uiHash = kLine.find('#');
        if (uiHash != std::string::npos)
            kLine.resize(uiHash);
        const std::vector<std::string> kWords = Words(kLine);
        // Also guards the access to kWords[0] that follows.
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
        else if (kKey == "world_login" || kKey == "start_answer" || kKey == "delete_answer")
        {
            // The one added to uiUsed stands for the keyword: "world_login refuse 5" has three
            // words, of which the answer used two. The same branch serves three directives, and
            // the key picks the field that takes the answer.
            ScenarioAnswer kAnswer;
            size_t uiUsed = 0;
            if (!AcceptOrRefuse(kWords, 1, kAnswer, uiUsed) || uiUsed + 1 != kWords.size())
                return Fail(kKey + " needs accept or refuse <code 0..65535>");
            (kKey == "world_login" ? kScenario.kWorldLogin
                                   : kKey == "start_answer" ? kScenario.kStartAnswer : kScenario.kDeleteAnswer) = kAnswer;
        }
        else if (kKey == "user_number" || kKey == "rename_answer" || kKey == "forced_rename_answer")
        {
            if (kWords.size() != 2 || !Number(kWords[1], 0, 65535, lValue))
                return Fail(kKey + " needs a value 0..65535");
            (kKey == "user_number" ? kScenario.usUserNumber
                                   : kKey == "rename_answer" ? kScenario.usRenameResult
                                                             : kScenario.usForcedRenameResult) = static_cast<uint16_t>(lValue);
        }
        else if (kKey == "character")
        {
            long lSlot = 0, lLevel = 0, lClass = 0;
            // After the map: "rename" and "gm", each at most once, in this order.
            size_t uiWord = 6;
            // uiWord grows to the word count the line must have: 6 for the keyword and five
            // values, plus one for each flag found. "character 1 Maelis 3 8 Hollowmere gm" skips
            // "rename", finds "gm" at word 6 and ends at 7, its size. "gm rename" also ends at 7
            // but the line has 8 words, so the wrong order fails.
            const bool bRename = kWords.size() > uiWord && kWords[uiWord] == "rename";
            uiWord += bRename ? 1 : 0;
            const bool bGameMaster = kWords.size() > uiWord && kWords[uiWord] == "gm";
            uiWord += bGameMaster ? 1 : 0;
            if (kWords.size() != uiWord || !Number(kWords[1], 0, 3, lSlot) || !NameWord(kWords[2], 16) ||
                !Number(kWords[3], 1, 65535, lLevel) || !Number(kWords[4], 0, 31, lClass) || !NameWord(kWords[5], 12))
                return Fail("character needs a slot 0..3, a name of 1..16 bytes, a level 1..65535, a class 0..31, "
                            "a map name of 1..12 bytes and optionally 'rename' and 'gm'");
            // Keeps slots unique, which FindCharacter relies on when it returns the first match.
            // With slots 0..3 it also limits the list to four characters.
            if (kScenario.FindCharacter(static_cast<uint8_t>(lSlot)) != nullptr)
                return Fail("character slot " + kWords[1] + " is taken");
            kScenario.kCharacters.push_back(ScenarioCharacter{static_cast<uint8_t>(lSlot), kWords[2],
                                                              static_cast<uint16_t>(lLevel),
                                                              static_cast<uint8_t>(lClass), kWords[5], bRename,
                                                              bGameMaster});
            kScenario.kCharacters.back().ucGender = ScenarioGenderOfSlot(static_cast<uint8_t>(lSlot));
        }
        else if (kKey == "zone")
        {
            if (kWords.size() != 3 || kWords[1].size() > 16 || !Number(kWords[2], 0, 65535, lValue))
                return Fail("zone needs an address of at most 16 bytes and a port");
            kScenario.kZoneAddress = kWords[1];
            kScenario.iZonePort = static_cast<int>(lValue);
        }
        else if (kKey == "zone_login")
        {
            // The file index belongs to a refusal only: "zone_login refuse 5 2" must have four
            // words, "zone_login accept" two. On accept lIndex keeps its 0, which also resets an
            // index from an earlier line.
            ScenarioAnswer kAnswer;
            size_t uiUsed = 0;
            long lIndex = 0;
            if (!AcceptOrRefuse(kWords, 1, kAnswer, uiUsed))
                return Fail("zone_login needs accept or refuse <code> <file index 0..255>");
            if (kAnswer.eKind == ScenarioAnswer::kRefuse)
            {
                if (kWords.size() != 4 || !Number(kWords[3], 0, 255, lIndex))
                    return Fail("zone_login needs accept or refuse <code> <file index 0..255>");
            }
            else if (kWords.size() != 2)
                return Fail("zone_login needs accept or refuse <code> <file index 0..255>");
            kScenario.kZoneLogin = kAnswer;
            kScenario.ucZoneLoginFileIndex = static_cast<uint8_t>(lIndex);
        }
        else if (kKey == "zone_b")
        {
            long lPort = 0, lIndex = 0;
            if (kWords.size() != 5 || kWords[1].size() > 16 || !Number(kWords[2], 0, 65535, lPort) ||
                !Number(kWords[3], 0, 65535, lIndex) || !NameWord(kWords[4], 12))
                return Fail("zone_b needs an address of at most 16 bytes, a port, a map index 0..65535 and a map "
                            "name of 1..12 bytes");
            kScenario.kZoneBAddress = kWords[1];
            kScenario.iZoneBPort = static_cast<int>(lPort);
            kScenario.usLinkMapIndex = static_cast<uint16_t>(lIndex);
            kScenario.kLinkMap = kWords[4];
        }
        else if (kKey == "cue")
        {
            std::string kWhy;
            ScenarioCue kCue;
            if (!ParseCue(std::vector<std::string>(kWords.begin() + 1, kWords.end()), kCue, kWhy))
                return Fail(kWhy);
            if (kScenario.kCues.size() >= 64)
                return Fail("too many cues");
            kScenario.kCues.push_back(kCue);
        }
        else if (kKey == "view")
        {
            ScenarioViewCue kView;
            long lCount = 0;
            // The time and the kind are read first because the kind decides the word count: a
            // crowd line has four words with its count, the others three. kView.eKind is looked at
            // only when both were read.
            const bool bKind = kWords.size() >= 3 && Tenths(kWords[1], kView.iTenths) &&
                               ParseViewCueWord(kWords[2], kView.eKind);
            const bool bCrowd = bKind && kView.eKind == ScenarioViewCue::kCrowd;
            if (!bKind || kWords.size() != (bCrowd ? 4u : 3u) ||
                (bCrowd && !Number(kWords[3], 1, kMaxViewCrowd, lCount)))
                return Fail("view needs seconds 0..600 (one decimal at most), then spawn, move, say, hit, remove or "
                            "crowd with a count 1..100");
            // Zero for kinds other than crowd, as lCount was not touched.
            kView.usCount = static_cast<uint16_t>(lCount);
            if (kScenario.kViewCues.size() >= 64)
                return Fail("too many view cues");
            kScenario.kViewCues.push_back(kView);
        }
        else if (kKey == "key_map")
        {
            // The added one is the keyword.
            if (kWords.size() > 1 + kMaxKeyMapEntries)
                return Fail("key_map holds at most 116 entries");
            // A later key_map line replaces the earlier one as a whole, and one without entries
            // leaves the map empty.
            kScenario.kKeyMap.clear();
            for (size_t i = 1; i < kWords.size(); ++i)
            {
                // "1:30" gives modifier 1 and key 30. A half left empty, as in ":30", is refused
                // by Number.
                const size_t uiColon = kWords[i].find(':');
                long lModifier = 0, lKey = 0;
                if (uiColon == std::string::npos || !Number(kWords[i].substr(0, uiColon), 0, 255, lModifier) ||
                    !Number(kWords[i].substr(uiColon + 1), 0, 255, lKey))
                    return Fail("key_map entries are modifier:key, each 0..255");
                kScenario.kKeyMap.emplace_back(static_cast<uint8_t>(lModifier), static_cast<uint8_t>(lKey));
            }
        }
        else
            return Fail("unknown directive '" + kKey + "'");
    }
    // Keeps the list non-empty. FormatScenario would otherwise write a bare login_answers line,
    // which the parser refuses.
    if (kScenario.kLoginAnswers.empty())
        kScenario.kLoginAnswers.push_back(ScenarioAnswer{});
    rkOut = std::move(kScenario);
    return true;
}

bool LoadScenario(const char* pcPath, SampleScenario& rkOut, std::string& rkError)
{
    const auto kBytes = os::ReadWholeFile(pcPath, kMaxFile);
    // The result tests false when the file could not be read within the limit; the message names
    // both causes because they are not told apart here.
    if (!kBytes)
    {
        // Appending a null char pointer to a std::string is undefined, so a null path is replaced
        // in the message.
        rkError = std::string("cannot read ") + (pcPath != nullptr ? pcPath : "(null)") + " (or it is over 64 KB)";
        return false;
    }
    return ParseScenario(std::string(kBytes->begin(), kBytes->end()), rkOut, rkError);
}

// Writes directives that ParseScenario takes, one per line. Texts go out as they are, without
// quoting, so names, addresses and chat words must hold no blank, comma or '#' to come back as one
// word.
std::string FormatScenario(const SampleScenario& kScenario)
{
    std::ostringstream kOut;
    kOut << "# Sample server scenario (written by sampledata).\n";
    kOut << "login_port " << kScenario.iLoginPort << "\n";
    kOut << "seed " << kScenario.usSeed << "\n";
    // The directive needs a name word, so without a name the line is left out.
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
    // A stream prints a uint8_t as a character, not as digits, hence the casts to int here and on
    // the other byte fields.
    for (const ScenarioWorld& kWorld : kScenario.kWorlds)
        kOut << "world " << static_cast<int>(kWorld.ucNumber) << " " << kWorld.kName << " "
             << static_cast<int>(kWorld.ucStatus) << "\n";
    kOut << "world_select " << static_cast<int>(kScenario.ucWorldSelectResult) << " "
         << kScenario.kWorldManagerAddress << " " << kScenario.iWorldManagerPort << "\n";
    kOut << "world_login " << AnswerText(kScenario.kWorldLogin) << "\n";
    kOut << "user_number " << kScenario.usUserNumber << "\n";
    for (const ScenarioCharacter& kCharacter : kScenario.kCharacters)
        kOut << "character " << static_cast<int>(kCharacter.ucSlot) << " " << kCharacter.kName << " "
             << kCharacter.usLevel << " " << static_cast<int>(kCharacter.ucClass) << " " << kCharacter.kMap
             << (kCharacter.bMustRename ? " rename" : "") << (kCharacter.bGameMaster ? " gm" : "") << "\n";
    kOut << "start_answer " << AnswerText(kScenario.kStartAnswer) << "\n";
    kOut << "delete_answer " << AnswerText(kScenario.kDeleteAnswer) << "\n";
    kOut << "rename_answer " << kScenario.usRenameResult << "\n";
    kOut << "forced_rename_answer " << kScenario.usForcedRenameResult << "\n";
    kOut << "zone " << kScenario.kZoneAddress << " " << kScenario.iZonePort << "\n";
    kOut << "zone_login " << AnswerText(kScenario.kZoneLogin);
    // The index follows a refusal only, matching the word counts the zone_login branch asks for.
    if (kScenario.kZoneLogin.eKind == ScenarioAnswer::kRefuse)
        kOut << " " << static_cast<int>(kScenario.ucZoneLoginFileIndex);
    kOut << "\n";
    kOut << "zone_b " << kScenario.kZoneBAddress << " " << kScenario.iZoneBPort << " " << kScenario.usLinkMapIndex
         << " " << kScenario.kLinkMap << "\n";
    for (const ScenarioCue& kCue : kScenario.kCues)
    {
        kOut << "cue ";
        if (!kCue.kOnChat.empty())
            kOut << "on_chat " << kCue.kOnChat << " ";
        // Tenths back to seconds, with a decimal only when there is one: 15 gives "1.5", 20 gives
        // "2" and 5 gives "0.5", each of which Tenths reads back.
        kOut << kCue.iTenths / 10;
        if (kCue.iTenths % 10 != 0)
            kOut << "." << kCue.iTenths % 10;
        switch (kCue.eKind)
        {
        case ScenarioCue::kClose: kOut << " close\n"; break;
        case ScenarioCue::kLink: kOut << " link\n"; break;
        case ScenarioCue::kStores: kOut << " stores\n"; break;
        case ScenarioCue::kSystemMessage: kOut << " system_message " << kCue.usCode << "\n"; break;
        case ScenarioCue::kSend:
        {
            static constexpr char kHex[] = "0123456789ABCDEF";
            kOut << " send " << kCue.iDepartment << "/" << kCue.iCommand;
            if (!kCue.kPayload.empty())
            {
                kOut << " ";
                // High digit first, as HexBytes expects: 31 is written as "1F".
                for (uint8_t ucByte : kCue.kPayload)
                    kOut << kHex[ucByte >> 4] << kHex[ucByte & 15];
            }
            kOut << "\n";
            break;
        }
        }
    }
    for (const ScenarioViewCue& kView : kScenario.kViewCues)
    {
        kOut << "view " << kView.iTenths / 10;
        if (kView.iTenths % 10 != 0)
            kOut << "." << kView.iTenths % 10;
        kOut << " " << ViewCueWord(kView.eKind);
        // The parser refuses a count behind the other kinds.
        if (kView.eKind == ScenarioViewCue::kCrowd)
            kOut << " " << kView.usCount;
        kOut << "\n";
    }
    if (!kScenario.kKeyMap.empty())
    {
        kOut << "key_map";
        for (const auto& kEntry : kScenario.kKeyMap)
            kOut << " " << static_cast<int>(kEntry.first) << ":" << static_cast<int>(kEntry.second);
        kOut << "\n";
    }
    return kOut.str();
}

// Sets the fields that matter for the sample and leaves the rest, among them the second zone, the
// key map and the answers to start and delete, at the defaults of SampleScenario.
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
    kScenario.kCharacters = {ScenarioCharacter{0, "Aldric", 12, 1, "Hollowmere", false},
                             // The second character is the account's game master.
                             ScenarioCharacter{1, "Maelis", 3, 8, "Hollowmere", false, true}};
    // The lists above leave the gender out, so it is set from the slot as the parser does: 1 for
    // Aldric in slot 0, 0 for Maelis in slot 1.
    for (ScenarioCharacter& rkCharacter : kScenario.kCharacters)
        rkCharacter.ucGender = ScenarioGenderOfSlot(rkCharacter.ucSlot);
    kScenario.kZoneAddress = "127.0.0.1";
    kScenario.iZonePort = 9012;
    // 15 tenths are 1.5 seconds; in the file this cue reads "cue 1.5 system_message 4052".
    ScenarioCue kMessage;
    kMessage.iTenths = 15;
    kMessage.eKind = ScenarioCue::kSystemMessage;
    kMessage.usCode = 4052;
    // The view's two players open their stores when the own character says "stores" (a player
    // of the sample world can then visit them).
    ScenarioCue kStores;
    // Runs 0.2 seconds after the line is heard and is written as "cue on_chat stores 0.2 stores":
    // the first "stores" is the word to hear, the second the kind of cue.
    kStores.iTenths = 2;
    kStores.eKind = ScenarioCue::kStores;
    kStores.kOnChat = "stores";
    kScenario.kCues = {kMessage, kStores};
    // The view around the own character: players, monsters, an NPC and a door appear, a monster
    // runs, a player speaks, a monster strikes, and one monster leaves.
    kScenario.kViewCues = {{5, ScenarioViewCue::kSpawn}, {20, ScenarioViewCue::kMove}, {25, ScenarioViewCue::kSay},
                           {30, ScenarioViewCue::kHit}, {50, ScenarioViewCue::kRemove}};
    return kScenario;
}

// The one table of view words: the formatter writes them and ParseViewCueWord compares with them,
// so the two cannot differ in spelling.
const char* ViewCueWord(ScenarioViewCue::Kind eKind)
{
    switch (eKind)
    {
    case ScenarioViewCue::kSpawn: return "spawn";
    case ScenarioViewCue::kMove: return "move";
    case ScenarioViewCue::kSay: return "say";
    case ScenarioViewCue::kHit: return "hit";
    case ScenarioViewCue::kRemove: return "remove";
    case ScenarioViewCue::kCrowd: return "crowd";
    }
    // Reached only by a value outside the enumerators listed; it keeps the function from ending
    // without a result.
    return "spawn";
}

bool ParseViewCueWord(const std::string& kWord, ScenarioViewCue::Kind& reKind)
{
    // Looks the word up by trying the kinds in turn. A new kind must be added to this list as well
    // as to the switch in ViewCueWord, or its word would be written but not read back. Case
    // matters, and reKind stays as it was when nothing matches.
    for (const ScenarioViewCue::Kind eKind : {ScenarioViewCue::kSpawn, ScenarioViewCue::kMove, ScenarioViewCue::kSay,
                                              ScenarioViewCue::kHit, ScenarioViewCue::kRemove, ScenarioViewCue::kCrowd})
        if (kWord == ViewCueWord(eKind))
        {
            reKind = eKind;
            return true;
        }
    return false;
}
