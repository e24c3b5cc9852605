/*
 * Converts between Qt text and the code page's bytes through iconv, opening a fresh converter on
 * each call. Encoding and the code lookup convert one character at a time, so a character the code
 * page lacks costs only itself. Decoding walks the bytes in pieces of one or two, chosen by the
 * lead byte. A character code packs a double-byte sequence into a signed 16-bit number, and
 * characterOf unpacks it again.
 */
#include "AnsiCodePage.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace {

constexpr const char *codePage = "GBK";

// One conversion direction of iconv, opened for as long as it lives.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        // iconv_open gives iconv_t(-1) on failure; such a handle is never closed, and every
        // convert on it yields nothing.
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != iconv_t(-1); }

    // Converts one whole input; nothing when any of it has no counterpart.
    std::optional<QByteArray> convert(const QByteArray &input)
    {
        if (!valid())
            return std::nullopt;
        // Resets the conversion state, so nothing left over from an earlier input affects this
        // one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(input.size() * 4 + 8, '\0');
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        // outLeft is the unused tail of the buffer; cutting it off leaves only the bytes written.
        out.truncate(out.size() - qsizetype(outLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

QByteArray utf8Of(char32_t character)
{
    return QString::fromUcs4(&character, 1).toUtf8();
}

} // namespace

QByteArray AnsiCodePage::encode(const QString &text)
{
    Converter toAnsi(codePage, "UTF-8");
    QByteArray out;
    for (char32_t c : text.toUcs4()) {
        const auto bytes = toAnsi.convert(utf8Of(c));
        out += bytes ? *bytes : QByteArray("?");
    }
    return out;
}

QString AnsiCodePage::decode(const QByteArray &bytes)
{
    Converter fromAnsi("UTF-8", codePage);
    QByteArray utf8;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar lead = uchar(bytes.at(i));
        // A byte below 0x80 stands alone; any other byte is read as a lead byte followed by one
        // trail byte.
        const qsizetype width = lead < 0x80 ? 1 : 2;
        if (i + width > bytes.size())
            break; // a lead byte cut from its trail byte
        if (const auto piece = fromAnsi.convert(bytes.mid(i, width))) {
            utf8 += *piece;
            i += width;
        } else {
            i += 1; // no character here: step over the byte alone
        }
    }
    return QString::fromUtf8(utf8);
}

int AnsiCodePage::codeOf(char32_t character)
{
    Converter toAnsi(codePage, "UTF-8");
    const auto bytes = toAnsi.convert(utf8Of(character));
    if (!bytes || bytes->isEmpty() || bytes->size() > 2)
        return '?';
    if (bytes->size() == 1)
        return uchar(bytes->at(0));
    // Two bytes pack as lead * 256 + trail in 16 bits and are then read as signed: 0xB0, 0xA1 give
    // 0xB0A1 = 45217, which is returned as -20319.
    return qint16(quint16(uchar(bytes->at(0)) << 8 | uchar(bytes->at(1))));
}

std::optional<QString> AnsiCodePage::characterOf(int code)
{
    QByteArray bytes;
    // A code from 0 to 255 is one byte. A code from -32768 to -1 is split back into lead and
    // trail, so -20319 gives 0xB0, 0xA1. Any other code has no character.
    if (code >= 0 && code <= 0xFF)
        bytes.append(char(code));
    else if (code < 0 && code >= -0x8000)
        bytes.append(char((code >> 8) & 0xFF)).append(char(code & 0xFF));
    else
        return std::nullopt;
    Converter fromAnsi("UTF-8", codePage);
    const auto utf8 = fromAnsi.convert(bytes);
    if (!utf8 || utf8->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}
