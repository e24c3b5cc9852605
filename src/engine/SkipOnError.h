#pragma once

#include "CalcError.h"

#include <exception>

// Once a merge has its engine, a step that fails is skipped and the merge
// goes on: the file's result line is the only report. An engine that has
// ended is no failing step: every later call would fail the same way, so
// that error goes up to the merge run, which stops the walk.
template <class F> bool skipOnError(F &&step)
{
    try {
        step();
        return true;
    } catch (const calc::CalcError &e) {
        if (e.kind() == calc::CalcError::Kind::EngineGone)
            throw;
        return false;
    } catch (const std::exception &) {
        return false;
    }
}
