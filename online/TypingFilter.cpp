// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/TypingFilter.h"

#include <QLineEdit>
#include <QValidator>

namespace vexil {

namespace {

// Rewrites a line edit's text so that only printable characters accepted by the caller's rule
// remain. FilterTyping hangs it on the edit as its validator, and Qt then runs edits through
// validate.
class TypedCharacters : public QValidator {
public:
    TypedCharacters(std::function<bool(QChar)> accepts, QObject *parent)
        : QValidator(parent)
        , accepts_(std::move(accepts))
    {
    }

    State validate(QString &input, int &pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        // The cursor moves left by the refused characters before it: with a digits-only rule,
        // "a1b2" with the cursor at 3 becomes "12" with it at 1.
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (!c.isPrint() || !accepts_(c))
                continue;
            kept.append(c);
            if (i < pos)
                ++keptBeforeCursor;
        }
        input = kept;
        pos = keptBeforeCursor;
        return Acceptable;
    }

private:
    std::function<bool(QChar)> accepts_;
};

} // namespace

void FilterTyping(QLineEdit *edit, std::function<bool(QChar)> accepts)
{
    edit->setValidator(new TypedCharacters(std::move(accepts), edit));
}

} // namespace vexil
