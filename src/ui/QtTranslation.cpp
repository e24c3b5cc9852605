/*
 * Installs Qt's Chinese catalogue into the application when it can be loaded.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool QtTranslation::installChinese(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // load tries file names built from the prefix, separator and locale, such as qt_zh_CN.qm, in
    // Qt's translations folder.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" takes in qtbase and the other modules' catalogues.
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                         folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    // The translator is parented to app but was not installed, so it is deleted at once.
    delete translator;
    return false;
}
