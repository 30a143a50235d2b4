// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/DialogScaler.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;

namespace vexil {

class ImageControl;
struct WindowGeometry;
class TZuMQuizButton;

// What every dialog of the game shares: a fixed client size, the paper texture behind it,
// Esc to close, and the colour theme for its buttons, boxes and labels.
class TQuizDialog : public QDialog {
    Q_OBJECT
public:
    TQuizDialog(QWidget *parent, const QString &name, int clientW, int clientH);

    // F1 opens the help page of `context` from the help beside the program in `exeDir`.
    void SetHelp(int context, const QString &exeDir);

    // The dialog grows and shrinks with the main window's size mode, read at every showing.
    void FollowWindowMode(const WindowGeometry *geometry);
    // The factor of the last showing (1 for a dialog shown at its design size).
    double DisplayScale() const { return scaler_.Scale(); }
    void setVisible(bool visible) override;

protected:
    // Called by a dialog's own showEvent last, after what it reads from the club: a dialog whose
    // owner window closed meanwhile (the program is ending) never comes on the screen and ends
    // at once.
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    TZuMQuizButton *AddButton(const QString &name, const QRect &geometry);
    QLabel *AddLabel(const QString &name, const QRect &geometry);
    QLineEdit *AddEdit(const QString &name, const QRect &geometry);
    ImageControl *AddImage(const QString &name, const QRect &geometry);

    // Paints the design-size part of `picture` (a backdrop that does not change) over the whole
    // dialog, at the size it is shown at.
    void PaintDesignPicture(const QImage &picture);

    // A control's place in design pixels, whatever the dialog is shown at.
    QRect DesignGeometry(const QWidget *widget) const { return scaler_.DesignGeometry(widget); }
    // The control was just placed in window pixels on purpose (fitted to its text).
    void KeepPlaced(QWidget *widget) { scaler_.KeepPlaced(widget); }

private:
    const WindowGeometry *windowGeometry_ = nullptr;
    QSize designSize_;
    DialogScaler scaler_;
    QImage paper_; // the paper at the design size, for a dialog shown larger or smaller
    QImage shownPicture_; // what PaintDesignPicture last painted, at the dialog's size
    qint64 shownKey_ = 0;
    int helpContext_ = 0;
    QString helpDir_;
};

} // namespace vexil
