/*
 * Tests the header/footer sample window, a single instance reached through Form2::showSample,
 * which builds the window when none exists and otherwise returns the same one. The '关闭' button
 * only hides the window and keeps its position. The close box destroys it, so the next showSample
 * builds a new window centred on the primary screen. cleanup deletes any instance left after each
 * test, so every test starts with none.
 */
#include "Form2.h"
#include "FormTestKit.h"
#include "Illustration.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>

// The header/footer sample window: its look, the one instance, and what
// "关闭" and the close box leave for the next showing.
class TestForm2 : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void look();
    void showingAgainBringsTheSameWindow();
    void closeButtonHidesAndKeepsThePlace();
    void closeBoxEndsItAndNextIsCentred();
    void bothPagesButtonsShowOneWindow();

private:
    static void settle();
    static void verifyCentred(const Form2 *form);
};

void TestForm2::cleanup()
{
    // Here showSample only fetches the existing window so it can be deleted. The check that
    // follows shows that deleting it also clears exists().
    if (Form2::exists())
        delete Form2::showSample();
    QVERIFY(!Form2::exists());
}

// Lets a window closed by the user go as it would in the event loop.
void TestForm2::settle()
{
    // Deferred deletes are delivered first, so a window the close box marked for deletion is
    // really gone before the checks run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void TestForm2::verifyCentred(const Form2 *form)
{
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint centre = form->geometry().center();
    // A Manhattan distance of up to two pixels leaves room for rounding when an odd window size is
    // centred.
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void TestForm2::look()
{
    Form2 *form = Form2::showSample();
    QCOMPARE(form->objectName(), QStringLiteral("Form2"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Zentabo"));
    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(form->isWindow());
    QVERIFY(!form->isModal());
    QCOMPARE(form->size(), QSize(545, 309));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    verifyCentred(form);

    auto *frame1 = form->findChild<QGroupBox *>(QStringLiteral("Frame1"));
    QVERIFY(frame1);
    QCOMPARE(frame1->title(), QStringLiteral("示例"));
    auto *picture1 = form->findChild<Illustration *>(QStringLiteral("Picture1"));
    QVERIFY(picture1);
    QCOMPARE(picture1->parentWidget(), frame1);
    QVERIFY(picture1->isValid());
    QCOMPARE(picture1->pictureSize(), QSize(478, 213));
    auto *command2 = form->findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(command2);
    QCOMPARE(command2->text(), QStringLiteral("关闭"));
}

void TestForm2::showingAgainBringsTheSameWindow()
{
    // QPointer turns null if the window is deleted, so the comparisons also prove it survived.
    QPointer<Form2> first = Form2::showSample();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->move(40, 50);
    Form2 *second = Form2::showSample();
    QCOMPARE(second, first.data());
    QVERIFY(second->isVisible());
    QCOMPARE(second->pos(), QPoint(40, 50));
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Counts the visible top-level windows carrying this title, which proves no second sample
    // window appeared.
    const auto shown = std::count_if(windows.begin(), windows.end(), [](const QWindow *w) {
        return w->isVisible() && w->title() == QLatin1String("Zentabo");
    });
    QCOMPARE(shown, 1);
}

void TestForm2::closeButtonHidesAndKeepsThePlace()
{
    QPointer<Form2> form = Form2::showSample();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->move(40, 50);
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    settle();
    QVERIFY(form);
    QVERIFY(form->isHidden());

    QCOMPARE(Form2::showSample(), form.data());
    QVERIFY(form->isVisible());
    QCOMPARE(form->pos(), QPoint(40, 50));
}

void TestForm2::closeBoxEndsItAndNextIsCentred()
{
    QPointer<Form2> form = Form2::showSample();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->move(40, 50);
    QVERIFY(form->close());
    settle();
    QVERIFY(!form);
    QVERIFY(!Form2::exists());

    Form2 *next = Form2::showSample();
    QVERIFY(QTest::qWaitForWindowExposed(next));
    QVERIFY(next->isVisible());
    verifyCentred(next);
}

// The sample buttons on the pages for rows 3 and 5 (Command19 and Command15) share one window. The
// second click reuses it at its moved place and brings it to the front even after the main window
// took focus.
void TestForm2::bothPagesButtonsShowOneWindow()
{
    FormUnderTest t;
    t.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
    t.list("List12")->setCurrentRow(3);
    QTest::mouseClick(t.find<QPushButton>("Command19"), Qt::LeftButton);
    QPointer<Form2> sample = qobject_cast<Form2 *>(topLevelNamed("Form2"));
    QVERIFY(sample);
    QVERIFY(QTest::qWaitForWindowExposed(sample));
    sample->move(40, 50);

    // The user goes back to the main window, which stays usable beside it.
    t.form->activateWindow();
    // Activation passes through the window system, so QTRY_COMPARE polls until it settles.
    QTRY_COMPARE(QApplication::activeWindow(), t.form.get());
    t.list("List12")->setCurrentRow(5);
    QTest::mouseClick(t.find<QPushButton>("Command15"), Qt::LeftButton);

    QCOMPARE(topLevelNamed("Form2"), sample.data());
    QCOMPARE(sample->pos(), QPoint(40, 50));
    QTRY_COMPARE(QApplication::activeWindow(), sample.data());
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](const QWidget *w) { return w->objectName() == QLatin1String("Form2"); }),
             1);
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
