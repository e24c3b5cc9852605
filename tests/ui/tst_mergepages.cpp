/*
 * Tests the main window's merge pages without running a merge. Each test fills the source and
 * chosen lists directly, then clicks, ticks, types or picks as a user would. It then compares the
 * lists, the message boxes the form reports through its message service, and the MergeSettings
 * each page builds. Every slot makes its own FormUnderTest, and data-driven slots get a new one
 * per row, so no state carries between cases. The helpers fill lists with their signals blocked,
 * write ticks as a leading plus sign, and aim clicks at computed points inside rows and pop-ups.
 * Tests that need focus, pop-ups or visibility show the window first, and some also activate it.
 */
#include "ChainAllPage.h"
#include "ChainByNamePage.h"
#include "Form2.h"
#include "Form3.h"
#include "FormTestKit.h"
#include "InsertPage.h"
#include "SumByNamePage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

// The merge pages without an engine: what the user's clicks, ticks and picks
// do to the lists, and what each page would hand to its merge.
class TestMergePages : public QObject
{
    Q_OBJECT

private slots:
    void chainByNameRebuild_data();
    void chainByNameRebuild();
    void keyboardFocusRebuildsNothing();
    void takeAllAndEmpty();
    void picks_data();
    void picks();
    void typedTextReachesNoRow();
    void noPickWritesNothing_data();
    void noPickWritesNothing();
    void chosenRowsKeepInStep();
    void tickAllAndNone();
    void chainByNameSettings();
    void sumList_data();
    void sumList();
    void sumSettings();
    void doubleClickTicks_data();
    void doubleClickTicks();
    void scopeTicksSurvive_data();
    void scopeTicksSurvive();
    void scopesAreIndependent();
    void chainAllRowCounts_data();
    void chainAllRowCounts();
    void sampleWindowButtons();
    void startWithoutFiles_data();
    void startWithoutFiles();

private:
    // Sheet names as the intake leaves them: unticked, with a tick box;
    // a leading "+" makes a row ticked. Filled quietly, as the intake does.
    static void fillSheets(QListWidget *list, const QStringList &spec);
    // Rows with their ticks: "+name" ticked, "name" not.
    static QStringList tickedTexts(const QListWidget *list);
    // Chosen rows as a rebuild leaves them, each with "0" and "0"; returns
    // the rows of either count list, as tickedTexts gives them.
    static QStringList setChosen(const FormUnderTest &t, const QStringList &chosen);
    static void clickRow(QListWidget *list, int row, bool twice = false);
    // A double click as the window system delivers it: press, release,
    // press with the double click, release.
    static void doubleClickInWindow(QListWidget *list, int row, bool onTickBox);
    static void openPage(const FormUnderTest &t, const QString &navigationItem);
    static void click(const FormUnderTest &t, const char *button)
    {
        QTest::mouseClick(t.find<QPushButton>(button), Qt::LeftButton);
    }
    // Picks an item from the drop-down list with the mouse.
    static void pick(QComboBox *combo, const QString &text);
};

// The QSignalBlocker keeps the list from emitting while it is filled, so page slots connected to
// it do not rebuild anything during setup. For example, "+收入" becomes the checked, non-editable
// row "收入". A sheet name that itself begins with "+" cannot be given unticked.
void TestMergePages::fillSheets(QListWidget *list, const QStringList &spec)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QString &s : spec) {
        auto *row = new QListWidgetItem(s.startsWith(QLatin1Char('+')) ? s.mid(1) : s, list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(s.startsWith(QLatin1Char('+')) ? Qt::Checked : Qt::Unchecked);
    }
}

// The inverse of fillSheets' notation: a checked row "A" comes back as "+A". Comparing the
// returned lists checks order, text and ticks at once.
QStringList TestMergePages::tickedTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString()) + list->item(i)->text();
    return out;
}

// For chosen {"+A", "B"}, both count lists get two checked "0" rows. All three lists therefore
// have the same length, and the returned {"+0", "+0"} lets callers check that the count lists
// stayed unchanged.
QStringList TestMergePages::setChosen(const FormUnderTest &t, const QStringList &chosen)
{
    QStringList zeros;
    for (qsizetype i = 0; i < chosen.size(); ++i)
        zeros << QStringLiteral("+0");
    fillSheets(t.list("sheetchoose"), chosen);
    fillSheets(t.list("biaotoulist"), zeros);
    fillSheets(t.list("biaoweilist"), zeros);
    return zeros;
}

// visualItemRect is in viewport coordinates, so the events go to the viewport. The point lies 10
// pixels inside the row's right edge, at the row's vertical centre.
void TestMergePages::clickRow(QListWidget *list, int row, bool twice)
{
    // On the text, away from the tick box.
    const QRect place = list->visualItemRect(list->item(row));
    const QPoint at(place.right() - 10, place.center().y());
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// With onTickBox, the list's own style is asked where it draws the check indicator for a row that
// has a tick and text, using the row's rectangle, so the point hits the box under whatever style
// is active. The double click is then sent to the top-level QWindow at the viewport point mapped
// into window coordinates, so the application routes it to the widget under that point.
void TestMergePages::doubleClickInWindow(QListWidget *list, int row, bool onTickBox)
{
    const QRect place = list->visualItemRect(list->item(row));
    QPoint at(place.right() - 10, place.center().y());
    if (onTickBox) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = place;
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = list->item(row)->text();
        at = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    }
    QWidget *top = list->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(top, at));
}

// The navigation text must match exactly, leading spaces included, and exactly one item must have
// it. The page is switched before the window is shown and exposed.
void TestMergePages::openPage(const FormUnderTest &t, const QString &navigationItem)
{
    QListWidget *nav = t.list("List12");
    const QList<QListWidgetItem *> items = nav->findItems(navigationItem, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    nav->setCurrentItem(items.first());
    t.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
}

// The pop-up window must be exposed before its item rectangles can be clicked. scrollTo brings
// items such as "30" into view first. QTRY_VERIFY then waits for the pop-up to close, so the
// caller's checks see the combo's reaction to the chosen item.
void TestMergePages::pick(QComboBox *combo, const QString &text)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex index = view->model()->index(combo->findText(text), 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QTRY_VERIFY(!view->isVisible());
}

void TestMergePages::chainByNameRebuild_data()
{
    // Steps separated by ", ", each a verb and a row: click, double, tick, untick, or down for the
    // arrow key.
    QTest::addColumn<QStringList>("sheets"); // List2 before the action
    QTest::addColumn<QString>("action");     // on List2
    QTest::addColumn<QStringList>("chosen");

    const QStringList two{"+收入", "支出", "+汇总"};
    // Clicking the unticked row 1 still rebuilds the chosen list from List2's ticks, in list
    // order: 收入 and 汇总.
    QTest::newRow("click on a row") << two << "click 1" << QStringList{"收入", "汇总"};
    QTest::newRow("double click") << two << "double 0" << QStringList{"收入", "汇总"};
    QTest::newRow("tick") << two << "tick 1" << QStringList{"收入", "支出", "汇总"};
    QTest::newRow("untick") << two << "untick 0" << QStringList{"汇总"};
    QTest::newRow("arrow key") << two << "down" << QStringList{"收入", "汇总"};
    // Ticking row 2 before row 0 still yields A then C, the order of List2.
    QTest::newRow("ticked last to first keeps the list's order")
        << QStringList{"A", "B", "C"} << "tick 2, tick 0" << QStringList{"A", "C"};
    // With nothing ticked, the rebuild empties the chosen lists and shows no message.
    QTest::newRow("nothing ticked") << QStringList{"A", "B"} << "click 0" << QStringList{};
}

void TestMergePages::chainByNameRebuild()
{
    QFETCH(QStringList, sheets);
    QFETCH(QString, action);
    QFETCH(QStringList, chosen);

    FormUnderTest t;
    QListWidget *list2 = t.list("List2");
    fillSheets(list2, sheets);
    // Earlier choices with picked counts and cleared ticks.
    fillSheets(t.list("sheetchoose"), {"old", "older"});
    fillSheets(t.list("biaotoulist"), {"4", "5"});
    fillSheets(t.list("biaoweilist"), {"2", "3"});
    t.form->show();
    // The list needs focus for the Key_Down step to reach it.
    list2->setFocus();

    for (const QString &step : action.split(QStringLiteral(", "))) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        // section(' ', 1) is everything after the first space; for "down" it is empty, and the
        // resulting 0 is not used.
        const int row = step.section(QLatin1Char(' '), 1).toInt();
        if (verb == QLatin1String("click"))
            clickRow(list2, row);
        else if (verb == QLatin1String("double"))
            clickRow(list2, row, true);
        else if (verb == QLatin1String("tick") || verb == QLatin1String("untick"))
            list2->item(row)->setCheckState(verb == QLatin1String("tick") ? Qt::Checked : Qt::Unchecked);
        else if (verb == QLatin1String("down"))
            QTest::keyClick(list2, Qt::Key_Down);
    }

    // Expected result: every chosen name checked, plus one checked "0" per name in each count
    // list.
    QStringList ticked, zeros;
    for (const QString &name : chosen) {
        ticked << QLatin1Char('+') + name;
        zeros << QStringLiteral("+0");
    }
    QCOMPARE(tickedTexts(t.list("sheetchoose")), ticked);
    QCOMPARE(tickedTexts(t.list("biaotoulist")), zeros);
    QCOMPARE(tickedTexts(t.list("biaoweilist")), zeros);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestMergePages::keyboardFocusRebuildsNothing()
{
    FormUnderTest t;
    fillSheets(t.list("List2"), {"+A", "B"});
    fillSheets(t.list("sheetchoose"), {"old"});
    fillSheets(t.list("biaotoulist"), {"4"});
    fillSheets(t.list("biaoweilist"), {"2"});
    t.list("List12")->setCurrentRow(3); // the chain-by-sheet-name page
    t.form->show();
    // setFocus only gives focus inside an active window, so the test waits until the form is
    // active.
    t.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.form.get()));

    // Tab into the source list: its first row gets the focus frame, and
    // nothing was clicked, ticked or moved.
    t.list("List2")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(t.list("List2")->hasFocus());
    // The seeded rows read back unticked and with their old counts, which shows that no rebuild
    // ran when focus came in.
    QCOMPARE(tickedTexts(t.list("sheetchoose")), QStringList{"old"});
    QCOMPARE(texts(t.list("biaotoulist")), QStringList{"4"});
    QCOMPARE(texts(t.list("biaoweilist")), QStringList{"2"});

    // The arrow key that follows is a move and rebuilds.
    QTest::keyClick(t.list("List2"), Qt::Key_Down);
    // Only A is ticked in List2, so the rebuild leaves the single checked row A.
    QCOMPARE(tickedTexts(t.list("sheetchoose")), QStringList{"+A"});
}

void TestMergePages::takeAllAndEmpty()
{
    FormUnderTest t;
    fillSheets(t.list("List2"), {"A", "+B", "C"});

    // cmdAddAll3 copies every List2 row, ticked or not, into the chosen list as a checked row with
    // 0 and 0 counts. List2's own ticks stay as they were.
    click(t, "cmdAddAll3");
    QCOMPARE(tickedTexts(t.list("sheetchoose")), (QStringList{"+A", "+B", "+C"}));
    QCOMPARE(tickedTexts(t.list("biaotoulist")), (QStringList{"+0", "+0", "+0"}));
    QCOMPARE(tickedTexts(t.list("biaoweilist")), (QStringList{"+0", "+0", "+0"}));
    QCOMPARE(tickedTexts(t.list("List2")), (QStringList{"A", "+B", "C"}));

    // A later click rebuilds from the ticks and drops the unticked names.
    t.form->show();
    clickRow(t.list("List2"), 2);
    QCOMPARE(tickedTexts(t.list("sheetchoose")), QStringList{"+B"});

    // cmddelall3 empties all three lists on the chosen side and leaves List2 alone.
    click(t, "cmddelall3");
    for (const char *name : {"sheetchoose", "biaotoulist", "biaoweilist"})
        QCOMPARE(t.list(name)->count(), 0);
    QCOMPARE(tickedTexts(t.list("List2")), (QStringList{"A", "+B", "C"}));
}

void TestMergePages::picks_data()
{
    // Written in the "+" notation, because setChosen passes it to fillSheets.
    QTest::addColumn<QStringList>("chosen"); // sheetchoose before the pick
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QStringList>("headers"); // afterwards
    QTest::addColumn<QStringList>("footers");
    QTest::addColumn<QString>("message"); // empty: none

    const QStringList zeros{"0", "0", "0"};
    // A pick of 3 with every row ticked sets every header count to 3. A footer pick of 2 with only
    // B ticked changes only row 1.
    QTest::newRow("header, every row ticked") << QStringList{"+A", "+B", "+C"} << "Combo2"
                                              << "3" << QStringList{"3", "3", "3"} << zeros << "";
    QTest::newRow("footer, one row ticked") << QStringList{"A", "+B", "C"} << "Combo3"
                                            << "2" << zeros << QStringList{"0", "2", "0"} << "";
    // With no ticked row, or no chosen row at all, the counts stay as they were and exactly one
    // message is recorded. The text is the same for the header and the footer combo.
    QTest::newRow("header, none ticked") << QStringList{"A", "B", "C"} << "Combo2"
                                         << "5" << zeros << zeros << "请 勾选 需要设置表头的工作表";
    QTest::newRow("footer, none ticked") << QStringList{"A", "B", "C"} << "Combo3"
                                         << "5" << zeros << zeros << "请 勾选 需要设置表头的工作表";
    QTest::newRow("header, no chosen row") << QStringList{} << "Combo2"
                                           << "30" << QStringList{} << QStringList{} << "请 勾选 需要设置表头的工作表";
    QTest::newRow("footer, no chosen row") << QStringList{} << "Combo3"
                                           << "0" << QStringList{} << QStringList{} << "请 勾选 需要设置表头的工作表";
}

void TestMergePages::picks()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, combo);
    QFETCH(QString, picked);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, footers);
    QFETCH(QString, message);

    FormUnderTest t;
    setChosen(t, chosen);
    t.form->show();

    pick(t.find<QComboBox>(combo.toLatin1()), picked);

    QCOMPARE(texts(t.list("biaotoulist")), headers);
    QCOMPARE(texts(t.list("biaoweilist")), footers);
    // A pick only rewrites counts; the number of chosen rows never changes.
    QCOMPARE(texts(t.list("sheetchoose")).size(), chosen.size());
    if (message.isEmpty()) {
        QVERIFY(t.messages.shown().isEmpty());
    } else {
        QCOMPARE(t.messages.shown().size(), 1);
        // The message box must have an empty title, no icon and only an Ok button.
        const MessageService::Box box = t.messages.shown().first();
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QString());
        QCOMPARE(box.icon, MessageService::Icon::None);
        QCOMPARE(box.buttons, MessageService::Buttons::Ok);
    }
}

void TestMergePages::typedTextReachesNoRow()
{
    FormUnderTest t;
    fillSheets(t.list("List2"), {"+A", "+B"});
    // Both rows end up checked in the chosen list, so any write to the counts would show in both.
    click(t, "cmdAddAll3"); // every chosen row ticked
    t.form->show();

    for (const char *name : {"Combo2", "Combo3"}) {
        auto *combo = t.find<QComboBox>(name);
        // The counts are still 0 while the combo shows "1", so the text at start-up was never
        // written to the rows.
        QCOMPARE(combo->currentText(), QStringLiteral("1")); // the start text reaches no row either
        combo->lineEdit()->selectAll();
        // selectAll makes the typed 7 replace "1". Both Return and the keypad Enter are pressed,
        // and neither may count as a pick.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("7"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Enter);
        QCOMPARE(combo->currentText(), QStringLiteral("7"));
    }
    QCOMPARE(texts(t.list("biaotoulist")), (QStringList{"0", "0"}));
    QCOMPARE(texts(t.list("biaoweilist")), (QStringList{"0", "0"}));
    QVERIFY(t.messages.shown().isEmpty());

    // An arrow key in the box is a pick: the item after the current one.
    QTest::keyClick(t.find<QComboBox>("Combo2"), Qt::Key_Down);
    // A single arrow key writes to every checked row, here 1 in both.
    QCOMPARE(texts(t.list("biaotoulist")), (QStringList{"1", "1"}));
}

void TestMergePages::noPickWritesNothing_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("chosen");

    const QStringList ticked{"+A", "+B"};
    // Gestures: "type N" types N and then moves the focus away, "drop-down" opens and closes the
    // pop-up without choosing, and "wheel" sends one wheel notch.
    QTest::newRow("header: 7 typed, another control focused") << "Combo2"
                                                              << "type 7" << ticked;
    QTest::newRow("footer: 12 typed, another control focused") << "Combo3"
                                                               << "type 12" << ticked;
    QTest::newRow("header: drop-down opened and closed") << "Combo2"
                                                         << "drop-down" << ticked;
    QTest::newRow("footer: drop-down opened and closed, no chosen row") << "Combo3"
                                                                        << "drop-down" << QStringList{};
    QTest::newRow("header: mouse wheel over it") << "Combo2"
                                                 << "wheel" << ticked;
    QTest::newRow("footer: mouse wheel over it, no chosen row") << "Combo3"
                                                                << "wheel" << QStringList{};
}

void TestMergePages::noPickWritesNothing()
{
    QFETCH(QString, combo);
    QFETCH(QString, gesture);
    QFETCH(QStringList, chosen);

    FormUnderTest t;
    // The returned zeros are the expected count lists after the gesture.
    const QStringList zeros = setChosen(t, chosen);
    t.list("List12")->setCurrentRow(3); // the chain-by-sheet-name page, so its controls can take the focus
    t.form->show();
    t.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.form.get()));

    auto *picker = t.find<QComboBox>(combo.toLatin1());
    if (gesture.startsWith(QLatin1String("type "))) {
        picker->lineEdit()->setFocus();
        QTRY_VERIFY(picker->lineEdit()->hasFocus());
        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), gesture.mid(5));
        // Moving the focus to another control ends the editing without a pick.
        t.list("sheetchoose")->setFocus();
        QTRY_VERIFY(!picker->lineEdit()->hasFocus());
    } else if (gesture == QLatin1String("drop-down")) {
        picker->lineEdit()->setFocus();
        QTRY_VERIFY(picker->lineEdit()->hasFocus());
        picker->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(picker->view()->window()));
        picker->hidePopup();
    } else {
        // The wheel event is built by hand and sent straight to the combo. An angleDelta of -120
        // is one vertical notch turned towards the user.
        const QPointF at = picker->rect().center();
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
    }

    // No message either, even in the rows with no chosen sheet, where a real pick would have shown
    // one.
    QCOMPARE(tickedTexts(t.list("biaotoulist")), zeros);
    QCOMPARE(tickedTexts(t.list("biaoweilist")), zeros);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestMergePages::chosenRowsKeepInStep()
{
    FormUnderTest t;
    fillSheets(t.list("List2"), {"A", "B", "C"});
    click(t, "cmdAddAll3");
    t.form->show();

    // Clicks a row in each of the three lists in turn. The three-row lists come from cmdAddAll3,
    // so every row index exists in all of them.
    const QList<QPair<const char *, int>> steps = {{"biaotoulist", 2}, {"sheetchoose", 0}, {"biaoweilist", 1}};
    for (const auto &[name, row] : steps) {
        clickRow(t.list(name), row);
        for (const char *other : {"sheetchoose", "biaotoulist", "biaoweilist"})
            QCOMPARE(t.list(other)->currentRow(), row);
    }
}

void TestMergePages::tickAllAndNone()
{
    FormUnderTest t;
    // With no chosen rows, tick-all and tick-none leave the lists empty.
    click(t, "Command2"); // nothing chosen: nothing happens
    click(t, "Command3");
    QCOMPARE(t.list("sheetchoose")->count(), 0);

    fillSheets(t.list("sheetchoose"), {"A", "+B"});
    fillSheets(t.list("biaotoulist"), {"+0", "+0"});
    // Command2 ticks every chosen row and Command3 unticks them. The header counts keep their own
    // ticks throughout.
    click(t, "Command2");
    QCOMPARE(tickedTexts(t.list("sheetchoose")), (QStringList{"+A", "+B"}));
    click(t, "Command3");
    QCOMPARE(tickedTexts(t.list("sheetchoose")), (QStringList{"A", "B"}));
    QCOMPARE(tickedTexts(t.list("biaotoulist")), (QStringList{"+0", "+0"}));
}

void TestMergePages::chainByNameSettings()
{
    FormUnderTest t;
    // The expected settings show that the row given with a leading "-" comes out as a source file
    // flagged false.
    t.setRows({"/in/a.xls", "-/in/b.xlsx"});
    fillSheets(t.list("List2"), {"A", "+B", "+C"});
    fillSheets(t.list("sheetchoose"), {"C", "+A"});
    fillSheets(t.list("biaotoulist"), {"+2", "+0"});
    fillSheets(t.list("biaoweilist"), {"+1", "+3"});
    t.find<QRadioButton>("shuju")->setChecked(true);
    t.find<QRadioButton>("quchu")->setChecked(true);

    // The settings are read straight from the page, without showing the window or starting a
    // merge.
    const MergeSettings s = t.form->chainByNamePage()->mergeSettings();

    QCOMPARE(s.sourceFiles, (QList<SourceFile>{{"/in/a.xls", true}, {"/in/b.xlsx", false}}));
    // targetSheetNames holds every List2 name in list order, ticked or not. sheetNames holds every
    // chosen row in its own order, including the unticked C. The counts come from the texts of the
    // count rows, whatever their ticks.
    QCOMPARE(s.targetSheetNames, (QStringList{"A", "B", "C"}));
    QCOMPARE(s.sheetNames, (QStringList{"C", "A"}));
    QCOMPARE(s.headerRowsPerSheet, (QList<int>{2, 0}));
    QCOMPARE(s.footerRowsPerSheet, (QList<int>{1, 3}));
    QVERIFY(s.valuesOnly);
    QVERIFY(s.removeEmptyRows);
}

void TestMergePages::sumList_data()
{
    // Steps: ">>" clicks Command25, "<<" clicks Command33, 清空 clicks Command12, and anything else
    // is "tick N" or "untick N".
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("caiwu1");
    QTest::addColumn<QStringList>("caiwu0"); // ticks afterwards

    const QStringList none{"S1", "S2", "S3"};
    QTest::newRow("ticks in any order, list order")
        << "tick 2, tick 0" << QStringList{"S1", "S3"} << QStringList{"+S1", "S2", "+S3"};
    QTest::newRow("untick") << "tick 0, tick 1, untick 0" << QStringList{"S2"} << QStringList{"S1", "+S2", "S3"};
    // ">>" takes all three names regardless of ticks and leaves caiwu0's ticks alone.
    QTest::newRow(">> without ticks") << ">>" << QStringList{"S1", "S2", "S3"} << none;
    QTest::newRow(">> then a tick change") << ">>, tick 1" << QStringList{"S2"} << QStringList{"S1", "+S2", "S3"};
    QTest::newRow("<< keeps the ticks") << "tick 0, <<" << QStringList{} << QStringList{"+S1", "S2", "S3"};
    // After "<<" emptied caiwu1, the next tick change refills it from all ticks, not only the new
    // one: S1 and S3.
    QTest::newRow("<< then a tick change refills from all ticks")
        << "tick 0, <<, tick 2" << QStringList{"S1", "S3"} << QStringList{"+S1", "S2", "+S3"};
    // 清空 leaves S1 ticked, so ticking S2 rebuilds caiwu1 as S1 and S2.
    QTest::newRow("清空 leaves both lists; a tick still rebuilds")
        << "tick 0, 清空, tick 1" << QStringList{"S1", "S2"} << QStringList{"+S1", "+S2", "S3"};
}

void TestMergePages::sumList()
{
    QFETCH(QString, actions);
    QFETCH(QStringList, caiwu1);
    QFETCH(QStringList, caiwu0);

    FormUnderTest t;
    QListWidget *source = t.list("caiwu0");
    fillSheets(source, {"S1", "S2", "S3"});
    for (const QString &step : actions.split(QStringLiteral(", "))) {
        if (step == QLatin1String(">>"))
            click(t, "Command25");
        else if (step == QLatin1String("<<"))
            click(t, "Command33");
        else if (step == QStringLiteral("清空"))
            click(t, "Command12");
        else
            source->item(step.section(QLatin1Char(' '), 1).toInt())
                ->setCheckState(step.startsWith(QLatin1String("tick")) ? Qt::Checked : Qt::Unchecked);
    }
    QCOMPARE(texts(t.list("caiwu1")), caiwu1);
    QCOMPARE(tickedTexts(source), caiwu0);
    // After ">>" alone, the current row ends on 2, the last of the three rows.
    if (actions == QLatin1String(">>"))
        QCOMPARE(t.list("caiwu1")->currentRow(), 2); // each row selected in turn
}

void TestMergePages::sumSettings()
{
    FormUnderTest t;
    t.setRows({"/in/a.xlsx"});
    fillSheets(t.list("caiwu0"), {"S1", "+S2", "S3"});
    fillList(t.list("caiwu1"), {"S3", "S1"});

    const MergeSettings s = t.form->sumByNamePage()->mergeSettings();
    QCOMPARE(s.sourceFiles, (QList<SourceFile>{{"/in/a.xlsx", true}}));
    // targetSheetNames lists caiwu0 in its order, ignoring ticks. sheetNames follows caiwu1's
    // order, S3 before S1.
    QCOMPARE(s.targetSheetNames, (QStringList{"S1", "S2", "S3"}));
    QCOMPARE(s.sheetNames, (QStringList{"S3", "S1"}));
}

void TestMergePages::doubleClickTicks_data()
{
    QTest::addColumn<QString>("navigationItem");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("chosen");
    // Each clicked signal of this button counts as one rebuild.
    QTest::addColumn<QString>("rebuild"); // the button whose click is the rebuild
    QTest::addColumn<int>("rebuilds");    // per double click
    QTest::addColumn<bool>("onTickBox");

    // On the chain page a click rebuilds too: the double click's first
    // click does, and then its tick change.
    QTest::newRow("chain by sheet name, on the name") << "    按表名合并（数据接龙）"
                                                      << "List2"
                                                      << "sheetchoose"
                                                      << "cmdAdd3" << 2 << false;
    QTest::newRow("chain by sheet name, on the tick box") << "    按表名合并（数据接龙）"
                                                          << "List2"
                                                          << "sheetchoose"
                                                          << "cmdAdd3" << 2 << true;
    QTest::newRow("sum by sheet name, on the name") << "    按表名合并（数据求和）"
                                                    << "caiwu0"
                                                    << "caiwu1"
                                                    << "Command26" << 1 << false;
    QTest::newRow("sum by sheet name, on the tick box") << "    按表名合并（数据求和）"
                                                        << "caiwu0"
                                                        << "caiwu1"
                                                        << "Command26" << 1 << true;
}

void TestMergePages::doubleClickTicks()
{
    QFETCH(QString, navigationItem);
    QFETCH(QString, source);
    QFETCH(QString, chosen);
    QFETCH(QString, rebuild);
    QFETCH(int, rebuilds);
    QFETCH(bool, onTickBox);

    FormUnderTest t;
    QListWidget *sheets = t.list(source.toLatin1());
    fillSheets(sheets, {"收入", "支出", "+汇总"});
    sheets->setCurrentRow(1); // so that no press below moves the current row
    openPage(t, navigationItem);
    // itemChanged must fire exactly once per double click. A second change in the same gesture
    // would undo the tick.
    QSignalSpy tickChanges(sheets, &QListWidget::itemChanged);
    QSignalSpy rebuildClicks(t.find<QPushButton>(rebuild.toLatin1()), &QPushButton::clicked);

    // Row 1 is 支出: the first double click ticks it, so the chosen list becomes 支出 and 汇总, and the
    // second one unticks it.
    const QList<QPair<QStringList, QStringList>> steps{
        {{"收入", "+支出", "+汇总"}, {"支出", "汇总"}}, // the first double click ticks
        {{"收入", "支出", "+汇总"}, {"汇总"}},          // the second unticks
    };
    for (const auto &[ticks, names] : steps) {
        tickChanges.clear();
        rebuildClicks.clear();
        doubleClickInWindow(sheets, 1, onTickBox);
        QCOMPARE(tickedTexts(sheets), ticks);
        QCOMPARE(texts(t.list(chosen.toLatin1())), names);
        QCOMPARE(tickChanges.count(), 1);
        QCOMPARE(rebuildClicks.count(), rebuilds);
    }
}

void TestMergePages::scopeTicksSurvive_data()
{
    // The all and some radio buttons and the position list of one page.
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("some");
    QTest::addColumn<QString>("positions");

    QTest::newRow("chain-all page") << "quanbu"
                                    << "bufen"
                                    << "jielonglist";
    QTest::newRow("insert page") << "quanbu0"
                                 << "bufen0"
                                 << "charulist";
}

void TestMergePages::scopeTicksSurvive()
{
    QFETCH(QString, all);
    QFETCH(QString, some);
    QFETCH(QString, positions);

    FormUnderTest t;
    t.form->show();
    auto *allOption = t.find<QRadioButton>(all.toLatin1());
    auto *someOption = t.find<QRadioButton>(some.toLatin1());
    QListWidget *list = t.list(positions.toLatin1());
    // The insert page returns its settings directly, while the chain-all page returns an optional
    // that is dereferenced here.
    const auto settings = [&] {
        return positions == QLatin1String("charulist") ? t.form->insertPage()->mergeSettings()
                                                       : *t.form->chainAllPage()->mergeSettings();
    };

    QCOMPARE(settings().allSheets, true);
    QTest::mouseClick(someOption, Qt::LeftButton);
    QVERIFY(list->isEnabled());
    QCOMPARE(settings().sheetPositions, QSet<int>());
    list->item(1)->setCheckState(Qt::Checked);
    // Ticked rows 1 and 30 come back as positions 2 and 31, so positions count from 1; row 30
    // requires at least 31 rows in the list.
    list->item(30)->setCheckState(Qt::Checked);

    // Choosing all disables the list but keeps its ticks. Choosing some again brings them back
    // into the settings.
    QTest::mouseClick(allOption, Qt::LeftButton);
    QVERIFY(!list->isEnabled());
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(settings().allSheets, true);

    QTest::mouseClick(someOption, Qt::LeftButton);
    QVERIFY(list->isEnabled());
    QCOMPARE(settings().allSheets, false);
    QCOMPARE(settings().sheetPositions, (QSet<int>{2, 31}));
}

void TestMergePages::scopesAreIndependent()
{
    FormUnderTest t;
    t.form->show();
    // Switching the chain-all page to some must not touch the insert page's radio buttons, list or
    // settings.
    QTest::mouseClick(t.find<QRadioButton>("bufen"), Qt::LeftButton);
    t.list("jielonglist")->item(0)->setCheckState(Qt::Checked);

    QVERIFY(t.list("jielonglist")->isEnabled());
    QVERIFY(!t.list("charulist")->isEnabled());
    QVERIFY(t.find<QRadioButton>("quanbu0")->isChecked());
    QCOMPARE(t.list("charulist")->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(t.form->insertPage()->mergeSettings().allSheets, true);
    QCOMPARE(t.form->insertPage()->mergeSettings().sheetPositions, QSet<int>());
}

void TestMergePages::chainAllRowCounts_data()
{
    QTest::addColumn<QString>("header"); // Combo4 text
    QTest::addColumn<QString>("footer"); // Combo5 text
    // -1 in both counts marks a case where the merge must be refused.
    QTest::addColumn<int>("headerRows"); // -1: no merge
    QTest::addColumn<int>("footerRows");
    QTest::addColumn<QString>("message");

    QTest::newRow("picked counts") << "0"
                                   << "30" << 0 << 30 << "";
    // Spaces around " 2 " are ignored, giving 2.
    QTest::newRow("typed counts") << "45"
                                  << " 2 " << 45 << 2 << "";
    QTest::newRow("full-width digits, as a Chinese input method types them") << "３"
                                                                             << "１２　" << 3 << 12 << "";
    // Text that is not a number, negative values, fractions and empty text are all refused. The
    // message quotes the text as it was typed.
    QTest::newRow("header not a number") << "abc"
                                         << "0" << -1 << -1 << "表头行数“abc”不是0或更大的整数，请重新填写表头行数！";
    QTest::newRow("header below zero") << "-1"
                                       << "0" << -1 << -1 << "表头行数“-1”不是0或更大的整数，请重新填写表头行数！";
    QTest::newRow("footer with a fraction")
        << "1"
        << "2.5" << -1 << -1 << "表尾行数“2.5”不是0或更大的整数，请重新填写表尾行数！";
    QTest::newRow("footer empty") << "1"
                                  << "" << -1 << -1 << "表尾行数“”不是0或更大的整数，请重新填写表尾行数！";
}

void TestMergePages::chainAllRowCounts()
{
    QFETCH(QString, header);
    QFETCH(QString, footer);
    QFETCH(int, headerRows);
    QFETCH(int, footerRows);
    QFETCH(QString, message);

    FormUnderTest t;
    t.setRows({"/in/a.xls"});
    t.form->show();
    t.find<QComboBox>("Combo4")->setEditText(header);
    t.find<QComboBox>("Combo5")->setEditText(footer);

    // Refused path: clicking Command8 must emit no mergeRequested, keep the main window visible,
    // create no Form3 and record one message without an icon.
    if (headerRows < 0) {
        QSignalSpy starts(t.form->chainAllPage(), &ChainAllPage::mergeRequested);
        QTest::mouseClick(t.find<QPushButton>("Command8"), Qt::LeftButton);
        QCOMPARE(starts.count(), 0);
        QVERIFY(t.form->isVisible());
        QVERIFY(!Form3::exists());
        QCOMPARE(t.messages.shown().size(), 1);
        QCOMPARE(t.messages.shown().first().text, message);
        QCOMPARE(t.messages.shown().first().icon, MessageService::Icon::None);
        return;
    }
    // Accepted path: the settings are read without clicking, and the optional must hold a value.
    const std::optional<MergeSettings> s = t.form->chainAllPage()->mergeSettings();
    QVERIFY(s);
    QCOMPARE(s->headerRows, headerRows);
    QCOMPARE(s->footerRows, footerRows);
    QVERIFY(t.messages.shown().isEmpty());
}

void TestMergePages::sampleWindowButtons()
{
    FormUnderTest t;
    QVERIFY(!Form2::exists());
    // Command19 and Command15 must both show the same single Form2, bringing it back after it has
    // been hidden.
    click(t, "Command19");
    QWidget *sample = topLevelNamed("Form2");
    QVERIFY(sample);
    QVERIFY(sample->isVisible());
    sample->hide();
    click(t, "Command15");
    QCOMPARE(topLevelNamed("Form2"), sample); // one window, shown again
    QVERIFY(sample->isVisible());
    sample->hide();
    click(t, "Command19");
    QVERIFY(sample->isVisible());
    // The main form stays enabled while the sample window is open.
    QVERIFY(t.form->isEnabled());
    sample->close();
}

void TestMergePages::startWithoutFiles_data()
{
    QTest::addColumn<QString>("navigationItem");
    QTest::addColumn<QString>("start");

    // The navigation texts include four leading spaces, which findItems with MatchExactly must
    // match.
    QTest::newRow("chain by sheet name") << "    按表名合并（数据接龙）"
                                         << "Command1";
    QTest::newRow("sum by sheet name") << "    按表名合并（数据求和）"
                                       << "Command24";
    QTest::newRow("chain all") << "    模糊合并文件（数据接龙，不区分表名）"
                               << "Command8";
}

void TestMergePages::startWithoutFiles()
{
    QFETCH(QString, navigationItem);
    QFETCH(QString, start);

    FormUnderTest t;
    // The window is shown before the page changes here, the reverse of openPage's order.
    t.form->show();
    QListWidget *nav = t.list("List12");
    const QList<QListWidgetItem *> items = nav->findItems(navigationItem, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    nav->setCurrentItem(items.first());
    QTest::mouseClick(t.find<QPushButton>(start.toLatin1()), Qt::LeftButton);

    // Stopped before any file or engine: the user stays in the main window.
    QCOMPARE(t.messages.shown().size(), 1);
    QCOMPARE(t.messages.shown().first().text, QStringLiteral("请先选择要合并的EXCEL文件！"));
    QVERIFY(t.form->isVisible());
    // No temporary folder exists afterwards, so the check stopped the merge before anything was
    // written to disk.
    QVERIFY(!QFileInfo::exists(t.paths.tempFolder()));
}

QTEST_MAIN(TestMergePages)
#include "tst_mergepages.moc"
