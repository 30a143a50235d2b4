// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubAdmin.h"

#include "server/ClubInfo.h"
#include "server/ClubModeration.h"
#include "server/ClubRules.h"
#include "server/ClubServer.h"
#include "server/ClubStore.h"

#include "core/Passport.h"

#include <sodium.h>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <iomanip>
#include <iostream>

namespace vexil::club {

namespace {

// Runs one administration command of the club from words already split and answers with an exit
// code: 0 for done, 1 for refused or nothing found, 2 for a command that cannot be read. RunAdmin
// peels off the leading options, works out who is acting, opens the store and hands the rest to
// Admin. There Dispatch picks a handler by the first words, the handler checks its input and then
// changes the store or the data folder, and Run notes a successful change in the audit and the
// log. Results go to one stream and refusals to another, while a password can be read from the
// input stream.
constexpr int MinOffers = 4; // the game's advertisement dialog needs four
// Width and height alike. The note printed when an offer is added spells out 48x48 itself, so a
// new value here needs that text changed too.
constexpr int OfferPictureSize = 48;

// Takes milliseconds since 1970 and gives UTC to the minute, with seconds dropped. For example
// 90061000 becomes 90061 seconds, which is a day, an hour, a minute and a second, so the text is
// "1970-01-02 01:01".
std::string Date(long long ms)
{
    const std::time_t t = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

std::string Until(long long ms)
{
    // Forever is a marker and not a moment, so it has to be caught before Date would turn it into
    // a calendar day.
    return ms == Forever ? std::string("forever") : "until " + Date(ms);
}

// A column of a table: padded by letters, not bytes, so that Cyrillic nicks line up too.
std::string Padded(const std::string &text, int width)
{
    // A Cyrillic letter takes two bytes in UTF-8 but counts once in a QString. A nick of four such
    // letters has 8 bytes, and at width 20 it gets 16 spaces, not 12. Text longer than the column
    // is left whole; the max with 0 keeps a negative count from turning into a huge size.
    const int letters = int(QString::fromStdString(text).size());
    return text + std::string(std::size_t(std::max(0, width - letters)), ' ');
}

// What the log and the screen may show of an address: its first letter and its domain.
std::string MaskedEMail(const std::string &email)
{
    // Without this an empty field would come out as three asterisks and look like a hidden
    // address.
    if (email.empty())
        return {};
    // Text without an '@' has no domain to show, so just its first letter and the asterisks
    // remain.
    const std::size_t at = email.find('@');
    return email.substr(0, 1) + "***" + (at == std::string::npos ? std::string() : email.substr(at));
}

// A word of a command line as the operator would type it again.
std::string Quoted(const std::string &word)
{
    // An empty word is quoted as well, since it would otherwise vanish from the audit line.
    return word.find_first_of(" \t\"'") == std::string::npos && !word.empty() ? word : "\"" + word + "\"";
}

// Joins the words from index `from` up to but not including `to`, with single spaces. A `from` at
// or past the end gives an empty text, which is how Run gets an empty reason for commands that
// take none.
std::string Joined(const std::vector<std::string> &words, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < std::min(to, words.size()); ++i)
        text += (text.empty() ? "" : " ") + words[i];
    return text;
}

// A reason, a word for the list or an operator's name: one line of printable text.
bool IsPlainLine(const std::string &text, std::size_t maxBytes)
{
    // The limit counts bytes, not letters. The cast matters because bytes of UTF-8 letters are
    // negative where char is signed and would pass for control characters. The last test is a
    // round trip: a byte that is not valid UTF-8 decodes to the replacement character, so encoding
    // it again gives different bytes.
    return !text.empty() && text.size() <= maxBytes
        && std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; })
        && QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() == QByteArray::fromStdString(text);
}

bool IsWebAddress(const std::string &text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// A member's new password under the game's own rule: 12 letters and digits.
std::string NewPassword()
{
    // The easily confused I, O, l, 0 and 1 are left out, which leaves 24 capitals, 25 small
    // letters and 8 digits, 57 in all. The sizeof also counts the closing NUL, hence the minus one
    // below: the index runs from 0 to 56.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string pw;
    for (int i = 0; i < 12; ++i)
        pw += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return pw;
}

// Carries out a single command. The handlers return the exit code themselves and print their own
// message, so a caller just passes the code on. One object serves one Run, because partlyDone_ is
// never set back. The store and the streams are held by reference and must outlive it.
class Admin {
public:
    Admin(ClubStore &store, QString dataDir, std::string who, std::ostream &out, std::ostream &err, std::istream &in)
        : store_(store), dataDir_(std::move(dataDir)), who_(std::move(who)), out_(out), err_(err), in_(in)
    {
    }

    // Every change that succeeds is noted: who, when, what, and why when a reason is given.
    int Run(const std::vector<std::string> &a)
    {
        // The command runs before anything is noted, so a refused one leaves no trace in the
        // audit. It also means that the words have passed Dispatch's checks by the time they are
        // indexed below, and that a restore is noted in the store as it stands after the restore.
        const int code = Dispatch(a);
        // (A list of words is a change when any of them was added or removed.)
        if ((code == 0 || partlyDone_) && IsChange(a)) {
            // Index of the first word of the reason; the words before it are the change itself.
            // With "ban address X 7d rude words" it is 4, so the change is "ban address X 7d" and
            // the reason "rude words". Left at the size, it means there is no reason.
            std::size_t reasonFrom = a.size();
            if (a[0] == "chat" && (a[1] == "mute" || a[1] == "unmute"))
                reasonFrom = a[1] == "mute" ? 4 : 3;
            else if (a[0] == "ban")
                reasonFrom = 4;
            else if (a[0] == "unban")
                reasonFrom = a[1] == "address" ? 3 : 2;
            // Built from the command's words alone. A password that was generated or read from the
            // input is not among them and so does not reach the audit or the log.
            std::string what;
            for (std::size_t i = 0; i < std::min(reasonFrom, a.size()); ++i)
                what += (i ? " " : "") + Quoted(a[i]);
            std::string reason = Joined(a, reasonFrom, a.size());
            // One line each in the audit and the log, whatever was typed.
            for (std::string *text : {&what, &reason})
                std::replace_if(text->begin(), text->end(), [](char c) { return (unsigned char)c < 0x20; }, ' ');
            store_.NoteAdminChange({NowMs(), who_, what, reason});
            LogAdminChange(who_, what, reason);
        }
        return code;
    }

private:
    // Decides by the first two words whether a command alters the club, without judging if it is
    // well formed: "offers" alone counts as a change here, but Dispatch has already turned it
    // down. A new command that changes something must be added here, or it will not be noted.
    // Needs at least one word.
    static bool IsChange(const std::vector<std::string> &a)
    {
        const std::string &first = a[0], second = a.size() > 1 ? a[1] : std::string();
        if (first == "news")
            return a.size() > 1;
        if (first == "offers")
            return second != "list";
        if (first == "members")
            return second == "remove";
        if (first == "chat")
            return second == "delete" || second == "mute" || second == "unmute";
        if (first == "words")
            return second == "add" || second == "remove";
        return first == "pause" || first == "move" || first == "links" || first == "reset-password"
            || first == "restore" || first == "ban" || first == "unban";
    }

    // Routes by the first word and, for most commands, the exact number of words. The commands
    // with several forms (news, offers, members, chat, words, audit) get the whole list and check
    // it themselves. What matches nothing ends in Usage, code 2.
    int Dispatch(const std::vector<std::string> &a)
    {
        // Checks the length first, so asking for a word past the end is simply false.
        const auto is = [&](std::size_t n, const char *word) { return a.size() > n && a[n] == word; };
        if (is(0, "news"))
            return News(a);
        if (is(0, "pause") && a.size() == 3 && (a[1] == "top" || a[1] == "chat") && (a[2] == "on" || a[2] == "off")) {
            store_.SetSetting(a[1] == "top" ? setting::PauseTop : setting::PauseChat, a[2] == "on" ? "1" : "0");
            out_ << (a[1] == "top" ? "World Top Ten " : "Chat ") << (a[2] == "on" ? "paused" : "resumed")
                 << " from the next start of each game.\n";
            return 0;
        }
        if (is(0, "move") && a.size() == 3)
            return Move(a[1], a[2]);
        if (is(0, "links") && a.size() == 3 && (a[1] == "store" || a[1] == "download"))
            return Link(a[1] == "store" ? setting::StoreLink : setting::DownloadLink, a[2]);
        if (is(0, "offers"))
            return Offers(a);
        if (is(0, "members"))
            return Members(a);
        if (is(0, "reset-password") && (a.size() == 2 || (a.size() == 3 && a[2] == "--stdin")))
            return ResetPassword(a[1], a.size() == 3);
        if (is(0, "ledger") && a.size() == 2)
            return Ledger(a[1]);
        if (is(0, "chat"))
            return Chat(a);
        if ((is(0, "backup") || is(0, "restore")) && a.size() == 2)
            return BackupOrRestore(a[0] == "backup", a[1]);
        // Five words at least: the address, the duration and one word or more of reason, which
        // need not be quoted because the rest of the line is joined.
        if (is(0, "ban") && is(1, "address") && a.size() >= 5)
            return Ban(a[2], a[3], Joined(a, 4, a.size()));
        // The word "address" may be left out here. With "unban address" and nothing after it an
        // empty text is passed on, which Unban answers with the usage message.
        if (is(0, "unban") && a.size() >= 2)
            return Unban(a[1] == "address" ? (a.size() > 2 ? a[2] : std::string()) : a[1]);
        if (is(0, "bans") && a.size() == 1)
            return Bans();
        if (is(0, "words"))
            return Words(a);
        if (is(0, "audit"))
            return Audit(a);
        return Usage();
    }

    int BackupOrRestore(bool backup, const std::string &file)
    {
        // Store errors arrive as exceptions. Turned into code 1 here, they reach the operator as
        // one line, and Run does not note a restore that failed.
        try {
            if (backup) {
                store_.Backup(file);
                out_ << "The club is copied to " << file << ".\n";
            } else {
                store_.Restore(file);
                out_ << "The club is back to the copy in " << file
                     << ". Members signed in since it was taken sign in again.\n";
            }
        } catch (const std::exception &e) {
            err_ << "vexil-club admin: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    int Usage()
    {
        err_ << "vexil-club admin: unknown or incomplete command (see vexil-club --help)\n";
        return 2;
    }

    // Prints the refusal and returns 1, so a handler can refuse and leave in one statement.
    int Refuse(const std::string &why)
    {
        err_ << "vexil-club admin: " << why << "\n";
        return 1;
    }

    int News(const std::vector<std::string> &a)
    {
        if (a.size() == 1) {
            // A setting that is absent is shown as "N" or as an empty text, so the command also
            // works before any news was set.
            out_ << "shown at start: " << store_.Setting(setting::NewsShow).value_or("N") << "\n"
                 << "text:    " << store_.Setting(setting::NewsText).value_or("") << "\n"
                 << "caption: " << store_.Setting(setting::NewsCaption).value_or("") << "\n"
                 << "link:    " << store_.Setting(setting::NewsLink).value_or("") << "\n";
            return 0;
        }
        if (a.size() == 2 && (a[1] == "show" || a[1] == "hide")) {
            store_.SetSetting(setting::NewsShow, a[1] == "show" ? "Y" : "N");
            out_ << "News " << (a[1] == "show" ? "shown" : "hidden") << " at the next start of each game.\n";
            return 0;
        }
        if (a[1] == "set" && (a.size() == 3 || a.size() == 5)) {
            // All the texts and the link are checked before the first one is stored, so a refusal
            // leaves the old news as it was.
            for (std::size_t i = 2; i < a.size(); ++i)
                if (const std::string problem = InfoTextProblem(a[i]); !problem.empty())
                    return Refuse("cannot use \"" + a[i] + "\": " + problem);
            if (a.size() == 5 && !IsWebAddress(a[4]) && a[4].rfind("mailto:", 0) != 0 && a[4].rfind('/', 0) != 0)
                return Refuse("the link must be an http(s) or mailto: address, or a path of the club");
            store_.SetSetting(setting::NewsText, a[2]);
            // With the text alone, the caption and link already stored stay in force.
            if (a.size() == 5) {
                store_.SetSetting(setting::NewsCaption, a[3]);
                store_.SetSetting(setting::NewsLink, a[4]);
            }
            out_ << "News set.\n";
            return 0;
        }
        return Usage();
    }

    int Move(const std::string &script, const std::string &url)
    {
        // Null marks a script name that is not known; it is tested before the address is looked
        // at.
        const char *name = script == "records" ? setting::MovedRecords
                         : script == "stats"   ? setting::MovedStats
                         : script == "account" ? setting::MovedAccount
                                               : nullptr;
        if (!name)
            return Usage();
        // A lone dash removes the setting, so the move is undone and not replaced by an empty
        // address.
        if (url == "-") {
            store_.RemoveSetting(name);
            out_ << "The " << script << " script is back at its usual address.\n";
            return 0;
        }
        if (!IsWebAddress(url) || !InfoTextProblem(url).empty())
            return Refuse("the address must be a plain http(s) address");
        store_.SetSetting(name, url);
        out_ << "Games will use " << url << " for the " << script << " script from their next start.\n";
        return 0;
    }

    int Link(const char *name, const std::string &url)
    {
        if (url == "-") {
            store_.RemoveSetting(name);
            return 0;
        }
        // Unlike Move, this also takes a path that starts with '/'. Both forms must still pass
        // InfoTextProblem.
        if ((!IsWebAddress(url) && url.rfind('/', 0) != 0) || !InfoTextProblem(url).empty())
            return Refuse("the link must be an http(s) address or a path of the club");
        store_.SetSetting(name, url);
        return 0;
    }

    int Offers(const std::vector<std::string> &a)
    {
        if (a.size() == 2 && a[1] == "list") {
            for (const Offer &o : store_.Offers())
                out_ << o.Position << "  " << o.Name << "  " << o.Link << "  " << o.Picture << "\n";
            return 0;
        }
        if (a.size() == 5 && a[1] == "add") {
            // The order of the fields is not the order on the command line: the last word typed
            // comes right after the position. The position is 0 for now, since AddOffer returns
            // the real one.
            Offer o{0, a[4], a[2], a[3]};
            for (const std::string &text : {o.Name, o.Link, o.Picture})
                if (const std::string problem = InfoTextProblem(text); !problem.empty())
                    return Refuse("cannot use \"" + text + "\": " + problem);
            if (!IsWebAddress(o.Link) && o.Link.rfind('/', 0) != 0)
                return Refuse("the link must be an http(s) address or a path of the club");
            if (store_.Offers().size() >= 255)
                return Refuse("the game shows at most 255 offers");
            // Anything that does not start like a web address is taken as a file on this machine.
            // It is opened before the offer is added, so a bad picture leaves no offer behind. A
            // wrong size only brings a note.
            const bool localPicture = !IsWebAddress(o.Picture);
            if (localPicture) {
                const QImage picture(QString::fromStdString(o.Picture), "PNG");
                if (picture.isNull())
                    return Refuse("the picture must be a PNG file or an http(s) address");
                if (picture.width() != OfferPictureSize || picture.height() != OfferPictureSize)
                    err_ << "note: the game draws offer pictures at 48x48; this one is " << picture.width() << "x"
                         << picture.height() << "\n";
            }
            // The offer must exist before its picture is copied, because its position names the
            // file: offer 5 gets adv/5.png in the data folder.
            const long long position = store_.AddOffer(o);
            if (localPicture) {
                const QString target = dataDir_ + QStringLiteral("/adv/") + QString::number(position) + ".png";
                QDir().mkpath(dataDir_ + QStringLiteral("/adv"));
                // QFile::copy does not overwrite, so a file left under this number would make the
                // copy fail.
                QFile::remove(target);
                if (!QFile::copy(QString::fromStdString(o.Picture), target)) {
                    // Takes the new offer back, so none stays in the list pointing at a picture
                    // the club does not have.
                    store_.RemoveOffer(position);
                    return Refuse("cannot copy the picture into " + target.toStdString());
                }
                // The stored offer still names the operator's own file. It is changed to the
                // club's path only now that the copy is in place.
                std::vector<Offer> offers = store_.Offers();
                for (Offer &each : offers)
                    if (each.Position == position)
                        each.Picture = "/adv/" + std::to_string(position) + ".png";
                store_.ReplaceOffers(offers);
            }
            out_ << "Offer " << position << " added.\n";
            return 0;
        }
        if (a.size() == 3 && a[1] == "remove") {
            long long position = 0;
            try {
                position = std::stoll(a[2]);
            } catch (...) {
                return Usage();
            }
            // Tested before the removal so that four remain afterwards: with five offers one may
            // go, with four none.
            if (store_.Offers().size() <= MinOffers)
                return Refuse("the game shows the offers only when there are at least four; add one first");
            if (!store_.RemoveOffer(position))
                return Refuse("there is no offer " + a[2]);
            // Pictures kept in the club's folder move with their offers' numbers.
            std::vector<Offer> offers = store_.Offers();
            // Works on the positions as they are after the removal, where each later offer has
            // moved down by one. With offer 3 removed, the former 4 is now 3, so 4.png becomes
            // 3.png, and then 5.png becomes 4.png. This needs rising order: the other way round, a
            // picture not yet moved would be overwritten.
            for (Offer &o : offers) {
                const std::string own = "/adv/" + std::to_string(o.Position + 1) + ".png";
                const QString from = dataDir_ + QStringLiteral("/adv/") + QString::number(o.Position + 1) + ".png";
                const QString to = dataDir_ + QStringLiteral("/adv/") + QString::number(o.Position) + ".png";
                // Only an offer that still names the club's picture under its old number is moved.
                // Web pictures and offers before the gap keep what they have.
                if (o.Position >= position && o.Picture == own && QFileInfo::exists(from)) {
                    QFile::remove(to);
                    QFile::rename(from, to);
                    o.Picture = "/adv/" + std::to_string(o.Position) + ".png";
                }
            }
            // The new picture paths exist only in the local copy until this writes them back.
            store_.ReplaceOffers(offers);
            out_ << "Offer " << position << " removed.\n";
            return 0;
        }
        return Usage();
    }

    void PrintMember(const Member &m)
    {
        // setw holds for one value, but left stays in force until right, which is switched on just
        // for the balance so that its digits line up.
        out_ << std::left << std::setw(13) << m.Nick << " " << std::setw(16) << m.City << " " << std::setw(14)
             << m.Country1 << " " << std::setw(31) << m.EMail << " " << std::right << std::setw(6) << m.Balance
             << " ZuMs  joined " << Date(m.Registered) << "\n";
    }

    int Members(const std::vector<std::string> &a)
    {
        if (a.size() == 2 && a[1] == "list") {
            for (const Member &m : store_.FindMembers({}))
                PrintMember(m);
            out_ << store_.MemberCount() << " members\n";
            return 0;
        }
        if (a.size() == 3 && a[1] == "find") {
            const std::vector<Member> found = store_.FindMembers(a[2]);
            for (const Member &m : found)
                PrintMember(m);
            // An empty search gives code 1 without a message, so a script can tell it from a hit.
            return found.empty() ? 1 : 0;
        }
        if (a.size() == 3 && a[1] == "show")
            return ShowMember(a[2]);
        if (a.size() == 3 && a[1] == "remove") {
            // Members are looked up by a key made from the nick, not by the nick as typed. The
            // photo's file name comes from the same key.
            const std::string key = ClubRules::NickKey(QString::fromStdString(a[2]));
            if (!store_.RemoveMember(key, NowMs()))
                return Refuse("there is no member " + a[2]);
            // The photo goes only after the member is really gone. The result is not looked at, so
            // a member without a photo is no error.
            QFile::remove(dataDir_ + QStringLiteral("/photos/") + QString::fromStdString(ClubRules::PhotoFileName(key)));
            out_ << "Member " << a[2] << " removed.\n";
            return 0;
        }
        return Usage();
    }

    int ResetPassword(const std::string &nick, bool fromInput)
    {
        std::string pw;
        if (fromInput) {
            // At the end of the input the password stays empty, and the check below refuses it by
            // its length.
            std::getline(in_, pw);
            if (ValidateAccountText(QString::fromStdString(pw), AccountField::Password) != 3)
                return Refuse("a password has 4 to 12 letters, digits or ! ( ) , - . ? @ _");
        } else {
            pw = NewPassword();
        }
        const std::string key = ClubRules::NickKey(QString::fromStdString(nick));
        // The store gets only the hash. The line printed for a generated password is therefore the
        // one place where it can be read; one from the input is not repeated.
        if (!store_.SetPasswordHash(key, ClubRules::HashPassword(QString::fromStdString(pw))))
            return Refuse("there is no member " + nick);
        if (fromInput)
            out_ << "Password of " << nick << " changed.\n";
        else
            out_ << "New password of " << nick << ": " << pw << "\n";
        return 0;
    }

    int Ledger(const std::string &nick)
    {
        const std::string key = ClubRules::NickKey(QString::fromStdString(nick));
        // The plus sign is switched on for the change alone and off again before the balance,
        // giving for example "+5  = 20".
        for (const LedgerLine &l : store_.Ledger(key))
            out_ << Date(l.At) << "  " << std::showpos << l.Delta << std::noshowpos << "  = " << l.BalanceAfter << "  "
                 << l.Reason << (l.Other.empty() ? "" : " " + l.Other) << "\n";
        return 0;
    }

    int Chat(const std::vector<std::string> &a)
    {
        if (a.size() == 2 && a[1] == "list") {
            std::vector<RecordEntry> latest = store_.TopRecords(100, 50);
            // Walks the list backwards, so the entry the store gives first is printed last, just
            // above the operator's prompt.
            for (auto e = latest.rbegin(); e != latest.rend(); ++e)
                out_ << std::setw(6) << e->Score << "  " << Date(e->Posted) << "  " << e->Nick << ": " << e->R10 << "\n";
            return 0;
        }
        if (a.size() == 3 && a[1] == "delete") {
            long long number = 0;
            try {
                number = std::stoll(a[2]);
            } catch (...) {
                return Usage();
            }
            if (!store_.DeleteChatMessage(number))
                return Refuse("there is no chat message " + a[2]);
            out_ << "Chat message " << number << " deleted.\n";
            return 0;
        }
        if (a.size() >= 5 && a[1] == "mute")
            return Mute(a[2], a[3], Joined(a, 4, a.size()));
        if (a.size() >= 3 && a[1] == "unmute")
            return Unmute(a[2]);
        if (a.size() == 2 && a[1] == "mutes") {
            for (const Restriction &m : store_.Restrictions(Restriction::Kind::Mute, NowMs()))
                PrintRestriction(m);
            return 0;
        }
        return Usage();
    }

    // Moderation ------------------------------------------------------------------------------

    std::optional<long long> Ends(const std::string &duration, long long now)
    {
        // No value means the duration could not be read. The message is printed here, so the
        // caller has only to return 1.
        const std::optional<long long> length = ParseDuration(duration);
        if (!length) {
            Refuse("\"" + duration + "\" is no duration: write a number and m, h, d or w (30m, 2h, 7d, 2w, at most "
                   "ten years), or forever");
            return std::nullopt;
        }
        // Forever is passed on as it is: adding the present time would make it a different number
        // that Until no longer recognises. Otherwise both are milliseconds, so "2h" adds 7200000.
        return *length == Forever ? Forever : now + *length;
    }

    // Prints the refusal itself; callers just return 1 on false. The reason must be plain because
    // it is later shown within a single line.
    bool CheckReason(const std::string &reason)
    {
        if (IsPlainLine(reason, 200))
            return true;
        Refuse("give a reason: one line of text, at most 200 bytes");
        return false;
    }

    void PrintRestriction(const Restriction &r)
    {
        out_ << Padded(r.Shown, 20) << " " << Until(r.Ends) << "  since "
             << Date(r.Starts) << "  by " << r.By << ": " << r.Reason;
        // A Lifted of 0 means that the restriction was not ended early.
        if (r.Lifted != 0)
            out_ << "  (lifted " << Date(r.Lifted) << ")";
        out_ << "\n";
    }

    int Mute(const std::string &nick, const std::string &duration, const std::string &reason)
    {
        const QString text = QString::fromStdString(nick);
        // The chat knows players by their passport's nick, members or not.
        if (CheckPassportText(text, PassportField::Nick) == PassportTextUnusable)
            return Refuse("\"" + nick + "\" is not a nick the chat can carry");
        // Read once, so that the start and the end are counted from the same instant.
        const long long now = NowMs();
        const std::optional<long long> ends = Ends(duration, now);
        // Stops at the first problem, so a bad duration and a bad reason do not both print a
        // message.
        if (!ends || !CheckReason(reason))
            return 1;
        const std::string key = ClubRules::NickKey(text);
        // The key is what Unmute and ShowMember search by; the nick is kept beside it as typed,
        // for display.
        store_.AddRestriction(Restriction::Kind::Mute, {0, key, nick, now, *ends, 0, reason, who_});
        out_ << nick << " is muted in the chat " << Until(*ends) << (*ends == Forever ? ".\n" : " (UTC).\n");
        return 0;
    }

    int Unmute(const std::string &nick)
    {
        // The number of restrictions lifted tells whether there was a mute at all. Zero is a
        // refusal, so nothing is noted.
        if (store_.LiftRestrictions(Restriction::Kind::Mute, ClubRules::NickKey(QString::fromStdString(nick)), NowMs())
            == 0)
            return Refuse(nick + " is not muted");
        out_ << nick << " may chat again.\n";
        return 0;
    }

    int Ban(const std::string &address, const std::string &duration, const std::string &reason)
    {
        std::string problem;
        const std::optional<Network> network = Network::Parse(address, &problem);
        if (!network)
            return Refuse(problem);
        const long long now = NowMs();
        const std::optional<long long> ends = Ends(duration, now);
        if (!ends || !CheckReason(reason))
            return 1;
        // The parsed network's own text serves as both key and display, not the word typed. Unban
        // searches by the same text, so the two must keep using Text().
        const std::string text = network->Text();
        store_.AddRestriction(Restriction::Kind::Ban, {0, text, text, now, *ends, 0, reason, who_});
        out_ << text << " is banned " << Until(*ends) << (*ends == Forever ? ".\n" : " (UTC).\n");
        return 0;
    }

    int Unban(const std::string &address)
    {
        std::string problem;
        const std::optional<Network> network = Network::Parse(address, &problem);
        if (!network)
            return address.empty() ? Usage() : Refuse(problem);
        if (store_.LiftRestrictions(Restriction::Kind::Ban, network->Text(), NowMs()) == 0)
            return Refuse(network->Text() + " is not banned (see vexil-club admin bans)");
        out_ << network->Text() << " is no longer banned.\n";
        return 0;
    }

    int Bans()
    {
        for (const Restriction &b : store_.Restrictions(Restriction::Kind::Ban, NowMs()))
            PrintRestriction(b);
        return 0;
    }

    int Words(const std::vector<std::string> &a)
    {
        if (a.size() == 2 && a[1] == "list") {
            for (const ListedWord &w : store_.Words())
                out_ << Padded(w.Typed, 24) << " added " << Date(w.Added) << " by "
                     << w.By << "\n";
            return 0;
        }
        if (a.size() < 3 || (a[1] != "add" && a[1] != "remove"))
            return Usage();
        // Each word is handled for itself: a refusal sets the code to 1 and the loop goes on. If
        // the first of two words is listed and the second refused, the command ends with 1, yet
        // partlyDone_ makes Run note it, with both words as typed.
        int code = 0;
        for (std::size_t i = 2; i < a.size(); ++i) {
            const std::string &word = a[i];
            // The list compares this folded form, while the word as typed is stored for display.
            // Two spellings that fold alike are therefore one entry, and either of them removes
            // it.
            const QString folded = FoldForWords(QString::fromStdString(word));
            // The 2 to 40 characters are counted after folding, the 80 bytes before it. Eighty
            // bytes are just enough for 40 Cyrillic letters of two bytes each.
            if (!IsPlainLine(word, 80) || folded.size() < 2 || folded.size() > 40) {
                code = Refuse("\"" + word + "\": a listed word has 2 to 40 letters or digits");
                continue;
            }
            if (a[1] == "add") {
                if (store_.AddWord(folded.toStdString(), {word, NowMs(), who_})) {
                    out_ << "\"" << word << "\" is listed.\n";
                    partlyDone_ = true;
                } else
                    code = Refuse("\"" + word + "\" is listed already (the list compares \"" + folded.toStdString()
                                  + "\")");
            } else {
                if (store_.RemoveWord(folded.toStdString())) {
                    out_ << "\"" << word << "\" is off the list.\n";
                    partlyDone_ = true;
                } else
                    code = Refuse("\"" + word + "\" is not on the list");
            }
        }
        return code;
    }

    int ShowMember(const std::string &nick)
    {
        const std::string key = ClubRules::NickKey(QString::fromStdString(nick));
        const std::optional<Member> m = store_.FindMember(key);
        if (!m)
            return Refuse("there is no member " + nick);
        const long long now = NowMs();
        const std::vector<LedgerLine> ledger = store_.Ledger(key);
        // Adds up all changes in the ledger, to be shown beside the stored balance so that the
        // operator can compare the two. The start value is 0LL because its type is the type of the
        // running sum.
        const long long total = std::accumulate(ledger.begin(), ledger.end(), 0LL,
                                                [](long long sum, const LedgerLine &l) { return sum + l.Delta; });
        const ClubStore::SessionSummary sessions = store_.MemberSessions(key, now);
        out_ << "nick:      " << m->Nick << "\n"
             << "city:      " << m->City << "\n"
             << "country:   " << m->Country1 << " (" << m->Country2 << ")\n"
             << "sex:       " << m->Sex << "\n"
             << "e-mail:    " << MaskedEMail(m->EMail) << "\n"
             << "joined:    " << Date(m->Registered) << "\n"
             << "ZuMs:      " << m->Balance << " (ledger total " << total << " in " << ledger.size() << " lines)\n"
             << "sessions:  " << sessions.Active << " active";
        if (sessions.Active > 0)
            out_ << ", the latest ends " << Date(sessions.LatestEnd);
        out_ << "\n";
        // The order must match the field numbers of Profile, as the loop uses one index for both.
        // Entry 4 is the e-mail, which the loop masks by that number, so moving it means changing
        // the test as well.
        static const char *const labels[ProfileFieldCount] = {"first name", "last name", "about", "telephone",
            "e-mail", "web site", "skype", "ok", "vk", "telegram", "facebook", "twitter", "instagram", "youtube"};
        if (const std::optional<Profile> profile = store_.MemberProfile(key))
            for (int i = 0; i < ProfileFieldCount; ++i)
                if (!(*profile)[i].empty())
                    out_ << "profile:   " << labels[i] << ": " << (i == 4 ? MaskedEMail((*profile)[i]) : (*profile)[i])
                         << "\n";
        // The key limits the list to this member; the mutes command asks for the same kind without
        // one.
        const std::vector<Restriction> mutes = store_.Restrictions(Restriction::Kind::Mute, now, key);
        out_ << "mutes:     " << (mutes.empty() ? "none" : "") << "\n";
        for (const Restriction &r : mutes) {
            out_ << "  ";
            PrintRestriction(r);
        }
        return 0;
    }

    int Audit(const std::vector<std::string> &a)
    {
        int limit = 20;
        if (a.size() == 3 && a[1] == "--limit") {
            try {
                std::size_t used = 0;
                limit = std::stoi(a[2], &used);
                // stoi stops at the first character that is no digit: "5x" gives 5 with one
                // character used out of two, and is refused here. The throw joins stoi's own
                // exceptions for text without a number or one too large, so all of them end in the
                // same message.
                if (used != a[2].size() || limit < 1)
                    throw std::invalid_argument(a[2]);
            } catch (const std::exception &) {
                return Refuse("--limit takes a number of changes, 1 or more");
            }
        } else if (a.size() != 1) {
            return Usage();
        }
        for (const AdminChange &c : store_.AdminChanges(limit))
            out_ << Date(c.At) << "  " << c.By << "  " << c.What << (c.Reason.empty() ? "" : "  (" + c.Reason + ")")
                 << "\n";
        return 0;
    }

    ClubStore &store_;
    // Holds the offer pictures in adv and the members' photos in photos, also when the database
    // itself lies elsewhere.
    QString dataDir_;
    std::string who_;
    // Set by Words once a word was really added or removed, so that Run notes the change even
    // though another word was refused.
    bool partlyDone_ = false;
    std::ostream &out_;
    std::ostream &err_;
    std::istream &in_;
};

} // namespace

int RunAdmin(std::vector<std::string> args, const std::string &defaultDataDir, std::ostream &out, std::ostream &err,
             std::istream &in)
{
    // Options count only before the command and may come in any order; when one is repeated, the
    // last value holds. The loop needs a value after the name, so a lone "--data" stays in the
    // list and is answered as an unknown command.
    std::string dataDir = defaultDataDir, database, as;
    while (args.size() >= 2 && (args[0] == "--data" || args[0] == "--database" || args[0] == "--as")) {
        (args[0] == "--data" ? dataDir : args[0] == "--as" ? as : database) = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // Who made a change, for the audit: the system's user, and the name given with --as.
    const passwd *user = getpwuid(getuid());
    // A user id without an entry in the system's user list gives no name, so the number stands in
    // for it.
    const std::string system = user ? std::string(user->pw_name) : "uid " + std::to_string(getuid());
    // The name goes into the one-line audit entries, so it is checked before the store is opened.
    if (!as.empty() && !IsPlainLine(as, 64)) {
        err << "vexil-club admin: --as takes a name of one line, at most 64 bytes\n";
        return 2;
    }
    // The system's user stays visible whatever --as says: "anna" given by root becomes "anna
    // (root)". Without --as, or with the same name, it is just "root".
    const std::string who = as.empty() || as == system ? system : as + " (" + system + ")";
    if (args.empty()) {
        err << "vexil-club admin: which command? (see vexil-club --help)\n";
        return 2;
    }
    // Must come before the store is opened, since the default database is a file in this folder.
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(QString::fromStdString(dataDir))) {
        err << "vexil-club admin: cannot use the data folder " << dataDir << "\n";
        return 1;
    }
    // A --database value replaces the whole connection text and not only the file name; the data
    // folder is still used for pictures and photos.
    ClubStore store(database.empty() ? "sqlite:" + dataDir + "/club.db" : database);
    // Runs before every command, the listing ones included, so the handlers find the defaults in
    // place.
    EnsureClubDefaults(store);
    Admin admin(store, QString::fromStdString(dataDir), who, out, err, in);
    return admin.Run(args);
}

} // namespace vexil::club
