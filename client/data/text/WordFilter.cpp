/*
 * Filters texts by word lists: it replaces listed words, requests emotes for others and refuses
 * forbidden names. WordFilter::Filter copies the text, builds an upper-cased search copy with a
 * map back to text positions, and hands each match to a rule's Apply, which either edits the text
 * (ReplaceRule) or sends a request (EmoteRule). The name check has no rules and compares against
 * stored rows. Each list is loaded on first use, copied into one shared state and its table
 * released; a failed load is not retried until ResetWordFilters.
 */
#include "client/data/text/WordFilter.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/TableRows.h"
#include "platform/os/CodePage.h"

#include <array>
#include <cstring>

namespace
{
// '%' is not in this list. It therefore stays in the search copy, which the "%s" rule of the
// slander filter needs.
constexpr char kSpecialCharacters[] = "`~!@#$^&*()_+|-=\\[]{};':\",.<>/?";
static_assert(sizeof(kSpecialCharacters) - 1 == 31, "31 special characters");

// Built once, on first use. All 256 byte values have an entry, so a lookup needs no range check.
const std::array<bool, 256>& SpecialCharacterTable()
{
    static const std::array<bool, 256> s_abTable = [] {
        std::array<bool, 256> abTable{};
        for (const char* pc = kSpecialCharacters; *pc != '\0'; ++pc)
            abTable[static_cast<uint8_t>(*pc)] = true;
        return abTable;
    }();
    return s_abTable;
}

std::string UpperCased(std::string kText)
{
    UpperCaseCodePage(kText.data(), kText.size());
    return kText;
}

WordFilterHooks& WordFilterHookStore()
{
    static WordFilterHooks s_kHooks;
    return s_kHooks;
}

// The lists as kept between calls. The "tried" flags are set by the first attempt whatever its
// outcome; a second flag is kept where a failed load must be told apart from an empty list.
struct FilterState
{
    std::unique_ptr<WordFilter> pkSlander;
    bool bSlanderTried = false;
    bool bSlanderLoaded = false;
    std::unique_ptr<WordFilter> pkEmotion;
    bool bEmotionTried = false;
    bool bNamesTried = false;
    // A missing list refuses every name, while a loaded list without rows refuses none.
    bool bNamesMissing = false;
    // Rows of the name list: the name upper-cased and its mode.
    std::vector<std::pair<std::string, uint32_t>> kBadNames;
};

FilterState& State()
{
    static FilterState s_kState;
    return s_kState;
}
}  // namespace

bool IsFilterSpecialCharacter(uint8_t uiByte)
{
    return SpecialCharacterTable()[uiByte];
}

// Words are stored upper-cased because the search copy is too; that is what makes matching ignore
// case.
FilterRule::FilterRule(std::string kWord) : m_kWord(UpperCased(std::move(kWord))) {}

ReplaceRule::ReplaceRule(std::string kWord, std::string kReplacement)
    : FilterRule(std::move(kWord)), m_kReplacement(std::move(kReplacement))
{
}

// uiMatch counts in the search copy, while the edit is made in the text; the map joins the two.
// The search copy keeps its length, so the caller can continue right behind the match.
void ReplaceRule::Apply(WordFilter& rkWork, size_t uiMatch, const std::string& kWord)
{
    std::string& rkText = rkWork.Text();
    std::string& rkSearch = rkWork.SearchCopy();
    std::vector<size_t>& rkMap = rkWork.PositionMap();
    const size_t uiWordLength = kWord.size();
    if (uiWordLength == 0 || uiMatch + uiWordLength > rkSearch.size())
        return;

    // The span runs from the first to the last matched byte in the text and takes in the special
    // characters skipped between them. "B.A.D" maps to 0, 2, 4 and gives a span of 5. Those
    // outside stay: "BAD!" becomes "***!".
    const size_t uiSpanStart = rkMap[uiMatch];
    const size_t uiSpanEnd = rkMap[uiMatch + uiWordLength - 1];  // inclusive
    const size_t uiSpanLength = uiSpanEnd - uiSpanStart + 1;

    // Only a match that stands as a word is replaced.
    const bool bWholeCopy = uiMatch == 0 && uiWordLength == rkSearch.size();
    // Accepted are a match that is the whole search copy, one that starts with a blank itself, one
    // followed by a blank, or one at the end with a blank before it. The neighbours are taken from
    // the search copy's order, so in "BAD, you" the comma is passed over and the blank counts.
    bool bReplace = bWholeCopy || rkText[uiSpanStart] == ' ';
    if (!bReplace)
    {
        if (uiMatch + uiWordLength < rkSearch.size())
            bReplace = rkText[rkMap[uiMatch + uiWordLength]] == ' ';
        else if (uiMatch > 0)
            bReplace = rkText[rkMap[uiMatch - 1]] == ' ';
    }
    if (!bReplace)
        return;

    rkText.replace(uiSpanStart, uiSpanLength, m_kReplacement);
    // Signed, as a replacement may be shorter than its span. Positions behind the match move by
    // this amount; without it, later matches would edit the wrong place.
    const ptrdiff_t iShift = static_cast<ptrdiff_t>(m_kReplacement.size()) - static_cast<ptrdiff_t>(uiSpanLength);
    if (iShift != 0)
        for (size_t i = uiMatch + uiWordLength; i < rkMap.size(); ++i)
            rkMap[i] = static_cast<size_t>(static_cast<ptrdiff_t>(rkMap[i]) + iShift);
    // The matched bytes take part in no later match.
    std::memset(rkSearch.data() + uiMatch, ' ', uiWordLength);
}

EmoteRule::EmoteRule(std::string kWord, std::string kActionName)
    : FilterRule(std::move(kWord)), m_kActionName(std::move(kActionName))
{
}

// Leaves the text alone and ignores where the match stands, so "hi" inside "this" counts too.
void EmoteRule::Apply(WordFilter&, size_t, const std::string&)
{
    const WordFilterHooks& rkHooks = WordFilterHookStore();
    // Without the mode hook the mode counts as 0, which lets the request through.
    const int iActMode = rkHooks.kGetMainCharActMode ? rkHooks.kGetMainCharActMode() : 0;
    if (iActMode == 4 || iActMode == 5)
        return;
    // The name is looked up at each match, not when the rule is built, so the action table must be
    // loaded by the time texts are filtered. An unknown name sends nothing.
    const uint8_t* pucRow = ActionViewInfoTable::FindByName(m_kActionName.c_str());
    if (pucRow != nullptr && rkHooks.kSendEmoteRequest)
        rkHooks.kSendEmoteRequest(pucRow[0]);
}

void WordFilter::AddRule(std::unique_ptr<FilterRule> pkRule)
{
    if (pkRule)
        m_kRules.push_back(std::move(pkRule));
}

// Both copies grow together, one map entry per byte, so an index into one is valid for the other.
// Upper-casing happens in place at the end and changes no length.
void WordFilter::BuildSearchCopy(bool bSkipSpecial)
{
    m_kSearch.clear();
    m_kMap.clear();
    for (size_t i = 0; i < m_kText.size();)
    {
        const size_t uiStep = CharLengthAt(m_kText, i);
        // Only single-byte characters are tested. The second byte of a double-byte character may
        // have the code of a special one and has to stay with its pair.
        if (uiStep == 1 && bSkipSpecial && IsFilterSpecialCharacter(static_cast<uint8_t>(m_kText[i])))
        {
            ++i;
            continue;
        }
        for (size_t j = 0; j < uiStep; ++j)
        {
            m_kSearch.push_back(m_kText[i + j]);
            m_kMap.push_back(i + j);
        }
        i += uiStep;
    }
    UpperCaseCodePage(m_kSearch.data(), m_kSearch.size());
}

// The returned pointer belongs to this filter and is overwritten by its next call. A null text is
// treated as empty.
const char* WordFilter::Filter(const char* pcText, bool bSkipSpecial)
{
    m_kText = pcText ? pcText : "";
    BuildSearchCopy(bSkipSpecial);
    // Rules run in the order they were added, each over the whole text before the next. The search
    // copy is built once and never receives replacement texts, so no rule matches what another has
    // inserted.
    for (const std::unique_ptr<FilterRule>& pkRule : m_kRules)
    {
        const std::string& kWord = pkRule->GetWord();
        if (kWord.empty())
            continue;
        size_t uiMatch = FindCodePage(m_kSearch, kWord, 0);
        while (uiMatch != std::string::npos)
        {
            pkRule->Apply(*this, uiMatch, kWord);
            // Goes on behind the match, so matches do not overlap: "aa" is found once in "aaa".
            uiMatch = FindCodePage(m_kSearch, kWord, uiMatch + kWord.size());
        }
    }
    return m_kText.c_str();
}

void SetWordFilterHooks(WordFilterHooks kHooks)
{
    WordFilterHookStore() = std::move(kHooks);
}

// Returns either the caller's own pointer, when there is no list, or the filter's buffer, which
// lasts until the next call or reset. A null text comes back as null in the first case and as the
// empty text in the second.
const char* ApplySlanderFilter(const char* pcText)
{
    FilterState& rkState = State();
    if (!rkState.pkSlander)
        rkState.pkSlander = std::make_unique<WordFilter>();
    if (!rkState.bSlanderTried)
    {
        rkState.bSlanderTried = true;
        if (LoadSystemDataTable<SlanderFilterTable>())
        {
            rkState.bSlanderLoaded = true;
            // Added before the rows, so it runs first: "100%s off" becomes "100s off".
            rkState.pkSlander->AddRule(std::make_unique<ReplaceRule>("%s", "s"));
            const SlanderFilterTable* pkTable = SlanderFilterTable::GetInstance();
            for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
            {
                WordListRow kRow;
                if (pkTable->ReadRow(i, kRow))
                    rkState.pkSlander->AddRule(
                        std::make_unique<ReplaceRule>(std::string(kRow.m_kWord), std::string(kRow.m_kText)));
            }
        }
        // The rules hold their own copies of the strings, so the table is no longer needed.
        SlanderFilterTable::Release();
    }
    if (!rkState.bSlanderLoaded)
        return pcText;
    return rkState.pkSlander->Filter(pcText, true);
}

// Works only through the requests its rules send; the filtered text is dropped. Special characters
// are kept in the search here, so "h.i" does not match "hi". After a failed load the filter has no
// rules and does nothing.
void ApplyEmotionFilter(const char* pcText)
{
    FilterState& rkState = State();
    if (!rkState.pkEmotion)
        rkState.pkEmotion = std::make_unique<WordFilter>();
    if (!rkState.bEmotionTried)
    {
        rkState.bEmotionTried = true;
        if (LoadSystemDataTable<EmotionFilterTable>())
        {
            const EmotionFilterTable* pkTable = EmotionFilterTable::GetInstance();
            for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
            {
                WordListRow kRow;
                if (pkTable->ReadRow(i, kRow))
                    rkState.pkEmotion->AddRule(
                        std::make_unique<EmoteRule>(std::string(kRow.m_kWord), std::string(kRow.m_kText)));
            }
        }
        EmotionFilterTable::Release();
    }
    rkState.pkEmotion->Filter(pcText, false);
}

bool IsForbiddenName(const char* pcName)
{
    FilterState& rkState = State();
    if (!rkState.bNamesTried)
    {
        rkState.bNamesTried = true;
        if (LoadSystemDataTable<BadNameFilterTable>())
        {
            const BadNameFilterTable* pkTable = BadNameFilterTable::GetInstance();
            for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
            {
                BadNameRow kRow;
                if (pkTable->ReadRow(i, kRow))
                    rkState.kBadNames.emplace_back(UpperCased(std::string(kRow.m_kName)), kRow.m_uiMode);
            }
        }
        else
        {
            rkState.bNamesMissing = true;
        }
        BadNameFilterTable::Release();
    }
    // Checked on every call, so names stay refused until a reset allows another load.
    if (rkState.bNamesMissing)
        return true;
    const std::string kName = pcName ? pcName : "";
    const std::string kUpper = UpperCased(kName);
    for (const auto& [kRowName, uiMode] : rkState.kBadNames)
    {
        // Mode 0 compares the whole name, mode 1 looks for the row's name anywhere inside it; rows
        // with other modes have no effect. The search needs the upper-cased name because it does
        // not ignore case itself.
        if (uiMode == 0 && CompareNoCaseCodePage(kName, kRowName) == 0)
            return true;
        if (uiMode == 1 && FindCodePage(kUpper, kRowName) != std::string::npos)
            return true;
    }
    return false;
}

bool IsBlankOrSpacePadded(const char* pcText)
{
    // Has to come first: for an empty text the index of the last character below would wrap
    // around.
    if (pcText == nullptr || pcText[0] == '\0')
        return true;
    return pcText[0] == ' ' || pcText[std::strlen(pcText) - 1] == ' ';
}

// Only tests whether the slander list can be loaded. It neither fills the filter nor touches its
// "tried" flag, so a success here does not revive a filter whose own load failed.
bool InitWordFilters()
{
    const bool bLoaded = LoadSystemDataTable<SlanderFilterTable>();
    SlanderFilterTable::Release();
    return bLoaded;
}

void ResetWordFilters()
{
    // Destroys the filters along with their buffers, so a text returned by ApplySlanderFilter must
    // not be used afterwards. The hooks are stored elsewhere and stay installed.
    State() = FilterState();
    SlanderFilterTable::Release();
    EmotionFilterTable::Release();
    BadNameFilterTable::Release();
}
