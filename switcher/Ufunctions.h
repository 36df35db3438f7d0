#pragma once
// The keypad's rules as plain functions: number entry, the display's port, what a switch
// command's outcome is and the status text that shows it.

#include "switcher/Ustrings.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace switcher {

// The number field's text when it holds no number.
inline const QString NoNumber = QStringLiteral("---");
// Spot numbers the keypad sends: 1 .. MaxSpotNumber.
constexpr int MaxSpotNumber = 512;
// The number field holds at most this many digits.
constexpr int NumberFieldLength = 3;

// The field after a digit key: the digit replaces an empty field, a full one (3 characters),
// "0" and "---"; otherwise it is appended.
QString AddDigit(const QString &text, int digit);
// True when the field may keep the text: empty, "---", or a number 1 .. 512. Anything
// else is set back to "---".
bool NumberFieldAccepts(const QString &text);
// The spot index (number - 1) of a field holding a number 1 .. 512; none for any other text.
std::optional<uint16_t> SpotIndexOfField(const QString &text);

// The display's port from its settings text: a number 1 .. 65535, else none.
std::optional<uint16_t> PortOfText(const QString &text);

// How one switch command ended. Transport outcomes and reply codes are kept apart.
enum class eSwitchOutcome : uint8_t {
    ConnectFailed, // no connection (refused, time-out, unknown host, bad port)
    Reply,         // two equal reply bytes: a reply code (0xAA is OK)
    UnequalReply,  // two different reply bytes
    NoReplyOpen,   // fewer than 2 bytes in time, the connection still open
    NoReplyClosed, // fewer than 2 bytes, the display closed the connection
};

struct TSwitchResult
{
    eSwitchOutcome outcome = eSwitchOutcome::ConnectFailed;
    uint8_t first = 0;  // reply bytes (Reply, UnequalReply)
    uint8_t second = 0;

    static TSwitchResult ConnectFailed() { return {}; }
    static TSwitchResult Code(uint8_t code) { return {eSwitchOutcome::Reply, code, code}; }
    static TSwitchResult NoReply(bool stillOpen)
    {
        return {stillOpen ? eSwitchOutcome::NoReplyOpen : eSwitchOutcome::NoReplyClosed, 0, 0};
    }
    // The result of exactly two reply bytes.
    static TSwitchResult OfReply(uint8_t a, uint8_t b)
    {
        return {a == b ? eSwitchOutcome::Reply : eSwitchOutcome::UnequalReply, a, b};
    }

    bool IsOk() const;
    bool operator==(const TSwitchResult &) const = default;
};

// The status line's text for a result in a language: "Ok"; the connection text; the texts
// of replies 204 and 206, any other code in decimal; the unequal-reply text; "1" while the
// connection is open without a reply, "666" once it closed without one.
QString StatusText(const TSwitchResult &result, const TSwitcherTexts &texts);

} // namespace switcher
