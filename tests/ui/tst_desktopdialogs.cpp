/*
 * Drives the real Qt dialogs of QtFileDialogs under a temporary HOME and XDG_CONFIG_HOME. Before
 * each dialog opens, a zero-delay timer is armed. When it fires inside the dialog, it records the
 * folder shown and the preselection, then types an answer into the name field or rejects the
 * dialog. The cases check three things: several chosen files come back as full paths; the folder
 * dialog starts in the desktop named by user-dirs.dirs, else in Desktop, else in home; and
 * standard message box buttons show Chinese texts once the translation is installed.
 */
#include "FileDialogs.h"
#include "QtTranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The desktop's own dialogs as the program opens them: where they start,
// what a choice hands back, and the language of Qt's texts.
class TestDesktopDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all rows and points the environment at m_home, so the dialogs see no
    // settings or folders of the machine running the tests.
    void initTestCase();
    void fileDialogKeepsFullPaths_data();
    void fileDialogKeepsFullPaths();
    void folderDialogStartsOnTheDesktop_data();
    void folderDialogStartsOnTheDesktop();
    void qtTextsInChinese_data();
    void qtTextsInChinese();

private:
    // Answers the next file dialog with the text typed into its name field.
    void answerNextDialog(const QString &typed);

    QTemporaryDir m_home;
    // Set by the timer callback: the absolute folder the last dialog opened in.
    QString m_shownFolder;
    QStringList m_preselected; // what the dialog would give if accepted at once, besides its own folder
};

void TestDesktopDialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    // The translation must be installed before any message box is made, or its buttons keep their
    // untranslated texts.
    QVERIFY(QtTranslation::installChinese(*qApp));
}

void TestDesktopDialogs::answerNextDialog(const QString &typed)
{
    // The zero-delay timer fires only once the dialog's own modal loop runs, so it must be armed
    // before the call that opens the dialog; by then the dialog is the active modal widget.
    QTimer::singleShot(0, this, [this, typed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        m_shownFolder = dialog->directory().absolutePath();
        m_preselected = dialog->selectedFiles();
        // The shown folder is removed from the selection, leaving only what the dialog would hand
        // back on its own.
        m_preselected.removeAll(m_shownFolder);
        // An empty answer rejects, as pressing Cancel would.
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        // fileNameEdit is the name field of Qt's widget-based file dialog; several quoted paths
        // typed there select several files.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

void TestDesktopDialogs::fileDialogKeepsFullPaths_data()
{
    QTest::addColumn<QStringList>("chosen"); // under the home folder

    QTest::newRow("one file") << QStringList{"a/one.xls"};
    QTest::newRow("one folder") << QStringList{"a/one.xls", "a/two.xlsx"};
    QTest::newRow("same name in two folders") << QStringList{"a/one.xls", "b/c/one.xls", "b/three.xls"};
    QTest::newRow("cancelled") << QStringList{};
}

void TestDesktopDialogs::fileDialogKeepsFullPaths()
{
    QFETCH(QStringList, chosen);

    QStringList expected;
    QString typed;
    for (const QString &name : chosen) {
        const QString path = m_home.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Each chosen file is made empty on disk, with its folders, so the dialog can accept it.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        expected << path;
        // Every path is quoted and followed by a space, e.g. "\"/h/a/one.xls\" \"/h/a/two.xlsx\"
        // "; an empty list types nothing and so cancels.
        typed += QStringLiteral("\"%1\" ").arg(path);
    }
    answerNextDialog(typed);

    QtFileDialogs dialogs;
    QStringList answer = dialogs.openFiles(nullptr, QStringLiteral("EXCEL (*.xls *.xlsx)"));

    // Whatever files are chosen, the dialog must open in the home folder.
    QCOMPARE(m_shownFolder, QDir(m_home.path()).absolutePath());
    // Both lists are sorted, because the dialog need not return files in the order they were
    // typed.
    answer.sort();
    expected.sort();
    QCOMPARE(answer, expected);
}

void TestDesktopDialogs::folderDialogStartsOnTheDesktop_data()
{
    QTest::addColumn<QString>("desktopSetting"); // XDG_DESKTOP_DIR in user-dirs.dirs; empty: none
    QTest::addColumn<QStringList>("folders");    // under the home folder
    QTest::addColumn<QString>("shown");          // "": the home folder

    // The test expects $HOME in the setting to stand for the temporary home, and the named folder
    // to win over a Desktop folder beside it.
    QTest::newRow("desktop named by the desktop's settings")
        << "$HOME/桌面" << QStringList{"桌面", "Desktop", "桌面/报表"} << "桌面";
    QTest::newRow("no setting: Desktop") << "" << QStringList{"Desktop", "Desktop/报表"} << "Desktop";
    // A setting naming a folder that does not exist falls back to home.
    QTest::newRow("named desktop folder missing") << "$HOME/桌面" << QStringList{"文档"} << "";
    QTest::newRow("no desktop folder") << "" << QStringList{"文档"} << "";
}

void TestDesktopDialogs::folderDialogStartsOnTheDesktop()
{
    QFETCH(QString, desktopSetting);
    QFETCH(QStringList, folders);
    QFETCH(QString, shown);

    // Each row has a home of its own, so the folders and settings of one row cannot reach the
    // next.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    if (!desktopSetting.isEmpty()) {
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".config"))));
        QFile settings(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // One line in the file's shell-style form, KEY="value".
        settings.write("XDG_DESKTOP_DIR=\"" + desktopSetting.toUtf8() + "\"\n");
    }
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(home.filePath(folder)));

    answerNextDialog({});
    QtFileDialogs dialogs;
    // A cancelled folder dialog gives an empty string.
    QCOMPARE(dialogs.existingFolder(nullptr, QStringLiteral("请选择PDF文件保存目录")), QString());
    QCOMPARE(m_shownFolder, QDir(home.filePath(shown)).absolutePath());
    QCOMPARE(m_preselected, QStringList());

    // The suite-wide home comes back before the row's QTemporaryDir is removed on return.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
}

void TestDesktopDialogs::qtTextsInChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("OK") << int(QMessageBox::Ok) << "确定";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "是";
    QTest::newRow("No") << int(QMessageBox::No) << "否";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "取消";
}

void TestDesktopDialogs::qtTextsInChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);

    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    // A button text may hold an & for its shortcut and, in some translations, a bracketed shortcut
    // letter. For example, "确定(&O)" loses its & to become "确定(O)", and cutting at the first "("
    // leaves "确定".
    QCOMPARE(box.button(QMessageBox::StandardButton(button))
                 ->text()
                 .remove(QLatin1Char('&'))
                 .section(QLatin1Char('('), 0, 0),
             text);
}

QTEST_MAIN(TestDesktopDialogs)
#include "tst_desktopdialogs.moc"
