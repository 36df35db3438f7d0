#pragma once
// The numbered message table of the current language (messages 0..379), the fixed strings
// that are never translated, and the one-byte result codes with their messages.

#include <QString>

#include <cstdint>

constexpr int MessageCount = 380;

// Message n of the current language; "" for a number outside 0..379.
const QString &Msg(int n);
// Weekday name, 0 = Monday .. 6 = Sunday (messages 48..54).
const QString &WeekdayName(int day);

// Writes message n; used by the language loader and its post-load formatting only.
// Messages 293 and 374 share one slot, and so do 349 and 361.
void SetMsg(int n, const QString &text);
// Back to the built-in state: every message empty except the identity lines 0 and 1.
void ResetMessages();

// Fixed strings, never translated.
inline const QString CompanyName = QStringLiteral("KRV");
inline const QString ProductCode = QStringLiteral("VX5");
inline const QString SecondProductCode = QStringLiteral("krvvn5");
inline const QString ModuleCodes[4] = {QStringLiteral("MA"), QStringLiteral("MB"), QStringLiteral("MC"),
                                       QStringLiteral("MD")};

// Result of model and generator operations; 0 is success.
enum eErrorCode : uint8_t {
    ecOK = 0,
    ecNoElements = 1,
    ecAborted = 2,
    ecNoMemory = 3,
    ecException = 4,
    ecDataError = 5,
    ecInputDataError = 6,
    ecFileError = 7,
    ecMissingInput = 8,
    ecRangeExceeded = 9,
    ecConnectionFailure = 10,
    ecNoEffectOptions = 11,
    ecNoEffectSettings = 12,
    ecTooManyFrames = 13,
    ecTooManySpots = 14,
    ecStreamOpen = 15,
    ecStreamError = 16,
    ecReadError = 17,
    ecWriteError = 18,
    ecUnknownFile = 19,
    ecFileLength = 20,
};

// Message number of a result code.
int ErrorMessageNumber(uint8_t code);
// The code's message in the current language.
QString ErrorText(uint8_t code);
