#!/usr/bin/env python3
"""Turns the tables of the WebView2 ABI fact sheet into the expectations of the slot test.

Usage: extract_abi_tables.py <fact sheet .md> <output .inc>

The sheet describes interfaces three ways: a section per interface (IID, base, one row per
slot), chain summaries (IID, base, own method count, slot range) and one table of handler
interfaces (Invoke at slot 3). Every fact found is written as an X-macro line:

  QUIVO_ABI_INTERFACE(name, base, "iid", first_slot, vtable_slots)
  QUIVO_ABI_METHOD(interface, method, slot, (parameter types...))
  QUIVO_ABI_METHOD_SLOT(interface, method, slot)      parameters not given by the sheet

Two descriptions of one interface that disagree stop the generator: the sheet must be fixed.
"""
import re
import sys

SECTION = re.compile(r"^### (\w+)\s*$")
IID_LINE = re.compile(r"^- IID: `([0-9A-Fa-f-]{36})`")
BASE_LINE = re.compile(
    r"^- Base: `(\w+)`; own methods: (\d+) \(slots (\d+)[–-](\d+)\); whole vtable: (\d+) slots")
ROW = re.compile(r"^\|(.*)\|\s*$")
IDENT = re.compile(r"^[A-Za-z_]\w*$")


def cells(line):
    return [c.strip() for c in ROW.match(line).group(1).split("|")]


def unquote(text):
    return text.strip().strip("`").strip()


def parameter_types(text):
    """`HWND parent, ICoreWebView2X** out` -> ['HWND', 'ICoreWebView2X**']; None when unknown."""
    text = text.strip()
    if not text.startswith("`"):
        return None  # e.g. "(not called by the shell)"
    text = unquote(text)
    if text == "void":
        return []
    types = []
    for parameter in text.split(","):
        words = parameter.strip()
        match = re.match(r"^(.*?)\s*\b([A-Za-z_]\w*)$", words)
        if not match or not match.group(1):
            sys.exit(f"cannot read parameter '{words}'")
        types.append(re.sub(r"\s+(?=\*)", "", match.group(1).strip()))
    return types


class Interface:
    def __init__(self, name):
        self.name = name
        self.iid = None
        self.base = None
        self.first_slot = None
        self.own = None
        self.methods = {}  # slot -> (name, parameter types or None)

    def set(self, field, value, where):
        old = getattr(self, field)
        if old is not None and old != value:
            sys.exit(f"{self.name}: {field} is {old} in one place and {value} in {where}")
        setattr(self, field, value)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
    interfaces = {}

    def get(name):
        return interfaces.setdefault(name, Interface(name))

    current = None
    table = None  # "slots", "chain" or "handlers"
    for number, line in enumerate(lines, 1):
        where = f"line {number}"
        section = SECTION.match(line)
        if section:
            name = section.group(1)
            current = get(name) if name.startswith("ICoreWebView2") else None
            table = None
            continue
        if line.startswith("## "):
            current, table = None, None
            continue
        iid = IID_LINE.match(line)
        if iid and current:
            current.set("iid", iid.group(1).lower(), where)
            continue
        base = BASE_LINE.match(line)
        if base and current:
            own, first, last, whole = (int(base.group(i)) for i in range(2, 6))
            if last - first + 1 != own or whole != last + 1:
                sys.exit(f"{current.name}: slot arithmetic does not add up at {where}")
            current.set("base", base.group(1), where)
            current.set("first_slot", first, where)
            current.set("own", own, where)
            continue
        if not ROW.match(line):
            table = None if not line.strip() else table
            continue
        row = cells(line)
        if row[0] == "Slot" and len(row) == 3:
            table = "slots"
            continue
        if row[:5] == ["Interface", "IID", "Base", "Own methods", "Slots"]:
            table = "chain"
            continue
        if row[0] == "Handler interface":
            table = "handlers"
            continue
        if set("".join(row)) <= set("-: "):
            continue
        if table == "slots" and current:
            slot, method, params = int(row[0]), row[1], parameter_types(row[2])
            if not IDENT.match(method):
                sys.exit(f"bad method name '{method}' at {where}")
            if slot in current.methods:
                sys.exit(f"{current.name}: slot {slot} twice at {where}")
            current.methods[slot] = (method, params)
        elif table == "chain":
            item = get(row[0])
            item.set("iid", unquote(row[1]).lower(), where)
            item.set("base", row[2], where)
            own = int(row[3])
            first, last = (int(x) for x in re.split(r"[–-]", row[4]))
            if last - first + 1 != own:
                sys.exit(f"{item.name}: slot range does not match the count at {where}")
            item.set("first_slot", first, where)
            item.set("own", own, where)
        elif table == "handlers":
            item = get(row[0])
            item.set("iid", unquote(row[1]).lower(), where)
            item.set("base", "IUnknown", where)
            item.set("first_slot", 3, where)
            item.set("own", 1, where)
            item.methods[3] = ("Invoke", parameter_types(row[2]))

    out = [
        "// Generated by tests/win/webview2/extract_abi_tables.py from the WebView2 ABI fact sheet.",
        "// Do not edit: regenerate when the sheet changes.",
        "// clang-format off",
    ]
    for item in sorted(interfaces.values(), key=lambda i: i.name):
        if None in (item.iid, item.base, item.first_slot, item.own):
            sys.exit(f"{item.name}: the sheet does not give its IID, base and slots")
        slots = sorted(item.methods)
        if slots and (slots[0] < item.first_slot or slots[-1] >= item.first_slot + item.own):
            sys.exit(f"{item.name}: a method lies outside its own slots")
        if slots and len(slots) != item.own:
            sys.exit(f"{item.name}: {len(slots)} rows for {item.own} own methods")
        out.append(f'QUIVO_ABI_INTERFACE({item.name}, {item.base}, "{item.iid}", '
                   f"{item.first_slot}, {item.first_slot + item.own})")
        for slot in slots:
            method, params = item.methods[slot]
            if params is None:
                out.append(f"QUIVO_ABI_METHOD_SLOT({item.name}, {method}, {slot})")
            else:
                out.append(f"QUIVO_ABI_METHOD({item.name}, {method}, {slot}, ({', '.join(params)}))")
    out.append("// clang-format on")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
