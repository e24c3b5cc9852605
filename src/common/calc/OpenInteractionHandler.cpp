#include "AbortingInteractionHandler.h"

#include <com/sun/star/task/XInteractionAbort.hpp>

namespace calc {

using namespace uno;

void AbortingInteractionHandler::handle(const Reference<css::task::XInteractionRequest> &request)
{
    if (!request.is())
        return;
    const auto continuations = request->getContinuations();
    for (const auto &c : continuations) {
        Reference<css::task::XInteractionAbort> abort(c, UNO_QUERY);
        if (abort.is()) {
            abort->select();
            return;
        }
    }
}

} // namespace calc
