#ifndef MATCHCHECK_H
#define MATCHCHECK_H

#include <string>
#include <string_view>

class ReferenceRules;

// Makes every search that the rules make on a Latin-1 line, for each pattern and each macro:
// from the start, then again from the end of every match, as the replace loop does. Returns a
// description of the first search whose match or groups differ between the program's matchers
// and QRegExp, or an empty string when all agree.
std::string firstMatchDifference(const ReferenceRules &reference, std::string_view line);

#endif
