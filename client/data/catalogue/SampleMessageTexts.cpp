/*
 * Holds the game's message wording, from guild, academy and party notices to item lines and window
 * labels, in two constant arrays that pair a 32-bit key with a text. Two getters hand the arrays
 * out as read-only spans; nothing is looked up, formatted or copied on the way, so placeholders
 * such as %s reach the caller as written. Many topics have rows in both arrays, so the topic alone
 * does not tell which table holds a message. The data is ready before any code runs and does not
 * change, so the getters need no order of calls.
 */
#include "client/data/catalogue/SampleMessageTexts.h"

namespace
{
// Placeholders are a contract with the code that formats a text. Some numbers go in as text ("You
// received %s points."), others as integers ("You lost %d experience."); by printf rules, swapping
// %s and %d without changing the argument is undefined behaviour. Arguments fill the slots from
// left to right, so rewording must keep their order. "Attack %d - %d (+%d)" with 12, 18 and 3
// gives "Attack 12 - 18 (+3)", and "Grade bonus %d%%" with 15 gives "Grade bonus 15%". "%Y-%m-%d
// %H:%M" is a strftime pattern instead, where %d is the day of the month.
const SampleWeddingText kMessageTexts[] = {
    // Display options
    {0x1547855Cu, "Antialiasing takes effect after you restart the game."},

    // Quest rewards
    {0x5220FF1Du, "You received %s points."},
    {0x59270770u, "You earned the title %s."},
    {0x616B5459u, "You are now affected by %s."},
    {0xA97656B1u, "You received the mini-house %s."},

    // Academy requests: questions and their answers
    {0x026A937Cu, "You are not in an academy."},
    {0x044A2A5Eu, "Make yourself the academy master?"},
    {0x0F0C3E24u, "You cannot expel a member of a higher rank."},
    {0x2F9B6F74u, "%s has joined the academy."},
    {0x516E736Fu, "%s is already in an academy."},
    {0x5F4D8E83u, "Make %s the academy master?"},
    {0x629B6588u, "You have left the academy."},
    {0x66C0CFEFu, "%s cannot join the academy."},
    {0x6BBB00C3u, "You cannot leave the academy now."},
    {0x7574F8CBu, "The academy is full."},
    {0x84B2CBE5u, "The member could not be expelled."},
    {0x86D6CFB9u, "Leave the academy of %s?"},
    {0x889B9BBAu, "You cannot expel yourself."},
    {0x8AE7DEB7u, "The academy could not be left."},
    {0xC1E4B8E3u, "Expel %s from the academy?"},
    {0xC34FF660u, "That academy member was not found."},
    {0xCCEDD5FFu, "%s has been expelled from the academy."},
    {0xCEF8D8D4u, "You are not allowed to do that in the academy."},
    {0xD4D93C40u, "The academy request failed."},

    // Academy member list notices
    {0x090E835Fu, "%s has changed the academy rank of %s."},
    {0x67DEDEC2u, "%s has logged in."},
    {0x7498906Du, "You have left the academy of %s."},
    {0xAAED2111u, "%s has joined the academy."},
    {0xB8BEA83Du, "%s has changed your academy rank."},
    {0xBC1932FFu, "%s has left the academy."},

    // Stat changes and name notices
    {0x93F7FDF7u, "Constitution changed by %s."},
    {0xD0483643u, "%s has taken a new name."},
    {0xD8F807F0u, "Dexterity changed by %s."},
    {0xDC0B07EBu, "Mentality changed by %s."},
    {0xE1FD07ECu, "Intelligence changed by %s."},
    {0xE70707EAu, "Strength changed by %s."},

    // Guild invitations, member notices and request answers
    {0x210BFF34u, "%s invites you to join the guild of %s. Do you accept?"},
    {0x23542449u, "The guild member could not be found."},
    {0x31824D8Eu, "%s cannot join the guild."},
    {0x7DDDB5F7u, "The guild request failed."},
    {0x868973E4u, "Guild member %s has logged in."},
    {0x89E6C3E3u, "Your guild has left the tournament %s."},
    {0x96E2E7DDu, "The guild master cannot leave the guild."},
    {0xB1DBBE52u, "You have no right to do that in the guild."},
    {0xBBAFBBE5u, "The guild is busy. Please try again later."},
    {0xBDBBBE16u, "%s refused the guild invitation."},
    {0xC4C9EA1Fu, "That player is not online."},

    // Guild tournament: storage, entry, matches and the guild window's tournament line
    {0x0623167Fu, "The tournament storage money was not taken out."},
    {0x374D4474u, "The tournament entry time is over."},
    {0x54A4ABA1u, "Your guild has already entered the tournament."},
    {0x7DCBCCE1u, "The tournament storage could not be used."},
    {0x80CAB5D5u, "The tournament request could not be handled."},
    {0x83CAC2CEu, "Your guild has entered the tournament."},
    {0xA3BFB711u, "There is not enough money in the tournament storage."},
    {0xB8C83533u, "Only the guild master may enter the tournament."},
    {0xC62C0E33u, "Only the guild master may use the tournament storage."},

    // Item class lines
    {0xEA04D9F3u, "can use this."},

    // Guild and academy storage notices
    {0x456C6A78u, "%s put %s into the academy storage."},
    {0x4735AB76u, "%s stored %s and %s of %s in the academy storage."},
    {0x599062A1u, "%s put %s into the academy storage."},
    {0x5EA05E90u, "%s put %s into the guild storage."},
    {0x837E95AFu, "%s put %s into the guild storage."},
    {0x96830AC4u, "%s took %s from the academy storage."},
    {0xA4C0B9C4u, "%s took %s and %s of %s from the guild storage."},
    {0xAAFFB2DFu, "%s stored %s and %s of %s in the guild storage."},

    // Guild creation, war requests and the guild profile
    {0x03311999u, "%s changed the guild profile on %s."},
    {0x0D52147Au, "The war lasts %s hours %s minutes %s seconds."},
    {0x243F1C56u, "The guild %s has been founded!"},
    {0x2C47459Fu, "%Y-%m-%d %H:%M"},
    {0x69FECEE7u, "The war with %s has begun!"},
    {0xACDC0C2Eu, "The guild %s is now at war."},
    {0xACDCC82Eu, "Your guild is now at war with %s!"},
    {0xE19E6689u, "That guild is already at war."},
    {0xED4AFF87u, "The war cannot be declared now."},
    {0xF0452044u, "The war request failed."},
    {0xFA2A187Fu, "The guild could not be created."},
    // How a war ended, with the other guild's name.
    {0xF83D2489u, "Your guild won the war against %s!"},
    {0xB802C148u, "Your guild lost the war against %s."},
    {0xBE422730u, "The war against %s ended in a draw."},

    // Login to the world server
    {0x1A1F264Bu, "The world server refused the login."},
    {0x40526158u, "Could not connect to the world server."},
    {0x414F1857u, "The world server is full. Please try again later."},
    {0xD11E2748u, "The world server is under maintenance."},

    // Character selection: deletion, renaming and entering the world
    {0x3095528Au, "That name is already taken."},
    {0x402F9560u, "The character could not be deleted."},
    {0x807B787Eu, "Could not enter the game world."},
    {0x8190D6C7u, "There is no free character slot."},
    {0x867B86D0u, "A guild master cannot be deleted. Hand over the guild first."},
    {0xCF16104Bu, "The connection to the world server was lost."},

    // Zone login
    {0x1B353333u, "The zone refused the login."},

    // Sitting and item boxes
    {0x9BAA7AA1u, "You cannot sit while moving."},
    {0xAAA37ADEu, "You cannot sit while your store is open."},

    // Skill use refusals
    {0x2A664B39u, "Not enough SP."},
    {0x31667969u, "This skill cannot be used on a friend."},
    {0x8AA587D4u, "There is no target."},
    {0xE9E1202Bu, "This skill needs another weapon."},
    {0xF042314Cu, "This skill cannot be used on that target."},
    {0xF6EB252Eu, "The skill is not ready yet."},

    // Party member popup entries
    {0x48423F8Bu, "Leave party"},
    {0x4E427E7Cu, "Transform"},
    {0xC1DDF228u, "Member status"},
    {0xF2D4CFE7u, "Kick from party"},

    // Battle notices
    {0xE3E43B35u, "%s is attacking you!"},

    // Activity refusals
    {0x3B582498u, "You are busy with something else."},

    // Abnormal states, experience loss and skill errors
    {0x0A653383u, "You are bound."},
    {0x2D582C7Du, "A curse has worn off."},
    {0x4EFACDCBu, "You are stunned."},
    {0x6808C3CCu, "You are silenced."},
    {0xAB03F4E8u, "You lost %d experience."},
    {0xE5493047u, "A blessing has worn off."},
    // The level-20 notice of the guild-war notice window
    {0x6BABCEC5u, "At level 20 your guild may now take part in guild wars."},

    // Operator command errors
    {0xE61D1911u, "Enter a name."},
    {0xE61E1911u, "Enter a number."},
    {0xE61F1911u, "The number must not be 0."},
    {0xE6201911u, "Enter a reason."},
    {0xE6211911u, "The reason must not be empty."},
    {0xE6221911u, "Enter a text."},

    // Whisper and shout answers, remaining time
    {0x1A5A5597u, "Time left: %s seconds."},
    {0x4CB87A75u, "That player is not online."},
    {0x88A89689u, "You cannot shout now."},
    {0x8BC37FD3u, "That player does not accept whispers."},
    {0xA300D0D3u, "Please wait before you shout again."},

    // Gathering and production
    {0x6C92597Bu, "You cannot gather now."},
    {0xBFF72827u, "Your tool is not in a usable slot."},
    {0xCEF24328u, "The production failed."},
    {0xFF3B7E8Du, "You need a tool to gather this."},

    // Kingdom quest joining and leaving
    {0x31480F32u, "You have joined the kingdom quest."},
    {0x7697DCC5u, "You cannot leave the kingdom quest now."},
    {0xC8D2CB46u, "You have left the kingdom quest."},
    {0xD905C7E9u, "You could not join the kingdom quest."},

    // Kingdom quest events and name changes
    {0x226625A6u, "The request failed."},
    {0x55985497u, "The academy storage is busy."},

    // Tournament and academy results
    {0x38664AF3u, "The academy is not open to you."},
    {0xB2EBE824u, "The academy request was refused."},
    {0xD2DF1F23u, "The tournament request failed."},

    // Wedding notices and questions
    {0x0A6E6E51u, "Your partner is waiting for your answer."},
    {0x1030E51Du, "The wedding cannot take place now."},
    {0x69B4ABA3u, "The wedding has been cancelled."},
    {0x7AFED2CEu, "The wedding is set for %s."},
    {0x7CBCC7B9u, "Your partner is not here."},
    {0x8908C0D3u, "The wedding has been moved to %s."},
    {0xCAEDDB1Du, "Do you take this partner in marriage?"},
    {0xEE1DE136u, "Your answer was not accepted."},

    // Lost connections
    {0xCFCE1341u, "The connection to the world server was lost."},

    // Friend requests and answers
    {0x1E211B32u, "%s declined your friend request."},
    {0x3193516Au, "%s refused your friend request."},
    {0x3C4C2240u, "%s is now your friend."},
    {0x62A2B6B6u, "%s does not accept friend requests."},
    {0x67D7C9C6u, "%s is already your friend."},
    {0x6D7D63B6u, "Your friend list is full."},
    {0x70F1D7EEu, "%s could not be added as a friend."},
    {0x789E827Fu, "%s's friend list is full."},
    {0x7D93A5B4u, "%s was removed from your friends."},
    {0x7F957CB5u, "%s removed you from their friends."},
    {0x8A91E3C9u, "%s could not be removed from your friends."},
    {0xD2302531u, "%s wants to be your friend. Accept?"},
    {0xDCE7181Du, "%s was not found."},

    // Party kick, lead and loot mode
    {0x254E645Fu, "%s is now the party leader."},
    {0xD5E5E812u, "Loot mode: %s"},
    {0xDC092711u, "You are now the party leader."},

    // Pick-up, weapon effects and class changes
    {0x78E7CEBFu, "%s is now a %s."},
    {0xD6433C22u, "You are now a %s."},
    {0xDAEBBECAu, "You have no class yet."},

    // Reports, prison and promises
    {0x023C3216u, "Your report was withdrawn."},
    {0x1931172Du, "The promise was ended by the other side."},
    {0x31BB639Bu, "Promise reward: %s"},
    {0x38443D4Cu, "The report form is closed."},
    {0x3A5A878Du, "You are in prison for %s minutes. (%s: %s)"},
    {0x48497076u, "%s has grown in level."},
    {0x4E3E375Cu, "Your promise with %s has ended."},
    {0x62F2AFB0u, "You can make a new promise after %s."},
    {0x7BCDBCD7u, "You made a promise with %s."},
    {0x88939FC3u, "You have been released from prison."},
    {0x8CA78BD0u, "%s ended the promise."},
    {0x8EB36C96u, "%s sent you %s as a promise reward."},
    {0x900FB2E7u, "Promise reward: %s x%s"},
    {0xA4D5C7CFu, "%s was released from the promise."},
    {0xC3E8E91Au, "The report could not be withdrawn."},
    {0xDC481E32u, "%s was removed from your promises."},
    {0xDE3C2B23u, "Write what you want to report."},
    {0xEAF2BFE1u, "%s made a promise with you."},
    {0xF3FCC131u, "Your promise has ended."},

    // Titles
    {0x35592775u, "You cannot do that while riding."},
    {0x3564277Au, "Your title is now %s."},
    {0x40501919u, "You cannot do that while sitting."},
    {0x85F9C1CFu, "The weapon title could not be set."},
    {0xE60FBF0Fu, "The title could not be changed."},

    // Picking up ground items
    {0xF4F9E3F0u, "Your inventory has no room."},

    // Item results
    {0x1B3F4B7Au, "The item is broken."},
    {0x1CA66555u, "The item cannot be split."},
    {0x20611375u, "The item is locked."},
    {0x299F4B7Bu, "That item cannot be used here."},
    {0x2D1A2931u, "The item's time cannot be extended."},
    {0x35B67A82u, "You cannot pick that up."},
    {0x4B539891u, "Your mount is too tired."},
    {0x62ABC4A2u, "The item cannot be used yet."},
    {0x69A17256u, "You already carry that effect."},
    {0x82F4CCD8u, "You cannot drop items on this map."},
    {0x8395B8B6u, "The item was destroyed."},
    {0x83B16E5Fu, "That effect is stronger than this item."},
    {0x85F7D6D1u, "The item cannot be used in combat."},
    {0x8610D8D7u, "That item cannot be traded."},
    {0x87988A83u, "The item could not be used."},
    {0x879E8177u, "The item was not sold."},
    {0x8AA39ED1u, "The item cannot be used now."},
    {0x9603EFF2u, "The item could not be moved."},
    {0xA4948173u, "The item could not be equipped."},
    {0xBB96C5B3u, "The item destruction was stopped."},
    {0xC10BE2EDu, "You got %s."},
    {0xC2E7260Du, "The item could not be changed."},
    {0xD4DBE3D2u, "The item is in use."},
    {0xD7D72510u, "The item cannot be dropped."},
    {0xDD291C2Du, "The item's time has run out."},
    {0xE36A2F38u, "You are too far away to pick it up."},
    {0xF835350Bu, "You cannot ride here."},

    // NPC menu
    {0x2E6F7494u, "The menu is closed."},

    // Item use refusals and questions
    {0x093F290Eu, "Replace the equipped %s?"},
    {0x7FFED6DEu, "Your level is too low for this."},
    {0x8BAAC2D9u, "You cannot use items while trading."},

    // Mini-house editing
    {0x30807D88u, "Use"},

    // Mini-house name dialog
    {0x159C5589u, "Name of the mini-house"},

    // Skill learning and resets
    {0x3448756Bu, "The skill could not be used."},
    {0x4969746Bu, "Your skill empowerment has been reset."},
    {0x86AE677Du, "The skill %s was erased."},
    {0x939C8493u, "Your skills have been reset."},
    {0xD1EB2A3Fu, "You gained %s skill points."},

    // Party lead requests
    {0x472CFCABu, "That player is not in your party."},

    // Private store results
    {0x4DB07B7Fu, "The store request failed."},
    {0xA7A775C3u, "The store could not be opened."},
    {0xEDFC2259u, "The store owner is not here."},

    // Soul stones
    {0xD2FCD5E1u, "The soul stone could not be bought."},
    {0xE5FCC1DFu, "The soul stone could not be used."},

    // Friend removal question
    {0x947EDDBCu, "Remove %s from your friends?"},

    // Hair shop purchases
    {0x382D6040u, "The purchase could not be made."},
    {0x6889597Fu, "Change your character's gender?"},
    {0x827D7D69u, "Nothing was changed."},
    {0x8F9E7F6Eu, "Pay with %s?"},
    {0x94E7E8D1u, "The purchase failed."},
    {0x9DF1C6C1u, "You have no coupon for that."},
    {0xA68A81BFu, "Your new look is ready!"},

    // Hair shop gender rows
    {0x42527D6Fu, "Male"},
    {0x9A937C7Du, "Female"},

    // Character rename box
    {0xFAC40730u, "The name must be at least 4 characters."},

    // Character selection menu
    {0x3051484Au, "%s is in prison (%s)."},
    {0xE9EECF07u, "You have no characters yet."},

    // Number input box
    {0x97A69795u, "You can enter at most %d."},
    {0xEAF9353Bu, "Enter the amount."},

    // Popup menu entries
    {0x78A8A1CFu, "Take in turns"},
    {0xE54F4142u, "Free for all"},

    // Academy list
    {0x1D2F7C72u, "The academy could not be found."},
    {0x6E82B0C0u, "Only characters of level %s or below can join an academy."},
    {0x7398D1CBu, "Ask to join the academy of %s?"},
    {0x919486CCu, "Choose an academy first."},

    // Academy page
    {0x3D634B4Eu, "The academy page could not be changed."},

    // Block list
    {0x0E24476Cu, "(blocked)"},
    {0x2E100D5Fu, "Clear the whole block list?"},

    // Chat name menu and operator questions
    {0xE42F3F31u, "Block"},

    // Friend window
    {0x28344C40u, "Online only"},
    {0x708D957Fu, "Show all"},
    {0x87A3EDFFu, "Last seen %d/%d"},
    {0x8B9D917Bu, "Last seen %d/%d"},
    {0x8F909FD1u, "Online"},
    {0x94E2F5DBu, "Offline"},
    {0x95A9DAEDu, "Class: %s"},
    {0xA0989BF4u, "Not married"},
    {0xB5ECC6ACu, "%s was added to your friends."},
    {0xDA01413Eu, "Not seen yet"},
    {0xDE353F4Du, "Place: %s"},
    {0xEFE6FA48u, "Married"},

    // Promise window
    {0x37490F2Eu, "Ask %s to make a promise?"},
    {0x8FC3BDEDu, "Release %s from the promise?"},
    {0x9DF3B9E1u, "End the promise with %s?"},
    {0xF6FF3844u, "Offline"},

    // Guild NPC menu answers
    {0x4AF28600u, "The guild request failed."},
    {0xAFEB9E38u, "You do not meet the guild's requirements."},

    // Status effect tooltips
    {0x98B2A8E5u, "%d seconds left"},
    {0x9CACA8F0u, "%d minutes left"},
    {0xEC4E4530u, "%s%s%s"},

    // Item information lines
    {0x0E454C48u, "Defence %d (+%d)"},
    {0x0F454C48u, "Defence %d"},
    {0x1B433184u, "Upgrade value %d (+%d)"},
    {0x1B433185u, "Upgrade value %d"},
    {0x1D424C56u, "Attack %d - %d (+%d)"},
    {0x1E424C56u, "Attack %d - %d"},
    {0x21378697u, "Grade bonus %d%%"},
    {0x2E452A82u, "Title value %d (+%d)"},
    {0x2E452A83u, "Title value %d"},
    {0x2E467194u, "Magic attack %d - %d (+%d)"},
    {0x2E467294u, "Magic attack %d - %d"},
    {0x3089A194u, "In store: %d"},
    {0x4338324Cu, "Evasion %d"},
    {0x4B437992u, "Bound to its owner"},
    {0x667A819Au, "Grade bonus %d%%"},
    {0x7EC8DAE4u, "Magic defence %d (+%d)"},
    {0x7EC9DAE4u, "Magic defence %d"},
    {0x97BEF4E9u, " %d days"},
    {0xA703F2F6u, " %d hours"},
    {0xC1D8D332u, "Period:"},
    {0xD3F94C53u, "Hit rate %d"},
    {0xD7383A33u, "Required level %d"},
    {0xF507F634u, " %d minutes"},

    // Item information: titles, sets and prices
    {0x2B424C4Du, "%s %s %s: %s (+%d)"},
    {0x2C424C4Du, "%s %s %s %s: %s (+%d)"},
    {0x3C2F4A36u, "Value"},
    {0x3C4F342Cu, "Cool-down"},
    {0xA6A3EDF0u, "Mastered"},
    {0xD4E9322Au, "Honour price"},

    // Stone tooltips
    {0x2D5A563Cu, "A soul stone gives back SP when it is used."},
    {0x475593A0u, "SP soul stones"},

    // Skill tooltips
    {0x2F368FAAu, "Production skill"},
    {0x3B5C363Au, "Special skill"},
    {0x49328BA3u, "Power"},
    {0x8AA98793u, "House skill"},
    {0x957C6FFDu, "Needs mastery %d"},
    {0xD1C0E7DAu, "A fallen ally"},
    {0xEC4E4539u, "Speed"},

    // Kingdom quest clock
    {0xBAEA2A3Eu, "Five minutes are left!"},

    // Kingdom quest window
    {0x2D4A4395u, "%d to %d players"},
    {0x3841364Fu, "%d players"},
    {0x4353433Au, "Ends at %02d:%02d"},
    {0x9A9A9181u, "Quest: %s"},
    {0x9FB2D8D6u, "Closed"},
    {0xC2EADB35u, "Rewards are given at the end."},
    {0xE608F644u, "Levels %d to %d"},

    // Wedding NPC dialog
    {0x0C4C2971u, "Ask for a divorce"},
    {0x0D78635Au, "Do you want to marry?"},
    {0x64AB75BEu, "Do you want to divorce?"},
    {0x84C1CDBDu, "Divorce"},
    {0xB519170Du, "Stay together"},
    {0xEE133231u, "Marry"},
};

// These rows add to the first table's topics as well as bringing new ones such as auto-run and the
// mount window. One family of lines can span both: "Magic defence %d (+%d)" and "Magic defence %d"
// are in the first table, "Magic defence +%d" is here. In "%m/%d %H:%M" the marks are strftime's
// month, day, hour and minute, so it takes a time, while "Entry requires guild level %d and %d
// members." takes two integers, level first. "%s took %s x%d from the tournament storage." mixes
// two texts and a number, in that order.
const SampleWeddingText kMessageTexts2[] = {
    // Academy requests: questions and their answers
    {0xFD4F187Eu, "Academy members cannot do that."},

    // Guild invitations, member notices and request answers
    {0x0821F67Au, "The guild cannot take more members."},
    {0x718555DFu, "You cannot do that while the guild is at war."},
    {0xB6D4B72Du, "That player already belongs to a guild."},

    // Guild tournament: storage, entry, matches and the guild window's tournament line
    {0x14542566u, "%s of %s defeated %s."},
    {0x20588487u, "%s of %s was defeated by %s."},
    {0x2E449190u, "No tournament is planned."},
    {0x4F3D8783u, "%s was defeated by %s."},
    {0x5D6E54CFu, "Your guild's level is too low to enter the tournament."},
    {0x65F1CADCu, "The tournament item %s is in effect."},
    {0x7AA78EA3u, "%m/%d %H:%M"},
    {0x80E5D3CFu, "The guild tournament has begun."},
    {0x8A899284u, "Your guild has not entered the tournament."},
    {0x90A3A8EDu, "%s defeated %s."},
    {0x91849698u, "%s has joined the tournament."},
    {0x9496888Eu, "%s took %s from the tournament storage."},
    {0x96A9F6F1u, "Your guild has entered the tournament."},
    {0x9CB4AF28u, "Your guild is too small to enter the tournament."},
    {0xA3E49BCCu, "The tournament is full."},
    {0xADF1D9C9u, "The tournament item %s has worn off."},
    {0xC4F4D2F4u, "Entry requires guild level %d and %d members."},
    {0xC7F58A08u, "Entering the tournament costs %s."},
    {0xDD093B47u, "%s took the flag from %s."},
    {0xE0FDFDFBu, "Your guild reached round %d."},
    {0xE56A1C4Fu, "The tournament item %s was used."},
    {0xE5F5EC07u, "%s has taken part in the tournament."},
    {0xE8E5D4EDu, "%s took %s x%d from the tournament storage."},
    {0xEAFAF63Du, "The tournament is under way."},
    {0xF4013244u, "%s has won the guild tournament!"},

    // Guild creation, war requests and the guild profile
    {0x031C0DACu, "Your guild cannot declare war yet."},
    {0x59635D90u, "That guild cannot be challenged."},
    {0x80DCC5C0u, "The guild has a new name."},

    // Character selection: deletion, renaming and entering the world
    {0x0A25201Du, "That name cannot be used."},
    {0x796E65B8u, "This character must choose a new name first."},
    {0xA7D8C2F0u, "The rename failed (%s)."},
    {0xD6E60B0Fu, "The character has been renamed."},

    // Auto-run
    {0x3F527D9Cu, "Auto-run is on."},
    {0x5A8C7D85u, "Auto-run is off."},

    // Sitting and item boxes
    {0x2EB58D86u, "Open this box?"},
    {0x3AB2967Cu, "You cannot sit while riding."},
    {0x786078BDu, "You cannot sit while stunned."},
    {0x9FAA738Fu, "You cannot sit now."},

    // Skill use refusals
    {0x5A935C05u, "There is no free place at that furniture."},

    // Battle notices
    {0xD5562A42u, "You have fallen. Rest and heal before you go on."},

    // Abnormal states, experience loss and skill errors
    {0x4F19C4B8u, "You are frozen in place."},
    {0x90A492AEu, "The skill cannot be used here."},
    {0x9FEDBEC2u, "The skill cannot be used now."},
    {0xE72A517Cu, "The skill failed."},

    // Whisper and shout answers, remaining time
    {0x255F559Du, "Time left: %s minutes %s seconds."},
    {0xC10ADD20u, "That player has blocked you."},

    // Kingdom quest joining and leaving
    {0x06415E9Cu, "The kingdom quest is over."},

    // Kingdom quest events and name changes
    {0x2E90813Du, "Your character's name has been changed."},
    {0x8AEE8F92u, "The name change failed."},

    // Wedding notices and questions
    {0x89C0CDB9u, "The wedding request failed."},

    // Leaving the game
    {0x2D9F6D95u, "You cannot leave while in the dice game."},

    // Friend requests and answers
    {0x2164D4D9u, "%s is not online."},
    {0x98CAEA27u, "%s has blocked you."},
    {0xD9103335u, "You cannot add yourself as a friend."},

    // Miscellaneous results and map notices
    {0x21A39D6Du, "%s cannot do that now."},
    {0x35AC8487u, "You cannot leave the guild now."},
    {0x72A18F74u, "Done."},
    {0x8AF6DEFCu, "The map has changed its rules."},

    // Party kick, lead and loot mode
    {0x1E8367A3u, "You cannot kick now."},
    {0x3F654FCAu, "That player is not in your party."},
    {0x6CD9A8DBu, "Only the party leader can kick."},
    {0xA3D3DCCEu, "That player is not in your party."},
    {0xF914141Cu, "Only the party leader can pass on the lead."},

    // Pick-up, weapon effects and class changes
    {0x275D786Cu, "The weapon effect cannot be applied."},
    {0xAFF3D4F6u, "Your inventory is full."},

    // Reports, prison and promises
    {0x163D3E3Cu, "You cannot graduate yet."},
    {0x6E819FB1u, "Graduation gift: %s"},
    {0x850799A6u, "Your promise has ended with your graduation."},
    {0xA5E72706u, "Congratulations, %s, you have graduated!"},

    // Guild vault notice
    {0x314B3839u, "The guild vault is open."},

    // Picking up ground items
    {0x72B4E9C5u, "You cannot pick up items while riding."},

    // Item results
    {0x16306F77u, "No lots are left."},
    {0x2A50996Cu, "The mount item cannot be used now."},
    {0x3C504783u, "The item has expired."},
    {0x51746E67u, "You are not riding."},
    {0x63798E63u, "Your mount needs food."},
    {0x66917763u, "Your mount cannot learn more."},
    {0x7A09E9D9u, "The mount could not be changed."},
    {0xE0DAC2DDu, "The mount is at its highest level."},

    // Item use refusals and questions
    {0x20548D7Fu, "You cannot ride now."},
    {0x3B54509Bu, "You must be level %s to use this vault."},

    // Mini-house editing
    {0x3E3F4992u, "Leave without saving?"},
    {0x7E97E3DFu, "Visit the guild house of %s?"},
    {0x8E78C7CDu, "Play"},
    {0x99C1A5FEu, "You can only place furniture in a house."},

    // Mini-house notices
    {0x1F3C4B8Eu, "The visitor limit has changed."},
    {0x21292B8Cu, "An unknown visitor has arrived."},
    {0x27453F96u, "Visitors will see the notice."},
    {0x6B858CD0u, "The house notice has changed."},
    {0x728986AAu, "The house is being arranged."},
    {0xB5DE3031u, "The furniture could not be loaded."},
    {0xE2EB542Fu, "Visitors will not see the notice."},

    // Character rename box
    {0xA44706DCu, "That is already the character's name."},

    // Popup menu entries
    {0x46424637u, "Whisper"},

    // Chat name menu and operator questions
    {0x1E60957Bu, "Ban this player from chat?"},
    {0x8303E8DAu, "Kick this player?"},
    {0xA5F8EBE7u, "Find player"},
    {0xDD014A28u, "Ban from chat"},
    {0xEC03F7F6u, "Report player"},
    {0xF3F14845u, "Kick player"},

    // Friend window
    {0x2C41241Eu, "You now accept friend requests."},
    {0x3552452Fu, "Requests off"},
    {0x72B197C7u, "Friend requests are refused."},
    {0xCAF12016u, "You now refuse friend requests."},

    // Guild NPC menu answers
    {0x22748095u, "The guild cannot be made now."},
    {0x747245E1u, "The guild is already at its highest level."},

    // Item information lines
    {0x51393D4Au, "Grade bonus +%d"},
    {0x7ECADAE4u, "Magic defence +%d"},
    {0xDEF75A54u, "Grade bonus +%d"},

    // Item information: titles, sets and prices
    {0x4F472D2Fu, "Token price: %d"},
    {0xDB03E333u, "%d pieces:"},
    {0xDB653F36u, "Set items:"},

    // Inventory actions
    {0xB23A203Fu, "That item cannot be repaired."},

    // Skill tooltips
    {0x275B438Du, "Healing"},
    {0xCEF3EEEEu, "Set: %s"},

    // Kingdom quest clock
    {0x78C0D8F8u, "Kill monsters to earn a reward."},
    {0xAFDAD647u, "Kills: %d"},

    // Mini-map guild panel
    {0x2B6E9B93u, "Leave the guild tournament?"},

    // Mount window
    {0xE4F43647u, "Speed %d"},
};

}  // namespace

// The span keeps the source order, which is by topic and not by key: the academy requests climb
// from 0x026A937C to 0xD4D93C40, then the next group starts low again at 0x090E835F. A binary
// search over the rows would therefore miss entries; a lookup has to scan them or build its own
// index. The compiler does not reject a key entered twice, and both rows would then come out here.
std::span<const SampleWeddingText> GetSampleMessageTexts()
{
    // The array converts to a span that carries its address and row count, so rows can be added or
    // removed above without touching this line. At least one row must remain, since standard C++
    // has no arrays of length zero. The span does not own the rows, but they live as long as the
    // program, so a caller may keep it.
    return kMessageTexts;
}

// Kept apart from the first getter because a text's table matters as well as its key. Equal
// wording does not merge rows: "That player is not in your party." is here under 0x3F654FCA and
// 0xA3D3DCCE, and in the first table under 0x472CFCAB. Dropping one as a duplicate would leave its
// key without a text. A row moved to the other table disappears from this span, so whatever asks
// for its key must then look in the other table.
std::span<const SampleWeddingText> GetSampleMessageTexts2()
{
    // Each call gives a view of the same rows, so calling again costs no allocation and yields the
    // same addresses. The row type is SampleWeddingText here too, although weddings are just one
    // of the topics; the name sets no limit on what a row may say. A row gives no length for its
    // text, so a reader finds the end by the closing zero of the string literal.
    return kMessageTexts2;
}
