"""Prints a workbook as JSON, read by openpyxl (an independent reader):
each sheet's title, every cell stored in the file (value, type, bold, font
size, number format) and the column widths as the file stores them."""
import json
import sys

from openpyxl import load_workbook


def main(path):
    book = load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = []
        for (row, col), cell in sorted(ws._cells.items()):
            cells.append({
                "row": row,
                "col": col,
                "value": cell.value if cell.value is None or isinstance(cell.value, (str, int, float)) else str(cell.value),
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "size": cell.font.sz,
                "format": cell.number_format,
            })
        widths = {}
        for dim in ws.column_dimensions.values():
            if dim.width is None or dim.min is None:
                continue
            for col in range(dim.min, dim.max + 1):
                widths[str(col)] = dim.width
        sheets.append({"title": ws.title, "cells": cells, "widths": widths})
    sys.stdout.reconfigure(encoding="utf-8")
    json.dump(sheets, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
