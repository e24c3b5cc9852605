#include "HandedOverEngines.h"

#include "EngineProcess.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <thread>

namespace calc {

using namespace uno;

namespace {

// Open documents of the engine; -1 when it cannot be asked any more.
int documentCount(const EngineProcess &process)
{
    try {
        const auto components = process.desktop()->getComponents()->createEnumeration();
        int count = 0;
        while (components->hasMoreElements()) {
            const Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
            if (model.is())
                ++count;
        }
        return count;
    } catch (const css::uno::Exception &) {
        return -1;
    }
}

constexpr auto pollInterval = std::chrono::milliseconds(500);

} // namespace

void HandedOverEngines::adopt(std::unique_ptr<EngineProcess> process)
{
    if (!process)
        return;
    // One quiet thread per engine the user holds; it asks twice a second,
    // which the engine does not notice.
    std::thread([process = std::move(process)] {
        while (process->isRunning()) {
            const int documents = documentCount(*process);
            if (documents == 0) {
                process->terminate();
                return;
            }
            if (documents < 0)
                return; // the engine is going; its exit watch reaps it
            std::this_thread::sleep_for(pollInterval);
        }
    }).detach();
}

} // namespace calc
