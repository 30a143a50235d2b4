// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QRect>

#include <functional>

namespace vexil {

// Colour schemes of the button pieces; the pieces are drawn red and recoloured.
enum class TColorSB { DRed, DGreen, DBlue, DNavy, DYellow, DViolet, DOrang };
// Design heights.
enum class THeightSB { D30, D45, D60 };
// Where the glyph sits.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Owner-draw state flags passed to OnDrawButton.
enum TOwnerDrawState : unsigned {
    odSelected = 0x1,
    odDisabled = 0x4,
    odFocus = 0x10,
};

// New colour of one piece pixel for a scheme, then lightened towards white by lightPercent.
QRgb RecolorPixel(QRgb pixel, TColorSB scheme, int lightPercent);
void RecolorPiece(QImage &piece, TColorSB scheme, int lightPercent);
QColor OutlineColor(TColorSB scheme);

// Where everything of a W x H button face goes.
struct QuizButtonGeometry {
    int SizeClass = 0;       // 1, 2, 3 for the design heights 30, 45, 60; 0 for any other
    int PieceHeight = 29;    // which piece set: 29, 44 or 59
    int CapWidth = 0;        // width of the caps as drawn
    QRect LeftCap, RightCap, Body;
    int GlyphGap = 0;        // round(0.6 x cap width)
    int CaptionCapWidth = 0; // the cap width the caption and outline work with
    bool GlyphDrawn = false;
    QPoint GlyphPos;
    int CaptionShift = 0;    // how far a glyph pushes a left/right aligned caption
    int OutlineE = 0, OutlineF = 0;
};
QuizButtonGeometry ComputeQuizButtonGeometry(int width, int height, QSize glyph, TButtonLayout layout);

// The game's only push button: a glossy bar from three resource pieces (left cap, body
// strip, right cap), with a lit set for hover and focus, a transparent caption, an optional
// glyph and an optional rounded focus outline.
class TZuMQuizButton : public QPushButton {
    Q_OBJECT
public:
    using TDrawButtonEvent = std::function<void(TZuMQuizButton *control, QRect rect, unsigned state)>;

    explicit TZuMQuizButton(QWidget *parent = nullptr);

    TColorSB ColorSB() const { return colorSB_; }
    void SetColorSB(TColorSB value);
    QColor ColorMouse() const { return colorMouse_; }
    void SetColorMouse(const QColor &value) { colorMouse_ = value; }
    bool LightFont() const { return lightFont_; }
    void SetLightFont(bool value) { lightFont_ = value; }
    bool LightRect() const { return lightRect_; }
    void SetLightRect(bool value) { lightRect_ = value; }
    bool GrayDis() const { return grayDis_; }
    void SetGrayDis(bool value) { grayDis_ = value; }
    THeightSB HeightSB() const { return heightSB_; }
    void SetHeightSB(THeightSB value);
    int KLightSB() const { return kLightSB_; }
    void SetKLightSB(int value);
    bool Kontur() const { return kontur_; }
    void SetKontur(bool value) { kontur_ = value; }
    TDrawButtonEvent OnDrawButton;

    // The caption colour ("the font's colour").
    QColor FontColor() const;
    void SetFontColor(const QColor &color);

    QImage Glyph;
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    int Margin = -1; // -1 centres the caption

    bool MouseInPos() const { return mouseInPos_; }
    bool IsFocused() const { return hasFocus(); }

    // Composes the face as it is painted now.
    QImage RenderFace() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void PaintFace(QPainter &painter, QRect rect, unsigned state) const;
    unsigned DrawState() const; // the owner-draw flags of the button as it is now

    TColorSB colorSB_ = TColorSB::DRed;
    QColor colorMouse_ = Qt::black;
    bool lightFont_ = false;
    bool lightRect_ = false;
    bool grayDis_ = false;
    THeightSB heightSB_ = THeightSB::D30;
    int kLightSB_ = 0;
    bool kontur_ = true;
    bool mouseInPos_ = false;
};

} // namespace vexil
