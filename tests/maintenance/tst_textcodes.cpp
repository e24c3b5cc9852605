#include "AnsiCodePage.h"
#include "ScriptedMessageService.h"
#include "TextCodes.h"

#include <QTest>

class TextCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void codeList_data();
    void codeList();
    void scramble_data();
    void scramble();
    void scrambledCodeListStaysSingleByte();
    void failedScrambleReports();
};

void TextCodesTest::codeList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("empty text refused") << QString() << QString() << QStringList{QStringLiteral("字符串不能为空 ")};
    QTest::newRow("letter and digit") << QStringLiteral("A1") << QStringLiteral("65 49") << QStringList();
    QTest::newRow("blank keeps its code") << QStringLiteral(" ") << QStringLiteral("32") << QStringList();
    QTest::newRow("double-byte is negative") << QStringLiteral("A中") << QStringLiteral("65 -10544") << QStringList();
    QTest::newRow("symbol of two bytes") << QStringLiteral("a\u00b7") << QStringLiteral("97 -24156") << QStringList();
    QTest::newRow("outside the code page") << QStringLiteral("\u0e01") << QStringLiteral("63") << QStringList();
}

void TextCodesTest::codeList()
{
    QFETCH(QString, text);
    QFETCH(QString, codes);
    QFETCH(QStringList, messages);
    ScriptedMessageService boxes;
    QCOMPARE(TextCodes::TextToCodeList(text, boxes), codes);
    QStringList shown;
    for (const auto &box : boxes.shown()) {
        QCOMPARE(box.buttons, MessageService::Buttons::Ok);
        QCOMPARE(box.icon, MessageService::Icon::None);
        QVERIFY(box.title.isEmpty());
        shown.append(box.text);
    }
    QCOMPARE(shown, messages);
}

void TextCodesTest::scramble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seed");

    QTest::newRow("empty text") << QString() << qint64(4817253);
    QTest::newRow("code list") << QStringLiteral("65 -10544") << qint64(4817253);
    QTest::newRow("other seed") << QStringLiteral("65 -10544") << qint64(1234567);
    QTest::newRow("long text") << QStringLiteral("12 34 56 78 90 -1 -22 -333 -4444 -5555").repeated(20)
                               << qint64(7654321);
}

void TextCodesTest::scramble()
{
    QFETCH(QString, text);
    QFETCH(qint64, seed);
    ScriptedMessageService boxes;
    const QString once = TextCodes::ScrambleText(text, seed, boxes);
    QCOMPARE(once.size(), text.size());
    QCOMPARE(TextCodes::ScrambleText(text, seed, boxes), once);
    QCOMPARE(TextCodes::ScrambleText(text, -seed, boxes), once);
    QVERIFY(boxes.shown().isEmpty());
    if (!text.isEmpty())
        QVERIFY(once != text);
    // Every character moved by a value from 30 to 100.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int moved = once.at(i).unicode() ^ text.at(i).unicode();
        QVERIFY2(moved >= 30 && moved <= 100, qPrintable(QString::number(moved)));
    }
}

void TextCodesTest::scrambledCodeListStaysSingleByte()
{
    ScriptedMessageService boxes;
    const QString codes = TextCodes::TextToCodeList(QStringLiteral("合并表 2024-01-31"), boxes);
    const QString scrambled = TextCodes::ScrambleText(codes, 4817253, boxes);
    QCOMPARE(AnsiCodePage::encode(scrambled).size(), codes.size());
    for (QChar c : scrambled)
        QVERIFY(c.unicode() < 128);
}

void TextCodesTest::failedScrambleReports()
{
    // A double-byte character whose trail byte, XORed, is no trail byte.
    ScriptedMessageService boxes;
    QString failed;
    for (char32_t c = 0x4e00; c < 0x4e40 && boxes.shown().isEmpty(); ++c)
        failed = TextCodes::ScrambleText(QString::fromUcs4(&c, 1), 4817253, boxes);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(failed, QString());
    QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("5\\")));
}

QTEST_GUILESS_MAIN(TextCodesTest)
#include "tst_textcodes.moc"
