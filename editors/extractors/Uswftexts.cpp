/*
 * Builds the Flash windows' texts from message numbers: the failure text, which is swapped for the
 * LZMA message, and one notice naming the hidden kinds.
 */
#include "editors/extractors/Uswftexts.h"

#include "model/Ulngstrings.h"

#include <QStringList>

QString SwfFailureText(eSwfStatus status, int failureMessage)
{
    return Msg(status == eSwfStatus::Lzma ? MsgSwfLzma : failureMessage);
}

QString SwfNoticeText(TSwfNotices notices)
{
    QStringList kinds;
    for (int bit = 0; bit < SwfNoticeKinds; ++bit)
        if (notices & (TSwfNotices(1) << bit))
            kinds << Msg(MsgSwfScripts + bit);
    if (kinds.isEmpty())
        return QString();
    return MsgFormat(MsgSwfNotShown, kinds.join(QStringLiteral(", ")));
}
