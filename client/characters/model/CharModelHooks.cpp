#include "client/characters/model/CharModelHooks.h"

CharModelHooks& GetCharModelHooks()
{
    static CharModelHooks s_kHooks;
    return s_kHooks;
}
