// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextTable.h"

#include <iterator>

#include "core/GameState.h"

namespace vexil {

namespace {

// Holds the program's texts as constant UTF-16 tables and hands them out as QString. A caller
// passes an id, and for the two-language table a language index as well; the id, turned into a
// number, is directly the row's position, so nothing is searched. That works only while the rows
// stand in the order of their enums, which the static_asserts below check at build time. The
// tables do not change at run time, so the functions may be called in any order. Two hints are put
// together from the product name on each call instead of being stored.
struct TextRow {
    TextId Id;
    const char16_t *English;
    const char16_t *Russian;
};

// The table, one row a line, English then Russian. The texts are the game's own and are kept
// exactly as they have always been shown: wording, trailing spaces and the "\n\r" line breaks.
constexpr TextRow TextRows[] = {
    {TextId::NewPlayer, u"New Player", u"Новый Игрок"},
    {TextId::Options, u"Options", u"Опции"},
    {TextId::TopTen, u"Top Ten", u"Чемпионы"},
    {TextId::Exit, u"Exit", u"Выход"},
    {TextId::TheMembersOfClub, u"The members of club", u"Члены клуба"},
    {TextId::InTheProgramManyGraphic, u"In the program many graphic,", u"В программе было использовано"},
    {TextId::SoundAndMusicalFragments, u"sound and musical fragments", u"много графических, звуковых и"},
    {TextId::WereUsed, u"were used.", u"музыкальных фрагментов."},
    {TextId::ThankYouToTheirAuthors, u"Thank you to their authors.", u"Спасибо их авторам."},
    {TextId::MoreInDetailInTheHelp, u"More in detail in the help", u"Подробнее в помощи"},
    {TextId::Score, u"Score", u"Счет"},
    {TextId::Games, u"Games", u"Коны"},
    {TextId::ExitToMenu, u"Exit to menu", u"Выход в меню"},
    {TextId::YouWantToLeaveInTheMainMenu, u"You want to leave in the main menu?", u"Вы хотите выйти в главное меню?"},
    {TextId::AllDatasForWantOfItWillBeLost, u"All datas for want of it will be lost!", u"Все данные при этом будут утеряны!"},
    {TextId::YouWantToLeaveFromGame, u"You want to leave from game?", u"Вы хотите выйти из игры?"},
    {TextId::GeneralScore, u"General score", u"Общий счёт"},
    {TextId::ToChangeAName, u"To change a name", u"Изменить имя"},
    {TextId::Help, u"Help", u"Помощь"},
    {TextId::About, u"About", u"О Программе"},
    {TextId::Sound, u"Sound", u"Звук"},
    {TextId::Music, u"Music", u"Музыка"},
    {TextId::TheCompletionOfGame, u"The completion of game", u"Окончание игры"},
    {TextId::Congratulations, u"CONGRATULATIONS!!!", u"ПОЗДРАВЛЯЕМ!!!"},
    {TextId::YourOutcomeBest, u"Your outcome best!", u"Ваш результат лучший!"},
    {TextId::YouBecomeTheChairmanOfClub, u"You become the chairman of club!", u"Вы становитесь председателем клуба!"},
    {TextId::GoodOutcome, u"Good outcome!", u"Хороший результат!"},
    {TextId::YouHaveHittedInTopTenPlayers, u"You have hitted in top ten players!", u"Вы попали в десятку лучших игроков!"},
    {TextId::OurRegrets, u"Our regrets...", u"Наши сожаления..."},
    {TextId::YourOutcomeKeepsToWishBest, u"Your outcome keeps to wish best", u"Ваш результат не очень..."},
    {TextId::YouHaveNotHittedInTenBestPlayers, u"You have not hitted in ten best players...", u"Вы не попали в десятку лучших игроков..."},
    {TextId::Outcome, u"Outcome: ", u"Результат: "},
    {TextId::PlaceColon, u"Place: ", u"Место: "},
    {TextId::IncorrectName, u"Incorrect name!", u"Неверное имя!"},
    {TextId::ThePasswordsDoNotCoincide, u"The passwords do not coincide!", u"Пароли не совпадают!"},
    {TextId::TheIncorrectPassword, u"The incorrect password!", u"Неверный пароль!"},
    {TextId::Welcome, u"Welcome!", u"Добро пожаловать!"},
    {TextId::EnterYourName, u"Enter Your name:", u"Введите Ваше имя:"},
    {TextId::EnterYourPassword, u"Enter Your password:", u"Введите Ваш пароль:"},
    {TextId::AndOnceAgainForCheck, u"And once again for check...", u"И ещё раз для проверки..."},
    {TextId::Cancel, u"Cancel", u"Отмена"},
    {TextId::YourNameAndOrThePasswordWereSuccessfullyChangedNewName, u"Your name and/or the password were successfully changed!\n\rNew name: ", u"Ваше имя и/или пароль были успешно изменены!\n\rНовое имя: "},
    {TextId::Incognito, u"Incognito", u"Инкогнито"},
    {TextId::PlayerColon, u"Player:  ", u"Игрок:  "},
    {TextId::InformationAboutGame, u"Information about game", u"Информация об игре"},
    {TextId::TheCurrentScore, u"The current score:", u"Текущий счёт:"},
    {TextId::TheInitialScore, u"The initial score:", u"Начальный счёт:"},
    {TextId::TheGeneralScore, u"The general score:", u"Общий счёт:"},
    {TextId::GeneralNumberOfRound, u"General number of round:", u"Общий номер кона:"},
    {TextId::PlayOurOtherGames, u"Play our other games", u"Сыграйте в другие наши игры"},
    {TextId::TheFile, u"The file \"", u"Файл \""},
    {TextId::HasIncorrectAttributesTheWorkOfTheProgramWillBeIncorrect, u"\" has incorrect attributes!\n\rThe work of the program will be incorrect!", u"\" имеет неверные атрибуты!\n\rРабота программы будет некорректной!"},
    {TextId::TheIncorrectFile, u"The incorrect file", u"Неверный файл"},
    {TextId::CanntFindTheFile, u"Cann`t find the file", u"Не могу найти файл"},
    {TextId::CanntSaveOptions, u"Cann`t save options!", u"Не могу сохранить опции!"},
    {TextId::ErrorOfDiskWriting, u"Error of disk writing!!", u"Ошибка записи на диск!"},
    {TextId::On, u" on ", u" на "},
    {TextId::GooglePlayIsTemporarilyUnavailable, u"Google Play is temporarily unavailable!", u"Google Play временно недоступны!"},
    {TextId::InApkIsTemporarilyUnavailable, u"in Apk is temporarily unavailable!", u"в формате Apk временно недоступны!"},
    {TextId::Passport, u"Passport", u"Паспорт"},
    {TextId::UnableToWriteTheResultOfTheGame, u"Unable to write the result of the game!", u"Не удалось записать результат игры!"},
    {TextId::ChatIsTemporarilyUnavailable, u"Chat is temporarily unavailable!", u"Чат временно недоступен!"},
    {TextId::ZuMGamesChat, u"ZuM Games Chat", u"Чат игр ZuM"},
    {TextId::LastMessageAtTheBottom, u"Last message at the bottom", u"Последнее сообщение внизу"},
    {TextId::OpenThisWindowWhenANewMessage, u"Open this window when a new message", u"Открывать это окно при новом сообщении"},
    {TextId::Close, u"Close", u"Закрыть"},
    {TextId::UnableToSendAMessage, u"Unable to send a message!", u"Не удалось отправить сообщение!"},
    {TextId::Male, u"Male", u"Мужской"},
    {TextId::Female, u"Female", u"Женский"},
    {TextId::Europe, u"Europe", u"Европа"},
    {TextId::Asia, u"Asia", u"Азия"},
    {TextId::NorthAmerica, u"North America", u"Северная Америка"},
    {TextId::SouthAmerica, u"South America", u"Южная Америка"},
    {TextId::Oceania, u"Oceania", u"Океания"},
    {TextId::Africa, u"Africa", u"Африка"},
    {TextId::Statistics, u"Statistics", u"Статистика"},
    {TextId::NumberOfStarts, u"Number of starts", u"Число запусков"},
    {TextId::NumberOfUniqueStarts, u"Number of unique starts", u"Число уникальных запусков"},
    {TextId::Likes, u"Likes", u"Лайки"},
    {TextId::LastLike, u"Last Like", u"Последний Лайк"},
    {TextId::PlayedRounds, u"Played Rounds", u"Сыгранных конов"},
    {TextId::PlayedGames, u"Played games", u"Сыгранных партий"},
    {TextId::ThisStatisticIsMaintainedSinceVersion38, u"This statistic is maintained since version 3.8", u"Эта статистика ведется начиная с версии 3.8"},
    {TextId::ILikeThisGame, u"I like this game!", u"Мне нравится эта игра!"},
    {TextId::NickInStatistics, u"Nick", u"Ник"},
    {TextId::CouldNotConnectToServer, u"Could not connect to server!", u"Не удалось установить связь с сервером!"},
    {TextId::Repeat, u"Repeat?", u"Повторить?"},
    {TextId::ThereIsAGameOnTheRating, u"There is a game on the rating!", u"Идет игра на рейтинг!"},
    {TextId::TheGameIsNotOnTheRating, u"The game is not on the rating!", u"Игра не на рейтинг!"},
    {TextId::YouAreNotLoggedInToYourAccount, u"You are not logged in to your account!", u"Вы не вошли в свой аккаунт!"},
    {TextId::YouAreLoggedInToYourAccount, u"You are logged in to your account!", u"Вы вошли в свой аккаунт!"},
    {TextId::ClubOrbisGames, u"CLUB \"ORBIS GAMES\"", u"КЛУБ \"ОРБИС ИГР\""},
    {TextId::MyAccount, u"My account", u"Мой аккаунт"},
    {TextId::MyResults, u"My results", u"Мои результаты"},
    {TextId::LoginToAccount, u"Login to account", u"Войти в аккаунт"},
    {TextId::SignOut, u"Sign out", u"Выйти из аккаунта"},
    {TextId::YourAccountInformation, u"Your account information", u"Информация о Вашем аккаунте"},
    {TextId::NickInAccount, u"Nick", u"Ник"},
    {TextId::Password, u"Password", u"Пароль"},
    {TextId::Country, u"Country", u"Страна"},
    {TextId::City, u"City", u"Город"},
    {TextId::Sex, u"Sex", u"Пол"},
    {TextId::Registration, u"Registration", u"Регистрация"},
    {TextId::HidePassword, u"Hide password", u"Скрыть пароль"},
    {TextId::PlayGlobalRating, u"Play global rating", u"Играть на глобальный рейтинг"},
    {TextId::ClubMembers, u"Club members: ", u"Членов клуба: "},
    {TextId::YourAccountHasBeenSuccessfullyCreated, u"Your account has been successfully created!", u"Ваш аккаунт успешно создан!"},
    {TextId::TheClubAlreadyHasAPlayerWithTheSameNick, u"The club already has a player with the same Nick!", u"В клубе уже есть игрок с таким же Ником!"},
    {TextId::CouldNotCreateAccount, u"Could not create account!", u"Не удалось создать аккаунт!"},
    {TextId::LoginFailed, u"Login failed!", u"Не удалось войти в аккаунт!"},
    {TextId::InformationAboutYourGames, u"Information about your games", u"Информация о Ваших играх"},
    {TextId::Game, u"Game", u"Игра"},
    {TextId::Player, u"Player", u"Игрок"},
    {TextId::Rating, u"Rating", u"Рейтинг"},
    {TextId::Place, u"Place", u"Место"},
    {TextId::PlayedDeals, u"Played deals", u"Сыграно конов"},
    {TextId::MyBestScore, u"My best score", u"Мой лучший результат"},
    {TextId::Top10BestRatedPlayers, u"Top 10 best rated players", u"Top 10 лучших игроков по рейтингу"},
    {TextId::CreateAnAccount, u"Create an account", u"Создать аккаунт"},
    {TextId::Save, u"Save", u"Сохранить"},
    {TextId::Delete, u"Delete", u"Удалить"},
    {TextId::PlayedCycles, u"Played cycles", u"Сыграно циклов"},
    {TextId::CurrentDeal, u"Current Deal", u"Текущий кон"},
    {TextId::CurrentScore, u"Current Score", u"Текущий счёт"},
    {TextId::PlayableCycle, u"Playable cycle", u"Играемый цикл"},
    {TextId::ZuMs, u"ZuMs", u"Зумов"},
    {TextId::Transfer, u"Transfer", u"Перевод"},
    {TextId::DoYouReallyWantToTransferToAClubMember, u"Do you really want to transfer to a club member", u"Вы действительно хотите перевести члену клуба"},
    {TextId::TransferIsSuccessful, u"Transfer is successful!", u"Перевод успешен!"},
    {TextId::YouDoNotHaveEnoughZuMsToTransfer, u"You do not have enough ZuMs to transfer!", u"У Вас недостаточно Зумов для перевода!"},
    {TextId::ICanNotMakeAnEmptyTransfer, u"I can not make an empty transfer!", u"Не могу совершить пустой перевод!"},
    {TextId::ThereIsNoClubMemberWithThatNick, u"There is no club member with that nick!", u"Не существует члена клуба с таким ником!"},
    {TextId::YouGet, u"You get", u"Вы заработали"},
    {TextId::TransferZuMs, u"Transfer ZuMs", u"Перевести Зумы"},
    {TextId::TransferAmount, u"Transfer amount", u"Сумма перевода"},
    {TextId::NickOfTheClubMemberYouWantToTransferTo, u"Nick of the club member you want to transfer to", u"Ник члена клуба, которому Вы хотите совершить перевод"},
    {TextId::AboutMe, u"About me", u"Обо мне"},
    {TextId::TheChairman, u"The chairman", u"Председатель"},
    {TextId::Refresh, u"Refresh", u"Обновить"},
    {TextId::CopiedToClipboard, u"Copied to clipboard!", u"Скопировано в буфер обмена!"},
    {TextId::ChairmanOfTheClubOrbisOfGamesOnTheGame, u"Chairman of the club \"ORBIS OF GAMES\" on the game", u"Председатель клуба \"ОРБИС ИГР\" по игре"},
    {TextId::YourName, u"Your name", u"Ваше имя"},
    {TextId::YourLastName, u"Your last name", u"Ваша Фамилия"},
    {TextId::BriefInformationAboutYou, u"Brief information about you", u"Краткая информация о Вас"},
    {TextId::YourPhoneNumber, u"Your phone number", u"Ваш телефон"},
    {TextId::YourEMail, u"Your e-mail", u"Ваш E-Mail"},
    {TextId::YourWebSite, u"Your web site", u"Ваш Web Site"},
    {TextId::YourSkype, u"Your skype", u"Ваш Skype"},
    {TextId::YourOk, u"Your OK", u"Ваша страничка в Одноклассниках"},
    {TextId::YourVk, u"Your VK", u"Ваша страничка ВКонтакте"},
    {TextId::YourTelegram, u"Your Telegram", u"Ваш Telegram"},
    {TextId::YourFacebook, u"Your Facebook", u"Ваша страничка в FaceBook`е"},
    {TextId::YourTwitter, u"Your Twitter", u"Ваш Twitter"},
    {TextId::YourInstagramm, u"Your Instagramm", u"Ваш Instagramm"},
    {TextId::YourYouTube, u"Your YouTube", u"Ваш канал на YouTube"},
    {TextId::ThePhotoMustBeInJpgFormat200x250PixelsInSize, u"The photo must be in jpg format 200x250 pixels in size!", u"Фотография должна быть в формате jpg размером 200x250 пикселей!"},
    {TextId::FailedToUploadPhotoToServer, u"Failed to upload photo to server!", u"Не удалось загрузить фото на сервер!"},
    {TextId::ThisInformationMayBeVisibleToOtherClubMembers, u"This information may be visible to other club members.", u"Эта информация может быть видна другим членам клуба"},
    {TextId::UpdateInfo, u"Update info", u"Обновить информацию"},
    {TextId::RefreshPhoto, u"Refresh photo", u"Обновить фото"},
    {TextId::TheProgressIsKeptOnThisComputer, u"The progress of the game is kept on this computer and will be sent to the club at the next connection.", u"Ход игры сохранён на этом компьютере и будет отправлен в клуб при следующей связи с сервером."},
    {TextId::TheClubDidNotTakeTheMessage, u"The club did not take the message: it takes one message in 15 seconds, none with words it does not allow, and none from a player it has muted.", u"Клуб не принял сообщение: он принимает одно сообщение в 15 секунд, не принимает слов, которые не допускает, и сообщений от игрока, которому запретил писать."},
    {TextId::TheChatCannotCarryTheseCharacters, u"The chat cannot carry these characters:", u"Чат не может передать эти символы:"},
    {TextId::TheTransferAmountIsAWholeNumberOfZuMs, u"The transfer amount is a whole number of ZuMs.", u"Сумма перевода — целое число Зумов."},
    {TextId::TheNickIsWrittenInLatinLetters, u"A nick: only Latin letters, digits and ! ( ) , - . ? @ _", u"Ник — только латинские буквы, цифры и ! ( ) , - . ? @ _"},
    {TextId::FromTwoToTwelveCharacters, u"A nick has 2 to 12 characters.", u"В нике от 2 до 12 знаков."},
    {TextId::ThePasswordHasFourToTwelveCharacters, u"A password has 4 to 12 Latin letters, digits or signs.", u"В пароле от 4 до 12 латинских букв, цифр или знаков."},
    {TextId::TheEMailRule, u"An e-mail has up to 30 characters and an @ inside.", u"В адресе почты до 30 знаков и знак @ внутри."},
    {TextId::TheCityRule, u"A city has 2 to 15 letters, digits or signs ! ( ) , - . ? @ _", u"Город — от 2 до 15 букв, цифр или знаков ! ( ) , - . ? @ _"},
    {TextId::TheWorldTopTenTakesLatinNicksOnly, u"The world Top Ten takes nicks in Latin letters only.", u"В мировую десятку ник отправляется только латинскими буквами."},
    {TextId::ClickTheFrameToChooseAPhoto, u"Click the frame to choose your photo: jpg, 200x250 pixels.", u"Щёлкните по рамке, чтобы выбрать фотографию: jpg, 200x250 пикселей."},
    {TextId::TheNextMessageCanGoIn15Seconds, u"The next message can go in 15 seconds.", u"Следующее сообщение можно отправить через 15 секунд."},
    {TextId::FillInThePassportToChat, u"Fill in the passport to write in the chat.", u"Чтобы писать в чат, заполните паспорт."},
    {TextId::TheMobileEditionPlaysInTheBrowser, u"The mobile edition plays in the browser of a phone or a tablet.",
     u"Мобильная версия играется в браузере телефона или планшета."},
    {TextId::ThereIsNothingToDownload, u"There is nothing to download: open it at the club's address.",
     u"Скачивать нечего: откройте её по адресу клуба."},
};

// Walks the whole table at compile time and compares each row's id with its position. The Id
// column serves this check alone: the lookup in Text goes by position and does not read it, so
// without the check a misplaced row would show another id's text with no error.
constexpr bool EveryRowSitsAtItsName()
{
    // The size is cast to int so that it compares with the signed counter and with the ids, which
    // are cast to int as well.
    for (int i = 0; i < static_cast<int>(std::size(TextRows)); ++i) {
        // If the rows of Options and TopTen changed places, position 1 would hold the id with
        // value 2 and the check would fail there. A repeated id fails too, since one value cannot
        // equal two positions. Equal texts are no obstacle: NickInStatistics and NickInAccount
        // have the same words but are separate ids with separate rows.
        if (static_cast<int>(TextRows[i].Id) != i)
            return false;
    }
    // Reached when every row that exists is in place. It does not tell whether rows are missing at
    // the end, which is why the row count is asserted separately.
    return true;
}

// This catches what the order check cannot: a table that stops early still has its remaining rows
// in the right places, yet the last ids would index past its end. To add a text, put its id in
// TextId and its row at the same position here, and keep TextCount equal to the number of ids.
static_assert(std::size(TextRows) == TextCount, "one table row per TextId");
// Together with the count above, this makes the id's number a valid index for each TextId that has
// a name. An id inserted in the middle of the enum shifts all later values, so its row has to go
// into the middle of the table too and not to the end.
static_assert(EveryRowSitsAtItsName(), "table rows must follow the order of TextId");

// A text with a single wording, shown the same whatever the game's language is. Hence one text
// column, and FixedText takes no language index. Text points to a zero-terminated literal, which
// lives as long as the program, so the row owns nothing and needs no release.
struct FixedTextRow {
    FixedTextId Id;
    const char16_t *Text;
};

// Some of these texts are Russian and some English, and each is shown as it stands in both
// languages. A text that should follow the language belongs in TextRows under a TextId instead.
// The rows keep the order of FixedTextId, and Version comes last because the row count is worked
// out from it.
constexpr FixedTextRow FixedTexts[] = {
    {FixedTextId::NextPuzzleCaption, u"Дальше"},
    {FixedTextId::BaseStarHint, u"Номер базы"},
    {FixedTextId::PuzzleCountSuffix, u" / 100"},
    {FixedTextId::MoreGamesHint, u"Больше игр!"},
    {FixedTextId::ChatHint, u"ZuM-Чат"},
    {FixedTextId::WorldTopHint, u"World Top Ten"},
    {FixedTextId::WorldTopUnavailable, u"Турнир World Top Ten временно недоступен!"},
    {FixedTextId::HelpNotTranslated, u"Excuse!\n\rThe file of the help is not translated to the English language."},
    {FixedTextId::Version, u"V 4.2"},
};

// The same position check as for TextRows, made for the second table because its row type and its
// id type are different. FixedText also indexes by position and ignores the Id column at run time.
constexpr bool EveryFixedTextSitsAtItsName()
{
    for (int i = 0; i < static_cast<int>(std::size(FixedTexts)); ++i) {
        // NextPuzzleCaption has to be 0, BaseStarHint 1 and so on up to Version, which is 8. The
        // first row out of step ends the check with false, and the build stops at the assertion
        // below.
        if (static_cast<int>(FixedTexts[i].Id) != i)
            return false;
    }
    // As with the larger table, true here speaks only of the rows present, and the count is a
    // separate assertion.
    return true;
}

// The enum's size is taken from its last member: Version has the value 8, so 8 + 1 = 9 rows are
// expected. New ids therefore go before Version, both in the enum and in the table. One placed
// after it would not be counted.
static_assert(static_cast<int>(std::size(FixedTexts)) == static_cast<int>(FixedTextId::Version) + 1,
              "one fixed text per FixedTextId");
// Needed besides the count, because nine rows in the wrong order would still be nine rows.
static_assert(EveryFixedTextSitsAtItsName(), "fixed texts must follow the order of FixedTextId");

// The intro shows the same version text as the rest of the program.
constexpr bool SameAsciiText(const char16_t *a, const char *b)
{
    // The loop goes on while either text has characters left, so a text that is only the beginning
    // of the other does not pass as equal. For "V 4" against "V 4.2" the fourth step compares the
    // terminating zero with the dot and returns false. Neither pointer runs past its terminator,
    // since a difference in length ends the loop at the shorter text's end.
    for (; *a != 0 || *b != 0; ++a, ++b) {
        // A plain char may be signed, and a byte above 127 would then turn negative and match no
        // UTF-16 unit. The cast keeps it in 0..255. Comparing unit with byte is meaningful for
        // ASCII only, where UTF-16 and the narrow text use the same numbers; a letter beyond ASCII
        // takes several bytes in UTF-8 and would not line up.
        if (*a != static_cast<unsigned char>(*b))
            return false;
    }
    // Both texts ended at the same step with no difference before it. Two empty texts count as
    // equal, because the loop body then does not run at all.
    return true;
}

// The version is written twice, as UTF-16 in FixedTexts and as narrow text in VersionText.
// Changing only one of them stops the build, so a new version number has to go into both.
// VersionText must remain a compile-time constant for this to compile.
static_assert(SameAsciiText(FixedTexts[static_cast<int>(FixedTextId::Version)].Text, VersionText));

// Position 0 is the English date and position 1 the Russian one. The date is a finished text in
// each language, month name and word order included, so a new release date has to be entered in
// both.
constexpr const char16_t *ReleaseDates[2] = {u"16 March, 2020", u"16 Марта, 2020"};

} // namespace

// Builds the QString anew on each call by reading the row's literal up to its terminating zero, so
// the caller gets a string of its own and may append to it or change it without touching the
// table. The id has to be a named TextId: a number cast from elsewhere is not checked at run time
// and could index outside the table.
QString Text(TextId id, int langIndex)
{
    // Plain indexing is enough because the assertions above tie each id to its position:
    // TextId::Options has the value 1 and is the second row.
    const TextRow &row = TextRows[static_cast<int>(id)];
    // Only 0 selects English. Any other index, 1 as well as an unexpected 2 or -1, gives Russian,
    // so a bad language index still yields a text.
    return QString::fromUtf16(langIndex == 0 ? row.English : row.Russian);
}

// For callers that have the game state at hand: the language is read from it at the moment of the
// call. A string obtained earlier does not follow a later change of LangIndex and has to be asked
// for again.
QString Text(TextId id, const GameState &state)
{
    return Text(id, state.LangIndex);
}

// Takes no language, as each of these texts has one wording. The id must be a named FixedTextId,
// since its number is used as the index without a run-time check.
QString FixedText(FixedTextId id)
{
    return QString::fromUtf16(FixedTexts[static_cast<int>(id)].Text);
}

// Puts the hint together from ProductName[0], so a change of that name shows up here without
// editing a text. The words around it are Russian in either language, which is why the function
// takes no language index.
QString ApkDownloadHint()
{
    // The name is narrow text and is read as UTF-8, so it has to be stored in that encoding for
    // letters beyond ASCII to come out right. The space after the first word belongs to the
    // literal, and the ending is joined to the name with nothing between.
    return QStringLiteral("Скачать ") + QString::fromUtf8(ProductName[0]) + QStringLiteral(".apk");
}

// Like ApkDownloadHint, this uses ProductName[0] and has the same wording in both languages, but
// here the name stands in quotation marks.
QString MobileStoreHint()
{
    // The opening quote is a single character added in front, while the closing one is the first
    // character of the literal that follows the name. Both have to be changed together if the
    // quoting changes.
    return QLatin1Char('"') + QString::fromUtf8(ProductName[0]) + QStringLiteral("\" на Google Play");
}

// Follows the language rule of Text, 0 for English and anything else for Russian, so the date and
// the texts around it agree when they are given the same index.
QString ReleaseDate(int langIndex)
{
    // The index is reduced to 0 or 1 before it reaches the two-element array. Using langIndex
    // directly would read outside the array for a value such as 2 or -1.
    return QString::fromUtf16(ReleaseDates[langIndex == 0 ? 0 : 1]);
}

} // namespace vexil
