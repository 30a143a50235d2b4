// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/QuizButton.h"

#include "core/Rounding.h"
#include "media/PictureHelpers.h"

#include <QHash>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace vexil {

namespace {

int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

int ToByte(Extended v)
{
    return std::clamp(Round(v), 0, 255);
}

struct PieceSet {
    const char *prefix;
    int pieceHeight;
    int k; // cap width at the design height
    int d; // the design height
};

constexpr PieceSet Sets[] = {
    {"B29", 29, 15, 30},
    {"B44", 44, 24, 45},
    {"B59", 59, 30, 60},
};

const PieceSet &SetForHeight(int h)
{
    if (h <= 30)
        return Sets[0];
    if (h <= 45)
        return Sets[1];
    return Sets[2];
}

// Gap between a glyph and the button's edge, and between a glyph and its caption, for the
// size classes 1..3; class 0 works them out from the cap width.
constexpr int GlyphEdge[4] = {0, 15, 18, 20};
constexpr int CaptionGap[4] = {0, 25, 28, 30};

const QColor DisabledCaption(192, 192, 192);

// A button paints its three pieces on every repaint; decoding and recolouring them once per
// scheme and lightening keeps that cheap. The pieces drawn are exactly the ones a fresh
// decode would give.
QImage Piece(const QString &name, TColorSB scheme, int light)
{
    static QHash<QString, QImage> cache;
    const QString key = name + QLatin1Char('|') + QString::number(int(scheme)) + QLatin1Char('|')
                      + QString::number(light);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage piece = LoadPngResource(name);
    if (!piece.isNull()) {
        piece = piece.convertToFormat(QImage::Format_ARGB32);
        if (scheme != TColorSB::DRed || light != 0)
            RecolorPiece(piece, scheme, light);
    }
    cache.insert(key, piece);
    return piece;
}

// The bar of caps and body for one size, scheme, lightening and set. Every button of a screen
// shares a handful of these, so each is composed once and reused; it is the same picture a
// fresh composition would give.
QImage ComposeFace(QSize size, const QuizButtonGeometry &geo, TColorSB scheme, int light, bool lit)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2|%3|%4|%5").arg(size.width()).arg(size.height()).arg(int(scheme)).arg(light).arg(lit);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    {
        QPainter fp(&face);
        fp.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QString prefix = QString::fromLatin1(SetForHeight(size.height()).prefix);
        const QString suffix = lit ? QStringLiteral("L") : QString();
        // The body goes last and covers the first column of the right cap.
        fp.drawImage(geo.LeftCap, Piece(prefix + QStringLiteral("_Left") + suffix, scheme, light));
        fp.drawImage(geo.RightCap, Piece(prefix + QStringLiteral("_Right") + suffix, scheme, light));
        fp.drawImage(geo.Body, Piece(prefix + QStringLiteral("_Telo") + suffix, scheme, light));
    }
    if (cache.size() > 512)
        cache.clear();
    cache.insert(key, face);
    return face;
}

} // namespace

QRgb RecolorPixel(QRgb pixel, TColorSB scheme, int lightPercent)
{
    int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    int nr = r, ng = g, nb = b;
    switch (scheme) {
    case TColorSB::DRed: break;
    case TColorSB::DGreen: nr = g; ng = r; nb = b; break;
    case TColorSB::DBlue: nr = b; ng = r; nb = r; break;
    case TColorSB::DNavy: nr = b; ng = g; nb = r; break;
    case TColorSB::DYellow: nr = r; ng = r; nb = b; break;
    case TColorSB::DViolet: nr = r; ng = g; nb = r; break;
    case TColorSB::DOrang:
        if (r > g && r > b) {
            const int b2 = Round(0.7L * b);
            nr = r;
            ng = b2 + Round(0.4L * std::abs(r - b2));
            nb = b2;
        }
        break;
    }
    if (lightPercent != 0) {
        auto lighten = [lightPercent](int v) { return ToByte(Extended(255 - v) * lightPercent / 100 + v); };
        nr = lighten(nr);
        ng = lighten(ng);
        nb = lighten(nb);
    }
    return qRgba(nr, ng, nb, qAlpha(pixel));
}

void RecolorPiece(QImage &piece, TColorSB scheme, int lightPercent)
{
    if (piece.format() != QImage::Format_ARGB32)
        piece = piece.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < piece.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            line[x] = RecolorPixel(line[x], scheme, lightPercent);
    }
}

QColor OutlineColor(TColorSB scheme)
{
    switch (scheme) {
    case TColorSB::DRed: return QColor(255, 200, 200);
    case TColorSB::DGreen: return QColor(200, 200, 255);
    case TColorSB::DBlue: return QColor(200, 255, 200);
    case TColorSB::DNavy: return QColor(200, 255, 200);
    case TColorSB::DYellow: return QColor(255, 200, 200);
    case TColorSB::DViolet: return QColor(255, 255, 200);
    case TColorSB::DOrang: return QColor(255, 128, 64);
    }
    return QColor(255, 200, 200);
}

QuizButtonGeometry ComputeQuizButtonGeometry(int width, int height, QSize glyph, TButtonLayout layout)
{
    QuizButtonGeometry g;
    const int W = width, H = height;
    g.SizeClass = H == 30 ? 1 : H == 45 ? 2 : H == 60 ? 3 : 0;
    const PieceSet &set = SetForHeight(H);
    g.PieceHeight = set.pieceHeight;
    const int w = Round(Extended(set.k) * H / set.d);
    g.CapWidth = w;
    g.LeftCap = RectLTRB(0, 0, w, H - 1);
    g.RightCap = RectLTRB(W - w - 1, 0, W - 1, H - 1);
    g.Body = RectLTRB(w, 0, W - w, H - 1);

    g.GlyphGap = Round(0.6L * w);
    const int c = g.SizeClass;
    const int edge = c == 0 ? g.GlyphGap : GlyphEdge[c];
    g.GlyphDrawn = !glyph.isEmpty() && layout != TButtonLayout::blGlyphTop;
    const int gy = Round(Extended(H - 1 - glyph.height()) / 2);
    switch (layout) {
    case TButtonLayout::blGlyphLeft: g.GlyphPos = QPoint(edge, gy); break;
    case TButtonLayout::blGlyphRight: g.GlyphPos = QPoint(W - glyph.width() - edge, gy); break;
    case TButtonLayout::blGlyphBottom: g.GlyphPos = QPoint(Round(Extended(W - glyph.width()) / 2), gy); break;
    case TButtonLayout::blGlyphTop: break;
    }
    // Going back from the gap to a width rounds twice: 24 comes back as 23.
    g.CaptionCapWidth = Round(Extended(g.GlyphGap) / 0.6L);
    g.CaptionShift = glyph.width() + (c == 0 ? g.CaptionCapWidth + 10 : CaptionGap[c]);
    g.OutlineE = Round(Extended(g.CaptionCapWidth) / 2) + 1;
    g.OutlineF = Round(Extended(H) / 10) + 2;
    return g;
}

TZuMQuizButton::TZuMQuizButton(QWidget *parent)
    : QPushButton(parent)
{
    resize(100, 30);
}

void TZuMQuizButton::SetColorSB(TColorSB value)
{
    if (colorSB_ == value)
        return;
    colorSB_ = value;
    update();
}

void TZuMQuizButton::SetKLightSB(int value)
{
    if (kLightSB_ == value)
        return;
    kLightSB_ = value;
    update();
}

void TZuMQuizButton::SetHeightSB(THeightSB value)
{
    if (heightSB_ == value)
        return;
    heightSB_ = value;
    resize(width(), value == THeightSB::D30 ? 30 : value == THeightSB::D45 ? 45 : 60);
    update();
}

QColor TZuMQuizButton::FontColor() const
{
    return palette().color(QPalette::ButtonText);
}

void TZuMQuizButton::SetFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, color);
    setPalette(p);
    update();
}

void TZuMQuizButton::PaintFace(QPainter &painter, QRect rect, unsigned state) const
{
    const bool pressed = state & odSelected;
    const bool focusNow = state & odFocus;
    const bool disabled = state & odDisabled;
    const int W = width(), H = height();

    const QuizButtonGeometry geo = ComputeQuizButtonGeometry(W, H, Glyph.size(), Layout);

    const bool lit = lightRect_ && ((IsFocused() && focusNow) || mouseInPos_);
    QImage face = ComposeFace(rect.size(), geo, colorSB_, kLightSB_, lit);
    if (geo.GlyphDrawn) {
        face = face.copy(); // the glyph goes on this button's copy only
        QImage glyph = Glyph;
        if (!glyph.hasAlphaChannel()) // the bottom-left colour is the see-through one
            glyph.setAlphaChannel(glyph.createMaskFromColor(glyph.pixel(0, glyph.height() - 1), Qt::MaskOutColor));
        QPainter fp(&face);
        fp.drawImage(geo.GlyphPos, glyph);
    }
    painter.drawImage(pressed ? QPoint(1, 1) : QPoint(0, 0), face);

    QRect t = rect;
    if (pressed)
        t.translate(1, 1);
    QColor captionColor = FontColor();
    if (lightFont_ && mouseInPos_)
        captionColor = colorMouse_;
    if (disabled)
        captionColor = grayDis_ ? DisabledCaption : FontColor();
    int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignHCenter;
    if (Margin != -1) {
        flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft;
        if (Layout == TButtonLayout::blGlyphLeft)
            t.setLeft(t.left() + geo.CaptionShift);
        else if (Layout == TButtonLayout::blGlyphRight)
            t.setRight(t.right() - geo.CaptionShift);
    }
    t.setTop(t.top() - 4);
    // The lift suits captions well inside the bar; a caption nearly as tall as the button
    // would lose the tops of its letters (the breve of «Й»), so it is lifted only as far as
    // the letters of the font stay whole on the button. Measured on the font's tallest and
    // deepest letters as well as on the caption, so a row of buttons keeps one baseline.
    if (!text().isEmpty()) {
        const QFontMetrics metrics(font());
        const QRect caption = metrics.tightBoundingRect(text());
        const int baseline = t.top() + (t.height() - metrics.height()) / 2 + metrics.ascent();
        const int inkTop = baseline + qMin(caption.top(), metrics.tightBoundingRect(QStringLiteral("ЙЁ")).top());
        const int inkBottom = baseline + qMax(caption.bottom(), metrics.tightBoundingRect(QStringLiteral("ДЦЩ")).bottom());
        const int topLimit = rect.top() + (pressed ? 2 : 1);
        const int bottomLimit = rect.bottom() + (pressed ? 0 : -1);
        if (inkTop < topLimit) {
            int shift = topLimit - inkTop;
            if (inkBottom + shift > bottomLimit) // too tall either way: cut both ends alike
                shift = (topLimit - inkTop + bottomLimit - inkBottom) / 2;
            t.translate(0, qMax(0, shift));
        }
    }
    painter.setFont(font());
    painter.setPen(captionColor);
    painter.drawText(t, flags, text());

    if (OnDrawButton)
        OnDrawButton(const_cast<TZuMQuizButton *>(this), pressed ? rect.translated(1, 1) : rect, state);

    if (IsFocused() && focusNow && !lightRect_ && kontur_) {
        const int p = pressed ? 1 : 0;
        const int x1 = geo.OutlineE + p, y1 = geo.OutlineF + p;
        const int x2 = W - geo.OutlineE + p, y2 = H - geo.OutlineF + p;
        painter.setPen(OutlineColor(colorSB_));
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), 3.5, 3.5);
    }
}

unsigned TZuMQuizButton::DrawState() const
{
    unsigned state = 0;
    if (isDown())
        state |= odSelected;
    if (hasFocus())
        state |= odFocus;
    if (!isEnabled())
        state |= odDisabled;
    return state;
}

QImage TZuMQuizButton::RenderFace() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintFace(painter, rect(), DrawState());
    return image;
}

void TZuMQuizButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFace(painter, rect(), DrawState());
}

void TZuMQuizButton::enterEvent(QEnterEvent *event)
{
    mouseInPos_ = true;
    repaint();
    QPushButton::enterEvent(event);
}

void TZuMQuizButton::leaveEvent(QEvent *event)
{
    mouseInPos_ = false;
    repaint();
    QPushButton::leaveEvent(event);
}

void TZuMQuizButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click is a second press, not a lost one.
    mousePressEvent(event);
}

void TZuMQuizButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

void TZuMQuizButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    repaint();
}

void TZuMQuizButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    repaint();
}

} // namespace vexil
