// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace vexil {

namespace {

// Sends the game's message boxes through one replaceable object, by default this class, which
// opens modal QMessageBox dialogs titled with the application name. Installed() holds the object,
// SetMessageBoxes() swaps it and MessageBoxes() hands out a plain reference.
class TQtMessageBoxes final : public TMessageBoxes {
public:
    void Error(QWidget *parent, const QString &text) override
    {
        QMessageBox::critical(parent, QApplication::applicationName(), text);
    }
    void Information(QWidget *parent, const QString &text) override
    {
        QMessageBox::information(parent, QApplication::applicationName(), text);
    }
    bool Confirm(QWidget *parent, const QString &text) override
    {
        // No is the default button, so a hasty Enter does not confirm.
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    bool ConfirmRetry(QWidget *parent, const QString &text) override
    {
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    }
};

std::shared_ptr<TMessageBoxes> &Installed()
{
    static std::shared_ptr<TMessageBoxes> boxes = std::make_shared<TQtMessageBoxes>();
    return boxes;
}

} // namespace

void SetMessageBoxes(std::shared_ptr<TMessageBoxes> boxes)
{
    // Null brings back the Qt boxes, so MessageBoxes() can dereference without a check. Its
    // references must not be kept across this call, which may destroy the old object.
    Installed() = boxes ? std::move(boxes) : std::make_shared<TQtMessageBoxes>();
}

TMessageBoxes &MessageBoxes()
{
    return *Installed();
}

} // namespace vexil
