// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubInfo.h"

#include "core/Cipher.h"
#include "core/CipherKeys.h"

#include <QByteArray>

namespace vexil::club {

namespace {

constexpr int DefaultOfferCount = 4;

// Every label the game looks for; the game takes a label's first occurrence anywhere on the
// page, so none may appear inside another entry's text.
const char *const PageLabels[] = {"Google_Play_Link_Vexil", "DownLoad_Link_Vexil", "NewsVexil", "WTGamesPause",
    "WTGamesPatt", "CTGamesPause", "StatPath", "AccPath", "SecAdv"};

using Settings = std::map<std::string, std::string>;

std::string Value(const Settings &settings, const char *name, const std::string &fallback = {})
{
    const auto found = settings.find(name);
    return found == settings.end() ? fallback : found->second;
}

std::string Enciphered(const std::string &address, quint16 key)
{
    return EncodeText(QByteArray::fromStdString(address), key).toStdString();
}

std::string ThreeDigits(long long n)
{
    std::string text = std::to_string(n);
    return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

} // namespace

std::string InfoTextProblem(const std::string &text)
{
    if (text.find('#') != std::string::npos)
        return "it may not hold \"#\", which ends an entry on the page";
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos)
        return "it must be one line";
    for (const char *label : PageLabels)
        if (text.find(label) != std::string::npos)
            return std::string("it may not hold \"") + label + "\", which the game would read as an entry";
    return {};
}

bool IsHttpsAddress(const std::string &address)
{
    return address.size() > 8 && QByteArray::fromStdString(address.substr(0, 8)).toLower() == "https://";
}

std::string PublicAddress(const std::string &address, const std::string &publicUrl)
{
    if (!address.empty() && address.front() == '/')
        return publicUrl + address;
    return address;
}

void EnsureClubDefaults(ClubStore &store)
{
    if (store.Setting(setting::Initialized))
        return;
    store.SetSetting(setting::NewsShow, "Y");
    // The game shows the news on one line of its notice box: keep it short.
    // In the players' language, as the game speaks to them.
    store.SetSetting(setting::NewsText, "Добро пожаловать в клуб «ОРБИС ИГР»! Вступайте в окне «Аккаунт».");
    store.SetSetting(setting::NewsCaption, "Страница клуба");
    store.SetSetting(setting::NewsLink, "/");
    // No download link until the operator puts a package in files/ and names it
    // (admin links download /files/NAME): a link to nothing would only fail in the game.
    // The mobile edition is the browser game the club serves itself: the menu's store icon opens it.
    store.SetSetting(setting::StoreLink, "/play/");
    if (store.Offers().empty()) {
        const char *const names[DefaultOfferCount] = {"Flags of Europe", "Flags of Asia", "Club chat",
                                                      "World Top Ten"};
        std::vector<Offer> offers;
        for (int k = 1; k <= DefaultOfferCount; ++k)
            offers.push_back({k, "/adv/" + std::to_string(k) + ".png", names[k - 1],
                              "/offers/" + std::to_string(k) + ".html"});
        store.ReplaceOffers(offers);
    }
    store.SetSetting(setting::Initialized, "1");
}

std::string PhotoUploadAddress(const std::string &publicUrl, int port, bool tls)
{
    const std::size_t scheme = publicUrl.find("://");
    if (scheme == std::string::npos || port <= 0)
        return std::string();
    const std::size_t start = scheme + 3;
    std::size_t end;
    if (publicUrl.compare(start, 1, "[") == 0) { // [IPv6]
        end = publicUrl.find(']', start);
        if (end == std::string::npos)
            return std::string();
        ++end;
    } else {
        end = publicUrl.find_first_of(":/", start);
        if (end == std::string::npos)
            end = publicUrl.size();
    }
    const std::string host = publicUrl.substr(start, end - start);
    if (host.empty())
        return std::string();
    return (tls ? "ftpes://" : "ftp://") + host + ":" + std::to_string(port);
}

std::string InfoPage(ClubStore &store, const std::string &publicUrl, const std::string &photoUpload)
{
    // One read for all settings: every game asks for this page at its start.
    const Settings settings = store.Settings();
    std::string page;
    // The switches and addresses come first, so no text further down can shadow them.
    if (Value(settings, setting::PauseTop) == "1")
        page += "WTGamesPause\n";
    if (Value(settings, setting::PauseChat) == "1")
        page += "CTGamesPause\n";
    // A club reached over https names its own scripts too, so that games holding the plain
    // addresses they were built or last set with move to https, and a password never goes out
    // in the clear.
    const bool secure = IsHttpsAddress(publicUrl);
    const auto script = [&](const char *moved, const char *ownPath) {
        const std::string address = Value(settings, moved, secure ? std::string(ownPath) : std::string());
        return address.empty() ? address : PublicAddress(address, publicUrl);
    };
    if (const std::string records = script(setting::MovedRecords, "/records"); !records.empty())
        page += "WTGamesPatt=" + Enciphered(records, PathKey) + "#\n";
    if (const std::string stats = script(setting::MovedStats, "/stats"); !stats.empty())
        page += "StatPath=" + Enciphered(stats, PathKey) + "#\n";
    if (const std::string account = script(setting::MovedAccount, "/account"); !account.empty())
        page += "AccPath=" + Enciphered(account, AccountKey) + "#\n";
    if (!photoUpload.empty())
        page += "PhotoFtpVexil=" + Enciphered(photoUpload, AccountKey) + "#\n";
    if (const std::string link = Value(settings, setting::StoreLink); !link.empty())
        page += "Google_Play_Link_Vexil=" + PublicAddress(link, publicUrl) + "#\n";
    if (const std::string link = Value(settings, setting::DownloadLink); !link.empty())
        page += "DownLoad_Link_Vexil=" + PublicAddress(link, publicUrl) + "#\n";
    page += "NewsVexil4.1=" + std::string(Value(settings, setting::NewsShow) == "Y" ? "Y" : "N") + "#"
          + Value(settings, setting::NewsText) + "#" + Value(settings, setting::NewsCaption) + "#"
          + PublicAddress(Value(settings, setting::NewsLink), publicUrl) + "#\n";
    const std::vector<Offer> offers = store.Offers();
    page += "SecAdv0000=" + ThreeDigits(static_cast<long long>(offers.size())) + "\n";
    for (const Offer &o : offers) {
        const std::string k = ThreeDigits(o.Position);
        page += "SecAdv" + k + "I=" + PublicAddress(o.Picture, publicUrl) + "##";
        page += "SecAdv" + k + "N=" + o.Name + "##";
        page += "SecAdv" + k + "L=" + PublicAddress(o.Link, publicUrl) + "##\n";
    }
    return page;
}

} // namespace vexil::club
