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
    void initTestCase();
    void fileDialogKeepsFullPaths_data();
    void fileDialogKeepsFullPaths();
    void folderDialogStartsAtHome();
    void qtTextsInChinese_data();
    void qtTextsInChinese();

private:
    // Answers the next file dialog with the text typed into its name field.
    void answerNextDialog(const QString &typed);

    QTemporaryDir m_home;
    QString m_shownFolder;
};

void TestDesktopDialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QVERIFY(QtTranslation::installChinese(*qApp));
}

void TestDesktopDialogs::answerNextDialog(const QString &typed)
{
    QTimer::singleShot(0, this, [this, typed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        m_shownFolder = dialog->directory().absolutePath();
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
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
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        expected << path;
        typed += QStringLiteral("\"%1\" ").arg(path);
    }
    answerNextDialog(typed);

    QtFileDialogs dialogs;
    QStringList answer = dialogs.openFiles(nullptr, QStringLiteral("EXCEL (*.xls *.xlsx)"));

    QCOMPARE(m_shownFolder, QDir(m_home.path()).absolutePath());
    answer.sort();
    expected.sort();
    QCOMPARE(answer, expected);
}

void TestDesktopDialogs::folderDialogStartsAtHome()
{
    answerNextDialog({});
    QtFileDialogs dialogs;
    QCOMPARE(dialogs.existingFolder(nullptr, QStringLiteral("请选择目录")), QString());
    QCOMPARE(m_shownFolder, QDir(m_home.path()).absolutePath());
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
    QCOMPARE(box.button(QMessageBox::StandardButton(button))
                 ->text()
                 .remove(QLatin1Char('&'))
                 .section(QLatin1Char('('), 0, 0),
             text);
}

QTEST_MAIN(TestDesktopDialogs)
#include "tst_desktopdialogs.moc"
