#include "TextCodes.h"

#include "AnsiCodePage.h"
#include "MessageService.h"
#include "SeededRandom.h"

#include <QList>
#include <QStringList>

namespace {

// What a failed character conversion reports: its error number and
// description, as the runtime names that failure.
const QString invalidCallFailure = QStringLiteral("5\\无效的过程调用或参数");

int drawXorValue(SeededRandom &random)
{
    for (;;) {
        const int value = int(random.next() * 127);
        if (value >= 30 && value <= 100)
            return value;
    }
}

} // namespace

QString TextCodes::TextToCodeList(const QString &text, MessageService &messages)
{
    if (text.isEmpty()) {
        messages.plain(QStringLiteral("字符串不能为空 "));
        return {};
    }
    QStringList codes;
    for (char32_t c : text.toUcs4())
        codes.append(QString::number(AnsiCodePage::codeOf(c)));
    return codes.join(QLatin1Char(' '));
}

QString TextCodes::ScrambleText(const QString &text, qint64 seed, MessageService &messages)
{
    // One generator serves every call; reseeding it each time makes the
    // k-th character of any text meet the same value.
    static SeededRandom random;
    random.reseed(quint32(qAbs(seed)));
    QString result;
    for (char32_t c : text.toUcs4()) {
        const int code = AnsiCodePage::codeOf(c) ^ drawXorValue(random);
        const auto character = AnsiCodePage::characterOf(code);
        if (!character) {
            messages.plain(invalidCallFailure);
            return {};
        }
        result += *character;
    }
    return result;
}
