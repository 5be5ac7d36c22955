#!/usr/bin/env python3
"""Writes the C++ tables of the GSM 7-bit alphabets from gsm_national_languages.json.

    make_language_tables.py <data.json> <output.cpp>

Entry 0 is the default alphabet and its extension table, entries 1 to 13 the national
languages by their identifier. Every table has 128 entries by code; 0 marks a code that holds
no character (and a locking table the language lacks is a null pointer).
"""
import json
import sys

# Short names for the command line and the log: ISO 639-1 codes of the languages.
TAGS = {
    "Turkish": "tr", "Spanish": "es", "Portuguese": "pt", "Bengali": "bn", "Gujarati": "gu",
    "Hindi": "hi", "Kannada": "kn", "Malayalam": "ml", "Oriya": "or", "Punjabi": "pa",
    "Tamil": "ta", "Telugu": "te", "Urdu": "ur",
}
ESCAPE = 0x1B


def unit(char):
    if char is None:
        return 0
    if len(char) != 1 or ord(char) > 0xFFFF:
        sys.exit("make_language_tables: %r is not one character of the basic plane" % char)
    return ord(char)


def by_code(entries):
    """The 128 units of a table given as a list (locking) or a {"0xNN": char} map (shift)."""
    table = [0] * 128
    if isinstance(entries, list):
        if len(entries) != 128:
            sys.exit("make_language_tables: a locking table of %d entries" % len(entries))
        for code, char in enumerate(entries):
            table[code] = unit(char)
    else:
        for code, char in entries.items():
            table[int(code, 16)] = unit(char)
    return table


def array(name, table):
    rows = []
    for row in range(0, 128, 8):
        rows.append("    " + " ".join("0x%04X," % u for u in table[row:row + 8]))
    return "const char16_t %s[128] = {\n%s\n};\n" % (name, "\n".join(rows))


def main(source, output):
    with open(source, encoding="utf-8") as f:
        data = json.load(f)
    parts = ["// Written by codec/data/make_language_tables.py from gsm_national_languages.json.",
             '#include "codec/gsm7_languages.h"', "", "namespace gsm7 {", "namespace {", ""]
    parts.append(array("kDefaultBasic", by_code(data["default"]["basic"])))
    parts.append(array("kDefaultShift", by_code(data["default"]["extension"])))
    entries = ['    {"default", "", kDefaultBasic, kDefaultShift},']
    languages = data["languages"]
    ids = sorted(int(k) for k in languages)
    if ids != list(range(1, 14)):
        sys.exit("make_language_tables: language identifiers %s, not 1 to 13" % ids)
    for n in ids:
        language = languages[str(n)]
        locking = "nullptr"
        if language["locking"] is not None:
            table = by_code(language["locking"])
            if table[ESCAPE] != ESCAPE:
                sys.exit("make_language_tables: %s locking 0x1B is no escape" % language["name"])
            locking = "kLocking%d" % n
            parts.append(array(locking, table))
        single = by_code(language["single"])
        parts.append(array("kSingle%d" % n, single))
        entries.append('    {"%s", "%s", %s, kSingle%d},' %
                       (language["name"], TAGS[language["name"]], locking, n))
    parts.append("}  // namespace\n")
    parts.append("const LanguageTables kLanguageTables[kLanguageCount + 1] = {")
    parts.extend(entries)
    parts.append("};\n")
    parts.append("}  // namespace gsm7")
    text = "\n".join(parts) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
