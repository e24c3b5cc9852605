#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The single-byte-and-double-byte code page that texts take where the
// program deals in bytes (titles of other windows, the export file,
// character codes): the simplified Chinese one, GBK.
class AnsiCodePage
{
public:
    // Characters the code page lacks become "?".
    static QByteArray encode(const QString &text);
    // Byte sequences that are no character are left out, as is a lead byte
    // that lost its trail byte when a buffer cut the text.
    static QString decode(const QByteArray &bytes);

    // The code of one character, read as a signed 16-bit number: a
    // single-byte character gives its byte (0 to 255), a double-byte one
    // lead * 256 + trail, which is negative. A character the code page
    // lacks gives the code of "?".
    static int codeOf(char32_t character);
    // The character of a code; none when the code page has no character
    // for it.
    static std::optional<QString> characterOf(int code);
};
