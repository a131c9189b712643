// The wedding windows.
#include "client/windows/wedding/WeddingWindows.h"

#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kTitlePropose = 2227222986;
constexpr uint32_t kTitleResult = 2495771863;
constexpr uint32_t kTitleEntry = 3825139232;
constexpr uint32_t kTextNoTarget = 3908288481;
constexpr uint32_t kTextProposer = 526667871;
constexpr uint32_t kTextAccepted = 476204914;
constexpr uint32_t kTextRefused = 3998348813;
constexpr uint32_t kTextEntryDate = 1691133892;
constexpr uint32_t kTextPartner = 2768493274;
constexpr uint32_t kTextNumber = 4010009566;
constexpr uint32_t kTextMarried = 4245741530;
constexpr uint32_t kTextEngaged = 4128121150;
constexpr uint32_t kTextThird = 3977062437;
constexpr uint32_t kTextDateFormat = 4143298517;
constexpr uint32_t kTextLastSeen = 997266748;
constexpr uint32_t kTextOnline = 3742117675;
constexpr uint32_t kTextMap = 1095246151;
// Only these two codes bring up the result window; ShowResult prints the text of any other code as
// a system message.
constexpr uint16_t kAccepted = 4800;
constexpr uint16_t kRefused = 4810;

// A null or hidden window is left alone, so callers need not check first.
void Close(PgWin* pkWin)
{
    if (pkWin != nullptr && pkWin->IsVisible())
        UiWindowManager::Get().CloseWindow(pkWin);
}

// The frame, the theme, the panels and the title; false without the scene or the title.
bool BeginWedding(GameWindowBuild& rkBuild, PgWinFrame& rkWin, const char* pcFile, const char* pcName,
                  PgEventSink* pkOwner, uint32_t uiTitle)
{
    if (!rkBuild.Begin(rkWin, pcFile, pcName, pkOwner))
        return false;
    if (PgWinImage* pkTheme = rkBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    if (PgWinImage* pkPanel = rkBuild.Image("Panel03", kGameWinTexture))
        pkPanel->SetEnabled(false);
    return rkBuild.CommonNodes(uiTitle);
}

// An iDy of 1 is the resting position and leaves the text at its node; 2 moves it down one pixel.
// This keeps the parameter in step with ImageWithText, where iDy is the offset inside the image.
PgWinText* WhiteText(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText, int32_t iDy = 1)
{
    PgWinText* pkText = rkBuild.TextAtNode(pcNode, pcText, 5);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetColorBytes(255, 255, 255, 255);
    if (iDy != 1)
        pkText->SetPosition(pkText->GetX(), pkText->GetY() + iDy - 1);
    pkText->SetEnabled(false);
    return pkText;
}

// An image at the node with a white text over it (a child of the image, so that it is drawn over
// it); the text alone when the image cannot be made.
PgWinText* ImageWithText(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText, int32_t iDy = 1,
                         int32_t iAlign = 5)
{
    PgWinImage* pkImage = rkBuild.Image(pcNode, kGameWinTexture);
    if (pkImage == nullptr)
        return WhiteText(rkBuild, pcNode, pcText, iDy);
    // The text gets the image's full width and height, so iAlign places it within the image. When
    // WhiteText stands in for a missing image, its own alignment 5 applies instead.
    PgWinText* pkText = CreateTextControl(0, iDy, static_cast<uint32_t>(pkImage->GetWidth()),
                                          static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetEnabled(false);
    return pkText;
}

// An edit box over the node, 2 pixels below it, that a click gives the keyboard (the player types
// the proposal and the reply into them).
EditBoxWin* EditAt(GameWindowBuild& rkBuild, PgWin* pkParent, const char* pcNode, uint32_t uiStyle, int32_t iMax)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    if (!GetNodeScreenRect(rkBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    // The node's rectangle is in screen coordinates, while the box is placed relative to its
    // parent, so the window's origin is taken off. A node at 410, 220 with the origin at 300, 150
    // gives 110, 72. Negative sizes become 0 first, because the unsigned cast would make them
    // huge.
    EditBoxWin* pkBox = CreateEditBox(iX - rkBuild.GetOriginX(), iY - rkBuild.GetOriginY() + 2,
                                      static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                      pkParent, uiStyle, iMax, 1, false, 0, true);
    if (pkBox != nullptr)
    {
        pkBox->SetImeNativeMode(1);
        pkBox->ClearText();
    }
    return pkBox;
}

PgWinBut* Captioned(GameWindowBuild& rkBuild, uintptr_t uiCommand, const char* pcStem, uint32_t uiKey)
{
    PgWinBut* pkButton = rkBuild.Button(uiCommand, pcStem);
    CreateButtonCaption(pkButton, GetTextByHash(uiKey));
    return pkButton;
}

// The text of a message from an offset: up to its terminator, the message's end or uiMax bytes.
std::string BoundedText(const ByteReader& rkBody, size_t uiOffset, size_t uiMax)
{
    // This test also protects the subtraction below, which is unsigned and would wrap for an
    // offset beyond the end. With 20 bytes, offset 4 and a limit of 37, at most 16 bytes are read,
    // so a text without a terminator cannot run out of the message.
    if (rkBody.Data() == nullptr || rkBody.Size() <= uiOffset)
        return std::string();
    const char* pc = reinterpret_cast<const char*>(rkBody.Data() + uiOffset);
    const size_t uiRoom = std::min(rkBody.Size() - uiOffset, uiMax);
    return std::string(pc, strnlen(pc, uiRoom));
}

// The edit box's text through the word filter, as a field of uiWidth bytes (zero-filled; not
// terminated when the text fills it).
void PutFilteredText(std::vector<uint8_t>& rkBody, const EditBoxWin* pkBox, size_t uiWidth)
{
    // A missing box or a null from the filter ends as an empty text, and the field is still
    // written, so the body keeps its fixed length.
    const char* pcText = pkBox != nullptr ? const_cast<EditBoxWin*>(pkBox)->GetText() : nullptr;
    const char* pcFiltered = pcText != nullptr ? ApplySlanderFilter(pcText) : nullptr;
    PutNameField(rkBody, pcFiltered != nullptr ? std::string_view(pcFiltered) : std::string_view(), uiWidth);
}

// A name that fills its 16 bytes has no terminator, so the length is bounded by the array.
std::string NameField(const char (&ac)[16])
{
    return std::string(ac, strnlen(ac, sizeof(ac)));
}
}  // namespace

// Unpacks local time from 32 bits: years since 2000 in bits 0 to 7, month in 8 to 12, day in 13 to
// 18, hour in 19 to 24 and minute in 25 to 31. 0x3CA1E618 gives 24, 6, 15, 20 and 30, which is 15
// June 2024, 20:30. Zero fails on its month, so an unset date is refused.
bool UnpackWeddingDate(uint32_t uiPacked, std::tm& rkTime)
{
    const int iMonth = static_cast<int>((uiPacked >> 8) & 0x1F);
    const int iDay = static_cast<int>((uiPacked >> 13) & 0x3F);
    const int iHour = static_cast<int>((uiPacked >> 19) & 0x3F);
    const int iMinute = static_cast<int>((uiPacked >> 25) & 0x7F);
    if (iMonth < 1 || iMonth > 12 || iDay < 1 || iDay > 31 || iHour > 23 || iMinute > 59)
        return false;
    rkTime = std::tm{};
    // tm_year counts from 1900, so the year value 24 becomes 124.
    rkTime.tm_year = static_cast<int>(uiPacked & 0xFF) + 100;
    rkTime.tm_mon = iMonth - 1;
    rkTime.tm_mday = iDay;
    rkTime.tm_hour = iHour;
    rkTime.tm_min = iMinute;
    // The -1 lets mktime find out whether daylight saving applies. mktime also fills in the
    // weekday and normalises the date: 31 June passes the range check above and comes out as 1
    // July.
    rkTime.tm_isdst = -1;
    return std::mktime(&rkTime) != static_cast<std::time_t>(-1);
}

std::string FormatWeddingDate(uint32_t uiPacked, const char* pcFormat, size_t uiMax)
{
    std::tm kTime{};
    if (pcFormat == nullptr || *pcFormat == '\0' || !UnpackWeddingDate(uiPacked, kTime))
        return std::string();
    char acText[128] = {};
    // One byte more than uiMax is for the terminator, so 63 gives a 64-byte limit; the buffer caps
    // it at 127 characters. strftime returns 0 when the result does not fit, so a date that is too
    // long comes back empty, not cut.
    const size_t uiLength = std::strftime(acText, std::min(sizeof(acText), uiMax + 1), pcFormat, &kTime);
    return std::string(acText, uiLength);
}

// Returned by reference so that the program can install its owner here. RegisterWeddingWindows
// falls back on it; the pointer is not owned and has to stay valid while windows use it.
WeddingWindowOwner*& WeddingWindowOwnerSlot()
{
    static WeddingWindowOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}

// Compares the whole 16-byte fields, including what follows the terminator, so two names match
// only if their padding is the same too.
bool SameWeddingName(const char (&acA)[16], const char (&acB)[16])
{
    return std::memcmp(acA, acB, 16) == 0;
}

// ---- Writing a proposal ----------------------------------------------------------------------------

bool WeddingProposeInputWin::LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!BeginWedding(kBuild, *this, "Game\\WeddingProposeInput.nif", "WeddingProposeInputWin", pkOwner, kTitlePropose))
        return false;
    ImageWithText(kBuild, "Text01", GetTextByHash(541329992));
    m_pkProposal = EditAt(kBuild, this, "Text01_Field", kEditStyleMultiLine, static_cast<int32_t>(kTextBytes));
    Captioned(kBuild, 0, "Btn01", 2797506020);
    kBuild.Place(0.5f, 0.5f);
    return m_pkProposal != nullptr;
}

// Empties the box at each opening, so that an earlier proposal is not sent again by mistake.
void WeddingProposeInputWin::PlayOpenSound()
{
    if (m_pkProposal != nullptr)
        m_pkProposal->ClearText();
}

// Command 0 is the send button. The body is the target's handle, low byte first, then the filtered
// text in a field of kTextBytes. Without a selected target only a system message appears; the
// window closes in both cases.
void WeddingProposeInputWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != 0 || m_pkGame == nullptr)
        return;
    uint16_t usTarget = 0;
    if (m_pkGame->GetSelectedTarget(usTarget))
    {
        WindowRequest kRequest{8, 79, {}};
        kRequest.kBody = {static_cast<uint8_t>(usTarget), static_cast<uint8_t>(usTarget >> 8)};
        PutFilteredText(kRequest.kBody, m_pkProposal, kTextBytes);
        m_pkGame->SendRequest(kRequest);
    }
    else
        m_pkGame->PrintSystemMessage(GetTextByHash(kTextNoTarget));
    Close(this);
}

// ---- Reading and answering ---------------------------------------------------------------------------

bool WeddingProposeOutputWin::LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!BeginWedding(kBuild, *this, "Game\\WeddingProposeOutput.nif", "WeddingProposeOutputWin", pkOwner, kTitlePropose))
        return false;
    m_pkProposerLine = ImageWithText(kBuild, "Text01", "");
    m_pkMessage = EditAt(kBuild, this, "Text01_Field", kEditStyleMultiLine, static_cast<int32_t>(kTextBytes));
    ImageWithText(kBuild, "Text02", GetTextByHash(34266590));
    m_pkReply = EditAt(kBuild, this, "Text02_Field", kEditStyleSingleLine, 20);
    Captioned(kBuild, 0, "Btn01", 3708018656);
    Captioned(kBuild, 1, "Btn02", 4229111583);
    kBuild.Place(0.5f, 0.5f);
    return m_pkMessage != nullptr && m_pkReply != nullptr;
}

// The message is the proposer's handle in two bytes, then the text. If the handle cannot be read,
// the window is neither changed nor opened. The handle is kept in m_usProposer because the answer
// has to name the proposer again.
void WeddingProposeOutputWin::ShowProposal(const ByteReader& rkBody)
{
    // Reading goes through a copy, since rkBody is const; BoundedText below works with offsets
    // from the start of the data.
    ByteReader kReader = rkBody;
    const uint16_t usHandle = kReader.U16();
    if (!kReader.Ok())
        return;
    m_usProposer = usHandle;
    const char* pcName = m_pkGame != nullptr ? m_pkGame->FindCharName(usHandle) : nullptr;
    if (m_pkProposerLine != nullptr)
        m_pkProposerLine->SetText(FormatGameText(GetTextByHash(kTextProposer), {std::string_view(pcName != nullptr ? pcName : "")}).c_str());
    if (m_pkMessage != nullptr)
        m_pkMessage->SetText(BoundedText(rkBody, 2, kTextBytes).c_str());
    if (m_pkReply != nullptr)
        m_pkReply->ClearText();
    UiWindowManager::Get().OpenWindow(this);
}

// Command 0 accepts and command 1 refuses, but the request carries them the other way round: 1 for
// accepted, 0 for refused. The reply text is sent with either answer.
void WeddingProposeOutputWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA > 1 || m_pkGame == nullptr)
        return;
    WindowRequest kRequest{8, 81, {}};
    kRequest.kBody = {static_cast<uint8_t>(m_usProposer), static_cast<uint8_t>(m_usProposer >> 8),
                      static_cast<uint8_t>(uiA == 0 ? 1 : 0)};
    PutFilteredText(kRequest.kBody, m_pkReply, kTextBytes);
    m_pkGame->SendRequest(kRequest);
    Close(this);
}

// ---- The outcome -------------------------------------------------------------------------------------

bool WeddingProposeResultWin::LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!BeginWedding(kBuild, *this, "Game\\WeddingProposeResult.nif", "WeddingProposeResultWin", pkOwner, kTitleResult))
        return false;
    ImageWithText(kBuild, "Text02", GetTextByHash(34266590));
    m_pkReplyLine = ImageWithText(kBuild, "Text02_Field", "", 1, 0);
    m_pkResult = EditAt(kBuild, this, "Text01_Field", kEditStyleMultiLine, 128);
    Captioned(kBuild, 0, "Btn01", 2797506020);
    kBuild.Place(0.5f, 0.5f);
    return m_pkResult != nullptr;
}

// The message holds the handle at byte 0, the code at 2 and the reply from 4 on. With a code other
// than accepted or refused the window stays as it was and only a system message is printed.
void WeddingProposeResultWin::ShowResult(const ByteReader& rkBody)
{
    ByteReader kReader = rkBody;
    const uint16_t usHandle = kReader.U16();
    const uint16_t usCode = kReader.U16();
    if (!kReader.Ok() || m_pkGame == nullptr)
        return;
    if (usCode != kAccepted && usCode != kRefused)
    {
        m_pkGame->PrintSystemMessage(GetErrorCodeText(usCode));
        return;
    }
    // The reply: its 37-byte field at most, and never beyond the message.
    if (m_pkReplyLine != nullptr)
        m_pkReplyLine->SetText(BoundedText(rkBody, 4, 37).c_str());
    const char* pcName = m_pkGame->FindCharName(usHandle);
    if (m_pkResult != nullptr)
        m_pkResult->SetText(FormatGameText(GetTextByHash(usCode == kAccepted ? kTextAccepted : kTextRefused),
                                           {std::string_view(pcName != nullptr ? pcName : "")})
                                .c_str());
    UiWindowManager::Get().OpenWindow(this);
}

void WeddingProposeResultWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
        Close(this);
}

// ---- The entry notice ---------------------------------------------------------------------------------

bool WeddingEntryWin::LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // Its window name is the input window's, as the game names it.
    if (!BeginWedding(kBuild, *this, "Game\\WeddingEntry.nif", "WeddingProposeInputWin", pkOwner, kTitleEntry))
        return false;
    const char* apcLabels[5] = {"Text01", "Text02", "Text03", "Text04", "Text05"};
    const uint32_t auiKeys[5] = {760293503, 3724728043, 659251035, 2263267520, 1973414889};
    for (int i = 0; i < 5; ++i)
        WhiteText(kBuild, apcLabels[i], GetTextByHash(auiKeys[i]));
    const char* apcFields[4] = {"Text01_Field", "Text02_Field", "Text03_Field", "Text04_Field"};
    for (int i = 0; i < 4; ++i)
    {
        // Fields 0 and 1 take the two names and fields 2 and 3 their dates; Fill relies on this
        // order.
        m_apkFields[i] = ImageWithText(kBuild, apcFields[i], "", 2);
    }
    Captioned(kBuild, 0, "Btn01", 3877495084);
    Captioned(kBuild, 1, "Btn02", 3741440806);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// The fields are emptied before anything is read, so a short message leaves them blank instead of
// showing an earlier couple. After two skipped bytes come two 16-byte names at 2 and 18 and two
// 64-bit times at 34 and 42, so 50 bytes are needed.
void WeddingEntryWin::Fill(const ByteReader& rkBody)
{
    for (PgWinText* pkField : m_apkFields)
        if (pkField != nullptr)
            pkField->SetText("");
    ByteReader kReader = rkBody;
    kReader.Seek(2);
    char aacNames[2][16] = {};
    kReader.Bytes(aacNames[0], 16);
    kReader.Bytes(aacNames[1], 16);
    // Entries of a braced list are evaluated from left to right, so the first date is read first.
    const int64_t allDates[2] = {kReader.I64(), kReader.I64()};
    if (!kReader.Ok())
        return;
    for (int i = 0; i < 2; ++i)
    {
        if (m_apkFields[i] != nullptr)
            m_apkFields[i]->SetText(NameField(aacNames[i]).c_str());
        std::tm kTime{};
        const std::time_t tDate = static_cast<std::time_t>(allDates[i]);
        char acDate[32] = {};
        const char* pcFormat = GetTextByHash(kTextEntryDate);
        // If the time cannot be converted, the format is empty or the result does not fit 32
        // bytes, the date field stays blank while the name is still shown.
        if (localtime_r(&tDate, &kTime) != nullptr && *pcFormat != '\0' && m_apkFields[2 + i] != nullptr &&
            std::strftime(acDate, sizeof(acDate), pcFormat, &kTime) != 0)
            m_apkFields[2 + i]->SetText(acDate);
    }
}

// Command 0 sends the request and closes; command 1 only closes.
void WeddingEntryWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0 && m_pkGame != nullptr)
        m_pkGame->SendRequest(WindowRequest{8, 88, {}});
    if (uiA <= 1)
        Close(this);
}

// ---- The wedding page ---------------------------------------------------------------------------------

bool WeddingInfoWin::LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame, float fTime)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\WeddingInfo.nif", "WeddingInfoWin", pkOwner))
        return false;
    if (PgWinImage* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    // The page's two background panels (a scene without them has none).
    kBuild.Image("Plane01", kGameWinTexture);
    kBuild.Image("Plane", kGameWinTexture);
    // The page's own title; its close button closes the social page (command 10).
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(3813689665), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);
    kBuild.Image("IconSlot", kGameWinTexture);
    kBuild.Button(10, "Cls");
    // OnEvent5 handles 10 to 15. The page's own tab sends 9, for which it has no case, so pressing
    // it changes nothing.
    const struct
    {
        const char* pcStem;
        uintptr_t uiCommand;
        uint32_t uiTooltip;
    } akTabs[] = {{"Friend", 11, 3706973684}, {"Guild", 12, 2615866612}, {"Master", 14, 4098636348},
                  {"Wedding", 9, 3371515716}, {"PartyMatch", 13, 474697790}, {"GuildAcademy", 15, 624629836}};
    for (const auto& k : akTabs)
        if (PgWinBut* pkTab = kBuild.Button(k.uiCommand, k.pcStem))
            pkTab->SetTooltipText(GetTextByHash(k.uiTooltip));
    WhiteText(kBuild, "Text01", GetTextByHash(1052800877));
    WhiteText(kBuild, "Text02", GetTextByHash(3641845039));
    WhiteText(kBuild, "Text03", GetTextByHash(794461822));
    if (PgWinImage* pkField = kBuild.Image("Text01_Field", kGameWinTexture))
    {
        // The lines are children of the area's image, drawn over it.
        // The partner's line reads colour tags (the partner text may colour the name).
        const int32_t aiDy[4] = {5, 22, 35, 47};
        // Leaves 5 pixels free on both sides of the area, matching the x offset of 5. A very
        // narrow image gives width 0, not a negative number turned unsigned.
        const uint32_t uiLineWidth = static_cast<uint32_t>(std::max(pkField->GetWidth() - 10, 0));
        for (int i = 0; i < 4; ++i)
        {
            m_apkLines[i] = i == 0 ? CreateTaggedTextControl(5, aiDy[i], uiLineWidth, 14, FindUiFont(0), pkField,
                                                             nullptr, 0, 0, false, nullptr, 0)
                                   : CreateTextControl(5, aiDy[i], uiLineWidth, 14, FindUiFont(0), pkField, nullptr, 0);
            if (m_apkLines[i] != nullptr)
            {
                m_apkLines[i]->SetColorBytes(255, 255, 255, 255);
                m_apkLines[i]->SetEnabled(false);
            }
        }
    }
    m_pkState = ImageWithText(kBuild, "Text02_Field", "");
    m_pkDate = ImageWithText(kBuild, "Text03_Field", "");
    kBuild.Place(0.5f, 0.5f);
    m_kRefresh.m_fPeriod = kRefreshPeriod;
    m_kRefresh.Restart(fTime);
    // The state and date texts are required; the four lines are optional and are tested for null
    // wherever they are filled.
    return m_pkState != nullptr && m_pkDate != nullptr;
}

// Asks for fresh wedding info at opening, unless the state is 0, for which there is nothing to
// show.
void WeddingInfoWin::PlayOpenSound()
{
    if (m_pkGame != nullptr && m_pkGame->GetWeddingData().ucState != 0)
        m_pkGame->SendRequest(WindowRequest{4, 147, {}});
}

// The timer is advanced before the other checks, so it also runs while the page is hidden. However
// many periods have passed, one call sends at most one request.
void WeddingInfoWin::Update(float fTime)
{
    const int iPeriods = m_kRefresh.Update(fTime);
    if (m_pkGame != nullptr && m_pkGame->GetWeddingData().ucState != 0 && IsVisible() && iPeriods > 0)
        m_pkGame->SendRequest(WindowRequest{4, 147, {}});
}

// Tab commands become community tab numbers: 11, 12 and 13 give 0, 1 and 2, while 14 and 15 give 4
// and 5. They are not consecutive, so a new tab needs its own case.
void WeddingInfoWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkGame == nullptr)
        return;
    switch (uiA)
    {
    case 10:
        // The page's tooltip is taken down first, before the social window closes.
        m_pkGame->HideTextTooltipOf(this);
        m_pkGame->CloseSocialTabWin();
        return;
    case 11: m_pkGame->PostCommunityTabEvent(0); return;
    case 12: m_pkGame->PostCommunityTabEvent(1); return;
    case 13: m_pkGame->PostCommunityTabEvent(2); return;
    case 14: m_pkGame->PostCommunityTabEvent(4); return;
    case 15: m_pkGame->PostCommunityTabEvent(5); return;
    default: return;
    }
}

void WeddingInfoWin::EmptyLines()
{
    for (PgWinText* pk : m_apkLines)
        if (pk != nullptr)
            pk->SetText("");
}

void WeddingInfoWin::ClearTexts()
{
    EmptyLines();
    if (m_pkState != nullptr)
        m_pkState->SetText("");
    if (m_pkDate != nullptr)
        m_pkDate->SetText("");
}

// The owner's stored state, not the message, decides what is shown, so the owner's data has to be
// up to date before this call. Only state 2 reads the message; states 0, 1 and 3 need nothing from
// it.
void WeddingInfoWin::FillFromInfo(const ByteReader& rkBody)
{
    if (m_pkGame == nullptr)
        return;
    const WeddingData& rkData = m_pkGame->GetWeddingData();
    auto Set = [](PgWinText* pk, const std::string& k) {
        if (pk != nullptr)
            pk->SetText(k.c_str());
    };
    switch (rkData.ucState)
    {
    case 0:
        ClearTexts();
        return;
    case 1:
    case 3:
        EmptyLines();
        Set(m_pkState, GetTextByHash(rkData.ucState == 1 ? kTextEngaged : kTextThird));
        Set(m_pkDate, "");
        return;
    case 2:
        break;
    default:
        EmptyLines();
        Set(m_pkDate, "");
        return;
    }
    ByteReader kReader = rkBody;
    // From byte 6 on: the number at 6, the presence flag at 7, the packed last-seen time at 8 and
    // the map id at 12, so 14 bytes are needed. A shorter message leaves the page as it was.
    kReader.Seek(6);
    const uint8_t ucNumber = kReader.U8();
    const uint8_t ucPresent = kReader.U8();
    const uint32_t uiLastSeen = kReader.U32();
    const uint16_t usMap = kReader.U16();
    if (!kReader.Ok())
        return;
    Set(m_apkLines[0], FormatGameText(GetTextByHash(kTextPartner), {std::string_view(NameField(rkData.acPartner))}));
    Set(m_apkLines[1], FormatGameText(GetTextByHash(kTextNumber), {static_cast<int64_t>(ucNumber)}));
    Set(m_pkState, GetTextByHash(kTextMarried));
    Set(m_pkDate, FormatWeddingDate(rkData.uiDate, GetTextByHash(kTextDateFormat), 63));
    // An absent partner gets the last-seen time and no map line. For a present one the online text
    // goes into the same last-seen format, and the map's name follows when the owner knows it.
    if (ucPresent == 0)
    {
        const std::string kSeen = FormatWeddingDate(uiLastSeen, GetTextByHash(kTextDateFormat), 64);
        Set(m_apkLines[2], FormatGameText(GetTextByHash(kTextLastSeen), {std::string_view(kSeen)}));
        Set(m_apkLines[3], "");
        return;
    }
    Set(m_apkLines[2], FormatGameText(GetTextByHash(kTextLastSeen), {std::string_view(GetTextByHash(kTextOnline))}));
    if (const char* pcMap = m_pkGame->FindMapName(usMap))
        Set(m_apkLines[3], FormatGameText(GetTextByHash(kTextMap), {std::string_view(pcMap)}));
}

// Brings the state text in line with the owner's data without a message. In state 2 the lines are
// kept, because their contents come only from FillFromInfo; in the other states they are emptied.
void WeddingInfoWin::RefreshState()
{
    if (m_pkGame == nullptr || m_pkState == nullptr)
        return;
    switch (m_pkGame->GetWeddingData().ucState)
    {
    case 1:
        m_pkState->SetText(GetTextByHash(kTextEngaged));
        EmptyLines();
        return;
    case 2:
        m_pkState->SetText(GetTextByHash(kTextMarried));
        return;
    case 3:
        m_pkState->SetText(GetTextByHash(kTextThird));
        EmptyLines();
        return;
    default:
        EmptyLines();
        m_pkState->SetText("");
        return;
    }
}

// ---- Registration -------------------------------------------------------------------------------------

void RegisterWeddingWindows()
{
    // The owner's interface, else the one the program installed.
    auto With = [](PgEventSink* pkOwner) {
        // dynamic_cast gives null both for a null owner and for one without the interface, and
        // either case falls back on the installed owner.
        WeddingWindowOwner* pkGame = dynamic_cast<WeddingWindowOwner*>(pkOwner);
        return pkGame != nullptr ? pkGame : WeddingWindowOwnerSlot();
    };
    // The owner is looked up when the window is made, not at registration, so one installed later
    // is still found. With no owner at all the factory returns null and builds no window.
    RegisterGameWindow("WeddingProposeInputWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<WeddingProposeInputWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("WeddingProposeOutputWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<WeddingProposeOutputWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("WeddingProposeResultWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<WeddingProposeResultWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    // Registered under its own name, although LoadFromScene names the frame
    // WeddingProposeInputWin; the two names must not be taken for one another.
    RegisterGameWindow("WeddingEntryWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<WeddingEntryWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    // The refresh timer of the page starts from time 0, as the factory has no clock value to pass.
    RegisterGameWindow("WeddingInfoWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<WeddingInfoWin>(pkOwner, With(pkOwner), 0.0f) : nullptr;
    });
}
