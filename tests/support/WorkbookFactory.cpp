#include "WorkbookFactory.h"

#include "CalcError.h"
#include "Worksheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <exception>
#include <vector>

calc::Workbook WorkbookFactory::build(const QList<FixtureSheet> &sheets) const
{
    calc::Workbook book = m_app.add();
    calc::Worksheet previous;
    for (const FixtureSheet &spec : sheets) {
        calc::Worksheet sheet = previous.isNull() ? book.worksheet(1) : book.addAfter(previous);
        if (!spec.name.isEmpty() && sheet.name() != spec.name)
            sheet.setName(spec.name);
        fill(sheet, spec);
        previous = sheet;
    }
    book.worksheet(1).activate();
    // Once every sheet is there: the last shown sheet cannot be hidden.
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].hidden)
            book.worksheet(i + 1).setVisible(false);
    }
    return book;
}

QString WorkbookFactory::write(const QString &path, const QList<FixtureSheet> &sheets) const
{
    const bool longNames =
        std::any_of(sheets.cbegin(), sheets.cend(), [](const FixtureSheet &sheet) { return sheet.name.size() > 31; });
    calc::Workbook book;
    QString ownFormat;
    if (longNames) {
        // A new workbook takes names as an Excel workbook keeps them; the
        // engine's own format takes any length, and the engine writes such
        // names into an .xls as other programs do.
        QList<FixtureSheet> placeholders = sheets;
        for (int i = 0; i < placeholders.size(); ++i)
            placeholders[i].name = QStringLiteral("~%1").arg(i + 1);
        ownFormat = write(path + QStringLiteral(".ods"), placeholders);
        book = m_app.open(ownFormat);
        for (int i = 0; i < sheets.size(); ++i)
            book.worksheet(i + 1).setName(sheets[i].name);
    } else {
        book = build(sheets);
    }
    try {
        book.saveCopyAs(path);
    } catch (const calc::CalcError &) {
        book.close(false);
        throw;
    }
    book.close(false);
    if (!ownFormat.isEmpty())
        QFile::remove(ownFormat);
    return path;
}

namespace {

// The 16-bit hash an .xlsx file keeps of a workbook password.
QString legacyPasswordHash(const QString &password)
{
    quint16 hash = 0;
    const QByteArray bytes = password.toLatin1();
    for (auto it = bytes.crbegin(); it != bytes.crend(); ++it) {
        hash = quint16(((hash >> 14) & 0x01) | ((hash << 1) & 0x7fff));
        hash ^= quint8(*it);
    }
    hash = quint16(((hash >> 14) & 0x01) | ((hash << 1) & 0x7fff));
    hash ^= quint16(bytes.size()) ^ 0xCE4B;
    return QString::number(hash, 16).toUpper();
}

// The engine writes no structure lock into an .xlsx: it goes into the
// workbook part of the package by hand, where Excel keeps it.
bool lockXlsxStructure(const QString &path, const QString &password)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        return false;
    QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    xml.remove(QRegularExpression(QStringLiteral("<workbookProtection[^>]*/>")));
    const QString lock = password.isEmpty() ? QStringLiteral("<workbookProtection lockStructure=\"1\"/>")
                                            : QStringLiteral("<workbookProtection workbookPassword=\"%1\" "
                                                             "lockStructure=\"1\"/>")
                                                  .arg(legacyPasswordHash(password));
    const int at = xml.indexOf(QStringLiteral("<bookViews"));
    if (at < 0)
        return false;
    xml.insert(at, lock);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("xl")))
        return false;
    QFile part(dir.filePath(QStringLiteral("xl/workbook.xml")));
    if (!part.open(QIODevice::WriteOnly) || part.write(xml.toUtf8()) < 0)
        return false;
    part.close();
    QProcess zip;
    zip.setWorkingDirectory(dir.path());
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QFileInfo(path).absoluteFilePath(), QStringLiteral("xl/workbook.xml")});
    return zip.waitForFinished() && zip.exitCode() == 0;
}

} // namespace

QString WorkbookFactory::writeProtected(const QString &path, const QList<FixtureSheet> &sheets,
                                        const QString &password) const
{
    calc::Workbook book = build(sheets);
    try {
        book.protectStructure(password);
        book.saveCopyAs(path);
    } catch (const calc::CalcError &) {
        book.close(false);
        throw;
    }
    book.close(false);
    if (path.endsWith(QLatin1String(".xlsx")) && !lockXlsxStructure(path, password))
        throw calc::CalcError(QStringLiteral("Cannot lock the structure of %1").arg(path));
    return path;
}

void WorkbookFactory::fill(const calc::Worksheet &sheet, const FixtureSheet &spec)
{
    for (int r = 0; r < spec.cells.size(); ++r) {
        const QList<QVariant> &row = spec.cells[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &value = row[c];
            if (!value.isValid())
                continue;
            const calc::Range cell = sheet.cell(r + 1, c + 1);
            const bool formula = value.typeId() == QMetaType::QString && value.toString().startsWith(QLatin1Char('='));
            if (formula)
                cell.setFormula(value.toString());
            else
                cell.setValue(value);
        }
    }
    for (auto it = spec.numberFormats.cbegin(); it != spec.numberFormats.cend(); ++it)
        sheet.range(it.key()).setNumberFormat(it.value());
}

bool WorkbookFactory::makeVeryHidden(const QString &xlsPath, const QString &sheetName)
{
    QFile file(xlsPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The sheet's entry in the workbook stream: its visibility (1 hidden,
    // 2 very hidden), its type (0, a worksheet), then its name as a length,
    // a flag for 8-bit characters and the characters.
    const QByteArray name = sheetName.toLatin1();
    const QByteArray hidden = QByteArray("\x01\x00", 2) + char(name.size()) + QByteArray(1, '\0') + name;
    const qsizetype at = bytes.indexOf(hidden);
    if (at < 0 || bytes.indexOf(hidden, at + 1) >= 0)
        return false;
    bytes[at] = 2;
    return file.seek(0) && file.write(bytes) == bytes.size();
}

namespace {

std::vector<qint64> &enginePids()
{
    static std::vector<qint64> pids;
    return pids;
}

// An engine outlives its program on purpose (the user keeps working in it);
// a test that dies on an exception must not leave its engine behind.
[[noreturn]] void killEnginesAndAbort()
{
    for (qint64 pid : enginePids()) {
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
    }
    std::abort();
}

} // namespace

std::unique_ptr<calc::Application> startTestEngine()
{
    auto app = calc::Application::create();
    enginePids().push_back(app->processId());
    static const auto previous = std::set_terminate(killEnginesAndAbort);
    Q_UNUSED(previous);
    return app;
}

void closeAllWorkbooks(calc::Application &app)
{
    for (calc::Workbook &book : app.workbooks()) {
        try {
            book.close(false);
        } catch (const calc::CalcError &) {
        }
    }
}

void quitTestEngine(std::unique_ptr<calc::Application> &app)
{
    if (!app)
        return;
    closeAllWorkbooks(*app);
    std::erase(enginePids(), app->processId());
    app->quit();
    app.reset();
}
