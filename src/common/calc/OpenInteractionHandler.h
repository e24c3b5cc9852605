#pragma once

// Internal to the layer: answers every question the engine would put to a
// person (password, repair, import options) by cancelling, so an open fails
// at once instead of waiting for somebody who is not there.

#include "UnoSupport.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

namespace calc {

class AbortingInteractionHandler : public cppu::WeakImplHelper1<uno::css::task::XInteractionHandler>
{
public:
    void SAL_CALL handle(const uno::Reference<uno::css::task::XInteractionRequest> &request) override;
};

} // namespace calc
