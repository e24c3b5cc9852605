/*
 * Tests the progress window, a single instance reached through Form3::instance, which a merge
 * writes to while it holds the thread. Its setters must repaint at once without the event loop.
 * Both Command2 and closing the window call the shower installed with setMainWindowShower.
 * Command2 only hides the window and keeps its content, while closing discards the instance so the
 * next instance() builds a fresh, empty, centred window. init installs a counting shower before
 * each test and cleanup deletes any instance left over.
 */
#include "Form3.h"

#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returns false so the paint still reaches the widget; the filter only counts.
        return false;
    }
};

} // namespace

class TestForm3 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createdEmptyAndCentred();
    void mergeWritesShowWithoutEventLoop();
    void resultListScrollsSidewaysToFixedExtent();
    void command2HidesKeepingContent();
    void closeDiscardsWindow();

private:
    // Looks the child up in the current instance, so after a close it finds the children of the
    // new window. Q_ASSERT checks only in debug builds.
    template <class T> T *child(const char *name)
    {
        auto *w = Form3::instance()->findChild<T *>(QLatin1String(name));
        Q_ASSERT(w);
        return w;
    }

    int m_mainShown = 0;
};

void TestForm3::init()
{
    m_mainShown = 0;
    // The count is reset and the shower reinstalled before each test, so m_mainShown covers only
    // that test.
    Form3::setMainWindowShower([this] { ++m_mainShown; });
}

void TestForm3::cleanup()
{
    if (Form3::exists())
        delete Form3::instance();
}

void TestForm3::createdEmptyAndCentred()
{
    Form3 *form = Form3::instance();
    QCOMPARE(form->windowTitle(), QStringLiteral("Zentabo"));
    QCOMPARE(form->size(), QSize(625, 406));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

    QCOMPARE(child<QGroupBox>("Ft")->title(), QString());
    QCOMPARE(child<QProgressBar>("PBar1")->value(), 0);
    QCOMPARE(child<QProgressBar>("PBar1")->parentWidget(), child<QGroupBox>("Ft"));
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QCOMPARE(child<QPushButton>("Command2")->text(), QStringLiteral("返回主界面"));
    QCOMPARE(Form3::instance(), form);
}

void TestForm3::mergeWritesShowWithoutEventLoop()
{
    Form3 *form = Form3::instance();
    form->showModeless();
    QVERIFY(form->isVisible());
    PaintCounter ftPaints, listPaints;
    child<QGroupBox>("Ft")->installEventFilter(&ftPaints);
    child<QListWidget>("List1")->viewport()->installEventFilter(&listPaints);

    // No event processing in between: each write must paint by itself, as
    // it does while a merge holds the thread.
    form->setMaximum(12);
    form->setValue(3);
    form->setCaption(QStringLiteral("进度：（3/12）"));
    // A positive count here can only come from painting done inside the setters.
    QVERIFY(ftPaints.count > 0);
    form->addResult(QStringLiteral("/a.xls--------合并OK"));
    form->addResult(QStringLiteral("/b.xls--------不成功，需重新合并"));
    form->selectResult(1);
    QVERIFY(listPaints.count > 0);

    QCOMPARE(child<QGroupBox>("Ft")->title(), QStringLiteral("进度：（3/12）"));
    QCOMPARE(child<QProgressBar>("PBar1")->maximum(), 12);
    QCOMPARE(child<QProgressBar>("PBar1")->value(), 3);
    QCOMPARE(child<QListWidget>("List1")->currentRow(), 1);
    QCOMPARE(child<QListWidget>("List1")->item(1)->text(), QStringLiteral("/b.xls--------不成功，需重新合并"));
    form->clearResults();
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
}

void TestForm3::resultListScrollsSidewaysToFixedExtent()
{
    Form3 *form = Form3::instance();
    form->showModeless();
    auto *list = child<QListWidget>("List1");
    // A short line and a 600-character line must give the same scroll range: the scroll maximum
    // plus the viewport width equals resultExtent in both cases, so the extent does not follow the
    // text.
    for (const QString &line : {QStringLiteral("short"), QString(600, QLatin1Char('x'))}) {
        form->clearResults();
        form->addResult(line);
        QCoreApplication::processEvents();
        QCOMPARE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), Form3::resultExtent);
    }
    QCOMPARE(list->visualItemRect(list->item(0)).width(), Form3::resultExtent);
}

void TestForm3::command2HidesKeepingContent()
{
    Form3 *form = Form3::instance();
    form->showModeless();
    form->setCaption(QStringLiteral("进度：（1/1）"));
    form->addResult(QStringLiteral("/a.xls--------合并OK"));
    form->selectResult(0);
    form->move(form->pos() + QPoint(40, 30));
    const QPoint moved = form->pos();

    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // The click hides the window and calls the main-window shower once.
    QCOMPARE(m_mainShown, 1);

    // Shown again later (the main window's "查看报表"): as it was left.
    QCOMPARE(Form3::instance(), form);
    form->showModeless();
    QCOMPARE(form->pos(), moved);
    QCOMPARE(child<QGroupBox>("Ft")->title(), QStringLiteral("进度：（1/1）"));
    QCOMPARE(child<QListWidget>("List1")->currentRow(), 0);
}

void TestForm3::closeDiscardsWindow()
{
    QPointer<Form3> form = Form3::instance();
    form->showModeless();
    form->setCaption(QStringLiteral("进度：（1/1）"));
    form->addResult(QStringLiteral("/a.xls--------合并OK"));
    form->move(form->pos() + QPoint(40, 30));

    QVERIFY(form->close());
    QCOMPARE(m_mainShown, 1);
    // exists() is already false right after close. The object itself goes only once deferred
    // deletes are sent.
    QVERIFY(!Form3::exists());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());

    // instance() now builds a new window with an empty caption, an empty list and a centred
    // position, whatever the old one held.
    Form3 *fresh = Form3::instance();
    QCOMPARE(child<QGroupBox>("Ft")->title(), QString());
    QCOMPARE(child<QListWidget>("List1")->count(), 0);
    QCOMPARE(fresh->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
}

// TestForm3 is declared in this .cpp with Q_OBJECT, so its generated moc file must be included
// here.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
