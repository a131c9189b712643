/*
 * Supplies the dice windows' sample wording as two constant lists, one per text table. The lists
 * stay private to this source, and two getters lend them out as read-only views without copying a
 * row. The arrays last as long as the program, so a view can be kept without anyone owning or
 * freeing it.
 */
#include "client/data/catalogue/SampleDiceTexts.h"

namespace
{
const SampleWeddingText kDiceTexts[] = {
    {524452521u, "Name"},
    {949315223u, "Dice hall of fame"},
    {2861589888u, "This week"},
    {1094200734u, "All time"},
};

// The labels and the rules lines have to agree with each other. The totals run from 4 to 17: five
// pairs that each add up to 21 (4 or 17, up to 8 or 13) plus the four middle values 9 to 12 make
// 14. With 4 even-money bets, 6 single faces, 6 doubles, 6 triples, any triple and 15 face pairs
// that gives the 52 bets named in the rules. Some sentences run over two rows, so reword both
// halves together.
const SampleWeddingText kDiceTexts2[] = {
    {2340913102u, "Dice reward item"},
    {842412080u, "What it has kept:"},
    {3419405878u, "%d rounds, %d wins, %d jackpots"},
    {4159246617u, "Claim it in the house."},
    {4148176706u, "Winnings"},
    {4209293596u, "Your stake on the table"},
    {2123874505u, "Your share"},
    {1145379102u, "Money in hand"},
    {3654010840u, "Hall of fame"},
    {875959699u, "Dice rules"},
    {2609736398u, "The most the bet allows"},
    {4199170623u, "Leave the table"},
    {4075230526u, "%d s"},
    {1076959369u, "Three dice are rolled by the dealer."},
    {1194398532u, "Stake on any of the 52 bets"},
    {1261774232u, "while the countdown runs."},
    {2156364509u, "Left click stakes, right click takes back."},
    {1064731273u, "Coins choose the step of a click."},
    {1064796809u, "Winning bets pay by the sheet,"},
    {1064862345u, "the house keeps its fee."},
    {1064927881u, "A triple loses every total bet."},
    {1064993417u, "Good luck!"},
    {1756617379u, "See the payout sheet for the rates."},
    {3807222486u, "Payouts"},
    {372323684u, "Payout sheet"},
    {2861720692u, "Bet"},
    {3754999529u, "Total"},
    {2380964551u, "Single face"},
    {3891451368u, "Totals"},
    {1955976654u, "Even / Odd"},
    {2406384082u, "Big / Small"},
    {2105045221u, "Double"},
    {894205563u, "Triple"},
    {2493892035u, "Any triple"},
    {672549397u, "4 or 17"},
    {655772182u, "5 or 16"},
    {638994967u, "6 or 15"},
    {622217752u, "7 or 14"},
    {605440537u, "8 or 13"},
    {839274086u, "9 to 12"},
    {777027188u, "Two faces"},
    {2532359645u, "One die"},
    {2616248294u, "Two dice"},
    {2297480411u, "Three dice"},
    {4076346413u, "1 : 1"},
    {4076348205u, "1 : 8"},
    {573381677u, "1 : 150"},
    {4062977325u, "1 : 24"},
    {4062715949u, "1 : 50"},
    {4062715437u, "1 : 18"},
    {4063239213u, "1 : 14"},
    {4062845997u, "1 : 12"},
    {4076347693u, "1 : 6"},
    {4076347437u, "1 : 5"},
    {4076346669u, "1 : 2"},
    {4076346925u, "1 : 3"},
    {2526314465u, "Claim"},
    {2358563810u, "Close"},
    {2531705054u, "This item holds money"},
    {2291837901u, "won at the dice table."},
    {2708699877u, "Claim it into your purse?"},
    {624918410u, "Value: %d"},
    {3090622483u, "Pays on the total's parity."},
    {3568444197u, "Big 11-17, small 4-10."},
    {3267105336u, "Two dice show the face."},
    {2045694400u, "All three show the face."},
    {3628537864u, "Any three alike."},
    {840237707u, "The total of the three dice."},
    {1928516025u, "Both faces appear."},
    {792585995u, "The face on one to three dice."},
};
}  // namespace

std::span<const SampleWeddingText> GetSampleDiceTexts()
{
    // The span takes its length from the array, so an added row reaches callers with no count to
    // update.
    return kDiceTexts;
}

// Both getters return the same type, so the compiler cannot notice if the two tables are swapped.
std::span<const SampleWeddingText> GetSampleDiceTexts2()
{
    return kDiceTexts2;
}
