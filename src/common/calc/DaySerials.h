#pragma once

// Internal to the automation layer: a date is a serial number of days from
// its workbook's null date, so a date that moves into a workbook counting
// from another null date must get another number to show the same day.
// A cell counts as a date when it holds a number and its number format
// shows a day; a time or a duration alone shows none and keeps its number.

#include "CellAddress.h"
#include "LayerData.h"

#include <vector>

namespace calc {

// What to add to a date serial of `from` so that it names the same day in
// `to`: 0 when both count from the same null date.
int dayShift(const WorkbookData &from, const WorkbookData &to);

// The rectangles of `rect` holding dates: numbers typed in, and with
// `formulaResults` formulas too, whose number format shows a day. One
// query finds the candidates; the number formats are read only when there
// are some.
std::vector<CellRect> dateCells(const WorksheetData &sheet, const CellRect &rect, bool formulaResults);

// Adds `days` to the dates of `rect` on the sheet itself; formulas are left
// to compute from what they refer to.
void shiftDates(const WorksheetData &sheet, const CellRect &rect, int days);

// Adds `days` to the numbers among `values`, which hold the cells of `rect`
// on `sheet`, where the sheet shows a date (formula results included).
void shiftDates(uno::css::uno::Sequence<uno::css::uno::Sequence<uno::css::uno::Any>> &values,
                const WorksheetData &sheet, const CellRect &rect, int days);

} // namespace calc
