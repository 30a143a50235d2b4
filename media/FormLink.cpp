// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FormLink.h"

#include "media/DialogLook.h"

#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/ServerLinks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace vexil {

namespace {

// Shows a short modal notice with an icon, two text lines and a link. The constructor sets the
// final width, texts and fonts; showEvent paints the icon, and a click on the link reaches
// Label3Click through the event filter. ShowNotice is the way in: it creates the window on the
// heap and leaves its deletion to Qt.
constexpr int IconSize = 48;
constexpr int TextLeft = 59;
// The three 16-pixel rows start at 5 and end at 53. The button then runs from 58 to 85, which
// leaves 5 of the 90 pixels below it.
constexpr int ButtonTop = 58;
constexpr int ButtonHeight = 27;

} // namespace

TFormLink::TFormLink(const QString &line1, const QString &line2, const QString &link, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormLink"), NarrowWidth, ClientHeight)
    , line1_(line1)
    , line2_(line2)
    , link_(link)
{
    // This makes Qt delete the window, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Attention"));
    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(5, 5, IconSize, IconSize);
    Label1 = AddLabel(QStringLiteral("Label1"), QRect(TextLeft, 5, NarrowWidth - TextLeft - 5, 16));
    Label2 = AddLabel(QStringLiteral("Label2"), QRect(TextLeft, 21, NarrowWidth - TextLeft - 5, 16));
    Label3 = AddLabel(QStringLiteral("Label3"), QRect(TextLeft, 37, NarrowWidth - TextLeft - 5, 16));
    QFont linkFont = Label3->font();
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    QPalette p = Label3->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(p);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    // A plain push button, not a quiz button: the notice must work even when the button
    // pictures could not be loaded.
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(5, ButtonTop, NarrowWidth - 10, ButtonHeight);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // One long text is enough, the link included: 50 characters stay narrow, 51 widen the window.
    // The labels then grow from 336 to 556 pixels.
    const bool wide = line1.size() > LongText || line2.size() > LongText || link.size() > LongText;
    if (wide) {
        setFixedSize(WideWidth, ClientHeight);
        Button1->setGeometry(5, ButtonTop, WideWidth - 10, ButtonHeight);
        for (QLabel *label : {Label1, Label2, Label3})
            label->resize(WideWidth - TextLeft - 5, label->height());
    }
    // The font is fitted last, when text and width are final. An empty text hides its label, but
    // the rows below do not move up.
    const std::pair<QLabel *, QString> texts[] = {{Label1, line1}, {Label2, line2}, {Label3, link}};
    for (const auto &[label, text] : texts) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
        FitLabelFont(label);
    }
}

void TFormLink::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    QImage &surface = Image1->Picture();
    surface.fill(Qt::transparent);
    Canvas canvas(&surface);
    PaintFormBackground(canvas, Image1->x(), Image1->y(), IconSize, IconSize);
    // Without the icon the texture alone remains and the notice still works.
    const QImage icon = LoadPngResource(QStringLiteral("Attention48"));
    if (!icon.isNull())
        canvas.Draw(0, 0, icon);
    Image1->update();
}

bool TFormLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label3Click();
        return true;
    }
    return TQuizDialog::eventFilter(watched, event);
}

// The mail opener is tried only when the web opener returns false.
void TFormLink::Label3Click()
{
    // The link may come from the club server: only web and mail addresses are opened.
    if (!OpenServerAddress(link_))
        OpenServerMailAddress(link_);
}

void ShowNotice(QWidget *parent, const QString &line1, const QString &line2, const QString &link)
{
    // exec() deletes the dialog before it returns, so the pointer must not be used after that
    // call.
    auto *notice = new TFormLink(line1, line2, link, parent);
    notice->exec();
}

} // namespace vexil
