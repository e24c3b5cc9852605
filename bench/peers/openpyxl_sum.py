#!/usr/bin/python3
"""Same-named sheets added cell by cell with openpyxl, values only.

A benchmark peer only: the quickest plain script a user could write for the
sum, with no engine at all. Needs Debian's python3-openpyxl.

usage: openpyxl_sum.py OUT.xlsx IN.xlsx...

Reads the results the files saved with their formulas, adds numbers to
numbers cell by cell, keeps the first text a cell had, and writes values
only: no formulas, formats or column widths.
"""
import sys

import openpyxl


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def main():
    out, files = sys.argv[1], sys.argv[2:]
    if not files:
        raise SystemExit(__doc__)
    totals = {}  # sheet name -> rows, lists of values
    for path in files:
        book = openpyxl.load_workbook(path, read_only=True, data_only=True)
        for sheet in book.worksheets:
            acc = totals.setdefault(sheet.title, [])
            for y, row in enumerate(sheet.iter_rows(values_only=True)):
                if y == len(acc):
                    acc.append([])
                into = acc[y]
                into.extend([None] * (len(row) - len(into)))
                for x, v in enumerate(row):
                    had = into[x]
                    if had is None:
                        into[x] = v
                    elif is_number(v) and is_number(had):
                        into[x] = had + v
        book.close()
    result = openpyxl.Workbook(write_only=True)
    for name, rows in totals.items():
        sheet = result.create_sheet(name)
        for row in rows:
            sheet.append(row)
    result.save(out)


if __name__ == "__main__":
    main()
