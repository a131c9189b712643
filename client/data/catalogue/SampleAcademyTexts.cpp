/*
 * Holds fixed pairs of key and English text for the academy windows and hands them out as two
 * read-only spans, one for each text table. Nothing is computed or looked up here; the keys are
 * plain literals beside their texts. The arrays have static storage, so the spans and the text
 * pointers in them stay valid for the whole run.
 */
#include "client/data/catalogue/SampleAcademyTexts.h"

namespace
{
// Texts that differ only in case, such as "Money compensation" and "Money Compensation", have
// separate keys and are separate entries. Placeholders fix the number, type and order of the
// arguments: the line with "Points" takes four integers, while the "stacks to" line takes two
// strings, so its limit must be passed as text.
const SampleAcademyText kAcademyTexts[] = {
    {3101999084u, "Standing"},
    {3993097191u, "Joined"},
    {3494915123u, "Join"},
    {643273861u, "Master's action"},
    {2463218933u, "Notice"},
    {3975431740u, "Mentor"},
    {743537826u, "Invite to the guild"},
    {3622063656u, "Member action"},
    {2846398429u, "Expel"},
    {3774630445u, "Academy master: %s"},
    {3478202674u, "Academy online %d / %d   Points %d / %d"},
    {2984560703u, "Time: %d h %d min"},
    {407122043u, "Student"},
    {1025836430u, "Academy Notice"},
    {1252889251u, "Academy list"},
    {590424390u, "Ranking"},
    {3981387813u, "Honour list"},
    {4247599939u, "Money compensation"},
    {3909293900u, "Item compensation"},
    {2444593817u, "Leave the academy"},
    {2024588988u, "Academy Ranking"},
    {329872242u, "Last recruitment"},
    {2611666659u, "Rank"},
    {3639402573u, "Guild"},
    {2461244647u, "Master"},
    {1435657852u, "Ranking I"},
    {1301508213u, "Ranking II"},
    {1945289397u, "Academy Honour"},
    {1871150070u, "Date"},
    {892549515u, "Graduates"},
    {1077814143u, "Level"},
    {608536990u, "Entered"},
    {3336550843u, "Graduated"},
    {915567012u, "Academies"},
    {1971748777u, "Masters"},
    {3930532668u, "Places"},
    {1939511739u, "Money Compensation"},
    {4115034785u, "Paid from the academy storage."},
    {2508887235u, "Storage"},
    {3322281765u, "Item Compensation"},
    {3587293630u, "Count"},
    {2425656516u, "Give the compensation to the members now?"},
    {860397161u, "The compensation was given."},
    {409888371u, "Only the academy master may change the compensation."},
    {3312325678u, "Only the academy master gives the compensation."},
    {3118942252u, "%s stacks to %s at most."},
    {493639808u, "Only items of the academy storage can be placed here."},
    {1620139252u, "Only a fully charged item can be placed here."},
    {52642655u, "%s is the academy master now."},
    {3422424607u, "The compensation table was stored."},
    {4081468459u, "%s paid %s into the academy storage."},
    {2290775967u, "The academy storage does not hold that much money."},
};

// Kept apart because these entries belong to the second text table.
const SampleAcademyText kAcademyTexts2[] = {
    {1297492034u, "Back"},
};
}  // namespace

std::span<const SampleAcademyText> GetSampleAcademyTexts()
{
    // The span takes its length from the array, so adding an entry needs no change here.
    return kAcademyTexts;
}

std::span<const SampleAcademyText> GetSampleAcademyTexts2()
{
    return kAcademyTexts2;
}
