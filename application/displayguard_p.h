#ifndef DISPLAYGUARD_P_H
#define DISPLAYGUARD_P_H

// DisplayGuard's decisions, apart from its message handler so that the tests can ask them.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace DisplayGuardDetails
{

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
    QString text;
};

// Whether a message of this logging category is held back: the platform plugins' ones.
bool isHeld(const char *category);

// Whether the toolkit's fatal message, after the messages held, means that no display could be
// opened (rather than, say, a missing or broken plugin, which the toolkit's own words explain).
bool meansNoDisplay(const QVector<HeldMessage> &held, const QString &fatal);

// The one line, without its line end: program is argv[0], display the value of DISPLAY.
QByteArray noDisplayLine(const QByteArray &program, const QByteArray &display);

} // namespace DisplayGuardDetails

#endif
