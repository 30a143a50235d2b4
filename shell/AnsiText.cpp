/*
 * Converts text between Unicode and single-byte Windows-1251, falling back to Latin-1 in both
 * directions where Qt offers no such codec.
 */
#include "shell/AnsiText.h"

#include <QTextCodec>

namespace vexil {

namespace {

QTextCodec *Codec()
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec;
}

} // namespace

QByteArray ToAnsi(const QString &text)
{
    return Codec() ? Codec()->fromUnicode(text) : text.toLatin1();
}

QString FromAnsi(const QByteArray &bytes)
{
    return Codec() ? Codec()->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace vexil
