#pragma once

class QCoreApplication;

// Qt's own texts (dialog buttons, the file and folder dialogs) in the
// language of the rest of the program.
class QtTranslation
{
public:
    // Loads Qt's zh_CN catalogue into the application; false when it is
    // not installed, and Qt's texts stay English.
    static bool installChinese(QCoreApplication &app);
};
