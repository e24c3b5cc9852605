#!/usr/bin/python3
"""Makes a folder of branch statements to time the merges on.

usage: make_corpus.py -o DIR [-n 200] [-r 500] [--no-xls]

Writes DIR/xlsx/b0001.xlsx ... and, converted from them by LibreOffice,
DIR/xls/b0001.xls ...: N workbooks of the same three sheets (销售, 采购,
库存), each a bold title row, a bold row of column names, R rows of ten
columns (a number, a date, an account code, a customer, a quantity, a unit
price, an amount =E*F, a rate, a handler, a remark) and a footer row that
sums the quantity and the amount. The numbers differ from file to file and
from run to run only with N and R, so two runs with the same N and R give
the same workbooks, byte for byte as far as the .xlsx files go.

The .xlsx files are written with nothing but the standard library: their
formula cells carry the results a spreadsheet program would have saved
with them, as the users' files do. The .xls twins come from soffice, which
the program needs anyway; each of its processes gets a profile of its own
inside DIR, removed afterwards.
"""
import argparse, datetime, glob, os, random, shutil, subprocess, tempfile, zipfile
from concurrent.futures import ProcessPoolExecutor
from xml.sax.saxutils import escape

SHEETS = ("销售", "采购", "库存")
COLUMNS = ("单号", "日期", "科目", "客户", "数量", "单价", "金额", "费率", "经办人", "备注")
CUSTOMERS = ("华东商贸", "南方物流", "北辰电子", "西岭建材", "中原食品", "海港五金", "远山纺织", "东湖文具")
HANDLERS = ("王", "李", "张", "刘", "陈", "杨")
REMARKS = ("", "", "已付", "待付", "退货", "赊账", "")
EPOCH = datetime.date(1899, 12, 30)  # day 0 of the spreadsheet date numbers
FIRST_DAY = datetime.date(2023, 1, 1)
ZIP_TIME = (2024, 1, 1, 0, 0, 0)

# Cell style indexes into styles.xml's cellXfs.
PLAIN, BOLD, DATE, MONEY, RATE = range(5)

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">\
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>\
<Default Extension="xml" ContentType="application/xml"/>\
<Override PartName="/xl/workbook.xml" \
ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>\
<Override PartName="/xl/styles.xml" \
ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>\
<Override PartName="/xl/sharedStrings.xml" \
ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>\
{sheets}</Types>"""

PACKAGE_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">\
<Relationship Id="rId1" \
Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" \
Target="xl/workbook.xml"/></Relationships>"""

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">\
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/></numFmts>\
<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>\
<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>\
<fills count="2"><fill><patternFill patternType="none"/></fill>\
<fill><patternFill patternType="gray125"/></fill></fills>\
<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>\
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>\
<cellXfs count="5">\
<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>\
<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>\
<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>\
<xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>\
<xf numFmtId="10" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>\
</cellXfs>\
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>\
</styleSheet>"""


class Formula:
    """A formula with the result saved beside it."""

    def __init__(self, text, result):
        self.text, self.result = text, result


def statement(book, sheet, data_rows):
    """The rows of one sheet of one workbook: lists of (value, style)."""
    rnd = random.Random(book * 7919 + sheet)
    yield [(f"{SHEETS[sheet]}明细 - 分店 {book:04d}", BOLD)]
    yield [(name, BOLD) for name in COLUMNS]
    total_qty, total_amount = 0, 0.0
    for i in range(data_rows):
        row = i + 3
        qty = rnd.randint(1, 250)
        price = round(rnd.uniform(0.8, 1800.0), 2)
        amount = qty * price
        total_qty += qty
        total_amount += amount
        day = FIRST_DAY + datetime.timedelta(days=rnd.randint(0, 730))
        yield [
            (book * 100000 + i + 1, PLAIN),
            ((day - EPOCH).days, DATE),
            (f"{rnd.choice((1122, 2202, 5001, 6601))}-{rnd.randint(1, 40):02d}", PLAIN),
            (rnd.choice(CUSTOMERS), PLAIN),
            (qty, PLAIN),
            (price, MONEY),
            (Formula(f"E{row}*F{row}", amount), MONEY),
            (round(rnd.uniform(0.0, 0.17), 4), RATE),
            (rnd.choice(HANDLERS), PLAIN),
            (rnd.choice(REMARKS), PLAIN),
        ]
    last = data_rows + 2
    yield [("合计", BOLD), None, None, None,
           (Formula(f"SUM(E3:E{last})", total_qty), BOLD),
           None,
           (Formula(f"SUM(G3:G{last})", total_amount), MONEY)]


class Strings:
    """The workbook's shared string table."""

    def __init__(self):
        self.index, self.order = {}, []

    def add(self, text):
        if text not in self.index:
            self.index[text] = len(self.order)
            self.order.append(text)
        return self.index[text]


def number(v):
    return repr(float(v)) if isinstance(v, float) else str(v)


def sheet_xml(book, sheet, data_rows, strings):
    rows = []
    last_row = 0
    for y, cells in enumerate(statement(book, sheet, data_rows), start=1):
        out = []
        for x, cell in enumerate(cells):
            if cell is None:
                continue
            value, style = cell
            ref = f"{'ABCDEFGHIJ'[x]}{y}"
            s = f' s="{style}"' if style else ""
            if isinstance(value, Formula):
                out.append(f'<c r="{ref}"{s}><f>{value.text}</f><v>{number(value.result)}</v></c>')
            elif isinstance(value, str):
                if value:
                    out.append(f'<c r="{ref}"{s} t="s"><v>{strings.add(value)}</v></c>')
            else:
                out.append(f'<c r="{ref}"{s}><v>{number(value)}</v></c>')
        rows.append(f'<row r="{y}">{"".join(out)}</row>')
        last_row = y
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<dimension ref="A1:J{last_row}"/>'
            '<cols><col min="2" max="2" width="12" customWidth="1"/>'
            '<col min="4" max="4" width="14" customWidth="1"/></cols>'
            f'<sheetData>{"".join(rows)}</sheetData></worksheet>')


def write_xlsx(path, book, data_rows):
    strings = Strings()
    sheets = [sheet_xml(book, s, data_rows, strings) for s in range(len(SHEETS))]
    n = len(SHEETS)
    parts = {
        "[Content_Types].xml": CONTENT_TYPES.format(sheets="".join(
            f'<Override PartName="/xl/worksheets/sheet{k}.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            for k in range(1, n + 1))),
        "_rels/.rels": PACKAGE_RELS,
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            + "".join(f'<sheet name="{escape(name)}" sheetId="{k}" r:id="rId{k}"/>'
                      for k, name in enumerate(SHEETS, start=1))
            + "</sheets></workbook>",
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + "".join(f'<Relationship Id="rId{k}" Type="http://schemas.openxmlformats.org/officeDocument/'
                      f'2006/relationships/worksheet" Target="worksheets/sheet{k}.xml"/>'
                      for k in range(1, n + 1))
            + f'<Relationship Id="rId{n + 1}" Type="http://schemas.openxmlformats.org/officeDocument/'
              '2006/relationships/styles" Target="styles.xml"/>'
            + f'<Relationship Id="rId{n + 2}" Type="http://schemas.openxmlformats.org/officeDocument/'
              '2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            + "</Relationships>",
        "xl/styles.xml": STYLES,
    }
    for k, xml in enumerate(sheets, start=1):
        parts[f"xl/worksheets/sheet{k}.xml"] = xml
    parts["xl/sharedStrings.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        f'count="{len(strings.order)}" uniqueCount="{len(strings.order)}">'
        + "".join(f"<si><t>{escape(t)}</t></si>" for t in strings.order) + "</sst>")
    # Fixed entry times: the same N and R give the same bytes.
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            entry = zipfile.ZipInfo(name, ZIP_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(entry, text.encode("utf-8"))
    os.replace(path + ".part", path)


def write_one(job):
    path, book, data_rows = job
    write_xlsx(path, book, data_rows)


def convert_to_xls(out, workers):
    """LibreOffice converts the .xlsx files, several processes side by side,
    each on its share of the files with its own profile (two processes on
    one profile would wait on each other's lock)."""
    sources = sorted(glob.glob(os.path.join(out, "xlsx", "*.xlsx")))
    target = os.path.join(out, "xls")
    profiles = tempfile.mkdtemp(prefix=".profiles-", dir=out)
    procs = []
    try:
        for k in range(workers):
            share = sources[k::workers]
            if not share:
                continue
            profile = "file://" + os.path.join(profiles, str(k))
            procs.append(subprocess.Popen(
                ["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
                 "--convert-to", "xls:MS Excel 97", "--outdir", target] + share,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        failed = sum(p.wait() != 0 for p in procs)
    finally:
        for p in procs:  # only if interrupted: each has ended otherwise
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(profiles, ignore_errors=True)
    made = len(glob.glob(os.path.join(target, "*.xls")))
    if failed or made != len(sources):
        raise SystemExit(f"soffice made {made} of {len(sources)} .xls files ({failed} processes failed)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("-o", "--out", required=True, help="folder to fill (its xlsx and xls subfolders are remade)")
    ap.add_argument("-n", type=int, default=200, help="workbooks")
    ap.add_argument("-r", type=int, default=500, help="data rows per sheet")
    ap.add_argument("--no-xls", action="store_true", help="make the .xlsx files only")
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    kinds = ("xlsx",) if args.no_xls else ("xlsx", "xls")
    for kind in ("xlsx", "xls"):
        shutil.rmtree(os.path.join(out, kind), ignore_errors=True)
    for kind in kinds:
        os.makedirs(os.path.join(out, kind))
    workers = max(1, min(os.cpu_count() or 1, args.n))
    jobs = [(os.path.join(out, "xlsx", f"b{b:04d}.xlsx"), b, args.r) for b in range(1, args.n + 1)]
    with ProcessPoolExecutor(workers) as pool:
        list(pool.map(write_one, jobs, chunksize=8))
    if not args.no_xls:
        convert_to_xls(out, workers)
    print(out)


if __name__ == "__main__":
    main()
