#!/usr/bin/env python3
"""Workbooks with LibreOffice as the teacher's spreadsheet.

LibreOffice (headless, a profile of its own) makes an .xlsx and an .ods from
one flat workbook with text, numbers, a percentage, a currency, a date, a
time, formulas and a line break; quorvane-sheet makes a set from each, and
openpyxl, a second reader, reads what each cell became from the set's own
workbook: every cell text, in the text format, wrapped, its columns wide
enough. Then the mend: LibreOffice opens the set's own workbook, one cell is
edited, LibreOffice saves it (as .xlsx, and as .ods), and the set made from
it again changes in that card alone. Last, the set's own CSV opened with the
other separator and saved by LibreOffice is refused, the set kept.

    workbooks_libreoffice.py <quorvane-sheet>

Exits 77 with a SKIPPED line when LibreOffice or openpyxl is missing.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOFFICE = shutil.which("soffice")
try:
    import openpyxl
except ImportError:
    openpyxl = None
if SOFFICE is None or openpyxl is None:
    print("SKIPPED: needs LibreOffice (libreoffice-calc-nogui) and python3-openpyxl: "
          "scripts/setup.sh tests installs them")
    sys.exit(77)

PROGRAM = os.path.realpath(sys.argv[1])
scratch = tempfile.mkdtemp()
failures = []

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
      'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"')
STYLES = """
 <number:number-style style:name="N3"><number:number number:decimal-places="0" number:min-integer-digits="3"/></number:number-style>
 <number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="NG"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:percentage-style style:name="NP"><number:number number:decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <number:currency-style style:name="NC" number:language="de" number:country="DE"><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/><number:text> </number:text><number:currency-symbol number:language="de" number:country="DE">\u20ac</number:currency-symbol></number:currency-style>
 <number:date-style style:name="ND"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:time-style style:name="NT"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
""" + "".join(
    f' <style:style style:name="c{n}" style:family="table-cell" style:data-style-name="{n}"/>\n'
    for n in ("N3", "N2", "NG", "NP", "NC", "ND", "NT"))


def text(value):
    return (f'<table:table-cell office:value-type="string"><text:p>{value}</text:p>'
            '</table:table-cell>')


# Each card: its two cells as the flat workbook writes them, and what the
# spreadsheet shows in them.
CARDS = [
    (text("007"),
     '<table:table-cell table:style-name="cN3" office:value-type="float" office:value="7"/>',
     "007", "007"),
    ('<table:table-cell table:style-name="cN2" office:value-type="float" office:value="1.5"/>',
     '<table:table-cell table:style-name="cNP" office:value-type="percentage" '
     'office:value="0.125"/>',
     "1.50", "12.50%"),
    ('<table:table-cell table:style-name="cNC" office:value-type="currency" '
     'office:currency="EUR" office:value="10"/>',
     '<table:table-cell table:style-name="cND" office:value-type="date" '
     'office:date-value="2024-01-01"/>',
     "10,00 \u20ac", "2024-01-01"),
    ('<table:table-cell table:formula="of:=2+3" office:value-type="float" office:value="5"/>',
     '<table:table-cell office:value-type="string"><text:p>line one</text:p>'
     '<text:p>line two</text:p></table:table-cell>',
     "5", "line one<br>line two"),
    (text("=not a formula"),
     '<table:table-cell table:formula="of:=1=1" office:value-type="boolean" '
     'office:boolean-value="true"/>',
     "=not a formula", "TRUE"),
    (text('a; b, &quot;c&quot;'),
     '<table:table-cell table:style-name="cNG" office:value-type="float" '
     'office:value="1234567.891"/>',
     'a; b, "c"', "1,234,567.89"),
    ('<table:table-cell table:style-name="cNT" office:value-type="time" '
     'office:time-value="PT18H30M00S"/>',
     '<table:table-cell office:value-type="float" office:value="1.5"/>',
     "18:30", "1.5"),
]


def flatWorkbook():
    rows = "".join(f"<table:table-row>{a}{b}</table:table-row>\n" for a, b, _, _ in CARDS)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document {NS} office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            f"<office:automatic-styles>{STYLES}</office:automatic-styles>"
            '<office:body><office:spreadsheet><table:table table:name="Cards">'
            f'<table:table-row>{text("Deutsch")}{text("English")}</table:table-row>\n{rows}'
            '</table:table><table:table table:name="Extra">'
            f'<table:table-row>{text("extra")}{text("sheet")}</table:table-row>'
            "</table:table></office:spreadsheet></office:body></office:document>\n")


def soffice(*arguments):
    """Runs LibreOffice headless with this test's own profile, in the C locale."""
    env = dict(os.environ, LC_ALL="C.UTF-8", HOME=os.path.join(scratch, "lohome"))
    result = subprocess.run(
        [SOFFICE, f"-env:UserInstallation=file://{scratch}/profile", "--headless",
         "--norestore", *arguments],
        env=env, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit(f"FAIL: soffice {' '.join(arguments)}: {result.stderr}")


def sheetProgram(*arguments):
    env = dict(os.environ, HOME=os.path.join(scratch, "home"), LC_ALL="C.UTF-8")
    os.makedirs(env["HOME"], exist_ok=True)
    return subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, text=True,
                          timeout=120, stdin=subprocess.DEVNULL)


def check(holds, what):
    if not holds:
        failures.append(what)
        print("FAIL:", what)


def snapshot(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    return files


def changedFiles(before, after):
    return sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))


def setCells(path):
    """The set's own workbook read by openpyxl: its rows, each cell checked."""
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows(min_col=1, max_col=2):
        for cell in row:
            check(cell.data_type == "s" or cell.value is None,
                  f"{path} {cell.coordinate} stored as text, not {cell.data_type}")
            check(cell.number_format == "@", f"{path} {cell.coordinate} in the text format")
            check(cell.alignment.wrap_text, f"{path} {cell.coordinate} wraps its lines")
        rows.append([("" if cell.value is None else cell.value) for cell in row])
    for column, letter in enumerate("AB"):
        longest = max(len(line) for row in rows for line in row[column].split("\n"))
        width = sheet.column_dimensions[letter].width
        check(width >= min(longest, 78), f"{path} column {letter} {width} wide for {longest}")
    return rows


def main():
    flat = os.path.join(scratch, "cards.fods")
    with open(flat, "w", encoding="utf-8") as f:
        f.write(flatWorkbook())
    made = os.path.join(scratch, "made")
    soffice("--convert-to", "xlsx", "--outdir", made, flat)
    soffice("--convert-to", "ods", "--outdir", made, flat)

    # What each cell became, read from each workbook.
    expected = [["German", "English"]] + [[a, b.replace("<br>", "\n")] for _, _, a, b in CARDS]
    print("| card | cell in the workbook | .xlsx made | .ods made |")
    print("|---|---|---|---|")
    results = {}
    for kind in ("xlsx", "ods"):
        out = os.path.join(scratch, "out-" + kind)
        result = sheetProgram(os.path.join(made, "cards." + kind), "--output", out)
        check(result.returncode == 0, f"cards.{kind}: status {result.returncode}: {result.stderr}")
        check(result.stderr == "", f"cards.{kind}: nothing on the error output: {result.stderr}")
        results[kind] = setCells(os.path.join(out, "cards", "cards.xlsx"))
        check(results[kind] == expected, f"cards.{kind} made {results[kind]}, not {expected}")
    for i, (_, _, a, b) in enumerate(CARDS, start=1):
        for side, shown in ((0, a), (1, b)):
            cells = [results[k][i][side].replace("\n", "<br>") for k in ("xlsx", "ods")]
            print(f"| {i}{'ab'[side]} | {shown} | {cells[0]} | {cells[1]} |")

    # Another sheet by name.
    out = os.path.join(scratch, "out-extra")
    result = sheetProgram(os.path.join(made, "cards.xlsx"), "--sheet", "Extra", "--output", out)
    check(result.returncode == 0, f"--sheet Extra: {result.stderr}")
    check(setCells(os.path.join(out, "cards", "cards.xlsx"))[1:] == [["extra", "sheet"]],
          "--sheet Extra reads the sheet Extra")

    # The mend: LibreOffice opens the set's own workbook, card 2's side B is
    # changed, and LibreOffice saves it as .xlsx over it (and as .ods).
    out = os.path.join(scratch, "out-xlsx")
    setfolder = os.path.join(out, "cards")
    before = snapshot(setfolder)
    edit = os.path.join(scratch, "edit")
    soffice("--convert-to", "fods", "--outdir", edit, os.path.join(setfolder, "cards.xlsx"))
    with open(os.path.join(edit, "cards.fods"), encoding="utf-8") as f:
        document = f.read()
    check(document.count("<text:p>12.50%</text:p>") == 1, "LibreOffice read card 2's side B as typed")
    for kept in ("007", "1.50", "10,00 \u20ac", "=not a formula"):
        check(re.search(r'office:value-type="string"[^>]*>\s*<text:p>' + re.escape(kept) +
                        "</text:p>", document) is not None,
              f"LibreOffice keeps {kept} as text")
    with open(os.path.join(edit, "cards.fods"), "w", encoding="utf-8") as f:
        f.write(document.replace("<text:p>12.50%</text:p>", "<text:p>12.5 in a hundred</text:p>"))
    soffice("--convert-to", "xlsx", "--outdir", setfolder, os.path.join(edit, "cards.fods"))
    soffice("--convert-to", "ods", "--outdir", edit, os.path.join(edit, "cards.fods"))
    result = sheetProgram(os.path.join(setfolder, "cards.xlsx"), "--output", out)
    check(result.returncode == 0, f"the mended cards.xlsx: {result.stderr}")
    after = snapshot(setfolder)
    changed = changedFiles(before, after)
    print("Mended card 2 side B in LibreOffice, saved as .xlsx; the set changed in:",
          ", ".join(changed))
    # The card's page, the pages that hold every card's text, and the sheets,
    # the one before kept as the previous sheet.
    check(changed == ["cards.csv", "cards.previous.csv", "cards.xlsx", "cards2sideb.html",
                      "print.html", "study.html"],
          f"the mend changed card 2's side B alone, not {changed}")
    cards = setCells(os.path.join(setfolder, "cards.xlsx"))
    check(cards[2] == ["1.50", "12.5 in a hundred"] and cards[1:2] + cards[3:] ==
          expected[1:2] + expected[3:], f"the mended set's cards: {cards}")
    # The same edit saved as .ods makes the same set.
    result = sheetProgram(os.path.join(edit, "cards.ods"), "--output", out)
    check(result.returncode == 0, f"the mended cards.ods: {result.stderr}")
    # (The previous sheet is now the one the .xlsx mend made.)
    again = snapshot(setfolder)
    check(again["cards.previous.csv"] == after["cards.csv"] and
          {k: v for k, v in again.items() if k != "cards.previous.csv"} ==
          {k: v for k, v in after.items() if k != "cards.previous.csv"},
          "the mend saved as .ods makes the same set")

    # The set's own CSV opened with semicolons as the separator and saved so.
    wrong = os.path.join(scratch, "wrong")
    soffice("--infilter=CSV:59,34,76", "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76",
            "--outdir", wrong, os.path.join(setfolder, "cards.csv"))
    shutil.copy(os.path.join(wrong, "cards.csv"), os.path.join(setfolder, "cards.csv"))
    kept = snapshot(setfolder)
    result = sheetProgram(os.path.join(setfolder, "cards.csv"), "--output", out)
    print("The set's CSV saved with the other separator:", result.stderr.strip())
    check(result.returncode == 1, f"the resaved CSV is refused, status {result.returncode}")
    check(result.stderr.count("\n") == 1 and "left as it was" in result.stderr,
          f"one line says why: {result.stderr}")
    check(snapshot(setfolder) == kept, "the set is kept as it was")

    shutil.rmtree(scratch)
    if failures:
        sys.exit(1)
    print("Workbooks: read as shown, mended in one card, a resaved CSV refused")


main()
