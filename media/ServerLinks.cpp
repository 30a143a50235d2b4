// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ServerLinks.h"

#include "core/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace vexil {

bool OpenServerAddress(const QString &address)
{
    return IsWebAddress(address) && QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

bool OpenServerMailAddress(const QString &address)
{
    return IsMailAddress(address) && QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace vexil
