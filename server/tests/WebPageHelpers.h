// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the club's web page in tests: as the server sent it, or as a browser parsed it.

#include "core/AnsiText.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vexil::test {

// The text of HTML with its character references resolved (those the page or a browser writes).
inline QString Unescaped(QString html)
{
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

// The data rows of the table with this id (its body, where a browser made one), each a list of
// its cells' texts; header rows hold no data cells and are left out. A cell that holds an
// element (markup that was not escaped) keeps its tags and so matches no plain text.
inline QList<QStringList> TableRows(const QString &html, const QString &id)
{
    QList<QStringList> rows;
    const QRegularExpression table(QStringLiteral("<table id=\"%1\">(.*?)</table>").arg(id),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = table.match(html);
    if (!found.hasMatch())
        return rows;
    const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto r = row.globalMatch(found.captured(1)); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
            cells << Unescaped(c.next().captured(1));
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

// A stored text as the page shows it: single-byte text with "_" for its spaces.
inline QString Spaced(const QByteArray &ansi)
{
    return FromAnsi(ansi).replace(QLatin1Char('_'), QLatin1Char(' '));
}

inline QByteArray Ansi(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8));
}

} // namespace vexil::test
