// The framework's system messages: the chat owner logs and shows them.
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"

#include <cstdarg>
#include <cstdio>

void GameFrameWork::PrintSystemMessage(const char* pcText)
{
    Chat().PrintSystemMessage(pcText);
}

void GameFrameWork::PrintSystemMessageF(const char* pcFormat, ...)
{
    if (pcFormat == nullptr)
        return;
    char acText[kFormatBytes];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    // A longer result is cut at 255 bytes.
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    va_end(kArgs);
    PrintSystemMessage(acText);
}
