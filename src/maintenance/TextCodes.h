#pragma once

#include <QString>

class MessageService;

// The two transformations a sheet text export can put every cell through.
class TextCodes
{
public:
    // The code-page codes of the text's characters in decimal, joined by
    // single blanks ("A1" gives "65 49"). An empty text is refused with a
    // message and gives an empty text.
    static QString TextToCodeList(const QString &text, MessageService &messages);

    // Each character XORed with a value from 30 to 100 drawn from the
    // generator reseeded with |seed|, so equal texts give equal results and
    // the length is kept. A result code without a character in the code
    // page ends it with a message and an empty text.
    static QString ScrambleText(const QString &text, qint64 seed, MessageService &messages);
};
