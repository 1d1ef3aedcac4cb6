#ifndef REFERENCERULES_H
#define REFERENCERULES_H

#include <QRegExp>
#include <QString>

/*
 * The line rules written with QRegExp, rule for rule, with no shortcut: the chain that the
 * program's own matchers are checked against by the tests and the fuzz target. It is quadratic
 * in the line's length on some lines, so it is only ever run on lines of moderate length.
 */
class ReferenceRules
{
public:
    ReferenceRules();

    // Rewrites one line, its line end included, by every rule in turn.
    void rewriteLine(QString &line) const;

    static constexpr int macroCount = 11;
    static const char *const macroNames[macroCount];

    QRegExp dataHeaderRx;
    QRegExp defElemRx; // minimal
    QRegExp addDataRx; // minimal
    QRegExp nsRx;
    QRegExp callRx;
    QRegExp macroRx[macroCount];
};

#endif
