// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/QuizDialog.h"

#include "media/Help.h"
#include "media/ImageControl.h"

#include <QKeyEvent>

#include "core/Scaling.h"
#include "media/Canvas.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Theme.h"

#include <QLabel>
#include <QLineEdit>

namespace vexil {

// Gives dialogs a fixed design size, a textured background and helpers that add controls to them.
// The constructor makes the dialog modal and hands the design size to the scaler. If window
// geometry has been set by FollowWindowMode before the dialog is shown, setVisible computes a
// scale from it, and showEvent then scales the fonts. Painting compares that scale with 1.0 to
// choose between drawing the texture directly and stretching a stored picture of it.
TQuizDialog::TQuizDialog(QWidget *parent, const QString &name, int clientW, int clientH)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , designSize_(clientW, clientH)
    , scaler_(this, QSize(clientW, clientH))
{
    setObjectName(name);
    setFixedSize(clientW, clientH);
    setModal(true);
}

void TQuizDialog::SetHelp(int context, const QString &exeDir)
{
    helpContext_ = context;
    helpDir_ = exeDir;
}

// Keeps the pointer rather than a copy, so the geometry must outlive its use here. Null leaves
// later showings without rescaling.
void TQuizDialog::FollowWindowMode(const WindowGeometry *geometry)
{
    windowGeometry_ = geometry;
}

void TQuizDialog::setVisible(bool visible)
{
    // Before the window is placed, so that it is centred at the size it is shown at.
    if (visible && windowGeometry_ && !isVisible())
        scaler_.Apply(DialogScale(*windowGeometry_, designSize_.width(), designSize_.height()));
    QDialog::setVisible(visible);
}

void TQuizDialog::keyPressEvent(QKeyEvent *event)
{
    // Context 0 means no help is set, and F1 then goes on to QDialog like other keys.
    if (event->key() == Qt::Key_F1 && helpContext_ != 0) {
        ShowHelp(helpContext_, helpDir_, this);
        return;
    }
    QDialog::keyPressEvent(event);
}

ImageControl *TQuizDialog::AddImage(const QString &name, const QRect &geometry)
{
    auto *image = new ImageControl(this, name);
    image->setGeometry(geometry);
    return image;
}

void TQuizDialog::showEvent(QShowEvent *event)
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // An owner that was explicitly hidden cannot present the dialog, so it stays off screen and is
    // rejected. The call is queued because the show is still in progress; under exec() it runs in
    // the dialog's own loop, which then ends as rejected.
    if (owner && owner->testAttribute(Qt::WA_WState_ExplicitShowHide) && !owner->isVisible()) {
        setAttribute(Qt::WA_DontShowOnScreen);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    if (windowGeometry_)
        scaler_.ApplyFonts(); // what the dialog's own showing code just set
    QDialog::showEvent(event);
}

void TQuizDialog::paintEvent(QPaintEvent *)
{
    // The paper grows with the dialog, as the pictures drawn on it do.
    if (scaler_.Scale() == 1.0) {
        Canvas canvas(this);
        PaintFormBackground(canvas, 0, 0, height(), width());
        return;
    }
    if (paper_.isNull()) {
        paper_ = QImage(designSize_, QImage::Format_ARGB32_Premultiplied);
        Canvas design(&paper_);
        PaintFormBackground(design, 0, 0, paper_.height(), paper_.width());
    }
    PaintDesignPicture(paper_);
}

void TQuizDialog::PaintDesignPicture(const QImage &picture)
{
    // Scaled once for the size the dialog is shown at, not on every paint.
    if (shownPicture_.size() != size() || shownKey_ != picture.cacheKey()) {
        // Cropped to the design area before stretching: with a 400x300 design shown at 600x450, an
        // 800x300 picture gives only its left 400 columns, enlarged 1.5 times.
        shownPicture_ = picture.copy(QRect(QPoint(0, 0), designSize_))
                            .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shownKey_ = picture.cacheKey();
    }
    QPainter(this).drawImage(0, 0, shownPicture_);
}

TZuMQuizButton *TQuizDialog::AddButton(const QString &name, const QRect &geometry)
{
    auto *button = new TZuMQuizButton(this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    ApplyCommandTheme(button);
    // Inside a QDialog a push button is auto-default at first, so Enter pressed in an edit could
    // click it.
    button->setAutoDefault(false);
    return button;
}

QLabel *TQuizDialog::AddLabel(const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Theme::LabelText);
    label->setPalette(p);
    return label;
}

QLineEdit *TQuizDialog::AddEdit(const QString &name, const QRect &geometry)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Theme::BoxBack);
    p.setColor(QPalette::Text, Theme::BoxText);
    edit->setPalette(p);
    return edit;
}

} // namespace vexil
