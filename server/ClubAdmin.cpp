// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubAdmin.h"

#include "server/ClubInfo.h"
#include "server/ClubLog.h"
#include "server/ClubRules.h"
#include "server/ClubServer.h"
#include "server/ClubStore.h"

#include "core/Passport.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <ctime>
#include <iomanip>
#include <iostream>

namespace vexil::club {

namespace {

constexpr int MinOffers = 4; // the game's advertisement dialog needs four
constexpr int OfferPictureSize = 48;

std::string Date(long long ms)
{
    const std::time_t t = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

bool IsWebAddress(const std::string &text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// A member's new password under the game's own rule: 12 letters and digits.
std::string NewPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string pw;
    for (int i = 0; i < 12; ++i)
        pw += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return pw;
}

// The commands that change the club (the rest only show it), by their first word and, where
// it tells, their second: these are logged.
bool ChangesTheClub(const std::vector<std::string> &a)
{
    static const std::pair<const char *, const char *> changes[] = {
        {"news", "set"}, {"news", "show"}, {"news", "hide"}, {"pause", nullptr}, {"move", nullptr},
        {"links", nullptr}, {"offers", "add"}, {"offers", "remove"}, {"members", "remove"},
        {"reset-password", nullptr}, {"chat", "delete"}, {"restore", nullptr}};
    for (const auto &[first, second] : changes)
        if (!a.empty() && a[0] == first && (!second || (a.size() > 1 && a[1] == second)))
            return true;
    return false;
}

class Admin {
public:
    Admin(ClubStore &store, QString dataDir, std::ostream &out, std::ostream &err, std::istream &in)
        : store_(store), dataDir_(std::move(dataDir)), out_(out), err_(err), in_(in)
    {
    }

    int Run(const std::vector<std::string> &a)
    {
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
        return Usage();
    }

private:
    int BackupOrRestore(bool backup, const std::string &file)
    {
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

    int Refuse(const std::string &why)
    {
        err_ << "vexil-club admin: " << why << "\n";
        return 1;
    }

    int News(const std::vector<std::string> &a)
    {
        if (a.size() == 1) {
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
            for (std::size_t i = 2; i < a.size(); ++i)
                if (const std::string problem = InfoTextProblem(a[i]); !problem.empty())
                    return Refuse("cannot use \"" + a[i] + "\": " + problem);
            if (a.size() == 5 && !IsWebAddress(a[4]) && a[4].rfind("mailto:", 0) != 0 && a[4].rfind('/', 0) != 0)
                return Refuse("the link must be an http(s) or mailto: address, or a path of the club");
            store_.SetSetting(setting::NewsText, a[2]);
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
        const char *name = script == "records" ? setting::MovedRecords
                         : script == "stats"   ? setting::MovedStats
                         : script == "account" ? setting::MovedAccount
                                               : nullptr;
        if (!name)
            return Usage();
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
            Offer o{0, a[4], a[2], a[3]};
            for (const std::string &text : {o.Name, o.Link, o.Picture})
                if (const std::string problem = InfoTextProblem(text); !problem.empty())
                    return Refuse("cannot use \"" + text + "\": " + problem);
            if (!IsWebAddress(o.Link) && o.Link.rfind('/', 0) != 0)
                return Refuse("the link must be an http(s) address or a path of the club");
            if (store_.Offers().size() >= 255)
                return Refuse("the game shows at most 255 offers");
            const bool localPicture = !IsWebAddress(o.Picture);
            if (localPicture) {
                const QImage picture(QString::fromStdString(o.Picture), "PNG");
                if (picture.isNull())
                    return Refuse("the picture must be a PNG file or an http(s) address");
                if (picture.width() != OfferPictureSize || picture.height() != OfferPictureSize)
                    err_ << "note: the game draws offer pictures at 48x48; this one is " << picture.width() << "x"
                         << picture.height() << "\n";
            }
            const long long position = store_.AddOffer(o);
            if (localPicture) {
                const QString target = dataDir_ + QStringLiteral("/adv/") + QString::number(position) + ".png";
                QDir().mkpath(dataDir_ + QStringLiteral("/adv"));
                QFile::remove(target);
                if (!QFile::copy(QString::fromStdString(o.Picture), target)) {
                    store_.RemoveOffer(position);
                    return Refuse("cannot copy the picture into " + target.toStdString());
                }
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
            if (store_.Offers().size() <= MinOffers)
                return Refuse("the game shows the offers only when there are at least four; add one first");
            if (!store_.RemoveOffer(position))
                return Refuse("there is no offer " + a[2]);
            // Pictures kept in the club's folder move with their offers' numbers.
            std::vector<Offer> offers = store_.Offers();
            for (Offer &o : offers) {
                const std::string own = "/adv/" + std::to_string(o.Position + 1) + ".png";
                const QString from = dataDir_ + QStringLiteral("/adv/") + QString::number(o.Position + 1) + ".png";
                const QString to = dataDir_ + QStringLiteral("/adv/") + QString::number(o.Position) + ".png";
                if (o.Position >= position && o.Picture == own && QFileInfo::exists(from)) {
                    QFile::remove(to);
                    QFile::rename(from, to);
                    o.Picture = "/adv/" + std::to_string(o.Position) + ".png";
                }
            }
            store_.ReplaceOffers(offers);
            out_ << "Offer " << position << " removed.\n";
            return 0;
        }
        return Usage();
    }

    void PrintMember(const Member &m)
    {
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
            return found.empty() ? 1 : 0;
        }
        if (a.size() == 3 && a[1] == "remove") {
            const std::string key = ClubRules::NickKey(QString::fromStdString(a[2]));
            if (!store_.RemoveMember(key, NowMs()))
                return Refuse("there is no member " + a[2]);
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
            std::getline(in_, pw);
            if (ValidateAccountText(QString::fromStdString(pw), AccountField::Password) != 3)
                return Refuse("a password has 4 to 12 letters, digits or ! ( ) , - . ? @ _");
        } else {
            pw = NewPassword();
        }
        const std::string key = ClubRules::NickKey(QString::fromStdString(nick));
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
        for (const LedgerLine &l : store_.Ledger(key))
            out_ << Date(l.At) << "  " << std::showpos << l.Delta << std::noshowpos << "  = " << l.BalanceAfter << "  "
                 << l.Reason << (l.Other.empty() ? "" : " " + l.Other) << "\n";
        return 0;
    }

    int Chat(const std::vector<std::string> &a)
    {
        if (a.size() == 2 && a[1] == "list") {
            std::vector<RecordEntry> latest = store_.TopRecords(100, 50);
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
        return Usage();
    }

    ClubStore &store_;
    QString dataDir_;
    std::ostream &out_;
    std::ostream &err_;
    std::istream &in_;
};

} // namespace

int RunAdmin(std::vector<std::string> args, const std::string &defaultDataDir, std::ostream &out, std::ostream &err,
             std::istream &in)
{
    std::string dataDir = defaultDataDir, database;
    while (args.size() >= 2 && (args[0] == "--data" || args[0] == "--database")) {
        (args[0] == "--data" ? dataDir : database) = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        err << "vexil-club admin: which command? (see vexil-club --help)\n";
        return 2;
    }
    if (!QDir().mkpath(QString::fromStdString(dataDir))) {
        err << "vexil-club admin: cannot use the data folder " << dataDir << "\n";
        return 1;
    }
    ClubStore store(database.empty() ? "sqlite:" + dataDir + "/club.db" : database);
    EnsureClubDefaults(store);
    Admin admin(store, QString::fromStdString(dataDir), out, err, in);
    const int code = admin.Run(args);
    if (code == 0 && ChangesTheClub(args)) {
        // The command as given, its words after the first two as a detail: none of them is ever
        // a password (a new one is printed, or read from standard input).
        std::string detail;
        for (std::size_t i = 2; i < args.size(); ++i)
            detail += (i > 2 ? " " : "") + args[i];
        LogEvent("admin", {{"command", args[0] + (args.size() > 1 ? " " + args[1] : "")}, {"detail", detail}});
    }
    return code;
}

} // namespace vexil::club
