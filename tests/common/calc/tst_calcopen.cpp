/*
 * Tests how the spreadsheet engine opens sources that are not plain workbooks, and that healthy
 * sources are left unchanged. One engine serves the whole test case, every workbook is closed
 * after each test function, and all fixtures live in one temporary folder. The rejected rows
 * require open to throw CalcError and leave no workbook, no extra engine document, no changed
 * bytes and no lock file. Other tests check that text formats saved under .xls open as one sheet,
 * that editing and closing without saving leaves a source's digest and time alone, that a
 * run-on-open macro does not run, and that an external link keeps its stored value.
 */
#include "CalcError.h"
#include "EngineInspection.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using calc::CalcError;

namespace {

// A missing or unreadable file gives an empty array, so a file that never existed compares equal
// before and after.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList lockFiles(const QString &dir)
{
    // Lock files sit beside an open document under a name starting with a dot, which makes them
    // hidden on Unix, hence the Hidden filter.
    return QDir(dir).entryList({QStringLiteral(".~lock.*#")}, QDir::Files | QDir::Hidden);
}

QByteArray fileContent(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads at most size bytes; a shorter file gives fewer.
QByteArray fileHead(const QString &path, int size)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(size) : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when every byte was written; an empty array succeeds once the file opens, leaving
    // a zero-length file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// What happens when the program is handed a source that is not a plain,
// healthy workbook: every such open either fails cleanly or opens without
// running or updating anything, and no source is ever touched.
class TestCalcOpen : public QObject
{
    Q_OBJECT

private:
    // Shared by every test function; cleanup closes its workbooks between them.
    std::unique_ptr<calc::Application> m_app;
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A small healthy workbook in the given file, as fixture material.
    QString healthy(const QString &name) const
    {
        // One sheet named Data with two rows, the first ending in a formula that adds A1 and B1;
        // returns the path written.
        return WorkbookFactory(*m_app).write(path(name), {{QStringLiteral("Data"), {{1, 2, "=A1+B1"}, {"x", 4.5}}}});
    }

    // Builds the source a rejected_data row names and returns its path; an unknown kind gives an
    // empty path.
    QString make(const QString &kind)
    {
        // Never created, so open meets a missing file.
        if (kind == QLatin1String("missing"))
            return path(QStringLiteral("missing.xlsx"));
        if (kind == QLatin1String("truncated xlsx")) {
            const QString p = healthy(QStringLiteral("truncated.xlsx"));
            QFile f(p);
            // Halving the size cuts off the end of the zip, where its central directory lies.
            f.resize(f.size() / 2);
            return p;
        }
        if (kind.startsWith(QLatin1String("random bytes"))) {
            QByteArray bytes(8192, Qt::Uninitialized);
            // A fixed seed gives the same 8192 bytes on every run, so a failure repeats.
            QRandomGenerator gen(20261214);
            // fillRange writes 32-bit words, so the 8192 bytes take 2048 of them.
            gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            const QString p = path(kind.endsWith(QLatin1String("xlsx")) ? QStringLiteral("random.xlsx")
                                                                        : QStringLiteral("random.xls"));
            writeFile(p, bytes);
            return p;
        }
        if (kind == QLatin1String("empty xls")) {
            const QString p = path(QStringLiteral("empty.xls"));
            // Zero bytes under a workbook suffix.
            writeFile(p, {});
            return p;
        }
        if (kind.startsWith(QLatin1String("password"))) {
            const QString p = path(kind.endsWith(QLatin1String("xlsx")) ? QStringLiteral("secret.xlsx")
                                                                        : QStringLiteral("secret.xls"));
            calc::Workbook book = WorkbookFactory(*m_app).build({{QStringLiteral("Data"), {{1, 2}}}});
            // Only the encrypted copy is written; the built workbook is then closed without
            // saving.
            calc::EngineInspection::saveCopyWithPassword(book, p, QStringLiteral("zentabo"));
            book.close(false);
            return p;
        }
        if (kind == QLatin1String("folder")) {
            const QString p = path(QStringLiteral("x.xls"));
            // A folder whose name ends in .xls, so only its name looks like a workbook.
            QDir().mkpath(p);
            return p;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The engine is started only once the temporary folder is known to exist.
        m_app = startTestEngine();
    }

    void cleanupTestCase() { quitTestEngine(m_app); }

    // Closes what a failing test left open, so workbooks() starts empty for the next one.
    void cleanup() { closeAllWorkbooks(*m_app); }

    void rejected_data()
    {
        QTest::addColumn<QString>("kind");
        // Each string is both the row tag and the kind make understands.
        for (const char *kind : {"missing", "truncated xlsx", "random bytes xls", "random bytes xlsx", "empty xls",
                                 "password xls", "password xlsx", "folder"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void rejected()
    {
        QFETCH(QString, kind);
        const QString file = make(kind);
        if (kind == QLatin1String("password xlsx")) // encrypted, it is a compound file, no longer a zip
            QCOMPARE(fileHead(file, 4), QByteArray("\xd0\xcf\x11\xe0"));
        // The digest and the document count are taken before open, so a write or a leftover
        // document after the failed open shows up below.
        const QByteArray before = digest(file);
        const int documents = calc::EngineInspection::documentCount(*m_app);

        QVERIFY_THROWS_EXCEPTION(CalcError, m_app->open(file));

        // Both the workbook list and the engine's own document count must be as they were.
        QVERIFY(m_app->workbooks().isEmpty());
        QCOMPARE(calc::EngineInspection::documentCount(*m_app), documents);
        QCOMPARE(digest(file), before);
        QCOMPARE(lockFiles(m_dir.path()), QStringList());
    }

    // Excel opens these as workbooks too, so users may have them under .xls.
    void foreignFormatsOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariant>("a1");
        QTest::addColumn<QVariant>("b2");
        QTest::newRow("html table") << QByteArray("<html><body><table>"
                                                  "<tr><td>Name</td><td>Sum</td></tr>"
                                                  "<tr><td>north</td><td>12</td></tr>"
                                                  "</table></body></html>\n")
                                    << QVariant(QStringLiteral("Name")) << QVariant(12.0);
        QTest::newRow("tab separated") << QByteArray("Name\tSum\nnorth\t12\n") << QVariant(QStringLiteral("Name"))
                                       << QVariant(12.0);
        QTest::newRow("utf-8 text") << QStringLiteral("名称\t金额\n北区\t12\n").toUtf8()
                                    << QVariant(QStringLiteral("名称")) << QVariant(12.0);
        // The same text in the ANSI code page, as older exports write it.
        QTest::newRow("gbk text") << QByteArray("\xc3\xfb\xb3\xc6\t\xbd\xf0\xb6\xee\n\xb1\xb1\xc7\xf8\t12\n")
                                  << QVariant(QStringLiteral("名称")) << QVariant(12.0);
    }

    void foreignFormatsOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVariant, a1);
        QFETCH(QVariant, b2);
        // The data tag names the file with spaces as underscores, e.g. "html table" gives
        // html_table.xls, so every format is opened under an .xls name.
        const QString file = path(QStringLiteral("%1.xls").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(writeFile(file, content));

        calc::Workbook book = m_app->open(file);
        // Each format must give one sheet with the header text in A1 and 12 in B2, read as a
        // double.
        QCOMPARE(book.worksheetCount(), 1);
        const calc::Worksheet sheet = book.worksheet(1);
        QCOMPARE(sheet.range(QStringLiteral("A1")).value(), a1);
        QCOMPARE(sheet.range(QStringLiteral("B2")).value(), b2);
        book.close(false);
        QCOMPARE(lockFiles(m_dir.path()), QStringList());
    }

    void sourcesStayUntouched_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << QStringLiteral("source.xls");
        QTest::newRow("xlsx") << QStringLiteral("source.xlsx");
    }

    void sourcesStayUntouched()
    {
        QFETCH(QString, name);
        // The digest and modification time are taken before opening.
        const QString file = healthy(name);
        const QByteArray before = digest(file);
        const QDateTime modified = QFileInfo(file).lastModified();

        calc::Workbook book = m_app->open(file);
        // The lock-file check runs while the book is still open, not only after it is closed.
        QCOMPARE(lockFiles(m_dir.path()), QStringList());
        // Edits a cell and deletes row 2, then closes without saving; the file must still match
        // the digest and time taken before.
        book.worksheet(1).range(QStringLiteral("A1")).setValue(99);
        book.worksheet(1).rows(2).remove();
        book.close(false);

        QCOMPARE(digest(file), before);
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(lockFiles(m_dir.path()), QStringList());
    }

    void macrosNeverRun()
    {
        // The macro writes this file when it runs, so its absence shows that it did not run.
        const QString marker = path(QStringLiteral("macro-ran"));
        const QString file = path(QStringLiteral("automacro.ods"));
        calc::Workbook made = WorkbookFactory(*m_app).build({{QStringLiteral("Data"), {{1}}}});
        calc::EngineInspection::addMacroRunOnOpen(made, QStringLiteral("Sub Main\n"
                                                                       "  Open \"%1\" For Output As #1\n"
                                                                       "  Print #1, \"ran\"\n"
                                                                       "  Close #1\n"
                                                                       "End Sub\n")
                                                            .arg(marker));
        // Saved as an .ods copy; the built workbook is closed without saving.
        made.saveCopyAs(file);
        made.close(false);
        QVERIFY(fileContent(file).contains("Basic/Standard/AutoRun.xml")); // the macro is really in there

        calc::Workbook book = m_app->open(file);
        // The book must have been opened with MacroExecutionMode 0; the wait and the marker then
        // check the effect.
        QCOMPARE(calc::EngineInspection::loadArgument(book, QStringLiteral("MacroExecutionMode")), QVariant(0));
        QTest::qWait(500); // the opening event is delivered asynchronously
        // A1 still holds 1, so the book that opened is the one built above.
        QCOMPARE(book.worksheet(1).range(QStringLiteral("A1")).value(), QVariant(1.0));
        QVERIFY(!QFile::exists(marker));
    }

    void linksKeepTheirStoredValues_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }

    void linksKeepTheirStoredValues()
    {
        QFETCH(QString, suffix);
        WorkbookFactory factory(*m_app);
        const QString other =
            factory.write(path(QStringLiteral("other.") + suffix), {{QStringLiteral("Sheet1"), {{10}}}});
        // A quoted file URL, a # and the sheet-qualified cell, pointing at other's A1, which holds
        // 10 when linking is written.
        const QString linkFormula = QStringLiteral("='%1'#$Sheet1.A1").arg(QUrl::fromLocalFile(other).toString());
        const QString linking =
            factory.write(path(QStringLiteral("linking.") + suffix), {{QStringLiteral("Data"), {{linkFormula}}}});
        // other is rewritten with 99 after linking was saved: a refreshed link would read 99, a
        // kept stored value reads 10.
        factory.write(other, {{QStringLiteral("Sheet1"), {{99}}}});

        calc::Workbook book = m_app->open(linking);
        QCOMPARE(calc::EngineInspection::loadArgument(book, QStringLiteral("UpdateDocMode")), QVariant(0));
        const calc::Range cell = book.worksheet(1).range(QStringLiteral("A1"));
        // The formula must still name the other file, so the cell stayed a link rather than
        // becoming a plain value.
        QVERIFY(cell.formula().contains(QLatin1String("other.") + suffix));
        QCOMPARE(cell.value(), QVariant(10.0));
        book.close(false);
        QCOMPARE(lockFiles(m_dir.path()), QStringList());
    }
};

// Runs without a GUI application object, since the tests use only the engine and files.
QTEST_GUILESS_MAIN(TestCalcOpen)
#include "tst_calcopen.moc"
