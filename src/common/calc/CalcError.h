#pragma once

#include <QString>
#include <stdexcept>

namespace calc {

// Every engine failure leaves the automation layer as this one type, so a
// caller decides in one place whether to stop, report or skip the step.
class CalcError : public std::runtime_error
{
public:
    explicit CalcError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace calc
