// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <cctype>
#include <deque>
#include <functional>
#include <ostream>
#include <string>

#include "media/MessageBoxes.h"

// Readable failure messages for Qt's strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toPercentEncoding(" #$").toStdString() << '"';
}
QT_END_NAMESPACE

namespace vexil::test {

// A case's words as a test name (letters and digits only): "16 lines" -> "16Lines".
inline std::string CaseName(const std::string &words)
{
    std::string name;
    bool up = true;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += up ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            up = false;
        } else {
            up = true;
        }
    }
    return name.empty() ? std::string("Case") : name;
}

// Names of the resources that were reported missing or broken since the program started.
QStringList &ReportedResourceProblems();

// Message boxes answered by the test: every text shown is kept, questions take the next
// scripted answer ("No" when none is left).
class TRecordingMessageBoxes : public TMessageBoxes {
public:
    void Error(QWidget *, const QString &text) override { Shown << QStringLiteral("error: ") + text; }
    void Information(QWidget *, const QString &text) override { Shown << QStringLiteral("info: ") + text; }
    bool ConfirmRetry(QWidget *parent, const QString &text) override
    {
        return Confirm(parent, QStringLiteral("(yes first) ") + text);
    }
    bool Confirm(QWidget *, const QString &text) override
    {
        Shown << QStringLiteral("question: ") + text;
        if (Answers.empty())
            return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QStringList Shown;
    std::deque<bool> Answers;
};

// The message boxes every test starts with; reset by each widget test that looks at them.
TRecordingMessageBoxes &Boxes();

// Shows every event of one object to the test before the object sees it.
class EventWatch : public QObject {
public:
    EventWatch(QObject *watched, std::function<void(QEvent *)> seen) : seen_(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen_(event);
        return false;
    }

private:
    std::function<void(QEvent *)> seen_;
};

// A settings file for a window under test: no font question at start, no music.
void WriteQuietSettings(const QString &folder);

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace vexil::test
