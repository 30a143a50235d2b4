// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the readers of the club's information page: the news, the links, the
// world Top Ten and chat switches, the script addresses and the offers. None may crash, and the
// offers the game would show are real numbers of the list.
#include "online/InfoPage.h"
#include "online/Offers.h"

#include <QRandomGenerator>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const InfoPageNews news = ReadInfoPageNews(page);
    if (news.NewsMessage.size() > page.size() || news.NewsLinkAddress.size() > page.size())
        std::abort();
    bool chat = true;
    ReadWorldTopPath(page, chat);
    for (const char *label : {"StatPath", "AccPath", "WTGamesPatt", "Google_Play_Link_Vexil", "DownLoad_Link_Vexil"}) {
        const std::optional<QString> value = InfoPageValue(page, QString::fromLatin1(label));
        if (value && value->size() > page.size())
            std::abort();
    }

    const std::optional<int> listed = ReadOfferCount(page);
    if (!listed)
        return 0;
    if (*listed < 0 || *listed > 999)
        std::abort();
    const int count = std::min(*listed, MaxOffers);
    if (count < OffersShown)
        return 0; // the dialog says "No Connect" then
    QRandomGenerator random(static_cast<quint32>(size));
    for (const int number : PickOffers(count, random)) {
        if (number < 1 || number > count)
            std::abort();
        const TOffer offer = ReadOffer(page, number);
        if (offer.Link.size() > page.size())
            std::abort();
    }
    return 0;
}
