// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexil {

struct GameState;

// What a club window shows where an answer of the server should be, in either language.
inline constexpr char NoConnect[] = "No Connect";

// Every text the game shows in its own windows comes from one table of English/Russian pairs.
// Each row has a name of its own here, after its English text, so a misspelt row is a compile
// error rather than an empty caption. The order is the table's order.
enum class TextId : int {
    NewPlayer,
    Options,
    TopTen,
    Exit,
    TheMembersOfClub,
    InTheProgramManyGraphic,
    SoundAndMusicalFragments,
    WereUsed,
    ThankYouToTheirAuthors,
    MoreInDetailInTheHelp,
    Score,
    Games,
    ExitToMenu,
    YouWantToLeaveInTheMainMenu,
    AllDatasForWantOfItWillBeLost,
    YouWantToLeaveFromGame,
    GeneralScore,
    ToChangeAName,
    Help,
    About,
    Sound,
    Music,
    TheCompletionOfGame,
    Congratulations,
    YourOutcomeBest,
    YouBecomeTheChairmanOfClub,
    GoodOutcome,
    YouHaveHittedInTopTenPlayers,
    OurRegrets,
    YourOutcomeKeepsToWishBest,
    YouHaveNotHittedInTenBestPlayers,
    Outcome,
    PlaceColon,
    IncorrectName,
    ThePasswordsDoNotCoincide,
    TheIncorrectPassword,
    Welcome,
    EnterYourName,
    EnterYourPassword,
    AndOnceAgainForCheck,
    Cancel,
    YourNameAndOrThePasswordWereSuccessfullyChangedNewName,
    Incognito,
    PlayerColon,
    InformationAboutGame,
    TheCurrentScore,
    TheInitialScore,
    TheGeneralScore,
    GeneralNumberOfRound,
    PlayOurOtherGames,
    TheFile,
    HasIncorrectAttributesTheWorkOfTheProgramWillBeIncorrect,
    TheIncorrectFile,
    CanntFindTheFile,
    CanntSaveOptions,
    ErrorOfDiskWriting,
    On,
    GooglePlayIsTemporarilyUnavailable,
    InApkIsTemporarilyUnavailable,
    Passport,
    UnableToWriteTheResultOfTheGame,
    ChatIsTemporarilyUnavailable,
    ZuMGamesChat,
    LastMessageAtTheBottom,
    OpenThisWindowWhenANewMessage,
    Close,
    UnableToSendAMessage,
    Male,
    Female,
    Europe,
    Asia,
    NorthAmerica,
    SouthAmerica,
    Oceania,
    Africa,
    Statistics,
    NumberOfStarts,
    NumberOfUniqueStarts,
    Likes,
    LastLike,
    PlayedRounds,
    PlayedGames,
    ThisStatisticIsMaintainedSinceVersion38,
    ILikeThisGame,
    NickInStatistics,
    CouldNotConnectToServer,
    Repeat,
    ThereIsAGameOnTheRating,
    TheGameIsNotOnTheRating,
    YouAreNotLoggedInToYourAccount,
    YouAreLoggedInToYourAccount,
    ClubOrbisGames,
    MyAccount,
    MyResults,
    LoginToAccount,
    SignOut,
    YourAccountInformation,
    NickInAccount,
    Password,
    Country,
    City,
    Sex,
    Registration,
    HidePassword,
    PlayGlobalRating,
    ClubMembers,
    YourAccountHasBeenSuccessfullyCreated,
    TheClubAlreadyHasAPlayerWithTheSameNick,
    CouldNotCreateAccount,
    LoginFailed,
    InformationAboutYourGames,
    Game,
    Player,
    Rating,
    Place,
    PlayedDeals,
    MyBestScore,
    Top10BestRatedPlayers,
    CreateAnAccount,
    Save,
    Delete,
    PlayedCycles,
    CurrentDeal,
    CurrentScore,
    PlayableCycle,
    ZuMs,
    Transfer,
    DoYouReallyWantToTransferToAClubMember,
    TransferIsSuccessful,
    YouDoNotHaveEnoughZuMsToTransfer,
    ICanNotMakeAnEmptyTransfer,
    ThereIsNoClubMemberWithThatNick,
    YouGet,
    TransferZuMs,
    TransferAmount,
    NickOfTheClubMemberYouWantToTransferTo,
    AboutMe,
    TheChairman,
    Refresh,
    CopiedToClipboard,
    ChairmanOfTheClubOrbisOfGamesOnTheGame,
    YourName,
    YourLastName,
    BriefInformationAboutYou,
    YourPhoneNumber,
    YourEMail,
    YourWebSite,
    YourSkype,
    YourOk,
    YourVk,
    YourTelegram,
    YourFacebook,
    YourTwitter,
    YourInstagramm,
    YourYouTube,
    ThePhotoMustBeInJpgFormat200x250PixelsInSize,
    FailedToUploadPhotoToServer,
    ThisInformationMayBeVisibleToOtherClubMembers,
    UpdateInfo,
    RefreshPhoto,
    TheProgressIsKeptOnThisComputer,
    TheClubDidNotTakeTheMessage,
    TheChatCannotCarryTheseCharacters,
    TheTransferAmountIsAWholeNumberOfZuMs,
    TheNickIsWrittenInLatinLetters,
    FromTwoToTwelveCharacters,
    ThePasswordHasFourToTwelveCharacters,
    TheEMailRule,
    TheCityRule,
    TheWorldTopTenTakesLatinNicksOnly,
    ClickTheFrameToChooseAPhoto,
    TheNextMessageCanGoIn15Seconds,
    FillInThePassportToChat,
    TheMobileEditionPlaysInTheBrowser,
    ThereIsNothingToDownload,
};

// Rows in the table; the table itself checks at compile time that it has exactly one per name.
inline constexpr int TextCount = static_cast<int>(TextId::ThereIsNothingToDownload) + 1;

// The row's text in the column of langIndex: 0 English, anything else Russian.
QString Text(TextId id, int langIndex);
// The row's text in the current language of the game.
QString Text(TextId id, const GameState &state);

// The few texts shown in one language whatever LangIndex says.
enum class FixedTextId : int {
    NextPuzzleCaption,   // the next-puzzle button ButtonN
    BaseStarHint,        // hint of the base star ImageBase
    PuzzleCountSuffix,   // after the puzzle number in ImTick
    MoreGamesHint,       // hint of ImOnLineL
    ChatHint,            // hint of ImCh
    WorldTopHint,        // hint of ImWT
    WorldTopUnavailable, // ImWT while the world Top Ten cannot be reached
    HelpNotTranslated,   // the help command in English: the help file is Russian only
    Version,             // version text on the intro
};

QString FixedText(FixedTextId id);

// Hint of ImageAn: the package to download carries the English product name.
QString ApkDownloadHint();
// Hint of ImOnLineR: the English product name in quotes, then where to find it.
QString MobileStoreHint();
// Release date on the intro, in the column of langIndex like a table row.
QString ReleaseDate(int langIndex);

} // namespace vexil
