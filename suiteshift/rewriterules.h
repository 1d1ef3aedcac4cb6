#ifndef REWRITERULES_H
#define REWRITERULES_H

#include <QtGlobal>

#include <string>
#include <string_view>

/*
 * The ordered line rules that turn a test source line written against QtTestLib 2.x into its
 * QTestLib 4.1 form: five pattern rules, eight renames and eleven test-macro renames. The
 * patterns are matched by the linear matchers of linepatterns.h, with the results of QRegExp.
 *
 * Every rule needs a fixed piece of text in the line to match at all, so rewriteLine() skips a
 * rule whose text is absent and mayChange() tells from the raw bytes that no rule can touch a
 * line.
 */
class RewriteRules
{
public:
    RewriteRules();

    // Rewrites one Latin-1 line, its line end included. Returns whether any rule changed it;
    // only then does newLine receive the rewritten line.
    bool rewriteLine(std::string_view line, std::string &newLine) const;

    // False when no rule can change the Latin-1 line held in these bytes.
    static bool mayChange(const char *data, qsizetype size);
};

#endif
