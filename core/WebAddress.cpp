// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WebAddress.h"

#include <QUrl>

namespace vexil {

// Parses addresses strictly with QUrl, so a malformed one fails both tests, and the scheme decides
// which test can pass.
bool IsWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool IsMailAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // The recipient of a mailto address is its path, so "mailto:?subject=x" is refused.
    return url.isValid() && url.scheme().toLower() == QLatin1String("mailto") && !url.path().isEmpty();
}

} // namespace vexil
