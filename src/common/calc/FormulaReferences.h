#pragma once

// Internal to the automation layer.

#include "LayerData.h"

#include <QSet>
#include <QString>
#include <com/sun/star/table/XCell.hpp>

namespace calc {

// What a formula reads, as far as the sum needs to know it.
namespace FormulaReferences {

// Whether the formula of `cell`, which stands on the sheet at position
// `ownSheet` (from 0) and reads `formula` as the engine writes it, may read
// a cell of a sheet at one of `sheets`. A name, or a reference made from
// text at run time, may read any cell: it counts as reading them.
bool mayRead(const uno::Reference<uno::css::table::XCell> &cell, const QString &formula, int ownSheet,
             const QSet<int> &sheets);

} // namespace FormulaReferences

} // namespace calc
