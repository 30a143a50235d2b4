// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace vexil {

bool SetQtLanguage(int langIndex)
{
    static std::unique_ptr<QTranslator> russian;
    if (langIndex == 0) {
        if (russian)
            QCoreApplication::removeTranslator(russian.get());
        return true;
    }
    if (!russian) {
        auto translator = std::make_unique<QTranslator>();
        // "qt_ru" brings in the catalogues of the modules under it (qtbase_ru among them).
        if (!translator->load(QStringLiteral("qt_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        russian = std::move(translator);
    }
    QCoreApplication::installTranslator(russian.get()); // a second install only moves it to the front
    return true;
}

} // namespace vexil
