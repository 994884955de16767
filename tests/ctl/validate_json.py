#!/usr/bin/env python3
"""Checks zephanctl's JSON objects, one a line in FILE, against the schema in
the first ```json block after the heading "### JSON schema N" of DOC.
Usage: validate_json.py DOC FILE. Prints each mismatch; status 1 if any."""
import json
import sys

import jsonschema


def schema_of(doc):
    text = open(doc, encoding="utf-8").read()
    start = text.index("```json", text.index("### JSON schema ")) + len("```json")
    return json.loads(text[start:text.index("```", start)])


def main(doc, lines):
    validator = jsonschema.Draft202012Validator(schema_of(doc))
    faults = 0
    for line in open(lines, encoding="utf-8"):
        if not line.strip():
            continue
        for error in validator.iter_errors(json.loads(line)):
            faults += 1
            print(f"{line.strip()}\n  {error.json_path}: {error.message}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
