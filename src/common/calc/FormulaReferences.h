#pragma once

// Internal to the automation layer.

#include "LayerData.h"

#include <QSet>
#include <QString>

namespace calc {

// What a formula reads, as far as the sum needs to know it.
namespace FormulaReferences {

// Whether the formula of the cell at `row` and `column` (from 0) of `sheet`,
// `formula` as the engine writes it, may read a cell of a sheet at one of
// the positions `sheets` (from 0; `ownSheet` is the sheet's own). A name, or
// a reference made from text at run time, may read any cell: it counts as
// reading them. The engine is asked only where the text does not tell.
bool mayRead(const WorksheetData &sheet, int row, int column, const QString &formula, int ownSheet,
             const QSet<int> &sheets);

} // namespace FormulaReferences

} // namespace calc
