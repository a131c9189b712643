/*
 * Hands out one shared FrontEndSeams, made empty on first use.
 */
#include "client/states/FrontEndSeams.h"

FrontEndSeams& GetFrontEndSeams()
{
    static FrontEndSeams s_kSeams;
    return s_kSeams;
}
