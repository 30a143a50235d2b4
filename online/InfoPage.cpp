// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/InfoPage.h"

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"

namespace vexil {

namespace {

// The run of text from `from` up to the next "#" (or the end); `next` is set just past that "#".
QString RunUpToHash(const QString &page, qsizetype from, qsizetype &next)
{
    if (from < 0 || from > page.size()) {
        next = page.size() + 1;
        return {};
    }
    const qsizetype hash = page.indexOf(QLatin1Char('#'), from);
    next = hash < 0 ? page.size() + 1 : hash + 1;
    return page.mid(from, hash < 0 ? -1 : hash - from);
}

// Where the value of the label's first occurrence starts, or -1 when the label is missing or
// not directly followed by its "=": a label written without one has no value, rather than the
// value of whatever entry comes next.
qsizetype ValueStart(const QString &page, const QString &label, bool &found)
{
    const qsizetype at = page.indexOf(label);
    found = at >= 0;
    if (!found)
        return -1;
    const qsizetype equals = at + label.size();
    return equals < page.size() && page.at(equals) == QLatin1Char('=') ? equals + 1 : -1;
}

QByteArray EncipheredValue(const QString &address, const char *label)
{
    const std::optional<QString> page = FetchInfoPageText(address);
    if (!page)
        return {};
    return InfoPageValue(*page, QLatin1String(label)).value_or(QString()).toUtf8();
}

} // namespace

QString InfoPageAddress()
{
    const QByteArray override = qgetenv(InfoPageOverrideVariable);
    if (!override.isEmpty())
        return QString::fromUtf8(override);
    return QString::fromUtf8(DecodeText(BuiltInInfoPageCode, PathKey));
}

std::optional<QString> InfoPageValue(const QString &page, const QString &label)
{
    bool found = false;
    const qsizetype start = ValueStart(page, label, found);
    if (!found)
        return std::nullopt;
    if (start < 0)
        return QString();
    qsizetype next = 0;
    return RunUpToHash(page, start, next);
}

std::optional<QString> FetchInfoPageText(const QString &address)
{
    const HttpAnswer answer = HttpGet(address);
    if (!answer.Ok())
        return std::nullopt;
    return QString::fromUtf8(answer.Body);
}

InfoPageNews ReadInfoPageNews(const QString &page)
{
    InfoPageNews news;
    news.MobileStoreLink = InfoPageValue(page, QLatin1String(InfoKeyMobileStore)).value_or(QString());
    news.ApkLink = InfoPageValue(page, QLatin1String(InfoKeyApk)).value_or(QString());
    bool found = false;
    const qsizetype start = ValueStart(page, QLatin1String(InfoKeyNews), found);
    if (!found)
        return news;
    qsizetype next = 0;
    news.NewsShow = RunUpToHash(page, start, next) == QLatin1String("Y");
    news.NewsMessage = RunUpToHash(page, next, next);
    news.NewsLinkCaption = RunUpToHash(page, next, next);
    news.NewsLinkAddress = RunUpToHash(page, next, next);
    return news;
}

InfoPageNews FetchInfoPage(const QString &address)
{
    const std::optional<QString> page = FetchInfoPageText(address);
    return page ? ReadInfoPageNews(*page) : InfoPageNews();
}

QByteArray ReadWorldTopPath(const QString &page, bool &chatAvailable)
{
    chatAvailable = !page.contains(QLatin1String("CTGamesPause"));
    if (page.contains(QLatin1String("WTGamesPause")))
        return WorldTopPause;
    // An entry with an empty value would wipe the stored address; it counts as no entry.
    const QString path = InfoPageValue(page, QStringLiteral("WTGamesPatt")).value_or(QString());
    return path.isEmpty() ? QByteArray(WorldTopOld) : path.toUtf8();
}

QByteArray FetchWorldTopPath(const QString &address, bool &chatAvailable)
{
    const std::optional<QString> page = FetchInfoPageText(address);
    if (!page) {
        chatAvailable = true;
        return WorldTopOld;
    }
    return ReadWorldTopPath(*page, chatAvailable);
}

QByteArray ReadStatPath(const QString &page)
{
    return InfoPageValue(page, QStringLiteral("StatPath")).value_or(QString()).toUtf8();
}

QByteArray ReadAccountPath(const QString &page)
{
    return InfoPageValue(page, QStringLiteral("AccPath")).value_or(QString()).toUtf8();
}

QByteArray ReadPhotoUploadPath(const QString &page)
{
    return InfoPageValue(page, QStringLiteral("PhotoFtpVexil")).value_or(QString()).toUtf8();
}

QByteArray FetchStatPath(const QString &address)
{
    return EncipheredValue(address, "StatPath");
}

QByteArray FetchAccountPath(const QString &address)
{
    return EncipheredValue(address, "AccPath");
}

} // namespace vexil
