#pragma once
// The texts the Flash windows (the Flash explorer and the Flash extractor) show about a
// movie: why a file cannot be used, and the one notice of what a movie holds that is not
// shown.

#include "platform/swf/Uswfheader.h"
#include "platform/swf/Uswfmovie.h"

#include <QString>

// "Download information on SWF file error": the extractor cannot read the movie.
constexpr int MsgSwfExtractError = 46;
// "Download information from SWF file failure": the explorer cannot read the movie.
constexpr int MsgSwfInfoError = 240;

// The text of a file that cannot be read: the LZMA message for an LZMA-compressed file, else
// message `failureMessage` (the window's own).
QString SwfFailureText(eSwfStatus status, int failureMessage);

// "Not shown from this Flash movie: ..." with the kinds noted, in the order of their bits,
// joined by ", "; empty when nothing was noted.
QString SwfNoticeText(TSwfNotices notices);
