#!/usr/bin/python3
"""The merges as a plain script would do them: LibreOffice Calc over UNO.

A benchmark peer only: what a user could write instead of running the
program. Needs Debian's python3-uno (run it with /usr/bin/python3).

usage: lo_merge.py JOB --profile URL [--log FILE] [OUT FILES...]
  JOB  start   start the engine and stop it: makes the profile and marks
               the installed version as seen in it
       load    open every file hidden and close it, nothing else
       chain   every sheet of every file one below the other on one
               sheet, the two header rows kept from the first block only,
               each block going through the controllers' transferables as
               a copy and paste would
       sum     same-named sheets added cell by cell through data arrays;
               the first file's sheet is imported for its layout and
               formats, the sums are written onto it as values
       insert  every sheet of every file imported as a sheet of its own,
               named after the file and the sheet
Then OUT is saved as .xlsx (not for start and load).

Starts an engine of its own on a pipe named after this process, so runs
side by side never share one, and appends one JSON line to FILE (or
prints it): seconds for the start, the work and the save, and the
engine's peak resident memory (VmHWM of soffice.bin and its launcher,
MiB) read twice: "peak_mib" once the work is done and before anything is
saved, the point where the program hands its merged workbook over
unsaved, and "saved_peak_mib" after the save.
"""
import argparse, json, os, subprocess, sys, time

import uno
from com.sun.star.beans import PropertyValue

HEADER_ROWS = 2


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def children_of(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as fh:
                stat = fh.read()
        except OSError:
            continue
        # The command name may hold spaces and brackets: the fields that
        # follow it start after its last ')'.
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            found.append(int(entry))
    return found


class Engine:
    """A soffice started by this script, the only one it ever stops."""

    def __init__(self, profile):
        self.pipe = f"zentabo_peer_{os.getpid()}"
        # soffice is a shell script that execs the launcher, which starts
        # soffice.bin as its child: that child is the engine to measure.
        self.proc = subprocess.Popen(
            ["soffice", f"-env:UserInstallation={profile}", "--headless", "--invisible", "--norestore",
             "--nologo", "--nodefault", "--nolockcheck", f"--accept=pipe,name={self.pipe};urp;"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.engine_pid = None
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        give_up = time.monotonic() + 120
        while True:
            try:
                self.ctx = resolver.resolve(f"uno:pipe,name={self.pipe};urp;StarOffice.ComponentContext")
                break
            except Exception:
                if self.proc.poll() is not None or time.monotonic() > give_up:
                    self.stop()
                    raise SystemExit("the engine did not answer on its pipe")
                time.sleep(0.05)
        self.desktop = self.ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", self.ctx)
        self.engine_pid = self._find_engine()

    def tree(self):
        """The launcher and every process under it."""
        found, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            todo.extend(children_of(pid))
        return found

    def _find_engine(self):
        for pid in self.tree():
            try:
                with open(f"/proc/{pid}/comm") as fh:
                    if fh.read().strip() == "soffice.bin":
                        return pid
            except OSError:
                pass
        return None

    def peak_mib(self):
        """The peak resident memory of the launcher and the engine under it,
        added up as the program's benchmark adds up its engine's."""
        total = 0
        for pid in self.tree():
            try:
                with open(f"/proc/{pid}/status") as fh:
                    for line in fh:
                        if line.startswith("VmHWM:"):
                            total += int(line.split()[1])
            except OSError:
                pass
        return round(total / 1024, 1) if total else None

    def mark_version_seen(self):
        """A headless start never notes the version it ran, so the next
        start takes the installation for an upgrade and runs its graphics
        checks again, seconds each time. Noting it in the profile spares
        the later starts."""
        provider = self.ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", self.ctx)
        product = provider.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationUpdateAccess",
            (prop("nodepath", "/org.openoffice.Setup/Product"),))
        version = product.getByName("ooSetupVersion")
        if product.getByName("ooSetupLastVersion") != version:
            product.setPropertyValue("ooSetupLastVersion", version)
            product.commitChanges()

    def stop(self):
        try:
            self.desktop.terminate()
        except Exception:  # the bridge goes down while the engine ends
            pass
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            for pid in (self.engine_pid, self.proc.pid):
                if pid:
                    try:
                        os.kill(pid, 9)
                    except ProcessLookupError:
                        pass
            self.proc.wait()
        # The launcher has gone; its engine may still be closing.
        if self.engine_pid:
            give_up = time.monotonic() + 30
            while os.path.exists(f"/proc/{self.engine_pid}") and time.monotonic() < give_up:
                time.sleep(0.05)


def open_hidden(desktop, path):
    args = (prop("Hidden", True), prop("ReadOnly", True),
            prop("MacroExecutionMode", uno.getConstantByName("com.sun.star.document.MacroExecMode.NEVER_EXECUTE")),
            prop("UpdateDocMode", uno.getConstantByName("com.sun.star.document.UpdateDocMode.NO_UPDATE")))
    return desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, args)


def used_area(sheet):
    """The last column and row the sheet uses (0-based)."""
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    end = cursor.getRangeAddress()
    return end.EndColumn, end.EndRow


def job_load(desktop, target, files):
    for path in files:
        open_hidden(desktop, path).close(True)


def job_chain(desktop, target, files):
    sheet = target.getSheets().getByIndex(0)
    paste = target.getCurrentController()
    paste.setActiveSheet(sheet)
    next_row = 0
    for path in files:
        source = open_hidden(desktop, path)
        copy = source.getCurrentController()
        for piece in source.getSheets():
            last_col, last_row = used_area(piece)
            first_row = 0 if next_row == 0 else HEADER_ROWS
            if last_row < first_row:
                continue
            copy.setActiveSheet(piece)
            copy.select(piece.getCellRangeByPosition(0, first_row, last_col, last_row))
            block = copy.getTransferable()
            paste.select(sheet.getCellByPosition(0, next_row))
            paste.insertTransferable(block)
            next_row += last_row - first_row + 1
        source.close(True)


def job_sum(desktop, target, files):
    sheets = target.getSheets()
    blank = sheets.getByIndex(0).getName()
    totals = {}  # sheet name -> rows of cells, lists
    for path in files:
        source = open_hidden(desktop, path)
        for piece in source.getSheets():
            name = piece.getName()
            last_col, last_row = used_area(piece)
            rows = piece.getCellRangeByPosition(0, 0, last_col, last_row).getDataArray()
            if name not in totals:
                sheets.importSheet(source, name, sheets.getCount())
                totals[name] = [list(r) for r in rows]
                continue
            acc = totals[name]
            width = max(len(acc[0]), len(rows[0]))
            for r in acc:
                r.extend([""] * (width - len(r)))
            for y, row in enumerate(rows):
                if y == len(acc):
                    acc.append([""] * width)
                into = acc[y]
                for x, v in enumerate(row):
                    # A number adds to a number or fills an empty cell; text
                    # stays as the first file that had some wrote it.
                    had = into[x]
                    if had == "":
                        into[x] = v
                    elif isinstance(v, float) and isinstance(had, float):
                        into[x] = had + v
        source.close(True)
    for name, acc in totals.items():
        width = max(len(r) for r in acc)
        cells = tuple(tuple(r + [""] * (width - len(r))) for r in acc)
        sheets.getByName(name).getCellRangeByPosition(0, 0, width - 1, len(cells) - 1).setDataArray(cells)
    sheets.removeByName(blank)


def job_insert(desktop, target, files):
    sheets = target.getSheets()
    blank = sheets.getByIndex(0).getName()
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0]
        source = open_hidden(desktop, path)
        for name in source.getSheets().getElementNames():
            at = sheets.importSheet(source, name, sheets.getCount())
            sheets.getByIndex(at).setName(f"{stem}_{name}"[:31])
        source.close(True)
    sheets.removeByName(blank)


JOBS = {"load": job_load, "chain": job_chain, "sum": job_sum, "insert": job_insert}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("job", choices=("start",) + tuple(JOBS))
    ap.add_argument("out", nargs="?")
    ap.add_argument("files", nargs="*")
    ap.add_argument("--profile", required=True, help="file:// URL of the engine's profile")
    ap.add_argument("--log")
    args = ap.parse_args()
    if args.job in ("chain", "sum", "insert") and not args.out:
        ap.error("OUT is needed")
    if args.job == "load" and args.out:  # load saves nothing: every name is a source
        args.files.insert(0, args.out)

    report = {"job": args.job, "files": len(args.files)}
    began = time.monotonic()
    engine = Engine(args.profile)
    try:
        report["start"] = time.monotonic() - began
        engine.mark_version_seen()
        if args.job != "start":
            t = time.monotonic()
            target = engine.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                         (prop("Hidden", True),))
            JOBS[args.job](engine.desktop, target, args.files)
            report["work"] = time.monotonic() - t
            report["peak_mib"] = engine.peak_mib()
            if args.job != "load":
                t = time.monotonic()
                target.storeToURL(uno.systemPathToFileUrl(os.path.abspath(args.out)),
                                  (prop("FilterName", "Calc MS Excel 2007 XML"), prop("Overwrite", True)))
                report["save"] = time.monotonic() - t
                report["saved_peak_mib"] = engine.peak_mib()
            target.close(True)
    finally:
        engine.stop()
    line = json.dumps({k: round(v, 3) if isinstance(v, float) else v for k, v in report.items()})
    if args.log:
        with open(args.log, "a") as fh:
            fh.write(line + "\n")
    else:
        print(line)


if __name__ == "__main__":
    main()
