#pragma once
// Filters of what players type: the slander filter replaces listed words in chat lines, the
// emotion filter makes the player's character perform the emote of a listed word, and the name
// list refuses forbidden names. Word lists come from "SlanderFilter.qzt", "EmotionFilter.qzt" and
// "BadNameFilter.qzt" in the system data folder (DataFolder.h), loaded on first use. Texts are
// code-page bytes; a double-byte character is never split. The work buffers grow with the text,
// so a text of any length is filtered. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WordFilter;

// One word of a filter, upper-cased. Apply acts on a match of the word in the search copy.
class FilterRule
{
public:
    explicit FilterRule(std::string kWord);
    virtual ~FilterRule() = default;
    virtual void Apply(WordFilter& rkWork, size_t uiMatch, const std::string& kWord) = 0;
    const std::string& GetWord() const { return m_kWord; }

private:
    std::string m_kWord;
};

// Replaces a match that stands as a word by the replacement text.
class ReplaceRule final : public FilterRule
{
public:
    ReplaceRule(std::string kWord, std::string kReplacement);
    void Apply(WordFilter& rkWork, size_t uiMatch, const std::string& kWord) override;

private:
    std::string m_kReplacement;
};

// Requests the emote named by the action name for every match.
class EmoteRule final : public FilterRule
{
public:
    EmoteRule(std::string kWord, std::string kActionName);
    void Apply(WordFilter& rkWork, size_t uiMatch, const std::string& kWord) override;

private:
    std::string m_kActionName;
};

// An ordered list of rules and the work buffer: the text, its search copy (upper-cased, special
// characters optionally left out) and, per search-copy byte, the text position it came from.
class WordFilter
{
public:
    void AddRule(std::unique_ptr<FilterRule> pkRule);
    // Filters the text with every rule in order; answers the filtered text, valid until the next
    // call. A null text is taken as empty.
    const char* Filter(const char* pcText, bool bSkipSpecial);
    size_t GetRuleCount() const { return m_kRules.size(); }

    std::string& Text() { return m_kText; }
    std::string& SearchCopy() { return m_kSearch; }
    std::vector<size_t>& PositionMap() { return m_kMap; }

private:
    void BuildSearchCopy(bool bSkipSpecial);

    std::vector<std::unique_ptr<FilterRule>> m_kRules;
    std::string m_kText;
    std::string m_kSearch;
    std::vector<size_t> m_kMap;
};

// True for the 31 single-byte characters the slander filter skips in its search.
bool IsFilterSpecialCharacter(uint8_t uiByte);

// What the emotion filter needs of the game: the act mode of the player's character (modes 4
// and 5 suppress emotes; no hook reads as 0) and the emote request to the server (department 8,
// command 32, the action id as the one-byte body).
struct WordFilterHooks
{
    std::function<int()> kGetMainCharActMode;
    std::function<void(uint8_t uiActionId)> kSendEmoteRequest;
};
void SetWordFilterHooks(WordFilterHooks kHooks);

// The slander filter's result (its work buffer, valid until the next call); the input itself when
// "SlanderFilter.qzt" could not be loaded at the first call (not tried again).
const char* ApplySlanderFilter(const char* pcText);
// Requests the emote of every listed word in the text.
void ApplyEmotionFilter(const char* pcText);
// True when the name must be refused; every name is refused when "BadNameFilter.qzt" is missing.
bool IsForbiddenName(const char* pcName);
// True for a null or empty text and for one that begins or ends with a blank.
bool IsBlankOrSpacePadded(const char* pcText);
// Master-loader step: loads and releases "SlanderFilter.qzt"; false when it cannot be loaded.
bool InitWordFilters();
// Forgets the filters, their first-use attempts and the name list (tests; leaving the game).
void ResetWordFilters();
