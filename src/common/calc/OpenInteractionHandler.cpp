/*
 * Answers the engine's questions while a workbook loads. handle() looks for a filter-options
 * request and answers it with options chosen from the filter name and from the file's first bytes.
 * Any other request, or one that cannot be answered, is ended through its abort continuation.
 * looksLikeText and isUtf8 read the file at m_path to decide whether a text import may go ahead
 * and in which encoding.
 */
#include "OpenInteractionHandler.h"

#include <QFile>
#include <QStringDecoder>
#include <com/sun/star/document/FilterOptionsRequest.hpp>
#include <com/sun/star/document/XInteractionFilterOptions.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <vector>

namespace calc {

using namespace uno;

namespace {

// Only the first 64 KiB are inspected by looksLikeText.
constexpr qint64 sniffBytes = 64 * 1024;

QByteArray head(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives no bytes, which looksLikeText treats as not text.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(sniffBytes);
}

// Text files from Excel users are either UTF-8 or in the ANSI code page.
bool isUtf8(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The decoder keeps its state between chunks, so a multi-byte sequence cut at a chunk boundary
    // is not an error. The whole file is read, and one bad sequence anywhere means not UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!f.atEnd()) {
        const QString text = decoder.decode(f.read(sniffBytes));
        if (decoder.hasError())
            return false;
    }
    return true;
}

void abort(const Reference<css::task::XInteractionRequest> &request)
{
    // The first abort continuation is selected. A request that offers none is left without an
    // answer.
    for (const auto &c : request->getContinuations()) {
        Reference<css::task::XInteractionAbort> abort(c, UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}

bool answerFilterOptions(const Reference<css::task::XInteractionRequest> &request,
                         const css::document::FilterOptionsRequest &options, const QString &path)
{
    QString filter;
    for (const auto &p : options.rProperties) {
        rtl::OUString name;
        // When several properties are named FilterName, the last readable one wins.
        if (p.Name == "FilterName" && (p.Value >>= name))
            filter = toQ(name);
    }
    const QString answer = OpenInteractionHandler::filterOptions(filter, path);
    // An empty answer means the file must not be opened through this filter; returning false makes
    // handle() abort.
    if (answer.isEmpty())
        return false;
    for (const auto &c : request->getContinuations()) {
        Reference<css::document::XInteractionFilterOptions> continuation(c, UNO_QUERY);
        if (!continuation.is())
            continue;
        std::vector<css::beans::PropertyValue> descriptor;
        // The request's properties are passed back with any earlier FilterOptions dropped and the
        // new one appended. Only the first filter-options continuation is used; with none the
        // request is aborted.
        for (const auto &p : options.rProperties) {
            if (p.Name != "FilterOptions")
                descriptor.push_back(p);
        }
        descriptor.push_back(prop("FilterOptions", css::uno::Any(toO(answer))));
        continuation->setFilterOptions(props(descriptor));
        continuation->select();
        return true;
    }
    return false;
}

} // namespace

bool OpenInteractionHandler::isTextFilter(const QString &filter)
{
    return filter.startsWith(QLatin1String("Text - txt - csv"));
}

bool OpenInteractionHandler::looksLikeText(const QString &path)
{
    const QByteArray bytes = head(path);
    if (bytes.isEmpty())
        return false;
    qsizetype control = 0;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // A single NUL byte anywhere in the head marks the file as binary.
        if (c == 0)
            return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            ++control;
    }
    // For a full 64 KiB head (65536 bytes), 655 stray bytes give 65500 and pass, while 656 give
    // 65600 and fail. An empty file never reaches this test.
    return control * 100 <= bytes.size(); // at most 1 % stray control bytes
}

QString OpenInteractionHandler::filterOptions(const QString &filter, const QString &path)
{
    if (isTextFilter(filter)) {
        // A binary file offered to the text filter gets no options, so the load is aborted instead
        // of importing garbage.
        if (!looksLikeText(path))
            return {};
        // Tab-separated, double quotes around text, from line 1, numbers and
        // dates recognised: what Excel does with text under a workbook name.
        const int charset = isUtf8(path) ? RTL_TEXTENCODING_UTF8 : RTL_TEXTENCODING_GBK;
        return QStringLiteral("9,34,%1,1,,0,false,true").arg(charset);
    }
    if (filter.startsWith(QLatin1String("calc_HTML")) || filter == QLatin1String("HTML (StarCalc)")) {
        // System language, no date guessing, scientific numbers recognised
        // (flags as 0 and 1).
        return QStringLiteral("0 0 1");
    }
    return {};
}

void OpenInteractionHandler::handle(const Reference<css::task::XInteractionRequest> &request)
{
    if (!request.is())
        return;
    css::document::FilterOptionsRequest options;
    // Any request that is not a filter-options request, and any filter-options request that cannot
    // be answered, falls through to abort.
    if ((request->getRequest() >>= options) && answerFilterOptions(request, options, m_path))
        return;
    abort(request);
}

} // namespace calc
