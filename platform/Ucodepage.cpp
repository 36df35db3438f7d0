#include "platform/Ucodepage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// An iconv descriptor that closes itself.
class TIconv
{
public:
    TIconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~TIconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
int Utf8Length(unsigned char c)
{
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

QByteArray AsciiOnly(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

} // namespace

QByteArray ToSingleByteCodePage(const QString &text, const char *codePage, qsizetype maxBytes)
{
    TIconv conv(codePage, "UTF-8");
    QByteArray out;
    if (!conv.valid()) {
        out = AsciiOnly(text);
    } else {
        // Unpaired surrogates become U+FFFD here, which no single-byte code page holds.
        QByteArray in = text.toUtf8();
        out.resize(in.size() + 4);
        char *src = in.data();
        size_t srcLeft = static_cast<size_t>(in.size());
        char *dst = out.data();
        size_t dstLeft = static_cast<size_t>(out.size());
        while (srcLeft > 0) {
            if (iconv(conv.get(), &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
                break;
            if (errno == EILSEQ || errno == EINVAL) {
                // A character the code page lacks: '?' in its place, then go on after it.
                const size_t skip = qMin<size_t>(srcLeft, static_cast<size_t>(Utf8Length(static_cast<unsigned char>(*src))));
                src += skip;
                srcLeft -= skip;
                if (dstLeft == 0)
                    break;
                *dst++ = '?';
                --dstLeft;
            } else {
                break; // E2BIG cannot happen: a single-byte page never needs more bytes than UTF-8
            }
        }
        out.resize(out.size() - static_cast<qsizetype>(dstLeft));
    }
    if (maxBytes >= 0 && out.size() > maxBytes)
        out.truncate(maxBytes);
    return out;
}

QString FromSingleByteCodePage(const QByteArray &bytes, const char *codePage)
{
    TIconv conv(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE", codePage);
    QString out;
    if (!conv.valid()) {
        out.reserve(bytes.size());
        for (const char c : bytes)
            out.append(static_cast<unsigned char>(c) < 0x80 ? QChar(static_cast<char16_t>(c)) : QChar(QChar::ReplacementCharacter));
        return out;
    }
    // A single-byte page gives one UTF-16 unit per byte (no code page of this kind maps a
    // byte beyond the basic plane).
    out.resize(bytes.size());
    QByteArray in = bytes;
    char *src = in.data();
    size_t srcLeft = static_cast<size_t>(in.size());
    char *dst = reinterpret_cast<char *>(out.data());
    size_t dstLeft = static_cast<size_t>(out.size()) * sizeof(char16_t);
    while (srcLeft > 0) {
        if (iconv(conv.get(), &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || dstLeft < sizeof(char16_t))
            break;
        // A byte the page leaves undefined: the replacement character, then the next byte.
        const char16_t replacement = QChar::ReplacementCharacter;
        std::memcpy(dst, &replacement, sizeof replacement);
        dst += sizeof replacement;
        dstLeft -= sizeof replacement;
        ++src;
        --srcLeft;
    }
    out.resize(out.size() - static_cast<qsizetype>(dstLeft / sizeof(char16_t)));
    return out;
}

bool CodePageAvailable(const char *codePage)
{
    return TIconv(codePage, "UTF-8").valid();
}
