#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vexil {

class ImageControl;
class TZuMQuizButton;

// What every dialog of the game shares: a fixed client size, the paper texture behind it,
// Esc to close, and the colour theme for its buttons, boxes and labels.
class TQuizDialog : public QDialog {
    Q_OBJECT
public:
    TQuizDialog(QWidget *parent, const QString &name, int clientW, int clientH);

    // F1 opens the help page of `context` from the help beside the program in `exeDir`.
    void SetHelp(int context, const QString &exeDir);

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

private:
    int helpContext_ = 0;
    QString helpDir_;
};

} // namespace vexil
