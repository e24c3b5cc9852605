#pragma once

// Shared by the layer's own sources only: no file outside src/common/calc
// includes this header or any UNO header.

#include "CalcError.h"
#include "CallStats.h"

#include <QString>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>
#include <utility>
#include <vector>

namespace calc::uno {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

inline rtl::OUString toO(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size());
}

inline QString toQ(const rtl::OUString &s)
{
    return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength());
}

inline css::beans::PropertyValue prop(const char *name, const css::uno::Any &value)
{
    css::beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

inline css::uno::Sequence<css::beans::PropertyValue> props(const std::vector<css::beans::PropertyValue> &list)
{
    return css::uno::Sequence<css::beans::PropertyValue>(list.data(), sal_Int32(list.size()));
}

// The bridge reports a closed pipe (the engine process ended) as a disposed
// object, or as a runtime error that names the bridge: no later call can
// work, which a caller must be able to tell from one call that failed.
inline bool bridgeGone(const css::uno::RuntimeException &e)
{
    const QString text = toQ(e.Message);
    return text.contains(QLatin1String("disposed"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("URP"), Qt::CaseSensitive);
}

// Runs an engine call and turns whatever the bridge throws into CalcError,
// naming the member that failed.
template <class F> auto guarded(const char *what, F &&call) -> decltype(call())
{
    const CallStats counted(what);
    try {
        return call();
    } catch (const CalcError &) {
        throw;
    } catch (const css::lang::DisposedException &e) {
        throw CalcError(QStringLiteral("%1: %2").arg(QLatin1String(what), toQ(e.Message)), CalcError::Kind::EngineGone);
    } catch (const css::uno::RuntimeException &e) {
        throw CalcError(QStringLiteral("%1: %2").arg(QLatin1String(what), toQ(e.Message)),
                        bridgeGone(e) ? CalcError::Kind::EngineGone : CalcError::Kind::CallFailed);
    } catch (const css::uno::Exception &e) {
        throw CalcError(QStringLiteral("%1: %2").arg(QLatin1String(what), toQ(e.Message)));
    } catch (const std::exception &e) {
        throw CalcError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(e.what())));
    }
}

} // namespace calc::uno
