#pragma once

#include "CalcError.h"

#include <exception>

// Once a merge has its engine, a step that fails is skipped and the merge
// goes on: the file's result line is the only report.
template<class F>
bool skipOnError(F &&step)
{
    try {
        step();
        return true;
    } catch (const calc::CalcError &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}
