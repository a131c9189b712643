#pragma once
// The sample zone's trader, Hilde (kViewMerchant): the zone side of her NPC dialog.
//   8/10 {handle}: a talk to her opens her dialog (8/28 {her monster id}); the game shows her
//         script's menu.
//   8/29 {byte}: a menu button's "server_ack n": 1 the item shop (its goods' list, 15/9), 2 the
//         skill trainer (its books' list, 15/10), 3 the soul stones (15/5 with the sample's stone
//         list); other values are answered with nothing. The shop and trainer lists open the
//         merchant's service (ZoneShop), which answers the purchases.
//   8/11 (no body): the end of the NPC service while her dialog or a service of hers is open.
// Menu choices are hers once she was spoken to, also after an 8/11: "linkto" ends the service and
// the game shows her next section by itself, whose choices reopen her business.
// The upgrade ("opendlg itemupgrade") and the hair shop ("logout beautyshop") are the game's own
// and reach the zone as no request of this dialog. Every request's size is checked; one that does
// not fit is a mismatch and left unanswered. Not thread-safe.
#include "tools/sampleserver/ZoneGathering.h"

class ByteReader;
class ZoneShop;

class ZoneNpcDialog
{
public:
    // The dialog's requests; bKnown false for other messages (a talk to another NPC, an end of
    // service while nothing of Hilde's is open). The shop's services are opened on the merchant.
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneShop& rkShop);

    bool IsOpen() const { return m_bOpen; }
    int GetTalks() const { return m_iTalks; }

private:
    bool m_bOpen = false;
    int m_iTalks = 0;
    bool m_bLastTalkHers = false;
};
