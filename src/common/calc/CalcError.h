#pragma once

#include <QString>
#include <stdexcept>

namespace calc {

// Every engine failure leaves the automation layer as this one type, so a
// caller decides in one place whether to stop, report or skip the step.
class CalcError : public std::runtime_error
{
public:
    // What a caller may have to tell the user apart from a failing step.
    enum class Kind {
        CallFailed,    // the engine refused or could not do one call
        EngineMissing, // no engine installed where the layer looks for it
        SpawnFailed,   // the engine process could not be created
        StartTimedOut, // the engine did not answer in time
        EndedWhileStarting,
        EngineGone,           // the engine ended while the layer still used it
        WorkFolderUnwritable, // the engine's profile cannot be made: folder() and systemError() say where and why
    };

    explicit CalcError(const QString &message, Kind kind = Kind::CallFailed)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_kind(kind)
    {
    }

    // A folder the layer could not write, with the errno of the failing step.
    static CalcError unwritableFolder(const QString &folder, int systemError)
    {
        CalcError e(QStringLiteral("Cannot write the engine's work folder %1 (errno %2)").arg(folder).arg(systemError),
                    Kind::WorkFolderUnwritable);
        e.m_folder = folder;
        e.m_systemError = systemError;
        return e;
    }

    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    QString folder() const { return m_folder; }
    int systemError() const { return m_systemError; }

private:
    QString m_message;
    Kind m_kind;
    QString m_folder;
    int m_systemError = 0;
};

} // namespace calc
