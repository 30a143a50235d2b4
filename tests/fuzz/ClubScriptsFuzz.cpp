// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary posts to the club server's three scripts, decoded and dispatched exactly as
// the server does, against a real store on a scratch database with one member who holds a
// session and some ZuMs. Nothing may crash or throw, an undecodable body gets the error answer,
// and whatever the posts did, the ZuMs still add up to the bonuses granted and the ledger
// explains every balance.
//
// The first byte picks the script, whether the post carries the member's session and the
// sender's address; the rest is the body.
#include "server/ClubRules.h"
#include "server/ClubStore.h"
#include "server/ClubWire.h"
#include "server/store/StoreBackend.h"

#include <soci/soci.h>
#include <sodium.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace vexil::club;

namespace {

struct Club {
    QTemporaryDir Dir;
    std::string Url;
    std::unique_ptr<ClubStore> Store;
    std::unique_ptr<ClubRules> Rules;
    std::string Session;
    long long Now = 1765800000000;

    Club()
        // On a memory file system where there is one: the store syncs every commit.
        : Dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/vexil-fuzz-XXXXXX") : QString())
    {
        if (sodium_init() < 0 || !Dir.isValid())
            std::abort();
        Url = "sqlite:" + Dir.filePath(QStringLiteral("club.db")).toStdString();
        Store = std::make_unique<ClubStore>(Url);
        RulesOptions options;
        options.ChatIntervalMs = 0;
        Rules = std::make_unique<ClubRules>(*Store, options);
        const auto post = [&](Reply (ClubRules::*script)(const WireFields &, const RequestContext &),
                              const char *body, const std::string &session = {}) {
            const RequestContext context{"127.0.0.1", session, Now};
            return (Rules.get()->*script)(*WireFields::Parse(body), context);
        };
        // Ann, signed in, with the 25 ZuMs of a first place; Bob to send them to.
        for (const char *nick : {"Ann", "Bob"}) {
            const std::string body = std::string("nick=") + nick + "&pw=pw12&city=Kazan&country1=Russia"
                                   "&country2=1-001&sex=W&email=" + nick + "@example.org&dater=15.12.2026"
                                   "&R01=x&R02=x&R03=x&R04=0&R05=0&R06=0";
            if (post(&ClubRules::Account, body.c_str()).Text != QStringLiteral("ok"))
                std::abort();
        }
        const Reply signIn = post(&ClubRules::Account, "label0=1&nick=Ann&pw=pw12");
        const std::size_t equals = signIn.SetCookie.find('='), end = signIn.SetCookie.find(';');
        if (equals == std::string::npos || end == std::string::npos)
            std::abort();
        Session = signIn.SetCookie.substr(equals + 1, end - equals - 1);
        post(&ClubRules::Records, "gid=348&score=100&nick=Ann&city=Kazan&country=Russia&R7=W&R8=4.2&R9=%23&R10=%23*",
             Session);
        if (post(&ClubRules::Account, "labelzumsave=1&nick=Ann&R04=25", Session).Text != QStringLiteral("ok"))
            std::abort();
    }

    // Every ZuM came from a bonus, and each member's ledger lines add up to the balance.
    void CheckBooks()
    {
        soci::session sql;
        StoreBackend::ForUrl(Url)->Open(sql);
        std::map<std::string, long long> fromLedger;
        long long bonuses = 0;
        {
            std::string key, reason;
            long long delta = 0;
            soci::statement select = (sql.prepare << "SELECT nick_key, delta, reason FROM ledger",
                                      soci::into(key), soci::into(delta), soci::into(reason));
            select.execute();
            while (select.fetch()) {
                fromLedger[key] += delta;
                if (reason == "bonus")
                    bonuses += delta;
            }
        }
        std::string key;
        long long balance = 0, total = 0;
        soci::statement select =
            (sql.prepare << "SELECT nick_key, balance FROM members", soci::into(key), soci::into(balance));
        select.execute();
        while (select.fetch()) {
            total += balance;
            if (balance < 0 || balance != fromLedger[key]) {
                std::fprintf(stderr, "the ledger does not explain the balance of %s\n", key.c_str());
                std::abort();
            }
        }
        if (total != bonuses) {
            std::fprintf(stderr, "%lld ZuMs in the balances, %lld granted as bonuses\n", total, bonuses);
            std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Club club;
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const std::optional<WireFields> fields = WireFields::Parse(body);
    if (!fields)
        return 0; // answered with the error text

    // The value readers on every key the body holds.
    for (const QByteArray &pair : body.split('&')) {
        const QByteArray key = pair.left(pair.indexOf('='));
        fields->Text(key.constData(), BodyForm::FormList);
        fields->Text(key.constData(), BodyForm::PlainText);
        fields->Int(key.constData());
        fields->Real(key.constData());
    }
    club.Now += 1000;
    const int script = data[0] % 3;
    const bool withSession = (data[0] / 3) % 2;
    const RequestContext context{"10.0.0." + std::to_string(data[0] / 6), withSession ? club.Session : "", club.Now};
    Reply reply;
    switch (script) {
    case 0: reply = club.Rules->Account(*fields, context); break;
    case 1: reply = club.Rules->Records(*fields, context); break;
    default: reply = club.Rules->Statistics(*fields, context); break;
    }
    // Texts go out as Windows-1251; whatever a post stored must still make an answer.
    AnswerBytes(reply.Text);
    static unsigned runs = 0;
    if (++runs % 64 == 0)
        club.CheckBooks();
    return 0;
}
