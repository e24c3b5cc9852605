#include "FileSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void stripNulls_data();
    void stripNulls();
    void scanOrder_data();
    void scanOrder();
    void folderNamedLikeThePattern();
    void emptyOrMissingFolder();
    void secondScanAppendsAgain();
    void unreadableFolderIsSkipped();

private:
    static void touch(const QString &path);
    static void makeTree(const QString &root, const QStringList &entries);
};

void TestFileSearch::touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Entries ending in "/" are folders.
void TestFileSearch::makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &e : entries) {
        if (e.endsWith(QLatin1Char('/')))
            QDir().mkpath(root + QLatin1Char('/') + e);
        else
            touch(root + QLatin1Char('/') + e);
    }
}

void TestFileSearch::matching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");

    QTest::newRow("plain extension") << "a.xls"
                                     << "*.xls" << true;
    QTest::newRow("upper-case name") << "REPORT.XLS"
                                     << "*.xls" << true;
    QTest::newRow("mixed-case name") << "b.Xls"
                                     << "*.xls" << true;
    QTest::newRow("upper-case pattern") << "a.xls"
                                        << "*.XLS" << true;
    QTest::newRow("xlsx through its short form") << "a.xlsx"
                                                 << "*.xls" << true;
    QTest::newRow("xlsm through its short form") << "a.xlsm"
                                                 << "*.xls" << true;
    QTest::newRow("XLSX through its short form") << "B.XLSX"
                                                 << "*.xls" << true;
    QTest::newRow("csv is not xls") << "a.csv"
                                    << "*.xls" << false;
    QTest::newRow("short extension not widened") << "a.xl"
                                                 << "*.xls" << false;
    QTest::newRow("extension in the middle") << "a.xls.bak"
                                             << "*.xls" << false;
    QTest::newRow("long csv extension") << "a.csvx"
                                        << "*.csv" << true;
    QTest::newRow("xlsx pattern misses xls") << "a.xls"
                                             << "*.xlsx" << false;
    QTest::newRow("no extension") << "xls"
                                  << "*.xls" << false;
    QTest::newRow("only the extension") << ".xls"
                                        << "*.xls" << true;
    QTest::newRow("question mark one character") << "a1.xls"
                                                 << "a?.xls" << true;
    QTest::newRow("question mark not zero characters") << "a.xls"
                                                       << "a?.xls" << false;
    QTest::newRow("star matches empty run") << "a.xls"
                                            << "a*.xls" << true;
    QTest::newRow("two stars") << "data.2023.xls"
                               << "*.*.xls" << true;
    QTest::newRow("star alone") << "anything"
                                << "*" << true;
    QTest::newRow("literal name") << "Book1.xls"
                                  << "book1.xls" << true;
    QTest::newRow("literal name differs") << "Book2.xls"
                                          << "book1.xls" << false;
    QTest::newRow("Chinese name") << "财务报表.xls"
                                  << "*.xls" << true;
    QTest::newRow("backtracking star") << "aaab.xls"
                                       << "*ab.xls" << true;
}

void TestFileSearch::matching()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(FileSearch::matches(name, pattern), match);
}

void TestFileSearch::stripNulls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("no NUL") << QStringLiteral("a.xls") << QStringLiteral("a.xls");
    QTest::newRow("NUL padding") << QStringLiteral("a.xls") + QString(5, QChar(u'\0')) << QStringLiteral("a.xls");
    QTest::newRow("text after NUL") << QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")
                                    << QStringLiteral("ab");
    QTest::newRow("leading NUL") << QString(QChar(u'\0')) + QStringLiteral("x") << QString();
}

void TestFileSearch::stripNulls()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(StripNulls(text), stripped);
    QCOMPARE(text, stripped); // the caller's text is cut too
}

void TestFileSearch::scanOrder_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("trailingSlash");
    QTest::addColumn<QStringList>("rows"); // relative to the scanned folder

    const QStringList tree = {"S2/d.xls", "b.xls", "S1/c.xls", "a.xls", "notes.txt"};
    const QStringList expected = {"a.xls", "b.xls", "S1/c.xls", "S2/d.xls"};
    QTest::newRow("without trailing separator") << tree << "*.xls" << false << expected;
    QTest::newRow("with trailing separator") << tree << "*.xls" << true << expected;
    QTest::newRow("matches before subfolders, depth first")
        << QStringList{"A/B/deep.xls", "A/mid.xls", "C/x.xls", "top.xls"} << "*.xls" << false
        << QStringList{"top.xls", "A/mid.xls", "A/B/deep.xls", "C/x.xls"};
    QTest::newRow("xlsx found by *.xls") << QStringList{"a.xls", "b.xlsx", "c.csv", "sub/D.XLSX"} << "*.xls" << false
                                         << QStringList{"a.xls", "b.xlsx", "sub/D.XLSX"};
    QTest::newRow("csv pattern") << QStringList{"a.xls", "c.csv", "sub/e.CSV"} << "*.csv" << false
                                 << QStringList{"c.csv", "sub/e.CSV"};
    QTest::newRow("hidden entries too") << QStringList{".hidden.xls", ".cache/x.xls"} << "*.xls" << false
                                        << QStringList{".hidden.xls", ".cache/x.xls"};
}

void TestFileSearch::scanOrder()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, pattern);
    QFETCH(bool, trailingSlash);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeTree(dir.path(), tree);

    QString path = dir.path() + (trailingSlash ? QStringLiteral("/") : QString());
    QStringList found;
    FindFilesAPI(path, pattern, found);

    QCOMPARE(path, dir.path() + QLatin1Char('/'));
    QStringList expected;
    for (const QString &r : rows)
        expected << dir.path() + QLatin1Char('/') + r;
    QCOMPARE(found, expected);
}

void TestFileSearch::folderNamedLikeThePattern()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"old.xls/inner.xls", "z.xls"});
    QString path = dir.path();
    QStringList found;
    FindFilesAPI(path, QStringLiteral("*.xls"), found);
    QCOMPARE(found, (QStringList{path + "old.xls", path + "z.xls", path + "old.xls/inner.xls"}));
}

void TestFileSearch::emptyOrMissingFolder()
{
    QTemporaryDir dir;
    QStringList found{QStringLiteral("/kept/row.xls")};
    QString empty = dir.path();
    FindFilesAPI(empty, QStringLiteral("*.xls"), found);
    QString missing = dir.path() + QStringLiteral("/no such folder");
    FindFilesAPI(missing, QStringLiteral("*.xls"), found);
    QCOMPARE(found, QStringList{QStringLiteral("/kept/row.xls")});
    QCOMPARE(missing, dir.path() + QStringLiteral("/no such folder/"));
}

void TestFileSearch::secondScanAppendsAgain()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.xls", "s/b.xls"});
    QStringList found;
    QString path = dir.path();
    FindFilesAPI(path, QStringLiteral("*.xls"), found);
    FindFilesAPI(path, QStringLiteral("*.xls"), found);
    const QStringList once{path + "a.xls", path + "s/b.xls"};
    QCOMPARE(found, once + once);
}

void TestFileSearch::unreadableFolderIsSkipped()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not hold for root");
    QTemporaryDir dir;
    makeTree(dir.path(), {"a/x.xls", "locked/y.xls", "z/w.xls"});
    const QString locked = dir.path() + QStringLiteral("/locked");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QString path = dir.path();
    QStringList found;
    FindFilesAPI(path, QStringLiteral("*.xls"), found);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(found, (QStringList{path + "a/x.xls", path + "z/w.xls"}));
}

QTEST_GUILESS_MAIN(TestFileSearch)
#include "tst_filesearch.moc"
