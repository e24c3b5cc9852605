/*
 * Checks how WidgetMessageService::show turns the end of a message box into an answer. Each data
 * row names the button set, how the box is ended and the expected answer. answers starts a 10 ms
 * timer before calling show; the timer's handler finds the active modal QMessageBox, ends it once
 * in the row's way and records that it did. The answer show returns is then compared with the
 * expected one.
 */
#include "WidgetMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// How a question shown to the user ends, and the answer each ending gives:
// only a chosen button agrees to something.
class WidgetMessageServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

// These declarations let QTest store the types in data columns; Ending's comes after its
// definition below, at global scope.
Q_DECLARE_METATYPE(MessageService::Buttons)
Q_DECLARE_METATYPE(MessageService::Answer)

namespace {

// Button clicks the captioned button; the others end the box by Escape, close(), reject() or
// accept(), with no button clicked.
enum class Ending { Button, Escape, CloseBox, Rejected, Accepted };

// Returns the first button whose text equals the caption, or nullptr when none does.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Ending)

void WidgetMessageServiceTest::answers_data()
{
    QTest::addColumn<MessageService::Buttons>("buttons");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("button"); // the caption clicked, for Ending::Button
    QTest::addColumn<MessageService::Answer>("answer");

    const auto yesNo = MessageService::Buttons::YesNo;
    const auto yesNoCancel = MessageService::Buttons::YesNoCancel;
    // In a yes/no box every ending other than the 是 button gives No; accept() without a button is
    // not taken as Yes.
    QTest::newRow("yes/no: 是") << yesNo << Ending::Button << QStringLiteral("是") << MessageService::Yes;
    QTest::newRow("yes/no: 否") << yesNo << Ending::Button << QStringLiteral("否") << MessageService::No;
    QTest::newRow("yes/no: Esc") << yesNo << Ending::Escape << QString() << MessageService::No;
    QTest::newRow("yes/no: close box") << yesNo << Ending::CloseBox << QString() << MessageService::No;
    QTest::newRow("yes/no: rejected by the program") << yesNo << Ending::Rejected << QString() << MessageService::No;
    QTest::newRow("yes/no: ended as accepted without a button")
        << yesNo << Ending::Accepted << QString() << MessageService::No;
    QTest::newRow("yes/no/cancel: 是") << yesNoCancel << Ending::Button << QStringLiteral("是") << MessageService::Yes;
    QTest::newRow("yes/no/cancel: 否") << yesNoCancel << Ending::Button << QStringLiteral("否") << MessageService::No;
    QTest::newRow("yes/no/cancel: 取消") << yesNoCancel << Ending::Button << QStringLiteral("取消")
                                         << MessageService::Cancel;
    // With a cancel button, every ending but 是 and 否 gives Cancel.
    QTest::newRow("yes/no/cancel: Esc") << yesNoCancel << Ending::Escape << QString() << MessageService::Cancel;
    QTest::newRow("yes/no/cancel: close box") << yesNoCancel << Ending::CloseBox << QString() << MessageService::Cancel;
    QTest::newRow("yes/no/cancel: rejected by the program")
        << yesNoCancel << Ending::Rejected << QString() << MessageService::Cancel;
    QTest::newRow("yes/no/cancel: ended as accepted without a button")
        << yesNoCancel << Ending::Accepted << QString() << MessageService::Cancel;
}

void WidgetMessageServiceTest::answers()
{
    QFETCH(MessageService::Buttons, buttons);
    QFETCH(Ending, ending);
    QFETCH(QString, button);
    QFETCH(MessageService::Answer, answer);

    bool ended = false;
    QTimer poll;
    poll.setInterval(10);
    // The box exists only while show waits for it, so the handler polls for it from the timer
    // started beforehand.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Until a visible message box is the active modal widget, the handler returns and tries
        // again on the next tick.
        if (!box || !box->isVisible())
            return;
        // Stopped before acting so the box is ended only once; ended shows the handler reached a
        // box.
        poll.stop();
        ended = true;
        switch (ending) {
        case Ending::Button:
            if (QAbstractButton *b = buttonWithText(box, button))
                b->click();
            else
                box->done(-1);
            break;
        case Ending::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Ending::CloseBox:
            box->close();
            break;
        case Ending::Rejected:
            box->reject();
            break;
        case Ending::Accepted:
            box->accept();
            break;
        }
    });
    poll.start();

    WidgetMessageService messages;
    const MessageService::Answer given =
        messages.show({QStringLiteral("问题"), QString(), MessageService::Icon::Question, buttons});

    // A show that returned without the handler ever reaching a box fails here.
    QVERIFY(ended);
    QCOMPARE(given, answer);
}

QTEST_MAIN(WidgetMessageServiceTest)
#include "tst_widgetmessageservice.moc"
