// The tag search of the single-file analysis.
#pragma once

#include <string_view>

#include "platform/regex.h"

namespace orv {

// The tag pattern in a form that finds exactly the same whole matches as
// kTagPattern, with every failure remembered so that no text costs more than
// a few passes over it:
// - A run of word characters is taken whole (`\w++`): the original can split
//   a run between the element name, attribute names and values in 2^(n-1)
//   ways, and every split reaches the end of the run in one of two states:
//   nothing pending, or an attribute name that may still take "=value". The
//   second is the third loop branch, tried after the others as the original
//   tries it. It follows an attribute name, or a name or unquoted value whose
//   run can be split (two word characters or more); a one-character run
//   right after "<", "\\", ":" or "=" is a name or value that cannot be. A
//   one-character unquoted value followed by blanks and "=" is a dead end in
//   the original (nothing can take the "="), and fails at once here.
// - A leading backslash may be followed by "s" characters that the name takes
//   as well, so only the backslash is kept apart.
// - A quoted value ends at a quote byte before the next byte 7 (which the
//   value cannot hold); the original tries such quotes in text order, those
//   after a backslash last, from the last to the first. The branches below
//   try them in that order, jumping from quote to quote, without a
//   backtracking frame per byte (a start tag of many megabytes is found).
// - What follows a closed value depends only on the position, so a position
//   reached twice (?C1) and a quote scan inside one that failed (?C2, ?C3)
//   fail at once, a scan stops at the first quote inside a failed one (?C5),
//   and quotes after a backslash are tried only when the scan holds one (?C4).
//   A value that no later quote byte can close (a closing quote is followed
//   by word bytes, blanks and "=", then ">", "\\" or a quote) fails at once
//   (?C2), without a scan to the end of the text: an apostrophe left open
//   in a text with apostrophes in its element texts costs no pass over it.
inline constexpr std::string_view kTagSearchPattern =
    R"re(<(?:\\)?(?:\w+:)?\w++(?:(?C1)(?:\w++|\s|(?<=\w)(?<![<\\:=]\w)\s*=\s*(?:(?|(")(?C2)(?:(?:[^\x07"]*+"(?C5))*?[^\x07"]*+(?:"(?C5)(?<!\\")|(?!")(?C3)(*FAIL))|(?C4)(?:[^\x07"]*+")*(?<=\\"))|(')(?C2)(?:(?:[^\x07']*+'(?C5))*?[^\x07']*+(?:'(?C5)(?<!\\')|(?!')(?C3)(*FAIL))|(?C4)(?:[^\x07']*+')*(?<=\\')))|\w++(?:(?<=\w\w)|(?!\s*=)))))*?(?:\\/s*)?>)re";

// Compiles the tag pattern held by the hidden edit box for the tag search: the
// pattern as written is compiled in its equivalent form above, any other text
// as it is. False when it does not compile.
bool CompileTagPattern(Regex& re, std::string_view pattern);

}  // namespace orv
