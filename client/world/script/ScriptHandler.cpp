#include "client/world/script/ScriptHandler.h"

#include "client/world/script/ScriptNode.h"
#include "client/world/script/TextTokenizer.h"

#include <cstring>

namespace
{
// Reads the quoted text that starts at the tokenizer's position (the opening quote is already
// taken) into rkValue and consumes the closing quote; stops at the end of the text.
void ReadScriptQuoted(TextTokenizer& rkTokenizer, std::string& rkValue)
{
    const char* pcText = rkTokenizer.GetText();
    const uint32_t uiLength = rkTokenizer.GetLength();
    const uint32_t uiStart = rkTokenizer.GetPosition();
    if (pcText == nullptr || uiStart >= uiLength)
    {
        rkValue.clear();
        rkTokenizer.SetPosition(uiLength);
        return;
    }
    uint32_t uiEnd = uiStart;
    while (uiEnd < uiLength && pcText[uiEnd] != '"')
        ++uiEnd;
    rkValue.assign(pcText + uiStart, uiEnd - uiStart);
    rkTokenizer.SetPosition(uiEnd < uiLength ? uiEnd + 1 : uiLength);
}

// Skips the rest of a block whose "{" was just taken, nested blocks and quoted texts included,
// without building nodes: up to its matching "}" or the end of the text.
void SkipScriptBlock(TextTokenizer& rkTokenizer)
{
    char acWord[TextTokenizer::kWordBufferSize];
    uint32_t uiOpen = 1;
    std::string kIgnored;
    while (uiOpen > 0 && rkTokenizer.NextWord(acWord, sizeof(acWord)))
    {
        if (std::strcmp(acWord, "{") == 0)
            ++uiOpen;
        else if (std::strcmp(acWord, "}") == 0)
            --uiOpen;
        else if (std::strcmp(acWord, "\"") == 0)
            ReadScriptQuoted(rkTokenizer, kIgnored);
    }
}

// Creates a node with the keyword whose value is the next word (or, for a double quote, the
// quoted text read by the quote handler) and appends it to pkParent. Null when there is no word.
NiRefPtr<ScriptNode> ReadScriptNamedNode(const char* pcKeyword, ScriptNode* pkParent, TextTokenizer& rkTokenizer,
                                         const ScriptHandlerTable& kTable)
{
    char acWord[TextTokenizer::kWordBufferSize];
    if (!rkTokenizer.NextWord(acWord, sizeof(acWord)))
        return nullptr;
    NiRefPtr<ScriptNode> spNode(new ScriptNode);
    spNode->SetKeyword(pcKeyword);
    const auto kQuote = kTable.find("\"");
    if (std::strcmp(acWord, "\"") == 0 && kQuote != kTable.end() && kQuote->second)
        kQuote->second->Handle(spNode.get(), rkTokenizer, kTable);
    else
        spNode->SetValue(acWord);
    pkParent->AddChild(spNode.get());
    return spNode;
}
}

bool ScriptNameHandler::Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable)
{
    if (pkParent == nullptr)
        return true;
    const NiRefPtr<ScriptNode> spNode = ReadScriptNamedNode("#", pkParent, rkTokenizer, kTable);
    if (!spNode)
        return true;
    for (const char* pcFollow : {"{", ":"})
    {
        if (rkTokenizer.PeekWord(pcFollow) != 0)
            continue;
        char acWord[TextTokenizer::kWordBufferSize];
        rkTokenizer.NextWord(acWord, sizeof(acWord));
        DispatchScriptWord(acWord, spNode.get(), rkTokenizer, kTable);
        break;
    }
    return true;
}

bool ScriptBlockHandler::Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable)
{
    if (pkParent == nullptr)
        return true;
    if (m_uiDepth >= kMaxScriptBlockDepth)
    {
        SkipScriptBlock(rkTokenizer);
        return true;
    }

    NiRefPtr<ScriptNode> spNode(new ScriptNode);
    spNode->SetKeyword("{");
    pkParent->AddChild(spNode.get());

    // Nested blocks run through this same handler: the depth counts them.
    ++m_uiDepth;
    char acWord[TextTokenizer::kWordBufferSize];
    while (rkTokenizer.NextWord(acWord, sizeof(acWord)))
    {
        if (!DispatchScriptWord(acWord, spNode.get(), rkTokenizer, kTable))
        {
            spNode->SetValue("}");
            break;
        }
    }
    --m_uiDepth;
    return true;
}

bool ScriptBlockEndHandler::Handle(ScriptNode*, TextTokenizer&, const ScriptHandlerTable&)
{
    return false;
}

bool ScriptValueHandler::Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable)
{
    if (pkParent != nullptr)
        ReadScriptNamedNode(":", pkParent, rkTokenizer, kTable);
    return true;
}

bool ScriptQuoteHandler::Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable&)
{
    if (pkParent == nullptr)
        return true;
    std::string kValue;
    ReadScriptQuoted(rkTokenizer, kValue);
    pkParent->SetValue(std::move(kValue));
    return true;
}

bool RegisterScriptHandler(ScriptHandlerTable& rkTable, const char* pcKeyword, NiRefPtr<ScriptHandler> spHandler)
{
    if (pcKeyword == nullptr || !spHandler)
        return false;
    return rkTable.emplace(pcKeyword, std::move(spHandler)).second;
}

void RegisterScriptHandlers(ScriptHandlerTable& rkTable)
{
    RegisterScriptHandler(rkTable, "#", new ScriptNameHandler);
    RegisterScriptHandler(rkTable, "{", new ScriptBlockHandler);
    RegisterScriptHandler(rkTable, "}", new ScriptBlockEndHandler);
    RegisterScriptHandler(rkTable, ":", new ScriptValueHandler);
    RegisterScriptHandler(rkTable, "\"", new ScriptQuoteHandler);
}

bool DispatchScriptWord(const char* pcWord, ScriptNode* pkParent, TextTokenizer& rkTokenizer,
                        const ScriptHandlerTable& kTable)
{
    if (pcWord == nullptr)
        return true;
    const auto kFound = kTable.find(pcWord);
    if (kFound == kTable.end() || !kFound->second)
        return true;
    return kFound->second->Handle(pkParent, rkTokenizer, kTable);
}

NiRefPtr<ScriptNode> ReadScriptTree(TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable)
{
    NiRefPtr<ScriptNode> spRoot(new ScriptNode);
    char acWord[TextTokenizer::kWordBufferSize];
    while (rkTokenizer.NextWord(acWord, sizeof(acWord)))
        DispatchScriptWord(acWord, spRoot.get(), rkTokenizer, kTable);
    return spRoot;
}
