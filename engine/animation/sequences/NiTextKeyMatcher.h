#pragma once
// Text-key matchers: the test a controller sequence applies to its text keys when it looks for a
// key time. NiTextKeyNameMatcher accepts a text equal to its name (exact comparison) and
// remembers the last text it accepted. Reference-counted; main thread only.
#include "engine/core/object/NiRefObject.h"

#include <cstring>

class NiTextKeyMatcher : public NiRefObject
{
public:
    // Whether the key text is accepted; null texts never are.
    virtual bool Matches(const char* pcText) = 0;
};

class NiTextKeyNameMatcher : public NiTextKeyMatcher
{
public:
    // The name is not copied: it must outlive the matcher.
    explicit NiTextKeyNameMatcher(const char* pcName) : m_pcName(pcName) {}

    bool Matches(const char* pcText) override
    {
        if (pcText == nullptr || m_pcName == nullptr || std::strcmp(pcText, m_pcName) != 0)
            return false;
        m_pcLastMatch = pcText;
        return true;
    }
    const char* GetName() const { return m_pcName; }
    const char* GetLastMatch() const { return m_pcLastMatch; }

private:
    const char* m_pcName;
    const char* m_pcLastMatch = nullptr;
};
